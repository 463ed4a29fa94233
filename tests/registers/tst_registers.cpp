/*
 * Runs the register screens through a user's steps and checks both what each screen shows and what
 * ends up in its table. Each case builds a Harness, which makes a screen from its registry key on
 * a fresh database and gives it a second handle, the harness's own Database, used to seed rows,
 * change them behind the screen's back and read back what was saved. Cases seed rows first, then
 * call open(), then press buttons by object name, and queue dialog answers before the click that
 * raises the question. The Sample table supplies codes and names for every register and separates
 * detailed registers from code lists. Every case runs once per store row that TestStore::addRows
 * defines.
 */
#include "database.h"
#include "fieldeditor.h"
#include "registerscreen.h"
#include "registerscreens.h"
#include "screenharness.h"
#include "screenhost.h"
#include "screenregistry.h"
#include "testfolder.h"
#include "teststore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Messages of the register screens and of the shared handlers.
const QString kAskDelete = u"ต้องการลบข้อมูลนี้ ?"_s;
const QString kNoCode = u"ไม่มีข้อมูลรหัส ... "_s;
const QString kDuplicate = u"รหัสข้อมูลซ้ำ ..."_s;
const QString kEnterNumber = u"ใส่ข้อมูลตัวเลข ..."_s;
// The locked-table question differs by operation: lockedTableInCodeList picks this one for delete,
// the next for edit and the post text for add.
const QString kLockedDelete = u"Table locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s;
const QString kLockedEdit = u"Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s;
const QString kLockedPost = u"The table is locked. Do you want to try to post this record again?"_s;
// Warnings of the shared handler when the row shown no longer exists; rowGoneMeanwhile expects the
// delete text after the delete question and the edit text alone on save.
const QString kGoneOnDelete =
    u"Record ที่ต้องการลบ ได้ถูกลบไปแล้วโดยผู้ใช้คนอื่น .ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน ."_s;
const QString kGoneOnEdit = u"Record ถูกลบ โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s;
// Date messages are shown after the field's label and a colon, as built in
// badInputWritesNothing_data.
const QString kDateIncomplete = u"ข้อมูล วัน เดือน ปี  ไม่ครบ"_s;
const QString kDateWrong = u"ข้ อ ม ู ล วัน เดือน ปี ผิด ต้องตรวจสอบทันที"_s;

// Two stored rows of each register, a code and name for a new row, in code order.
struct Sample
{
    // Registry key of the screen, also used as the data-row name and as the key that sampleOf
    // looks up.
    QString screen;
    // code1 sorts before code2, so after open() the screen shows code2 as the last row and
    // firstButton brings up code1.
    QString code1, name1;
    QString code2, name2;
    // newCode sorts after code2 in every sample but before the "Z" and "Z9" codes that some tests
    // seed as a last row.
    QString newCode, newName;
    bool codeList = false; // code and name only, the code locked while editing
};

const QList<Sample>& samples()
{
    // Built once on first call. Its order is also the order of memberNames(), which
    // everyMemberOpensFromItsMenuName_data pairs by index with its titles, so reordering entries
    // here must reorder those titles too.
    static const QList<Sample> all = {
        {u"TRef_Cust"_s, u"C001"_s, u"ร้านสมบูรณ์การเกษตร"_s, u"C002"_s, u"นายประสิทธิ์ ใจดี"_s,
         u"C009"_s, u"ตลาดนัดสามชุก"_s},
        {u"TRef_Supply"_s, u"S001"_s, u"บริษัท อาหารสัตว์เจริญ จำกัด"_s, u"S002"_s,
         u"ฟาร์มพ่อพันธุ์ราชบุรี"_s, u"S009"_s, u"ร้านปุ๋ยรุ่งเรือง"_s},
        {u"TRef_Sale"_s, u"E01"_s, u"สมชาย รักงาน"_s, u"E02"_s, u"สุดา ขยันดี"_s, u"E09"_s,
         u"วิชัย มั่นคง"_s},
        {u"TRef_Project"_s, u"P01"_s, u"เลี้ยงโคขุน รุ่น 1"_s, u"P02"_s, u"สุกรขุน รุ่น 2"_s,
         u"P09"_s, u"แปลงมะม่วง"_s},
        {u"TRef_Type"_s, u"T01"_s, u"โคเนื้อ"_s, u"T02"_s, u"สุกร"_s, u"T09"_s, u"แพะ"_s, true},
        {u"TRef_Service"_s, u"V01"_s, u"วัคซีนปากและเท้าเปื่อย"_s, u"V02"_s, u"วัคซีนคอบวม"_s,
         u"V09"_s, u"ยาถ่ายพยาธิ"_s, true},
        {u"TRef_Ill"_s, u"I01"_s, u"ปากและเท้าเปื่อย"_s, u"I02"_s, u"ท้องเสีย"_s, u"I09"_s,
         u"ปอดบวม"_s, true},
    };
    return all;
}

Sample sampleOf(const QString& screen)
{
    // Linear scan; an unknown key yields a default Sample with empty strings and codeList false,
    // which would make the tests type empty codes.
    for (const Sample& s : samples()) {
        if (s.screen == screen)
            return s;
    }
    return {};
}

QList<Sample> codeListSamples()
{
    QList<Sample> out;
    // Keeps the samples flagged codeList: with the table above these are TRef_Type, TRef_Service
    // and TRef_Ill.
    for (const Sample& s : samples()) {
        if (s.codeList)
            out << s;
    }
    return out;
}

// A register screen made from its registry key and opened in the window area, on a fresh
// database.
class Harness : public ScreenHarness
{
public:
    // demo is passed on to ScreenHarness; everyMemberOpensFromItsMenuName sets it to get a
    // database with demonstration rows. The screen is made here but not opened, so rows seeded
    // before open() are in the list the screen reads.
    explicit Harness(const QString& screenName, bool demo = false)
        : ScreenHarness(demo, {1100, 700}), name(screenName)
    {
        makeScreen(screenName);
    }

    // Every accessor below goes through this cast, so def() and the field helpers are only usable
    // once a screen of that type exists; everyMemberOpensFromItsMenuName checks it is non-null
    // first.
    RegisterScreen* view() const { return screenAs<RegisterScreen>(); }
    const RegisterDefinition& def() const { return view()->definition(); }
    // The code and name columns come from the screen's own definition, so the same test body works
    // for every register.
    QString codeColumn() const { return def().codeField().column; }
    QString nameColumn() const { return def().nameField().column; }

    // Fields are looked up by their lowercase column name as given in the definition.
    QWidget* field(const QString& column) const { return view()->fields()->widget(column); }
    QString fieldText(const QString& column) const { return view()->fields()->text(column); }
    // Null for fields that are not line edits, such as the drop-down lists; code() and nameLine()
    // rely on code and name being line edits.
    QLineEdit* line(const QString& column) const { return qobject_cast<QLineEdit*>(field(column)); }
    QLineEdit* code() const { return line(codeColumn()); }
    QLineEdit* nameLine() const { return line(nameColumn()); }

    // Replaces the text of a field by typing, as a user would; read-only fields stay as they
    // are.
    void type(const QString& column, const QString& text) { retype(field(column), text); }
    // Return in a field is what sets off the code check and moves focus along the Enter order, as
    // codeCheck and enterOrder use it.
    void enter(const QString& column) { QTest::keyClick(field(column), Qt::Key_Return); }

    // Valid dates in every date field (a project cannot be saved without them).
    void fillDates()
    {
        // Every date field is set to 01/02/2567, day/month/Buddhist year; registers without date
        // fields are left as they are, so tests call this unconditionally.
        for (const EntryField& f : def().fields) {
            if (f.kind == EntryField::Kind::Date)
                type(f.column, u"01/02/2567"_s);
        }
    }

    // A stored row with its code and name, and 0 in its numbers as a screen would store them.
    void seed(const QString& codeValue, const QString& nameValue)
    {
        // Code and name are bound through :pcode and :pname; each Number field gets a literal 0.
        // For TRef_Sale the columns become code, name, sale_com and salary, as add_data names
        // them.
        QStringList columns{codeColumn(), nameColumn()};
        QStringList values{u":pcode"_s, u":pname"_s};
        for (const EntryField& f : def().fields) {
            if (f.kind == EntryField::Kind::Number) {
                columns << f.column;
                values << u"0"_s;
            }
        }
        // The table and column names come from the definition through arg(), not binding; only the
        // values are bound.
        const StoreError e =
            db.exec(u"insert into %1 (%2) values (%3)"_s.arg(def().table, columns.join(u", "_s),
                                                              values.join(u", "_s)),
                    {{u":pcode"_s, codeValue}, {u":pname"_s, nameValue}});
        // A failed insert is reported with the store's own error text.
        QVERIFY2(!e, qPrintable(e.text));
    }
    void seedSample()
    {
        // code1 is inserted first, then code2, matching the code order the tests expect on screen.
        const Sample s = sampleOf(name);
        seed(s.code1, s.name1);
        seed(s.code2, s.name2);
    }

