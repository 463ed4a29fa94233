/*
 * Drives the main window shell: which menu entries each login level enables, the screens and
 * variant codes each command opens, the guards on the trading screens, the backup reminder on
 * closing, the help pages and about window, first start on a folder with no database, and the
 * login screen with its accounts and failure back-off. init gives each test a fresh MenuHarness
 * and resets the login throttle, with a clock that stands still and a wait that only records its
 * length. Tests swap registered screens for recorders through ScreenRegistry::add, and the
 * scripted dialogs take queued answers before the action that asks them. Helpers read the account
 * table directly, so saves are checked against the file.
 */
#include "accounts.h"
#include "database.h"
#include "firststart.h"
#include "mainwindow.h"
#include "maker.h"
#include "menuharness.h"
#include "password.h"
#include "profitlossreport.h"
#include "reportcommand.h"
#include "programversion.h"
#include "screenregistry.h"
#include "screens.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "aboutwindow.h"
#include "testfolder.h"
#include "loginscreen.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTextBrowser>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The refusals shown when a second entry screen or a second edit screen is asked for while one is
// open.
const QString kEntryGuard = u"มีโปรแกรม ซื้อ หรือ ขาย เปิดอยู่ ต้องปิดก่อน ..."_s;
const QString kEditGuard = u"มีโปรแกรมแก้ไข ซื้อ หรือ ขาย เปิดอยู่ ต้องปิดก่อน ..."_s;
const QString kReminder = u"หลังจากปิดโปรแกรมแล้ว... กรุณาสำรองข้อมูลด้วยเพื่อความปลอดภัย ...\n\n"
                          "อ่านวิธีสำรองข้อมูลได้ที่ Help\n\nสำรองข้อมูลตอนนี้หรือไม่ ?"_s;

// The visible entries whose state the login level decides. The level also switches the two
// hidden entries, the cash drawer and the tools menu, but a hidden entry cannot be used at
// any level (Qt reports it disabled), so only their staying hidden is checked.
const QStringList kControlled = {
    u"mnuLogin"_s,    u"mnuTrans"_s,  u"mnuBuy"_s,       u"mnuEditBuy"_s, u"mnuSale"_s,
    u"mnuEditSale"_s, u"mnuPayment"_s, u"mnuVacine"_s,  u"mnuIll"_s,     u"mnuDead"_s,
    u"mnuDataTools"_s,
    u"mnuExit"_s,     u"mnuRef"_s,    u"mnuReport"_s,    u"mnuHelp"_s};

// One message for both an unknown name and a wrong password.
const QString kWrongLogin = u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s;
const QString kLastAdmin = u"บัญชีนี้เป็นผู้ใช้ระดับ 1 คนสุดท้าย ลดระดับหรือลบไม่ได้ "
                           "(ต้องมีผู้ใช้ระดับ 1 อย่างน้อยหนึ่งคน)"_s;

// Usable at every level and before login.
const QStringList kAlways = {u"mnuLogin"_s, u"mnuTrans"_s, u"mnuDataTools"_s, u"mnuExit"_s,
                             u"mnuHelp"_s};

// A screen standing in for one that another part of the program provides: it raises the
// flag of its kind while it exists, as the trading screens do.
class FlagScreen : public QWidget
{
public:
    // A null flag raises nothing. The flag is set when the screen is made and cleared when it is
    // destroyed, so closing its subwindow, which deletes the widget, lowers it.
    explicit FlagScreen(bool SharedState::*flag) : m_flag(flag)
    {
        if (m_flag)
            sharedState().*m_flag = true;
    }
    ~FlagScreen() override
    {
        if (m_flag)
            sharedState().*m_flag = false;
    }

private:
    bool SharedState::*m_flag;
};

// Records the addresses handed to the desktop instead of opening them.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every address passed to the handler, in order.
    QList<QUrl> opened;
public Q_SLOTS:
    // Must be a slot: QDesktopServices calls the handler's method by its name, "open".
    void open(const QUrl& url) { opened << url; }
};

// Notes, at the moment an error box appears, whether the main window's menu is already in its
// state before login; records the boxes through a ScriptedDialogs.
class SnapshotDialogs final : public Dialogs
{
public:
    // Installed as the program's dialogs for its lifetime and removed when it is destroyed.
    SnapshotDialogs() { Dialogs::install(this); }
    ~SnapshotDialogs() override { Dialogs::install(nullptr); }

    ScriptedDialogs recorded;
    QList<bool> referencesEnabledAtError;

    // On an error, finds each top-level widget named "mainWindow" and notes whether its references
    // entry is enabled, false when the entry is missing, then records the box like any other.
    void message(Kind kind, const QString& text, const QString& title) override
    {
        if (kind == Kind::Error) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == u"mainWindow"_s) {
                    auto* refs = w->findChild<QAction*>(u"mnuRef"_s);
                    referencesEnabledAtError << (refs && refs->isEnabled());
                }
            }
        }
        recorded.message(kind, text, title);
    }
    bool question(Kind kind, const QString& text, const QString& title) override
    {
        return recorded.question(kind, text, title);
    }
    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString& value) override
    {
        return recorded.input(title, label, value);
    }
};

// Warns with the entry's name when it is missing, so a failure after a null return shows which
// entry was meant.
QAction* action(QWidget* owner, const QString& name)
{
    auto* a = owner->findChild<QAction*>(name);
    if (!a)
        qWarning("no menu entry %s", qPrintable(name));
    return a;
}

template<typename T>
T* child(QWidget* owner, const QString& name)
{
    T* w = owner->findChild<T*>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// `names` in the order of kControlled.
QStringList inMenuOrder(const QStringList& names)
{
    QStringList out;
    for (const QString& name : kControlled) {
        if (names.contains(name))
            out << name;
    }
    return out;
}

// Lists the enabled entries in kControlled order; a missing entry is warned about and left out.
QStringList enabledEntries(QWidget* owner)
{
    QStringList out;
    for (const QString& name : kControlled) {
        if (QAction* a = action(owner, name); a && a->isEnabled())
            out << name;
    }
    return out;
}

// One account row as stored. The level stays a QVariant so a null AC1 can be told apart from 0,
// and the defaulted == compares all four fields.
struct AccountRow
{
    QString user;
    QString name;
    QString hash;
    QVariant level;
    bool operator==(const AccountRow&) const = default;
};

// All accounts in rowid order, which is the order they were added; an empty list when the query
// fails.
QList<AccountRow> accounts()
{
    Database db;
    QSqlQuery q = db.newQuery();
    QList<AccountRow> out;
    if (db.exec(q, u"select USRNAME, NAME, PASSWD, AC1 from market order by rowid"_s))
        return out;
    while (q.next())
        out << AccountRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3)};
    return out;
}

// Stores the password only as its hash. An invalid level is written as a null of type int, so AC1
// is NULL; a failed insert only warns.
void addAccount(const QString& user, const QString& password, const QString& name,
                const QVariant& level)
{
    Database db;
    const StoreError e =
        db.exec(u"insert into market (USRNAME, PASSWD, NAME, AC1) "
                "values (:pusrname, :ppasswd, :pname, :pac1)"_s,
                {{u":pusrname"_s, user},
                 {u":ppasswd"_s, Password::hash(password)},
                 {u":pname"_s, name},
                 {u":pac1"_s, level.isValid() ? level : QVariant(QMetaType::fromType<int>())}});
    if (e)
        qWarning("account not added: %s", qPrintable(e.text));
}

} // namespace

