/*
 * Drives the establishment settings, system settings and data maintenance screens through the menu
 * of a shown main window and checks what they store, show and say. init builds a fresh MenuHarness
 * with its own working folder and scripted dialogs for every test, and cleanup destroys it. The
 * helpers in the anonymous namespace read and write the stored rows over a separate Database
 * connection, so each check compares the screen with the file rather than with the screen's own
 * copy. Dialog texts are compared whole, and answers to questions and inputs are queued before the
 * click that asks them.
 */
#include "database.h"
#include "establishmentsettings.h"
#include "maintenancescreen.h"
#include "menuharness.h"
#include "screens.h"
#include "sharedstate.h"
#include "systemsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Message texts as the screens must show them; any change in wording fails the comparisons that
// use them.
const QString kNoName = u"ไม่มีข้อมูลรหัส ... "_s;
const QString kShortPrefix = u"รหัสนำหน้าใบรับ / ใบคืน ไม่ครบ 4 หลัก..."_s;
const QString kClosing = u"ต้องปิดโปรแกรมนี้ก่อน เมื่อเปิดขึ้นมาใหม่ค่าที่แก้ไขจึงจะมีผล..."_s;
const QString kEditLocked = u"Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s;
const QString kPostLocked = u"The table is locked. Do you want to try to post this record again?"_s;
const QString kDone = u"เสร็จแล้ว ..."_s;
const QString kReminder = u"หลังจากปิดโปรแกรมแล้ว... กรุณาสำรองข้อมูลด้วยเพื่อความปลอดภัย ...\n\n"
                          "อ่านวิธีสำรองข้อมูลได้ที่ Help\n\nสำรองข้อมูลตอนนี้หรือไม่ ?"_s;
const QString kFarmName = u"ชื่อฟาร์ม"_s; // the establishment of a fresh working folder

// Returns the first row of `table`, or an empty QSqlRecord when the query fails or the table has
// no row; exec returns an error value that is false on success.
QSqlRecord storedRow(const QString& table)
{
    Database db;
    QSqlQuery q;
    QSqlRecord r;
    if (!db.exec(q, u"select * from %1"_s.arg(table)) && q.next())
        r = q.record();
    // Finishes the query so its statement is released before the connection goes out of scope.
    q.finish();
    return r;
}

// With no where clause the update sets the column in every row of the table. A failed QVERIFY here
// returns only from this helper, but the test is still marked failed.
void setStored(const QString& table, const QString& column, const QVariant& value)
{
    Database db;
    QVERIFY(!db.exec(u"update %1 set %2 = :pvalue"_s.arg(table, column), {{u":pvalue"_s, value}}));
}

// Spoils a leaf page in the middle of the customer index, after filling it enough to have one.
void damageIndex(const QString& path)
{
    // Filled inside the block below, so the connection is closed before the file is opened raw.
    int page = 0;
    int pageSize = 0;
    {
        Database db;
        // One transaction for all 2000 inserts, so they are written in a single commit.
        Transaction tx(db);
        QVERIFY(!tx.begin());
        // Codes are zero-padded to four digits, so i = 7 gives "X0007" and the codes run from
        // "X0000" to "X1999".
        for (int i = 0; i < 2000; ++i)
            QVERIFY(!db.exec(u"insert into customer (cust_no, cust_name) values (:pno, :pname)"_s,
                             {{u":pno"_s, u"X%1"_s.arg(i, 4, 10, QChar(u'0'))},
                              {u":pname"_s, u"ลูกค้า %1"_s.arg(i)}}));
        QVERIFY(!tx.commit());
        // SQLite's dbstat table lists the pages of the customer_no index; offset 3 takes the
        // fourth leaf page by page number, away from either end of the index.
        page = db.value(u"select pageno from dbstat where name = 'customer_no' and "
                        "pagetype = 'leaf' order by pageno limit 1 offset 3"_s)
                   .toInt();
        pageSize = db.value(u"pragma page_size"_s).toInt();
    }
    // Zero here means the query found no fourth leaf page, so the index never grew enough to be
    // damaged.
    QVERIFY(page > 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page n starts at (n − 1) × page size: page 5 of 4096-byte
    // pages starts at byte 16384.
    QVERIFY(f.seek(qint64(page - 1) * pageSize));
    // The whole page is overwritten with 0xff bytes.
    QCOMPARE(f.write(QByteArray(pageSize, '\xff')), qint64(pageSize));
}

} // namespace