    int count()
    {
        // Counts every row of the table, whatever the screen currently shows.
        return db.value(u"select count(*) from %1"_s.arg(def().table)).toInt();
    }
    // The stored row of a code; an empty record when there is none or it cannot be read.
    QSqlRecord stored(const QString& codeValue)
    {
        QSqlQuery q;
        QSqlRecord r;
        // The StoreError returned is true on failure, so a failed query gives back the empty
        // record.
        if (db.exec(q, u"select * from %1 where %2 = :pcode"_s.arg(def().table, codeColumn()),
                    {{u":pcode"_s, codeValue}}))
            return r;
        // Only the first row the query returns is read; with two rows sharing a code, as in
        // deleteTakesOneRowOfADuplicate, only one of them is seen.
        if (q.next())
            r = q.record();
        // Releases the query's result set before the record is returned.
        q.finish();
        return r;
    }
    QString storedName(const QString& codeValue)
    {
        // An empty string when the code has no row, since the empty record holds no value.
        return stored(codeValue).value(nameColumn()).toString();
    }
    // Read from the screen's current row, not from the code field, so tests compare both to catch
    // a field that shows another row than the current one.
    QString currentCode() const { return view()->currentValue(codeColumn()).toString(); }

    // The harness's own connection: lostSessionOnSave tells it apart from the screen's connection
    // by its address, and lockedTableInCodeList opens a further Database as the other user.
    Database db;
    QString name;
};

QStringList memberNames()
{
    QStringList names;
    // Keys in samples() order.
    for (const Sample& s : samples())
        names << s.screen;
    return names;
}

} // namespace

class tst_Registers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case runs on the SQLite file and on the server.
    void initTestCase_data() { TestStore::addRows(); }
    // Sets the busy timeout and registers the screens once, before any case.
    void initTestCase();
    // Selects the store of the current global data row before each case, so every case runs
    // against each store in turn.
    void init() { TestStore::useRow(); }

    void everyMemberOpensFromItsMenuName_data();
    void everyMemberOpensFromItsMenuName();
    void add_data();
    void add();
    void editSavesTheAnchoredRow_data();
    void editSavesTheAnchoredRow();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void cancelDropsTheChange_data();
    void cancelDropsTheChange();
    void emptyCodeIsRefused_data();
    void emptyCodeIsRefused();
    void emptyRegisterWritesNothing();
    void navigatorMovesAndShows();
    void refreshKeepsTheRow_data();
    void refreshKeepsTheRow();
    void exitClosesTheWindow();
    void codeCheck_data();
    void codeCheck();
    void activationResets_data();
    void activationResets();
    void search_data();
    void search();
    void sortedFilteredListEditsTheChosenRow_data();
    void sortedFilteredListEditsTheChosenRow();
    void enterOrder_data();
    void enterOrder();
    void creditList();
    void usualTermIsKept();
    void listsFitTheirChoices_data();
    void listsFitTheirChoices();
    void emptyNumberFieldIsRefused_data();
    void emptyNumberFieldIsRefused();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void entryLimits_data();
    void entryLimits();
    void overlongStoredValue_data();
    void overlongStoredValue();
    void lockedTableInCodeList_data();
    void lockedTableInCodeList();
    void rowGoneMeanwhile_data();
    void rowGoneMeanwhile();
    void duplicateCodeIsRefused_data();
    void duplicateCodeIsRefused();
    void deleteTakesOneRowOfADuplicate();
    void deleteOfACodeInUseAsks_data();
    void deleteOfACodeInUseAsks();
    void lostSessionOnSave_data();
    void lostSessionOnSave();
};

void tst_Registers::initTestCase()
{
    // A lock held by another connection shows at once.
    Database::setBusyTimeout(200);
    // Fills ScreenRegistry, so that Harness can make a screen from its key.
    registerRegisterScreens();
}

void tst_Registers::everyMemberOpensFromItsMenuName_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    // Titles keep their leading space and pair by index with memberNames(), in samples() order.
    const QStringList titles = {u" ทะเบียนลูกค้า"_s,    u" ทะเบียนผู้ขาย"_s, u" ทะเบียนพนักงาน"_s,
                                u" ทะเบียนโครงการ"_s,  u" ประเภทสินค้า"_s,  u" ทะเบียนยา - วัคซีน"_s,
                                u" ทะเบียนโรค"_s};
    const QStringList names = memberNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        QTest::newRow(qPrintable(names.at(i))) << names.at(i) << titles.at(i);
}

// Against a created database with the demonstration rows: the window opens on the last row of
// its list, without any message.
void tst_Registers::everyMemberOpensFromItsMenuName()
{
    // Demonstration rows are required here: the case checks that the table is not empty.
    QFETCH(QString, screen);
    QFETCH(QString, title);
    // The key must be registered before a screen can be made from it.
    QVERIFY(ScreenRegistry::has(screen));
    Harness h(screen, true);
    QVERIFY(h.view());
    QCOMPARE(h.view()->windowTitle(), title);
    QVERIFY(h.open());
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    // Opening leaves the screen browsing, with no dialog shown.
    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QVERIFY(h.count() > 0);
    QCOMPARE(h.view()->rowCount(), h.count());
    // The last row of the list is current on opening, so with n rows the current row is n - 1.
    QCOMPARE(h.view()->currentRow(), h.count() - 1);
    QCOMPARE(h.code()->text(), h.currentCode());
    QCOMPARE(h.nameLine()->text(), h.view()->currentValue(h.nameColumn()).toString());
    // In browse the code cannot be typed over.
    QVERIFY(h.code()->isReadOnly());
}

void tst_Registers::add_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("typed");    // column -> text typed after the code and name
    QTest::addColumn<QVariantMap>("expected"); // column -> value stored (invalid: left unset)

    // Typed keys are lowercase field columns; expected keys are uppercase record names, found
    // because QSqlRecord looks field names up without regard to case. An invalid QVariant expects
    // NULL, an empty string expects stored empty text, so CUST_ADD2 must hold "" while CUST_EMAIL
    // must stay NULL.
    QTest::newRow("customer: credit term defaults to cash")
        << u"TRef_Cust"_s
        << QVariantMap{{u"cust_add1"_s, u"12 หมู่ 3"_s}, {u"cust_zip"_s, u"72000"_s}}
        << QVariantMap{{u"CUST_ADD1"_s, u"12 หมู่ 3"_s}, {u"CUST_ADD2"_s, u""_s},
                       {u"CUST_ZIP"_s, u"72000"_s},      {u"CUST_CRE"_s, u"สด"_s},
                       {u"CUST_GROUP"_s, u""_s},         {u"CUST_EMAIL"_s, QVariant()},
                       {u"CUST_DISC"_s, QVariant()},     {u"CUST_ADD5"_s, QVariant()}};
    QTest::newRow("supplier: typed credit term")
        << u"TRef_Supply"_s
        << QVariantMap{{u"cust_cre"_s, u"30 ว."_s}, {u"cust_group"_s, u"A"_s}}
        << QVariantMap{{u"CUST_CRE"_s, u"30 ว."_s}, {u"CUST_GROUP"_s, u"A"_s}};
    QTest::newRow("employee: commission and salary default to 0")
        << u"TRef_Sale"_s << QVariantMap{{u"sale_tel"_s, u"081-2345678"_s}}
        << QVariantMap{{u"SALE_COM"_s, 0.0}, {u"SALARY"_s, 0.0},
                       {u"SALE_TEL"_s, u"081-2345678"_s}};
    QTest::newRow("employee: numbers converted")
        << u"TRef_Sale"_s << QVariantMap{{u"sale_com"_s, u"2.5"_s}, {u"salary"_s, u"12000"_s}}
        << QVariantMap{{u"SALE_COM"_s, 2.5}, {u"SALARY"_s, 12000.0}};
    // Dates are day/month/Buddhist year and are stored 543 years earlier: 01/02/2567 becomes
    // 2024-02-01 and 28/02/2568 becomes 2025-02-28.
    QTest::newRow("project: Buddhist-Era dates stored as dates")
        << u"TRef_Project"_s
        << QVariantMap{{u"proj_beg"_s, u"01/02/2567"_s},
                       {u"proj_end"_s, u"28/02/2568"_s},
                       {u"proj_memo"_s, u"คอก A"_s}}
        << QVariantMap{{u"PROJ_BEG"_s, u"2024-02-01"_s}, {u"PROJ_END"_s, u"2025-02-28"_s},
                       {u"PROJ_MEMO"_s, u"คอก A"_s}, {u"PROJ_TYPE"_s, QVariant()}};
    QTest::newRow("product type") << u"TRef_Type"_s << QVariantMap() << QVariantMap();
    // Lowercase keys work as well as uppercase ones, since the record lookup ignores case.
    QTest::newRow("vaccine: unit left unset")
        << u"TRef_Service"_s << QVariantMap()
        << QVariantMap{{u"vac_unit"_s, QVariant()}, {u"vac_type"_s, QVariant()}};
    QTest::newRow("disease") << u"TRef_Ill"_s << QVariantMap() << QVariantMap();
}

