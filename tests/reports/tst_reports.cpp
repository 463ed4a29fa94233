// Report layouts opened from the menu: the employee list; every report screen leaves its
// statements to reading threads.
#include "database.h"
#include "report/reportpreview.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "scripteddialogs.h"
#include "testfolder.h"
#include "thaifonts.h"
#include "employeelist.h"
#include "reportscreen.h"
#include "screenhost.h"
#include "streamwait.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Tests the employee list report and the report screens that the menu opens. Employee rows go into
// the sale table of a fresh database inside a TestFolder and are laid out by EmployeeListReport;
// the laid-out pages are then checked for sort order, running numbers, captions and paging. The
// menu command must open a non-modal preview by itself. A missing database must raise one error
// dialog and must not create the file. A data-driven test opens each registered report screen
// while Database records any statement run on the window's thread, and expects none. initTestCase
// installs the Thai fonts and registers the screens once, before any test.
struct Employee {
    QString code;
    QString name;
    QString tel;
    double commission;
};

// Inserts the rows one by one with named parameters. A failed insert records a test failure with
// the store's error text. QVERIFY2 returns only from this helper, so the calling test keeps
// running after the failure.
void addEmployees(Database& db, const QList<Employee>& employees)
{
    for (const Employee& e : employees) {
        const StoreError error =
            db.exec(u"INSERT INTO sale (SALE_NO, SALE_NAME, SALE_TEL, SALE_COM) "
                    "VALUES (:psale_no, :psale_name, :psale_tel, :psale_com)"_s,
                    {{u":psale_no"_s, e.code},
                     {u":psale_name"_s, e.name},
                     {u":psale_tel"_s, e.tel},
                     {u":psale_com"_s, e.commission}});
        QVERIFY2(!error, qPrintable(error.text));
    }
}

// Returns the first visible ReportPreview among the top-level widgets, or nullptr when there is
// none. The tests use this both to find the preview the menu opened and to prove that no preview
// was opened.
ReportPreview* visiblePreview()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = qobject_cast<ReportPreview*>(widget);
        if (preview && preview->isVisible())
            return preview;
    }
    return nullptr;
}

} // namespace

class tst_Reports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void employeeList();
    void employeeListPages_data();
    void employeeListPages();
    void employeeListFromMenu();
    void employeeListWithoutDatabase();
    void noStatementOnTheWindowsThread_data();
    void noStatementOnTheWindowsThread();
};

void tst_Reports::initTestCase()
{
    installThaiFonts();
    registerReportScreens();
}

void tst_Reports::employeeList()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // Names in Thai dictionary order: leading vowels do not count.
    addEmployees(db, {{u"E03"_s, u"สมชาย ใจดี"_s, u"081-1111111"_s, 2.5},
                      {u"E01"_s, u"ไพโรจน์ มั่นคง"_s, u""_s, 0},
                      {u"E05"_s, u"กมล สุขสันต์"_s, u"02-2222222"_s, 10},
                      {u"E02"_s, u"เกียรติ ศักดิ์ดี"_s, u"053-333333"_s, 1.25},
                      {u"E04"_s, u"ขวัญใจ รักงาน"_s, u"089-4444444"_s, 3}});

    // layOut reads the sale rows from db and returns a StoreResult, whose value may be used only
    // when ok() holds.
    const StoreResult<LaidOutReport> laidOut = EmployeeListReport().layOut(db);
    QVERIFY(laidOut.ok());
    const LaidOutReport& report = laidOut.value;
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(report.paperSize, QSizeF(215.9, 279.4));
    QCOMPARE(report.margins, QMarginsF(10, 10, 10, 10));
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"title"_s), u"รายงานพนักงานขาย"_s);
    QCOMPARE(page.find(u"title"_s)->font.family, u"EucrosiaUPC"_s);
    QCOMPARE(
        (QStringList{page.text(u"capNumber"_s), page.text(u"capCode"_s), page.text(u"capName"_s),
                     page.text(u"capTelephone"_s), page.text(u"capCommission"_s)}),
        (QStringList{u"ที่"_s, u"รหัส"_s, u"ชื่อพนักงานขาย"_s, u"โทรศัพท์"_s, u"คอมมิสขั่น"_s}));
    // Rows are ordered by name, not by code or insertion order. Inserted as E03, E01, E05, E02,
    // E04, they come out as E05, E02, E04, E01, E03. The number column counts 1 to 5 in that
    // sorted order. An empty telephone stays empty, and commissions print without trailing zeros
    // (10, 1.25, 0).
    QCOMPARE(page.texts(u"name"_s), (QStringList{u"กมล สุขสันต์"_s, u"เกียรติ ศักดิ์ดี"_s, u"ขวัญใจ รักงาน"_s,
                                                 u"ไพโรจน์ มั่นคง"_s, u"สมชาย ใจดี"_s}));
    QCOMPARE(page.texts(u"number"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    QCOMPARE(page.texts(u"code"_s),
             (QStringList{u"E05"_s, u"E02"_s, u"E04"_s, u"E01"_s, u"E03"_s}));
    QCOMPARE(page.texts(u"telephone"_s), (QStringList{u"02-2222222"_s, u"053-333333"_s,
                                                      u"089-4444444"_s, u""_s, u"081-1111111"_s}));
    QCOMPARE(page.texts(u"commission"_s),
             (QStringList{u"10"_s, u"1.25"_s, u"3"_s, u"0"_s, u"2.5"_s}));
    QCOMPARE(page.text(u"page"_s), u"หน้า 1"_s);
}

void tst_Reports::employeeListPages_data()
{
    QTest::addColumn<int>("employees");
    QTest::addColumn<int>("pages");
    // Even an empty register lays out one page, so the title and column captions always print.
    QTest::newRow("no employees: one page with its heading") << 0 << 1;
    QTest::newRow("many employees run onto further pages") << 80 << 3;
}

void tst_Reports::employeeListPages()
{
    QFETCH(int, employees);
    QFETCH(int, pages);
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    QList<Employee> list;
    // Codes and names are zero-padded to three digits (i = 7 gives "E007"), so code order and name
    // order agree and the numbers can be checked in sequence.
    for (int i = 0; i < employees; ++i)
        list.append({u"E%1"_s.arg(i, 3, 10, QChar(u'0')), u"พนักงาน %1"_s.arg(i, 3, 10, QChar(u'0')),
                     QString(), 0});
    addEmployees(db, list);

    const StoreResult<LaidOutReport> laidOut = EmployeeListReport().layOut(db);
    QVERIFY(laidOut.ok());
    const LaidOutReport& report = laidOut.value;
    QCOMPARE(report.pageCount(), pages);
    QStringList numbers;
    for (const LaidOutPage& page : report.pages) {
        QCOMPARE(page.text(u"title"_s), u"รายงานพนักงานขาย"_s);
        QCOMPARE(page.text(u"capName"_s), u"ชื่อพนักงานขาย"_s);
        // Each page's footer carries its own page.number, not a fixed "1".
        QCOMPARE(page.text(u"page"_s), u"หน้า %1"_s.arg(page.number));
        numbers += page.texts(u"number"_s);
    }
    // The running number goes on across pages.
    QCOMPARE(numbers.size(), employees);
    for (int i = 0; i < employees; ++i)
        QCOMPARE(numbers.at(i), QString::number(i + 1));
}

void tst_Reports::employeeListFromMenu()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        // The Database is scoped so it is destroyed before the menu command opens the file itself.
        Database db;
        addEmployees(db, {{u"E01"_s, u"สมศรี ขยัน"_s, u"081-0000000"_s, 5}});
    }
    ScriptedDialogs dialogs;
    QVERIFY(ScreenRegistry::has(u"TrepSale"_s));

    // The command shows the preview itself and hands no child window to the main window.
    QWidget* child = ScreenRegistry::create(u"TrepSale"_s);
    QCOMPARE(child, nullptr);
    QPointer<ReportPreview> preview = visiblePreview();
    QVERIFY(preview);
    QCOMPARE(preview->objectName(), u"TrepSale"_s);
    QCOMPARE(preview->windowTitle(), u"รายงานพนักงานขาย"_s);
    QCOMPARE(preview->pageCount(), 1);
    QCOMPARE(preview->report().pages.at(0).text(u"name"_s), u"สมศรี ขยัน"_s);
    QVERIFY(!preview->isModal());
    QVERIFY(dialogs.shown.isEmpty());

    // Closing it frees it.
    preview->accept();
    // Deletion may be deferred to the event loop, so QTRY_VERIFY polls until the QPointer turns
    // null.
    QTRY_VERIFY(preview.isNull());
}

