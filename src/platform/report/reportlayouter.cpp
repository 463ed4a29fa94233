// Lays a ReportDefinition out on pages: band placement, page and column breaks, group breaks,
// sums and system fields. The result is plain data (LaidOutReport); nothing is painted here.

#include "report/qrsymbol.h"
#include "report/reportdefinition.h"

#include "thaifonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTextBoundaryFinder>

#include <array>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Text widths are measured at 1200 dots per inch, where hinting hardly moves them.
constexpr double kMeasureDotsPerMm = 1200 / 25.4;

// A figure (number, amount, date, code, page number) is never cut: it prints whole in a
// smaller font. A text the row gives with Thai letters or blanks is a name, cut at a whole
// character with "…". A fixed caption, or a text a print sets (a name, an address, a taxpayer
// line), prints whole too: on further lines where its box is tall enough for them, else in a
// smaller font.
bool isFigure(const ReportElement& element, const QString& text)
{
    using Source = ReportElement::Source;
    if (element.source() == Source::Sum || element.source() == Source::System)
        return true;
    for (QChar c : text) {
        if (c.isSpace() || c.script() == QChar::Script_Thai)
            return false;
    }
    return true;
}

// What a text shrunk or wrapped to fit leaves free of its box's width, so that a device that
// measures a little wider than the layout does still prints it whole.
constexpr double kFitSlackMm = 0.2;
// The smallest size a text is shrunk to.
constexpr double kSmallestPoints = 1;

// The size a text prints in, and whether it wraps.
struct Fit {
    double pointSize;
    bool wordWrap;
};

// The largest size, in tenths of a point, at which the text of `item` fits its box on one line
// or, when it `mayWrap`, on the lines the box holds. The captions of every page ask the same:
// each is worked out once.
Fit fitSize(const LaidOutItem& item, bool mayWrap)
{
    struct Key {
        ReportFont font;
        QString text;
        QSizeF box;
        bool wordWrap;
        bool mayWrap;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return qHashMulti(0, key.font.family, key.font.pointSize, key.font.bold, key.text,
                              key.box.width(), key.box.height(), key.wordWrap, key.mayWrap);
        }
    };
    static std::unordered_map<Key, Fit, KeyHash> fitted;
    constexpr size_t kKept = 4096;
    Key key{item.font, item.text, item.rect.size(), item.wordWrap, mayWrap};
    if (const auto it = fitted.find(key); it != fitted.end())
        return it->second;

    auto tenths = [](double points) { return std::floor(points * 10 + 1e-9) / 10; };
    LaidOutItem trial = item;
    trial.rect.setWidth(item.rect.width() - kFitSlackMm);
    const double design = item.font.pointSize;
    auto fitsAt = [&trial](double points, bool wrap) {
        trial.font.pointSize = points;
        trial.wordWrap = wrap;
        return reportTextFits(trial);
    };
    Fit fit{kSmallestPoints, item.wordWrap};
    if (item.wordWrap) {
        for (double points = design; points > kSmallestPoints; points = tenths(points - 0.1)) {
            if (fitsAt(points, true)) {
                fit.pointSize = points;
                break;
            }
        }
    } else {
        // On one line: the size in proportion to the room, less a tenth where rounding left it
        // too wide.
        double points = std::min(
            design, tenths(design * trial.rect.width() / reportTextWidthMm(item.font, item.text)));
        while (points > kSmallestPoints && !fitsAt(points, false))
            points = tenths(points - 0.1);
        fit.pointSize = std::max(points, kSmallestPoints);
        // Wrapped, where the box holds two lines at a larger size than that.
        if (mayWrap) {
            const double lineHeight =
                reportWrappedTextSizeMm(item.font, u"x"_s, item.rect.width()).height();
            const double twoLines = tenths(design * item.rect.height() / (2 * lineHeight));
            for (double wrapped = std::min(design, twoLines); wrapped > fit.pointSize;
                 wrapped = tenths(wrapped - 0.1)) {
                if (fitsAt(wrapped, true)) {
                    fit = {wrapped, true};
                    break;
                }
            }
        }
    }
    if (fitted.size() >= kKept)
        fitted.clear();
    fitted.emplace(std::move(key), fit);
    return fit;
}