void tst_Registers::add()
{
    QFETCH(QString, screen);
    QFETCH(QVariantMap, typed);
    QFETCH(QVariantMap, expected);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    // A stored row after the new code in code order: the new row is made current all the same.
    h.seed(u"Z"_s, u"ท้ายสุด"_s);
    QVERIFY(h.open());

    // After Add the code field is editable and has the focus, and every field shows its onAdd
    // text.
    QVERIFY(h.click(u"addButton"_s));
    QCOMPARE(h.view()->stateText(), u"add"_s);
    QVERIFY(h.code()->hasFocus());
    QVERIFY(!h.code()->isReadOnly());
    for (const EntryField& f : h.def().fields)
        QCOMPARE(h.fieldText(f.column), f.onAdd.text);

    h.type(h.codeColumn(), s.newCode);
    h.type(h.nameColumn(), s.newName);
    h.fillDates();
    // Typed values go in after the dates, so a date typed here overrides fillDates.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        h.type(it.key(), it.value().toString());
    QVERIFY(h.click(u"saveButton"_s));

    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    QCOMPARE(h.view()->stateText(), u"normal"_s);
    // Two rows: the seeded "Z" and the new one.
    QCOMPARE(h.count(), 2);
    const QSqlRecord row = h.stored(s.newCode);
    QCOMPARE(row.value(h.nameColumn()).toString(), s.newName);
    // Values are compared as strings, so a stored 2.5 must read back as "2.5"; unset columns must
    // be NULL.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!it.value().isValid())
            QVERIFY2(row.value(it.key()).isNull(), qPrintable(it.key()));
        else
            QCOMPARE(row.value(it.key()).toString(), it.value().toString());
    }
    QCOMPARE(h.currentCode(), s.newCode);
    QCOMPARE(h.code()->text(), s.newCode);
    QVERIFY(h.code()->isReadOnly());
    // Back in browse, Add is enabled and Save is not.
    QVERIFY(h.find(u"addButton"_s)->isEnabled());
    QVERIFY(!h.find(u"saveButton"_s)->isEnabled());
}

void tst_Registers::editSavesTheAnchoredRow_data()
{
    QTest::addColumn<QString>("screen");
    // One data row per register.
    for (const QString& name : memberNames())
        QTest::newRow(qPrintable(name)) << name;
}

// A detailed register changes the code of the edited row (found by the code taken when editing
// began); a code list keeps the code locked.
void tst_Registers::editSavesTheAnchoredRow()
{
    QFETCH(QString, screen);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    // After open() the last row, code2, is shown.
    QCOMPARE(h.code()->text(), s.code2);

    QVERIFY(h.click(u"editButton"_s));
    QCOMPARE(h.view()->stateText(), u"edit"_s);
    QVERIFY(h.nameLine()->hasFocus());
    // Only a code list locks the code while editing; in a detailed register the code can be
    // changed.
    QCOMPARE(h.code()->isReadOnly(), s.codeList);
    QVERIFY(!h.nameLine()->isReadOnly());
    // Navigation and Add are disabled while a row is edited.
    QVERIFY(!h.find(u"addButton"_s)->isEnabled());
    QVERIFY(!h.find(u"firstButton"_s)->isEnabled());

    // On a code list the code field is read-only and type() leaves it unchanged, so the row keeps
    // code2.
    h.type(h.codeColumn(), s.newCode);
    h.type(h.nameColumn(), s.newName);
    h.fillDates();
    QVERIFY(h.click(u"saveButton"_s));

    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QCOMPARE(h.count(), 2);
    // A detailed register saves under the new code, a code list under code2; either way the row
    // begun with is the one changed.
    const QString savedCode = s.codeList ? s.code2 : s.newCode;
    QCOMPARE(h.storedName(savedCode), s.newName);
    QCOMPARE(h.storedName(s.code1), s.name1);
    // In a detailed register the old code must be gone, showing the row was updated, not copied.
    if (!s.codeList)
        QVERIFY(h.stored(s.code2).isEmpty());
    QCOMPARE(h.currentCode(), savedCode);
    QCOMPARE(h.nameLine()->text(), s.newName);
    QVERIFY(h.nameLine()->isReadOnly());
}

void tst_Registers::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("yes");
    for (const QString& name : memberNames()) {
        // Each register is run with Yes and with No to the delete question.
        QTest::addRow("%s: Yes", qPrintable(name)) << name << true;
        QTest::addRow("%s: No", qPrintable(name)) << name << false;
    }
}

void tst_Registers::deleteAsksFirst()
{
    QFETCH(QString, screen);
    QFETCH(bool, yes);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    // The first row is made current so that deleting it leaves code2 as the only and last row.
    h.click(u"firstButton"_s);
    QCOMPARE(h.code()->text(), s.code1);

    // Answers are queued before the click; the first question asked takes the first answer.
    h.dialogs.answer({yes});
    QVERIFY(h.click(u"deleteButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList{kAskDelete});
    QVERIFY(h.dialogs.shown.first().question);
    QCOMPARE(h.dialogs.shown.first().kind, Dialogs::Kind::Confirmation);
    if (yes) {
        QCOMPARE(h.count(), 1);
        QVERIFY(h.stored(s.code1).isEmpty());
        // The last row of the list is current and shown.
        QCOMPARE(h.view()->rowCount(), 1);
        QCOMPARE(h.code()->text(), s.code2);
        QCOMPARE(h.nameLine()->text(), s.name2);
    } else {
        QCOMPARE(h.count(), 2);
        QCOMPARE(h.code()->text(), s.code1);
    }
    QCOMPARE(h.view()->stateText(), u"normal"_s);
}

void tst_Registers::cancelDropsTheChange_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("adding");
    for (const QString& name : memberNames())
        QTest::addRow("%s: edit", qPrintable(name)) << name << false;
    // Cancel of an add is checked on one detailed register and one code list only.
    QTest::newRow("TRef_Cust: add") << u"TRef_Cust"_s << true;
    QTest::newRow("TRef_Ill: add") << u"TRef_Ill"_s << true;
}

void tst_Registers::cancelDropsTheChange()
{
    QFETCH(QString, screen);
    QFETCH(bool, adding);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());

    QVERIFY(h.click(adding ? u"addButton"_s : u"editButton"_s));
    // The code is typed only when adding; editing changes the name alone, which is enough to show
    // Cancel drops the change.
    if (adding)
        h.type(h.codeColumn(), s.newCode);
    h.type(h.nameColumn(), s.newName);
    QVERIFY(h.click(u"cancelButton"_s));

    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QCOMPARE(h.count(), 2);
    QCOMPARE(h.storedName(s.code2), s.name2);
    // Cancel shows the last row again, code2, with its stored name.
    QCOMPARE(h.code()->text(), s.code2);
    QCOMPARE(h.nameLine()->text(), s.name2);
    QVERIFY(h.nameLine()->isReadOnly());
    QVERIFY(!h.find(u"saveButton"_s)->isEnabled());
    QVERIFY(h.find(u"lastButton"_s)->isEnabled());
    QVERIFY(h.dialogs.shown.isEmpty());
}

void tst_Registers::emptyCodeIsRefused_data()
{
    // Same rows as editSavesTheAnchoredRow: one per register.
    editSavesTheAnchoredRow_data();
}

void tst_Registers::emptyCodeIsRefused()
{
    QFETCH(QString, screen);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    // No rows are seeded; the register starts empty.
    QVERIFY(h.open());

    QVERIFY(h.click(u"addButton"_s));
    h.type(h.nameColumn(), s.newName);
    h.fillDates();
    QVERIFY(h.click(u"saveButton"_s));

    // An empty code is refused on save with a plain message, nothing is stored, the screen stays
    // in add with the focus on the code and keeps the typed name.
    QCOMPARE(h.dialogs.texts(), QStringList{kNoCode});
    QCOMPARE(h.dialogs.shown.first().kind, Dialogs::Kind::Plain);
    QCOMPARE(h.count(), 0);
    QCOMPARE(h.view()->stateText(), u"add"_s);
    QVERIFY(h.code()->hasFocus());
    QCOMPARE(h.nameLine()->text(), s.newName);
}

