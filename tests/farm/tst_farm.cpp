/*
 * Drives the farm-record screens for the vacine, ill and dead tables through their registry names
 * inside a real window area, and checks both what they show and what they write to the store. The
 * Screen table holds each screen's table, column and label names, plus the points where the
 * screens' behaviour differs; each data-driven test runs once per entry via addScreenRows. Harness
 * prepares a working folder, adds purchase lines so the first animals have stock in projects, and
 * creates the screen. It also offers helpers to seed stored rows, read them back by key, type into
 * fields and pick from the code list. Rows must be seeded before open so that the screen's first
 * load sees them.
 */
#include "database.h"
#include "farmrecordscreen.h"
#include "farmscreens.h"
#include "fieldeditor.h"
#include "screenharness.h"
#include "screenhost.h"
#include "stock.h"
#include "thaitext.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Message texts the screens show; tests compare dialog texts with them exactly, so their inner
// spacing must stay as written.
const QString kAskDelete = u"ต้องการลบข้อมูลนี้ ?"_s;
const QString kDateIncomplete = u"ข้อมูล วัน เดือน ปี  ไม่ครบ"_s;
const QString kDateWrong = u"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที"_s;

// Projects of the demo registers.
const QString kP1 = u"P2569-01"_s;
// Project codes as stored in proj_no; kP1 sorts before kP2, which is the order the project choice
// lists them in.
const QString kP2 = u"P2569-02"_s;
// Names the project choice displays for kP1 and kP2; projectChoice adds a third project that
// shares kP2Name.
const QString kP1Name = u"เลี้ยงโคขุน รุ่น 1/2569"_s;
const QString kP2Name = u"สุกรขุน รุ่น 2/2569"_s;
// The first animal in code order; it was bought in projects 2 and 1 (10 in 1, 4 in 2).
const QString kCow = u"COW-0001"_s;

// Today's date in the screens' display form, compared with fields that Add or a code pick fill
// with the current date.
QString today()
{
    return FormatThaiDate(QDate::currentDate());
}

// What the three screens share, and where they differ.
struct Screen {
    // Registry key used both to make the screen and as the data-row name.
    QString name;
    // Table and column names used to build the SQL in Harness::seed and Harness::rows and to look
    // up entry fields.
    QString table, key, code, nameCol, date;
    QString qty;                // empty: the screen has none
    QString typeColumn;         // written empty
    QString pickCode, pickName; // a row of its code list
    // Label the too-long message quotes for the name field.
    QString nameLabel;
    // Label that prefixes every date error message for the main date field.
    QString dateLabel;
    // Whether a pick from the code list puts today back into the date field; when false, a date
    // typed before the pick survives it.
    bool pickResetsDate = true;
    // Quantity text expected right after a pick; compared only when qty is not empty.
    QString qtyAfterPick;
    // Column whose field must hold focus right after Edit.
    QString focusOnEdit;
    // Columns that Return moves focus through in turn, starting from the project choice.
    QStringList enterOrder;
    // When true, Return on the last field moves focus to Save; when false, focus stays on that
    // last field.
    bool enterEndsOnSave = true;
};

const QList<Screen>& screens()
{
    // Built once on first use and returned by reference, so data functions and screenOf all see
    // the same entries.
    static const QList<Screen> all = {
        {.name = u"Twork_vacine"_s,
         .table = u"vacine"_s,
         .key = u"vac_id"_s,
         .code = u"vac_no"_s,
         .nameCol = u"vac_name"_s,
         .date = u"vac_date"_s,
         .qty = u"vac_qty"_s,
         .typeColumn = u"vac_type"_s,
         .pickCode = u"V02"_s,
         .pickName = u"วัคซีนคอบวม"_s,
         .nameLabel = u"ชื่อ"_s,
         .dateLabel = u"วันที่"_s,
         .pickResetsDate = true,
         .qtyAfterPick = u"0"_s,
         .focusOnEdit = u"vac_qty"_s,
         .enterOrder = {u"vac_date"_s, u"vac_no"_s, u"vac_name"_s, u"vac_qty"_s, u"vac_unit"_s},
         .enterEndsOnSave = true},
        {.name = u"Twork_ill"_s,
         .table = u"ill"_s,
         .key = u"ill_id"_s,
         .code = u"ill_no"_s,
         .nameCol = u"ill_name"_s,
         .date = u"ill_begin_date"_s,
         .qty = QString(),
         .typeColumn = u"ill_type"_s,
         .pickCode = u"I02"_s,
         .pickName = u"ท้องเสีย"_s,
         .nameLabel = u"ชื่อ"_s,
         .dateLabel = u"วันที่ป่วย"_s,
         .pickResetsDate = true,
         .qtyAfterPick = QString(),
         .focusOnEdit = u"ill_begin_date"_s,
         .enterOrder = {u"ill_begin_date"_s, u"ill_no"_s, u"ill_name"_s, u"ill_desc"_s,
                        u"ill_end_date"_s},
         .enterEndsOnSave = true},
        {.name = u"Twork_dead"_s,
         .table = u"dead"_s,
         .key = u"dead_id"_s,
         .code = u"dead_no"_s,
         .nameCol = u"dead_name"_s,
         .date = u"dead_date"_s,
         .qty = u"dead_qty"_s,
         .typeColumn = u"dead_type"_s,
         .pickCode = u"D02"_s,
         .pickName = u"อุบัติเหตุ"_s,
         .nameLabel = u"ประเภทการตาย"_s,
         .dateLabel = u"วันที่ตาย"_s,
         .pickResetsDate = false,
         .qtyAfterPick = u"1"_s,
         .focusOnEdit = u"dead_date"_s,
         .enterOrder = {u"dead_date"_s, u"dead_no"_s, u"dead_name"_s, u"dead_qty"_s,
                        u"dead_unit"_s},
         .enterEndsOnSave = false},
    };
    return all;
}