// Fits a laid-out text into its box (see reportTextWidthMm and reportTextFits).
void fitText(const ReportElement& element, LaidOutItem& item)
{
    if (item.text.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        || reportTextFits(item))
        return;
    const bool figure = isFigure(element, item.text);
    if (!figure && !item.wordWrap && element.source() != ReportElement::Source::Static) {
        const QString ellipsis = u"…"_s;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, item.text);
        graphemes.toEnd();
        for (qsizetype end = graphemes.toPreviousBoundary(); end > 0;
             end = graphemes.toPreviousBoundary()) {
            const QString cut = item.text.left(end) + ellipsis;
            if (reportTextWidthMm(item.font, cut) <= item.rect.width()) {
                item.text = cut;
                return;
            }
        }
        item.text = ellipsis;
        return;
    }
    const Fit fit = fitSize(item, !figure || item.wordWrap);
    item.font.pointSize = fit.pointSize;
    item.wordWrap = fit.wordWrap;
}

// Bands that end exactly on the page footer fit; rounding of millimetre sums must not push
// them over.
constexpr double kFitTolerance = 1e-6;

} // namespace

class ReportLayouter
{
public:
    ReportLayouter(const ReportDefinition& definition, const ReportRowSource& rows);
    LaidOutReport run();

private:
    // What a band prints for.
    struct Context {
        int row = -1;       // the row; -1 for none
        int group = -1;     // level of a group band's own group
        int pageBegin = 0;  // rows of the current page: [pageBegin, pageEnd)
        int pageEnd = 0;
        int runningEnd = 0; // rows [0, runningEnd) are done
    };
    struct PageBand {
        const ReportBand* band;
        double y;
        bool header;
    };
    struct PageCountRef {
        int page;
        int item;
        const ReportElement* element;
    };
    // Items of the page being filled, with the items showing the page count.
    struct ItemList {
        QList<LaidOutItem> items;
        QList<std::pair<int, const ReportElement*>> pageCountItems;
    };

    // The row `row` (none for -1). A band's elements and the page bands ask for the same few
    // rows again and again: the last ones made are kept (a map is shared, not copied).
    ReportRow rowAt(int row) const;
    int rowCount() const { return m_rowCount; }
    // The row the page bands print for when the page has no rows of its own.
    int fallbackRow() const { return m_rowCount == 0 ? -1 : qMin(m_done, rowCount() - 1); }
    double heightOf(const ReportBand& band, int row) const;
    bool printsFor(const ReportBand& band, int row) const;
    int breakLevel(int row) const;

    void openGroup(int level, int row);
    void closeGroup(int level);
    void startPage();
    void finishPage();
    void placeFlow(const ReportBand& band, int row, int group, bool detail);
    void emitBand(const ReportBand& band, double x, double y, int column, const Context& context,
                  ItemList& out);
    QString textOf(const ReportElement& element, const ReportBand& band, const Context& context);
    double sum(const ReportElement& element, int begin, int end);

    const ReportDefinition& m_def;
    const ReportRowSource& m_rows;
    const int m_rowCount;
    mutable std::array<std::pair<int, ReportRow>, 4> m_recentRows; // index -1: empty
    mutable size_t m_nextRecent = 0;
    LaidOutReport m_out;
    QDateTime m_printedAt;

    // Geometry, in millimetres from the paper's top-left corner.
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0; // bottom margin line
    int m_columns = 1;
    double m_columnStep = 0;

    // Bands by kind, in the order added; group bands by group level.
    std::vector<const ReportBand*> m_pageHeaders, m_pageFooters, m_details, m_summaries;
    std::vector<std::vector<const ReportBand*>> m_groupHeaders, m_groupFooters;

    // Group keys per level and row, and the current group's rows per level.
    std::vector<std::vector<QVariant>> m_keys;
    std::vector<int> m_breakLevel; // per row: outermost level that breaks before it
    std::vector<int> m_groupBegin, m_groupEnd;

    // Page being filled.
    int m_done = 0; // rows whose detail bands are placed
    int m_pageBegin = 0;
    double m_y = 0;
    double m_flowTop = 0;
    double m_flowBottom = 0;
    int m_column = 0;
    std::vector<PageBand> m_pageBands;
    ItemList m_flow;
    std::vector<PageCountRef> m_pageCountRefs;

    // Values of each summed element per row, and their running sums (prefix[k]: rows [0, k)).
    struct SumCache {
        std::vector<double> values;
        std::vector<double> prefix;
    };
    std::unordered_map<const ReportElement*, SumCache> m_sums;
};