// Edit and Delete on an empty register write nothing and report nothing.
void tst_Registers::emptyRegisterWritesNothing()
{
    Harness h(u"TRef_Cust"_s);
    QVERIFY(h.open());
    // Edit is pressed with no current row; what is typed and saved must not create a row, and the
    // screen goes back to browse.
    QVERIFY(h.click(u"editButton"_s));
    h.type(u"cust_no"_s, u"C001"_s);
    h.type(u"cust_name"_s, u"ร้านใหม่"_s);
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.count(), 0);
    QCOMPARE(h.view()->stateText(), u"normal"_s);

    // Delete still asks first; answering Yes with no row leaves the table empty.
    h.dialogs.answer({true});
    QVERIFY(h.click(u"deleteButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList{kAskDelete});
    QCOMPARE(h.count(), 0);
}

void tst_Registers::navigatorMovesAndShows()
{
    const Sample s = sampleOf(u"TRef_Sale"_s);
    Harness h(s.screen);
    h.seedSample();
    QVERIFY(h.open());
    QCOMPARE(h.nameLine()->text(), s.name2);
    // The first Prior goes from code2 to code1; the second finds no earlier row and stays on row
    // 0.
    QVERIFY(h.click(u"priorButton"_s));
    QCOMPARE(h.nameLine()->text(), s.name1);
    QVERIFY(h.click(u"priorButton"_s));
    QCOMPARE(h.view()->currentRow(), 0);
    QVERIFY(h.click(u"nextButton"_s));
    QCOMPARE(h.code()->text(), s.code2);
    QVERIFY(h.click(u"firstButton"_s));
    QCOMPARE(h.code()->text(), s.code1);
    QVERIFY(h.click(u"lastButton"_s));
    QCOMPARE(h.code()->text(), s.code2);
    // Numbers are shown as stored.
    QCOMPARE(h.fieldText(u"salary"_s), u"0"_s);
}

void tst_Registers::refreshKeepsTheRow_data()
{
    QTest::addColumn<QString>("screen");
    // One detailed register and one code list.
    QTest::newRow("detailed") << u"TRef_Cust"_s;
    QTest::newRow("code list") << u"TRef_Service"_s;
}

// Refresh shows what other users changed and keeps the current row; a current row deleted
// meanwhile gives way to the row at its place.
void tst_Registers::refreshKeepsTheRow()
{
    QFETCH(QString, screen);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    // code1 is made current before the table is changed behind the screen.
    QVERIFY(h.click(u"firstButton"_s));

    // The rename and the extra row go through the harness's own connection, as another user would.
    QVERIFY(!h.db.exec(u"update %1 set %2 = 'ชื่อใหม่' where %3 = :pcode"_s.arg(
                           h.def().table, h.nameColumn(), h.codeColumn()),
                       {{u":pcode"_s, s.code1}}));
    h.seed(u"Z9"_s, u"แถวใหม่"_s);
    QVERIFY(h.click(u"refreshButton"_s));
    // Refresh picks up the third row and the new name while code1 stays current.
    QCOMPARE(h.view()->rowCount(), 3);
    QCOMPARE(h.code()->text(), s.code1);
    QCOMPARE(h.nameLine()->text(), u"ชื่อใหม่"_s);

    // The current row code1 is deleted; on refresh its place, row 0, is taken by code2.
    QVERIFY(!h.db.exec(u"delete from %1 where %2 = :pcode"_s.arg(h.def().table, h.codeColumn()),
                       {{u":pcode"_s, s.code1}}));
    QVERIFY(h.click(u"refreshButton"_s));
    QCOMPARE(h.view()->rowCount(), 2);
    QCOMPARE(h.view()->currentRow(), 0);
    QCOMPARE(h.code()->text(), s.code2);
    QVERIFY(h.dialogs.shown.isEmpty());
}

// "เลิก" closes the window and frees the screen.
void tst_Registers::exitClosesTheWindow()
{
    Harness h(u"TRef_Ill"_s);
    QVERIFY(h.open());
    // QPointer turns null once the screen is destroyed.
    QPointer<RegisterScreen> screen = h.view();
    QVERIFY(h.click(u"exitButton"_s));
    // The screen can be destroyed after the click returns, so the check waits.
    QTRY_VERIFY(screen.isNull());
    // The sub-window is gone from the area too.
    QVERIFY(h.area->subWindowList().isEmpty());
}

void tst_Registers::codeCheck_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("stored");
    // "normal" means no button is pressed before the check.
    QTest::addColumn<QString>("state");   // "add", "edit" or "normal"
    QTest::addColumn<QString>("typed");   // typed into the code field; empty: as shown
    QTest::addColumn<bool>("message");    // "รหัสข้อมูลซ้ำ ..." shown
    QTest::addColumn<QString>("focus");   // field with the focus afterwards

    // From these rows: in add the message shows when a stored code begins with the typed text,
    // case-sensitively, including an equal code; "C00" hits C001 while "C0012", "c001" and an
    // empty code do not. Where the message shows, focus stays on the code; otherwise it moves to
    // the name.
    const QString cust = u"TRef_Cust"_s;
    QTest::newRow("detailed add: same code")
        << cust << u"C001"_s << u"add"_s << u"C001"_s << true << u"code"_s;
    QTest::newRow("detailed add: prefix of a code")
        << cust << u"C001"_s << u"add"_s << u"C00"_s << true << u"code"_s;
    QTest::newRow("detailed add: longer than a code")
        << cust << u"C001"_s << u"add"_s << u"C0012"_s << false << u"name"_s;
    QTest::newRow("detailed add: other case")
        << cust << u"C001"_s << u"add"_s << u"c001"_s << false << u"name"_s;
    QTest::newRow("detailed add: empty code")
        << cust << u"C001"_s << u"add"_s << u""_s << false << u"name"_s;
    // A detailed register in edit or browse shows nothing for a found code and keeps the focus on
    // the code; a changed code that is not found moves the focus on.
    QTest::newRow("detailed edit: found, nothing happens")
        << cust << u"C001"_s << u"edit"_s << u"C00"_s << false << u"code"_s;
    QTest::newRow("detailed edit: changed code not found")
        << cust << u"C001"_s << u"edit"_s << u"C009"_s << false << u"name"_s;
    QTest::newRow("detailed browse: found, nothing happens")
        << cust << u"C001"_s << u"normal"_s << u""_s << false << u"code"_s;
    QTest::newRow("detailed supplier add: prefix")
        << u"TRef_Supply"_s << u"S001"_s << u"add"_s << u"S0"_s << true << u"code"_s;
    QTest::newRow("detailed employee add: prefix")
        << u"TRef_Sale"_s << u"E01"_s << u"add"_s << u"E"_s << true << u"code"_s;
    QTest::newRow("detailed project add: longer")
        << u"TRef_Project"_s << u"P01"_s << u"add"_s << u"P012"_s << false << u"name"_s;

    const QString ill = u"TRef_Ill"_s;
    // A code list behaves the same in add; in edit its read-only code finds its own row, shows the
    // message and still moves to the name, and in browse it moves on silently.
    QTest::newRow("code list add: same code")
        << ill << u"I01"_s << u"add"_s << u"I01"_s << true << u"code"_s;
    QTest::newRow("code list add: prefix")
        << ill << u"I01"_s << u"add"_s << u"I0"_s << true << u"code"_s;
    QTest::newRow("code list add: not found")
        << ill << u"I01"_s << u"add"_s << u"I02"_s << false << u"name"_s;
    QTest::newRow("code list edit: read-only code finds its own row")
        << ill << u"I01"_s << u"edit"_s << u""_s << true << u"name"_s;
    QTest::newRow("code list browse: found")
        << ill << u"I01"_s << u"normal"_s << u""_s << false << u"name"_s;
    QTest::newRow("code list type add: prefix")
        << u"TRef_Type"_s << u"T01"_s << u"add"_s << u"T"_s << true << u"code"_s;
    QTest::newRow("code list vaccine add: prefix")
        << u"TRef_Service"_s << u"V01"_s << u"add"_s << u"V0"_s << true << u"code"_s;
}

void tst_Registers::codeCheck()
{
    QFETCH(QString, screen);
    QFETCH(QString, stored);
    QFETCH(QString, state);
    QFETCH(QString, typed);
    QFETCH(bool, message);
    QFETCH(QString, focus);
    Harness h(screen);
    // One stored row with the sample's code; its name is not looked at.
    h.seed(stored, u"ชื่อเดิม"_s);
    QVERIFY(h.open());

    if (state == u"add"_s)
        QVERIFY(h.click(u"addButton"_s));
    else if (state == u"edit"_s)
        QVERIFY(h.click(u"editButton"_s));
    // The code is typed only in add or edit, and only when editable; a code list in edit keeps its
    // shown code.
    if (state != u"normal"_s && !h.code()->isReadOnly())
        h.type(h.codeColumn(), typed);
    // Focus is set before Return so the focus afterwards shows only what the check did.
    h.code()->setFocus();
    h.enter(h.codeColumn());

    // Either no dialog at all or the duplicate message alone.
    QCOMPARE(h.dialogs.texts(), message ? QStringList{kDuplicate} : QStringList());
    if (message)
        QCOMPARE(h.dialogs.shown.first().kind, Dialogs::Kind::Plain);
    QVERIFY((focus == u"code"_s ? h.code() : h.nameLine())->hasFocus());
    // The check blocks nothing and changes no state.
    QCOMPARE(h.view()->stateText(), state);
    QCOMPARE(h.count(), 1);
}

void tst_Registers::activationResets_data()
{
    QTest::addColumn<QString>("screen");
    // Each register is run with an edit and with an add in progress.
    QTest::addColumn<bool>("adding");
    for (const QString& name : memberNames()) {
        QTest::addRow("%s: edit", qPrintable(name)) << name << false;
        QTest::addRow("%s: add", qPrintable(name)) << name << true;
    }
}

// Going to another window and back gives up an add or edit in progress; the screen reads its
// list again and shows the last row.
void tst_Registers::activationResets()
{
    QFETCH(QString, screen);
    QFETCH(bool, adding);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    // A second sub-window gives the area somewhere to switch to; the screen's own window is made
    // active again before the editing starts.
    QMdiSubWindow* other = h.area->addSubWindow(new QWidget);
    other->show();
    h.area->setActiveSubWindow(h.sub);

    // The first row is made current so that ending on the last row afterwards shows the list was
    // read again.
    QVERIFY(h.click(u"firstButton"_s));
    QVERIFY(h.click(adding ? u"addButton"_s : u"editButton"_s));
    h.type(h.nameColumn(), u"พิมพ์ค้างไว้"_s);

    // Switching away and back gives the screen the activation that resets it; the row seeded
    // between the two switches must be in the list it reads.
    h.area->setActiveSubWindow(other);
    // Another user adds a row meanwhile; the code sorts last in every register.
    h.seed(u"Z9"_s, u"แถวใหม่"_s);
    h.area->setActiveSubWindow(h.sub);

    QCOMPARE(h.view()->stateText(), u"normal"_s);
    QCOMPARE(h.view()->rowCount(), 3);
    // Three rows after the new one, so the last row is index 2, the seeded Z9.
    QCOMPARE(h.view()->currentRow(), 2);
    QCOMPARE(h.code()->text(), u"Z9"_s);
    QCOMPARE(h.nameLine()->text(), u"แถวใหม่"_s);
    QVERIFY(h.nameLine()->isReadOnly());
    QVERIFY(h.find(u"addButton"_s)->isEnabled());
    QVERIFY(h.find(u"nextButton"_s)->isEnabled());
    QVERIFY(!h.find(u"saveButton"_s)->isEnabled());
    QCOMPARE(h.count(), 3);
    // The text typed before the switch was not saved.
    QCOMPARE(h.storedName(s.code1), s.name1);
    QVERIFY(h.dialogs.shown.isEmpty());
}