// Shell tests; init gives each one a fresh harness and a reset login throttle.
class tst_Shell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuBeforeLogin();
    void skinReading_data();
    void skinReading();
    void variantCodes_data();
    void variantCodes();
    void unbuiltScreenOpensNothing();
    void everyMenuReportRunsWithoutAWindow();
    void tradingGuards();
    void backupReminderOnce_data();
    void backupReminderOnce();
    void pagesAndAddresses_data();
    void pagesAndAddresses();
    void aboutWindow();
    void folderWithoutDatabase();

    void rights_data();
    void rights();
    void loginComparison_data();
    void loginComparison();
    void failedLoginAfterSuccess_data();
    void failedLoginAfterSuccess();
    void workAndLogout();
    void enterKeyOrder();
    void addedAccountLogsIn();
    void editKeepsOrSetsPassword();
    void lastAdminKeepsLevel1();
    void wrongLoginsSlowDown();

private:
    // Opens the login screen from the menu of the harness's main window (shown first, at the
    // level before login when it is new), activated; nullptr when it did not open.
    LoginScreen* openLogin();
    void login(LoginScreen* screen, const QString& user, const QString& password);
    void showActive(QWidget& window);

    std::unique_ptr<MenuHarness> m_h;
    // The harness's folder and dialogs.
    TestFolder* m_folder = nullptr;
    ScriptedDialogs* m_dialogs = nullptr;
    QList<qint64> m_waits; // the login back-off's waits, in milliseconds
};

void tst_Shell::initTestCase()
{
    registerShellScreens();
    // A short busy timeout makes a locked database report an error quickly instead of waiting.
    Database::setBusyTimeout(200);
}

void tst_Shell::init()
{
    resetSharedState();
    // No test waits for the login back-off: the clock stands still and waiting is noted.
    LoginThrottle::shared().setClock([] { return qint64(0); });
    LoginThrottle::shared().setWait([this](qint64 ms) { m_waits << ms; });
    // Ends any run of failed logins, so this test does not start with back-off from an earlier
    // one.
    LoginThrottle::shared().succeeded();
    m_waits.clear();
    // Each test gets its own working folder, main window and dialogs.
    m_h = std::make_unique<MenuHarness>();
    m_folder = &m_h->folder;
    m_dialogs = &m_h->dialogs;
    QVERIFY(m_folder->isValid());
}

void tst_Shell::cleanup()
{
    // Both pointers are cleared first, as they point into the harness that is destroyed next.
    m_dialogs = nullptr;
    m_folder = nullptr;
    m_h.reset();
}

LoginScreen* tst_Shell::openLogin()
{
    if (!m_h->showMain() || !m_h->openFromMenu(u"mnuLoginEnter"_s))
        return nullptr;
    return m_h->screenAs<LoginScreen>();
}

// Sets the texts and clicks the button directly, with no typing or focus involved.
void tst_Shell::login(LoginScreen* screen, const QString& user, const QString& password)
{
    child<QLineEdit>(screen, u"loginNameEdit"_s)->setText(user);
    child<QLineEdit>(screen, u"passwordEdit"_s)->setText(password);
    child<QPushButton>(screen, u"loginButton"_s)->click();
}

// The window must be active before the window system's close and key events can reach it as they
// would for a user.
void tst_Shell::showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// ---- main window ----

// Every report the menu opens can be written by agronest-admin report: the same screen with
// the same variant.
void tst_Shell::everyMenuReportRunsWithoutAWindow()
{
    registerAllScreens(); // the real screens, in place of other tests' recorders
    // Walks from the entry up its parent chain, with MainMenu::find giving null past the top, and
    // is true when the entry itself or any ancestor is the reports menu.
    const auto underReports = [](const MainMenu::Entry& entry) {
        for (const MainMenu::Entry* e = &entry; e; e = MainMenu::find(e->parent)) {
            if (e->objectName == u"mnuReport"_s)
                return true;
        }
        return false;
    };
    int reports = 0;
    for (const MainMenu::Entry& entry : MainMenu::entries()) {
        // Only commands that open a screen under the reports menu are counted.
        if (entry.command != MainMenu::Command::Screen || !underReports(entry))
            continue;
        // The employee list opens its preview at once; every other report is a report screen
        // or profit and loss (the product finder under the same menu is no report).
        if (entry.target != u"TrepSale"_s) {
            // The variant code is set before the screen is made, as the menu does, since the
            // screen may read it when created.
            if (entry.code)
                sharedState().*entry.code = entry.codeValue;
            // The screen is only made to learn its kind and is deleted at the end of the block.
            const std::unique_ptr<QWidget> screen(ScreenRegistry::create(entry.target));
            if (!qobject_cast<ReportScreen*>(screen.get()) &&
                !qobject_cast<ProfitLossReport*>(screen.get()))
                continue;
        }
        ++reports;
        const auto& all = ReportCommand::reports();
        // A command matches on screen and variant code member, and on the code's value when the
        // entry has a code.
        const bool found = std::any_of(all.cbegin(), all.cend(), [&](const auto& r) {
            return r.screen == entry.target && r.variantCode == entry.code &&
                   (!entry.code || r.variant == entry.codeValue);
        });
        QVERIFY2(found, qPrintable(entry.objectName));
    }
    // The report commands number exactly the reports the menu opens.
    QCOMPARE(reports, int(ReportCommand::reports().size()));
}

void tst_Shell::menuBeforeLogin()
{
    MainWindow window;
    // Making the main window shows no dialog.
    QVERIFY(m_dialogs->shown.isEmpty());
    // The build's version; no web address in the title bar.
    QCOMPARE(window.windowTitle(), u"  Norva AgroNEST "_s + ProgramVersion::text()
                                       + u" < โปรแกรมบริหารเกษตรไฮเทค >     agroNEST"_s);
    // kAlways lists its entries in kControlled order, so it compares directly with enabledEntries.
    QCOMPARE(enabledEntries(&window), kAlways);

    // Hidden entries, and the picture-only entry.
    for (const QString& hidden : {u"mnuDrawer"_s, u"mnuTools"_s, u"mnuRepEmployeeSales"_s})
        QVERIFY2(!action(&window, hidden)->isVisible(), qPrintable(hidden));
    QAction* picture = action(&window, u"mnuPicture"_s);
    QVERIFY(picture->text().isEmpty());
    QVERIFY(!picture->icon().isNull());
    QVERIFY(picture->isVisible() && picture->isEnabled());
    QCOMPARE(action(&window, u"mnuExit"_s)->text(), u"เ&ลิกการทำงาน ( EXIT )"_s);
    // The maker's web address is the build's; without one its entry is hidden.
    QAction* web = action(&window, u"mnuHelpWeb"_s);
    // The help entry for the web address is shown only when the build has an address.
    QCOMPARE(web->isVisible(), !Maker::webAddress().isEmpty());
    if (web->isVisible())
        QCOMPARE(web->text(), u"อื่น ๆ "_s + Maker::webAddress() + u" (&W)"_s);

    // Inside each menu every item takes a letter with Alt, none taken twice.
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        QSet<QKeySequence> keys;
        for (const QAction* item : menu->actions()) {
            // Separators and the picture-only entry have no text and are skipped.
            if (item->isSeparator() || item->text().isEmpty())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            QVERIFY2(!key.isEmpty(), qPrintable(item->objectName()));
            QVERIFY2(!keys.contains(key), qPrintable(item->objectName()));
            keys.insert(key);
        }
    }
}