// Settings and maintenance screen tests, each run on the fresh harness that init makes.
class tst_Settings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void establishmentSave();
    void establishmentCancelKeepsTyping();
    void lockDuringSave_data();
    void lockDuringSave();
    void systemSettingsSave_data();
    void systemSettingsSave();
    void systemSettingsChoices();
    void systemSettingsClosingMessage_data();
    void systemSettingsClosingMessage();
    void maintenanceOperations_data();
    void maintenanceOperations();
    void maintenanceBackupAndRestore();

private:
    // Opens the screen of the menu entry `entry` in a shown main window, logged in at `level`.
    template<typename T>
    T* open(const QString& entry, int level = 1);
    // Returns false when the harness cannot click the named button, which the tests use to check
    // that refresh and exit are refused while editing.
    bool click(const QString& name) { return m_h->click(name); }
    static void type(QLineEdit* edit, const QString& text) { ScreenHarness::retype(edit, text); }

    // Made in init and destroyed in cleanup, so each test gets its own folder, main window and
    // dialogs.
    std::unique_ptr<MenuHarness> m_h;
    // The harness's dialogs.
    ScriptedDialogs* m_dialogs = nullptr;
};

void tst_Settings::initTestCase()
{
    registerShellScreens();
    // A short busy timeout makes a locked database report an error quickly instead of waiting.
    Database::setBusyTimeout(200);
}

void tst_Settings::init()
{
    resetSharedState();
    // QVERIFY on the folder stops the test before any screen is opened when the working folder
    // could not be made.
    m_h = std::make_unique<MenuHarness>();
    QVERIFY(m_h->folder.isValid());
    m_dialogs = &m_h->dialogs;
}

void tst_Settings::cleanup()
{
    // Cleared first, as it points into the harness that is destroyed next.
    m_dialogs = nullptr;
    m_h.reset();
}

template<typename T>
T* tst_Settings::open(const QString& entry, int level)
{
    // Returns nullptr when the main window could not be shown at `level` or the menu entry did not
    // open a screen; callers QVERIFY the result.
    if (!m_h->showMain(level) || !m_h->openFromMenu(entry))
        return nullptr;
    return m_h->screenAs<T>();
}

// ---- establishment ----

