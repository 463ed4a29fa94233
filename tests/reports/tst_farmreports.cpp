// Report screens over the farm records: by animal or project, by age, by date range; and the
// report screen pattern they share (queries, variants, date ranges, pick lists, printed pages).
#include "agereports.h"
#include "database.h"
#include "farmrecordreports.h"
#include "report/reportpreview.h"
#include "reportscreen.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "screenhost.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "testfolder.h"
#include "thaidateedit.h"
#include "thaifonts.h"
#include "thaitext.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Runs one statement with its bound parameters. On error, QVERIFY2 fails the test with the store's
// text and returns from this helper only.
void exec(Database& db, const QString& sql, const QVariantMap& params)
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// Every purchase line goes into instock under one bill number, dated 1 March 2026, with STK_POST
// 2. `kind` becomes PROJ_TYPE. The farm passes "1" for feed, and the animal pick list leaves those
// lines out.
void addPurchase(Database& db, const QString& code, const QString& name, const QString& project,
                 double qty, const QString& kind = u"0"_s)
{
    exec(db,
         u"insert into instock (BILL_NO, BILL_DATE, ACCESSORY_NO, ACCESSORY_NAME, QTY, STK_POST, "
         "PROJ_NO, PROJ_TYPE) values ('INVV4000001', :pdate, :pno, :pname, :pqty, 2, :pproj, "
         ":ptype)"_s,
         {{u":pdate"_s, QDate(2026, 3, 1)}, {u":pno"_s, code}, {u":pname"_s, name},
          {u":pqty"_s, qty}, {u":pproj"_s, project}, {u":ptype"_s, kind}});
}

// Sale lines go into outstock dated 1 April 2026, with STK_POST 1 and PROJ_TYPE '0'.
void addSale(Database& db, const QString& code, const QString& project, double qty)
{
    exec(db,
         u"insert into outstock (BILL_NO, BILL_DATE, ACCESSORY_NO, QTY, STK_POST, PROJ_NO, "
         "PROJ_TYPE) values ('INVV2000001', :pdate, :pno, :pqty, 1, :pproj, '0')"_s,
         {{u":pdate"_s, QDate(2026, 4, 1)}, {u":pno"_s, code}, {u":pqty"_s, qty},
          {u":pproj"_s, project}});
}

void addVaccination(Database& db, const QString& animal, const QString& vacNo, const QString& vacName,
               const QDate& date, double qty, const QString& project)
{
    exec(db,
         u"insert into vacine (accessory_no, vac_no, vac_name, vac_type, vac_date, vac_qty, "
         "vac_unit, proj_no) values (:pa, :pno, :pname, '', :pdate, :pqty, 'ซีซี', :pproj)"_s,
         {{u":pa"_s, animal}, {u":pno"_s, vacNo}, {u":pname"_s, vacName}, {u":pdate"_s, date},
          {u":pqty"_s, qty}, {u":pproj"_s, project}});
}

// An invalid end date is stored as a null value, so the illness stays open. PIG-0001's illness is
// stored this way.
void addIllness(Database& db, const QString& animal, const QString& illNo, const QString& illName,
            const QDate& begin, const QDate& end, const QString& project)
{
    exec(db,
         u"insert into ill (accessory_no, ill_no, ill_name, ill_type, ill_begin_date, "
         "ill_end_date, proj_no) values (:pa, :pno, :pname, '', :pbegin, :pend, :pproj)"_s,
         {{u":pa"_s, animal}, {u":pno"_s, illNo}, {u":pname"_s, illName}, {u":pbegin"_s, begin},
          {u":pend"_s, end.isValid() ? QVariant(end) : QVariant()}, {u":pproj"_s, project}});
}

void addDeath(Database& db, const QString& animal, const QString& deadNo, const QString& deadName,
             const QDate& date, double qty, const QString& project)
{
    exec(db,
         u"insert into dead (accessory_no, dead_no, dead_name, dead_date, dead_qty, dead_unit, "
         "dead_type, proj_no) values (:pa, :pno, :pname, :pdate, :pqty, 'ตัว', '', :pproj)"_s,
         {{u":pa"_s, animal}, {u":pno"_s, deadNo}, {u":pname"_s, deadName}, {u":pdate"_s, date},
          {u":pqty"_s, qty}, {u":pproj"_s, project}});
}

// These names are shared by the inserts and the checks, so tests compare against exactly the
// stored text.
const QString kFmd = u"วัคซีนปากและเท้าเปื่อย"_s;
const QString kPasteurella = u"วัคซีนคอบวม"_s;
const QString kWormer = u"ยาถ่ายพยาธิ"_s;

// A small farm on the demo registers: animals bought for projects, a few sold, and farm records
// around May 2026 (2569 in the Buddhist Era).
void addFarm()
{
    // Opens the database of the current TestFolder, so the folder must exist before addFarm is
    // called.
    Database db;
    // COW-0001 bought on two lines of one project; feed is not an animal; MGO-0001 never bought.
    addPurchase(db, u"COW-0001"_s, u"โคขุนบราห์มันลูกผสม"_s, u"P2569-01"_s, 1);
    addPurchase(db, u"COW-0001"_s, u"โคขุนบราห์มันลูกผสม"_s, u"P2569-01"_s, 1);
    // COW-0002 has 3 bought, then 1 sold and 1 dead. The age report counts what is left: 3 - 1 - 1
    // = 1.
    addPurchase(db, u"COW-0002"_s, u"โคขุนชาร์โรเลส์ลูกผสม"_s, u"P2569-01"_s, 3);
    addPurchase(db, u"PIG-0001"_s, u"สุกรขุนลาร์จไวท์"_s, u"P2569-02"_s, 5);
    addPurchase(db, u"FD-001"_s, u"อาหารโคขุน 16% โปรตีน"_s, u"P2569-01"_s, 10, u"1"_s);
    addSale(db, u"COW-0002"_s, u"P2569-01"_s, 1);
    // P2569-03 is found on a sale line only.
    addSale(db, u"COW-0001"_s, u"P2569-03"_s, 1);

    addVaccination(db, u"COW-0001"_s, u"V01"_s, kFmd, QDate(2026, 4, 1), 2, u"P2569-01"_s);
    addVaccination(db, u"COW-0001"_s, u"V02"_s, kPasteurella, QDate(2026, 5, 1), 1.5, u"P2569-01"_s);
    addVaccination(db, u"COW-0002"_s, u"V01"_s, kFmd, QDate(2026, 5, 20), 2, u"P2569-01"_s);
    addVaccination(db, u"PIG-0001"_s, u"V03"_s, kWormer, QDate(2026, 5, 10), 1, u"P2569-02"_s);
    // No product has this code.
    addVaccination(db, u"X-999"_s, u"V03"_s, kWormer, QDate(2026, 5, 21), 1, u"P2569-03"_s);

    addIllness(db, u"COW-0001"_s, u"I02"_s, u"ท้องเสีย"_s, QDate(2026, 4, 30), QDate(2026, 5, 5),
           u"P2569-01"_s);
    addIllness(db, u"COW-0001"_s, u"I01"_s, u"ปากและเท้าเปื่อย"_s, QDate(2026, 5, 1), QDate(2026, 5, 8),
           u"P2569-01"_s);
    addIllness(db, u"PIG-0001"_s, u"I03"_s, u"ปอดบวม"_s, QDate(2026, 5, 20), QDate(), u"P2569-02"_s);

    // Death code "01" is used for two animals. This is why the tests key rows by animal code and
    // record code together.
    addDeath(db, u"COW-0002"_s, u"01"_s, u"โรคระบาด"_s, QDate(2026, 5, 10), 1, u"P2569-01"_s);
    addDeath(db, u"PIG-0001"_s, u"02"_s, u"อุบัติเหตุ"_s, QDate(2026, 5, 1), 2, u"P2569-02"_s);
    addDeath(db, u"COW-0001"_s, u"01"_s, u"โรคระบาด"_s, QDate(2026, 5, 20), 1, u"P2569-01"_s);
    addDeath(db, u"MGO-0001"_s, u"03"_s, u"แห้งตาย"_s, QDate(2026, 5, 10), 1, u"P2569-03"_s);
}