void tst_Shell::skinReading_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("error");

    // A digit reads cleanly; a letter, a blank, a null, no row at all and a missing database each
    // give one error box.
    QTest::newRow("digit") << u"update farmsys set SKIN1 = '7'"_s << false;
    QTest::newRow("letter") << u"update farmsys set SKIN1 = 'x'"_s << true;
    QTest::newRow("blank") << u"update farmsys set SKIN1 = ''"_s << true;
    QTest::newRow("null") << u"update farmsys set SKIN1 = null"_s << true;
    QTest::newRow("no row") << u"delete from farmsys"_s << true;
    // An empty statement stands for removing the database file.
    QTest::newRow("no database") << QString() << true;
}

void tst_Shell::skinReading()
{
    QFETCH(QString, sql);
    QFETCH(bool, error);

    const QString dbPath = m_folder->databasePath();
    if (sql.isEmpty()) {
        QVERIFY(QFile::remove(dbPath));
    } else {
        // The connection belongs to this block and is closed before the window reads the file.
        Database db;
        QVERIFY(!db.exec(sql));
    }

    // Installed before the window is made, so boxes shown while it starts are recorded. The
    // window, declared later, is destroyed first.
    SnapshotDialogs dialogs;
    MainWindow window;
    int errors = 0;
    for (const auto& s : dialogs.recorded.shown)
        errors += s.kind == Dialogs::Kind::Error;
    // Exactly one error where reading fails, none otherwise, and no box of any other kind.
    QCOMPARE(errors, error ? 1 : 0);
    QCOMPARE(dialogs.recorded.shown.size(), errors);
    // The menu was in its state before login when the error appeared, and stays so.
    QCOMPARE(dialogs.referencesEnabledAtError, QList<bool>(errors, false));
    QCOMPARE(enabledEntries(&window), kAlways);
    if (sql.isEmpty())
        QVERIFY(!QFile::exists(dbPath)); // the program never creates the database
}

void tst_Shell::variantCodes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");

    // Each row is named after its menu entry; an empty code means the entry sets no variant.
    const auto row = [](const QString& entry, const QString& screen, const QString& code,
                        const QString& value) {
        QTest::newRow(qPrintable(entry)) << entry << screen << code << value;
    };
    row(u"mnuBuyFlat"_s, u"Tfill"_s, u"trading_mode"_s, u"3"_s);
    row(u"mnuBuyVat"_s, u"Tfill"_s, u"trading_mode"_s, u"4"_s);
    row(u"mnuEditBuyFlat"_s, u"Tedit_fill"_s, u"trading_mode"_s, u"3"_s);
    row(u"mnuEditBuyVat"_s, u"Tedit_fill"_s, u"trading_mode"_s, u"4"_s);
    row(u"mnuSaleFlat"_s, u"Tfill"_s, u"trading_mode"_s, u"1"_s);
    row(u"mnuSaleVat"_s, u"Tfill"_s, u"trading_mode"_s, u"2"_s);
    row(u"mnuEditSaleFlat"_s, u"Tedit_fill"_s, u"trading_mode"_s, u"1"_s);
    row(u"mnuEditSaleVat"_s, u"Tedit_fill"_s, u"trading_mode"_s, u"2"_s);
    row(u"mnuPayment"_s, u"Tpayment"_s, {}, {});
    row(u"mnuVacine"_s, u"Twork_vacine"_s, {}, {});
    row(u"mnuIll"_s, u"Twork_ill"_s, {}, {});
    row(u"mnuDead"_s, u"Twork_dead"_s, {}, {});
    row(u"mnuRefCust"_s, u"TRef_Cust"_s, {}, {});
    row(u"mnuRefSupply"_s, u"TRef_Supply"_s, {}, {});
    row(u"mnuRefSale"_s, u"TRef_Sale"_s, {}, {});
    row(u"mnuRefProject"_s, u"TRef_Project"_s, {}, {});
    row(u"mnuRefType"_s, u"TRef_Type"_s, {}, {});
    row(u"mnuRefAnimal"_s, u"TRef_Part_Pict"_s, u"part_pict_mode"_s, u"0"_s);
    row(u"mnuRefFeed"_s, u"TRef_Part_Pict"_s, u"part_pict_mode"_s, u"1"_s);
    row(u"mnuRefOther"_s, u"TRef_Part_Pict"_s, u"part_pict_mode"_s, u"2"_s);
    row(u"mnuRefService"_s, u"TRef_Service"_s, {}, {});
    row(u"mnuRefIll"_s, u"TRef_Ill"_s, {}, {});
    row(u"mnuRefOffice"_s, u"TRef_Office"_s, {}, {});
    row(u"mnuRefSysFarm"_s, u"TRef_Sys_Farm"_s, {}, {});
    row(u"mnuRepAnimalTotal"_s, u"Trep_product"_s, u"rep_class_mode"_s, u"0"_s);
    row(u"mnuRepAnimalDetail"_s, u"Trep_product_detail"_s, u"rep_class_mode"_s, u"0"_s);
    row(u"mnuRepVacineAnimal"_s, u"Trep_vacine"_s, u"rep_vacine_mode"_s, u"0"_s);
    row(u"mnuRepVacineProject"_s, u"Trep_vacine"_s, u"rep_vacine_mode"_s, u"1"_s);
    row(u"mnuRepVacineDate"_s, u"Trep_vacine_by_date"_s, {}, {});
    row(u"mnuRepIllAnimal"_s, u"Trep_ill"_s, u"rep_ill_mode"_s, u"0"_s);
    row(u"mnuRepIllProject"_s, u"Trep_ill"_s, u"rep_ill_mode"_s, u"1"_s);
    row(u"mnuRepIllDate"_s, u"Trep_ill_by_date"_s, {}, {});
    row(u"mnuRepDeadAnimal"_s, u"Trep_dead"_s, u"rep_dead_mode"_s, u"0"_s);
    row(u"mnuRepDeadProject"_s, u"Trep_dead"_s, u"rep_dead_mode"_s, u"1"_s);
    // The deaths-by-date entry opens the service-by-date report, with date mode 2.
    row(u"mnuRepDeadDate"_s, u"Trep_service_by_date"_s, u"rep_date_mode"_s, u"2"_s);
    row(u"mnuRepSexAge"_s, u"Trep_sex_age"_s, {}, {});
    row(u"mnuRepFeedTotal"_s, u"Trep_product"_s, u"rep_class_mode"_s, u"1"_s);
    row(u"mnuRepFeedDetail"_s, u"Trep_product_detail"_s, u"rep_class_mode"_s, u"1"_s);
    row(u"mnuRepFeedUse"_s, u"Trep_use_for_project"_s, u"rep_use_mode"_s, u"1"_s);
    row(u"mnuRepOtherTotal"_s, u"Trep_product"_s, u"rep_class_mode"_s, u"2"_s);
    row(u"mnuRepOtherDetail"_s, u"Trep_product_detail"_s, u"rep_class_mode"_s, u"2"_s);
    row(u"mnuRepFindProduct"_s, u"Tfind_product_code"_s, {}, {});
    row(u"mnuRepFindAge"_s, u"Trep_day_vacine"_s, {}, {});
    row(u"mnuRepCust"_s, u"TCust_Supp_Label"_s, u"rep_class_mode"_s, u"0"_s);
    row(u"mnuRepSupply"_s, u"TCust_Supp_Label"_s, u"rep_class_mode"_s, u"1"_s);
    row(u"mnuRepEmployeeList"_s, u"TrepSale"_s, {}, {});
    row(u"mnuRepBuyDate"_s, u"Trbuy_sale"_s, u"rep_buy_sale_mode"_s, u"0"_s);
    row(u"mnuRepBuyProject"_s, u"TrProject"_s, u"rep_project_mode"_s, u"0"_s);
    row(u"mnuRepBuyTax"_s, u"Tb_s_Tax"_s, u"rep_tax_mode"_s, u"0"_s);
    row(u"mnuRepSaleDate"_s, u"Trbuy_sale"_s, u"rep_buy_sale_mode"_s, u"1"_s);
    row(u"mnuRepSaleProject"_s, u"TrProject"_s, u"rep_project_mode"_s, u"1"_s);
    row(u"mnuRepSaleTax"_s, u"Tb_s_Tax"_s, u"rep_tax_mode"_s, u"1"_s);
    row(u"mnuRepProfit"_s, u"Tprofit"_s, {}, {});
    row(u"mnuRepProjectResult"_s, u"Trep_project_result"_s, {}, {});
    row(u"mnuDataTools"_s, u"Tdata_tools"_s, {}, {});
    row(u"mnuLoginEnter"_s, u"Tpasswd"_s, {}, {});
}