void tst_Registers::search_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("text");
    // The three seeded codes sort A1, B2, B3 at rows 0 to 2, and row 0 is current before the
    // search.
    QTest::addColumn<int>("row"); // current row afterwards; the first row is current before

    for (const QString& screen : {u"TRef_Cust"_s, u"TRef_Ill"_s}) {
        const QByteArray n = screen.toUtf8();
        // "B" stops on the first match in list order, B2 at row 1; "B3" reaches row 2; lowercase
        // "b" and "X" find nothing and leave row 0 current.
        QTest::addRow("%s: by code, first match in list order", n.data())
            << screen << true << u"B"_s << 1;
        QTest::addRow("%s: by code, whole code", n.data()) << screen << true << u"B3"_s << 2;
        QTest::addRow("%s: by code, case-sensitive", n.data()) << screen << true << u"b"_s << 0;
        QTest::addRow("%s: by code, no match", n.data()) << screen << true << u"X"_s << 0;
        // The name text matches only the third seeded name, row 2; the other name text matches
        // none and row 0 stays current.
        QTest::addRow("%s: by name", n.data()) << screen << false << u"ขว"_s << 2;
        QTest::addRow("%s: by name, no match", n.data()) << screen << false << u"ง"_s << 0;
    }
}

void tst_Registers::search()
{
    QFETCH(QString, screen);
    QFETCH(bool, byCode);
    QFETCH(QString, text);
    QFETCH(int, row);
    Harness h(screen);
    h.seed(u"A1"_s, u"กมล"_s);
    h.seed(u"B2"_s, u"ขจร"_s);
    h.seed(u"B3"_s, u"ขวัญ"_s);
    QVERIFY(h.open());
    // The first row is made current so a search that finds nothing can be told from one that does.
    QVERIFY(h.click(u"firstButton"_s));

    auto* panel = h.find<QWidget>(u"searchPanel"_s);
    auto* edit = h.find<QLineEdit>(u"searchEdit"_s);
    auto* label = h.find<QLabel>(u"searchLabel"_s);
    auto* list = h.find<QTableView>(u"searchList"_s);
    QVERIFY(panel && edit && label && list);
    // The panel stays hidden until Search is pressed, and then opens empty with the focus in its
    // edit line.
    QVERIFY(panel->isHidden());
    QVERIFY(h.click(u"searchButton"_s));
    QVERIFY(panel->isVisible());
    QVERIFY(edit->text().isEmpty());
    QVERIFY(edit->hasFocus());
    // By name when the window opens.
    QVERIFY(h.find<QRadioButton>(u"searchByNameRadio"_s)->isChecked());
    QCOMPARE(label->text(), u"ชื่อที่ต้องการค้นหา"_s);
    // Switching to search by code changes the label and keeps the focus in the edit line.
    if (byCode) {
        h.find(u"searchByCodeRadio"_s)->click();
        QCOMPARE(label->text(), u"รหัสที่ต้องการค้นหา"_s);
        QVERIFY(edit->hasFocus());
    }

    // Return runs the search, makes the found row current, shows it in the fields and moves the
    // focus to the back button.
    typeKeys(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(h.view()->currentRow(), row);
    QCOMPARE(h.code()->text(), h.view()->currentValue(h.codeColumn()).toString());
    QVERIFY(h.find(u"backButton"_s)->hasFocus());
    QVERIFY(h.dialogs.shown.isEmpty());

    // A click in the list makes the row current and copies its code or name.
    const QModelIndex index = list->model()->index(1, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCOMPARE(h.view()->currentRow(), 1);
    QCOMPARE(h.code()->text(), u"B2"_s);
    QCOMPARE(edit->text(), byCode ? u"B2"_s : u"ขจร"_s);

    // Back hides the panel and the normal buttons work again.
    QVERIFY(h.click(u"backButton"_s));
    QVERIFY(panel->isHidden());
    QVERIFY(h.find(u"addButton"_s)->isEnabled());
}

void tst_Registers::sortedFilteredListEditsTheChosenRow_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("list");
    // A detailed register's list is in its search panel; a code list shows its list directly.
    QTest::newRow("detailed register, search list") << u"TRef_Cust"_s << u"searchList"_s;
    QTest::newRow("code list, its list") << u"TRef_Ill"_s << u"listGrid"_s;
}

// The list sorted by a heading and filtered: a click on a row makes that row of the register
// current, and the edit saves that row.
void tst_Registers::sortedFilteredListEditsTheChosenRow()
{
    QFETCH(QString, screen);
    QFETCH(QString, list);
    Harness h(screen);
    h.seed(u"A1"_s, u"กมล"_s);
    h.seed(u"B2"_s, u"ขจร"_s);
    h.seed(u"B3"_s, u"ขวัญ"_s);
    h.seed(u"C4"_s, u"คำ"_s);
    QVERIFY(h.open());
    // The search list is only visible once the panel is open.
    if (list == u"searchList"_s)
        QVERIFY(h.click(u"searchButton"_s));
    auto* grid = h.find<QTableView>(list);
    auto* filter = h.find<QLineEdit>(list + u"Filter"_s);
    QVERIFY(grid && filter && grid->isVisible() && filter->isVisible());
    // Each list comes with a filter line and an export button named after it.
    QVERIFY(h.find<QToolButton>(list + u"Export"_s));

    // Sorted by code descending, the list reads C4, B3, B2, A1; the filter "b" leaves the two B
    // codes, so this filter ignores case.
    grid->sortByColumn(0, Qt::DescendingOrder);
    typeKeys(filter, u"b"_s);
    QCOMPARE(grid->model()->rowCount(), 2);
    // Shown first: B3, the register's third row.
    const QModelIndex first = grid->model()->index(0, 1);
    QCOMPARE(first.data().toString(), u"ขวัญ"_s);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    QCOMPARE(h.currentCode(), u"B3"_s);
    QCOMPARE(h.code()->text(), u"B3"_s);

    QVERIFY(h.click(u"editButton"_s));
    h.type(h.nameColumn(), u"ขวัญแก้"_s);
    QVERIFY(h.click(u"saveButton"_s));
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    QCOMPARE(h.storedName(u"B3"_s), u"ขวัญแก้"_s);
    // The other seeded rows keep their names; only the chosen row was written.
    for (const auto& [code, name] : {std::pair{u"A1"_s, u"กมล"_s}, std::pair{u"B2"_s, u"ขจร"_s},
                                     std::pair{u"C4"_s, u"คำ"_s}})
        QCOMPARE(h.storedName(code), name);
    // The saved row stays current and chosen in the sorted, filtered list.
    QCOMPARE(h.currentCode(), u"B3"_s);
    // After the save the list still points at B3 in its sorted, filtered order.
    QCOMPARE(grid->currentIndex().siblingAtColumn(0).data().toString(), u"B3"_s);
}

void tst_Registers::enterOrder_data()
{
    QTest::addColumn<QString>("screen");
    // The name field is the start; the last entry is the Save button rather than a field.
    QTest::addColumn<QStringList>("order"); // fields reached by Enter, from the name on, then Save

    QTest::newRow("customer") << u"TRef_Cust"_s
                              << QStringList{u"cust_add1"_s, u"cust_add2"_s, u"cust_add4"_s,
                                             u"cust_zip"_s,  u"cust_tel"_s,  u"cust_fax"_s,
                                             u"cust_cre"_s,  u"cust_group"_s, u"cust_taxno"_s,
                                             u"cust_branch"_s, u"cust_term"_s, u"saveButton"_s};
    QTest::newRow("employee") << u"TRef_Sale"_s
                              << QStringList{u"sale_add1"_s, u"sale_add2"_s, u"sale_add4"_s,
                                             u"sale_zip"_s,  u"sale_tel"_s,  u"sale_com"_s,
                                             u"salary"_s,    u"saveButton"_s};
    QTest::newRow("project") << u"TRef_Project"_s
                             << QStringList{u"proj_beg"_s, u"proj_end"_s, u"proj_memo"_s,
                                            u"saveButton"_s};
    // A code list goes from the name straight to Save.
    QTest::newRow("disease") << u"TRef_Ill"_s << QStringList{u"saveButton"_s};
}

void tst_Registers::enterOrder()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, order);
    Harness h(screen);
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    // Each step presses Return in the field reached by the last step and checks where the focus
    // went.
    QString from = h.nameColumn();
    h.field(from)->setFocus();
    for (const QString& next : order) {
        h.enter(from);
        // saveButton is found as a widget by name; everything else is a field column, so only the
        // last step may name a button.
        QWidget* reached = next == u"saveButton"_s ? h.find(next) : h.field(next);
        QVERIFY2(reached->hasFocus(), qPrintable(from + u" -> "_s + next));
        from = next;
    }
    QVERIFY(h.dialogs.shown.isEmpty());
}

