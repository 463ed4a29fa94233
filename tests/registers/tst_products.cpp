/*
 * Tests the product register screen for each of its three kinds ("0", "1" and "2"), on a fresh
 * database and picture folder for every test. The Harness opens the screen the way the main menu
 * does. Tests insert product rows, types and stock movements straight through SQL, drive the
 * screen with clicks, typing and keys, and then check the stored rows, the visible widgets and
 * labels, and the messages recorded in h.dialogs. compareRow checks a stored row against expected
 * values by column, with NULL, number and text told apart. init resets the shared state before
 * each test function and data row, so the kind a harness sets does not carry over to the next one.
 */
#include "database.h"
#include "fieldeditor.h"
#include "productregister.h"
#include "registerscreens.h"
#include "report/reportpreview.h"
#include "screenharness.h"
#include "screenhost.h"
#include "sharedstate.h"
#include "thaifonts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The name line shows this text when a stored picture name cannot be loaded, whether the file is
// missing or unreadable.
const QString kNotFound = u"ไม่พบรูป ..."_s;

// The messages name the field.
QString notANumber(const QString& field, const QString& text)
{
    // The exact error text for a number field that does not convert: the field's caption, then the
    // typed text in quotes.
    return u"%1 : \"%2\" ไม่ใช่ตัวเลข กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(field, text);
}

QString notADate(const QString& text)
{
    // The date error always names the birth date field and shows the day/month/year pattern the
    // screen accepts.
    return u"ว.ด.ป.เกิด : \"%1\" ไม่ใช่วันที่ (วว/ดด/คศคศ) กรุณาแก้ไขแล้วทำรายการใหม่"_s.arg(text);
}

// Solid colours, so that the picture shown tells which file it came from.
const QColor kRed(220, 20, 20);
// kBlue is the stand-by picture, kRed is cow.jpg and kGreen is b.jpg, as the Harness writes them.
const QColor kGreen(20, 180, 20);
const QColor kBlue(20, 20, 220);

bool sameColour(const QImage& image, const QColor& colour)
{
    // A null image counts as no match, so a picture that failed to load fails the check.
    if (image.isNull())
        return false;
    // Only the centre pixel is read, and each channel may be off by up to 40, because JPEG
    // compression shifts the saved solid colour slightly.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
           && qAbs(c.blue() - colour.blue()) < 40;
}

// The product screen of one kind, opened as the main window's menu opens it, on a fresh
// database whose picture folder holds a blue stand-by picture, a red "cow.jpg" and a green
// "b.jpg".
class Harness : public ScreenHarness
{
public:
    // The pictures are written before the screen exists, so the first load already finds them in
    // the folder.
    explicit Harness(const QString& kind) : ScreenHarness(false, {1200, 760})
    {
        writePicture(u"temp.jpg"_s, kBlue);
        writePicture(u"cow.jpg"_s, kRed);
        writePicture(u"b.jpg"_s, kGreen);
        // The kind is put into the shared state before makeScreen, so the screen is built for that
        // kind.
        sharedState().productRegisterVariant = kind;
        makeScreen(u"TRef_Part_Pict"_s);
    }

    static void writePicture(const QString& name, const QColor& colour)
    {
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(colour);
        // Saved under "picture/", relative to the working directory the harness sets up. QVERIFY
        // here only leaves this helper, so the caller keeps running.
        QVERIFY(image.save(u"picture/"_s + name, "JPG"));
    }

    ProductRegister* view() const { return screenAs<ProductRegister>(); }
    QWidget* field(const QString& column) const { return view()->fields()->widget(column); }
    QString fieldText(const QString& column) const { return view()->fields()->text(column); }
    // Replaces the whole text of the field through retype.
    void type(const QString& column, const QString& text) { retype(field(column), text); }

    // A product row with the given columns (names as in the table); its prices and tax rate
    // are 0 unless given, as the screen would store them.
    void seed(QVariantMap columns)
    {
        // Fills in the number columns the screen expects when a test does not give them, so seeded
        // rows look like rows the screen itself saved.
        for (const QString& number : {u"PRO_BPRICE"_s, u"PRO_SPRICE"_s, u"TAX_RATE"_s}) {
            if (!columns.contains(number))
                columns.insert(number, 0.0);
        }
        QStringList names;
        QStringList params;
        QVariantMap values;
        // Builds matching column and placeholder lists. For example, {PRO_NO: "A-001"} plus the
        // defaults gives "insert into product (PRO_BPRICE, PRO_NO, PRO_SPRICE, TAX_RATE) values
        // (:pPRO_BPRICE, :pPRO_NO, ...)". The lists stay aligned because both are built in one
        // pass over the map.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            params << u":p"_s + it.key();
            values.insert(u":p"_s + it.key(), it.value());
        }
        const StoreError e = db.exec(u"insert into product (%1) values (%2)"_s.arg(
                                         names.join(u", "_s), params.join(u", "_s)),
                                     values);
        // StoreError tests true when the statement failed, and its text then becomes the failure
        // message.
        QVERIFY2(!e, qPrintable(e.text));
    }
    void seedTypes()
    {
        // T04 is left out on purpose, and "Duroc" is in mixed case, so lookups by name and by code
        // can be tested for gaps and letter case.
        for (const auto& [code, name] : {std::pair{u"T01"_s, u"โคเนื้อ"_s},
                                         std::pair{u"T02"_s, u"สุกร"_s},
                                         std::pair{u"T03"_s, u"Duroc"_s},
                                         std::pair{u"T05"_s, u"อาหารสัตว์"_s}}) {
            QVERIFY(!db.exec(u"insert into t_animal (animal_no, animal_name) values (:pno, :pname)"_s,
                             {{u":pno"_s, code}, {u":pname"_s, name}}));
        }
    }

    // Reads the count through the test's own Database, independently of the screen.
    int count() { return db.value(u"select count(*) from product"_s).toInt(); }
    // The stored row of a code; an empty record when there is none or it cannot be read.
    QSqlRecord stored(const QString& code)
    {
        QSqlQuery q;
        QSqlRecord r;
        // A failed query returns the empty record, the same as a code with no row, and compareRow
        // rejects both.
        if (db.exec(q, u"select * from product where pro_no = :pcode"_s, {{u":pcode"_s, code}}))
            return r;
        if (q.next())
            r = q.record();
        // Ends the statement's active result before the query goes out of scope.
        q.finish();
        return r;
    }
    QStringList listedCodes() const
    {
        // Reads column 0 of the search list in the order the list shows it.
        QAbstractItemModel* model = find<QTableView>(u"searchList"_s)->model();
        QStringList codes;
        for (int i = 0; i < model->rowCount(); ++i)
            codes << model->index(i, 0).data().toString();
        return codes;
    }
    // Tests compare this page's object name to tell which side page is up.
    QWidget* sidePage() const { return find<QStackedWidget>(u"sidePanel"_s)->currentWidget(); }

    // The connection that seed, seedTypes, count and stored use.
    Database db;
};