void tst_Settings::establishmentSave()
{
    // Two columns with no visible control are given values first, so the save can be checked for
    // leaving them as they were.
    setStored(u"orbitsys"_s, u"of_add0"_s, u"ADD0-KEEP"_s);
    setStored(u"orbitsys"_s, u"of_add3"_s, u"ไม่ใช้"_s);
    auto* screen = open<EstablishmentSettings>(u"mnuRefOffice"_s);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), u" ข้อมูลอ้างอิง สถานประกอบการ"_s);
    QCOMPARE(screen->field(u"OF_NAME"_s)->text(), kFarmName);
    QVERIFY(screen->field(u"OF_ADD0"_s)->isHidden());
    // A fresh working folder comes with a logo, so the picture is not null.
    QVERIFY(!screen->logo().isNull());
    // In browse the fields are read-only until Edit is pressed.
    QVERIFY(screen->field(u"OF_NAME"_s)->isReadOnly());

    // An empty name is refused and the edit goes on.
    QVERIFY(click(u"editButton"_s));
    // Enter moves along the fields, from the last back to the first.
    screen->field(u"OF_ZIP"_s)->setFocus();
    QTest::keyClick(screen->field(u"OF_ZIP"_s), Qt::Key_Return);
    QVERIFY(screen->field(u"OF_TEL"_s)->hasFocus());
    screen->field(u"OF_EMAIL"_s)->setFocus();
    QTest::keyClick(screen->field(u"OF_EMAIL"_s), Qt::Key_Return);
    QVERIFY(screen->field(u"OF_NAME"_s)->hasFocus());
    // An empty name, so the save must stop with the no-name message.
    type(screen->field(u"OF_NAME"_s), QString());
    QVERIFY(click(u"saveButton"_s));
    // Exactly one dialog, and the screen stays in edit with the stored name unchanged.
    QCOMPARE(m_dialogs->texts(), QStringList{kNoName});
    QCOMPARE(screen->stateText(), u"edit"_s);
    QCOMPARE(storedRow(u"orbitsys"_s).value(u"OF_NAME"_s).toString(), kFarmName);

    // A PromptPay identifier that is none of the three kinds is refused too.
    type(screen->field(u"OF_NAME"_s), kFarmName);
    type(screen->field(u"OF_PROMPTPAY"_s), u"08123"_s);
    // Dialogs are cleared before each save, so only that save's messages are counted.
    m_dialogs->clear();
    QVERIFY(click(u"saveButton"_s));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QVERIFY(m_dialogs->texts().first().startsWith(u"พร้อมเพย์"_s));
    QCOMPARE(screen->stateText(), u"edit"_s);
    // The refused identifier is not written; the stored column is still empty.
    QVERIFY(storedRow(u"orbitsys"_s).value(u"OF_PROMPTPAY"_s).toString().isEmpty());

    // One value for each visible field; all are saved at once and read back column by column.
    const QList<std::pair<QString, QString>> typed = {
        {u"OF_NAME"_s, u"ฟาร์มสุขใจ"_s},     {u"OF_TAXID"_s, u"1234567890121"_s},
        {u"OF_PROMPTPAY"_s, u"0812345678"_s},
        {u"OF_ADD1"_s, u"12 หมู่ 3"_s},       {u"OF_ADD2"_s, u"ตำบลบางเลน"_s},
        {u"OF_ADD4"_s, u"นครปฐม"_s},         {u"OF_ZIP"_s, u"73130"_s},
        {u"OF_TEL"_s, u"034-123456"_s},      {u"OF_FAX"_s, u"034-654321"_s},
        {u"OF_EMAIL"_s, u"farm@example.com"_s}};
    for (const auto& [column, text] : typed)
        type(screen->field(column), text);
    m_dialogs->clear();
    QVERIFY(click(u"saveButton"_s));
    // A valid save shows no dialog and returns the screen to browse.
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(screen->stateText(), u"normal"_s);
    const QSqlRecord row = storedRow(u"orbitsys"_s);
    for (const auto& [column, text] : typed)
        QCOMPARE(row.value(column).toString(), text);
    // The columns with no visible control are left as they were set before the screen opened.
    QCOMPARE(row.value(u"OF_ADD0"_s).toString(), u"ADD0-KEEP"_s);
    QCOMPARE(row.value(u"OF_ADD3"_s).toString(), u"ไม่ใช้"_s);
    QVERIFY(screen->field(u"OF_NAME"_s)->isReadOnly());
}

void tst_Settings::establishmentCancelKeepsTyping()
{
    auto* screen = open<EstablishmentSettings>(u"mnuRefOffice"_s);
    QVERIFY(screen);
    QVERIFY(click(u"editButton"_s));
    // Refresh is refused while editing.
    QVERIFY(!click(u"refreshButton"_s)); // not while editing
    type(screen->field(u"OF_NAME"_s), u"ชื่อใหม่"_s);
    // Cancel leaves edit without writing, yet the typed name stays in the field until a refresh
    // reads the stored row again.
    QVERIFY(click(u"cancelButton"_s));
    QCOMPARE(screen->stateText(), u"normal"_s);
    QCOMPARE(screen->field(u"OF_NAME"_s)->text(), u"ชื่อใหม่"_s);
    QCOMPARE(storedRow(u"orbitsys"_s).value(u"OF_NAME"_s).toString(), kFarmName);
    QVERIFY(click(u"refreshButton"_s));
    QCOMPARE(screen->field(u"OF_NAME"_s)->text(), kFarmName);
    QVERIFY(m_dialogs->shown.isEmpty());
}

// Another connection holds the write lock when the row is saved: the shared handler asks,
// Yes tries again (the lock is gone by then), No gives up and the edit goes on.
void tst_Settings::lockDuringSave_data()
{
    // The menu entry, the question expected when the save meets the lock, and the answer given to
    // it.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("retry");

    // The two screens ask with different texts, as kEditLocked and kPostLocked show, and each is
    // answered both ways.
    QTest::newRow("establishment, yes") << u"mnuRefOffice"_s << kEditLocked << true;
    QTest::newRow("establishment, no") << u"mnuRefOffice"_s << kEditLocked << false;
    QTest::newRow("system, yes") << u"mnuRefSysFarm"_s << kPostLocked << true;
    QTest::newRow("system, no") << u"mnuRefSysFarm"_s << kPostLocked << false;
}