ReportLayouter::ReportLayouter(const ReportDefinition& definition, const ReportRowSource& rows)
    : m_def(definition), m_rows(rows), m_rowCount(rows.count())
{
    m_recentRows.fill({-1, ReportRow()});
    m_printedAt = m_def.m_printDateTime.isValid() ? m_def.m_printDateTime
                                                   : QDateTime::currentDateTime();

    const QSizeF paper = m_def.paperSizeMm();
    const QMarginsF margins = m_def.m_margins;
    m_out.title = m_def.m_title;
    m_out.pageSize = m_def.m_pageSize;
    m_out.orientation = m_def.m_orientation;
    m_out.margins = margins;
    m_out.paperSize = paper;

    m_left = margins.left();
    m_top = margins.top();
    m_bottom = paper.height() - margins.bottom();
    m_columns = m_def.m_columns;
    const double contentWidth = paper.width() - margins.left() - margins.right();
    const double columnWidth = m_def.m_columnWidth > 0
                                   ? m_def.m_columnWidth
                                   : (contentWidth - (m_columns - 1) * m_def.m_columnSpacing)
                                         / m_columns;
    m_columnStep = columnWidth + m_def.m_columnSpacing;

    const int levels = int(m_def.m_groups.size());
    m_groupHeaders.resize(levels);
    m_groupFooters.resize(levels);
    auto levelOf = [this](const QString& group) {
        for (int level = 0; level < int(m_def.m_groups.size()); ++level) {
            if (m_def.m_groups.at(level).name == group)
                return level;
        }
        return -1;
    };
    for (const ReportBand& band : m_def.m_bands) {
        switch (band.kind()) {
        case ReportBandKind::PageHeader:
        case ReportBandKind::ColumnHeader:
            break; // placed together below, page headers first
        case ReportBandKind::PageFooter:
            m_pageFooters.push_back(&band);
            break;
        case ReportBandKind::Detail:
            m_details.push_back(&band);
            break;
        case ReportBandKind::Summary:
            m_summaries.push_back(&band);
            break;
        case ReportBandKind::GroupHeader:
        case ReportBandKind::GroupFooter: {
            const int level = levelOf(band.group());
            if (level < 0)
                break; // a band of an unknown group never prints
            (band.kind() == ReportBandKind::GroupHeader ? m_groupHeaders : m_groupFooters)
                .at(level)
                .push_back(&band);
            break;
        }
        }
    }
    for (ReportBandKind kind : {ReportBandKind::PageHeader, ReportBandKind::ColumnHeader}) {
        for (const ReportBand& band : m_def.m_bands) {
            if (band.kind() == kind)
                m_pageHeaders.push_back(&band);
        }
    }

    // One pass over the rows: each group's key, and the value each summed element adds up.
    m_keys.resize(levels);
    for (int level = 0; level < levels; ++level)
        m_keys[level].reserve(m_rowCount);
    std::vector<std::pair<const ReportElement*, SumCache*>> summed;
    for (const ReportBand& band : m_def.m_bands) {
        for (const ReportElement& element : band.m_elements) {
            if (!element.m_sumValue)
                continue;
            SumCache& cache = m_sums[&element];
            cache.values.reserve(m_rowCount);
            cache.prefix.reserve(m_rowCount + 1);
            cache.prefix.push_back(0);
            summed.emplace_back(&element, &cache);
        }
    }
    for (int row = 0; row < m_rowCount && (levels > 0 || !summed.empty()); ++row) {
        const ReportRow values = m_rows.row(row);
        for (int level = 0; level < levels; ++level) {
            const ReportValueFn& key = m_def.m_groups.at(level).key;
            m_keys[level].push_back(key ? key(values) : QVariant());
        }
        for (const auto& [element, cache] : summed) {
            cache->values.push_back(element->m_sumValue(values));
            cache->prefix.push_back(cache->prefix.back() + cache->values.back());
        }
    }
    m_breakLevel.assign(m_rowCount, 0);
    for (int row = 1; row < rowCount(); ++row) {
        int level = 0;
        while (level < levels && m_keys[level][row] == m_keys[level][row - 1])
            ++level;
        m_breakLevel[row] = level;
    }
    m_groupBegin.assign(levels, 0);
    m_groupEnd.assign(levels, 0);
}

double ReportLayouter::heightOf(const ReportBand& band, int row) const
{
    return band.m_heightFor ? band.m_heightFor(rowAt(row)) : band.m_height;
}

bool ReportLayouter::printsFor(const ReportBand& band, int row) const
{
    return band.m_visible && (!band.m_printWhen || band.m_printWhen(rowAt(row)));
}

int ReportLayouter::breakLevel(int row) const
{
    return row == 0 ? 0 : m_breakLevel[row];
}