// Linear lookup by registry name; an unknown name yields a default Screen whose strings are all
// empty.
Screen screenOf(const QString& name)
{
    for (const Screen& s : screens()) {
        if (s.name == name)
            return s;
    }
    return {};
}

// A farm-record screen made from its registry key and opened in the window area, on a working
// folder with the demo registers and purchase lines for the first animals.
class Harness : public ScreenHarness
{
public:
    // The purchase lines are added before makeScreen so the screen's first load sees them. kCow
    // gets 4 in kP2 and then 10 in kP1, 14 in all, which deathLowersBalance relies on. Inserting
    // kP2 first shows that the project list follows code order, not insert order.
    explicit Harness(const QString& screenName)
        : ScreenHarness(true, {1100, 800}), s(screenOf(screenName))
    {
        purchase(kCow, kP2, 4);
        purchase(kCow, kP1, 10);
        purchase(u"MGO-0001"_s, u"P2569-03"_s, 20);
        makeScreen(screenName);
    }

    // Fails when the screen loaded no animals, since every test works on the current animal from
    // the start.
    bool open()
    {
        if (!ScreenHarness::open())
            return false;
        sub->resize(1000, 720);
        return view()->animalCount() > 0;
    }

    FarmRecordScreen* view() const { return screenAs<FarmRecordScreen>(); }

    // Adds one instock line with a fixed bill, supplier, date and price; only the product, project
    // and quantity vary.
    void purchase(const QString& product, const QString& project, double qty)
    {
        db.run(u"insert into instock (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, "
               "ACCESSORY_NAME, ACCESSORY_TYPE, QTY, UNIT_NAME, PRICE, STK_POST, PROJ_NO, "
               "PROJ_TYPE, FG_CLEAR) values ('ORDN3000001', :pdate, 'S001', :pproduct, '', '0', "
               ":pqty, 'ตัว', 100, 2, :pproject, '0', '0')"_s,
               {{u":pdate"_s, QDate(2026, 2, 1)},
                {u":pproduct"_s, product},
                {u":pqty"_s, qty},
                {u":pproject"_s, project}});
    }

    // A stored record of the screen's table for the first animal; returns its key.
    qint64 seed(const QString& code, const QString& name, const QString& project,
                const QDate& date = QDate(2025, 3, 1), double qty = 2)
    {
        // Bindings shared by all three tables; :qty is added only in the branches whose table has
        // a quantity column.
        QString sql;
        QVariantMap p{{u":acc"_s, kCow},
                      {u":code"_s, code},
                      {u":name"_s, name},
                      {u":date"_s, date},
                      {u":proj"_s, project}};
        // Chooses the insert by table name; any table other than vacine and ill takes the dead
        // insert.
        if (s.table == u"vacine"_s) {
            sql = u"insert into vacine (accessory_no, vac_no, vac_name, vac_type, vac_date, "
                  "vac_qty, vac_unit, proj_no) values (:acc, :code, :name, '', :date, :qty, "
                  "'ซีซี', :proj)"_s;
            p.insert(u":qty"_s, qty);
        } else if (s.table == u"ill"_s) {
            // Begin and end dates get the same value, and the desc and memo texts are fixed, so
            // editRecord can check that the memo survives an edit.
            sql = u"insert into ill (accessory_no, ill_no, ill_name, ill_type, ill_begin_date, "
                  "ill_end_date, ill_desc, ill_memo, proj_no) values (:acc, :code, :name, '', "
                  ":date, :date, 'ซึม', 'กินอาหารน้อย', :proj)"_s;
        } else {
            // Stored in a unit other than the product's: an edit must keep it.
            sql = u"insert into dead (accessory_no, dead_no, dead_name, dead_date, dead_qty, "
                  "dead_unit, dead_type, proj_no) values (:acc, :code, :name, :date, :qty, "
                  "'คอก', '', :proj)"_s;
            p.insert(u":qty"_s, qty);
        }
        QSqlQuery q = db.newQuery();
        // exec returns a non-empty error on failure, so a failed insert gives -1; otherwise the
        // key comes from lastInsertId.
        if (db.exec(q, sql, p))
            return -1;
        const qint64 id = q.lastInsertId().toLongLong();
        q.finish();
        return id;
    }

