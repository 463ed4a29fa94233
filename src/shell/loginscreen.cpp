/*
 * Builds the login screen's two panels and runs them. The login panel checks a name and password
 * through Accounts::logIn, stores the user and level in the shared state and passes the level to
 * the main window. The account panel is shown only to level 1; it lists the rows of `market` and
 * adds or edits them. That panel has three states, Browse, Add and Edit, held in m_state:
 * setPanelState decides which buttons and fields are live, and every save or cancel returns to
 * Browse. m_accounts and m_current hold the copy of the table and the row on show, and
 * readAccounts refills them while keeping the current row by rowid where it can.
 */
#include "loginscreen.h"

#include "accounts.h"
#include "dialogs.h"
#include "mainwindow.h"
#include "password.h"
#include "screenactivation.h"
#include "sharedstate.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Accounts::levelOf;

// The one message for any login that finds no account; logIn shows it only when the lookup itself
// raised no error.
const QString kWrongLogin = u"ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง"_s;

// Every button here is autoDefault, and the Enter-driven focus chains depend on it: focus lands on
// a button and the next Enter presses it.
QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(true); // Enter on a focused button presses it
    return b;
}

// A maxLength of 0 or less keeps the QLineEdit default limit; the password fields are built that
// way.
QLineEdit* edit(const QString& name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Applied to every password field, on the login panel and the account panel alike, so typed text
// is never echoed.
void hideTyping(QLineEdit* e)
{
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(u"lineedit-password-character: 120"_s); // each character shows as "x"
}

} // namespace

// Tpasswd is the same target string that the main menu's login entry opens.
LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Tpasswd"_s);
    setWindowTitle(u" รหัสผ่าน"_s);

    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    buildLoginPanel();
    buildAccountPanel();
    // The login panel has no member of its own, so it is reached through the name field's parent.
    layout->addWidget(m_loginName->parentWidget());
    layout->addWidget(m_accountPanel);
    layout->addStretch();

    // Until a login succeeds the work button stays hidden, and the account panel starts hidden and
    // in Browse, so its fields are read-only.
    m_workButton->hide();
    m_accountPanel->hide();
    setPanelState(PanelState::Browse);

    // The accounts are read on the first activation, not in the constructor; later activations
    // change nothing.
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, [this](bool first) {
        if (first)
            firstActivation();
    });
}

LoginScreen::~LoginScreen() = default;

QString LoginScreen::levelsLine()
{
    return u"1  Admin    2 หัวหน้างาน ..3...4.... 5 พนักงานหน้า Counter "_s;
}

void LoginScreen::buildLoginPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(u"loginPanel"_s);
    m_loginName = edit(u"loginNameEdit"_s, 16, panel);
    m_password = edit(u"passwordEdit"_s, 0, panel);
    hideTyping(m_password);
    m_loginButton = button(u"Login"_s, u"loginButton"_s, panel);
    m_workButton = button(u"เข้าที่ทำงาน"_s, u"workButton"_s, panel);
    m_logoutButton = button(u"Logout"_s, u"logoutButton"_s, panel);
    m_greeting = new QLabel(panel);
    m_greeting->setObjectName(u"greetingLabel"_s);

    auto* form = new QFormLayout;
    form->addRow(u"Login Name"_s, m_loginName);
    form->addRow(u"Password"_s, m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_loginButton);
    buttons->addWidget(m_workButton);
    buttons->addWidget(m_logoutButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_greeting);

    // Enter in the name moves to the password, Enter there focuses the autoDefault login button,
    // and a third Enter presses it.
    connect(m_loginName, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, m_loginButton,
            [this] { m_loginButton->setFocus(); });
    connect(m_loginButton, &QPushButton::clicked, this, &LoginScreen::logIn);
    connect(m_workButton, &QPushButton::clicked, this, &LoginScreen::goToWork);
    connect(m_logoutButton, &QPushButton::clicked, this, &LoginScreen::logOut);
}