// Compares a stored row with the expected values: an invalid QVariant stands for NULL, a
// double for a number, anything else for a text (an empty text is not NULL).
void compareRow(const QSqlRecord& row, const QVariantMap& expected)
{
    // An empty record means the row was not found, so the check stops here.
    QVERIFY(!row.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // QSqlRecord looks up field names without regard to case, so "ANIMAL" and "animal" reach
        // the same column.
        const QVariant value = row.value(it.key());
        // The failure message names the column and shows what was stored.
        const QByteArray what = it.key().toUtf8() + " = " + value.toString().toUtf8();
        if (!it.value().isValid()) {
            QVERIFY2(value.isNull(), what.constData());
        } else if (it.value().typeId() == QMetaType::Double) {
            QVERIFY2(!value.isNull(), what.constData());
            // Numbers are compared as doubles, so a stored 7 matches 7.0 whatever type the driver
            // returns.
            QCOMPARE(value.toDouble(), it.value().toDouble());
        } else {
            QVERIFY2(!value.isNull(), what.constData());
            // Dates are compared as their stored text, for example "2025-06-10".
            QCOMPARE(value.toString(), it.value().toString());
        }
    }
}

// The fields that are shown, and reached by Enter, only for kind "0".
const QStringList kAnimalOnly = {u"father"_s, u"mother"_s, u"birth"_s, u"sex"_s};

} // namespace

class tst_Products : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void opensByKind_data();
    void opensByKind();
    void addStartsFromTheValuesOnAdd();
    void saveWritesTheRow_data();
    void saveWritesTheRow();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void quantityOnHand_data();
    void quantityOnHand();
    void birthAndAge_data();
    void birthAndAge();
    void picturePanel_data();
    void picturePanel();
    void pictureChooser_data();
    void pictureChooser();
    void typePicker();
    void productSearch();
    void enterOrder_data();
    void enterOrder();
    void laterActivationKeepsTheEdit();
    void catalogCard_data();
    void catalogCard();
};

void tst_Products::initTestCase()
{
    // Set once for the whole run, before any harness opens the database.
    Database::setBusyTimeout(200);
    installThaiFonts();
    // Registers the screens by name, so makeScreen can create "TRef_Part_Pict".
    registerRegisterScreens();
}

void tst_Products::init()
{
    resetSharedState();
}

void tst_Products::opensByKind_data()
{
    // Each row is a kind code with the window title and the list of codes that kind must list.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("animals and plants")
        << u"0"_s << u"ทะเบียนสัตว์"_s << QStringList{u"A-001"_s, u"A-002"_s, u"B-001"_s};
    QTest::newRow("feed and fertilizer")
        << u"1"_s << u"ทะเบียนอาหาร"_s << QStringList{u"F-001"_s, u"F-002"_s};
    QTest::newRow("other goods") << u"2"_s << u"ทะเบียนสินค้า อื่น ๆ"_s << QStringList{u"G-001"_s};
}

// Each menu item's kind: its title, its rows only in code order from the first, and the animal
// fields, the age and the card for animals and plants only.
void tst_Products::opensByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, codes);
    Harness h(kind);
    // Six rows are seeded out of code order and across all three kinds, so the list has to both
    // filter by kind and sort by code.
    for (const auto& [code, k] :
         {std::pair{u"B-001"_s, u"0"_s}, std::pair{u"F-002"_s, u"1"_s},
          std::pair{u"A-002"_s, u"0"_s}, std::pair{u"G-001"_s, u"2"_s},
          std::pair{u"F-001"_s, u"1"_s}, std::pair{u"A-001"_s, u"0"_s}})
        h.seed({{u"PRO_NO"_s, code}, {u"PRO_NAME"_s, u"สินค้า "_s + code}, {u"PRO_TYPE"_s, k},
                {u"CUT_STOCK"_s, u"0"_s}});
    // The screen exists and has its title before it is opened.
    QVERIFY(h.view());
    QCOMPARE(h.view()->windowTitle(), title);
    QVERIFY(h.open());
    QCOMPARE(h.sub->windowTitle(), title);
    // On failure, the message joins every recorded dialog text.
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));

    QCOMPARE(h.listedCodes(), codes);
    // The first row in code order is current when the screen opens.
    QCOMPARE(h.view()->currentRow(), 0);
    QCOMPARE(h.fieldText(u"pro_no"_s), codes.first());
    QCOMPARE(h.view()->stateText(), u"normal"_s);

    const bool animals = kind == u"0"_s;
    for (const QString& column : kAnimalOnly) {
        // isVisible is only meaningful because the screen was opened and shown.
        QCOMPARE(h.field(column)->isVisible(), animals);
        QCOMPARE(h.find<QLabel>(column + u"Label"_s)->isVisible(), animals);
    }
    QCOMPARE(h.find<QLabel>(u"birthNote"_s)->isVisible(), animals);
    QCOMPARE(h.find<QLabel>(u"ageLabel"_s)->isVisible(), animals);
    QCOMPARE(h.find<QLabel>(u"ageCaption"_s)->isVisible(), animals);
    QCOMPARE(h.find(u"catalogButton"_s)->isVisible(), animals);
    // These fields show for every kind.
    for (const QString& column : {u"pro_name"_s, u"animal"_s, u"color"_s, u"tax_rate"_s})
        QVERIFY(h.field(column)->isVisible());
    QVERIFY(h.find<QLabel>(u"quantityLabel"_s)->isVisible());
}

