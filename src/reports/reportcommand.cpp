/*
 * Finds a report by its command-line name, builds its screen without showing it, applies the given
 * criteria and writes the rows to a CSV, Excel or PDF file. run() looks the name up in the static
 * reports() table, makes the output path absolute, switches to the working folder, installs
 * CommandDialogs so the screens' message boxes go to the error stream, sets the shared-state
 * variant the menu would set, and creates the screen from the registry. The employee list is
 * written without a screen. A ReportScreen goes through reportScreen(), and the profit-and-loss
 * screen goes through profitAndLoss(). Every path ends in an exit code: 0 for written, 1 for
 * failed, 2 for a request that does not fit.
 */
#include "reportcommand.h"

#include "dialogs.h"
#include "employeelist.h"
#include "profitlossreport.h"
#include "report/reportpainter.h"
#include "reportscreens.h"
#include "rowstream.h"
#include "screenregistry.h"
#include "tableexport.h"
#include "thaidateedit.h"
#include "thaifonts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

namespace ReportCommand {

// The table is built once, on the first call. Several entries open the same screen and differ only
// in the variant string. For example, "purchases" and "sales" both open Trbuy_sale and set
// tradeReportVariant to "0" or "1". Entries without a variant member leave variantCode null, so
// run() changes no shared state for them.
const QList<Report>& reports()
{
    // Pointers to QString members of SharedState. run() assigns through them with
    // sharedState().*variantCode, before the screen is created.
    const auto cls = &SharedState::productClassVariant;
    const auto vaccination = &SharedState::vaccinationReportVariant;
    const auto illness = &SharedState::illnessReportVariant;
    const auto death = &SharedState::deathReportVariant;
    const auto trade = &SharedState::tradeReportVariant;
    const auto project = &SharedState::projectReportVariant;
    const auto tax = &SharedState::taxReportVariant;
    static const QList<Report> list = {
        {u"purchases"_s, u"ซื้อ / นำเข้า"_s, u"Trbuy_sale"_s, trade, u"0"_s},
        {u"sales"_s, u"ขาย / จำหน่าย"_s, u"Trbuy_sale"_s, trade, u"1"_s},
        {u"project-purchases"_s, u"ซื้อ / นำเข้า ( รายโครงการ )"_s, u"TrProject"_s, project, u"0"_s},
        {u"project-sales"_s, u"ขาย / จำหน่าย ( รายโครงการ )"_s, u"TrProject"_s, project, u"1"_s},
        {u"purchase-tax"_s, u"รายงานภาษีซื้อ"_s, u"Tb_s_Tax"_s, tax, u"0"_s},
        {u"sales-tax"_s, u"รายงานภาษีขาย"_s, u"Tb_s_Tax"_s, tax, u"1"_s},
        {u"profit"_s, u"กำไร - ขาดทุน"_s, u"Tprofit"_s},
        {u"project-results"_s, u"ผลการดำเนินงานโครงการ"_s, u"Trep_project_result"_s},
        {u"receivables"_s, u"ลูกหนี้คงค้าง ณ วันที่ (--to)"_s, u"Trep_owed"_s,
         &SharedState::owedReportVariant, u"0"_s},
        {u"payables"_s, u"เจ้าหนี้คงค้าง ณ วันที่ (--to)"_s, u"Trep_owed"_s,
         &SharedState::owedReportVariant, u"1"_s},
        {u"statement"_s, u"ใบแจ้งยอดบัญชีลูกค้า (--code)"_s, u"Trep_statement"_s},
        {u"payments"_s, u"การรับ / จ่ายชำระเงิน แยกตามวิธีชำระ"_s, u"Trep_payments"_s},
        {u"animals"_s, u"ทะเบียนสัตว์ / พืช (ยอดรวม)"_s, u"Trep_product"_s, cls, u"0"_s},
        {u"animals-by-project"_s, u"ทะเบียนสัตว์ / พืช (แยกโครงการ)"_s, u"Trep_product_detail"_s,
         cls, u"0"_s},
        {u"feeds"_s, u"ทะเบียนอาหารสัตว์ / ปุ๋ย (ยอดรวม)"_s, u"Trep_product"_s, cls, u"1"_s},
        {u"feeds-by-project"_s, u"ทะเบียนอาหารสัตว์ / ปุ๋ย (แยกโครงการ)"_s,
         u"Trep_product_detail"_s, cls, u"1"_s},
        {u"feed-use"_s, u"การใช้อาหารสัตว์ / ปุ๋ย"_s, u"Trep_use_for_project"_s,
         &SharedState::feedUseVariant, u"1"_s},
        {u"other-products"_s, u"สินค้าอื่น ๆ (ยอดรวม)"_s, u"Trep_product"_s, cls, u"2"_s},
        {u"other-products-by-project"_s, u"สินค้าอื่น ๆ (แยกโครงการ)"_s, u"Trep_product_detail"_s,
         cls, u"2"_s},
        {u"vaccinations"_s, u"การให้วัคซีน โดยสัตว์ - พืช"_s, u"Trep_vacine"_s, vaccination,
         u"0"_s},
        {u"vaccinations-by-project"_s, u"การให้วัคซีน โดยโครงการ"_s, u"Trep_vacine"_s,
         vaccination, u"1"_s},
        {u"vaccinations-by-date"_s, u"การให้วัคซีน โดยวันที่"_s, u"Trep_vacine_by_date"_s},
        {u"illnesses"_s, u"การป่วย โดยสัตว์ - พืช"_s, u"Trep_ill"_s, illness, u"0"_s},
        {u"illnesses-by-project"_s, u"การป่วย โดยโครงการ"_s, u"Trep_ill"_s, illness, u"1"_s},
        {u"illnesses-by-date"_s, u"การป่วย โดยวันที่"_s, u"Trep_ill_by_date"_s},
        {u"deaths"_s, u"การตาย โดยสัตว์ - พืช"_s, u"Trep_dead"_s, death, u"0"_s},
        {u"deaths-by-project"_s, u"การตาย โดยโครงการ"_s, u"Trep_dead"_s, death, u"1"_s},
        {u"deaths-by-date"_s, u"การตาย โดยวันที่ตาย"_s, u"Trep_service_by_date"_s,
         &SharedState::byDateReportVariant, u"2"_s},
        {u"ages"_s, u"อายุ / เพศ สัตว์ - พืช"_s, u"Trep_sex_age"_s},
        {u"ages-and-vaccinations"_s, u"อายุสัตว์/พืช และการให้วัคซีน"_s, u"Trep_day_vacine"_s},
        {u"customers"_s, u"ลูกค้า (Customer)"_s, u"TCust_Supp_Label"_s, cls, u"0"_s},
        {u"suppliers"_s, u"ผู้ขาย (Supply)"_s, u"TCust_Supp_Label"_s, cls, u"1"_s},
        {u"employees"_s, u"ทะเบียนพนักงาน"_s, u"TrepSale"_s},
    };
    return list;
}

QString reportList()
{
    QStringList lines;
    for (const Report& r : reports())
        lines << u"  %1  %2"_s.arg(r.name.leftJustified(27), r.title);
    // The lines are joined with newlines and there is no trailing newline, so the caller's text
    // decides what follows the list.
    return lines.join(u'\n');
}

namespace {

// Boxes of a run without a window: every message goes to standard error, a question is
// answered No; an error or warning means the report did not come out as asked.
class CommandDialogs final : public Dialogs
{
public:
    // Installing in the constructor and uninstalling in the destructor ties the redirection to
    // this object's lifetime. run() keeps it as a local for the whole report.
    explicit CommandDialogs(QTextStream& err) : m_err(err) { Dialogs::install(this); }
    ~CommandDialogs() override { Dialogs::install(nullptr); }

