#pragma once

#include "report/reportdefinition.h"

#include <QList>
#include <QPageLayout>
#include <QString>

// ---------------------------------------------------------------------------------------------
// What a report prints: its columns (shared with the result grid), the sums, groups and
// sub-title of one print (ReportPrintSpec), and the standard page every report is laid out on.
//
// Page layout: Letter, portrait, margins 9.906 mm; page header with the title (EucrosiaUPC
// 16 bold underlined, centred), an optional sub-title line (CordiaUPC 16), the column headings
// (EucrosiaUPC 14 bold) between two rules; detail lines in CordiaUPC 14; page footer with
// "หน้า N" at the left, a rule in the middle and the print date at the right. An empty result
// prints one page with the header and footer.
// ---------------------------------------------------------------------------------------------

// A column of the result, in the grid and on the printed page.
struct ReportColumn
{
    ReportColumn(const QString& field, const QString& heading, double width = 25,
                 Qt::Alignment alignment = Qt::AlignLeft, const QString& mask = QString())
        : field(field), heading(heading), width(width), alignment(alignment), mask(mask)
    {
    }

    QString field;     // field of the result rows (matched without regard to case)
    QString heading;   // grid and printed heading
    double width = 25; // printed width, millimetres
    Qt::Alignment alignment = Qt::AlignLeft; // dates centred, quantities and units right
    QString mask;      // FormatMask pattern for numbers; empty: the default form
};

// A sum printed under the column of `field`.
struct ReportSum
{
    ReportSum(const QString& field, const QString& mask = QString()) : field(field), mask(mask) {}

    QString field;
    QString mask; // empty: the default number form
};

// A group of the printed report: rows break where `field` changes (the statement orders them
// by it); a header line before the group's rows and, when there are sums, a footer after them.
struct ReportGroupSpec
{
    QString name;
    QString field;
    ReportValueFn headerText; // empty: the value of `field`
    QList<ReportSum> sums;
    QString footerCaption; // printed at the left of the footer's sums
};

// What one print lays out; worked out just before each print (ReportScreen::printSpec()).
struct ReportPrintSpec
{
    QString title;
    // One sub-title line, in up to three places; a line with no text is not printed.
    QString subTitleLeft;
    QString subTitleCentre;
    QString subTitleRight;
    QList<ReportColumn> columns;
    QList<ReportGroupSpec> groups;
    // Sums over every row, printed after the last row between two rules.
    QList<ReportSum> summary;
    QString summaryCaption;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// Page layouts of report columns, laid side by side from the left edge in their widths:
// the text box of column `index` in a band, one millimetre in from the column's edges; the
// index of the column of `field` (without regard to case), -1 when there is none; and the
// horizontal part of a column's alignment (left when it has none).
QRectF columnRect(const QList<ReportColumn>& columns, int index, double top, double height);
int columnIndex(const QList<ReportColumn>& columns, const QString& field);
// The height the headings of `columns` need in `font`: `oneLine` when each fits on one line in
// its column's text box, else that of the tallest heading wrapped in its box, at most two
// lines (a heading that needs more prints smaller).
double columnHeadingHeight(const QList<ReportColumn>& columns, const ReportFont& font,
                           double oneLine);
Qt::Alignment horizontalAlignment(Qt::Alignment alignment);

// The standard page layout of a ReportPrintSpec (used by ReportScreen::layOutReport()). Elements are
// named for tests: "title", "subTitleLeft/Centre/Right", "head_<field>", the detail field
// "<field>", group headers "<group>Header", group sums "<group>_sum_<field>", summary sums
// "sum_<field>", the captions "<group>Caption" and "summaryCaption", "page", "printDate".
ReportDefinition standardReportLayout(const ReportPrintSpec& spec);