// A new window of `screen` as the menu opens it: the variant code set first, then shown and
// activated. nullptr when it was not made or not activated.
template<typename T = ReportScreen>
std::unique_ptr<T> openScreen(const QString& screen, const QString& variant = QString())
{
    // Maps the screens that read a variant to the SharedState member holding it. The variant is
    // written before the window is created, so the new window reads it. For any other screen the
    // `variant` argument is ignored.
    static const QHash<QString, QString SharedState::*> codes = {
        {u"Trep_vacine"_s, &SharedState::vaccinationReportVariant},
        {u"Trep_ill"_s, &SharedState::illnessReportVariant},
        {u"Trep_dead"_s, &SharedState::deathReportVariant},
        {u"Trep_service_by_date"_s, &SharedState::byDateReportVariant}};
    if (codes.contains(screen))
        sharedState().*codes.value(screen) = variant;
    // qobject_cast yields null when the created object is not a T. The caller then gets an empty
    // pointer.
    std::unique_ptr<T> window(qobject_cast<T*>(ScreenRegistry::create(screen)));
    if (window) {
        window->show();
        // A window that does not activate is destroyed, so the caller's QVERIFY(window) fails
        // instead of testing a half-made screen.
        if (!awaitActivation(window.get()))
            window.reset();
    }
    return window;
}

template<typename W>
W* child(QWidget* screen, const QString& name)
{
    // Returns nullptr when the screen has no such child. Callers that dereference the result
    // directly rely on the widget existing.
    return screen->findChild<W*>(name);
}

// "accessory_no/record code" of every row, in order.
QStringList keys(const ReportRows& rows, const QString& recordField)
{
    // Rows keep their order, so comparing these lists also checks the report's sort.
    QStringList out;
    for (const ReportRow& row : rows)
        out.append(reportField(row, u"accessory_no"_s).toString() + u'/'
                   + reportField(row, recordField).toString());
    return out;
}

void enterCode(ReportScreen* screen, const QString& code)
{
    auto* box = child<QLineEdit>(screen, u"codeBox"_s);
    box->setText(code);
    // Return in the code box runs the query. The wait below lets the rows arrive before the caller
    // reads them.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(waitForStreams());
}

void setRange(ReportScreen* screen, const QString& from, const QString& to)
{
    // Dates are typed as text in the Thai day/month/Buddhist-year form, for example "01/05/2569".
    child<ThaiDateEdit>(screen, u"fromDate"_s)->setText(from);
    child<ThaiDateEdit>(screen, u"toDate"_s)->setText(to);
}

// Picks `code` on the pick list `list` by its row and goes back with "กลับ".
void pickRow(ReportScreen* screen, const QString& list, const QString& code)
{
    // "vaccines" opens the vaccine list. Any other list name opens the project list. The list and
    // back button are found by the names list + "List" and list + "Back".
    child<QToolButton>(screen, list == u"vaccines"_s ? u"vaccineButton"_s : u"projectButton"_s)
        ->click();
        QVERIFY(waitForStreams());
    const ReportRows& rows = screen->pickListRows(list);
    int row = -1;
    // Scans every row and keeps the last one whose code matches. A row of -1 means the code is not
    // in the list, and the test fails with the code as its message.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).value(u"code"_s) == code)
            row = i;
    }
    QVERIFY2(row >= 0, qPrintable(code));
    child<QTableView>(screen, list + u"List"_s)->selectRow(row);
    child<QPushButton>(screen, list + u"Back"_s)->click();
    QVERIFY(waitForStreams());
}

// Collects the texts of `element` from every page, in page order. This lets checks span page
// breaks.
QStringList pageTexts(const LaidOutReport& report, const QString& element)
{
    QStringList out;
    for (const LaidOutPage& page : report.pages)
        out += page.texts(element);
    return out;
}

// Returns an ISO date `days` before today. Ages computed against the current date then come out as
// exactly `days`, for example m_day 100 for a birth 100 days ago.
QString birthDaysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate);
}

} // namespace

// Each test makes its own TestFolder and calls addFarm, so no data carries over. init only clears
// the shared state.
class tst_FarmReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void openedFromMenu_data();
    void openedFromMenu();
    void byCode_data();
    void byCode();
    void windowKeepsItsVariant();
    void pickLists();
    void dateRanges_data();
    void dateRanges();
    void badInput_data();
    void badInput();
    void sexAge_data();
    void sexAge();
    void vaccinationByAge();
    void printedPages();
    void groupsAndSums();
};

void tst_FarmReports::initTestCase()
{
    installThaiFonts();
    registerReportScreens();
}

void tst_FarmReports::init()
{
    // Clears report variants left in the shared state by the previous test, because openScreen
    // only writes the variants of the four mapped screens.
    resetSharedState();
}

