// Reports written by agronest-admin report: the file holds the rows the report's screen shows,
// and what a report does not take is refused.
#include "adminrun.h"
#include "reportscreen.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "tableexport.h"
#include "thaifonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Checks the admin tool's report subcommand against the report screens. A demo farm is created
// once. Each report is then written to a file and compared byte for byte with the same screen's
// grid exported in this process, each output format is checked by its first bytes, and bad
// requests must fail with a given exit code and message while leaving no file. All tests share
// m_dir and the farm folder that initTestCase makes and sets as the current folder, so it must
// succeed first. contents gives a file's bytes, or an empty array when the file cannot be opened.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A wide period given in ISO form, meant to cover the demo data.
const QString kFrom = u"2020-01-01"_s;
const QString kTo = u"2030-12-31"_s;

} // namespace

class tst_ReportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileHoldsTheScreensRows_data();
    void fileHoldsTheScreensRows();
    void everyFormatIsWritten_data();
    void everyFormatIsWritten();
    void refused_data();
    void refused();

private:
    // Holds the farm and every file written; the folder is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_folder;
};

void tst_ReportCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    installThaiFonts();
    registerReportScreens();
    // The demo farm, with settled purchases and sales of both tax modes.
    m_folder = m_dir.filePath(u"farm"_s);
    // The text after the argument list is given to the command as its input. A non-zero exit fails
    // the test with the command's error text.
    const Run made = admin({u"create"_s, m_folder, u"--admin-user"_s, u"admin"_s, u"--demo"_s},
                           "secret\n");
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    // Relative paths from later commands, such as x.pdf in refused_data, now resolve inside the
    // farm folder.
    QVERIFY(QDir::setCurrent(m_folder));
}

void tst_ReportCommand::fileHoldsTheScreensRows_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("variant"); // the trade, tax or class variant the menu sets
    QTest::addColumn<QStringList>("options");

    const QStringList period = {u"--from"_s, kFrom, u"--to"_s, kTo};
    QTest::newRow("sales") << u"sales"_s << u"Trbuy_sale"_s << u"1"_s << period;
    QTest::newRow("purchases of a project")
        << u"project-purchases"_s << u"TrProject"_s << u"0"_s
        << QStringList{u"--code"_s, u"P2569-01"_s};
    QTest::newRow("sales tax, Buddhist Era dates")
        << u"sales-tax"_s << u"Tb_s_Tax"_s << u"1"_s
        << QStringList{u"--from"_s, u"01/01/2563"_s, u"--to"_s, u"31/12/2573"_s};
    QTest::newRow("animals' stock, sorted by name")
        << u"animals"_s << u"Trep_product"_s << u"0"_s << QStringList{u"--choice"_s, u"sort=1"_s};
    QTest::newRow("animals whose name holds a text")
        << u"animals"_s << u"Trep_product"_s << u"0"_s
        << QStringList{u"--text"_s, u"searchBox=โคขุน"_s};
    // The results screen uses no variant, so a null QString is set on all four shared variants.
    QTest::newRow("results of one project")
        << u"project-results"_s << u"Trep_project_result"_s << QString()
        << QStringList{u"--code"_s, u"P2569-01"_s};
}

void tst_ReportCommand::fileHoldsTheScreensRows()
{
    QFETCH(QString, report);
    QFETCH(QString, screen);
    QFETCH(QString, variant);
    QFETCH(QStringList, options);

    const QString written = m_dir.filePath(report + u".csv"_s);
    // The command writes CSV to written and reports its row count on standard error, which the
    // next checks read.
    const Run run = admin(QStringList{u"report"_s, m_folder, report} + options
                          + QStringList{u"--csv"_s, written});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(u"rows written"_s), qPrintable(run.err));

    // The same report on its screen, run as a user would, its grid exported.
    resetSharedState();
    // All four variants get the same value, because each screen reads only the one it uses.
    // resetSharedState first clears whatever earlier rows set.
    sharedState().tradeReportVariant = variant;
    sharedState().projectReportVariant = variant;
    sharedState().taxReportVariant = variant;
    sharedState().productClassVariant = variant;
    ScriptedDialogs dialogs;
    // The screen is built from its registered name. The cast fails the test if that screen is not
    // a ReportScreen.
    std::unique_ptr<QWidget> widget(ScreenRegistry::create(screen));
    auto* shown = qobject_cast<ReportScreen*>(widget.get());
    QVERIFY(shown);
    shown->activate();
    ReportScreen::Criteria criteria;
    // Reads the options as name and value pairs; a trailing option without a value is skipped. Any
    // name other than the four tested goes to choices. For example, "sort=1" gives key "sort" and
    // value 1, and section from 1 keeps any later '=' within the value.
    for (int i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) == u"--from"_s)
            criteria.from = options.at(i + 1);
        else if (options.at(i) == u"--to"_s)
            criteria.to = options.at(i + 1);
        else if (options.at(i) == u"--code"_s)
            criteria.code = options.at(i + 1);
        else if (options.at(i) == u"--text"_s)
            criteria.texts.insert(options.at(i + 1).section(u'=', 0, 0),
                                  options.at(i + 1).section(u'=', 1));
        else
            criteria.choices.insert(options.at(i + 1).section(u'=', 0, 0),
                                    options.at(i + 1).section(u'=', 1).toInt());
    }
    QString problem;
    // setCriteria fills the screen's boxes. When it cannot, it writes the reason into problem,
    // which becomes the failure text.
    QVERIFY2(shown->setCriteria(criteria, &problem), qPrintable(problem));
    QVERIFY(shown->runQuery());
    QVERIFY(waitForStreams(shown));
    // With no rows, both files could hold only a header and match trivially, so rows are required.
    QVERIFY2(shown->rowCount() > 0, "the demo farm gives rows");
    QVERIFY(dialogs.shown.isEmpty());

    const QString fromScreen = m_dir.filePath(report + u"-screen.csv"_s);
    CsvTableWriter writer(fromScreen);
    QVERIFY(TableExport::exportModel(shown->resultModel(), writer));
    // The whole files must match, header and row order included.
    QCOMPARE(contents(written), contents(fromScreen));
}