    void message(Kind kind, const QString& text, const QString& title) override
    {
        // Only the text is written. Kinds other than Error and Warning are printed but do not mark
        // the run as failed, and once set, m_failed stays set.
        Q_UNUSED(title);
        m_err << text << Qt::endl;
        if (kind == Kind::Error || kind == Kind::Warning)
            m_failed = true;
    }
    bool question(Kind kind, const QString& text, const QString& title) override
    {
        // A question is printed like a message, so an Error or Warning question also marks the run
        // as failed. The answer No then takes the screen's negative branch.
        message(kind, text, title);
        return false;
    }
    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString& value) override
    {
        Q_UNUSED(title);
        Q_UNUSED(label);
        Q_UNUSED(value);
        // Every request for input is declined, as if the user cancelled the box.
        return std::nullopt;
    }
    bool failed() const { return m_failed; }

private:
    QTextStream& m_err;
    bool m_failed = false;
};

std::unique_ptr<TableWriter> tableWriter(Format format, const QString& path, const QString& title)
{
    // Only Xlsx gets its own writer, with a sheet named from the title. Every other format gets
    // CSV, and all three callers reach this only with Csv or Xlsx.
    if (format == Format::Xlsx)
        return std::make_unique<XlsxTableWriter>(path, XlsxTableWriter::sheetNameFor(title));
    return std::make_unique<CsvTableWriter>(path);
}

// Writes the rows of `job` under `columns`, the progress on `err`.
int writeTable(const Request& request, const RowStreamJob& job,
               const QList<RowTableModel::Column>& columns, const QString& title,
               QTextStream& err)
{
    const std::unique_ptr<TableWriter> writer = tableWriter(request.format, request.file, title);
    QString error;
    qsizetype written = 0;
    // The timer starts invalid, so the first callback prints at once. Each print restarts it, so
    // later progress lines are at least 1000 ms apart. `written` keeps the latest count even when
    // nothing is printed, for the closing line.
    QElapsedTimer sinceSaid; // the progress at most once a second
    const bool ok = TableExport::exportRows(
        job, columns, *writer,
        [&](qsizetype rows) {
            written = rows;
            if (!sinceSaid.isValid() || sinceSaid.elapsed() >= 1000) {
                sinceSaid.start();
                err << u"%1 rows read"_s.arg(rows) << Qt::endl;
            }
        },
        &error);
    // exportRows fills `error` on failure, and the file is reported as not written with exit code
    // 1.
    if (!ok) {
        err << u"agronest-admin: "_s << error << Qt::endl;
        return 1;
    }
    err << u"%1 rows written to %2"_s.arg(written).arg(QDir::toNativeSeparators(request.file))
        << Qt::endl;
    return 0;
}

// Lays the pages out to a PDF at `path` and reports the page count, or the writer's error with
// exit code 1.
int writePdf(const LaidOutReport& pages, const QString& path, QTextStream& err)
{
    QString error;
    if (!writeReportPdf(pages, path, &error)) {
        err << u"agronest-admin: "_s << error << Qt::endl;
        return 1;
    }
    err << u"%1 pages written to %2"_s.arg(pages.pageCount()).arg(QDir::toNativeSeparators(path))
        << Qt::endl;
    return 0;
}

// A criterion or format the report does not take.
int refuse(const QString& problem, QTextStream& err)
{
    err << u"agronest-admin: "_s << problem << Qt::endl;
    // Exit code 2 separates a request that does not fit the report from a run that failed, which
    // is 1.
    return 2;
}

bool hasFilters(const ReportScreen::Criteria& c)
{
    // The period (from, to) is not counted here, because profitAndLoss accepts it. Callers that
    // refuse a period check it separately.
    return c.code || !c.choices.isEmpty() || !c.texts.isEmpty();
}

int employees(const Request& request, QTextStream& err)
{
    // Any criterion, the period included, is refused with code 2, because the employee list has no
    // criteria form.
    if (hasFilters(request.criteria) || !request.criteria.from.isEmpty() ||
        !request.criteria.to.isEmpty())
        return refuse(u"the employee list takes no criteria"_s, err);
    if (request.format == Format::Pdf) {
        Database db;
        const StoreResult<LaidOutReport> pages = EmployeeListReport().layOut(db);
        if (pages.error) {
            err << u"agronest-admin: "_s << pages.error.text << Qt::endl;
            return 1;
        }
        return writePdf(pages.value, request.file, err);
    }
    // The table path reads from the store in the current folder, which run() has already switched
    // to the working folder.
    const RowStreamJob job = RowStreamJob::reading(StoreLocation::ofFolder(QDir::currentPath()),
                                                   SqlStatement{EmployeeListReport::statement(), {}});
    return writeTable(request, job, EmployeeListReport::columns(),
                      u"รายงานพนักงานขาย"_s, err);
}

int profitAndLoss(ProfitLossReport& report, const Request& request, const CommandDialogs& dialogs,
                  QTextStream& err)
{
    // The order of checks is: PDF, then filters, then dates. Any of the first two ends the run
    // with code 2 before the screen computes anything.
    if (request.format == Format::Pdf)
        return refuse(u"profit and loss has no printout: write it with --csv or --xlsx"_s, err);
    if (hasFilters(request.criteria))
        return refuse(u"profit and loss takes only the period (--from, --to)"_s, err);
    // A date is set only when given. An omitted bound keeps the screen's own default.
    if (!request.criteria.from.isEmpty())
        report.fromDate()->setGivenDate(request.criteria.from);
    if (!request.criteria.to.isEmpty())
        report.toDate()->setGivenDate(request.criteria.to);
    // A dialog that reported an error has already explained the failure. The generic line is
    // written only when process() failed without saying why.
    if (!report.process() || dialogs.failed()) {
        if (!dialogs.failed())
            err << u"agronest-admin: the period's dates are not valid"_s << Qt::endl;
        return 1;
    }
    // The three figures as the screen shows them: caption and amount.
    const QStringList figures = {u"buyValue"_s, u"saleValue"_s, u"profitValue"_s};
    // The amounts are divided by 10000 before writing, so for example 1234500 is written as
    // 123.45.
    const QList<qint64> amounts = {report.purchases(), report.sales(), report.profit()};
    QList<RowTableModel::Row> rows;
    for (int i = 0; i < figures.size(); ++i) {
        // The caption comes from the screen's label named after the figure, for example
        // "buyValueLabel". Without that label, the figure's own name ("buyValue") is written
        // instead.
        const auto* caption = report.findChild<QLabel*>(figures.at(i) + u"Label"_s);
        rows.append({caption ? caption->text() : figures.at(i), double(amounts.at(i)) / 10000});
    }
    // Under them, the screen's note of what the figures compare (stock is not valued).
    if (const auto* note = report.findChild<QLabel*>(u"basisNote"_s))
        rows.append({note->text(), QVariant()});
    RowTableModel model({{u"item"_s, u"รายการ"_s},
                         {u"amount"_s, u"จำนวนเงิน"_s, RowTableModel::Format::Mask,
                          Qt::AlignRight | Qt::AlignVCenter, u"###,###,##0.00"_s}});
    // Rows are given as (item, amount) pairs, in the same field order as the model's two columns.
    model.setRows({u"item"_s, u"amount"_s}, rows);
    const std::unique_ptr<TableWriter> writer =
        tableWriter(request.format, request.file, u"กำไร - ขาดทุน"_s);
    if (!TableExport::exportModel(model, *writer)) {
        err << u"agronest-admin: "_s << writer->errorText() << Qt::endl;
        return 1;
    }
    err << u"written to %1"_s.arg(QDir::toNativeSeparators(request.file)) << Qt::endl;
    return 0;
}

int reportScreen(ReportScreen& screen, const Request& request, const CommandDialogs& dialogs,
                 QTextStream& err)
{
    // The screen is activated first, as opening it from the menu would. Its first-activation work
    // and pick-list reads are then done before the given criteria are set.
    screen.activate();
    QString problem;
    if (!screen.setCriteria(request.criteria, &problem))
        return refuse(problem, err);
    if (request.format != Format::Pdf) {
        RowStreamJob job;
        // Only the job is built here. writeTable runs it and streams the rows to the file without
        // filling the screen's grid.
        if (!screen.streamJob(&job) || dialogs.failed())
            return 1; // the screen said why
        return writeTable(request, job, screen.resultModel().columns(), screen.exportName().title,
                          err);
    }
    // A print lays out every row at once, as the screen's print does.
    QEventLoop loop;
    // The connection is made before runQuery(), so a finish signalled while the loop runs is
    // caught.
    QObject::connect(&screen, &ReportScreen::runFinished, &loop, &QEventLoop::quit);
    if (!screen.runQuery() || dialogs.failed())
        return 1;
    // The loop runs only while the run is still going. If runFinished was already emitted, exec()
    // would never return.
    if (screen.isRunning())
        loop.exec();
    if (dialogs.failed())
        return 1;
    // By this point the grid holds every row, which layOutReport() then lays out.
    err << u"%1 rows read"_s.arg(screen.rowCount()) << Qt::endl;
    return writePdf(screen.layOutReport(), request.file, err);
}

} // namespace