void tst_FarmReports::openedFromMenu_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<QString>("printCaption");

    // The six by-animal and by-project rows all label the code box codeLabel. Only the label's
    // text changes between the two variants.
    const QString code = u"codeLabel"_s;
    const QString project = u"รหัสโครงการ ที่ต้องการค้นหา"_s;
    QTest::newRow("vaccinations by animal") << u"Trep_vacine"_s << u"0"_s
        << u" รายงานการให้วัคซีน-ปุ๋ย"_s << code << u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s << u"พิมพ์"_s;
    QTest::newRow("vaccinations by project") << u"Trep_vacine"_s << u"1"_s
        << u" รายงานการให้วัคซีน-ปุ๋ย (โครงการ)"_s << code << project << u"พิมพ์"_s;
    QTest::newRow("illnesses by animal") << u"Trep_ill"_s << u"0"_s << u" รายงานสัตว์ - พืช ป่วย"_s
        << code << u"รหัสสัตว์- พืช ที่ต้องการค้นหา"_s << u"พิมพ์"_s;
    QTest::newRow("illnesses by project") << u"Trep_ill"_s << u"1"_s
        << u" รายงานสัตว์ - พืช ป่วย (โครงการ)"_s << code << project << u"พิมพ์"_s;
    QTest::newRow("deaths by animal") << u"Trep_dead"_s << u"0"_s << u" รายงานการตาย"_s << code
        << u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s << u"พิมพ์"_s;
    QTest::newRow("deaths by project") << u"Trep_dead"_s << u"1"_s
        << u" รายงานการตาย (โครงการ)"_s << code << project << u"พิมพ์"_s;
    // Screens with an empty variant are not in openScreen's map, so no shared variant is written
    // for them.
    QTest::newRow("age and sex") << u"Trep_sex_age"_s << QString()
        << u"  รายงาน เพศ - อายุสัตว์/พืช "_s << u"projectBoxLabel"_s << u"โครงการ"_s
        << u"รายงาน"_s;
    QTest::newRow("age and vaccination") << u"Trep_day_vacine"_s << QString()
        << u" รายงานการให้วัคซีน"_s << u"vaccineBoxLabel"_s << u"วัคซีน / ปุ๋ย"_s
        << u"รายงานอายุสัตว์/พืช"_s;
    QTest::newRow("vaccinations by date") << u"Trep_vacine_by_date"_s << QString()
        << u"  รายงานการให้วัคซีน กำหนดโดยวันที่ ..."_s << u"fromDateLabel"_s
        << u"วันที่เริ่มต้น"_s << u"พิมพ์"_s;
    QTest::newRow("illnesses by date") << u"Trep_ill_by_date"_s << QString()
        << u" รายงานสัตว์ - พืช ป่วย กำหนดโดยวันที่ ..."_s << u"toDateLabel"_s
        << u"วันที่สิ้นสุด"_s << u"พิมพ์"_s;
    // The deaths-by-date screen is opened through byDateReportVariant with variant "2".
    QTest::newRow("deaths by date") << u"Trep_service_by_date"_s << u"2"_s
        << u" รายงานการตาย กำหนดโดยวันที่"_s << u"fromDateLabel"_s << u"วันที่เริ่มต้น"_s
        << u"พิมพ์"_s;
}

void tst_FarmReports::openedFromMenu()
{
    QFETCH(QString, screen);
    QFETCH(QString, variant);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QString, labelText);
    QFETCH(QString, printCaption);
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    ScriptedDialogs dialogs;

    auto window = openScreen(screen, variant);
    QVERIFY(window);
    QCOMPARE(window->objectName(), screen);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(child<QLabel>(window.get(), label)->text(), labelText);
    QCOMPARE(child<QPushButton>(window.get(), u"printButton"_s)->text(), printCaption);
    QCOMPARE(child<QPushButton>(window.get(), u"quitButton"_s)->text(), u"เลิก"_s);
    // Opening reads no rows: the grid waits for the user.
    QVERIFY(window->rows().isEmpty());
    QVERIFY(window->lastQuery().sql.isEmpty());
    QCOMPARE(child<QTableView>(window.get(), u"resultGrid"_s)->model()->rowCount(), 0);
    // Screens with date edits start both dates at today. Screens with a day box start it at "0".
    // Each check runs only when the screen has the widget.
    if (auto* dates = child<ThaiDateEdit>(window.get(), u"fromDate"_s)) {
        const QString today = FormatThaiDate(QDate::currentDate());
        QCOMPARE(dates->text(), today);
        QCOMPARE(child<ThaiDateEdit>(window.get(), u"toDate"_s)->text(), today);
    }
    if (auto* days = child<QLineEdit>(window.get(), u"dayBox"_s))
        QCOMPARE(days->text(), u"0"_s);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::byCode_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("recordField");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("subTitle");

    // An empty subtitle means the layout must not contain a centred subtitle element at all, as
    // checked with page.find below.
    const QString noSubTitle;
    // Vaccine names in Thai order: คอบวม before ปากและเท้าเปื่อย.
    QTest::newRow("vaccinations of one animal by vaccine name")
        << u"Trep_vacine"_s << u"0"_s << u"COW-0001"_s << 0 << u"vac_no"_s
        << QStringList{u"COW-0001/V02"_s, u"COW-0001/V01"_s} << noSubTitle;
    QTest::newRow("vaccinations of one animal by date")
        << u"Trep_vacine"_s << u"0"_s << u"COW-0001"_s << 1 << u"vac_no"_s
        << QStringList{u"COW-0001/V01"_s, u"COW-0001/V02"_s} << noSubTitle;
    // The rows are ordered by date: COW-0001's V01 on 1 April, V02 on 1 May, then COW-0002's V01
    // on 20 May.
    QTest::newRow("vaccinations of one project")
        << u"Trep_vacine"_s << u"1"_s << u"P2569-01"_s << 1 << u"vac_no"_s
        << QStringList{u"COW-0001/V01"_s, u"COW-0001/V02"_s, u"COW-0002/V01"_s}
        << u"รหัสโครงการ  P2569-01   ชื่อโครงการ  เลี้ยงโคขุน รุ่น 1/2569"_s;
    // P2569-03 appears only on a sale line, yet its vaccination of X-999 is still found. X-999 has
    // no product row, so its name comes back empty.
    QTest::newRow("project found only on sale lines, animal not in the register")
        << u"Trep_vacine"_s << u"1"_s << u"P2569-03"_s << 0 << u"vac_no"_s
        << QStringList{u"X-999/V03"_s}
        << u"รหัสโครงการ  P2569-03   ชื่อโครงการ  แปลงมะม่วงน้ำดอกไม้"_s;
    QTest::newRow("empty code selects nothing")
        << u"Trep_vacine"_s << u"0"_s << QString() << 0 << u"vac_no"_s << QStringList()
        << noSubTitle;
    // The disease-name option orders by the disease code.
    QTest::newRow("illnesses of one animal by disease")
        << u"Trep_ill"_s << u"0"_s << u"COW-0001"_s << 0 << u"ill_no"_s
        << QStringList{u"COW-0001/I01"_s, u"COW-0001/I02"_s} << noSubTitle;
    QTest::newRow("illnesses of one animal by first day")
        << u"Trep_ill"_s << u"0"_s << u"COW-0001"_s << 1 << u"ill_no"_s
        << QStringList{u"COW-0001/I02"_s, u"COW-0001/I01"_s} << noSubTitle;
    QTest::newRow("illnesses of one project")
        << u"Trep_ill"_s << u"1"_s << u"P2569-02"_s << 0 << u"ill_no"_s
        << QStringList{u"PIG-0001/I03"_s}
        << u"รหัสโครงการ  P2569-02   ชื่อโครงการ  สุกรขุน รุ่น 2/2569"_s;
    QTest::newRow("deaths of one animal")
        << u"Trep_dead"_s << u"0"_s << u"COW-0002"_s << 0 << u"dead_no"_s
        << QStringList{u"COW-0002/01"_s} << noSubTitle;
    // In P2569-01, COW-0002 died on 10 May and COW-0001 on 20 May.
    QTest::newRow("deaths of one project by date")
        << u"Trep_dead"_s << u"1"_s << u"P2569-01"_s << 1 << u"dead_no"_s
        << QStringList{u"COW-0002/01"_s, u"COW-0001/01"_s}
        << u"รหัสโครงการ  P2569-01   ชื่อโครงการ  เลี้ยงโคขุน รุ่น 1/2569"_s;
}