// Add: the values on add, the stand-by picture, "0" on hand and "0" days; the buttons of add.
void tst_Products::addStartsFromTheValuesOnAdd()
{
    Harness h(u"0"_s);
    // A counted product with opening stock 3, a picture and a birth date, so the add can be seen
    // to reset each of them.
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"PRO_PICT"_s, u"cow.jpg"_s},
            {u"CUT_STOCK"_s, u"1"_s}, {u"PRO_TOTAL"_s, 3.0}, {u"BIRTH"_s, QDate(2020, 1, 1)}});
    QVERIFY(h.open());
    // 3 on hand: the opening stock, with no movement lines.
    QCOMPARE(h.text(u"quantityLabel"_s), u"3"_s);
    // In browse mode the picture and type buttons are off, while the catalog and search buttons
    // are on.
    QVERIFY(!h.find(u"pictureButton"_s)->isEnabled());
    QVERIFY(!h.find(u"typeButton"_s)->isEnabled());
    QVERIFY(h.find(u"catalogButton"_s)->isEnabled());
    QVERIFY(h.find(u"searchButton"_s)->isEnabled());

    QVERIFY(h.click(u"addButton"_s));
    QCOMPARE(h.view()->stateText(), u"add"_s);
    // Each field shows the value its definition gives for a new row.
    for (const EntryField& f : h.view()->definition().fields)
        QCOMPARE(h.fieldText(f.column), f.onAdd.text);
    // A new row starts counted, with a tax rate of 0.
    QCOMPARE(h.fieldText(u"cut_stock"_s), u"1"_s);
    QCOMPARE(h.fieldText(u"tax_rate"_s), u"0"_s);
    // A new row shows the stand-by picture: its name and its blue image.
    QCOMPARE(h.text(u"pictureNameLabel"_s), u"temp.jpg"_s);
    QVERIFY(sameColour(h.view()->shownPicture(), kBlue));
    QCOMPARE(h.text(u"quantityLabel"_s), u"0"_s);
    QCOMPARE(h.text(u"ageLabel"_s), u"0"_s);
    // Focus goes to the code, which is editable only while adding.
    QVERIFY(h.field(u"pro_no"_s)->hasFocus());
    QVERIFY(!qobject_cast<QLineEdit*>(h.field(u"pro_no"_s))->isReadOnly());
    // The button states swap compared with browse mode.
    QVERIFY(h.find(u"pictureButton"_s)->isEnabled());
    QVERIFY(h.find(u"typeButton"_s)->isEnabled());
    QVERIFY(!h.find(u"catalogButton"_s)->isEnabled());
    QVERIFY(!h.find(u"searchButton"_s)->isEnabled());
    QVERIFY(!h.find(u"nextButton"_s)->isEnabled());

    // The code takes 13 characters.
    h.type(u"pro_no"_s, u"ABCDEFGHIJKLMNOP"_s);
    // 16 letters are typed but only 13 are kept, so the code field holds at most 13 characters.
    QCOMPARE(h.fieldText(u"pro_no"_s), u"ABCDEFGHIJKLM"_s);
}

void tst_Products::saveWritesTheRow_data()
{
    QTest::addColumn<QString>("kind");
    // An empty seeded map makes the test add a new row instead of editing one.
    QTest::addColumn<QVariantMap>("seeded"); // a stored row to edit; empty: add
    QTest::addColumn<QVariantMap>("typed");  // column -> text typed
    QTest::addColumn<QString>("code");       // code of the saved row
    QTest::addColumn<QVariantMap>("expected");

    // Columns every save writes with these values, whatever was stored before.
    const QVariantMap fixed{{u"ATTRIB"_s, u"-"_s},      {u"PRO_SP2"_s, 0.0},
                            {u"PRO_SP3"_s, 0.0},        {u"PRO_SP4"_s, 0.0},
                            {u"PRO_SP5"_s, 0.0},        {u"TAX_STATUS"_s, u"0"_s},
                            {u"WARN_TERM"_s, u"-"_s},
                            {u"PRO_TOTAL"_s, 0.0}};
    // Overlays fixed onto a row's own expectations. A key in both maps takes the value from fixed.
    const auto with = [&fixed](QVariantMap m) {
        for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
            m.insert(it.key(), it.value());
        return m;
    };

    // The typed type name "โคเนื้อ" is stored as its code T01. The birth date "10/06/2025" is
    // stored as 2025-06-10. Columns the screen does not write stay NULL for a new row.
    QTest::newRow("new animal, picture untouched")
        << u"0"_s << QVariantMap()
        << QVariantMap{{u"pro_no"_s, u"A-009"_s},       {u"pro_name"_s, u"โคขุนบราห์มัน"_s},
                       {u"animal"_s, u"โคเนื้อ"_s},       {u"pro_unit"_s, u"ตัว"_s},
                       {u"pro_group"_s, u"G1"_s},        {u"father"_s, u"บราห์มัน 12"_s},
                       {u"mother"_s, u"พื้นเมือง 4"_s},    {u"birth"_s, u"10/06/2025"_s},
                       {u"sex"_s, u"ผู้"_s},               {u"color"_s, u"สีแดง"_s},
                       {u"pro_bprice"_s, u"18000"_s},    {u"pro_sprice"_s, u"32000.5"_s},
                       {u"tax_rate"_s, u"7"_s},          {u"pro_memo"_s, u"คอก A"_s},
                       {u"pro_rorder"_s, u"3"_s}}
        << u"A-009"_s
        << with({{u"PRO_NAME"_s, u"โคขุนบราห์มัน"_s}, {u"PRO_TYPE"_s, u"0"_s},
                 {u"ANIMAL"_s, u"T01"_s},            {u"PRO_PICT"_s, u"temp.jpg"_s},
                 {u"PRO_UNIT"_s, u"ตัว"_s},            {u"PRO_GROUP"_s, u"G1"_s},
                 {u"FATHER"_s, u"บราห์มัน 12"_s},      {u"MOTHER"_s, u"พื้นเมือง 4"_s},
                 {u"BIRTH"_s, u"2025-06-10"_s},      {u"SEX"_s, u"ผู้"_s},
                 {u"COLOR"_s, u"สีแดง"_s},             {u"PRO_BPRICE"_s, 18000.0},
                 {u"PRO_SPRICE"_s, 32000.5},         {u"TAX_RATE"_s, 7.0},
                 {u"CUT_STOCK"_s, u"1"_s},           {u"PRO_MEMO"_s, u"คอก A"_s},
                 {u"PRO_RORDER"_s, 3.0},             {u"EARN"_s, QVariant()},            {u"FG_VAT"_s, QVariant()},
                 {u"PRO_PACK"_s, QVariant()},        {u"FP"_s, QVariant()}});

    // Only the name is typed, yet the levels PRO_SP2 to PRO_SP5, the warranty, ATTRIB, PRO_TOTAL
    // and TAX_STATUS come back as the fixed values.
    QTest::newRow("editing feed resets the levels, warranty and ATTRIB, keeps the reorder level")
        << u"1"_s
        << QVariantMap{{u"PRO_NO"_s, u"F-001"_s},   {u"PRO_NAME"_s, u"อาหารโคขุน"_s},
                       {u"PRO_TYPE"_s, u"1"_s},     {u"ANIMAL"_s, u"T05"_s},
                       {u"PRO_PICT"_s, u"b.jpg"_s}, {u"PRO_SP2"_s, 100.0},
                       {u"PRO_SP3"_s, 200.0},       {u"PRO_SP4"_s, 300.0},
                       {u"PRO_SP5"_s, 400.0},       {u"PRO_RORDER"_s, 5.0},
                       {u"WARN_TERM"_s, u"1 ปี"_s},  {u"ATTRIB"_s, u"เกรด A"_s},
                       {u"PRO_TOTAL"_s, 50.0},      {u"TAX_STATUS"_s, u"1"_s},
                       {u"TAX_RATE"_s, 7.0},        {u"PRO_BPRICE"_s, 320.0},
                       {u"PRO_SPRICE"_s, 380.0},    {u"CUT_STOCK"_s, u"1"_s},
                       {u"EARN"_s, 3.0},            {u"FG_VAT"_s, u"1"_s},
                       {u"PRO_PACK"_s, u"กระสอบ"_s}, {u"FP"_s, u"1"_s}}
        << QVariantMap{{u"pro_name"_s, u"อาหารโคขุน 16%"_s}} << u"F-001"_s
        << with({{u"PRO_NAME"_s, u"อาหารโคขุน 16%"_s}, {u"PRO_TYPE"_s, u"1"_s},
                 {u"ANIMAL"_s, u"T05"_s},              {u"PRO_PICT"_s, u"b.jpg"_s},
                 {u"TAX_RATE"_s, 7.0},                 {u"PRO_BPRICE"_s, 320.0},
                 {u"BIRTH"_s, QVariant()},           {u"PRO_RORDER"_s, 5.0},
                 // Columns the screen does not write keep their values.
                 {u"EARN"_s, 3.0}, {u"FG_VAT"_s, u"1"_s}, {u"PRO_PACK"_s, u"กระสอบ"_s},
                 {u"FP"_s, u"1"_s}});

    // The animal row shared by the cases below. Its picture, gone.jpg, is not in the folder.
    const QVariantMap animal{{u"PRO_NO"_s, u"A-001"_s},    {u"PRO_NAME"_s, u"สุกรขุน"_s},
                             {u"PRO_TYPE"_s, u"0"_s},      {u"ANIMAL"_s, u"T02"_s},
                             {u"PRO_PICT"_s, u"gone.jpg"_s}, {u"BIRTH"_s, QDate(2025, 2, 20)},
                             {u"PRO_BPRICE"_s, 2500.0},    {u"PRO_SPRICE"_s, 7500.0},
                             {u"TAX_RATE"_s, 0.0},         {u"CUT_STOCK"_s, u"1"_s}};
    // "หมูป่า" is not in t_animal, so ANIMAL is stored as an empty text, not as NULL.
    QTest::newRow("a type that names no type is stored as an empty ANIMAL")
        << u"0"_s << animal << QVariantMap{{u"animal"_s, u"หมูป่า"_s}} << u"A-001"_s
        << QVariantMap{{u"ANIMAL"_s, u""_s}};
    // On save, "duroc" does not match the stored "Duroc", even though the picker search ignores
    // case.
    QTest::newRow("the type's name is matched exactly")
        << u"0"_s << animal << QVariantMap{{u"animal"_s, u"duroc"_s}} << u"A-001"_s
        << QVariantMap{{u"ANIMAL"_s, u""_s}};
    // Only the colour is typed. The missing picture keeps its stored name, and the birth date,
    // type and price come back unchanged.
    QTest::newRow("a picture file gone keeps its name; the birth date shown is kept")
        << u"0"_s << animal << QVariantMap{{u"color"_s, u"ขาว"_s}} << u"A-001"_s
        << QVariantMap{{u"PRO_PICT"_s, u"gone.jpg"_s}, {u"BIRTH"_s, u"2025-02-20"_s},
                       {u"ANIMAL"_s, u"T02"_s}, {u"PRO_SPRICE"_s, 7500.0}};
    QTest::newRow("the reorder level typed is stored")
        << u"0"_s << animal << QVariantMap{{u"pro_rorder"_s, u"12.5"_s}} << u"A-001"_s
        << QVariantMap{{u"PRO_RORDER"_s, 12.5}};
    // Single-digit day and month are accepted: "1/6/2025" is stored as 2025-06-01.
    QTest::newRow("birth date with one-digit day and month")
        << u"0"_s << animal << QVariantMap{{u"birth"_s, u"1/6/2025"_s}} << u"A-001"_s
        << QVariantMap{{u"BIRTH"_s, u"2025-06-01"_s}};
    QTest::newRow("an emptied birth date stores no date")
        << u"0"_s << animal << QVariantMap{{u"birth"_s, u""_s}} << u"A-001"_s
        << QVariantMap{{u"BIRTH"_s, QVariant()}};
    // Kind "2" adds a row with no code. stored("") then finds it. FATHER is stored as an empty
    // text, not NULL.
    QTest::newRow("an empty code is saved as it is")
        << u"2"_s << QVariantMap() << QVariantMap{{u"pro_name"_s, u"ถังน้ำ"_s}} << u""_s
        << with({{u"PRO_NAME"_s, u"ถังน้ำ"_s}, {u"PRO_TYPE"_s, u"2"_s}, {u"ANIMAL"_s, u""_s},
                 {u"PRO_PICT"_s, u"temp.jpg"_s}, {u"BIRTH"_s, QVariant()},
                 {u"FATHER"_s, u""_s}, {u"PRO_BPRICE"_s, 0.0}, {u"CUT_STOCK"_s, u"1"_s},
                 {u"PRO_RORDER"_s, 0.0}});
}