LaidOutReport ReportLayouter::run()
{
    const int levels = int(m_def.m_groups.size());
    startPage();
    for (int row = 0; row < rowCount(); ++row) {
        const int level = breakLevel(row);
        if (row > 0) {
            for (int inner = levels - 1; inner >= level; --inner)
                closeGroup(inner);
        }
        for (int inner = level; inner < levels; ++inner)
            openGroup(inner, row);
        for (const ReportBand* band : m_details)
            placeFlow(*band, row, -1, true);
        m_done = row + 1;
    }
    if (m_rowCount > 0) {
        for (int inner = levels - 1; inner >= 0; --inner)
            closeGroup(inner);
    }
    for (const ReportBand* band : m_summaries)
        placeFlow(*band, rowCount() - 1, -1, false);
    finishPage();

    const QString pageCount = QString::number(m_out.pages.size());
    for (const PageCountRef& ref : m_pageCountRefs) {
        const ReportElement& element = *ref.element;
        m_out.pages[ref.page].items[ref.item].text =
            element.m_prefix + reportValueText(pageCount, element.m_mask) + element.m_suffix;
    }
    return std::move(m_out);
}

void ReportLayouter::openGroup(int level, int row)
{
    int end = row + 1;
    while (end < rowCount() && m_breakLevel[end] > level)
        ++end;
    m_groupBegin[level] = row;
    m_groupEnd[level] = end;
    for (const ReportBand* band : m_groupHeaders[level])
        placeFlow(*band, row, level, false);
}

void ReportLayouter::closeGroup(int level)
{
    // The footer prints for the group's last row.
    for (const ReportBand* band : m_groupFooters[level])
        placeFlow(*band, m_groupEnd[level] - 1, level, false);
}

void ReportLayouter::startPage()
{
    LaidOutPage page;
    page.number = int(m_out.pages.size()) + 1;
    m_out.pages.append(page);
    m_flow = ItemList();
    m_pageBegin = m_done;
    m_pageBands.clear();

    const int row = m_done < rowCount() ? m_done : fallbackRow();
    double y = m_top;
    for (const ReportBand* band : m_pageHeaders) {
        if (!band->m_visible)
            continue;
        m_pageBands.push_back({band, y, true});
        y += heightOf(*band, row);
    }
    m_flowTop = y;

    double footerHeight = 0;
    for (const ReportBand* band : m_pageFooters) {
        if (band->m_visible)
            footerHeight += heightOf(*band, row);
    }
    m_flowBottom = m_bottom - footerHeight;
    y = m_flowBottom;
    for (const ReportBand* band : m_pageFooters) {
        if (!band->m_visible)
            continue;
        m_pageBands.push_back({band, y, false});
        y += heightOf(*band, row);
    }

    m_y = m_flowTop;
    m_column = 0;
}

void ReportLayouter::finishPage()
{
    // Page bands are laid out last, so that page sums and rows are known.
    const int pageEnd = m_done;
    const bool hasRows = pageEnd > m_pageBegin;
    const int headerRow = hasRows ? m_pageBegin : fallbackRow();
    const int footerRow = hasRows ? pageEnd - 1 : fallbackRow();

    ItemList head;
    ItemList foot;
    for (const PageBand& pageBand : m_pageBands) {
        Context context;
        context.row = pageBand.header ? headerRow : footerRow;
        context.pageBegin = m_pageBegin;
        context.pageEnd = pageEnd;
        context.runningEnd = pageBand.header ? m_pageBegin : pageEnd;
        if (!printsFor(*pageBand.band, context.row))
            continue;
        emitBand(*pageBand.band, m_left, pageBand.y, 0, context, pageBand.header ? head : foot);
    }

    const int pageIndex = int(m_out.pages.size()) - 1;
    LaidOutPage& page = m_out.pages[pageIndex];
    page.items = head.items + m_flow.items + foot.items;
    const int flowOffset = int(head.items.size());
    const int footOffset = flowOffset + int(m_flow.items.size());
    auto refer = [&](const ItemList& list, int offset) {
        for (const auto& [index, element] : list.pageCountItems)
            m_pageCountRefs.push_back({pageIndex, offset + index, element});
    };
    refer(head, 0);
    refer(m_flow, flowOffset);
    refer(foot, footOffset);
    m_flow = ItemList();
}