void tst_FarmReports::byCode()
{
    QFETCH(QString, screen);
    QFETCH(QString, variant);
    QFETCH(QString, code);
    QFETCH(int, sort);
    QFETCH(QString, recordField);
    QFETCH(QStringList, expected);
    QFETCH(QString, subTitle);
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    ScriptedDialogs dialogs;
    auto window = openScreen(screen, variant);
    QVERIFY(window);

    // The first run uses the screen's initial sort, so only the row count is checked. The sort
    // click below runs the query again with the same code.
    enterCode(window.get(), code);
    QVERIFY(waitForStreams());
    QCOMPARE(window->rows().size(), expected.size());
    // A click on a sort option runs the query again, with the code box as it is.
    child<QRadioButton>(window.get(), u"sort%1"_s.arg(sort))->click();
    QVERIFY(waitForStreams());
    QCOMPARE(keys(window->rows(), recordField), expected);
    // In both variants the typed code, empty included, is bound to the :mproj_no parameter.
    QCOMPARE(window->lastQuery().params.value(u":mproj_no"_s).toString(), code);
    QCOMPARE(child<QTableView>(window.get(), u"resultGrid"_s)->model()->rowCount(),
             expected.size());

    // Names come from the product register; a code without a product row has none.
    for (const ReportRow& row : window->rows()) {
        const QString animal = reportField(row, u"accessory_no"_s).toString();
        // A row's name is empty exactly when its animal is X-999.
        QCOMPARE(reportField(row, u"m_accessory_name"_s).toString().isEmpty(),
                 animal == u"X-999"_s);
    }

    // Every data row fits on one page. text() of a subtitle that is absent compares equal to the
    // empty string, so both subtitle checks below are needed.
    const LaidOutReport report = window->layOutReport();
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"subTitleCentre"_s), subTitle);
    QCOMPARE(page.find(u"subTitleCentre"_s) != nullptr, !subTitle.isEmpty());
    // The page has one accessory_no text per row.
    QCOMPARE(page.texts(u"accessory_no"_s).size(), expected.size());
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::windowKeepsItsVariant()
{
    // A window keeps the variant it was opened with: opening the report again by project does
    // not turn an open by-animal window into a by-project one.
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    ScriptedDialogs dialogs;
    auto byAnimal = openScreen(u"Trep_vacine"_s, u"0"_s);
    auto byProject = openScreen(u"Trep_vacine"_s, u"1"_s);
    QVERIFY(byAnimal && byProject);
    // The shared state holds the last variant opened ("1"), yet the first window still queries by
    // animal.
    QCOMPARE(sharedState().vaccinationReportVariant, u"1"_s);

    enterCode(byAnimal.get(), u"COW-0001"_s);
    QVERIFY(waitForStreams());
    QCOMPARE(keys(byAnimal->rows(), u"vac_no"_s),
             (QStringList{u"COW-0001/V02"_s, u"COW-0001/V01"_s}));
    QVERIFY(!byAnimal->layOutReport().pages.at(0).find(u"subTitleCentre"_s));
    // The by-animal window's pick button opens the animal list, not the project list.
    child<QToolButton>(byAnimal.get(), u"pickButton"_s)->click();
    QVERIFY(waitForStreams());
    QCOMPARE(child<QStackedWidget>(byAnimal.get(), u"pages"_s)->currentWidget()->objectName(),
             u"animalsPage"_s);

    enterCode(byProject.get(), u"P2569-02"_s);
    QVERIFY(waitForStreams());
    QCOMPARE(keys(byProject->rows(), u"vac_no"_s), QStringList{u"PIG-0001/V03"_s});
}