void tst_ReportCommand::everyFormatIsWritten_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("begins");
    QTest::addColumn<QString>("holds"); // a text the file carries

    QTest::newRow("purchases, PDF") << u"purchases"_s << u"--pdf"_s << QByteArray("%PDF")
                                    << QString();
    QTest::newRow("purchase tax, Excel")
        << u"purchase-tax"_s << u"--xlsx"_s << QByteArray("PK") << QString();
    QTest::newRow("employees, PDF") << u"employees"_s << u"--pdf"_s << QByteArray("%PDF")
                                    << QString();
    QTest::newRow("customers, CSV")
        << u"customers"_s << u"--csv"_s << QByteArray("\xEF\xBB\xBF") << QString();
    // The figures with the screen's note that stock is not valued.
    QTest::newRow("profit, CSV") << u"profit"_s << u"--csv"_s << QByteArray("\xEF\xBB\xBF")
                                 << u"ไม่ได้ตีมูลค่าสินค้าคงเหลือ"_s;
    QTest::newRow("project results, PDF")
        << u"project-results"_s << u"--pdf"_s << QByteArray("%PDF") << QString();
    QTest::newRow("receivables, PDF")
        << u"receivables"_s << u"--pdf"_s << QByteArray("%PDF") << QString();
    QTest::newRow("payments, Excel")
        << u"payments"_s << u"--xlsx"_s << QByteArray("PK") << QString();
}

void tst_ReportCommand::everyFormatIsWritten()
{
    QFETCH(QString, report);
    QFETCH(QString, option);
    QFETCH(QByteArray, begins);
    QFETCH(QString, holds);

    // The file name joins the report and the option, for example "purchases--pdf", so each row
    // writes its own file.
    const QString file = m_dir.filePath(report + option);
    // Employees and customers take no period, and refused_data shows that giving one a period is
    // refused.
    const bool dated = report != u"employees"_s && report != u"customers"_s;
    const QStringList period =
        dated ? QStringList{u"--from"_s, kFrom, u"--to"_s, kTo} : QStringList();
    const Run run = admin(QStringList{u"report"_s, m_folder, report} + period
                          + QStringList{option, file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The expected start is the PDF header, the "PK" of a zip archive for Excel, or the UTF-8 byte
    // order mark for CSV.
    QVERIFY(contents(file).startsWith(begins));
    // An empty holds is contained in any text, so rows without a text pass this check.
    QVERIFY(QString::fromUtf8(contents(file)).contains(holds));
}

void tst_ReportCommand::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    const QString out = m_dir.filePath(u"out.csv"_s);
    // Exit code 2 is expected for requests refused as given and 1 for a date that cannot be read.
    // said must appear in the error text.
    QTest::newRow("unknown report") << QStringList{u"stock"_s, u"--csv"_s, out} << 2
                                    << u"sales-tax"_s; // the list of reports follows
    QTest::newRow("no output") << QStringList{u"sales"_s} << 2 << u"usage"_s;
    QTest::newRow("two outputs")
        << QStringList{u"sales"_s, u"--csv"_s, out, u"--pdf"_s, u"x.pdf"_s} << 2 << u"usage"_s;
    QTest::newRow("a choice the report lacks")
        << QStringList{u"sales"_s, u"--choice"_s, u"colour=1"_s, u"--csv"_s, out} << 2
        << u"no choice colour=1"_s;
    QTest::newRow("a text box the report lacks")
        << QStringList{u"animals"_s, u"--text"_s, u"colour=red"_s, u"--csv"_s, out} << 2
        << u"no text box \"colour\""_s;
    QTest::newRow("a period on a list without one")
        << QStringList{u"employees"_s, u"--from"_s, kFrom, u"--csv"_s, out} << 2
        << u"no criteria"_s;
    QTest::newRow("profit has no printout")
        << QStringList{u"profit"_s, u"--pdf"_s, u"p.pdf"_s} << 2 << u"no printout"_s;
    // Day 31 of month 2 is not a real date, so the from value is refused.
    QTest::newRow("a date that is none")
        << QStringList{u"sales"_s, u"--from"_s, u"31/02/2569"_s, u"--csv"_s, out} << 1
        << u"ข้ อ ม ู ล วัน เดือน ปี ผิด"_s;
}

void tst_ReportCommand::refused()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    const QString file = m_dir.filePath(u"out.csv"_s);
    // Removing any file left by an earlier row means the final check sees only what this run
    // wrote. Only out.csv is checked.
    QFile::remove(file);
    const Run run = admin(QStringList{u"report"_s, m_folder} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY2(!QFile::exists(file), "nothing is written for a refused report");
}

QTEST_MAIN(tst_ReportCommand)
#include "tst_reportcommand.moc"