void ReportLayouter::placeFlow(const ReportBand& band, int row, int group, bool detail)
{
    if (!printsFor(band, row))
        return;
    const double height = heightOf(band, row);
    if (m_y + height > m_flowBottom + kFitTolerance && m_y > m_flowTop + kFitTolerance) {
        if (m_column + 1 < m_columns) {
            ++m_column;
            m_y = m_flowTop;
        } else {
            finishPage();
            startPage();
        }
    }
    Context context;
    context.row = row;
    context.group = group;
    context.pageBegin = m_pageBegin;
    context.pageEnd = detail ? row + 1 : m_done;
    context.runningEnd = context.pageEnd;
    emitBand(band, m_left + m_column * m_columnStep, m_y, m_column, context, m_flow);
    m_y += height;
}

void ReportLayouter::emitBand(const ReportBand& band, double x, double y, int column,
                              const Context& context, ItemList& out)
{
    const ReportRow& row = rowAt(context.row);
    for (const ReportElement& element : band.m_elements) {
        if (!element.m_visible || (element.m_visibleWhen && !element.m_visibleWhen(row)))
            continue;
        LaidOutItem item;
        item.band = band.m_name;
        item.element = element.m_name;
        item.row = context.row;
        item.column = column;
        item.penWidth = element.m_penWidth;
        switch (element.m_kind) {
        case ReportElement::Kind::Text:
            item.kind = LaidOutItem::Kind::Text;
            item.rect = element.m_rect.translated(x, y);
            item.text = textOf(element, band, context);
            item.font = element.m_font;
            item.alignment = element.m_alignment;
            item.wordWrap = element.m_wordWrap;
            fitText(element, item);
            if (element.m_source == ReportElement::Source::System
                && element.m_system == ReportSystemField::PageCount)
                out.pageCountItems.append({int(out.items.size()), &element});
            break;
        case ReportElement::Kind::Line:
            item.kind = LaidOutItem::Kind::Line;
            item.line = element.m_line.translated(x, y);
            item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
            break;
        case ReportElement::Kind::Frame:
            item.kind = LaidOutItem::Kind::Frame;
            item.rect = element.m_rect.translated(x, y);
            break;
        case ReportElement::Kind::Picture: {
            if (element.m_image.isNull())
                continue;
            item.kind = LaidOutItem::Kind::Picture;
            item.image = element.m_image;
            const QRectF box = element.m_rect.translated(x, y);
            if (element.m_keepAspect) {
                const QSizeF size = QSizeF(element.m_image.size()).scaled(box.size(),
                                                                          Qt::KeepAspectRatio);
                item.rect = QRectF(box.center().x() - size.width() / 2,
                                   box.center().y() - size.height() / 2, size.width(),
                                   size.height());
            } else {
                item.rect = box;
            }
            break;
        }
        case ReportElement::Kind::QrCode: {
            item.text = textOf(element, band, context);
            const QrSymbol symbol = QrSymbol::encode(item.text);
            if (symbol.isNull())
                continue;
            item.kind = LaidOutItem::Kind::QrCode;
            const QRectF box = element.m_rect.translated(x, y);
            const double side = qMin(box.width(), box.height());
            item.rect = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
            item.squares = symbol.darkRuns(item.rect);
            break;
        }
        }
        out.items.append(item);
    }
}

QString ReportLayouter::textOf(const ReportElement& element, const ReportBand& band,
                               const Context& context)
{
    const ReportRow& row = rowAt(context.row);
    QVariant value;
    switch (element.m_source) {
    case ReportElement::Source::Static:
        value = element.m_text;
        break;
    case ReportElement::Source::Field:
        value = reportField(row, element.m_field);
        break;
    case ReportElement::Source::Expression:
        if (element.m_expression)
            value = element.m_expression(row);
        break;
    case ReportElement::Source::System:
        switch (element.m_system) {
        case ReportSystemField::PageNumber:
            value = int(m_out.pages.size());
            break;
        case ReportSystemField::PageCount:
            break; // filled in once every page is laid out
        case ReportSystemField::PrintDate:
            value = m_printedAt.date();
            break;
        case ReportSystemField::PrintTime:
            value = m_printedAt.time();
            break;
        case ReportSystemField::PrintDateTime:
            value = m_printedAt;
            break;
        case ReportSystemField::RowNumber:
            if (context.row >= 0)
                value = context.row + 1;
            break;
        }
        break;
    case ReportElement::Source::Sum: {
        ReportSumScope scope = element.m_sumScope;
        if (scope == ReportSumScope::Auto) {
            switch (band.m_kind) {
            case ReportBandKind::GroupHeader:
            case ReportBandKind::GroupFooter:
                scope = ReportSumScope::Group;
                break;
            case ReportBandKind::Detail:
                scope = ReportSumScope::Running;
                break;
            case ReportBandKind::Summary:
                scope = ReportSumScope::Report;
                break;
            case ReportBandKind::PageHeader:
            case ReportBandKind::ColumnHeader:
            case ReportBandKind::PageFooter:
                scope = ReportSumScope::Page;
                break;
            }
        }
        int begin = 0;
        int end = rowCount();
        switch (scope) {
        case ReportSumScope::Group: {
            const int level = context.group >= 0 ? context.group : int(m_groupBegin.size()) - 1;
            if (level >= 0 && m_rowCount > 0) {
                begin = m_groupBegin[level];
                end = m_groupEnd[level];
            }
            break;
        }
        case ReportSumScope::Page:
            begin = context.pageBegin;
            end = context.pageEnd;
            break;
        case ReportSumScope::Running:
            end = context.runningEnd;
            break;
        case ReportSumScope::Report:
        case ReportSumScope::Auto:
            break;
        }
        value = sum(element, begin, end);
        break;
    }
    }
    return element.m_prefix + reportValueText(value, element.m_mask) + element.m_suffix;
}