    // The where text is spliced into the SQL as is. Rows are ordered by key, so index 0 is the
    // earliest seeded row. A failed select gives an empty list.
    QList<QSqlRecord> rows(const QString& where = u"1 = 1"_s)
    {
        QList<QSqlRecord> out;
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, u"select * from %1 where %2 order by %3"_s.arg(s.table, where, s.key)))
            while (q.next())
                out << q.record();
        q.finish();
        return out;
    }

    // Field lookups go through the screen's field editor by column name; type replaces the
    // widget's whole text via retype.
    QWidget* field(const QString& column) const { return view()->fields()->widget(column); }
    QString fieldText(const QString& column) const { return view()->fields()->text(column); }
    void type(const QString& column, const QString& value) { retype(field(column), value); }
    // Types into the code list's search text and presses Enter (a pick).
    void pick(const QString& text)
    {
        // The search text is cleared first so earlier text does not join the new one; Return then
        // takes the match as a pick.
        auto* search = find<QLineEdit>(u"codeSearchEdit"_s);
        search->clear();
        typeKeys(search, text);
        QTest::keyClick(search, Qt::Key_Return);
    }
    QComboBox* project() const { return view()->projectChoice(); }
    // True while the entry panel is visible, which is only during Add or Edit.
    bool entryShown() const { return !find<QWidget>(u"entryPanel"_s)->isHidden(); }

    // A separate connection on the same working folder, used to set up data and to check what the
    // screen wrote.
    Database db;
    Screen s;
};

// One data row per Screen, named by its registry name, with that name as the only column.
void addScreenRows()
{
    QTest::addColumn<QString>("screen");
    for (const Screen& s : screens())
        QTest::newRow(qPrintable(s.name)) << s.name;
}

} // namespace

class tst_Farm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void addRecord_data() { addScreenRows(); }
    void addRecord();
    void editRecord_data() { addScreenRows(); }
    void editRecord();
    void editOfDeletedRecord();
    void deleteRecord_data();
    void deleteRecord();
    void cancelEntry_data() { addScreenRows(); }
    void cancelEntry();
    void badInput_data();
    void badInput();
    void enterOrder_data() { addScreenRows(); }
    void enterOrder();
    void projectChoice_data();
    void projectChoice();
    void deathLowersBalance();
    void activationReturnsToBrowse();
    void chosenRowStaysChosen();
};

// Registers the farm screens so makeScreen can build them by name. The short busy timeout keeps
// waits on a locked store brief.
void tst_Farm::initTestCase()
{
    registerFarmScreens();
    Database::setBusyTimeout(200);
}

void tst_Farm::addRecord()
{
    QFETCH(QString, screen);
    Harness h(screen);
    QVERIFY(h.open());
    const Screen& s = h.s;
    // The first animal in code order is current when the screen opens.
    QCOMPARE(h.view()->currentAnimalCode(), kCow);
    QVERIFY(!h.entryShown());

    QVERIFY(h.click(u"addButton"_s));
    QCOMPARE(h.view()->stateText(), u"add"_s);
    QVERIFY(h.entryShown());
    // During an entry, every navigation and record button is disabled, so the list cannot move out
    // from under the entry.
    for (const QString& off : {u"addButton"_s, u"editButton"_s, u"deleteButton"_s,
                               u"searchButton"_s, u"firstButton"_s, u"nextButton"_s})
        QVERIFY2(!h.find(off)->isEnabled(), qPrintable(off));
    // Add starts in the code search so the user can pick at once.
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"codeSearchEdit"_s));

    // What Add puts in.
    QCOMPARE(h.fieldText(s.date), today());
    if (!s.qty.isEmpty())
        QCOMPARE(h.fieldText(s.qty), u"1"_s);
    if (s.table == u"ill"_s)
        QCOMPARE(h.fieldText(u"ill_end_date"_s), today());
    if (s.table == u"dead"_s)
        QCOMPARE(h.fieldText(u"dead_unit"_s), u"ตัว"_s);

    // A pick from the code list.
    h.type(s.date, u"01/01/2568"_s);
    h.pick(s.pickCode);
    QCOMPARE(h.fieldText(s.code), s.pickCode);
    QCOMPARE(h.fieldText(s.nameCol), s.pickName);
    QCOMPARE(h.fieldText(s.date), s.pickResetsDate ? today() : u"01/01/2568"_s);
    if (!s.qty.isEmpty())
        QCOMPARE(h.fieldText(s.qty), s.qtyAfterPick);
    if (s.table == u"vacine"_s)
        QCOMPARE(h.fieldText(u"vac_unit"_s), u"ซีซี"_s);

    // The quantity is typed after the pick, because the pick sets it to qtyAfterPick.
    if (!s.qty.isEmpty())
        h.type(s.qty, u"2.5"_s);
    QVERIFY(h.click(u"saveButton"_s));
    // An empty list means the save showed no message at all.
    QCOMPARE(h.dialogs.texts(), QStringList());
    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QVERIFY(!h.entryShown());

    const QList<QSqlRecord> rows = h.rows();
    QCOMPARE(rows.size(), 1);
    const QSqlRecord r = rows.first();
    QCOMPARE(r.value(u"accessory_no"_s).toString(), kCow);
    QCOMPARE(r.value(s.code).toString(), s.pickCode);
    QCOMPARE(r.value(s.nameCol).toString(), s.pickName);
    QCOMPARE(r.value(s.typeColumn).toString(), QString());
    // The stored project is kP1 even though kCow's first purchase line was in kP2: the choice
    // starts on the first project in code order.
    QCOMPARE(r.value(u"proj_no"_s).toString(), kP1);
    QCOMPARE(r.value(s.date).toDate(), s.pickResetsDate ? QDate::currentDate() : QDate(2025, 1, 1));
    if (!s.qty.isEmpty())
        QCOMPARE(r.value(s.qty).toDouble(), 2.5);
    if (s.table == u"dead"_s)
        QCOMPARE(r.value(u"dead_unit"_s).toString(), u"ตัว"_s);
    if (s.table == u"ill"_s)
        QCOMPARE(r.value(u"ill_end_date"_s).toDate(), QDate::currentDate());

    // The new record is the only one in the list, and it is current.
    QCOMPARE(h.view()->recordCount(), 1);
    QCOMPARE(h.view()->currentRecordRow(), 0);
}