void tst_Products::saveWritesTheRow()
{
    QFETCH(QString, kind);
    QFETCH(QVariantMap, seeded);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, code);
    QFETCH(QVariantMap, expected);
    Harness h(kind);
    // The types are seeded in every case, so typed type names can resolve to codes.
    h.seedTypes();
    if (!seeded.isEmpty())
        h.seed(seeded);
    QVERIFY(h.open());
    const int before = h.count();

    QVERIFY(h.click(seeded.isEmpty() ? u"addButton"_s : u"editButton"_s));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        h.type(it.key(), it.value().toString());
    QVERIFY(h.click(u"saveButton"_s));

    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.texts().join(u" | "_s)));
    QCOMPARE(h.view()->stateText(), u"normal"_s);
    // An add makes one more row, and an edit keeps the count.
    QCOMPARE(h.count(), seeded.isEmpty() ? before + 1 : before);
    compareRow(h.stored(code), expected);
    // Stops early because the checks below assume the row was stored.
    if (QTest::currentTestFailed())
        return;

    // The row is current and shown as stored: a type that names no type shows empty.
    QCOMPARE(h.view()->currentValue(u"pro_no"_s).toString(), code);
    // When the stored ANIMAL is empty, the type field must show empty rather than the name that
    // was typed.
    const QString animal = h.stored(code).value(u"animal"_s).toString();
    if (animal.isEmpty())
        QCOMPARE(h.fieldText(u"animal"_s), QString());
    // A read-only name shows that the screen is back in browse mode.
    QVERIFY(qobject_cast<QLineEdit*>(h.field(u"pro_name"_s))->isReadOnly());
}

void tst_Products::badInputWritesNothing_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Each case gives the field, the text typed into it and the one message expected. Add and edit
    // cases are mixed.
    QTest::newRow("purchase price not a number")
        << false << u"pro_bprice"_s << u"abc"_s << notANumber(u"ราคาซื้อ"_s, u"abc"_s);
    QTest::newRow("sale price with a separator")
        << false << u"pro_sprice"_s << u"12,000"_s << notANumber(u"ราคาขาย"_s, u"12,000"_s);
    // An empty price counts as not a number rather than as 0.
    QTest::newRow("sale price empty")
        << false << u"pro_sprice"_s << u""_s << notANumber(u"ราคาขาย"_s, u""_s);
    QTest::newRow("tax rate with a percent sign")
        << true << u"tax_rate"_s << u"7%"_s << notANumber(u"อัตราภาษี %"_s, u"7%"_s);
    // The date cases refuse an impossible day, a two-digit year, the stored yyyy-MM-dd form, and
    // month 13 (the order is day/month/year).
    QTest::newRow("birth date: no such day")
        << false << u"birth"_s << u"31/02/2025"_s << notADate(u"31/02/2025"_s);
    QTest::newRow("birth date: two-digit year")
        << true << u"birth"_s << u"10/06/25"_s << notADate(u"10/06/25"_s);
    QTest::newRow("birth date: stored form")
        << false << u"birth"_s << u"2025-06-10"_s << notADate(u"2025-06-10"_s);
    QTest::newRow("birth date: month 13")
        << true << u"birth"_s << u"01/13/2025"_s << notADate(u"01/13/2025"_s);
}