void tst_Shell::variantCodes()
{
    QFETCH(QString, entry);
    QFETCH(QString, screen);
    QFETCH(QString, code);
    QFETCH(QString, value);

    // Maps each variant code's name to the SharedState member that holds it.
    const QHash<QString, QString SharedState::*> codes = {
        {u"trading_mode"_s, &SharedState::tradingMode},
        {u"part_pict_mode"_s, &SharedState::productRegisterVariant},
        {u"rep_class_mode"_s, &SharedState::productClassVariant},
        {u"rep_vacine_mode"_s, &SharedState::vaccinationReportVariant},
        {u"rep_ill_mode"_s, &SharedState::illnessReportVariant},
        {u"rep_dead_mode"_s, &SharedState::deathReportVariant},
        {u"rep_date_mode"_s, &SharedState::byDateReportVariant},
        {u"rep_use_mode"_s, &SharedState::feedUseVariant},
        {u"rep_buy_sale_mode"_s, &SharedState::tradeReportVariant},
        {u"rep_project_mode"_s, &SharedState::projectReportVariant},
        {u"rep_tax_mode"_s, &SharedState::taxReportVariant}};

    // What every variant code holds when the screen is created.
    QList<QStringList> seen;
    // Reads every member in the hash's iteration order. QHash::keys() uses the same order, so
    // indexOf(code) finds that code's place in a snapshot.
    const auto snapshot = [&codes] {
        QStringList values;
        for (auto member : codes)
            values << sharedState().*member;
        return values;
    };
    // The login screen is kept as registered; every other target is replaced by a recorder.
    if (screen != u"Tpasswd"_s) {
        // The recorder saves every variant code as it stands when the screen is made, then returns
        // a bare widget.
        ScreenRegistry::add(screen, [&seen, snapshot] {
            seen << snapshot();
            return new QWidget;
        });
    }

    MainWindow window;
    // Level 1 enables every entry the test triggers.
    window.applyLevel(1);
    QAction* command = action(&window, entry);
    QVERIFY(command);
    // The expected values are the codes as they stand, with only this entry's code set to its
    // value.
    QStringList expected = snapshot();
    if (!code.isEmpty()) {
        QVERIFY(codes.contains(code));
        expected[codes.keys().indexOf(code)] = value;
    }

    // Each choice opens a new window of the screen.
    command->trigger();
    command->trigger();
    const auto subs = window.mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 2);
    // Two triggers give two different widgets, each deleted when its subwindow closes.
    QVERIFY(subs.at(0)->widget() != subs.at(1)->widget());
    QVERIFY(subs.at(0)->testAttribute(Qt::WA_DeleteOnClose));
    if (screen != u"Tpasswd"_s) {
        QCOMPARE(seen.size(), 2);
        // At creation only this entry's variant code had changed.
        QCOMPARE(seen.first(), expected);
    }
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Shell::unbuiltScreenOpensNothing()
{
    MainWindow window;
    QVERIFY(!ScreenRegistry::has(u"Tfind_product_code_unbuilt"_s));
    // A command whose screen nobody provides yet: present, sets its code, opens nothing.
    MainMenu::Entry entry = *MainMenu::find(u"mnuRepFeedUse"_s);
    entry.target = u"Tfind_product_code_unbuilt"_s;
    window.runCommand(entry);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 0);
    // The entry's code is still set to its value, "1", though no screen opens and no dialog says
    // so.
    QCOMPARE(sharedState().feedUseVariant, u"1"_s);
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Shell::tradingGuards()
{
    // The trading screens are replaced by FlagScreens that raise the entry or edit flag for as
    // long as they exist.
    ScreenRegistry::add(u"Tfill"_s, [] { return new FlagScreen(&SharedState::entryScreenOpen); });
    ScreenRegistry::add(u"Tedit_fill"_s,
                        [] { return new FlagScreen(&SharedState::settledEditorOpen); });
    MainWindow window;
    QMdiArea* area = window.mdiArea();

    action(&window, u"mnuSaleFlat"_s)->trigger();
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(sharedState().entryScreenOpen);
    // The flat-rate sale command sets trading mode "1".
    QCOMPARE(sharedState().tradingMode, u"1"_s);

    // A second entry screen is refused, whichever command asks; the mode stays.
    action(&window, u"mnuBuyFlat"_s)->trigger();
    action(&window, u"mnuSaleVat"_s)->trigger();
    QCOMPARE(area->subWindowList().size(), 1);
    QCOMPARE(sharedState().tradingMode, u"1"_s);
    // Both refusals are plain boxes with the same text, one per command asked.
    QCOMPARE(m_dialogs->texts(), QStringList({kEntryGuard, kEntryGuard}));
    QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Plain);
    m_dialogs->clear();

    // The edit screen opens beside it, once.
    action(&window, u"mnuEditSaleVat"_s)->trigger();
    QCOMPARE(area->subWindowList().size(), 2);
    // The VAT sale edit command sets mode "2"; the refused flat-rate purchase edit leaves it.
    QCOMPARE(sharedState().tradingMode, u"2"_s);
    action(&window, u"mnuEditBuyFlat"_s)->trigger();
    QCOMPARE(area->subWindowList().size(), 2);
    QCOMPARE(sharedState().tradingMode, u"2"_s);
    QCOMPARE(m_dialogs->texts(), QStringList{kEditGuard});
    QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Plain);

    // Closed, the entry screen can be opened again.
    QPointer<QMdiSubWindow> entry = area->subWindowList().first();
    entry->close();
    // The flag is lowered only when the FlagScreen is deleted, which happens later in the event
    // loop, so QTRY waits for it.
    QTRY_VERIFY(entry.isNull());
    QVERIFY(!sharedState().entryScreenOpen);
    action(&window, u"mnuBuyVat"_s)->trigger();
    QCOMPARE(area->subWindowList().size(), 2);
    // With the entry screen gone, the VAT purchase command opens one and sets mode "4".
    QCOMPARE(sharedState().tradingMode, u"4"_s);
}

void tst_Shell::backupReminderOnce_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("backUp"); // the answer to the reminder's question
    QTest::newRow("exit command, no backup") << true << false;
    QTest::newRow("close box, backup taken") << false << true;
}