void tst_Farm::editRecord()
{
    QFETCH(QString, screen);
    Harness h(screen);
    const Screen& s = h.s;
    // Two records for kCow. The first is in kP2 on 2025-03-01, which shows as 01/03/2568; the
    // second is in kP1 on 2025-04-01.
    const qint64 first = h.seed(s.pickCode, s.pickName, kP2, QDate(2025, 3, 1), 2);
    const qint64 second = h.seed(s.pickCode, s.pickName, kP1, QDate(2025, 4, 1), 3);
    QVERIFY(h.open());
    QCOMPARE(h.view()->recordCount(), 2);
    const QList<QSqlRecord> before = h.rows();

    // Row 0 is the first seeded record, as the key check after the save confirms.
    h.view()->setCurrentRecordRow(0);
    QVERIFY(h.click(u"editButton"_s));
    QCOMPARE(h.view()->stateText(), u"edit"_s);
    QCOMPARE(h.fieldText(s.date), u"01/03/2568"_s);
    if (!s.qty.isEmpty())
        QCOMPARE(h.fieldText(s.qty), u"2"_s);
    // Edit shows the record's own stored project, not the first project in code order.
    QCOMPARE(h.project()->currentText(), kP2Name);
    QCOMPARE(QApplication::focusWidget(), h.field(s.focusOnEdit));
    auto* codes = h.find<QTableView>(u"codeGrid"_s);
    // The code grid is moved onto the row of the record's code.
    QCOMPARE(codes->model()->index(h.view()->currentCodeRow(), 0).data().toString(), s.pickCode);

    h.type(s.date, u"15/03/2568"_s);
    if (!s.qty.isEmpty())
        h.type(s.qty, u"7"_s);
    // The list moving during the entry does not change which record is saved.
    h.view()->setCurrentRecordRow(1);
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList());
    QCOMPARE(h.view()->stateText(), u"normal"_s);

    const QList<QSqlRecord> after = h.rows();
    QCOMPARE(after.size(), 2);
    // The saved row is still the first key, with the date 15/03/2568 stored as 2025-03-15.
    QCOMPARE(after.at(0).value(s.key).toLongLong(), first);
    QCOMPARE(after.at(0).value(s.date).toDate(), QDate(2025, 3, 15));
    if (!s.qty.isEmpty())
        QCOMPARE(after.at(0).value(s.qty).toDouble(), 7.0);
    // Untouched: the project, the remarks, the unit stored with a death.
    QCOMPARE(after.at(0).value(u"proj_no"_s).toString(), kP2);
    if (s.table == u"ill"_s)
        QCOMPARE(after.at(0).value(u"ill_memo"_s).toString(), u"กินอาหารน้อย"_s);
    if (s.table == u"dead"_s)
        QCOMPARE(after.at(0).value(u"dead_unit"_s).toString(), u"คอก"_s);
    // The other record as it was.
    QCOMPARE(after.at(1).value(s.key).toLongLong(), second);
    // Every column of the second record is compared with its state before the entry.
    for (int c = 0; c < before.at(1).count(); ++c)
        QCOMPARE(after.at(1).value(c), before.at(1).value(c));
    // The edited record is current again.
    QCOMPARE(h.view()->currentRecordRow(), 0);
}