void tst_Settings::lockDuringSave()
{
    QFETCH(QString, entry);
    QFETCH(QString, question);
    QFETCH(bool, retry);

    // The establishment screen is tested on its name, and the system screen on its purchase
    // prefix.
    const bool establishment = entry == u"mnuRefOffice"_s;
    const QString table = establishment ? u"orbitsys"_s : u"farmsys"_s;
    const QString column = establishment ? u"OF_NAME"_s : u"PREFIX3"_s;
    const QString before = storedRow(table).value(column).toString();
    auto* screen = open<QWidget>(entry);
    QVERIFY(screen);
    QVERIFY(click(u"editButton"_s));
    // Controls are named after their column in lower case plus "Edit": "OF_NAME" becomes
    // "of_nameEdit" and "PREFIX3" becomes "prefix3Edit".
    auto* edit = screen->findChild<QLineEdit*>(column.toLower() + u"Edit"_s);
    QVERIFY(edit);
    // Four characters fit either column, so the only thing that can stop the save is the lock.
    type(edit, u"NEW3"_s);

    // A second connection opens a transaction before the save.
    Database other;
    QVERIFY(!other.begin());
    m_dialogs->answer({retry});
    // The other connection rolls back as soon as the question appears. A Yes then finds the file
    // free; a No is stored as given and nothing is written.
    m_dialogs->onQuestion = [&other](const ScriptedDialogs::Shown&) { other.rollback(); };
    QVERIFY(click(u"saveButton"_s));

    QCOMPARE(m_dialogs->texts(), QStringList{question});
    QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Warning);
    // Yes writes the typed value and returns to browse; No keeps the old stored value and the
    // screen in edit.
    QCOMPARE(storedRow(table).value(column).toString(), retry ? u"NEW3"_s : before);
    QCOMPARE(qobject_cast<SettingsScreen*>(screen)->stateText(), retry ? u"normal"_s : u"edit"_s);
    // Either way, the typed text stays in the field.
    QCOMPARE(edit->text(), u"NEW3"_s);
}

// ---- system settings ----

void tst_Settings::systemSettingsSave_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("storedSkin");
    QTest::addColumn<QStringList>("messages");
    // An empty `stored` also means the screen must stay in edit after the save.
    QTest::addColumn<QString>("stored"); // what the column holds afterwards; empty: unchanged

    const QString skinError = u"'x' is not a valid whole number (SKIN1 of farmsys)."_s;
    // The sale prefixes are checked for four characters after the blanks are trimmed, so both "AB"
    // and " XY " are refused.
    QTest::newRow("sale prefix of two characters")
        << u"PREFIX1"_s << u"AB"_s << u"0"_s << QStringList{kShortPrefix} << QString();
    QTest::newRow("VAT sale prefix of two characters")
        << u"PREFIX2"_s << u" XY "_s << u"0"_s << QStringList{kShortPrefix} << QString();
    // Blanks around the text are trimmed before storing, so "  SALE  " is stored as "SALE".
    QTest::newRow("four characters with blanks around")
        << u"PREFIX1"_s << u"  SALE  "_s << u"0"_s << QStringList() << u"SALE"_s;
    // The purchase prefix has no four-character rule; two characters save as they are.
    QTest::newRow("purchase prefix of two characters")
        << u"PREFIX3"_s << u"PO"_s << u"0"_s << QStringList() << u"PO"_s;
    // Six characters cannot fit the four-character column, so the save is refused with the
    // column's length message.
    QTest::newRow("purchase prefix longer than its column")
        << u"PREFIX4"_s << u"ORDERS"_s << u"0"_s
        << QStringList{u"ข้อมูล \"นำเข้า VAT\" ยาวเกินไป เก็บได้ไม่เกิน 4 ตัวอักษร"_s} << QString();
    QTest::newRow("top offset not a number")
        << u"PRN_TOP"_s << u"abc"_s << u"0"_s
        << QStringList{u"ตั้งระยะการพิมพ์กั้นบน ( 0 - 50 ) : \"abc\" ไม่ใช่ตัวเลข "
                       "กรุณาแก้ไขแล้วทำรายการใหม่"_s}
        << QString();
    // The top offset takes a decimal and is stored as typed.
    QTest::newRow("top offset") << u"PRN_TOP"_s << u"12.5"_s << u"0"_s << QStringList()
                                << u"12.5"_s;
    // SKIN1 is given a value that is not a number before the screen opens; the save still writes
    // COM_PORT, and the skin error is reported after the row is stored.
    QTest::newRow("skin that is no whole number, after storing")
        << u"COM_PORT"_s << u"2"_s << u"x"_s << QStringList{skinError} << u"2"_s;
}