void tst_Shell::backupReminderOnce()
{
    QFETCH(bool, byMenu);
    QFETCH(bool, backUp);
    // The backup's file is placed in the current directory, outside the working folder.
    const QString copy = QDir::current().absoluteFilePath(u"at-closing.ABS"_s);
    // Both answers are queued before the window is made: the reminder's Yes or No, and the file
    // name that Yes asks for.
    m_dialogs->answer({backUp});
    m_dialogs->answerInput({copy});
    MainWindow window;
    showActive(window);
    // A screen is open when the program closes.
    QPointer<QWidget> screen = window.openScreen(u"TAbout"_s);
    QVERIFY(screen);

    if (byMenu)
        action(&window, u"mnuExit"_s)->trigger();
    else
        window.windowHandle()->close(); // what the window system sends for the close box

    // Whichever way it is closed, the window ends hidden, after the reminder as its first dialog.
    QVERIFY(!window.isVisible());
    QCOMPARE(m_dialogs->shown.first().text, kReminder);
    QVERIFY(m_dialogs->shown.first().question);
    // Yes: the file to keep the copy in is asked, then where it went is said.
    QCOMPARE(m_dialogs->shown.size(), backUp ? 3 : 1);
    QCOMPARE(QFileInfo::exists(copy), backUp);
    if (backUp)
        QVERIFY(m_dialogs->lastText().contains(QDir::toNativeSeparators(copy)));
}

void tst_Shell::pagesAndAddresses_data()
{
    QTest::addColumn<QString>("entry");
    // `file` is relative to the working folder and `address` is a web address; a row uses one of
    // them.
    QTest::addColumn<QString>("file");     // the page, in the working folder
    QTest::addColumn<QString>("address");  // or the web address
    QTest::addColumn<bool>("missing");

    QTest::newRow("picture entry") << u"mnuPicture"_s << u"Product/product.html"_s << QString()
                                   << false;
    QTest::newRow("help page") << u"mnuHelpHow"_s << u"HB_AgroNEST.html"_s << QString() << false;
    // The web address row exists only when the build has an address.
    if (!Maker::webAddress().isEmpty())
        QTest::newRow("web address") << u"mnuHelpWeb"_s << QString() << Maker::webAddress()
                                     << false;
    QTest::newRow("help page missing")
        << u"mnuHelpHow"_s << u"HB_AgroNEST.html"_s << QString() << true;
    QTest::newRow("product page missing")
        << u"mnuPicture"_s << u"Product/product.html"_s << QString() << true;
}

void tst_Shell::pagesAndAddresses()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QString, address);
    QFETCH(bool, missing);

    // Addresses for both schemes go to the recorder instead of the desktop.
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(u"file"_s, &recorder, "open");
    QDesktopServices::setUrlHandler(u"https"_s, &recorder, "open");
    // The guard removes both handlers when the test ends, also when a QVERIFY returns early.
    const auto unset = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    });
    if (missing)
        QVERIFY(QFile::remove(m_folder->filePath(file)));

    MainWindow window;
    showActive(window);
    action(&window, entry)->trigger();

    // A missing page gives one error box naming the file, opens nothing and leaves the program
    // running.
    if (missing) {
        QCOMPARE(recorder.opened.size(), 0);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Error);
        QVERIFY(m_dialogs->lastText().contains(QFileInfo(file).fileName()));
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        QVERIFY(window.isVisible()); // the program goes on
        return;
    }
    QVERIFY(m_dialogs->shown.isEmpty());
    if (!address.isEmpty()) {
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl(address)});
        return;
    }
    // Pages of the working folder show in the program's own help window, needing no browser.
    QCOMPARE(recorder.opened.size(), 0);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QPointer<QMdiSubWindow> sub = window.mdiArea()->subWindowList().first();
    auto* browser = child<QTextBrowser>(sub, u"helpText"_s);
    // Canonical paths are compared, so different spellings of the same file still match.
    QCOMPARE(QFileInfo(browser->source().toLocalFile()).canonicalFilePath(),
             QFileInfo(m_folder->filePath(file)).canonicalFilePath());
    QVERIFY(browser->documentTitle().startsWith(u"agroNEST"_s));
    QVERIFY(!browser->toPlainText().trimmed().isEmpty());
    QCOMPARE(sub->windowTitle(), browser->documentTitle());
    // Escape closes the help window; its deletion comes later, so QTRY waits.
    QTest::keyClick(browser, Qt::Key_Escape);
    QTRY_VERIFY(sub.isNull());
}

void tst_Shell::aboutWindow()
{
    MainWindow window;
    showActive(window);
    const QString textFile = m_folder->filePath(AboutWindow::textFileName());
    // Each call replaces the file's whole text, written as UTF-8.
    const auto write = [&textFile](const QString& text) {
        QFile f(textFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    };
    write(u"ฉบับแรก\nบรรทัดที่สอง"_s);

    action(&window, u"mnuHelpAbout"_s)->trigger();
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QPointer<QMdiSubWindow> about = window.mdiArea()->subWindowList().first();
    QCOMPARE(about->windowTitle(), u"agroNEST"_s);
    // The about window has no close button and no system menu; a click on the picture or Escape
    // closes it.
    QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(about->windowFlags() & Qt::WindowSystemMenuHint));
    auto* text = child<QPlainTextEdit>(about, u"aboutText"_s);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), u"ฉบับแรก\nบรรทัดที่สอง"_s);
    // The captions are collected from every label and each expected one must be among them.
    const QList<QLabel*> labels = about->findChildren<QLabel*>();
    QStringList captions;
    for (QLabel* l : labels)
        captions << l->text();
    for (const QString& caption :
         {u"Norva  AgroNEST"_s, u"Version  "_s + ProgramVersion::text(),
          u"โปรแกรมบริหารเกษตรไฮเทค"_s})
        QVERIFY2(captions.contains(caption), qPrintable(caption));

    // The text is read again each time the window becomes active.
    write(u"ฉบับที่สอง"_s);
    // Opening the login screen makes the about window inactive, so the new text is not read until
    // it is activated again.
    action(&window, u"mnuLoginEnter"_s)->trigger();
    QCOMPARE(window.mdiArea()->activeSubWindow()->widget()->objectName(), u"Tpasswd"_s);
    QCOMPARE(text->toPlainText(), u"ฉบับแรก\nบรรทัดที่สอง"_s);
    window.mdiArea()->setActiveSubWindow(about);
    QCOMPARE(text->toPlainText(), u"ฉบับที่สอง"_s);

    // A click on the picture closes it; so does Escape.
    QTest::mouseClick(child<QLabel>(about, u"pictureLabel"_s), Qt::LeftButton);
    QTRY_VERIFY(about.isNull());
    // Only the login screen remains once the about window is gone.
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    action(&window, u"mnuHelpAbout"_s)->trigger();
    // A new trigger makes a new about window, the active one.
    about = window.mdiArea()->activeSubWindow();
    QVERIFY(about && about->widget()->objectName() == u"TAbout"_s);
    QTest::keyClick(child<QPlainTextEdit>(about, u"aboutText"_s), Qt::Key_Escape);
    QTRY_VERIFY(about.isNull());
}

// ---- login ----

