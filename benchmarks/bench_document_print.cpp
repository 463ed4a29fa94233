// bench_document_print: printing a long trading document.
//
//   bench_document_print [--lines N] [--runs N] [--dir DIR] [--keep]
//
// Makes a working folder (in DIR, or a temporary folder that is removed afterwards) with one
// settled VAT sale of N lines (default 1000; every fifth line with an extra-text row), then,
// for the half-page and the full-page layout, times reading and laying the document out as
// the print request does, and writing the laid-out pages to a PDF file. Each step runs
// --runs times (default 5); the best and the median time are printed. With --keep the PDFs
// stay in the folder (use --dir to find them).
#include "database.h"
#include "printdocument.h"
#include "report/reportpainter.h"
#include "thaifonts.h"
#include "workingfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The bill number used for the header row, for every line row and for each layOutDocument call
// alike.
const QString kBillNo = u"INVV2000001"_s;

// One stream on stdout shared by every helper, so all output goes through one buffer and each
// Qt::endl flushes it.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Prints the step's name and the error text when e is set, and returns true only when there is no
// error, so callers can test it directly in an if.
bool check(const StoreError& e, const char* what)
{
    if (e)
        out() << what << u": "_s << e.text << Qt::endl;
    return !e;
}

// Writes the establishment, one customer, one sale header and `lines` detail rows inside one
// transaction, printing and returning false at the first step that fails.
bool fill(Database& db, int lines)
{
    if (!check(db.begin(), "begin"))
        return false;
    if (!check(db.exec(u"UPDATE orbitsys SET OF_NAME = :pof_name, OF_ADD1 = :pof_add1, "
                       "OF_ADD4 = :pof_add4, OF_ZIP = '50000', OF_TEL = '053-123456', "
                       "OF_TAXID = '0505551234567'"_s,
                       {{u":pof_name"_s, u"ฟาร์มสุขใจ เกษตรไฮเทค"_s},
                        {u":pof_add1"_s, u"99 หมู่ 4 ตำบลแม่เหียะ"_s},
                        {u":pof_add4"_s, u"อำเภอเมือง จังหวัดเชียงใหม่"_s}}),
               "establishment"))
        return false;
    if (!check(db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME, CUST_ADD1, CUST_ADD4, "
                       "CUST_ZIP, CUST_TEL) VALUES ('C0001', :pcust_name, :pcust_add1, "
                       ":pcust_add4, '50200', '081-2345678')"_s,
                       {{u":pcust_name"_s, u"ร้านรุ่งเรืองพาณิชย์"_s},
                        {u":pcust_add1"_s, u"12/3 ถนนห้วยแก้ว"_s},
                        {u":pcust_add4"_s, u"จังหวัดเชียงใหม่"_s}}),
               "customer"))
        return false;
    if (!check(db.exec(u"INSERT INTO g_sale (bill_no, bill_date, discount, sale_no, vat, fg_paid) "
                       "VALUES (:pbill_no, :pbill_date, 150, 'E01', 7, '')"_s,
                       {{u":pbill_no"_s, kBillNo}, {u":pbill_date"_s, QDate(2026, 3, 14)}}),
               "header"))
        return false;

    // One prepared insert is reused for every line, with every placeholder bound again on each
    // pass.
    QSqlQuery q = db.newQuery();
    q.prepare(u"INSERT INTO outstock (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, ACCESSORY_NAME, "
              "ACCESSORY_TYPE, ACCESSORY_SN, QTY, UNIT_NAME, PRICE, DISC_RATE, TAX_STATUS, "
              "TAX_RATE, WARN_TERM, WARN_DATE, TOTAL, P_BILL, FG_CLEAR, FG_END, STK_POST, "
              "PROJ_NO, SALE_NO, PROJ_TYPE) VALUES (:pbill_no, :pbill_date, 'C0001', "
              ":paccessory_no, :paccessory_name, '1', :paccessory_sn, :pqty, :punit_name, "
              ":pprice, :pdisc_rate, '', :ptax_rate, '', '', :ptotal, '', '0', '', 1, '', "
              "'E01', '1')"_s);
    for (int i = 0; i < lines; ++i) {
        // Quantities cycle 1 to 9, prices take 17 steps of 12.25, and every fourth line (i % 4 ==
        // 0) gets a 5 % discount. For i = 4: qty 5, price 35.5 + 4 × 12.25 = 84.5, total 422.5 −
        // 21.125 = 401.375.
        const double qty = 1 + i % 9;
        const double price = 35.5 + (i % 17) * 12.25;
        const double disc = i % 4 == 0 ? 5 : 0;
        q.bindValue(u":pbill_no"_s, kBillNo);
        q.bindValue(u":pbill_date"_s, QDate(2026, 3, 14));
        // Codes repeat every 250 lines and are zero-padded to four digits, so i = 7 and i = 257
        // both give FD-0007.
        q.bindValue(u":paccessory_no"_s, u"FD-%1"_s.arg(i % 250, 4, 10, QChar(u'0')));
        q.bindValue(u":paccessory_name"_s, u"อาหารสัตว์สูตรเร่งโต เบอร์ %1"_s.arg(i % 250));
        // Only every fifth line (i % 5 == 4) carries the extra text; the others bind an empty
        // string, not a null.
        q.bindValue(u":paccessory_sn"_s,
                    i % 5 == 4 ? u"ล็อตผลิต %1 หมดอายุ 12/2569"_s.arg(i) : QString(u""_s));
        q.bindValue(u":pqty"_s, qty);
        q.bindValue(u":punit_name"_s, u"กระสอบ"_s);
        q.bindValue(u":pprice"_s, price);
        q.bindValue(u":pdisc_rate"_s, disc);
        // Lines whose index is a multiple of three get tax rate 0; all others get 7.
        q.bindValue(u":ptax_rate"_s, i % 3 ? 7.0 : 0.0);
        q.bindValue(u":ptotal"_s, qty * price - qty * price * disc / 100);
        // The first failed insert ends the fill; check prints the error and yields false.
        if (!q.exec())
            return check(StoreError::fromSql(q.lastError()), "line");
    }
    // Releases the prepared statement before the commit.
    q.finish();
    return check(db.commit(), "commit");
}