double ReportLayouter::sum(const ReportElement& element, int begin, int end)
{
    // An element without a value of its own to add up sums to 0.
    auto [it, added] = m_sums.try_emplace(&element);
    SumCache& cache = it->second;
    if (added) {
        cache.values.assign(m_rowCount, 0);
        cache.prefix.assign(m_rowCount + 1, 0);
    }
    if (end <= begin)
        return 0;
    if (begin == 0)
        return cache.prefix[end];
    // Add the range itself, in row order, rather than subtracting two running sums, so that a
    // group's total is exactly what adding its rows gives.
    double total = 0;
    for (int row = begin; row < end; ++row)
        total += cache.values[row];
    return total;
}

ReportRow ReportLayouter::rowAt(int row) const
{
    if (row < 0)
        return {};
    for (const auto& [index, made] : m_recentRows) {
        if (index == row)
            return made;
    }
    auto& slot = m_recentRows[m_nextRecent];
    m_nextRecent = (m_nextRecent + 1) % m_recentRows.size();
    slot = {row, m_rows.row(row)};
    return slot.second;
}

LaidOutReport ReportDefinition::layOut(const ReportRowSource& rows) const
{
    return ReportLayouter(*this, rows).run();
}

namespace {

QFontMetricsF measuringMetrics(const ReportFont& font)
{
    installThaiFonts();
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kMeasureDotsPerMm * 1000));
        image.setDotsPerMeterY(qRound(kMeasureDotsPerMm * 1000));
        return image;
    }();
    return QFontMetricsF(font.toQFont(), &device);
}

} // namespace

double reportTextWidthMm(const ReportFont& font, const QString& text)
{
    // The captions of every page and the values that repeat are measured once.
    struct Key {
        ReportFont font;
        QString text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return qHashMulti(0, key.font.family, key.font.pointSize, key.font.bold,
                              key.font.underline, key.font.italic, key.text);
        }
    };
    static std::unordered_map<Key, double, KeyHash> measured;
    constexpr size_t kKept = 8192;
    Key key{font, text};
    if (const auto it = measured.find(key); it != measured.end())
        return it->second;
    if (measured.size() >= kKept)
        measured.clear();
    const double width = measuringMetrics(font).horizontalAdvance(text) / kMeasureDotsPerMm;
    measured.emplace(std::move(key), width);
    return width;
}

QSizeF reportWrappedTextSizeMm(const ReportFont& font, const QString& text, double widthMm)
{
    const QRectF room(0, 0, widthMm * kMeasureDotsPerMm, 1e7);
    const QRectF used = measuringMetrics(font).boundingRect(room, Qt::TextWordWrap, text);
    return used.size() / kMeasureDotsPerMm;
}

bool reportTextFits(const LaidOutItem& item)
{
    // Rounding of the measure must not count a text that fits as too wide.
    constexpr double tolerance = 1e-6;
    if (item.kind != LaidOutItem::Kind::Text || item.text.isEmpty())
        return true;
    if (!item.wordWrap)
        return reportTextWidthMm(item.font, item.text) <= item.rect.width() + tolerance;
    const QSizeF used = reportWrappedTextSizeMm(item.font, item.text, item.rect.width());
    return used.width() <= item.rect.width() + tolerance
           && used.height() <= item.rect.height() + tolerance;
}