void LoginScreen::buildAccountPanel()
{
    m_accountPanel = new QGroupBox(u" เพิ่ม - แก้ไข ข้อมูลผู้ใช้งาน "_s, this);
    m_accountPanel->setObjectName(u"accountPanel"_s);
    m_nameEdit = edit(u"nameEdit"_s, 40, m_accountPanel);
    m_userEdit = edit(u"userEdit"_s, 16, m_accountPanel);
    m_accountPassword = edit(u"accountPasswordEdit"_s, 0, m_accountPanel);
    m_confirm = edit(u"confirmEdit"_s, 0, m_accountPanel);
    hideTyping(m_accountPassword);
    hideTyping(m_confirm);

    m_levelBox = new QGroupBox(u"ระดับ"_s, m_accountPanel);
    m_levelBox->setObjectName(u"levelBox"_s);
    // The group belongs to the screen, not to the level box; the ids 1 to 5 equal the levels, so
    // button(level) and idClicked work directly in levels.
    m_levels = new QButtonGroup(this);
    auto* levelRow = new QHBoxLayout(m_levelBox);
    for (int level = 1; level <= 5; ++level) {
        auto* radio = new QRadioButton(QString::number(level), m_levelBox);
        radio->setObjectName(u"level%1Radio"_s.arg(level));
        m_levels->addButton(radio, level);
        levelRow->addWidget(radio);
    }
    auto* explanation = new QLabel(levelsLine(), m_accountPanel);
    explanation->setObjectName(u"levelsLabel"_s);

    m_priorButton = new QToolButton(m_accountPanel);
    m_priorButton->setObjectName(u"priorButton"_s);
    m_priorButton->setArrowType(Qt::LeftArrow);
    m_nextButton = new QToolButton(m_accountPanel);
    m_nextButton->setObjectName(u"nextButton"_s);
    m_nextButton->setArrowType(Qt::RightArrow);
    m_addButton = button(u"เพิ่ม"_s, u"addButton"_s, m_accountPanel);
    m_editButton = button(u"แก้ไข"_s, u"editButton"_s, m_accountPanel);
    m_saveButton = button(u"บันทึก"_s, u"saveButton"_s, m_accountPanel);
    m_cancelButton = button(u"ยกเลิก"_s, u"cancelButton"_s, m_accountPanel);

    auto* form = new QFormLayout;
    form->addRow(u"ชื่อตำแหน่ง"_s, m_nameEdit);
    form->addRow(u"User Name"_s, m_userEdit);
    form->addRow(u"Password"_s, m_accountPassword);
    form->addRow(u"Password (อีกครั้ง)"_s, m_confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_priorButton);
    buttons->addWidget(m_nextButton);
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(m_accountPanel);
    layout->addLayout(form);
    layout->addWidget(m_levelBox);
    layout->addWidget(explanation);
    layout->addLayout(buttons);

    // Enter moves through the account fields in order, ending at the level choice.
    connect(m_nameEdit, &QLineEdit::returnPressed, m_userEdit, [this] { m_userEdit->setFocus(); });
    connect(m_userEdit, &QLineEdit::returnPressed, m_accountPassword,
            [this] { m_accountPassword->setFocus(); });
    connect(m_accountPassword, &QLineEdit::returnPressed, m_confirm,
            [this] { m_confirm->setFocus(); });
    // When no level is chosen yet, focus goes to the radio for level 1 without checking it.
    connect(m_confirm, &QLineEdit::returnPressed, m_levelBox, [this] {
        QAbstractButton* target = m_levels->checkedButton();
        (target ? target : m_levels->button(1))->setFocus();
    });

    // A click is recorded only while adding or editing; saveAccount stores m_pendingLevel, not
    // whichever radio is checked.
    connect(m_levels, &QButtonGroup::idClicked, this, [this](int level) {
        if (m_state != PanelState::Browse)
            m_pendingLevel = level;
    });
    connect(m_priorButton, &QToolButton::clicked, this, [this] { moveBy(-1); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { moveBy(1); });
    connect(m_addButton, &QPushButton::clicked, this, &LoginScreen::addAccount);
    connect(m_editButton, &QPushButton::clicked, this, &LoginScreen::editAccount);
    connect(m_saveButton, &QPushButton::clicked, this, &LoginScreen::saveAccount);
    connect(m_cancelButton, &QPushButton::clicked, this, &LoginScreen::cancelAccountEdit);
}

void LoginScreen::firstActivation()
{
    readAccounts();
    m_loginButton->setEnabled(true);
    m_accountPanel->hide();
    m_greeting->clear();
    m_workButton->hide();
    m_loginName->setFocus();
}

// ---- login panel ----

void LoginScreen::logIn()
{
    // Cleared first, so an error or a wrong login leaves nobody logged in, and the main window
    // below is then given level 0.
    SharedState& state = sharedState();
    state.loginLevel = 0;

    // Wrong logins in a row make the next try wait; the button stays off meanwhile.
    LoginThrottle& throttle = LoginThrottle::shared();
    m_loginButton->setEnabled(false);
    throttle.waitForTurn();
    m_loginButton->setEnabled(true);

    const QString typedName = m_loginName->text();
    const StoreResult<Accounts::Account> account =
        Accounts::logIn(m_db, typedName, m_password->text());
    // A store error is reported and the code falls through; ok() is then false, so the try is
    // neither counted against the throttle nor answered with the wrong-login warning.
    if (account.error)
        reportError(account.error);
    // A nonzero rowid means the name and password matched; the level stored on the account becomes
    // the session's level.
    if (account.value.rowid != 0) {
        throttle.succeeded();
        state.loginUser = typedName;
        state.loginLevel = account.value.level();
        m_logoutButton->setEnabled(true);
        m_workButton->show();
        m_greeting->setText(u"Hello "_s + account.value.name);
        m_workButton->setFocus();
    } else if (account.ok()) {
        throttle.failed();
        m_greeting->clear();
        Ask::warning(kWrongLogin);
        m_loginName->setFocus();
    }

    // Runs on every outcome, so the menu always follows state.loginLevel, which is 0 after a
    // failure.
    if (MainWindow* main = MainWindow::instance())
        main->applyLevel(state.loginLevel);
    // Only level 1 sees the account panel; any other result hides it and drops an add or edit that
    // was not saved.
    showAccountPanel(state.loginLevel == 1);
}

// The level and the menu stay as they were applied; only the typed name, the password and the
// shared user name are cleared before the screen closes.
void LoginScreen::goToWork()
{
    m_loginName->clear();
    m_password->clear();
    sharedState().loginUser.clear();
    closeScreen();
}

// The menu is switched to level 0 before the shared level is cleared; the typed name and password
// are left in place.
void LoginScreen::logOut()
{
    if (MainWindow* main = MainWindow::instance())
        main->applyLevel(0);
    sharedState().loginLevel = 0;
    closeScreen();
}

void LoginScreen::closeScreen()
{
    ScreenWindow::close(this);
}

// ---- account panel ----

void LoginScreen::showAccountPanel(bool show)
{
    // The accounts are read again each time the panel opens, so rows changed since the last
    // reading show up.
    if (show) {
        readAccounts();
        setPanelState(PanelState::Browse);
        showCurrent();
        m_accountPanel->show();
    } else {
        // An account being added or edited is dropped with the panel.
        setPanelState(PanelState::Browse);
        m_accountPanel->hide();
    }
    // Inside an MDI sub-window the frame itself must resize to fit the panel being shown or
    // hidden; otherwise the widget resizes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->adjustSize();
    else
        adjustSize();
}

bool LoginScreen::readAccounts()
{
    // The rowid of the row now shown, or -1 when there is none, so the same account stays current
    // after the reread.
    const qint64 keep = m_current >= 0 && m_current < m_accounts.size()
                            ? m_accounts.at(m_current).rowid
                            : -1;
    m_accounts.clear();
    QSqlQuery query = m_db.newQuery();
    // When the query fails the list stays empty and no row is current.
    if (!m_db.run(query, u"select rowid, NAME, USRNAME, AC1 from market order by rowid"_s)) {
        m_current = -1;
        return false;
    }
    while (query.next())
        m_accounts.append({query.value(0).toLongLong(), query.value(1).toString(),
                           query.value(2).toString(), query.value(3)});
    query.finish();
    // Falls back to the first row when the kept rowid is gone. For example, a kept rowid 7 that
    // now sits at index 1 makes m_current 1, while a deleted one leaves it at 0.
    m_current = m_accounts.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).rowid == keep)
            m_current = i;
    }
    return true;
}