struct Timing {
    double best = 0;
    double median = 0;
};

// Times `runs` calls of step in milliseconds and sorts them. The best is the smallest, and the
// median is the element at size / 2, so for an even count it is the upper middle one (4 runs give
// index 2). runs must be at least 1, as main ensures.
Timing timeIt(int runs, const std::function<void()>& step)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

void report(const QString& what, const Timing& t)
{
    out() << what.leftJustified(44) << u"best "_s << QString::number(t.best, 'f', 1)
          << u" ms, median "_s << QString::number(t.median, 'f', 1) << u" ms"_s << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so QApplication starts without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installThaiFonts();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"lines"_s, u"Lines of the document."_s, u"N"_s, u"1000"_s});
    parser.addOption({u"runs"_s, u"Runs of each step."_s, u"N"_s, u"5"_s});
    parser.addOption({u"dir"_s, u"Working folder to make (must not hold a database)."_s, u"DIR"_s});
    parser.addOption({u"keep"_s, u"Keep the PDF files in the working folder."_s});
    parser.process(app);
    // qMax keeps at least one line and one run; a value that is not a number parses as 0 and
    // becomes 1.
    const int lines = qMax(1, parser.value(u"lines"_s).toInt());
    const int runs = qMax(1, parser.value(u"runs"_s).toInt());

    // The temporary folder lives until main returns, even when --dir is given and it goes unused.
    QTemporaryDir temporary;
    const QString dir = parser.isSet(u"dir"_s) ? parser.value(u"dir"_s) : temporary.path();
    WorkingFolder::Options options;
    options.adminUser = u"admin"_s;
    options.adminPassword = u"bench"_s;
    const QString error = WorkingFolder::create(dir, options);
    if (!error.isEmpty()) {
        out() << error << Qt::endl;
        return 1;
    }
    // The folder becomes the current directory before the Database below is made, which is given
    // no path here.
    QDir::setCurrent(dir);

    Database db;
    if (!fill(db, lines))
        return 1;
    out() << u"document of "_s << lines << u" lines, "_s << runs << u" runs per step"_s << Qt::endl;

    const std::pair<QString, QString> layouts[] = {{u"0"_s, u"half page (TPrnDO4)"_s},
                                                   {u"1"_s, u"full page (TPrnDO8)"_s}};
    for (const auto& [view, name] : layouts) {
        // VIEW1 takes the layout's value from the list above ("0" or "1") before each layout is
        // timed.
        if (!check(db.exec(u"UPDATE farmsys SET VIEW1 = :pview1, BILL_DEFAULT = '1'"_s,
                           {{u":pview1"_s, view}}),
                   "settings"))
            return 1;
        DocumentPrintout printout;
        // Each run replaces printout, so the one that is checked and written is the last run's.
        const Timing layOut =
            timeIt(runs, [&] { printout = layOutDocument(db, kBillNo, TradingMode::SaleVat); });
        // A failed or empty layout ends the benchmark before any PDF is written.
        if (!printout.ok || printout.report.pageCount() == 0) {
            out() << u"laying out failed: "_s << printout.error << Qt::endl;
            return 1;
        }
        const QString pdf = QDir(dir).absoluteFilePath(u"document-%1.pdf"_s.arg(view));
        QString writeError;
        bool written = true;
        // Once a write fails, `written &&` skips the later writes, so writeError keeps the first
        // failure.
        const Timing write = timeIt(
            runs, [&] { written = written && writeReportPdf(printout.report, pdf, &writeError); });
        if (!written) {
            out() << u"writing the PDF failed: "_s << writeError << Qt::endl;
            return 1;
        }
        out() << name << u": "_s << printout.report.pageCount() << u" pages, PDF "_s
              << QFileInfo(pdf).size() / 1024 << u" KiB"_s << Qt::endl;
        report(u"  read and lay out"_s, layOut);
        report(u"  write PDF"_s, write);
        // Bests and medians are added separately, so each sum may combine different runs.
        report(u"  both"_s, {layOut.best + write.best, layOut.median + write.median});
        // Without --keep the PDF is removed only after its size has been printed.
        if (parser.isSet(u"keep"_s))
            out() << u"  kept "_s << QDir::toNativeSeparators(pdf) << Qt::endl;
        else
            QFile::remove(pdf);
    }
    return 0;
}