// The message is the one the shared handler gives for an edit of a record deleted by another user,
// and the screen ends in browse with an empty list.
void tst_Farm::editOfDeletedRecord()
{
    // Another window deletes the record while it is being edited: the save says so and adds
    // nothing in its place.
    Harness h(u"Twork_vacine"_s);
    const qint64 id = h.seed(u"V01"_s, u"วัคซีนปากและเท้าเปื่อย"_s, kP1);
    QVERIFY(h.open());
    QVERIFY(h.click(u"editButton"_s));
    h.type(u"vac_qty"_s, u"9"_s);
    // The harness connection deletes the row behind the screen, after Edit has loaded it.
    QVERIFY(h.db.run(u"delete from vacine where vac_id = :pid"_s, {{u":pid"_s, id}}));
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList{u"Record ถูกลบ โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s});
    // The save inserts nothing in place of the deleted row.
    QCOMPARE(h.rows().size(), 0);
    QCOMPARE(h.view()->recordCount(), 0);
    QCOMPARE(h.view()->stateText(), u"normal"_s);
}

// Two rows per screen, one answering the delete question with yes and one with no.
void tst_Farm::deleteRecord_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("yes");
    for (const Screen& s : screens()) {
        QTest::addRow("%s yes", qPrintable(s.name)) << s.name << true;
        QTest::addRow("%s no", qPrintable(s.name)) << s.name << false;
    }
}

void tst_Farm::deleteRecord()
{
    QFETCH(QString, screen);
    QFETCH(bool, yes);
    Harness h(screen);
    const qint64 first = h.seed(h.s.pickCode, h.s.pickName, kP1);
    const qint64 second = h.seed(h.s.pickCode, h.s.pickName, kP1);
    QVERIFY(h.open());

    // The second record is chosen, so a yes must remove only that one.
    h.view()->setCurrentRecordRow(1);
    // The queued answer is consumed by the delete question.
    h.dialogs.answer({yes});
    QVERIFY(h.click(u"deleteButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList{kAskDelete});
    // The delete prompt is shown as a yes/no question.
    QVERIFY(h.dialogs.shown.first().question);

    QList<qint64> left;
    for (const QSqlRecord& r : h.rows())
        left << r.value(h.s.key).toLongLong();
    // Yes leaves only the first key; no leaves both, in key order.
    const QList<qint64> expected = yes ? QList<qint64>{first} : QList<qint64>{first, second};
    QCOMPARE(left, expected);
    // The screen's list is reloaded to match the store.
    QCOMPARE(h.view()->recordCount(), left.size());
}

void tst_Farm::cancelEntry()
{
    QFETCH(QString, screen);
    Harness h(screen);
    h.seed(h.s.pickCode, h.s.pickName, kP1);
    QVERIFY(h.open());
    const QList<QSqlRecord> before = h.rows();

    // A cancel after Add must write nothing.
    QVERIFY(h.click(u"addButton"_s));
    h.type(h.s.code, u"X9"_s);
    QVERIFY(h.click(u"cancelButton"_s));
    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QVERIFY(!h.entryShown());
    // Navigation is enabled again once the entry ends.
    QVERIFY(h.find(u"nextButton"_s)->isEnabled());

    // A cancel after Edit must leave the stored record as it was.
    QVERIFY(h.click(u"editButton"_s));
    h.type(h.s.nameCol, u"ไม่บันทึก"_s);
    QVERIFY(h.click(u"cancelButton"_s));
    QCOMPARE(h.view()->stateText(), u"normal"_s);

    const QList<QSqlRecord> after = h.rows();
    QCOMPARE(after.size(), before.size());
    // Every column of the seeded row is unchanged after both cancels.
    for (int c = 0; c < before.first().count(); ++c)
        QCOMPARE(after.first().value(c), before.first().value(c));
    QCOMPARE(h.dialogs.texts(), QStringList());
}

void tst_Farm::badInput_data()
{
    // Columns: the screen, the column of the bad field, the typed text, whether the bad value is a
    // stored too-long name, and the exact message expected.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // typed; empty with storedTooLong
    QTest::addColumn<bool>("storedTooLong");
    QTest::addColumn<QString>("message");

    for (const Screen& s : screens()) {
        // The row name is formatted at once; the bytes it is made from live until then.
        const QByteArray n = s.name.toUtf8();
        // The messages name the field.
        QTest::addRow("%s date invalid", n.constData())
            << s.name << s.date << u"31/02/2568"_s << false << s.dateLabel + u" : "_s + kDateWrong;
        QTest::addRow("%s date short", n.constData())
            << s.name << s.date << u"1/2/68"_s << false
            << s.dateLabel + u" : "_s + kDateIncomplete;
        // The number check applies only to screens with a quantity column.
        if (!s.qty.isEmpty())
            QTest::addRow("%s quantity not a number", n.constData())
                << s.name << s.qty << u"สาม"_s << false
                << u"จำนวน : \"สาม\" ไม่ใช่ตัวเลข กรุณาแก้ไขแล้วทำรายการใหม่"_s;
        // A name stored longer than its column (written by another program) is not saved
        // back as it is.
        QTest::addRow("%s stored name too long", n.constData())
            << s.name << s.nameCol << QString() << true
            << u"ข้อมูล \"%1\" ยาวเกินไป เก็บได้ไม่เกิน 40 ตัวอักษร"_s.arg(s.nameLabel);
    }
    // Every illness has an end date.
    QTest::newRow("Twork_ill end date emptied")
        << u"Twork_ill"_s << u"ill_end_date"_s << QString() << false
        << u"วันที่หายป่วย : "_s + kDateIncomplete;
}

// Each case must show exactly its message, stay in the same entry mode, focus the bad field and
// leave the store as it was.
void tst_Farm::badInput()
{
    QFETCH(QString, screen);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, storedTooLong);
    QFETCH(QString, message);
    Harness h(screen);
    // The seeded name is 45 characters, 5 over the 40 the message states.
    if (storedTooLong)
        h.seed(h.s.pickCode, QString(45, u'ก'), kP1);
    QVERIFY(h.open());
    const QList<QSqlRecord> before = h.rows();

    // Edit loads the stored too-long name; the other cases use Add and type the bad value.
    QVERIFY(h.click(storedTooLong ? u"editButton"_s : u"addButton"_s));
    // Captured so the check after the failed save confirms the mode did not change.
    const QString state = h.view()->stateText();
    if (!storedTooLong) {
        // The pick fills the other fields with valid values, so only the typed value can fail the
        // save.
        h.pick(h.s.pickCode);
        h.type(column, value);
    }
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList{message});
    QCOMPARE(h.view()->stateText(), state);
    QVERIFY(h.entryShown());
    // Focus moves to the field the message names.
    QCOMPARE(QApplication::focusWidget(), h.field(column));

    const QList<QSqlRecord> after = h.rows();
    // No row is added or removed by a failed save.
    QCOMPARE(after.size(), before.size());
    if (storedTooLong)
        QCOMPARE(after.first().value(h.s.nameCol).toString(), QString(45, u'ก'));

    // Typing cannot go past the column.
    if (!storedTooLong) {
        // Typing 45 characters keeps 40 in the name field, and typing ABCDEFG keeps ABCDE in the
        // code field.
        h.type(h.s.nameCol, QString(45, u'ข'));
        QCOMPARE(h.fieldText(h.s.nameCol).size(), 40);
        h.type(h.s.code, u"ABCDEFG"_s);
        QCOMPARE(h.fieldText(h.s.code), u"ABCDE"_s);
    }
}