void tst_FarmReports::pickLists()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    ScriptedDialogs dialogs;
    auto window = openScreen(u"Trep_vacine"_s, u"0"_s);
    QVERIFY(window);
    auto* pages = child<QStackedWidget>(window.get(), u"pages"_s);

    // Animals and plants bought into stock, each once, named from the register.
    const ReportRows& animals = window->pickListRows(u"animals"_s);
    QStringList codes;
    for (const ReportRow& row : animals)
        codes.append(row.value(u"code"_s).toString() + u' ' + row.value(u"name"_s).toString());
    // Each bought animal appears once, sorted by code. COW-0001 appears once despite two purchase
    // lines. FD-001 is missing because its line is of kind "1". MGO-0001 was never bought, and
    // X-999 has no purchase.
    QCOMPARE(codes, (QStringList{u"COW-0001 โคขุนบราห์มันลูกผสม"_s,
                                 u"COW-0002 โคขุนชาร์โรเลส์ลูกผสม"_s, u"PIG-0001 สุกรขุนลาร์จไวท์"_s}));
    QCOMPARE(child<QLabel>(window.get(), u"animalsLabel"_s)->text(),
             u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s);

    // Opening puts the current row's code into the search box; a row click copies its code;
    // Enter moves to the first code that begins with the text.
    child<QToolButton>(window.get(), u"pickButton"_s)->click();
    QVERIFY(waitForStreams());
    QCOMPARE(pages->currentWidget()->objectName(), u"animalsPage"_s);
    auto* search = child<QLineEdit>(window.get(), u"animalsSearch"_s);
    auto* list = child<QTableView>(window.get(), u"animalsList"_s);
    QCOMPARE(search->text(), u"COW-0001"_s);
    // The list must be shown so that visualRect gives real geometry. The click lands on row 1,
    // COW-0002.
    list->show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 1)).center());
    QCOMPARE(search->text(), u"COW-0002"_s);
    search->setText(u"PIG"_s);
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(waitForStreams());
    // "PIG" moves the current row to 2, PIG-0001, which is the first code beginning with that
    // text.
    QCOMPARE(list->currentIndex().row(), 2);
    // "กลับ" takes the search text as typed into the code box and runs the query.
    search->setText(u"PIG-0001"_s);
    child<QPushButton>(window.get(), u"animalsBack"_s)->click();
    QVERIFY(waitForStreams());
    QCOMPARE(pages->currentWidget()->objectName(), u"criteriaPage"_s);
    QCOMPARE(child<QLineEdit>(window.get(), u"codeBox"_s)->text(), u"PIG-0001"_s);
    // The query runs with the typed code, so only PIG-0001's vaccination comes back.
    QCOMPARE(keys(window->rows(), u"vac_no"_s), QStringList{u"PIG-0001/V03"_s});

    // By project: the projects of purchase lines only.
    auto byProject = openScreen(u"Trep_dead"_s, u"1"_s);
    QVERIFY(byProject);
    QStringList projects;
    for (const ReportRow& row : byProject->pickListRows(u"projects"_s))
        projects.append(row.value(u"code"_s).toString());
    // P2569-03 is missing because it appears only on a sale line. P2569-01 is listed once although
    // several purchase lines carry it.
    QCOMPARE(projects, (QStringList{u"P2569-01"_s, u"P2569-02"_s}));
    child<QToolButton>(byProject.get(), u"pickButton"_s)->click();
    QVERIFY(waitForStreams());
    QCOMPARE(child<QStackedWidget>(byProject.get(), u"pages"_s)->currentWidget()->objectName(),
             u"projectsPage"_s);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::dateRanges_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("recordField");
    QTest::addColumn<QStringList>("expected");

    // Records of 01/04, 01/05, 10/05, 20/05 and 21/05/2569; both end dates count.
    QTest::newRow("vaccinations, both ends included")
        << u"Trep_vacine_by_date"_s << u"01/05/2569"_s << u"20/05/2569"_s << 1 << u"vac_no"_s
        << QStringList{u"COW-0001/V02"_s, u"PIG-0001/V03"_s, u"COW-0002/V01"_s};
    QTest::newRow("vaccinations of one day")
        << u"Trep_vacine_by_date"_s << u"10/05/2569"_s << u"10/05/2569"_s << 0 << u"vac_no"_s
        << QStringList{u"PIG-0001/V03"_s};
    // A reversed range simply yields no rows. The test still requires that no dialog was shown.
    QTest::newRow("start after end selects nothing")
        << u"Trep_vacine_by_date"_s << u"20/05/2569"_s << u"01/05/2569"_s << 0 << u"vac_no"_s
        << QStringList();
    // An illness that began the day before the start is left out, though it ended inside.
    QTest::newRow("illnesses by the first day")
        << u"Trep_ill_by_date"_s << u"01/05/2569"_s << u"20/05/2569"_s << 1 << u"ill_no"_s
        << QStringList{u"COW-0001/I01"_s, u"PIG-0001/I03"_s};
    // Deaths of animals bought into stock, each once (COW-0001 was bought on two lines);
    // MGO-0001 was never bought.
    QTest::newRow("deaths by date")
        << u"Trep_service_by_date"_s << u"01/05/2569"_s << u"20/05/2569"_s << 1 << u"dead_no"_s
        << QStringList{u"PIG-0001/02"_s, u"COW-0002/01"_s, u"COW-0001/01"_s};
    // Names from the purchase lines in Thai order (leading vowels do not count).
    QTest::newRow("deaths by name")
        << u"Trep_service_by_date"_s << u"01/05/2569"_s << u"20/05/2569"_s << 0 << u"dead_no"_s
        << QStringList{u"COW-0002/01"_s, u"COW-0001/01"_s, u"PIG-0001/02"_s};
}