// The credit term: its entries in order, "สด" on add, and a choice moves on to the grade.
void tst_Registers::creditList()
{
    Harness h(u"TRef_Cust"_s);
    QVERIFY(h.open());
    auto* box = qobject_cast<QComboBox*>(h.field(u"cust_cre"_s));
    QVERIFY(box);
    QStringList entries;
    // Sixteen entries, days first and then months.
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    QCOMPARE(entries, (QStringList{u"สด"_s, u"3 ว."_s, u"7 ว."_s, u"15 ว."_s, u"30 ว."_s,
                                   u"45 ว."_s, u"60 ว."_s, u"90 ว."_s, u"120 ว."_s, u"0 ด."_s,
                                   u"1 ด."_s, u"2 ด."_s, u"3 ด."_s, u"4 ด."_s, u"5 ด."_s,
                                   u"6 ด."_s}));

    QVERIFY(h.click(u"addButton"_s));
    // Add sets the list to its first entry.
    QCOMPARE(box->currentText(), u"สด"_s);
    box->setFocus();
    // Down picks the next entry, and making a choice moves the focus on to the grade field.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), u"3 ว."_s);
    QVERIFY(h.field(u"cust_group"_s)->hasFocus());

    // In browse the list cannot be changed.
    QVERIFY(h.click(u"cancelButton"_s));
    const QString shown = box->currentText();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), shown);
}

// The usual credit term is optional: a party saved without one keeps none, and the days typed
// are what the entry screen offers.
void tst_Registers::usualTermIsKept()
{
    const Sample s = sampleOf(u"TRef_Cust"_s);
    Harness h(u"TRef_Cust"_s);
    QVERIFY(h.open());
    // A separate connection reads the stored term, apart from the screen and the harness.
    Database db;
    const auto stored = [&] {
        return db.value(u"select cust_term from customer where cust_no = :pno"_s,
                        {{u":pno"_s, s.newCode}});
    };
    QVERIFY(h.click(u"addButton"_s));
    h.type(h.codeColumn(), s.newCode);
    h.type(h.nameColumn(), s.newName);
    QVERIFY(h.click(u"saveButton"_s));
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    // Saved without a term, the column stays NULL.
    QVERIFY(stored().isNull());

    QVERIFY(h.click(u"editButton"_s));
    h.type(u"cust_term"_s, u"30"_s);
    QVERIFY(h.click(u"saveButton"_s));
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    // After editing with "30", the column holds the number 30.
    QCOMPARE(stored().toInt(), 30);
}

void tst_Registers::listsFitTheirChoices_data()
{
    QTest::addColumn<QString>("screen");
    // Only these two registers have drop-down fields.
    QTest::newRow("customers") << u"TRef_Cust"_s;
    QTest::newRow("suppliers") << u"TRef_Supply"_s;
}

// Every choice of a drop-down list shows whole in its box ("สำนักงานใหญ่" of the branch among
// them), with the line's own margins.
void tst_Registers::listsFitTheirChoices()
{
    QFETCH(QString, screen);
    Harness h(screen);
    QVERIFY(h.open());
    int lists = 0;
    for (const EntryField& f : h.def().fields) {
        auto* box = qobject_cast<QComboBox*>(h.field(f.column));
        if (!box)
            continue;
        ++lists;
        // The text is measured in the list's own edit line, with its font and margins.
        QLineEdit* line = box->lineEdit();
        const QFontMetrics fm = line->fontMetrics();
        // The room is the line's width minus its left and right text margins.
        const int room = line->width() - line->textMargins().left() - line->textMargins().right();
        for (const QString& choice : f.choices) {
            // A choice needs the larger of its advance and its bounding box's right edge, plus the
            // margins and the cursor.
            const int needs = std::max(fm.horizontalAdvance(choice), fm.boundingRect(choice).right())
                              + 2 * 2 + 1; // the line's margins and its cursor
            QVERIFY2(room >= needs,
                     qPrintable(u"%1: %2 < %3"_s.arg(choice).arg(room).arg(needs)));
        }
    }
    // Both screens have exactly two drop-down fields; a different count means a list was added or
    // lost.
    QCOMPARE(lists, 2);
}

void tst_Registers::emptyNumberFieldIsRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // Empty and blank-only numbers are refused; a real number passes.
    QTest::newRow("commission empty") << u"sale_com"_s << u""_s << true;
    QTest::newRow("salary empty") << u"salary"_s << u""_s << true;
    QTest::newRow("salary blank") << u"salary"_s << u"  "_s << true;
    QTest::newRow("salary given") << u"salary"_s << u"9000"_s << false;
}

void tst_Registers::emptyNumberFieldIsRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    Harness h(u"TRef_Sale"_s);
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    // Focus goes into the number field first so that moving it away afterwards sets off the check
    // on leaving.
    h.field(column)->setFocus();
    h.type(column, text);
    h.field(u"sale_name"_s)->setFocus();
    // Processes the focus change so the check can run before the checks below.
    QCoreApplication::processEvents();

    if (refused) {
        // The message can arrive through later events, so the comparison waits; the focus is sent
        // back to the refused field.
        QTRY_COMPARE(h.dialogs.texts(), QStringList{kEnterNumber});
        QVERIFY(h.field(column)->hasFocus());
    } else {
        QVERIFY(h.dialogs.shown.isEmpty());
        QVERIFY(h.field(u"sale_name"_s)->hasFocus());
    }
    // Either way the screen stays in add; nothing is saved.
    QCOMPARE(h.view()->stateText(), u"add"_s);
}

void tst_Registers::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Dialogs::Kind>("kind");

    // The messages name the field.
    const auto number = [](const QString& field, const QString& t) {
        return u"%1 : \"%2\" ไม่ใช่ตัวเลข กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(field, t);
    };
    QTest::newRow("commission not a number")
        << u"TRef_Sale"_s << u"sale_com"_s << u"abc"_s << number(u"คอมมิสชั่น"_s, u"abc"_s)
        << Dialogs::Kind::Error;
    QTest::newRow("salary with a separator")
        << u"TRef_Sale"_s << u"salary"_s << u"12,000"_s << number(u"เงินเดือน"_s, u"12,000"_s)
        << Dialogs::Kind::Error;
    // The usual term must be whole days from 0 to 365: 366 and 7.5 are both refused.
    QTest::newRow("usual term beyond a year")
        << u"TRef_Cust"_s << u"cust_term"_s << u"366"_s
        << u"ระยะเวลาเครดิตต้องเป็นจำนวนวัน 0 ถึง 365"_s << Dialogs::Kind::Error;
    QTest::newRow("usual term in part days")
        << u"TRef_Supply"_s << u"cust_term"_s << u"7.5"_s
        << u"ระยะเวลาเครดิตต้องเป็นจำนวนวัน 0 ถึง 365"_s << Dialogs::Kind::Error;
    // Dates not in full two-digit day and month form are incomplete, such as an empty field or
    // "1/2/2567"; 30/02/2567 is complete but no real day.
    QTest::newRow("start date empty") << u"TRef_Project"_s << u"proj_beg"_s << u""_s
                                      << u"วันที่เริ่มต้น : "_s + kDateIncomplete
                                      << Dialogs::Kind::Information;
    QTest::newRow("start date short") << u"TRef_Project"_s << u"proj_beg"_s << u"1/2/2567"_s
                                      << u"วันที่เริ่มต้น : "_s + kDateIncomplete
                                      << Dialogs::Kind::Information;
    QTest::newRow("end date no such day") << u"TRef_Project"_s << u"proj_end"_s
                                          << u"30/02/2567"_s
                                          << u"วันที่สิ้นสุด : "_s + kDateWrong
                                          << Dialogs::Kind::Information;
}

void tst_Registers::badInputWritesNothing()
{
    QFETCH(QString, screen);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(Dialogs::Kind, kind);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    h.type(h.codeColumn(), s.newCode);
    h.type(h.nameColumn(), s.newName);
    // Dates are filled before the bad text is typed, so the date rows replace one valid date with
    // the bad one.
    h.fillDates();
    h.type(column, text);
    QVERIFY(h.click(u"saveButton"_s));

    // Exactly one message, of the row's kind; nothing stored, still in add, focus on the bad field
    // and its text left as typed.
    QCOMPARE(h.dialogs.texts(), QStringList{message});
    QCOMPARE(h.dialogs.shown.first().kind, kind);
    QCOMPARE(h.count(), 0);
    QCOMPARE(h.view()->stateText(), u"add"_s);
    QVERIFY(h.field(column)->hasFocus());
    QCOMPARE(h.fieldText(column), text);
}

void tst_Registers::entryLimits_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("kept");

    // Limits given for the screens, cut to the column where the column is narrower.
    QTest::newRow("customer code") << u"TRef_Cust"_s << u"cust_no"_s << 7 << 5;
    QTest::newRow("customer name") << u"TRef_Cust"_s << u"cust_name"_s << 60 << 50;
    QTest::newRow("customer grade: the column holds 1") << u"TRef_Cust"_s << u"cust_group"_s
                                                         << 3 << 1;
    QTest::newRow("address: the column holds 80") << u"TRef_Cust"_s << u"cust_add1"_s << 90
                                                   << 80;
    QTest::newRow("telephone: the column holds 25") << u"TRef_Supply"_s << u"cust_tel"_s << 30
                                                     << 25;
    QTest::newRow("credit term: the column holds 6") << u"TRef_Cust"_s << u"cust_cre"_s << 8
                                                      << 6;
    QTest::newRow("employee name") << u"TRef_Sale"_s << u"sale_name"_s << 60 << 50;
    QTest::newRow("salary") << u"TRef_Sale"_s << u"salary"_s << 45 << 40;
    QTest::newRow("project code") << u"TRef_Project"_s << u"proj_no"_s << 12 << 10;
    QTest::newRow("project date") << u"TRef_Project"_s << u"proj_beg"_s << 12 << 10;
    // Remarks take all 300 characters typed.
    QTest::newRow("project remarks: no limit") << u"TRef_Project"_s << u"proj_memo"_s << 300
                                               << 300;
    QTest::newRow("type code") << u"TRef_Type"_s << u"animal_no"_s << 5 << 3;
    QTest::newRow("type name: the column holds 30") << u"TRef_Type"_s << u"animal_name"_s
                                                     << 40 << 30;
    QTest::newRow("vaccine name: the column holds 40") << u"TRef_Service"_s << u"vac_name"_s
                                                        << 45 << 40;
    QTest::newRow("disease name: the column holds 40") << u"TRef_Ill"_s << u"ill_name"_s << 45
                                                        << 40;
}

