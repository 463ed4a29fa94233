#pragma once

#include "database.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The login screen: logs a user in, sets the main menu for the account's level, and lets a
// level-1 user add and change accounts. It owns the accounts table `market`.
//
// Passwords are kept as hashes: the account panel never shows a stored password. On an edit,
// leaving both password fields empty keeps the old one; typing the same text in both sets it.
class LoginScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(QWidget* parent = nullptr);
    ~LoginScreen() override;

    static QString levelsLine();

private:
    enum class PanelState { Browse, Add, Edit };

    struct Account
    {
        qint64 rowid = 0;
        QString name;
        QString user;
        QVariant level;
    };

    void buildLoginPanel();
    void buildAccountPanel();
    // The first activation: the accounts read, the login panel alone, the focus on the name.
    void firstActivation();

    void logIn();
    void goToWork();
    void logOut();

    void addAccount();
    void editAccount();
    void saveAccount();
    void cancelAccountEdit();
    void moveBy(int step);

    bool readAccounts();
    void showCurrent();
    void showLevel(const QVariant& level);
    void setPanelState(PanelState state);
    void showAccountPanel(bool show);
    void closeScreen();

    Database m_db;

    QLineEdit* m_loginName = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_workButton = nullptr;
    QPushButton* m_logoutButton = nullptr;
    QLabel* m_greeting = nullptr;

    QGroupBox* m_accountPanel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_accountPassword = nullptr;
    QLineEdit* m_confirm = nullptr;
    QGroupBox* m_levelBox = nullptr;
    QButtonGroup* m_levels = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QToolButton* m_priorButton = nullptr;
    QToolButton* m_nextButton = nullptr;

    QList<Account> m_accounts;
    int m_current = -1;
    PanelState m_state = PanelState::Browse;
    QVariant m_pendingLevel; // level of the row being added or edited
};