// The conversion is the screen's: a clear message, the focus on the field, nothing written and
// the state kept.
void tst_Products::badInputWritesNothing()
{
    QFETCH(bool, editing);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Harness h(u"0"_s);
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_NAME"_s, u"โคขุน"_s}, {u"PRO_TYPE"_s, u"0"_s},
            {u"PRO_BPRICE"_s, 100.0}, {u"PRO_SPRICE"_s, 200.0}, {u"TAX_RATE"_s, 7.0},
            {u"BIRTH"_s, QDate(2025, 1, 2)}, {u"PRO_SP2"_s, 9.0}, {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    QVERIFY(h.click(editing ? u"editButton"_s : u"addButton"_s));
    // An add needs a new code so that only the bad field can fail.
    if (!editing)
        h.type(u"pro_no"_s, u"A-002"_s);
    // The name is changed too, so an unchanged stored name shows that nothing was written.
    h.type(u"pro_name"_s, u"ชื่อใหม่"_s);
    h.type(column, text);
    // The click itself succeeds. The refusal comes as a message.
    QVERIFY(h.click(u"saveButton"_s));

    // Exactly one message, with exactly this text.
    QCOMPARE(h.dialogs.texts(), QStringList{message});
    QCOMPARE(h.dialogs.shown.first().kind, Dialogs::Kind::Error);
    // Still the single seeded row, so an add wrote nothing.
    QCOMPARE(h.count(), 1);
    compareRow(h.stored(u"A-001"_s),
               {{u"PRO_NAME"_s, u"โคขุน"_s}, {u"PRO_BPRICE"_s, 100.0}, {u"TAX_RATE"_s, 7.0},
                {u"BIRTH"_s, u"2025-01-02"_s}, {u"PRO_SP2"_s, 9.0}});
    // The screen stays in add or edit, the focus goes to the bad field, and the text typed there
    // is kept for the user to correct.
    QCOMPARE(h.view()->stateText(), editing ? u"edit"_s : u"add"_s);
    QVERIFY(h.field(column)->hasFocus());
    QCOMPARE(h.fieldText(column), text);
}

void tst_Products::quantityOnHand_data()
{
    QTest::addColumn<QString>("cutStock");
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("expected");
    // 5 + 10 + 4 - 3 - 2 = 14.
    QTest::newRow("counted: 5 + 10 + 4 - 3 - 2") << u"1"_s << 5.0 << u"14"_s;
    // A product that is not counted shows "0" whatever its opening stock.
    QTest::newRow("not counted") << u"0"_s << 5.0 << u"0"_s;
    // Any flag other than "0" or "1" shows nothing.
    QTest::newRow("empty flag: nothing shown") << u""_s << 5.0 << u""_s;
    QTest::newRow("other flag: nothing shown") << u"2"_s << 5.0 << u""_s;
    // -10.5 + 10 + 4 - 3 - 2 = -1.5, so negative stock is shown as it is.
    QTest::newRow("counted, below zero") << u"1"_s << -10.5 << u"-1.5"_s;
}

// Purchases of 10 and 4 posted 2, a sale of 3 posted 1 and a death of 2, besides lines that do
// not count (posted 5, or of another product).
void tst_Products::quantityOnHand()
{
    QFETCH(QString, cutStock);
    QFETCH(double, opening);
    QFETCH(QString, expected);
    Harness h(u"0"_s);
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"CUT_STOCK"_s, cutStock},
            {u"PRO_TOTAL"_s, opening}});
    // Inserts one stock line for a product into the given table, with bill B1 and the given
    // posting code and project.
    const auto line = [&h](const QString& table, const QString& product, double qty,
                           double post, const QString& project) {
        QVERIFY(!h.db.exec(u"insert into %1 (BILL_NO, ACCESSORY_NO, QTY, STK_POST, PROJ_NO) "
                           "values ('B1', :pno, :pqty, :ppost, :pproj)"_s.arg(table),
                           {{u":pno"_s, product}, {u":pqty"_s, qty}, {u":ppost"_s, post},
                            {u":pproj"_s, project}}));
    };
    // Purchases posted 2 count. The lines in projects P01 and P02 are both counted, so the project
    // does not filter.
    line(u"instock"_s, u"A-001"_s, 10, 2, u"P01"_s);
    line(u"instock"_s, u"A-001"_s, 4, 2, u"P02"_s);
    // Posted 5, so it is left out.
    line(u"instock"_s, u"A-001"_s, 7, 5, u"P01"_s);
    // A code that only begins with "A-001" belongs to another product and must not be added.
    line(u"instock"_s, u"A-0011"_s, 100, 2, u"P01"_s);
    // The sale posted 1 counts and the one posted 5 does not.
    line(u"outstock"_s, u"A-001"_s, 3, 1, u"P01"_s);
    line(u"outstock"_s, u"A-001"_s, 9, 5, u"P01"_s);
    // The death of 2 is subtracted.
    QVERIFY(!h.db.exec(u"insert into dead (accessory_no, dead_qty, proj_no) "
                       "values ('A-001', 2, 'P02')"_s));
    QVERIFY(h.open());
    QCOMPARE(h.text(u"quantityLabel"_s), expected);
    QVERIFY(h.dialogs.shown.isEmpty());
}

void tst_Products::birthAndAge_data()
{
    QTest::addColumn<QVariant>("birth");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("age");
    // The dates are built from today, so the expected age stays the same on whatever day the test
    // runs.
    const QDate today = QDate::currentDate();
    const QDate monthAgo = today.addDays(-30);
    QTest::newRow("born 30 days ago")
        << QVariant(monthAgo) << monthAgo.toString(u"dd/MM/yyyy"_s) << u"30"_s;
    QTest::newRow("born today") << QVariant(today) << today.toString(u"dd/MM/yyyy"_s) << u"0"_s;
    QTest::newRow("no birth date") << QVariant() << u""_s << u""_s;
}

// The birth date shows in the Christian era, as typed; the age counts whole days to today.
void tst_Products::birthAndAge()
{
    QFETCH(QVariant, birth);
    QFETCH(QString, shown);
    QFETCH(QString, age);
    Harness h(u"0"_s);
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"BIRTH"_s, birth},
            {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    // The birth date is shown as dd/MM/yyyy with Christian-era years.
    QCOMPARE(h.fieldText(u"birth"_s), shown);
    // The age is 30 for a birth 30 days ago, 0 for today, and empty with no birth date.
    QCOMPARE(h.text(u"ageLabel"_s), age);
}

