/*
 * Builds the standard printed page of a report from a ReportPrintSpec, along with the
 * column-geometry helpers used to place every element. standardReportLayout adds bands in a fixed
 * order: page-header title, sub-title line, column headings between two rules, one header per
 * group, the detail line, group footers from the innermost group out, an optional summary, and the
 * page footer. All column elements are placed through columnRect, so headings, detail fields and
 * sums share the same horizontal boxes. Every measure is in millimetres.
 */
#include "reportlayout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Printed before the page number in the footer.
const QString kPage = u"หน้า "_s;

// Page layout shared by every report.
constexpr double kMargin = 9.906; // 0.39 inch
const QString kEucrosia = u"EucrosiaUPC"_s;
const QString kCordia = u"CordiaUPC"_s;
const ReportFont kTitleFont{kEucrosia, 16, true, true};
const ReportFont kSubTitleFont{kCordia, 16};
const ReportFont kHeadingFont{kEucrosia, 14, true};
const ReportFont kDetailFont{kCordia, 14};
const ReportFont kGroupFont{kCordia, 14, true};
constexpr double kTitleHeight = 11;
constexpr double kSubTitleHeight = 8;
constexpr double kHeadingHeight = 9;
constexpr double kDetailHeight = 6.5;
constexpr double kGroupHeight = 7;
constexpr double kSummaryHeight = 9;
constexpr double kFooterHeight = 8;

QString lowered(const QString& text)
{
    // Element names use lower-cased field names, so the field "Qty" gives "head_qty" and "qty".
    return text.toLower();
}

// Sums under their columns with the caption right-aligned in the column before the first sum
// (or at the left edge when the first sum is in the first column).
void addSums(ReportBand& band, const QList<ReportColumn>& columns, const QList<ReportSum>& sums,
             const QString& caption, const QString& captionName, const QString& sumPrefix,
             double top, double height, ReportSumScope scope)
{
    // `first` starts at the column count, which means no sum has been placed. Sums whose field is
    // not a column are skipped.
    int first = int(columns.size());
    for (const ReportSum& sum : sums) {
        const int column = columnIndex(columns, sum.field);
        if (column < 0)
            continue;
        first = std::min(first, column);
        // Sum elements are named prefix plus lower-cased field, for example "sum_amount" in the
        // summary or "<group>_sum_amount" in a group footer.
        band.addSum(sumPrefix + lowered(sum.field), columnRect(columns, column, top, height),
                    sum.field, scope)
            .setMask(sum.mask)
            .setFont(kHeadingFont)
            .setAlignment(horizontalAlignment(columns.at(column).alignment));
    }
    // The check for empty columns prevents columnRect(columns, 0, ...) from being reached with no
    // column 0.
    if (caption.isEmpty() || columns.isEmpty())
        return;
    // If the sums start at column 3, the caption goes right-aligned into column 2. If the first
    // sum is in column 0, or no sum matched (first equals the column count), the caption goes
    // left-aligned into column 0.
    if (first > 0 && first < columns.size())
        band.addText(captionName, columnRect(columns, first - 1, top, height), caption)
            .setFont(kHeadingFont)
            .setAlignment(Qt::AlignRight);
    else
        band.addText(captionName, columnRect(columns, 0, top, height), caption)
            .setFont(kHeadingFont);
}

} // namespace

QRectF columnRect(const QList<ReportColumn>& columns, int index, double top, double height)
{
    // The left edge is the sum of the preceding widths. With widths 25 and 30, index 1 gives x =
    // 25 and the box (26, top, 28, height). `index` must be in range.
    double x = 0;
    for (int i = 0; i < index; ++i)
        x += columns.at(i).width;
    return QRectF(x + 1, top, columns.at(index).width - 2, height);
}