// Started on a folder that has no database yet, the program says so in Thai with the admin
// tool's command, and on Yes makes the database there (the password asked again when the two
// differ); on No nothing is made.
void tst_Shell::folderWithoutDatabase()
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(u"agronest"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(Database::fileName());

    m_dialogs->clear();
    // Returns false and makes no file, after one dialog with the no-database text.
    QVERIFY(!FirstStart::ensureDatabase(folder));
    QCOMPARE(m_dialogs->texts(), QStringList{FirstStart::noDatabaseText(folder)});
    for (const QString& part : {u"ยังไม่มีฐานข้อมูล"_s, QDir::toNativeSeparators(folder),
                                u"agronest-admin create \""_s + QDir::toNativeSeparators(folder)})
        QVERIFY2(m_dialogs->lastText().contains(part), qPrintable(part));
    QVERIFY(!QFileInfo::exists(file));

    m_dialogs->clear();
    m_dialogs->answer({true});
    // Five inputs in order: the account name, two passwords that differ, then the same password
    // twice.
    m_dialogs->answerInput({u"owner"_s, u"one"_s, u"two"_s, u"farm-pass"_s, u"farm-pass"_s});
    QVERIFY(FirstStart::ensureDatabase(folder));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(m_dialogs->texts().contains(u"รหัสผ่านทั้งสองครั้งไม่ตรงกัน กรุณาพิมพ์ใหม่"_s));
    Database db(StoreLocation::ofFolder(folder));
    // tryOpen returns an error value, false when the new file opens.
    QVERIFY(!db.tryOpen());
    const StoreResult<Accounts::Account> owner = Accounts::find(db, u"owner"_s);
    QVERIFY2(owner.ok(), qPrintable(owner.error.text));
    QCOMPARE(owner.value.level(), 1);
    // The owner account has level 1 and the second, matching password.
    QVERIFY(Password::verify(u"farm-pass"_s, owner.value.passwordHash));

    // A folder with its database asks nothing.
    m_dialogs->clear();
    QVERIFY(FirstStart::ensureDatabase(folder));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Shell::rights_data()
{
    QTest::addColumn<QVariant>("level"); // AC1 of the account; invalid: no login at all
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("panel");

    // Groups of entries, summed per level in the rows below.
    const QStringList farm = {u"mnuVacine"_s, u"mnuIll"_s, u"mnuDead"_s};
    const QStringList entering = {u"mnuBuy"_s, u"mnuSale"_s};
    const QStringList editing = {u"mnuEditBuy"_s, u"mnuEditSale"_s};
    const QStringList registers = {u"mnuRef"_s};
    const QStringList reports = {u"mnuReport"_s};
    const QStringList payments = {u"mnuPayment"_s};

    QTest::newRow("before login") << QVariant() << kAlways << false;
    // Only level 1 also sees the account panel.
    QTest::newRow("level 1") << QVariant(1)
                             << kAlways + farm + entering + editing + payments + registers
            + reports
                             << true;
    QTest::newRow("level 2") << QVariant(2) << kAlways + payments + registers + reports << false;
    QTest::newRow("level 3") << QVariant(3) << kAlways + farm + payments + registers + reports
                             << false;
    QTest::newRow("level 4") << QVariant(4) << kAlways + farm + editing + registers << false;
    QTest::newRow("level 5") << QVariant(5) << kAlways + farm + entering << false;
    // Levels outside 1 to 5, and a null AC1, give the rights from before login.
    QTest::newRow("level 7 counts as none") << QVariant(7) << kAlways << false;
    QTest::newRow("no level counts as none") << QVariant(0) << kAlways << false;
}

void tst_Shell::rights()
{
    QFETCH(QVariant, level);
    QFETCH(QStringList, enabled);
    QFETCH(bool, panel);

    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    MainWindow& window = *m_h->main;
    if (level.isValid()) {
        addAccount(u"user"_s, u"pw"_s, u"ผู้ใช้ทดสอบ"_s,
                   level.toInt() == 0 ? QVariant() : level);
        login(screen, u"user"_s, u"pw"_s);
        // The login itself succeeds whatever the level.
        QCOMPARE(child<QLabel>(screen, u"greetingLabel"_s)->text(), u"Hello ผู้ใช้ทดสอบ"_s);
        QVERIFY(child<QPushButton>(screen, u"workButton"_s)->isVisible());
        QCOMPARE(sharedState().loginUser, u"user"_s);
    }

    // The rows sum groups in their own order, so the expectation is put into menu order first.
    QCOMPARE(enabledEntries(&window), inMenuOrder(enabled));
    QCOMPARE(child<QWidget>(screen, u"accountPanel"_s)->isVisible(), panel);
    // Levels 1 to 5 are kept and anything else counts as 0: 7 gives 0, and a null or invalid level
    // reads as 0 by toInt.
    const int want = level.toInt() >= 1 && level.toInt() <= 5 ? level.toInt() : 0;
    QCOMPARE(sharedState().loginLevel, want);
    // Hidden entries stay hidden whatever the level.
    QVERIFY(!action(&window, u"mnuDrawer"_s)->isVisible());
    QVERIFY(!action(&window, u"mnuTools"_s)->isVisible());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Shell::loginComparison_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("level");

    // The name is matched without regard to case, the password exactly; blanks are not trimmed
    // from either.
    QTest::newRow("as stored") << u"admin"_s << u"secret"_s << 1;
    QTest::newRow("name in capitals") << u"ADMIN"_s << u"secret"_s << 1;
    QTest::newRow("name in mixed case") << u"aDmIn"_s << u"secret"_s << 1;
    QTest::newRow("password in capitals") << u"admin"_s << u"SECRET"_s << 0;
    QTest::newRow("password with a blank") << u"admin"_s << u"secret "_s << 0;
    QTest::newRow("part of the name") << u"admi"_s << u"secret"_s << 0;
    QTest::newRow("name with a blank") << u"admin "_s << u"secret"_s << 0;
    QTest::newRow("empty") << QString() << QString() << 0;
}

void tst_Shell::loginComparison()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, level);

    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    MainWindow& window = *m_h->main;
    login(screen, user, password);
    QCOMPARE(sharedState().loginLevel, level);
    // The login name is kept as it was typed, so "ADMIN" stays "ADMIN", and is empty after a
    // failure.
    QCOMPARE(sharedState().loginUser, level ? user : QString());
    // Only level 1 enables the references menu.
    QCOMPARE(action(&window, u"mnuRef"_s)->isEnabled(), level == 1);
    QCOMPARE(m_dialogs->texts(), level ? QStringList() : QStringList{kWrongLogin});
}

void tst_Shell::failedLoginAfterSuccess_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("wrong password") << TestFolder::adminUser() << u"wrong"_s;
    QTest::newRow("unknown name") << u"nobody"_s << TestFolder::adminPassword();
}

void tst_Shell::failedLoginAfterSuccess()
{
    QFETCH(QString, user);
    QFETCH(QString, password);

    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    MainWindow& window = *m_h->main;
    // A good login first, so the failure below has rights and a shown panel to take away.
    login(screen, TestFolder::adminUser(), TestFolder::adminPassword());
    QCOMPARE(sharedState().loginLevel, 1);
    QVERIFY(child<QWidget>(screen, u"accountPanel"_s)->isVisible());
    const QList<AccountRow> before = accounts();

    // A failed login drops the level to 0 and the menu back to its state before login.
    login(screen, user, password);
    QCOMPARE(sharedState().loginLevel, 0);
    QCOMPARE(enabledEntries(&window), kAlways);
    QVERIFY(!child<QWidget>(screen, u"accountPanel"_s)->isVisible());
    // The one message; nothing else changes: no account, the earlier login name stays.
    QCOMPARE(m_dialogs->texts(), QStringList{kWrongLogin});
    QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Warning);
    QCOMPARE(accounts(), before);
    QCOMPARE(sharedState().loginUser, TestFolder::adminUser());
    // An unknown name and a wrong password look the same.
    QVERIFY(child<QLabel>(screen, u"greetingLabel"_s)->text().isEmpty());
    // The focus returns to the name field.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(screen, u"loginNameEdit"_s));
}