void tst_Products::picturePanel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("nameLine");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("file present") << u"cow.jpg"_s << u"cow.jpg"_s << kRed;
    QTest::newRow("file missing: the stand-by picture")
        << u"gone.jpg"_s << kNotFound << kBlue;
    QTest::newRow("file unreadable: the stand-by picture")
        << u"broken.jpg"_s << kNotFound << kBlue;
    // An empty picture name shows the stand-by picture but an empty name line, not the not-found
    // text.
    QTest::newRow("no picture name: the stand-by picture") << u""_s << u""_s << kBlue;
}

void tst_Products::picturePanel()
{
    QFETCH(QString, stored);
    QFETCH(QString, nameLine);
    QFETCH(QColor, colour);
    Harness h(u"0"_s);
    {
        // The file exists but does not decode as an image.
        QFile broken(u"picture/broken.jpg"_s);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"PRO_PICT"_s, stored},
            {u"CUT_STOCK"_s, u"0"_s}});
    // A second row with a different picture, so moving between rows changes what is shown.
    h.seed({{u"PRO_NO"_s, u"A-002"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"PRO_PICT"_s, u"b.jpg"_s},
            {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    // Every row change shows the row's picture.
    QVERIFY(h.click(u"nextButton"_s));
    QVERIFY(sameColour(h.view()->shownPicture(), kGreen));
    QVERIFY(h.click(u"priorButton"_s));

    QCOMPARE(h.text(u"pictureNameLabel"_s), nameLine);
    QVERIFY(sameColour(h.view()->shownPicture(), colour));
    // Some pixmap is always shown, the stand-by picture included.
    QVERIFY(!h.find<QLabel>(u"pictureLabel"_s)->pixmap().isNull());
    // The screen keeps the stored name even when it shows the stand-by picture.
    QCOMPARE(h.view()->pictureName(), stored);
    // The row is shown all the same, without a message.
    QCOMPARE(h.fieldText(u"pro_no"_s), u"A-001"_s);
    QVERIFY(h.dialogs.shown.isEmpty());
}

void tst_Products::pictureChooser_data()
{
    QTest::addColumn<QString>("clicked"); // file clicked in the list; empty: none
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message"); // shown by "กลับ/ใช้รูปนี้"; the page then stays
    QTest::addColumn<QString>("picture"); // the picture name afterwards
    QTest::addColumn<QColor>("colour");

    const QString use = u"usePictureButton"_s;
    const QString cancel = u"cancelPictureButton"_s;
    QTest::newRow("use the file clicked") << u"b.jpg"_s << use << u""_s << u"b.jpg"_s << kGreen;
    QTest::newRow("cancel keeps the picture")
        << u"b.jpg"_s << cancel << u""_s << u"cow.jpg"_s << kRed;
    QTest::newRow("use before any click keeps the picture")
        << u""_s << use << u""_s << u"cow.jpg"_s << kRed;
    // "picture-of-a-cow.jpg" has 20 characters, more than the 16 the column holds, so it is
    // refused.
    QTest::newRow("a name longer than the column is refused")
        << u"picture-of-a-cow.jpg"_s << use
        << u"ข้อมูล \"รูป\" ยาวเกินไป เก็บได้ไม่เกิน 16 ตัวอักษร"_s << u"cow.jpg"_s << kRed;
}

// Editing a row whose picture is cow.jpg: the chooser lists the folder's .jpg files only, with
// a preview of the file clicked; the save writes the picture name chosen.
void tst_Products::pictureChooser()
{
    QFETCH(QString, clicked);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, picture);
    QFETCH(QColor, colour);
    Harness h(u"0"_s);
    // Extra files test the long name, the upper-case extension and a non-JPEG file.
    Harness::writePicture(u"picture-of-a-cow.jpg"_s, kGreen);
    Harness::writePicture(u"UPPER.JPG"_s, kGreen);
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(u"picture/other.png"_s, "PNG"));
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"PRO_PICT"_s, u"cow.jpg"_s},
            {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    // The click fails because the button is off in browse mode.
    QVERIFY(!h.click(u"pictureButton"_s)); // browse
    QVERIFY(h.click(u"editButton"_s));

    QVERIFY(h.click(u"pictureButton"_s));
    auto* list = h.find<QTableView>(u"pictureList"_s);
    QCOMPARE(h.sidePage()->objectName(), u"picturePage"_s);
    QStringList files;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        files << list->model()->index(i, 0).data().toString();
    // Only .jpg files are listed, in any letter case, sorted without regard to case, which is why
    // UPPER.JPG comes after temp.jpg. other.png is left out.
    QCOMPARE(files, (QStringList{u"b.jpg"_s, u"cow.jpg"_s, u"picture-of-a-cow.jpg"_s,
                                 u"temp.jpg"_s, u"UPPER.JPG"_s}));
    // The name line and preview stay empty until a file is clicked.
    QCOMPARE(h.text(u"pictureNameLabel"_s), QString());
    QVERIFY(h.find<QLabel>(u"picturePreview"_s)->pixmap().isNull());

    if (!clicked.isEmpty()) {
        const qsizetype row = files.indexOf(clicked);
        QVERIFY(row >= 0);
        const QModelIndex item = list->model()->index(int(row), 0);
        // Clicks the middle of the file's row. Both b.jpg and the long name were written green.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        const QPixmap preview = h.find<QLabel>(u"picturePreview"_s)->pixmap();
        QVERIFY(sameColour(preview.toImage(), kGreen));
    }
    QVERIFY(h.click(button));
    // A refused choice keeps the chooser open, and cancel then leaves it.
    if (!message.isEmpty()) {
        QCOMPARE(h.dialogs.texts(), QStringList{message});
        QCOMPARE(h.sidePage()->objectName(), u"picturePage"_s);
        h.dialogs.clear();
        QVERIFY(h.click(u"cancelPictureButton"_s));
    }
    // Every path ends back on the picture panel with the name and image chosen.
    QCOMPARE(h.sidePage()->objectName(), u"picturePanel"_s);
    QCOMPARE(h.text(u"pictureNameLabel"_s), picture);
    QVERIFY(sameColour(h.view()->shownPicture(), colour));

    QVERIFY(h.click(u"saveButton"_s));
    QVERIFY(h.dialogs.shown.isEmpty());
    // The save writes the picture name that is shown.
    QCOMPARE(h.stored(u"A-001"_s).value(u"pro_pict"_s).toString(), picture);
    QCOMPARE(h.text(u"pictureNameLabel"_s), picture);
}