void tst_Registers::entryLimits()
{
    QFETCH(QString, screen);
    QFETCH(QString, column);
    QFETCH(int, typed);
    QFETCH(int, kept);
    Harness h(screen);
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    // A string of one repeated Thai letter, so characters and not bytes are counted.
    h.type(column, QString(typed, u'ก'));
    QCOMPARE(h.fieldText(column), QString(kept, u'ก'));
}

void tst_Registers::overlongStoredValue_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer grade")
        << u"TRef_Cust"_s << u"cust_group"_s << u"AB"_s
        << u"ข้อมูล \"เกรด\" ยาวเกินไป เก็บได้ไม่เกิน 1 ตัวอักษร"_s;
    QTest::newRow("disease name")
        << u"TRef_Ill"_s << u"ill_name"_s << QString(45, u'ข')
        << u"ข้อมูล \"ชื่อ\" ยาวเกินไป เก็บได้ไม่เกิน 40 ตัวอักษร"_s;
}

// A value already stored longer than its column (written by other means) is shown whole, and
// saving it is refused until it is shortened: nothing is cut off unseen.
void tst_Registers::overlongStoredValue()
{
    QFETCH(QString, screen);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // Only the SQLite file can hold the overlong value to begin with.
    if (TestStore::isServer())
        QSKIP("The server keeps no value longer than its column.");
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seed(s.code1, s.name1);
    // Without a where clause every row is updated, which here is the single seeded row.
    QVERIFY(!h.db.exec(u"update %1 set %2 = :pvalue"_s.arg(h.def().table, column),
                       {{u":pvalue"_s, value}}));
    QVERIFY(h.open());
    // The field shows the whole stored value on opening, nothing cut.
    QCOMPARE(h.fieldText(column), value);

    QVERIFY(h.click(u"editButton"_s));
    // Another field is changed so that the save has something of its own to write.
    if (column != h.nameColumn())
        h.type(h.nameColumn(), s.newName);
    QVERIFY(h.click(u"saveButton"_s));
    // The save is refused with an error naming the field and its limit; the screen stays in edit
    // with the focus on that field and the stored row is untouched.
    QCOMPARE(h.dialogs.texts(), QStringList{message});
    QCOMPARE(h.dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(h.view()->stateText(), u"edit"_s);
    QVERIFY(h.field(column)->hasFocus());
    QCOMPARE(h.stored(s.code1).value(column).toString(), value);
    // The name stored is the overlong value when the name itself was the overlong column.
    QCOMPARE(h.storedName(s.code1), column == h.nameColumn() ? value : s.name1);

    // Shortened, it saves.
    h.dialogs.clear();
    // Shortened to one character, the value fits either column and saves without a message.
    h.type(column, value.left(1));
    QVERIFY(h.click(u"saveButton"_s));
    QVERIFY(h.dialogs.shown.isEmpty());
    QCOMPARE(h.stored(s.code1).value(column).toString(), value.left(1));
}

void tst_Registers::lockedTableInCodeList_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("retry");
    // Three code lists, three operations and two answers give eighteen rows.
    for (const Sample& s : codeListSamples()) {
        for (const QString& op : {u"delete"_s, u"edit"_s, u"add"_s}) {
            for (const bool retry : {true, false}) {
                QTest::addRow("%s: %s, %s", qPrintable(s.screen), qPrintable(op),
                              retry ? "Yes" : "No")
                    << s.screen << op << retry;
            }
        }
    }
}

// Another connection holds the write lock: the shared handler asks whether to try again. Yes
// (with the lock released meanwhile) completes the change; No gives it up without a further
// message and the screen keeps its state.
void tst_Registers::lockedTableInCodeList()
{
    QFETCH(QString, screen);
    QFETCH(QString, operation);
    QFETCH(bool, retry);
    // Only the SQLite file locks the whole store this way.
    if (TestStore::isServer())
        QSKIP("The server locks rows, not the whole store (tst_serverstore: row locks).");
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());

    Database other;
    // The other connection's open transaction writes a row, holding the store's write lock until
    // rollback.
    QVERIFY(!other.begin());
    QVERIFY(!other.exec(u"update farmsys set SKIN2 = '0'"_s));
    const QString question = operation == u"delete"_s ? kLockedDelete
                             : operation == u"edit"_s  ? kLockedEdit
                                                       : kLockedPost;
    int asked = 0;
    // Only the lock question counts; the delete question also goes through this callback and is
    // ignored.
    h.dialogs.onQuestion = [&](const ScriptedDialogs::Shown& shown) {
        if (shown.text != question)
            return;
        ++asked;
        // The other user finishes while the question is on the screen.
        if (retry)
            other.rollback();
    };

    QStringList expected;
    if (operation == u"delete"_s) {
        // Delete asks twice: Yes to the delete question first, then the retry answer to the lock
        // question.
        h.dialogs.answer({true, retry});
        QVERIFY(h.click(u"deleteButton"_s));
        expected = {kAskDelete, question};
    } else {
        QVERIFY(h.click(operation == u"edit"_s ? u"editButton"_s : u"addButton"_s));
        if (operation == u"add"_s)
            h.type(h.codeColumn(), s.newCode);
        h.type(h.nameColumn(), s.newName);
        // Edit and add only see the lock question, raised on save.
        h.dialogs.answer({retry});
        QVERIFY(h.click(u"saveButton"_s));
        expected = {question};
    }
    QCOMPARE(h.dialogs.texts(), expected);
    // The lock question is asked exactly once, whatever the answer.
    QCOMPARE(asked, 1);
    // Releases the lock when the answer was No; after a Yes it has already been released.
    other.rollback();

    if (operation == u"delete"_s) {
        // Yes deletes code2, the shown last row, so code1 is left and shown; No keeps both rows
        // and code2.
        QCOMPARE(h.count(), retry ? 1 : 2);
        QCOMPARE(h.stored(s.code2).isEmpty(), retry);
        QCOMPARE(h.view()->stateText(), u"normal"_s);
        QCOMPARE(h.code()->text(), retry ? s.code1 : s.code2);
    } else if (operation == u"edit"_s) {
        QCOMPARE(h.storedName(s.code2), retry ? s.newName : s.name2);
        // No leaves the edit open with the typed name still shown, and nothing is stored.
        QCOMPARE(h.view()->stateText(), retry ? u"normal"_s : u"edit"_s);
        QCOMPARE(h.nameLine()->text(), s.newName);
    } else {
        // Yes adds a third row; No keeps the screen in add with the new code still typed.
        QCOMPARE(h.count(), retry ? 3 : 2);
        QCOMPARE(h.storedName(s.newCode), retry ? s.newName : QString());
        QCOMPARE(h.view()->stateText(), retry ? u"normal"_s : u"add"_s);
        QCOMPARE(h.code()->text(), s.newCode);
    }
}

void tst_Registers::rowGoneMeanwhile_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("deleting");
    // Each register is run with a delete and with an edit.
    for (const Sample& s : samples()) {
        QTest::addRow("%s: delete", qPrintable(s.screen)) << s.screen << true;
        QTest::addRow("%s: edit", qPrintable(s.screen)) << s.screen << false;
    }
}

// The row shown was deleted by another user (a second connection): the shared handler's
// message shows once, the list is read again and nothing is written.
void tst_Registers::rowGoneMeanwhile()
{
    QFETCH(QString, screen);
    QFETCH(bool, deleting);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    QCOMPARE(h.code()->text(), s.code2);
    // code2, the shown row, is deleted through the harness's connection after the screen has read
    // its list.
    QVERIFY(!h.db.exec(u"delete from %1 where %2 = :pcode"_s.arg(h.def().table, h.codeColumn()),
                       {{u":pcode"_s, s.code2}}));

    if (deleting) {
        h.dialogs.answer({true});
        QVERIFY(h.click(u"deleteButton"_s));
        // Delete shows its question first, then the warning that the row is gone; the screen ends
        // up browsing.
        QCOMPARE(h.dialogs.texts(), (QStringList{kAskDelete, kGoneOnDelete}));
        QCOMPARE(h.view()->stateText(), u"normal"_s);
    } else {
        QVERIFY(h.click(u"editButton"_s));
        h.type(h.nameColumn(), s.newName);
        h.fillDates();
        QVERIFY(h.click(u"saveButton"_s));
        // An edit only learns of it on save and stays in edit.
        QCOMPARE(h.dialogs.texts(), QStringList{kGoneOnEdit});
        QCOMPARE(h.view()->stateText(), u"edit"_s);
    }
    QCOMPARE(h.dialogs.shown.last().kind, Dialogs::Kind::Warning);
    // The list is read again: one row on screen and in the table, with code1 unchanged.
    QCOMPARE(h.view()->rowCount(), 1);
    QCOMPARE(h.count(), 1);
    QCOMPARE(h.storedName(s.code1), s.name1);
}