void tst_Shell::workAndLogout()
{
    // "เข้าที่ทำงาน": the rights stay, the login name is cleared, the screen closes.
    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    MainWindow& window = *m_h->main;
    auto* work = child<QPushButton>(screen, u"workButton"_s);
    // The work button is hidden until a login succeeds.
    QVERIFY(!work->isVisible());
    login(screen, TestFolder::adminUser(), TestFolder::adminPassword());
    QVERIFY(work->isVisible());
    QCOMPARE(sharedState().loginUser, TestFolder::adminUser());
    // The login screen is the only subwindow.
    QPointer<QMdiSubWindow> sub = window.mdiArea()->subWindowList().first();
    work->click();
    QTRY_VERIFY(sub.isNull());
    QVERIFY(sharedState().loginUser.isEmpty());
    QCOMPARE(sharedState().loginLevel, 1);
    QVERIFY(action(&window, u"mnuRef"_s)->isEnabled());
    QVERIFY(action(&window, u"mnuBuy"_s)->isEnabled());

    // "Logout": the menu as before login, the level 0, the login name kept.
    screen = openLogin();
    QVERIFY(screen);
    // A name in capitals logs in, and after logout it is kept as typed.
    login(screen, u"ADMIN"_s, TestFolder::adminPassword());
    sub = window.mdiArea()->subWindowList().first();
    child<QPushButton>(screen, u"logoutButton"_s)->click();
    QTRY_VERIFY(sub.isNull());
    QCOMPARE(sharedState().loginLevel, 0);
    QCOMPARE(sharedState().loginUser, u"ADMIN"_s);
    QCOMPARE(enabledEntries(&window), kAlways);
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Shell::enterKeyOrder()
{
    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    auto* name = child<QLineEdit>(screen, u"loginNameEdit"_s);
    auto* password = child<QLineEdit>(screen, u"passwordEdit"_s);
    // The focus reaches the name field only after the screen is shown, so QTRY waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), name);

    QTest::keyClicks(name, TestFolder::adminUser());
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), password);
    QTest::keyClicks(password, TestFolder::adminPassword());
    QTest::keyClick(password, Qt::Key_Return);
    auto* loginButton = child<QPushButton>(screen, u"loginButton"_s);
    QCOMPARE(QApplication::focusWidget(), loginButton);
    // Return on the focused button clicks it.
    QTest::keyClick(loginButton, Qt::Key_Return);
    QCOMPARE(sharedState().loginLevel, 1);
    // After a login the focus moves to the work button.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(screen, u"workButton"_s));

    // The account fields, from "ชื่อตำแหน่ง" to the level choice.
    child<QPushButton>(screen, u"addButton"_s)->click();
    const QStringList order = {u"nameEdit"_s, u"userEdit"_s, u"accountPasswordEdit"_s,
                               u"confirmEdit"_s};
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(screen, order.first()));
    // Return in each field moves to the next; after the last, the focus lands on a radio button in
    // the level box.
    for (qsizetype i = 0; i < order.size(); ++i) {
        auto* field = child<QLineEdit>(screen, order.at(i));
        QTest::keyClick(field, Qt::Key_Return);
        if (i + 1 < order.size())
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(screen, order.at(i + 1)));
    }
    QVERIFY(qobject_cast<QRadioButton*>(QApplication::focusWidget()));
    QCOMPARE(QApplication::focusWidget()->parentWidget()->objectName(), u"levelBox"_s);
}