void tst_Settings::systemSettingsSave()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, storedSkin);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);

    // SKIN1 is set before the screen opens, because the screen reads it when it starts.
    setStored(u"farmsys"_s, u"skin1"_s, storedSkin);
    const QSqlRecord before = storedRow(u"farmsys"_s);
    auto* screen = open<SystemSettings>(u"mnuRefSysFarm"_s);
    QVERIFY(screen);
    m_dialogs->clear(); // start-up's own report of a skin that is no number
    // A fresh folder's sale prefix, confirming the screen loaded the stored row.
    QCOMPARE(screen->value(u"PREFIX1"_s), u"INVN"_s);
    auto* edit = screen->findChild<QLineEdit*>(column.toLower() + u"Edit"_s);
    QVERIFY(edit);
    QVERIFY(edit->isReadOnly());
    QVERIFY(click(u"editButton"_s));
    // Exit is refused while editing.
    QVERIFY(!click(u"exitButton"_s));
    type(edit, typed);
    QVERIFY(click(u"saveButton"_s));

    // Exactly the expected messages, in order; an empty list means a silent save.
    QCOMPARE(m_dialogs->texts(), messages);
    const QSqlRecord after = storedRow(u"farmsys"_s);
    const bool written = !stored.isEmpty();
    QCOMPARE(screen->stateText(), written ? u"normal"_s : u"edit"_s);
    // Every column except the edited one must be unchanged. Names are compared without case
    // because the record's field names need not match the data's upper-case spelling.
    for (int i = 0; i < after.count(); ++i) {
        const QString name = after.fieldName(i);
        if (written && name.compare(column, Qt::CaseInsensitive) == 0)
            QCOMPARE(after.value(i).toString(), stored);
        else
            QCOMPARE(after.value(i), before.value(i));
    }
    if (written)
        QCOMPARE(screen->value(column), stored); // the controls show the stored row
}

void tst_Settings::systemSettingsChoices()
{
    auto* screen = open<SystemSettings>(u"mnuRefSysFarm"_s);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), u" ข้อมูลอ้างอิง ระบบการทำงาน"_s);
    // Radio buttons are named column, "Radio", then choice index; view1Radio1 stores "1" in VIEW1,
    // as the saved row shows further down.
    auto* sale2 = screen->findChild<QRadioButton*>(u"view1Radio1"_s);
    auto* noLogo = screen->findChild<QRadioButton*>(u"prn_logoRadio0"_s);
    auto* vatBill = screen->findChild<QRadioButton*>(u"bill_defaultRadio1"_s);
    QVERIFY(sale2 && noLogo && vatBill);
    QCOMPARE(sale2->text(), u"แบบที่ 2 ( กระดาษยาว 8.8 * 11 นิ้ว)"_s);
    // The stored logo setting of a fresh folder, 1, checks the second logo choice.
    QVERIFY(screen->findChild<QRadioButton*>(u"prn_logoRadio1"_s)->isChecked());
    // The skin choice is not offered on the screen.
    QVERIFY(!screen->findChild<QWidget*>(u"skin1Group"_s)->isVisible());

    // Nothing changes in browse.
    sale2->click();
    QCOMPARE(screen->value(u"VIEW1"_s), u"0"_s);

    QVERIFY(click(u"editButton"_s));
    sale2->click();
    noLogo->click();
    // Cancel puts both choices back to the stored values.
    QVERIFY(click(u"cancelButton"_s));
    QCOMPARE(screen->value(u"VIEW1"_s), u"0"_s);
    QCOMPARE(screen->value(u"PRN_LOGO"_s), u"1"_s);

    QVERIFY(click(u"editButton"_s));
    sale2->click();
    noLogo->click();
    vatBill->click();
    QVERIFY(click(u"saveButton"_s));
    QVERIFY(m_dialogs->shown.isEmpty());
    const QSqlRecord row = storedRow(u"farmsys"_s);
    QCOMPARE(row.value(u"VIEW1"_s).toString(), u"1"_s);
    QCOMPARE(row.value(u"PRN_LOGO"_s).toString(), u"0"_s);
    QCOMPARE(row.value(u"BILL_DEFAULT"_s).toString(), u"1"_s);
    // Columns whose choices were not touched keep their stored "0".
    QCOMPARE(row.value(u"VIEW5"_s).toString(), u"0"_s);
    QCOMPARE(row.value(u"SKIN1"_s).toString(), u"0"_s);

    // A stored value that is none of the choices is kept as it is.
    setStored(u"farmsys"_s, u"view5"_s, u"7"_s);
    setStored(u"farmsys"_s, u"skin1"_s, u"2"_s);
    QVERIFY(click(u"refreshButton"_s));
    // With 7 stored, the first choice of VIEW5 is not checked.
    QVERIFY(!screen->findChild<QRadioButton*>(u"view5Radio0"_s)->isChecked());
    QVERIFY(click(u"editButton"_s));
    // Saving without touching VIEW5 keeps the 7, and the skin value 2 set alongside it is what the
    // screen reads back.
    QVERIFY(click(u"saveButton"_s));
    QCOMPARE(storedRow(u"farmsys"_s).value(u"VIEW5"_s).toString(), u"7"_s);
    QCOMPARE(screen->skin(), 2);
}

