#pragma once

#include "report/laidoutreport.h"
#include "report/reporttypes.h"

#include <QDateTime>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QStringList>

#include <deque>

class ReportLayouter;

// One printed element of a band: a text, a line, a frame, a picture or a QR code. Positions are in
// millimetres from the band's top-left corner (the left margin, or the column's left edge in a
// multi-column report). Setters return the element so that they chain:
//
//     band.addText(u"total"_s, {150, 0, 40, 5.8}).setSum(u"TOTAL"_s)
//         .setMask(u"##,###,##0.00"_s).setAlignment(Qt::AlignRight);
class ReportElement
{
public:
    enum class Kind { Text, Line, Frame, Picture, QrCode };
    enum class Source { Static, Field, Expression, System, Sum };

    ReportElement(Kind kind, const QString& name);

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    Source source() const { return m_source; }
    const QRectF& rect() const { return m_rect; }
    bool isVisible() const { return m_visible; }
    const QString& tag() const { return m_tag; }
    const QString& staticText() const { return m_text; }

    // What a text element prints; the last one set applies.
    ReportElement& setText(const QString& text);            // fixed text
    ReportElement& setField(const QString& field);          // the row's field
    ReportElement& setExpression(ReportValueFn expression); // computed from the row
    ReportElement& setSystem(ReportSystemField field);      // page number, print date, ...
    // Sum of a field, or of a value computed per row, over the rows of `scope`.
    ReportElement& setSum(const QString& field, ReportSumScope scope = ReportSumScope::Auto);
    ReportElement& setSum(ReportNumberFn value, ReportSumScope scope = ReportSumScope::Auto);

    // How a text element prints. A mask formats numbers (FormatMask: "##,###,##0.00"); a value
    // that is not a number prints as it is and an empty or null one prints empty. Without a
    // mask, dates print as dd/mm/yyyy in the Buddhist Era and numbers in their shortest form.
    // Prefix and suffix enclose the value ("หน้า " + page number).
    ReportElement& setMask(const QString& mask);
    ReportElement& setFont(const ReportFont& font);
    // Horizontal alignment (left, centre, right); vertically centred unless a vertical
    // alignment is given.
    ReportElement& setAlignment(Qt::Alignment alignment);
    ReportElement& setWordWrap(bool wrap);
    ReportElement& setPrefix(const QString& prefix);
    ReportElement& setSuffix(const QString& suffix);

    // Position of a text, frame or picture in the band.
    ReportElement& setRect(const QRectF& rectMm);
    // End points of a line in the band.
    ReportElement& setLine(const QLineF& lineMm);
    // Width of a line or a frame.
    ReportElement& setPenWidth(double mm);
    // The picture, scaled into the element's box; keeping its proportions it is centred in
    // the box. A null image prints nothing.
    ReportElement& setImage(const QImage& image, bool keepAspect = true);

    // Whether the element prints at all (switched per print), and whether it prints for a
    // given row (checked for every band it is laid out in).
    ReportElement& setVisible(bool visible);
    ReportElement& setVisibleWhen(ReportRowPredicate predicate);
    // A tag names a set of elements switched together (ReportDefinition::setTagVisible).
    ReportElement& setTag(const QString& tag);

private:
    friend class ReportLayouter;

    Kind m_kind;
    QString m_name;
    Source m_source = Source::Static;
    QString m_text;
    QString m_field;
    ReportValueFn m_expression;
    ReportNumberFn m_sumValue;
    ReportSystemField m_system = ReportSystemField::PageNumber;
    ReportSumScope m_sumScope = ReportSumScope::Auto;
    QString m_mask;
    QString m_prefix;
    QString m_suffix;
    ReportFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordWrap = false;
    QRectF m_rect;
    QLineF m_line;
    double m_penWidth = kDefaultPenMm;
    QImage m_image;
    bool m_keepAspect = true;
    bool m_visible = true;
    ReportRowPredicate m_visibleWhen;
    QString m_tag;
};

// A horizontal strip of the page printed at a given moment (see ReportBandKind). A band that
// is hidden, or whose print condition fails for the row, prints nothing and takes no space.
class ReportBand
{
public:
    ReportBand(ReportBandKind kind, const QString& name, double heightMm, const QString& group);

    ReportBandKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    const QString& group() const { return m_group; }
    double height() const { return m_height; }
    bool isVisible() const { return m_visible; }
    const std::deque<ReportElement>& elements() const { return m_elements; }

    ReportBand& setHeight(double mm);
    // Height per row, for bands that grow with their row (a line with a second text row).
    // Page header and page footer take it once per page, from the first row of the page.
    ReportBand& setHeightFor(ReportHeightFn height);
    // Whether the band prints at all (switched per print).
    ReportBand& setVisible(bool visible);
    // Whether the band prints for a row. Page headers and footers keep their space when the
    // condition fails.
    ReportBand& setPrintWhen(ReportRowPredicate predicate);