void tst_Farm::enterOrder()
{
    QFETCH(QString, screen);
    Harness h(screen);
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    h.pick(h.s.pickCode);

    // The walk starts on the project choice's line edit; Return there must move focus to the first
    // column of enterOrder.
    QWidget* project = h.project()->lineEdit();
    project->setFocus();
    QTest::keyClick(project, Qt::Key_Return);
    // Each Return moves focus to the next column in the list; any other order fails the focus
    // check.
    for (qsizetype i = 0; i < h.s.enterOrder.size(); ++i) {
        QWidget* field = h.field(h.s.enterOrder.at(i));
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // On screens that end on Save, Return on the button saves one record. On the other screen,
    // focus stays on the last field and the entry stays open.
    if (h.s.enterEndsOnSave) {
        auto* save = h.find<QWidget>(u"saveButton"_s);
        QCOMPARE(QApplication::focusWidget(), save);
        // Enter on the button saves.
        QTest::keyClick(save, Qt::Key_Return);
        QCOMPARE(h.view()->stateText(), u"normal"_s);
        QCOMPARE(h.rows().size(), 1);
    } else {
        QCOMPARE(QApplication::focusWidget(), h.field(h.s.enterOrder.last()));
        QCOMPARE(h.view()->stateText(), u"add"_s);
    }
    QCOMPARE(h.dialogs.texts(), QStringList());
}

void tst_Farm::projectChoice_data()
{
    // Columns: the screen, the animal to move to, the project names offered in order, an index to
    // choose (-1 for none), text typed over the choice, and the expected stored proj_no.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("animal");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("choose");    // -1: leave the choice as it starts
    QTest::addColumn<QString>("typed"); // typed over the choice when not empty
    QTest::addColumn<QString>("stored");

    // kCow's list holds kP1, kP2 and P2569-09, which the test adds under kP2's name, in code
    // order.
    const QStringList cow{kP1Name, kP2Name, kP2Name};
    QTest::newRow("first project, in code order")
        << u"Twork_vacine"_s << kCow << cow << -1 << QString() << kP1;
    QTest::newRow("second project picked")
        << u"Twork_ill"_s << kCow << cow << 1 << QString() << kP2;
    // P2569-09 has the same name as P2569-02: the entry picked stands for its own project.
    QTest::newRow("same name, entry picked")
        << u"Twork_dead"_s << kCow << cow << 2 << QString() << u"P2569-09"_s;
    // A typed name that several projects share stores the first of them in code order, kP2.
    QTest::newRow("name typed: first project of that name")
        << u"Twork_dead"_s << kCow << cow << -1 << kP2Name << kP2;
    // A typed name that matches no project stores an empty proj_no.
    QTest::newRow("name typed that matches no project")
        << u"Twork_vacine"_s << kCow << cow << -1 << u"ไม่มีโครงการนี้"_s << QString();
    // COW-0002 has no purchase lines, so nothing is offered and nothing is stored.
    QTest::newRow("animal without purchase lines")
        << u"Twork_ill"_s << u"COW-0002"_s << QStringList() << -1 << QString() << QString();
}

void tst_Farm::projectChoice()
{
    QFETCH(QString, screen);
    QFETCH(QString, animal);
    QFETCH(QStringList, offered);
    QFETCH(int, choose);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Harness h(screen);
    // A third project with kP2's name, given a purchase line for kCow so it joins kCow's list.
    h.db.run(u"insert into project (PROJ_NO, PROJ_NAME) values ('P2569-09', :pname)"_s,
             {{u":pname"_s, kP2Name}});
    h.purchase(kCow, u"P2569-09"_s, 1);
    QVERIFY(h.open());
    // Steps with Next until the wanted animal or the last one; the check after the loop fails if
    // the animal was never found.
    while (h.view()->currentAnimalCode() != animal &&
           h.view()->currentAnimal() + 1 < h.view()->animalCount())
        QVERIFY(h.click(u"nextButton"_s));
    QCOMPARE(h.view()->currentAnimalCode(), animal);

    QVERIFY(h.click(u"addButton"_s));
    QStringList items;
    for (int i = 0; i < h.project()->count(); ++i)
        items << h.project()->itemText(i);
    QCOMPARE(items, offered);
    // For an empty list, offered.value(0) is an empty string, the same as the choice's text.
    QCOMPARE(h.project()->currentText(), offered.value(0));
    h.pick(h.s.pickCode);
    // The index is set, or text typed over it, only after the pick.
    if (choose >= 0)
        h.project()->setCurrentIndex(choose);
    if (!typed.isEmpty()) {
        h.project()->lineEdit()->clear();
        typeKeys(h.project()->lineEdit(), typed);
    }
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList());
    const QList<QSqlRecord> rows = h.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(u"accessory_no"_s).toString(), animal);
    QCOMPARE(rows.first().value(u"proj_no"_s).toString(), stored);
}