void tst_Settings::systemSettingsClosingMessage_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("messages");

    // Each way of closing shows the message that changes take effect only after the program is
    // restarted; closing the main window is also followed by the backup reminder.
    QTest::newRow("exit button") << u"exit"_s << QStringList{kClosing};
    QTest::newRow("close box") << u"frame"_s << QStringList{kClosing};
    QTest::newRow("main window closed") << u"main"_s << QStringList{kClosing, kReminder};
}

void tst_Settings::systemSettingsClosingMessage()
{
    QFETCH(QString, how);
    QFETCH(QStringList, messages);

    // QPointer turns null once the widget is deleted, so deletion can be observed.
    QPointer<SystemSettings> screen = open<SystemSettings>(u"mnuRefSysFarm"_s);
    QVERIFY(screen);
    QPointer<QMdiSubWindow> sub = m_h->sub;
    if (how == u"exit"_s)
        QVERIFY(click(u"exitButton"_s));
    else if (how == u"frame"_s)
        sub->close();
    else
        m_h->main->close();
    QCOMPARE(m_dialogs->texts(), messages);
    if (how != u"main"_s) {
        // The screen and its subwindow are deleted later, from the event loop, so QTRY polls until
        // they are gone. The main-window row only checks the messages.
        QTRY_VERIFY(screen.isNull());
        QVERIFY(sub.isNull());
    }
}

// ---- maintenance ----

void tst_Settings::maintenanceOperations_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("otherConnection");
    QTest::addColumn<bool>("damaged");

    // Each operation is run with a second connection open and on its own; repair is also run on a
    // sound file and on the damaged one.
    QTest::newRow("compact while another connection is open") << u"compactButton"_s << true << false;
    QTest::newRow("repair while another connection is open") << u"repairButton"_s << true << false;
    QTest::newRow("compact") << u"compactButton"_s << false << false;
    QTest::newRow("repair of a sound file") << u"repairButton"_s << false << false;
    QTest::newRow("repair with findings") << u"repairButton"_s << false << true;
}