void tst_Reports::employeeListWithoutDatabase()
{
    QTemporaryDir empty;
    const QString previous = QDir::currentPath();
    // Moves into an empty temporary directory so no database file can be found. The scope guard
    // restores the previous directory even when a check fails.
    QVERIFY(QDir::setCurrent(empty.path()));
    auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    ScriptedDialogs dialogs;

    // showPreview returns nullptr when it cannot open the database, after showing exactly one
    // error dialog.
    QCOMPARE(EmployeeListReport::showPreview(nullptr), nullptr);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Dialogs::Kind::Error);
    QVERIFY(!visiblePreview());
    // Proves the failed attempt does not create an empty database file as a side effect.
    QVERIFY(!QFile::exists(empty.filePath(Database::fileName())));
}

void tst_Reports::noStatementOnTheWindowsThread_data()
{
    QTest::addColumn<QString>("screen");
    for (const char* screen :
         {"Trep_vacine", "Trep_ill", "Trep_dead", "Trep_sex_age", "Trep_day_vacine",
          "Trep_vacine_by_date", "Trep_ill_by_date", "Trep_service_by_date", "Trep_product",
          "Trep_product_detail", "Trep_use_for_project", "Tb_s_Tax", "Tprofit", "Trbuy_sale"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

// Opening a report screen, asking for its rows and opening each of its pick lists run no
// statement on the window's thread: rows, pick lists and names are read by row streams.
void tst_Reports::noStatementOnTheWindowsThread()
{
    QFETCH(QString, screen);
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    ScriptedDialogs dialogs;
    QStringList seen;
    // Every statement the window's thread runs is collected in simplified form. The guard removes
    // the hook on every exit, so later tests are not watched.
    Database::watchWindowThread([&seen](const QString& sql) { seen << sql.simplified(); });
    const auto unwatch = qScopeGuard([] { Database::watchWindowThread({}); });

    std::unique_ptr<QWidget> window(ScreenRegistry::create(screen));
    QVERIFY(window);
    window->show();
    QVERIFY(awaitActivation(window.get()));
    // ReportScreen windows run their query and then open each pick list by its definition name.
    // Any other window is driven through its runButton.
    if (auto* report = qobject_cast<ReportScreen*>(window.get())) {
        report->runQuery();
        for (const PickListPanel* list : window->findChildren<PickListPanel*>())
            report->openPickList(list->definition().name);
    } else {
        auto* run = window->findChild<QPushButton*>(u"runButton"_s);
        QVERIFY(run);
        run->click();
    }
    // Background streams must finish before seen is checked, or statements run late would go
    // unnoticed. The failure message lists every offending statement.
    QVERIFY(waitForStreams(window.get()));
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u"\n"_s)));
}

QTEST_MAIN(tst_Reports)
#include "tst_reports.moc"