void tst_Shell::addedAccountLogsIn()
{
    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    MainWindow& window = *m_h->main;
    login(screen, TestFolder::adminUser(), TestFolder::adminPassword());

    auto* add = child<QPushButton>(screen, u"addButton"_s);
    auto* save = child<QPushButton>(screen, u"saveButton"_s);
    // In browse only Add is usable; adding swaps this, turns off navigation and leaves no level
    // chosen.
    QVERIFY(add->isEnabled() && !save->isEnabled());
    add->click();
    QVERIFY(!add->isEnabled() && save->isEnabled());
    QVERIFY(!child<QToolButton>(screen, u"nextButton"_s)->isEnabled());
    QVERIFY(child<QRadioButton>(screen, u"level5Radio"_s)->isEnabled());
    for (int level = 1; level <= 5; ++level)
        QVERIFY(!child<QRadioButton>(screen, u"level%1Radio"_s.arg(level))->isChecked());
    child<QLineEdit>(screen, u"nameEdit"_s)->setText(u"พนักงานหน้าร้าน"_s);
    child<QLineEdit>(screen, u"userEdit"_s)->setText(u"clerk"_s);
    // A password with Thai letters and a space.
    child<QLineEdit>(screen, u"accountPasswordEdit"_s)->setText(u"ขาย 55"_s);
    child<QLineEdit>(screen, u"confirmEdit"_s)->setText(u"ขาย 55"_s);
    child<QRadioButton>(screen, u"level5Radio"_s)->click();
    save->click();

    QVERIFY(add->isEnabled() && !save->isEnabled());
    const QList<AccountRow> rows = accounts();
    // The admin of the test folder and the account just added.
    QCOMPARE(rows.size(), 2);
    const AccountRow& added = rows.last();
    QCOMPARE(added.user, u"clerk"_s);
    QCOMPARE(added.name, u"พนักงานหน้าร้าน"_s);
    QCOMPARE(added.level.toInt(), 5);
    // Only a hash is stored, never the plain password, and it verifies against the password typed.
    QVERIFY(!added.hash.contains(u"ขาย 55"_s));
    QVERIFY(Password::verify(u"ขาย 55"_s, added.hash));
    // The panel shows the saved account, without its password.
    QCOMPARE(child<QLineEdit>(screen, u"userEdit"_s)->text(), u"clerk"_s);
    QVERIFY(child<QLineEdit>(screen, u"accountPasswordEdit"_s)->text().isEmpty());

    // The name is matched without regard to case, so "Clerk" logs in as clerk at level 5.
    login(screen, u"Clerk"_s, u"ขาย 55"_s);
    QCOMPARE(sharedState().loginLevel, 5);
    QCOMPARE(child<QLabel>(screen, u"greetingLabel"_s)->text(), u"Hello พนักงานหน้าร้าน"_s);
    QVERIFY(action(&window, u"mnuSale"_s)->isEnabled());
    QVERIFY(!action(&window, u"mnuRef"_s)->isEnabled());
    // Level 5 does not see the account panel.
    QVERIFY(!child<QWidget>(screen, u"accountPanel"_s)->isVisible());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void tst_Shell::editKeepsOrSetsPassword()
{
    // Added after the admin, so in rowid order the rows are admin, clerk, boss.
    addAccount(u"clerk"_s, u"first"_s, u"พนักงาน"_s, 5);
    addAccount(u"boss"_s, u"boss1"_s, u"หัวหน้างาน"_s, 2);
    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    MainWindow& window = *m_h->main;
    login(screen, TestFolder::adminUser(), TestFolder::adminPassword());

    auto* name = child<QLineEdit>(screen, u"nameEdit"_s);
    auto* user = child<QLineEdit>(screen, u"userEdit"_s);
    auto* password = child<QLineEdit>(screen, u"accountPasswordEdit"_s);
    auto* confirm = child<QLineEdit>(screen, u"confirmEdit"_s);
    auto* prior = child<QToolButton>(screen, u"priorButton"_s);
    auto* next = child<QToolButton>(screen, u"nextButton"_s);
    auto* edit = child<QPushButton>(screen, u"editButton"_s);
    auto* save = child<QPushButton>(screen, u"saveButton"_s);
    auto* cancel = child<QPushButton>(screen, u"cancelButton"_s);

    // Browsing in table order; no stored password is ever shown.
    QCOMPARE(user->text(), TestFolder::adminUser());
    QVERIFY(child<QRadioButton>(screen, u"level1Radio"_s)->isChecked());
    next->click();
    QCOMPARE(user->text(), u"clerk"_s);
    QCOMPARE(name->text(), u"พนักงาน"_s);
    QVERIFY(child<QRadioButton>(screen, u"level5Radio"_s)->isChecked());
    next->click();
    QCOMPARE(user->text(), u"boss"_s);
    // Next on the last row stays on it.
    next->click();
    QCOMPARE(user->text(), u"boss"_s);
    QVERIFY(password->text().isEmpty());
    prior->click();
    QCOMPARE(user->text(), u"clerk"_s);
    QVERIFY(password->text().isEmpty() && confirm->text().isEmpty());
    // Row 1 is the clerk's account, the one edited below.
    const QString firstHash = accounts().at(1).hash;

    // Both password fields empty: the stored password stays.
    edit->click();
    QCOMPARE(name->text(), u"พนักงาน"_s);
    QVERIFY(password->text().isEmpty());
    name->setText(u"พนักงานขาย"_s);
    child<QRadioButton>(screen, u"level3Radio"_s)->click();
    save->click();
    AccountRow row = accounts().at(1);
    QCOMPARE(row.name, u"พนักงานขาย"_s);
    QCOMPARE(row.level.toInt(), 3);
    QCOMPARE(row.hash, firstHash);

    // Different texts: the focus goes back to "Password", nothing is stored.
    edit->click();
    user->setText(u"changed"_s);
    password->setText(u"one"_s);
    confirm->setText(u"two"_s);
    save->click();
    // Different passwords put the focus back on Password and keep edit open, with no dialog and
    // nothing written, the user name change included.
    QCOMPARE(QApplication::focusWidget(), password);
    QVERIFY(save->isEnabled());
    QCOMPARE(accounts().at(1), row);
    QVERIFY(m_dialogs->shown.isEmpty());

    // Cancel drops the changes.
    cancel->click();
    QVERIFY(!save->isEnabled());
    QCOMPARE(user->text(), u"clerk"_s);
    QCOMPARE(accounts().at(1), row);

    // The same new text twice sets it.
    edit->click();
    password->setText(u"second"_s);
    confirm->setText(u"second"_s);
    save->click();
    QVERIFY(!save->isEnabled());
    row = accounts().at(1);
    // The hash changes and verifies against the new password.
    QVERIFY(row.hash != firstHash);
    QVERIFY(Password::verify(u"second"_s, row.hash));
    // Editing adds no row.
    QCOMPARE(accounts().size(), 3);

    // The old password no longer logs in; the new one does, at the level 3 saved earlier.
    login(screen, u"clerk"_s, u"first"_s);
    QCOMPARE(sharedState().loginLevel, 0);
    login(screen, u"clerk"_s, u"second"_s);
    QCOMPARE(sharedState().loginLevel, 3);
    // Level 3's entries, as in the rights table.
    QCOMPARE(enabledEntries(&window),
             inMenuOrder(kAlways + QStringList{u"mnuPayment"_s, u"mnuVacine"_s, u"mnuIll"_s,
                                               u"mnuDead"_s, u"mnuRef"_s, u"mnuReport"_s}));
}

// The last account of level 1 cannot be demoted: the message, and the row stays in edit with
// nothing written. With a second account of level 1 the same change saves.
void tst_Shell::lastAdminKeepsLevel1()
{
    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    login(screen, TestFolder::adminUser(), TestFolder::adminPassword());
    auto* save = child<QPushButton>(screen, u"saveButton"_s);
    // The first row shown is the admin's.
    QCOMPARE(child<QLineEdit>(screen, u"userEdit"_s)->text(), TestFolder::adminUser());

    // Presses Edit, picks level 2 and saves on the row shown.
    const auto demote = [&] {
        child<QPushButton>(screen, u"editButton"_s)->click();
        child<QRadioButton>(screen, u"level2Radio"_s)->click();
        save->click();
    };
    demote();
    QCOMPARE(m_dialogs->texts(), QStringList{kLastAdmin});
    QCOMPARE(m_dialogs->shown.first().kind, Dialogs::Kind::Warning);
    // Save stays enabled because the screen is still in edit, and the stored level is still 1.
    QVERIFY(save->isEnabled());
    QCOMPARE(accounts().first().level.toInt(), 1);
    // Cancel leaves edit before the second attempt.
    child<QPushButton>(screen, u"cancelButton"_s)->click();

    addAccount(u"owner"_s, u"farm"_s, u"เจ้าของฟาร์ม"_s, 1);
    m_dialogs->clear();
    demote();
    // On failure, every message shown is printed.
    QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->texts().join(u" | "_s)));
    QVERIFY(!save->isEnabled());
    // With a second level-1 account the admin's row is stored at level 2.
    QCOMPARE(accounts().first().level.toInt(), 2);
}

// After five wrong logins in a row each further try waits, 1 s doubling up to 30 s; an
// unknown name counts as a wrong password. A good login still waits its turn, then ends the
// run of failures.
void tst_Shell::wrongLoginsSlowDown()
{
    // The clock moves only when a wait is asked for, or when the test moves it.
    qint64 now = 0;
    LoginThrottle::shared().setClock([&now] { return now; });
    LoginThrottle::shared().setWait([&](qint64 ms) {
        m_waits << ms;
        now += ms;
    });
    LoginScreen* screen = openLogin();
    QVERIFY(screen);
    // Twelve wrong logins, alternating the admin's name and an unknown one.
    for (int i = 0; i < 12; ++i)
        login(screen, i % 2 ? u"nobody"_s : TestFolder::adminUser(), u"wrong"_s);
    // The first five wait nothing; tries six to twelve wait 1, 2, 4, 8 and 16 s, then 32 s capped
    // at 30 s, and 30 s again.
    QCOMPARE(m_waits, (QList<qint64>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    QCOMPARE(sharedState().loginLevel, 0);

    // Time that passed by itself counts towards the wait.
    m_waits.clear();
    // Ten seconds pass without a try.
    now += 10000;
    login(screen, TestFolder::adminUser(), TestFolder::adminPassword());
    // 30000 − 10000 = 20000: only what is left of the wait is asked for, and the good login then
    // succeeds.
    QCOMPARE(m_waits, QList<qint64>{20000});
    QCOMPARE(sharedState().loginLevel, 1);

    m_waits.clear();
    login(screen, TestFolder::adminUser(), u"wrong"_s);
    login(screen, TestFolder::adminUser(), u"wrong"_s);
    // The good login ended the run, so two new failures are far below five and wait nothing.
    QVERIFY(m_waits.isEmpty());
}

QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