int columnIndex(const QList<ReportColumn>& columns, const QString& field)
{
    for (int i = 0; i < columns.size(); ++i) {
        // The first column matching the field, ignoring case, wins.
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

double columnHeadingHeight(const QList<ReportColumn>& columns, const ReportFont& font,
                           double oneLine)
{
    // At most two lines: a longer heading prints smaller.
    double height = oneLine;
    // Only a heading wider than its box can raise the height. For example, with oneLine 7 and a
    // heading that wraps to three 5 mm lines, min(15, 10) is 10, so the height becomes 10.
    for (int i = 0; i < columns.size(); ++i) {
        const double room = columnRect(columns, i, 0, oneLine).width();
        if (reportTextWidthMm(font, columns.at(i).heading) > room) {
            const double lines =
                reportWrappedTextSizeMm(font, columns.at(i).heading, room).height();
            const double line = reportWrappedTextSizeMm(font, u"x"_s, room).height();
            height = std::max(height, std::min(lines, 2 * line));
        }
    }
    return height;
}

Qt::Alignment horizontalAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    // An alignment that holds only vertical flags gives an empty horizontal part, which is treated
    // as left.
    return h ? h : Qt::AlignLeft;
}

ReportDefinition standardReportLayout(const ReportPrintSpec& spec)
{
    ReportDefinition d;
    d.setTitle(spec.title);
    d.setPageSize(QPageSize(QPageSize::Letter));
    d.setOrientation(spec.orientation);
    d.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    // Every band element is placed within this printable width, measured from the left margin.
    const double width = d.paperSizeMm().width() - 2 * kMargin;
    const QList<ReportColumn>& columns = spec.columns;

    ReportBand& header = d.addBand(ReportBandKind::PageHeader, u"header"_s, kTitleHeight);
    header.addText(u"title"_s, {0, 1, width, 9}, spec.title)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);

    ReportBand& sub = d.addBand(ReportBandKind::PageHeader, u"subTitle"_s, kSubTitleHeight);
    const QRectF line(0, 0, width, kSubTitleHeight);
    sub.addText(u"subTitleLeft"_s, line, spec.subTitleLeft).setFont(kSubTitleFont);
    sub.addText(u"subTitleCentre"_s, line, spec.subTitleCentre)
        .setFont(kSubTitleFont)
        .setAlignment(Qt::AlignHCenter);
    sub.addText(u"subTitleRight"_s, line, spec.subTitleRight)
        .setFont(kSubTitleFont)
        .setAlignment(Qt::AlignRight);
    // The three texts share one full-width box and differ only in alignment. The whole line is
    // hidden when all three are empty.
    sub.setVisible(!spec.subTitleLeft.isEmpty() || !spec.subTitleCentre.isEmpty()
                   || !spec.subTitleRight.isEmpty());

    ReportBand& heads = d.addBand(ReportBandKind::ColumnHeader, u"columns"_s, kHeadingHeight);
    heads.addLine(u"ruleAbove"_s, {0, 0.5, width, 0.5});
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        // The headings are 7 mm tall at 1 mm from the band top, between the rules at 0.5 and 8.5
        // mm of the 9 mm band.
        heads.addText(u"head_"_s + lowered(c.field), columnRect(columns, i, 1, 7), c.heading)
            .setFont(kHeadingFont)
            .setAlignment(horizontalAlignment(c.alignment));
    }
    heads.addLine(u"ruleBelow"_s, {0, 8.5, width, 8.5});

    for (const ReportGroupSpec& g : spec.groups) {
        d.addGroup(g.name, g.field);
        ReportElement& text =
            d.addGroupHeader(g.name, g.name + u"Header"_s, kGroupHeight)
                .addText(g.name + u"Header"_s, {1, 0, width - 2, kGroupHeight})
                .setFont(kGroupFont);
        // A group header shows the spec's expression when one is set, otherwise the group field's
        // value.
        if (g.headerText)
            text.setExpression(g.headerText);
        else
            text.setField(g.field);
    }

    ReportBand& detail = d.addBand(ReportBandKind::Detail, u"detail"_s, kDetailHeight);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& c = columns.at(i);
        detail.addField(lowered(c.field), columnRect(columns, i, 0, kDetailHeight), c.field)
            .setMask(c.mask)
            .setFont(kDetailFont)
            .setAlignment(horizontalAlignment(c.alignment));
    }

    // Footers from the innermost group out.
    for (auto g = spec.groups.crbegin(); g != spec.groups.crend(); ++g) {
        // A group without sums gets no footer band at all.
        if (g->sums.isEmpty())
            continue;
        ReportBand& foot = d.addGroupFooter(g->name, g->name + u"Footer"_s, kGroupHeight);
        addSums(foot, columns, g->sums, g->footerCaption, g->name + u"Caption"_s,
                g->name + u"_sum_"_s, 0, kGroupHeight, ReportSumScope::Group);
    }

    // The summary band exists only when there are report-wide sums. Its sums sit 1 mm down and are
    // 7 mm tall, between the two rules.
    if (!spec.summary.isEmpty()) {
        ReportBand& summary = d.addBand(ReportBandKind::Summary, u"summary"_s, kSummaryHeight);
        summary.addLine(u"summaryRuleAbove"_s, {0, 0.5, width, 0.5});
        addSums(summary, columns, spec.summary, spec.summaryCaption, u"summaryCaption"_s,
                u"sum_"_s, 1, 7, ReportSumScope::Report);
        summary.addLine(u"summaryRuleBelow"_s, {0, 8.5, width, 8.5});
    }

    ReportBand& footer = d.addBand(ReportBandKind::PageFooter, u"footer"_s, kFooterHeight);
    // The page number sits in a 30 mm box at the left and the print date in a 40 mm box
    // right-aligned at the right edge, with the rule between them.
    footer.addSystem(u"page"_s, {0, 1.5, 30, 6}, ReportSystemField::PageNumber)
        .setPrefix(kPage)
        .setFont(kDetailFont);
    footer.addLine(u"footerRule"_s, {32, 4.5, width - 42, 4.5});
    footer.addSystem(u"printDate"_s, {width - 40, 1.5, 40, 6}, ReportSystemField::PrintDate)
        .setFont(kDetailFont)
        .setAlignment(Qt::AlignRight);
    return d;
}