    // Elements; references stay valid as further elements are added.
    ReportElement& addText(const QString& name, const QRectF& rectMm,
                           const QString& text = QString());
    ReportElement& addField(const QString& name, const QRectF& rectMm, const QString& field);
    ReportElement& addSystem(const QString& name, const QRectF& rectMm, ReportSystemField field);
    ReportElement& addSum(const QString& name, const QRectF& rectMm, const QString& field,
                          ReportSumScope scope = ReportSumScope::Auto);
    ReportElement& addLine(const QString& name, const QLineF& lineMm,
                           double penMm = kDefaultPenMm);
    ReportElement& addFrame(const QString& name, const QRectF& rectMm,
                            double penMm = kDefaultPenMm);
    ReportElement& addPicture(const QString& name, const QRectF& rectMm,
                              const QImage& image = QImage());

    // A QR code of the element's text (set as for a text element: fixed, field, expression),
    // drawn as dark squares filling the largest square centred in the box, a quiet zone of
    // four modules included. An empty text prints nothing.
    ReportElement& addQrCode(const QString& name, const QRectF& rectMm,
                             const QString& text = QString());

    ReportElement* element(const QString& name);

private:
    friend class ReportLayouter;
    friend class ReportDefinition;

    ReportElement& add(ReportElement element);

    ReportBandKind m_kind;
    QString m_name;
    QString m_group;
    double m_height;
    bool m_visible = true;
    ReportHeightFn m_heightFor;
    ReportRowPredicate m_printWhen;
    std::deque<ReportElement> m_elements;
};

// A report layout: paper, margins, columns, groups and bands. It is built once and printed
// many times; per print, switch bands and elements on and off, set texts, then lay the rows
// out:
//
//     ReportDefinition def;
//     def.setPageSize(QPageSize(QPageSize::Letter));
//     def.setMargins(QMarginsF(10, 10, 10, 10));
//     def.addBand(ReportBandKind::PageHeader, u"header"_s, 12)
//         .addText(u"title"_s, {0, 0, 196, 8}, u"รายงานพนักงานขาย"_s)
//         .setAlignment(Qt::AlignHCenter);
//     def.addBand(ReportBandKind::Detail, u"line"_s, 6)
//         .addField(u"name"_s, {0, 0, 80, 6}, u"SALE_NAME"_s);
//     def.addBand(ReportBandKind::PageFooter, u"footer"_s, 8)
//         .addSystem(u"page"_s, {150, 0, 46, 8}, ReportSystemField::PageNumber)
//         .setPrefix(u"หน้า "_s);
//     LaidOutReport pages = def.layOut(rows);
//
// Bands of the same kind print in the order they were added. Page headers, column headers and
// page footers have one height per page; the page footer sits at the bottom margin of every
// page, the last one included. Detail, group bands and the summary flow down the page and
// start a new page (or, with several columns, the next column) when the next band does not fit
// above the page footer. An empty report prints one page with its page bands and summary.
class ReportDefinition
{
public:
    ReportDefinition();

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }

    // Paper, as given in portrait; the orientation turns it. Default Letter, portrait.
    void setPageSize(const QPageSize& size);
    void setPageSizeMm(const QSizeF& sizeMm);
    void setOrientation(QPageLayout::Orientation orientation);
    // Margins in millimetres (left, top, right, bottom); negative margins count as 0.
    void setMargins(const QMarginsF& marginsMm);
    QMarginsF margins() const { return m_margins; }
    // Paper size as printed (turned by the orientation).
    QSizeF paperSizeMm() const;

    // Several columns across the page (label sheets): the detail, group bands and summary
    // fill the first column top to bottom, then the next. A width of 0 shares the width between
    // the margins out equally; each column starts `widthMm + spacingMm` right of the previous.
    void setColumns(int count, double widthMm = 0, double spacingMm = 0);

    // The date and time printed by the system fields; by default the time of layOut().
    void setPrintDateTime(const QDateTime& when);

    // Groups, outermost first. A group breaks where its key changes from one row to the next,
    // or where an outer group breaks.
    void addGroup(const QString& name, const QString& field);
    void addGroup(const QString& name, ReportValueFn key);

    // Bands; references stay valid as further bands are added.
    ReportBand& addBand(ReportBandKind kind, const QString& name, double heightMm);
    ReportBand& addGroupHeader(const QString& group, const QString& name, double heightMm);
    ReportBand& addGroupFooter(const QString& group, const QString& name, double heightMm);

    // Look-ups by name; nullptr when there is none.
    ReportBand* band(const QString& name);
    ReportElement* element(const QString& name);

    // Per-print switches. Each returns false when nothing has that name (or tag).
    bool setBandVisible(const QString& band, bool visible);
    bool setElementVisible(const QString& element, bool visible);
    bool setElementText(const QString& element, const QString& text);
    bool setTagVisible(const QString& tag, bool visible);

    // Lays the rows out on pages.
    LaidOutReport layOut(const ReportRowSource& rows) const;
    LaidOutReport layOut(const ReportRows& rows) const { return layOut(ReportRowList(rows)); }

private:
    friend class ReportLayouter;

    struct Group {
        QString name;
        ReportValueFn key;
    };

    template<typename F>
    bool forEachElement(const QString& name, F f);

    QString m_title;
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins;
    int m_columns = 1;
    double m_columnWidth = 0;
    double m_columnSpacing = 0;
    QDateTime m_printDateTime;
    QList<Group> m_groups;
    std::deque<ReportBand> m_bands;
};