// The type picker: the tool bar off while it is shown, the list on the type typed, search by
// code or name, and "ตกลง" handing the name to the type field.
void tst_Products::typePicker()
{
    Harness h(u"0"_s);
    h.seedTypes();
    h.seed({{u"PRO_NO"_s, u"A-001"_s}, {u"PRO_TYPE"_s, u"0"_s}, {u"ANIMAL"_s, u"T01"_s},
            {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    // The stored code T01 is shown as its name.
    QCOMPARE(h.fieldText(u"animal"_s), u"โคเนื้อ"_s);
    QVERIFY(h.click(u"editButton"_s));
    // The lower-case text tests that the picker finds "Duroc" without regard to case.
    h.type(u"animal"_s, u"duroc"_s);
    QVERIFY(h.click(u"typeButton"_s));

    QCOMPARE(h.sidePage()->objectName(), u"typePage"_s);
    // While the picker is open, the tool bar and the save button are off, so the edit cannot be
    // saved from under it.
    QVERIFY(!h.find<QWidget>(u"toolBar"_s)->isEnabled());
    QVERIFY(!h.find(u"saveButton"_s)->isEnabled());
    QCOMPARE(h.find<QGroupBox>(u"typeSearchModeBox"_s)->title(), u"   ค้นหาประเภทสัคว์โดย  "_s);
    QCOMPARE(h.text(u"typeSearchLabel"_s), u"พิมพ์รายการที่ค้นหา"_s);
    QVERIFY(h.find(u"typeByCodeRadio"_s)->isChecked());
    auto* search = h.find<QLineEdit>(u"typeSearchEdit"_s);
    auto* list = h.find<QTableView>(u"typeList"_s);
    // The search box opens with the type field's text.
    QCOMPARE(search->text(), u"duroc"_s);
    // Matched without regard to case.
    QCOMPARE(list->currentIndex().row(), 2);

    // A search by code: the first code that begins with the text.
    search->clear();
    // In code mode, "T0" plus Return goes to the first code that starts with it, T01 at row 0, and
    // moves the focus to OK.
    typeKeys(search, u"T0"_s);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(h.find(u"typeOkButton"_s)->hasFocus());
    // No match: the type stays; the match is case-sensitive.
    search->clear();
    // "t05" matches nothing because the code search is case-sensitive, so row 0 stays current.
    typeKeys(search, u"t05"_s);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(list->currentIndex().row(), 0);

    // By name, a click copies the name.
    h.find(u"typeByNameRadio"_s)->click();
    // Clicks the name column of row 1 (T02), and the name is copied into the search box.
    const QModelIndex second = list->model()->index(1, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    QCOMPARE(search->text(), u"สุกร"_s);

    // OK leaves the picker, turns the tool bar back on, puts the name into the type field and
    // moves on to the unit.
    QVERIFY(h.click(u"typeOkButton"_s));
    QCOMPARE(h.sidePage()->objectName(), u"picturePanel"_s);
    QVERIFY(h.find<QWidget>(u"toolBar"_s)->isEnabled());
    QCOMPARE(h.fieldText(u"animal"_s), u"สุกร"_s);
    QVERIFY(h.field(u"pro_unit"_s)->hasFocus());
    QVERIFY(h.click(u"saveButton"_s));
    // The name is stored as its code.
    QCOMPARE(h.stored(u"A-001"_s).value(u"animal"_s).toString(), u"T02"_s);
    QVERIFY(h.dialogs.shown.isEmpty());
}

// "?" beside the code: the product list searched by code first, with the screen's own texts.
void tst_Products::productSearch()
{
    Harness h(u"1"_s);
    for (const auto& [code, name] : {std::pair{u"F-001"_s, u"อาหารไก่"_s},
                                     std::pair{u"F-002"_s, u"ปุ๋ยคอก"_s},
                                     std::pair{u"P-001"_s, u"ปุ๋ยยูเรีย"_s}})
        h.seed({{u"PRO_NO"_s, code}, {u"PRO_NAME"_s, name}, {u"PRO_TYPE"_s, u"1"_s},
                {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    QVERIFY(h.click(u"searchButton"_s));
    auto* panel = h.find<QWidget>(u"searchPanel"_s);
    QVERIFY(panel->isVisible());
    // The screen's own texts are checked exactly, spaces included.
    QCOMPARE(h.find<QGroupBox>(u"searchModeBox"_s)->title(), u"  ค้นหาสัตว์โดย  "_s);
    QCOMPARE(h.text(u"searchLabel"_s), u"พิมพ์รายการที่ค้นหา"_s);
    QCOMPARE(h.find(u"searchByCodeRadio"_s)->text(), u"รหัส"_s);
    QCOMPARE(h.find(u"searchByNameRadio"_s)->text(), u"ชื่อ"_s);
    QVERIFY(h.find(u"searchByCodeRadio"_s)->isChecked());
    QCOMPARE(h.find(u"backButton"_s)->text(), u"ตกลง"_s);

    auto* edit = h.find<QLineEdit>(u"searchEdit"_s);
    // In code mode, "P" plus Return moves the screen to P-001 and moves the focus to the back
    // button.
    typeKeys(edit, u"P"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(h.fieldText(u"pro_no"_s), u"P-001"_s);
    QVERIFY(h.find(u"backButton"_s)->hasFocus());

    h.find(u"searchByNameRadio"_s)->click();
    QCOMPARE(h.text(u"searchLabel"_s), u"พิมพ์รายการที่ค้นหา"_s);
    edit->clear();
    // In name mode, the prefix "ปุ๋ยค" matches F-002, not the other fertilizer P-001.
    typeKeys(edit, u"ปุ๋ยค"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(h.fieldText(u"pro_no"_s), u"F-002"_s);

    // Back hides the panel and leaves the found row current.
    QVERIFY(h.click(u"backButton"_s));
    QVERIFY(panel->isHidden());
    QCOMPARE(h.fieldText(u"pro_name"_s), u"ปุ๋ยคอก"_s);
}

void tst_Products::enterOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("order"); // fields reached by Enter from the code on, then Save
    // The fields common to every kind. The animal-only fields go between head and tail for kind
    // "0".
    const QStringList head{u"pro_name"_s, u"animal"_s, u"pro_unit"_s, u"pro_group"_s};
    const QStringList tail{u"color"_s,    u"pro_bprice"_s, u"pro_sprice"_s, u"tax_rate"_s,
                           u"cut_stock"_s, u"pro_rorder"_s, u"pro_memo"_s, u"saveButton"_s};
    QTest::newRow("animals") << u"0"_s << head + kAnimalOnly + tail;
    QTest::newRow("feed skips the animal fields") << u"1"_s << head + tail;
    QTest::newRow("other goods skip them too") << u"2"_s << head + tail;
}

// Enter moves along the fields; in the code it only moves on, even on a code already stored.
void tst_Products::enterOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, order);
    Harness h(kind);
    // X-001 already exists, and the add then types the same code.
    h.seed({{u"PRO_NO"_s, u"X-001"_s}, {u"PRO_TYPE"_s, kind}, {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    QVERIFY(h.click(u"addButton"_s));
    h.type(u"pro_no"_s, u"X-001"_s);
    QString from = u"pro_no"_s;
    for (const QString& next : order) {
        // Return on each field must move the focus to the next one listed, ending on the save
        // button.
        QTest::keyClick(h.field(from), Qt::Key_Return);
        QWidget* reached = next == u"saveButton"_s ? h.find(next) : h.field(next);
        QVERIFY2(reached->hasFocus(), qPrintable(from + u" -> "_s + next));
        from = next;
    }
    // No message appears, not even for the duplicate code.
    QVERIFY(h.dialogs.shown.isEmpty());

    if (kind == u"0"_s) {
        // Choosing a sex moves on to the characteristics.
        auto* sex = qobject_cast<QComboBox*>(h.field(u"sex"_s));
        // The sex choice holds exactly these three items in this order.
        QCOMPARE(sex->count(), 3);
        QCOMPARE(sex->itemText(0), u"เมีย"_s);
        QCOMPARE(sex->itemText(1), u"ผู้"_s);
        QCOMPARE(sex->itemText(2), u"-"_s);
        sex->setFocus();
        // Down changes the choice, and that change moves the focus on to the colour.
        QTest::keyClick(sex, Qt::Key_Down);
        QVERIFY(h.field(u"color"_s)->hasFocus());
    }
}

// Only the first activation reads the list: an add in progress survives a switch to another
// window and back.
void tst_Products::laterActivationKeepsTheEdit()
{
    Harness h(u"2"_s);
    h.seed({{u"PRO_NO"_s, u"G-001"_s}, {u"PRO_TYPE"_s, u"2"_s}, {u"CUT_STOCK"_s, u"0"_s}});
    QVERIFY(h.open());
    // A second window in the same area, for the screen to lose and regain activation.
    QMdiSubWindow* other = h.area->addSubWindow(new QLabel(u"อื่น"_s));
    other->show();
    QVERIFY(h.click(u"addButton"_s));
    h.type(u"pro_no"_s, u"G-009"_s);
    h.area->setActiveSubWindow(other);
    // Events are processed after each switch so the activation changes reach the screen.
    QCoreApplication::processEvents();
    h.area->setActiveSubWindow(h.sub);
    QCoreApplication::processEvents();
    // The add and its typed code survive, so the second activation did not reload the list.
    QCOMPARE(h.view()->stateText(), u"add"_s);
    QCOMPARE(h.fieldText(u"pro_no"_s), u"G-009"_s);
}

void tst_Products::catalogCard_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("with its picture") << u"cow.jpg"_s << kRed;
    QTest::newRow("picture file missing: the stand-by picture") << u"gone.jpg"_s << kBlue;
}

// "Catalog": a one-page Letter card of the current animal in the preview, which saves a PDF.
void tst_Products::catalogCard()
{
    QFETCH(QString, picture);
    QFETCH(QColor, colour);
    Harness h(u"0"_s);
    // A birth 400 days ago makes the expected age exactly "400".
    const QDate birth = QDate::currentDate().addDays(-400);
    h.seed({{u"PRO_NO"_s, u"COW-0001"_s},     {u"PRO_NAME"_s, u"โคขุนบราห์มันลูกผสม"_s},
            {u"PRO_TYPE"_s, u"0"_s},          {u"FATHER"_s, u"บราห์มัน 12"_s},
            {u"MOTHER"_s, u"พื้นเมือง 4"_s},    {u"BIRTH"_s, birth},
            {u"COLOR"_s, u"สีแดง หูยาว"_s},     {u"PRO_MEMO"_s, u"ซื้อจากฟาร์มราชบุรี"_s},
            {u"PRO_PICT"_s, picture},         {u"CUT_STOCK"_s, u"1"_s}});
    QVERIFY(h.open());
    QVERIFY(h.click(u"catalogButton"_s));
    auto* preview = h.find<ReportPreview>(u"catalogPreview"_s);
    QVERIFY(preview);
    QVERIFY(preview->isVisible());

    // The laid-out report the preview shows, checked item by item.
    const LaidOutReport& card = preview->report();
    QCOMPARE(card.pageCount(), 1);
    QCOMPARE(card.orientation, QPageLayout::Portrait);
    QVERIFY(card.pageSize.isEquivalentTo(QPageSize(QPageSize::Letter)));
    const LaidOutPage& page = card.pages.first();
    const QList<std::pair<QString, QString>> lines = {
        {u"รหัส"_s, u"COW-0001"_s},
        {u"ชื่อ"_s, u"โคขุนบราห์มันลูกผสม"_s},
        {u"พ่อพันธุ์"_s, u"บราห์มัน 12"_s},
        {u"แม่พันธุ์"_s, u"พื้นเมือง 4"_s},
        {u"ว.ด.ป เกิด"_s, birth.toString(u"dd/MM/yyyy"_s)},
        {u"อายุ / วัน"_s, u"400"_s},
        {u"ลักษณะ"_s, u"สีแดง หูยาว"_s},
        {u"หมายเหตุ"_s, u"ซื้อจากฟาร์มราชบุรี"_s},
    };
    // The item names in the same order as lines. Each caption is the item named element + "Label".
    const QStringList elements = {u"code"_s, u"name"_s,  u"sire"_s,
                                  u"dam"_s,  u"birth"_s, u"age"_s,
                                  u"characteristics"_s, u"remarks"_s};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LaidOutItem* label = page.find(elements.at(i) + u"Label"_s);
        const LaidOutItem* value = page.find(elements.at(i));
        QVERIFY(label && value);
        QCOMPARE(label->text, lines.at(i).first);
        QCOMPARE(value->text, lines.at(i).second);
        // The value stands beside its caption.
        QVERIFY(value->rect.left() > label->rect.right());
        QCOMPARE(value->rect.top(), label->rect.top());
    }
    const LaidOutItem* image = page.find(u"picture"_s);
    QVERIFY(image);
    // The card shows the row's picture, or the stand-by picture when the file is missing.
    QVERIFY(sameColour(image->image, colour));
    const LaidOutItem* top = page.find(u"ruleTop"_s);
    const LaidOutItem* bottom = page.find(u"ruleBottom"_s);
    QVERIFY(top && bottom);
    QCOMPARE(top->kind, LaidOutItem::Kind::Line);
    // The top rule is a horizontal line below the picture.
    QCOMPARE(top->line.y1(), top->line.y2());
    QVERIFY(top->rect.top() > image->rect.bottom());
    QVERIFY(bottom->rect.top() > page.find(u"remarks"_s)->rect.bottom());
    // The bottom rule lies below the remarks and inside the bottom margin.
    QVERIFY(bottom->rect.bottom() < card.paperSize.height() - card.margins.bottom());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"card.pdf"_s);
    QVERIFY(preview->savePdf(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file starts with the PDF header.
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
    QVERIFY(h.dialogs.shown.isEmpty());
    preview->close();
}

QTEST_MAIN(tst_Products)
#include "tst_products.moc"