void tst_Farm::deathLowersBalance()
{
    Harness h(u"Twork_dead"_s);
    QVERIFY(h.open());
    // 14 is the 4 + 10 bought by the harness; kP1 holds the 10.
    QCOMPARE(Stock::productBalance(h.db, kCow).value, 14.0);
    QCOMPARE(Stock::projectBalance(h.db, kCow, kP1).value, 10.0);

    QVERIFY(h.click(u"addButton"_s));
    h.pick(u"D01"_s);
    h.type(u"dead_qty"_s, u"3"_s);
    QVERIFY(h.click(u"saveButton"_s));
    // A death of 3 in the default project kP1 lowers the total to 14 − 3 = 11 and kP1 to 10 − 3 =
    // 7, and leaves kP2 at 4.
    QCOMPARE(Stock::productBalance(h.db, kCow).value, 11.0);
    QCOMPARE(Stock::projectBalance(h.db, kCow, kP1).value, 7.0);
    QCOMPARE(Stock::projectBalance(h.db, kCow, kP2).value, 4.0);

    QVERIFY(h.click(u"editButton"_s));
    h.type(u"dead_qty"_s, u"5"_s);
    QVERIFY(h.click(u"saveButton"_s));
    // Editing the quantity to 5 gives 14 − 5 = 9, so the edit replaces the earlier 3 rather than
    // adding to it.
    QCOMPARE(Stock::productBalance(h.db, kCow).value, 9.0);

    h.dialogs.answer({true});
    QVERIFY(h.click(u"deleteButton"_s));
    // Deleting the death restores both balances to their purchase totals.
    QCOMPARE(Stock::productBalance(h.db, kCow).value, 14.0);
    QCOMPARE(Stock::projectBalance(h.db, kCow, kP1).value, 10.0);
    QCOMPARE(h.dialogs.texts(), QStringList{kAskDelete});
}