void tst_Registers::duplicateCodeIsRefused_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("adding");
    for (const Sample& s : samples()) {
        QTest::addRow("%s: add", qPrintable(s.screen)) << s.screen << true;
        // A code list locks the code while a row is edited.
        if (!s.codeList)
            QTest::addRow("%s: edit", qPrintable(s.screen)) << s.screen << false;
    }
}

// A code another row has is refused with the message on save; nothing is written and the
// code field takes the focus.
void tst_Registers::duplicateCodeIsRefused()
{
    QFETCH(QString, screen);
    QFETCH(bool, adding);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    QCOMPARE(h.code()->text(), s.code2);

    QVERIFY(h.click(adding ? u"addButton"_s : u"editButton"_s));
    // code1 is taken by the other row; the save is refused, the state kept, the focus on the code
    // and neither row changed.
    h.type(h.codeColumn(), s.code1);
    h.type(h.nameColumn(), s.newName);
    h.fillDates();
    QVERIFY(h.click(u"saveButton"_s));
    QCOMPARE(h.dialogs.texts(), QStringList{kDuplicate});
    QCOMPARE(h.view()->stateText(), adding ? u"add"_s : u"edit"_s);
    QVERIFY(h.code()->hasFocus());
    QCOMPARE(h.count(), 2);
    QCOMPARE(h.storedName(s.code1), s.name1);
    QCOMPARE(h.storedName(s.code2), s.name2);

    // Its own code is no duplicate of itself.
    if (!adding) {
        // Setting the edited row's own code back is accepted and saves the new name, since its own
        // row does not count as a duplicate.
        h.dialogs.clear();
        h.type(h.codeColumn(), s.code2);
        QVERIFY(h.click(u"saveButton"_s));
        QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
        QCOMPARE(h.storedName(s.code2), s.newName);
    }
}

// A file made before codes were unique may hold two rows with one code: the delete takes the
// row shown and leaves the other.
void tst_Registers::deleteTakesOneRowOfADuplicate()
{
    Harness h(u"TRef_Cust"_s);
    // Without this unique index two rows can share a code.
    QVERIFY(!h.db.exec(u"drop index customer_no"_s));
    h.seed(u"C001"_s, u"ร้านเดิม"_s);
    h.seed(u"C001"_s, u"แถวว่างที่ซ้ำ"_s);
    QVERIFY(h.open());
    // The last of the list, the second row seeded, is shown.
    QCOMPARE(h.nameLine()->text(), u"แถวว่างที่ซ้ำ"_s);

    h.dialogs.answer({true});
    QVERIFY(h.click(u"deleteButton"_s));
    // One row is left, the first one seeded.
    QCOMPARE(h.count(), 1);
    QCOMPARE(h.storedName(u"C001"_s), u"ร้านเดิม"_s);
}

void tst_Registers::deleteOfACodeInUseAsks_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("uses"); // statements that use the first sample's code :pcode
    QTest::addColumn<QString>("question");
    // Inserts a document line with the first sample's code bound to :pcode; the table and code
    // column are filled in per row.
    const QString line = u"insert into %1 (bill_no, %2) values ('B1', :pcode)"_s;
    // Two sale lines for one customer: the question names a count of 2.
    QTest::newRow("customer: two sale lines")
        << u"TRef_Cust"_s
        << QStringList{line.arg(u"outstock"_s, u"cust_no"_s), line.arg(u"outstock"_s, u"cust_no"_s)}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 2 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
    // A purchase line does not count against a customer, so only the usual question is asked.
    QTest::newRow("customer: a purchase line is a supplier's")
        << u"TRef_Cust"_s << QStringList{line.arg(u"instock"_s, u"cust_no"_s)} << kAskDelete;
    QTest::newRow("supplier: a purchase line")
        << u"TRef_Supply"_s << QStringList{line.arg(u"instock"_s, u"cust_no"_s)}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 1 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
    // An employee counts in sale and purchase lines alike, giving 2.
    QTest::newRow("employee: a sale and a purchase line")
        << u"TRef_Sale"_s
        << QStringList{line.arg(u"outstock"_s, u"sale_no"_s), line.arg(u"instock"_s, u"sale_no"_s)}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 2 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
    QTest::newRow("project: a death record")
        << u"TRef_Project"_s
        << QStringList{u"insert into dead (accessory_no, proj_no) values ('A1', :pcode)"_s}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 1 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
    QTest::newRow("product type: a product")
        << u"TRef_Type"_s
        << QStringList{u"insert into product (pro_no, animal) values ('A1', :pcode)"_s}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 1 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
    QTest::newRow("vaccine: a vaccination record")
        << u"TRef_Service"_s
        << QStringList{u"insert into vacine (accessory_no, vac_no) values ('A1', :pcode)"_s}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 1 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
    QTest::newRow("disease: an illness record")
        << u"TRef_Ill"_s
        << QStringList{u"insert into ill (accessory_no, ill_no) values ('A1', :pcode)"_s}
        << u"ข้อมูลนี้ถูกใช้อยู่ใน 1 รายการ (เอกสารหรือบันทึกฟาร์ม) ต้องการลบข้อมูลนี้ ?"_s;
}

// Deleting a code that documents or farm records use says how many and asks; No keeps it.
void tst_Registers::deleteOfACodeInUseAsks()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, uses);
    QFETCH(QString, question);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    // Every use statement must succeed, or the count in the question would be off.
    for (const QString& sql : uses)
        QVERIFY(!h.db.exec(sql, {{u":pcode"_s, s.code1}}));
    QVERIFY(h.open());
    // The first row, code1, is the one in use.
    h.click(u"firstButton"_s);
    QCOMPARE(h.code()->text(), s.code1);

    // No first, which keeps the row; then Yes, which deletes it. Each round clears the dialogs and
    // queues its own answer.
    for (const bool yes : {false, true}) {
        h.dialogs.clear();
        h.dialogs.answer({yes});
        QVERIFY(h.click(u"deleteButton"_s));
        QCOMPARE(h.dialogs.texts(), QStringList{question});
        QVERIFY(h.dialogs.shown.first().question);
        QCOMPARE(h.count(), yes ? 1 : 2);
        QCOMPARE(h.stored(s.code1).isEmpty(), yes);
    }
}

void tst_Registers::lostSessionOnSave_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("inside"); // ended as the row is written, else just before the save
    QTest::addColumn<bool>("again");  // the answer to the question whether to try again
    // One detailed register and one code list.
    for (const QString& screen : {u"TRef_Cust"_s, u"TRef_Type"_s}) {
        QTest::addRow("%s: before", qPrintable(screen)) << screen << false << false;
        QTest::addRow("%s: inside, given up", qPrintable(screen)) << screen << true << false;
        QTest::addRow("%s: inside, tried again", qPrintable(screen)) << screen << true << true;
    }
}

void tst_Registers::lostSessionOnSave()
{
    // Only a server can end the screen's session from outside.
    if (!TestStore::isServer())
        QSKIP("A session that the server ends is the server store's.");
    QFETCH(QString, screen);
    QFETCH(bool, inside);
    QFETCH(bool, again);
    const Sample s = sampleOf(screen);
    Harness h(screen);
    h.seedSample();
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    h.type(h.codeColumn(), s.newCode);
    h.type(h.nameColumn(), s.newName);
    h.fillDates();

    // The screen's session is ended from another connection: before the first statement of the
    // save, or just before the row is written.
    bool ended = false;
    // Called for each statement run: skips once the session is ended, statements of the harness's
    // own connection and other threads; with inside set it waits for the insert. The connection
    // that runs the statement has its session ended.
    Database::setStatementObserver([&](Database& db, const QString& sql) {
        if (ended || &db == &h.db || QThread::currentThread() != qApp->thread())
            return;
        if (inside && !sql.startsWith(u"insert"_s, Qt::CaseInsensitive))
            return;
        ended = true;
        // An empty text means the session was ended.
        QCOMPARE(TestStore::endSession(db), QString());
    });
    // Removes the observer even when a check leaves the case early.
    const auto noObserver = qScopeGuard([] { Database::setStatementObserver({}); });
    // The answer is queued for the question that follows a session lost inside the save.
    h.dialogs.answer({again});
    QVERIFY(h.click(u"saveButton"_s));
    // Removed at once so no later statement in this case is watched.
    Database::setStatementObserver({});
    QVERIFY(ended);

    // Ended before the save, the row is saved; ended inside, only a Yes to trying again saves it.
    const bool saved = !inside || again;
    if (inside) {
        // Said as it is, once: nothing of the save was kept.
        QCOMPARE(h.dialogs.shown.size(), 1);
        QVERIFY(h.dialogs.shown[0].question);
        QVERIFY2(h.dialogs.lastText().startsWith(u"การเชื่อมต่อกับฐานข้อมูลขาดหาย"_s),
                 qPrintable(h.dialogs.lastText()));
    } else {
        // Between units the session is renewed without a word.
        QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    }
    // A save adds a third row and returns to browse; otherwise two rows stay and the screen stays
    // in add.
    QCOMPARE(h.count(), saved ? 3 : 2);
    QCOMPARE(h.stored(s.newCode).isEmpty(), !saved);
    QCOMPARE(h.view()->stateText(), saved ? u"normal"_s : u"add"_s);
}

// Creates the application and runs every slot of the class for each data row.
QTEST_MAIN(tst_Registers)
#include "tst_registers.moc"