void tst_FarmReports::dateRanges()
{
    QFETCH(QString, screen);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, sort);
    QFETCH(QString, recordField);
    QFETCH(QStringList, expected);
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    ScriptedDialogs dialogs;
    // Variant "2" is written to shared state only for Trep_service_by_date. The other by-date
    // screens are not in openScreen's map.
    auto window = openScreen(screen, u"2"_s);
    QVERIFY(window);

    setRange(window.get(), from, to);
    // Clicking a sort option runs the query, so no separate run is needed before the rows are
    // read.
    child<QRadioButton>(window.get(), u"sort%1"_s.arg(sort))->click();
    QVERIFY(waitForStreams());
    QCOMPARE(keys(window->rows(), recordField), expected);
    // The start date is bound as a QDate, not as the typed text.
    QCOMPARE(window->lastQuery().params.value(u":mbegin"_s).typeId(), QMetaType::QDate);

    // "ประมวลผล" and closing a calendar run the same query again.
    window->runQuery();
    QVERIFY(waitForStreams());
    child<QPushButton>(window.get(), u"runButton"_s)->click();
    QVERIFY(waitForStreams());
    QCOMPARE(keys(window->rows(), recordField), expected);
    auto* picker = child<ThaiDateEdit>(window.get(), u"toDate"_s);
    // Opening the calendar and emitting clicked for 9 May must close the calendar, write the date
    // into the edit and run the query again with that date as :mend.
    picker->openCalendar();
    QVERIFY(picker->isCalendarOpen());
    picker->calendar()->setSelectedDate(QDate(2026, 5, 9));
    Q_EMIT picker->calendar()->clicked(QDate(2026, 5, 9));
    QVERIFY(waitForStreams());
    QVERIFY(!picker->isCalendarOpen());
    QCOMPARE(picker->text(), u"09/05/2569"_s);
    QCOMPARE(window->lastQuery().params.value(u":mend"_s).toDate(), QDate(2026, 5, 9));

    // For deaths by date, every row must print a name. The check is skipped when there are no
    // rows.
    if (screen == u"Trep_service_by_date"_s && !expected.isEmpty()) {
        QCOMPARE(window->layOutReport().pages.at(0).texts(u"accessory_name"_s).size(),
                 window->rows().size());
    }
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::badInput_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // A date message names the date's field by its label.
    const QString wrong = u"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที"_s;
    QTest::newRow("no such day") << u"Trep_vacine_by_date"_s << u"fromDate"_s << u"31/02/2569"_s
                                 << u"วันที่เริ่มต้น : "_s + wrong;
    // A one-digit day and month count as incomplete, which gives a different message from an
    // invalid date.
    QTest::newRow("short date") << u"Trep_ill_by_date"_s << u"toDate"_s << u"1/5/2569"_s
                                << u"วันที่สิ้นสุด : ข้อมูล วัน เดือน ปี  ไม่ครบ"_s;
    QTest::newRow("letters") << u"Trep_service_by_date"_s << u"toDate"_s << u"ab/cd/efgh"_s
                             << u"วันที่สิ้นสุด : "_s + wrong;
    // "1o" has the letter o in place of zero, so it is not an integer.
    QTest::newRow("day count not a number") << u"Trep_sex_age"_s << u"dayBox"_s << u"1o"_s
                                            << u"วัน : \"1o\" ไม่ใช่ตัวเลขจำนวนเต็ม กรุณาแก้ไขแล้วทำรายการใหม่"_s;
    QTest::newRow("empty day count") << u"Trep_day_vacine"_s << u"dayBox"_s << QString()
                                     << u"วัน : \"\" ไม่ใช่ตัวเลขจำนวนเต็ม กรุณาแก้ไขแล้วทำรายการใหม่"_s;
}

void tst_FarmReports::badInput()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    {
        Database db;
        // Every product gets a birth date, so the age screens find rows on their first run.
        exec(db, u"update product set birth = :pbirth"_s, {{u":pbirth"_s, QDate(2025, 1, 1)}});
    }
    ScriptedDialogs dialogs;
    auto window = openScreen(screen, u"2"_s);
    QVERIFY(window);

    // First a run that finds rows.
    if (child<ThaiDateEdit>(window.get(), u"fromDate"_s)) {
        setRange(window.get(), u"01/04/2569"_s, u"31/05/2569"_s);
    } else {
        pickRow(window.get(), u"projects"_s, u"P2569-01"_s);
        QVERIFY(waitForStreams());
        child<QRadioButton>(window.get(), u"age0"_s)->click();
        QVERIFY(waitForStreams());
        if (screen == u"Trep_day_vacine"_s)
            child<QRadioButton>(window.get(), u"use1"_s)->click();
    }
    QVERIFY(window->runQuery());
    QVERIFY(waitForStreams());
    // The rows and the query of the good run are kept to prove that the bad input changes neither.
    const ReportRows before = window->rows();
    const ReportScreen::ReportQuery query = window->lastQuery();
    QVERIFY(!before.isEmpty());
    QVERIFY(dialogs.shown.isEmpty());

    // Then the bad input: one message, no statement, the rows as they were.
    if (auto* date = child<ThaiDateEdit>(window.get(), field))
        date->setText(text);
    else
        child<QLineEdit>(window.get(), field)->setText(text);
    // A rejected input makes runQuery return false. It shows exactly one message and leaves the
    // rows, SQL and parameters as they were.
    QVERIFY(!window->runQuery());
    QCOMPARE(dialogs.texts(), QStringList{message});
    QCOMPARE(window->rows(), before);
    QCOMPARE(window->lastQuery().sql, query.sql);
    QCOMPARE(window->lastQuery().params, query.params);
}

void tst_FarmReports::sexAge_data()
{
    QTest::addColumn<int>("sex");
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("expected"); // code, age in days, number held
    QTest::addColumn<QString>("total");

    // In P2569-01: COW-0001 male, 100 days, bought on two lines (2), 1 died; COW-0002 female,
    // 50 days, 3 bought, 1 sold, 1 died. PIG-0001 sex "-", 100 days, is in another project.
    QTest::newRow("females older than 0 days") << 0 << 0 << u"0"_s
        << QStringList{u"COW-0002 50 1"_s} << u"1.00"_s;
    // COW-0001 counts 2 bought on two lines - 1 died = 1. Its sale in P2569-03 does not count. The
    // total is 1 + 1, with no animal counted twice.
    QTest::newRow("both sexes: each animal once, total not doubled") << 3 << 0 << u"0"_s
        << QStringList{u"COW-0001 100 1"_s, u"COW-0002 50 1"_s} << u"2.00"_s;
    // Option sex1 with age1 keeps COW-0001, born 100 days ago. PIG-0001 is also 100 days old, but
    // its only P2569-01 line is of kind "1" with quantity 0.
    QTest::newRow("born exactly N days ago") << 1 << 1 << u"100"_s
        << QStringList{u"COW-0001 100 1"_s} << u"1.00"_s;
    // Age0 is strictly older: an animal exactly 100 days old is not older than 100. An empty
    // report still prints the total as "0.00".
    QTest::newRow("not older than its own age") << 1 << 0 << u"100"_s << QStringList()
        << u"0.00"_s;
    QTest::newRow("not younger than its own age") << 1 << 2 << u"100"_s << QStringList()
        << u"0.00"_s;
    // The leading space in " 60" is accepted. Only COW-0002, at 50 days, is younger than 60.
    QTest::newRow("younger than 60 days") << 3 << 2 << u" 60"_s
        << QStringList{u"COW-0002 50 1"_s} << u"1.00"_s;
}