void LoginScreen::showCurrent()
{
    // With no current row every field is emptied and every radio is cleared.
    const bool has = m_current >= 0 && m_current < m_accounts.size();
    m_nameEdit->setText(has ? m_accounts.at(m_current).name : QString());
    m_userEdit->setText(has ? m_accounts.at(m_current).user : QString());
    m_accountPassword->clear(); // a stored password is never shown
    m_confirm->clear();
    showLevel(has ? m_accounts.at(m_current).level : QVariant());
}

void LoginScreen::showLevel(const QVariant& level)
{
    // Only a level above 0 is checked by its id; any other value clears every radio.
    const int shown = levelOf(level);
    if (shown > 0) {
        m_levels->button(shown)->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its checked button, so exclusivity is turned off for the
    // clearing and turned back on afterwards.
    m_levels->setExclusive(false);
    for (QAbstractButton* b : m_levels->buttons())
        b->setChecked(false);
    m_levels->setExclusive(true);
}

void LoginScreen::setPanelState(PanelState state)
{
    m_state = state;
    // Browse allows moving and starting an add or edit. Add and Edit allow only save or cancel,
    // with the fields and the levels writable.
    const bool browse = state == PanelState::Browse;
    m_addButton->setEnabled(browse);
    m_editButton->setEnabled(browse);
    m_priorButton->setEnabled(browse);
    m_nextButton->setEnabled(browse);
    m_saveButton->setEnabled(!browse);
    m_cancelButton->setEnabled(!browse);
    for (QLineEdit* e : {m_nameEdit, m_userEdit, m_accountPassword, m_confirm})
        e->setReadOnly(browse);
    m_levelBox->setEnabled(!browse);
}

void LoginScreen::moveBy(int step)
{
    // Ignored outside Browse and past either end; at index 0 a step of -1 gives -1, and nothing
    // changes.
    const int target = m_current + step;
    if (m_state != PanelState::Browse || target < 0 || target >= m_accounts.size())
        return;
    m_current = target;
    showCurrent();
}

void LoginScreen::addAccount()
{
    setPanelState(PanelState::Add);
    // No level is set until one is clicked; saving without a click stores a null integer in AC1.
    m_pendingLevel = QVariant();
    m_nameEdit->clear();
    m_userEdit->clear();
    m_accountPassword->clear();
    m_confirm->clear();
    showLevel(QVariant());
    m_nameEdit->setFocus();
}

void LoginScreen::editAccount()
{
    if (m_current < 0 || m_current >= m_accounts.size())
        return;
    setPanelState(PanelState::Edit);
    showCurrent();
    // Starts from the stored level, so saving without a click keeps it.
    m_pendingLevel = m_accounts.at(m_current).level;
    m_nameEdit->setFocus();
}

void LoginScreen::saveAccount()
{
    if (m_state == PanelState::Browse)
        return;
    // Mismatched passwords stop the save, with focus back on the first password field and no
    // message.
    if (m_accountPassword->text() != m_confirm->text()) {
        m_accountPassword->setFocus();
        return;
    }

    const bool adding = m_state == PanelState::Add;
    // Named parameters shared by the insert and the update; a level that was never set is bound as
    // a typed null int rather than an invalid QVariant.
    QVariantMap params{{u":pname"_s, m_nameEdit->text()},
                       {u":pusrname"_s, m_userEdit->text()},
                       {u":pac1"_s, m_pendingLevel.isValid()
                                        ? m_pendingLevel
                                        : QVariant(QMetaType::fromType<int>())}};
    // On an edit, two empty password fields keep the stored password.
    const bool setsPassword = adding || !m_accountPassword->text().isEmpty();
    // Adding always hashes, even an empty password; an empty hash means Password::hash failed, and
    // nothing is written.
    if (setsPassword) {
        const QString hash = Password::hash(m_accountPassword->text());
        if (hash.isEmpty()) {
            reportError(u"The password could not be hashed."_s);
            return;
        }
        params.insert(u":ppasswd"_s, hash);
    }

    QSqlQuery query = m_db.newQuery();
    qint64 savedRow = 0;
    // The insert or update, the last-admin check and the row count all run inside this
    // transaction, which is committed only at the end; every early return leaves it uncommitted.
    Transaction transaction(m_db);
    if (StoreError e = transaction.begin()) {
        reportError(e);
        return;
    }
    if (adding) {
        if (StoreError e = m_db.exec(query,
                                     u"insert into market (USRNAME, PASSWD, NAME, AC1) "
                                     "values (:pusrname, :ppasswd, :pname, :pac1)"_s,
                                     params)) {
            reportError(e);
            return;
        }
        // The new rowid is taken from the insert so that the new row can be selected after the
        // reread.
        savedRow = query.lastInsertId().toLongLong();
    } else {
        savedRow = m_accounts.at(m_current).rowid;
        // At least one account of level 1 stays, so that accounts can always be looked after.
        const StoreResult<bool> lastAdmin =
            Accounts::removesLastAdmin(m_db, savedRow, levelOf(params.value(u":pac1"_s)));
        if (lastAdmin.error) {
            reportError(lastAdmin.error);
            return;
        }
        if (lastAdmin.value) {
            Ask::warning(Accounts::lastAdminMessage());
            m_levelBox->setFocus();
            return;
        }
        params.insert(u":prowid"_s, savedRow);
        // The password column is written only when a new password was typed.
        const QString sql = setsPassword
                                ? u"update market set NAME = :pname, USRNAME = :pusrname, "
                                  "AC1 = :pac1, PASSWD = :ppasswd where rowid = :prowid"_s
                                : u"update market set NAME = :pname, USRNAME = :pusrname, "
                                  "AC1 = :pac1 where rowid = :prowid"_s;
        if (StoreError e = m_db.exec(query, sql, params)) {
            reportError(e);
            return;
        }
        // If no row was updated, the rowid no longer exists, and this is reported as
        // DeletedOnEdit.
        if (query.numRowsAffected() == 0) {
            reportError(StoreError::withCode(StoreCode::DeletedOnEdit,
                                             u"บัญชีผู้ใช้นี้ถูกลบโดยผู้ใช้คนอื่นแล้ว"_s));
            return;
        }
    }
    query.finish();
    if (StoreError e = transaction.commit()) {
        reportError(e);
        return;
    }

    // Reread after the commit; savedRow, not the kept rowid, picks the current row, so a newly
    // added account becomes current.
    readAccounts();
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).rowid == savedRow)
            m_current = i;
    }
    setPanelState(PanelState::Browse);
    showCurrent();
}

// Unsaved changes to the fields are discarded by showing the current row again.
void LoginScreen::cancelAccountEdit()
{
    if (m_state == PanelState::Browse)
        return;
    setPanelState(PanelState::Browse);
    showCurrent();
}