void tst_Settings::maintenanceOperations()
{
    QFETCH(QString, button);
    QFETCH(bool, otherConnection);
    QFETCH(bool, damaged);

    // The file is damaged before the screen opens, so repair works on the spoiled index.
    if (damaged)
        damageIndex(m_h->folder.databasePath());
    // Before login, as the menu offers it.
    auto* screen = open<MaintenanceScreen>(u"mnuDataTools"_s, 0);
    QVERIFY(screen);
    QPointer<QMdiSubWindow> sub = m_h->sub;
    QCOMPARE(screen->windowTitle(), u" Norva Data Tools"_s);
    auto* name = screen->findChild<QLineEdit*>(u"nameEdit"_s);
    // The name field stays empty until an operation has run.
    QVERIFY(name->text().isEmpty());

    // Only the rows with another connection query the file before the button is pressed.
    auto other = std::make_unique<Database>();
    if (otherConnection)
        QVERIFY(other->value(u"select count(*) from customer"_s).isValid());
    QVERIFY(click(button));

    auto* compact = screen->findChild<QPushButton*>(u"compactButton"_s);
    auto* repair = screen->findChild<QPushButton*>(u"repairButton"_s);
    if (otherConnection) {
        // The store's error; nothing more can be done until the screen is opened again.
        QCOMPARE(m_dialogs->texts(), QStringList{u"database is locked"_s});
        QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Error);
        QVERIFY(!compact->isEnabled());
        QVERIFY(!repair->isEnabled());
        QVERIFY(name->text().isEmpty());
        return;
    }
    // A repair that finds damage shows its log twice, once as an error and once plainly, and the
    // log names a file containing ".damaged-".
    if (damaged) {
        // The log, once in an error box and once in a plain one.
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown.at(0).kind, Dialogs::Kind::Error);
        QCOMPARE(m_dialogs->shown.at(1).kind, Dialogs::Kind::Plain);
        QCOMPARE(m_dialogs->shown.at(0).text, m_dialogs->shown.at(1).text);
        QVERIFY(m_dialogs->lastText().contains(u".damaged-"_s));
    } else {
        QCOMPARE(m_dialogs->texts(), QStringList{kDone});
        QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Plain);
    }
    // After a successful operation the screen shows the establishment name and both buttons stay
    // usable.
    QCOMPARE(name->text(), kFarmName);
    QVERIFY(compact->isEnabled());
    QVERIFY(repair->isEnabled());

    // The screen keeps the file to itself until it closes.
    QCOMPARE(other->firstValue(u"select count(*) from customer"_s).error.code,
             StoreCode::TableLocked);
    QVERIFY(click(u"exitButton"_s));
    QTRY_VERIFY(sub.isNull());
    // A new connection after the screen has closed reads the file freely again.
    other = std::make_unique<Database>();
    // The 2000 rows inserted for the damage survive the repair; the other rows never inserted any.
    QCOMPARE(other->value(u"select count(*) from customer where cust_no like 'X%'"_s).toInt(),
             damaged ? 2000 : 0);
}

// The backup taken from the screen is what its restore puts back; the file it replaced is kept.
void tst_Settings::maintenanceBackupAndRestore()
{
    auto* screen = open<MaintenanceScreen>(u"mnuDataTools"_s, 0);
    QVERIFY(screen);
    const QString copy = m_h->folder.filePath(u"copy.ABS"_s);
    // The file name the backup asks for is queued before the click.
    m_dialogs->answerInput({copy});
    QVERIFY(click(u"backupButton"_s));
    QVERIFY(QFileInfo::exists(copy));
    // The message gives the backup path with the platform's native separators.
    QCOMPARE(m_dialogs->lastText(), u"สำรองข้อมูลไว้ที่ %1 เรียบร้อยแล้ว"_s.arg(
                                        QDir::toNativeSeparators(copy)));

    // Work after the backup, then the backup back in its place.
    {
        Database other;
        QVERIFY(!other.exec(u"insert into customer (cust_no, cust_name) values ('Z1', 'ใหม่')"_s));
    }
    m_dialogs->clear();
    m_dialogs->answerInput({copy});
    // The restore asks for the file and then a confirmation, answered Yes.
    m_dialogs->answer({true});
    QVERIFY(click(u"restoreButton"_s));
    // On failure, every message shown is printed, joined with '|'.
    QVERIFY2(m_dialogs->lastText().startsWith(u"กู้คืนข้อมูลเรียบร้อยแล้ว"_s),
             qPrintable(m_dialogs->texts().join(u'|')));
    // The database file the restore replaced is kept beside it, with "before-restore" in its name;
    // exactly one such copy exists.
    const QStringList kept =
        QDir(m_h->folder.path()).entryList({u"dat_farm.ABS.before-restore*"_s}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(screen->findChild<QLineEdit*>(u"nameEdit"_s)->text(), kFarmName);
    QVERIFY(click(u"exitButton"_s));
    Database after;
    // The restored file is the backup, so the customer added after it is gone, while the kept file
    // still has it.
    QCOMPARE(after.value(u"select count(*) from customer where cust_no = 'Z1'"_s).toInt(), 0);
    Database before(QDir(m_h->folder.path()).filePath(kept.first()));
    QCOMPARE(before.value(u"select count(*) from customer where cust_no = 'Z1'"_s).toInt(), 1);
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