void tst_FarmReports::sexAge()
{
    QFETCH(int, sex);
    QFETCH(int, age);
    QFETCH(QString, days);
    QFETCH(QStringList, expected);
    QFETCH(QString, total);
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    {
        Database db;
        // Births are set relative to today so that m_day equals these day counts on any run date.
        for (const auto& [code, born] : {std::pair{u"COW-0001"_s, 100}, std::pair{u"COW-0002"_s, 50},
                                         std::pair{u"PIG-0001"_s, 100}})
            exec(db, u"update product set birth = :pbirth where pro_no = :pno"_s,
                 {{u":pbirth"_s, birthDaysAgo(born)}, {u":pno"_s, code}});
        // A purchase line of another class does not make the pig an animal of this project.
        addPurchase(db, u"PIG-0001"_s, u"สุกรขุนลาร์จไวท์"_s, u"P2569-01"_s, 0, u"1"_s);
        // COW-0002 gets one more purchase of 4 with no project. The run before a project is picked
        // finds only this line.
        addPurchase(db, u"COW-0002"_s, u"โคขุนชาร์โรเลส์ลูกผสม"_s, QString(), 4);
    }
    ScriptedDialogs dialogs;
    auto window = openScreen<AgeAndSexReport>(u"Trep_sex_age"_s);
    QVERIFY(window);
    // Each row is rendered as code, age in days and quantity text, the same form as the data's
    // `expected` column.
    auto rowsText = [&] {
        QStringList out;
        for (const ReportRow& row : window->rows())
            out.append(u"%1 %2 %3"_s.arg(reportField(row, u"accessory_no"_s).toString(),
                                         reportField(row, u"m_day"_s).toString(),
                                         reportValueText(reportField(row, u"m_qty"_s))));
        return out;
    };
    // Before a project is picked: the females bought without a project.
    QVERIFY(window->runQuery());
    QVERIFY(waitForStreams());
    QCOMPARE(rowsText(), QStringList{u"COW-0002 50 4"_s});

    pickRow(window.get(), u"projects"_s, u"P2569-01"_s);
    QVERIFY(waitForStreams());
    QCOMPARE(window->projectCode(), u"P2569-01"_s);
    QCOMPARE(window->projectBox()->text(), u"เลี้ยงโคขุน รุ่น 1/2569"_s);
    // The day box is filled first because each radio click runs the query. The last click
    // therefore runs with all three settings.
    window->dayBox()->setText(days);
    child<QRadioButton>(window.get(), u"sex%1"_s.arg(sex))->click();
    QVERIFY(waitForStreams());
    child<QRadioButton>(window.get(), u"age%1"_s.arg(age))->click();
    QVERIFY(waitForStreams());

    QCOMPARE(rowsText(), expected);

    const LaidOutReport report = window->layOutReport();
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"title"_s), u"รายงานเพศ - อายุสัตว์/พืช"_s);
    QCOMPARE(page.text(u"summaryCaption"_s), u"รวม"_s);
    QCOMPARE(page.text(u"sum_m_qty"_s), total);
    QCOMPARE(page.texts(u"m_qty"_s).size(), expected.size());
    // The project subtitle is checked only when rows exist.
    if (!expected.isEmpty())
        QCOMPARE(page.text(u"subTitleRight"_s),
                 u"รหัสโครงการ  P2569-01   ชื่อโครงการ  เลี้ยงโคขุน รุ่น 1/2569"_s);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::vaccinationByAge()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    {
        Database db;
        // Only the cows get a birth date, 30 days ago.
        exec(db, u"update product set birth = :pbirth where pro_no like 'COW-%'"_s,
             {{u":pbirth"_s, birthDaysAgo(30)}});
    }
    ScriptedDialogs dialogs;
    auto window = openScreen<VaccinationByAgeReport>(u"Trep_day_vacine"_s);
    QVERIFY(window);
    // The initial comparison is "exactly".
    QVERIFY(child<QRadioButton>(window.get(), u"age1"_s)->isChecked());

    pickRow(window.get(), u"projects"_s, u"P2569-01"_s);
    QVERIFY(waitForStreams());
    // Picking the vaccine sets both its code and the name shown in the vaccine box.
    pickRow(window.get(), u"vaccines"_s, u"V01"_s);
    QVERIFY(waitForStreams());
    QCOMPARE(window->vaccineCode(), u"V01"_s);
    QCOMPARE(window->vaccineBox()->text(), kFmd);
    // With the "exactly" comparison and 30 days, both cows' V01 vaccinations match. COW-0001's is
    // listed once despite its two purchase lines.
    window->dayBox()->setText(u"30"_s);
    QVERIFY(window->runQuery());
    QVERIFY(waitForStreams());
    // Each record once, though COW-0001 was bought on two purchase lines.
    QCOMPARE(keys(window->rows(), u"vac_no"_s),
             (QStringList{u"COW-0001/V01"_s, u"COW-0002/V01"_s}));
    QCOMPARE(reportField(window->rows().at(0), u"m_day"_s).toInt(), 30);

    // Option use1 reverses the vaccine filter. In P2569-01 only COW-0001's V02 on 1 May remains.
    child<QRadioButton>(window.get(), u"use1"_s)->click();
    QVERIFY(waitForStreams());
    QCOMPARE(keys(window->rows(), u"vac_no"_s), QStringList{u"COW-0001/V02"_s});

    const LaidOutPage page = window->layOutReport().pages.at(0);
    QCOMPARE(page.text(u"subTitleLeft"_s), u"ที่ไม่ใช้ "_s + kFmd);
    QCOMPARE(page.text(u"subTitleRight"_s),
             u"รหัสโครงการ  P2569-01   ชื่อโครงการ  เลี้ยงโคขุน รุ่น 1/2569"_s);
    QCOMPARE(page.texts(u"vac_date"_s), QStringList{u"01/05/2569"_s});
    QCOMPARE(page.texts(u"m_day"_s), QStringList{u"30"_s});
    // The grid puts the age before the vaccine.
    auto* grid = child<QTableView>(window.get(), u"resultGrid"_s);
    // In the grid, column 2 holds the age and column 3 the vaccine name. That is why row 0's
    // column 3 shows kPasteurella.
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), u"อายุ/วัน"_s);
    QCOMPARE(grid->model()->index(0, 3).data().toString(), kPasteurella);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::printedPages()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    addFarm();
    {
        Database db;
        // Adds 44 wormer records for PIG-0001 on consecutive days from 1 June. With the 10 May
        // record, P2569-02 then has 45 rows.
        for (int i = 0; i < 44; ++i)
            addVaccination(db, u"PIG-0001"_s, u"V03"_s, kWormer, QDate(2026, 6, 1).addDays(i), 1,
                      u"P2569-02"_s);
    }
    ScriptedDialogs dialogs;
    auto window = openScreen(u"Trep_vacine"_s, u"1"_s);
    QVERIFY(window);

    // Before any run: one page with the headings, the footer and an empty project.
    LaidOutReport report = window->layOutReport();
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(report.paperSize, QSizeF(215.9, 279.4));
    QCOMPARE(report.margins, QMarginsF(9.906, 9.906, 9.906, 9.906));
    QCOMPARE(report.pages.at(0).text(u"subTitleCentre"_s), u"รหัสโครงการ     ชื่อโครงการ  "_s);
    QVERIFY(report.pages.at(0).texts(u"accessory_no"_s).isEmpty());
    QCOMPARE(report.pages.at(0).text(u"page"_s), u"หน้า 1"_s);

    enterCode(window.get(), u"P2569-02"_s);
    QVERIFY(waitForStreams());
    QCOMPARE(window->rows().size(), 45);
    report = window->layOutReport();
    // The 45 rows need a second page. The checks below must hold on every page, not just the
    // first.
    QCOMPARE(report.pageCount(), 2);
    for (const LaidOutPage& page : report.pages) {
        QCOMPARE(page.text(u"title"_s), u"รายงานการให้วัคซีน-ปุ๋ย"_s);
        QCOMPARE(page.text(u"subTitleCentre"_s),
                 u"รหัสโครงการ  P2569-02   ชื่อโครงการ  สุกรขุน รุ่น 2/2569"_s);
        QCOMPARE((QStringList{page.text(u"head_accessory_no"_s), page.text(u"head_m_accessory_name"_s),
                              page.text(u"head_vac_name"_s), page.text(u"head_vac_date"_s),
                              page.text(u"head_vac_qty"_s), page.text(u"head_vac_unit"_s)}),
                 (QStringList{u"รหัสสัตว์-พืช"_s, u"ชื่อสัตว์-พืช"_s, u"ชื่อวัคซีน-ปุ๋ย"_s, u"วันที่ให้"_s,
                              u"จำนวน"_s, u"หน่วยนับ"_s}));
        QCOMPARE(page.text(u"page"_s), u"หน้า %1"_s.arg(page.number));
        QCOMPARE(page.text(u"printDate"_s), FormatThaiDate(QDate::currentDate()));
        QCOMPARE(page.find(u"vac_date"_s)->alignment & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(page.find(u"vac_unit"_s)->alignment & Qt::AlignHorizontal_Mask,
                 Qt::Alignment(Qt::AlignRight));
        QCOMPARE(page.find(u"vac_name"_s)->font.family, u"CordiaUPC"_s);
    }
    QStringList dates = pageTexts(report, u"vac_date"_s);
    QCOMPARE(dates.size(), 45);
    QCOMPARE(dates.first(), u"10/05/2569"_s); // by vaccine name, then record number
    QCOMPARE(pageTexts(report, u"vac_qty"_s).first(), u"1"_s);

    // "พิมพ์" previews the same pages; closing the preview shows the criteria page again.
    child<QPushButton>(window.get(), u"printButton"_s)->click();
    QVERIFY(waitForStreams());
    // The preview is a child of the window named after the screen with "Preview" appended.
    auto* preview = window->findChild<ReportPreview*>(u"Trep_vacinePreview"_s);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->pageCount(), 2);
    // The QPointer turns null once the rejected preview is deleted. QTRY_VERIFY spins the event
    // loop until that happens.
    QPointer<ReportPreview> guard(preview);
    preview->reject();
    QTRY_VERIFY(guard.isNull());
    // After the preview closes, the window is back on its criteria page.
    QCOMPARE(child<QStackedWidget>(window.get(), u"pages"_s)->currentWidget()->objectName(),
             u"criteriaPage"_s);
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_FarmReports::groupsAndSums()
{
    // The standard layout's groups and sums, which the stock and trading reports build on.
    ReportPrintSpec spec;
    spec.title = u"ทดสอบ"_s;
    // Each column gives a field, a heading and a width, with an optional alignment. qty is
    // right-aligned.
    spec.columns = {{u"proj_no"_s, u"โครงการ"_s, 40}, {u"qty"_s, u"จำนวน"_s, 30, Qt::AlignRight}};
    ReportGroupSpec project;
    project.name = u"project"_s;
    project.field = u"proj_no"_s;
    // The group header is built from the first row of each group.
    project.headerText = [](const ReportRow& row) {
        return QVariant(u"โครงการ "_s + reportField(row, u"proj_no"_s).toString());
    };
    project.sums = {{u"qty"_s, u"#,##0.00"_s}};
    project.footerCaption = u"รวมโครงการ"_s;
    spec.groups = {project};
    spec.summary = {{u"qty"_s, u"#,##0.00"_s}};
    spec.summaryCaption = u"รวม"_s;

    ReportRows rows;
    // There are 60 rows of 1.5 each: 50 in P1 and 10 in P2. The group sums are 50 × 1.5 = 75.00
    // and 10 × 1.5 = 15.00, and the grand total is 90.00.
    for (int i = 0; i < 60; ++i)
        rows.append({{u"proj_no"_s, i < 50 ? u"P1"_s : u"P2"_s}, {u"qty"_s, 1.5}});
    const LaidOutReport report = standardReportLayout(spec).layOut(rows);
    QCOMPARE(report.pageCount(), 2);
    // Across both pages, each group has exactly one header and one footer.
    QCOMPARE(pageTexts(report, u"projectHeader"_s), (QStringList{u"โครงการ P1"_s, u"โครงการ P2"_s}));
    QCOMPARE(pageTexts(report, u"project_sum_qty"_s), (QStringList{u"75.00"_s, u"15.00"_s}));
    QCOMPARE(pageTexts(report, u"projectCaption"_s), (QStringList{u"รวมโครงการ"_s, u"รวมโครงการ"_s}));
    QCOMPARE(pageTexts(report, u"sum_qty"_s), QStringList{u"90.00"_s});
    // The summary caption sits on the last page.
    QCOMPARE(report.pages.last().text(u"summaryCaption"_s), u"รวม"_s);
    // The spec sets no left subtitle, so the page has no such element.
    QVERIFY(!report.pages.at(0).find(u"subTitleLeft"_s));
}

QTEST_MAIN(tst_FarmReports)
#include "tst_farmreports.moc"