int run(const Request& given, QTextStream& err)
{
    // The name must match exactly, including case.
    const auto found = std::find_if(reports().cbegin(), reports().cend(),
                                    [&](const Report& r) { return r.name == given.report; });
    if (found == reports().cend())
        return refuse(u"there is no report \"%1\"; the reports are:\n%2"_s.arg(given.report,
                                                                              reportList()),
                      err);
    Request request = given;
    // The path is made absolute before the folder changes, so a relative file name refers to the
    // folder the command was started in.
    request.file = QFileInfo(given.file).absoluteFilePath();
    if (!QDir::setCurrent(given.folder)) {
        err << u"agronest-admin: cannot open the folder %1"_s.arg(given.folder) << Qt::endl;
        return 1;
    }
    // Dialogs are installed before any screen exists, so every message box from here on goes to
    // `err`.
    CommandDialogs dialogs(err);
    installThaiFonts();
    // The employee list needs no screen, so this check comes before the report screens are
    // registered.
    if (found->screen == u"TrepSale"_s)
        return employees(request, err);

    registerReportScreens();
    // The variant is set before create(), because a ReportScreen copies it from shared state in
    // its constructor.
    if (found->variantCode)
        sharedState().*found->variantCode = found->variant;
    // The widget is owned by this unique_ptr and destroyed when run() returns, whichever path is
    // taken.
    const std::unique_ptr<QWidget> widget(ScreenRegistry::create(found->screen));
    if (auto* screen = qobject_cast<ReportScreen*>(widget.get()))
        return reportScreen(*screen, request, dialogs, err);
    if (auto* profit = qobject_cast<ProfitLossReport*>(widget.get()))
        return profitAndLoss(*profit, request, dialogs, err);
    // A registered screen of neither type cannot be written here and gives exit code 1.
    err << u"agronest-admin: the report \"%1\" cannot be made here"_s.arg(found->name) << Qt::endl;
    return 1;
}

} // namespace ReportCommand
