/*
 * Defines the employee list as a page layout built once in the constructor, and also gives its
 * query and column set for exporting the same data. The constructor adds four bands to m_def, in
 * this order: a page header with the title, a column header with the captions between two rules,
 * one detail row per employee, and a page footer with the page number. layOut() runs statement()
 * on the connection it is given and passes the records to the definition's own layout.
 * showPreview() does all of this on a connection of its own and opens the result in a preview
 * window.
 */
#include "employeelist.h"

#include "database.h"
#include "report/reportpreview.h"
#include "storeerror.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace
{

// Every fixed text of the list.
namespace Caption
{
const QString title = u"รายงานพนักงานขาย"_s;
const QString number = u"ที่"_s;
const QString code = u"รหัส"_s;
const QString name = u"ชื่อพนักงานขาย"_s;
const QString telephone = u"โทรศัพท์"_s;
const QString commission = u"คอมมิสขั่น"_s;
const QString page = u"หน้า"_s;
} // namespace Caption

const QString kThai = u"EucrosiaUPC"_s;
const ReportFont kTitleFont{kThai, 16, true, true};
const ReportFont kHeadingFont{kThai, 14, true};
const ReportFont kText{kThai, 14};

// Letter paper is 215.9 mm wide, so with 10 mm margins on each side the printable width kWidth is
// 215.9 − 20 = 195.9.
constexpr double kMargin = 10;
constexpr double kWidth = 215.9 - 2 * kMargin;
constexpr double kRow = 6.5;

// Column edges: number, code, name, telephone, commission.
const QList<double> kEdges = {0, 12, 24, 110, 160, kWidth};

// Each cell is inset by 1 on both sides so that neighbouring columns never touch. For example,
// column 2 spans edges 24 to 110, which gives x = 25 and width 110 − 24 − 2 = 84. A column from 0
// to 4 reads kEdges at column + 1, so it stays within the six edges.
QRectF cell(int column, double top, double height)
{
    return QRectF(kEdges.at(column) + 1, top, kEdges.at(column + 1) - kEdges.at(column) - 2,
                  height);
}

} // namespace

EmployeeListReport::EmployeeListReport()
{
    m_def.setTitle(Caption::title);
    m_def.setPageSize(QPageSize(QPageSize::Letter));
    m_def.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));

    ReportBand& header = m_def.addBand(ReportBandKind::PageHeader, u"header"_s, 12);
    header.addText(u"title"_s, {0, 1, kWidth, 9}, Caption::title)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);

    // The band is 9 high. The rules at 0.5 and 8.5 sit just inside its top and bottom, and the
    // captions fill the 7 between them, starting at 1.
    ReportBand& columns = m_def.addBand(ReportBandKind::ColumnHeader, u"columns"_s, 9);
    columns.addLine(u"ruleAbove"_s, {0, 0.5, kWidth, 0.5});
    const QStringList captions = {Caption::number, Caption::code, Caption::name, Caption::telephone,
                                  Caption::commission};
    const QStringList names = {u"capNumber"_s, u"capCode"_s, u"capName"_s, u"capTelephone"_s,
                               u"capCommission"_s};
    // The captions and names lists must stay in column order and the same length, because index i
    // picks both the text and the cell. Number (0) and commission (4) are right-aligned so they
    // line up with their numeric detail cells.
    for (int i = 0; i < captions.size(); ++i) {
        const Qt::Alignment alignment = i == 0 || i == 4 ? Qt::AlignRight : Qt::AlignLeft;
        columns.addText(names.at(i), cell(i, 1, 7), captions.at(i))
            .setFont(kHeadingFont)
            .setAlignment(alignment);
    }
    columns.addLine(u"ruleBelow"_s, {0, 8.5, kWidth, 8.5});

    // The field names SALE_NO, SALE_NAME, SALE_TEL and SALE_COM must match the columns that
    // statement() returns, since select * supplies them. The running number comes from the report
    // itself, not from the data.
    ReportBand& row = m_def.addBand(ReportBandKind::Detail, u"row"_s, kRow);
    row.addSystem(u"number"_s, cell(0, 0, kRow), ReportSystemField::RowNumber)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);
    row.addField(u"code"_s, cell(1, 0, kRow), u"SALE_NO"_s).setFont(kText);
    row.addField(u"name"_s, cell(2, 0, kRow), u"SALE_NAME"_s).setFont(kText);
    row.addField(u"telephone"_s, cell(3, 0, kRow), u"SALE_TEL"_s).setFont(kText);
    row.addField(u"commission"_s, cell(4, 0, kRow), u"SALE_COM"_s)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);

    ReportBand& footer = m_def.addBand(ReportBandKind::PageFooter, u"footer"_s, 8);
    footer.addLine(u"footerRule"_s, {0, 0.5, kWidth, 0.5});
    footer.addSystem(u"page"_s, {0, 1.5, 40, 6}, ReportSystemField::PageNumber)
        .setPrefix(Caption::page + u" "_s)
        .setFont(kText);
}

// The collate thai clause is a collation that the store must support, and it orders names in Thai
// dictionary order.
QString EmployeeListReport::statement()
{
    return u"select * from Sale order by sale_Name collate thai"_s;
}

// The export has no running-number column. Only the commission gets number formatting and right
// alignment; the other columns use the model's defaults.
QList<RowTableModel::Column> EmployeeListReport::columns()
{
    using Format = RowTableModel::Format;
    return {{u"SALE_NO"_s, Caption::code},
            {u"SALE_NAME"_s, Caption::name},
            {u"SALE_TEL"_s, Caption::telephone},
            {u"SALE_COM"_s, Caption::commission, Format::Number, Qt::AlignRight | Qt::AlignVCenter}};
}

// A failed read returns its error before anything is laid out, so the definition never sees
// partial data.
StoreResult<LaidOutReport> EmployeeListReport::layOut(Database& db) const
{
    const StoreResult<QList<QSqlRecord>> employees = db.records(statement());
    if (employees.error)
        return employees.error;
    return m_def.layOut(reportRows(employees.value));
}

ReportPreview* EmployeeListReport::showPreview(QWidget* parent)
{
    StoreResult<LaidOutReport> report;
    {
        Database db;
        report = EmployeeListReport().layOut(db);
    }
    if (report.error) {
        reportError(report.error);
        return nullptr;
    }
    auto* preview = new ReportPreview(report.value, parent);
    preview->setObjectName(u"TrepSale"_s);
    // With WA_DeleteOnClose the window owns itself, so the returned pointer is only valid until
    // the user closes it.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    return preview;
}