void tst_Farm::activationReturnsToBrowse()
{
    Harness h(u"Twork_vacine"_s);
    QVERIFY(h.open());
    // Moves to the second animal so the return to the first after reactivation can be seen.
    QVERIFY(h.click(u"nextButton"_s));
    QCOMPARE(h.view()->currentAnimal(), 1);
    QVERIFY(h.click(u"addButton"_s));
    h.type(u"vac_no"_s, u"V01"_s);

    // Activating another child window and then this one again, with events processed each time so
    // the activation changes reach the screen.
    auto* other = h.area->addSubWindow(new QWidget);
    other->show();
    h.area->setActiveSubWindow(other);
    QCoreApplication::processEvents();
    h.area->setActiveSubWindow(h.sub);
    QCoreApplication::processEvents();

    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QVERIFY(!h.entryShown());
    // Coming back drops the entry and returns to the first animal.
    QCOMPARE(h.view()->currentAnimal(), 0);
    // The dropped entry wrote nothing.
    QCOMPARE(h.rows().size(), 0);

    // A box over the main window (a message, say) is no change of child window: the entry
    // stays when the main window comes back.
    QVERIFY(h.click(u"addButton"_s));
    h.type(u"vac_qty"_s, u"4"_s);
    // A separate top-level window takes activation away from the main window, which then gets it
    // back.
    QWidget box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.hide();
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    QCoreApplication::processEvents();
    // The entry and its typed quantity are still there.
    QCOMPARE(h.view()->stateText(), u"add"_s);
    QCOMPARE(h.fieldText(u"vac_qty"_s), u"4"_s);
    QCOMPARE(h.dialogs.texts(), QStringList());
}

void tst_Farm::chosenRowStaysChosen()
{
    // Rows of the same name: what the user chose is what is taken, not the first of that name.
    Harness h(u"Twork_vacine"_s);
    // A third cow product, used below as the second animal of its name in the by-name product
    // list.
    h.db.run(u"insert into product (PRO_NO, PRO_NAME, PRO_TYPE, PRO_UNIT, CUT_STOCK) "
             "values ('COW-0003', :pname, '0', 'ตัว', '1')"_s,
             {{u":pname"_s, u"โคขุนบราห์มันลูกผสม"_s}});
    // V09 has the same name as the vacine screen's V02 pick but its own unit, so a by-name lookup
    // would land on V02.
    h.db.run(u"insert into t_vacine (vac_no, vac_name, vac_type, vac_unit) "
             "values ('V09', 'วัคซีนคอบวม', '', 'โดส')"_s);
    QVERIFY(h.open());

    // Product search: by code, Enter finds the first match.
    QVERIFY(h.click(u"searchButton"_s));
    auto* search = h.find<QLineEdit>(u"productSearchEdit"_s);
    // A code search by the prefix PIG takes the first product whose code matches, and moves focus
    // to OK.
    typeKeys(search, u"PIG"_s);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(h.view()->currentAnimalCode(), u"PIG-0001"_s);
    QCOMPARE(QApplication::focusWidget(), h.find<QWidget>(u"okButton"_s));

    // By name, the second animal of a name clicked in the list stays current.
    h.find<QRadioButton>(u"searchByNameRadio"_s)->setChecked(true);
    auto* grid = h.find<QTableView>(u"productGrid"_s);
    // In the by-name list, row 2 is expected to be COW-0003.
    const QModelIndex cow3 = grid->model()->index(2, 0);
    QCOMPARE(cow3.data().toString(), u"COW-0003"_s);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cow3).center());
    // Clicking the row copies its name into the search text.
    QCOMPARE(search->text(), u"โคขุนบราห์มันลูกผสม"_s);
    QVERIFY(h.click(u"okButton"_s));
    // OK takes the clicked row, not the first product with that name.
    QCOMPARE(h.view()->currentAnimalCode(), u"COW-0003"_s);
    QCOMPARE(h.find<QLineEdit>(u"animalCodeEdit"_s)->text(), u"COW-0003"_s);

    // Code list by name: a double click on the second vaccine of a name takes that one.
    QVERIFY(h.click(u"addButton"_s));
    h.find<QRadioButton>(u"sortByNameRadio"_s)->setChecked(true);
    auto* codes = h.find<QTableView>(u"codeGrid"_s);
    QCoreApplication::processEvents(); // the entry panel is laid out
    int row = -1;
    // Finds V09's row in the name-sorted code list.
    for (int i = 0; i < codes->model()->rowCount(); ++i) {
        if (codes->model()->index(i, 0).data().toString() == u"V09"_s)
            row = i;
    }
    // V09 must not be first, and the row just before it must have the same name, so taking the
    // first match by name would give the wrong code.
    QVERIFY(row > 0);
    QCOMPARE(codes->model()->index(row - 1, 1).data().toString(), u"วัคซีนคอบวม"_s);
    const QPoint at = codes->visualRect(codes->model()->index(row, 1)).center();
    // A double click begins with a click.
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(codes->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(h.fieldText(u"vac_no"_s), u"V09"_s);
    // The V09 unit shows the double click took V09 itself.
    QCOMPARE(h.fieldText(u"vac_unit"_s), u"โดส"_s);
    QCOMPARE(h.dialogs.texts(), QStringList());
}

// QTEST_MAIN makes the QApplication the widgets need.
QTEST_MAIN(tst_Farm)
#include "tst_farm.moc"
