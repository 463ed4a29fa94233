#pragma once

#include "storeerror.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Database;

// The accounts of the program (table market): looked up at login, listed and given a new
// password by the admin tool, and kept so that at least one account of level 1 remains.
namespace Accounts {

struct Account
{
    qint64 rowid = 0;
    QString user;  // login name
    QString name;  // the user's name
    QVariant storedLevel;
    QString passwordHash;

    int level() const;
};

// The level a stored level value grants: 1 to 5, anything else 0 (no rights).
int levelOf(const QVariant& stored);

// Every account, in table order.
StoreResult<QList<Account>> list(Database& db);

// The account whose login name is `user`, ignoring case; rowid 0 when there is none.
StoreResult<Account> find(Database& db, const QString& user);

// The account `user` when `password` is its password; rowid 0 otherwise. An unknown name costs
// as much time as a wrong password.
StoreResult<Account> logIn(Database& db, const QString& user, const QString& password);

// True when giving account `rowid` level `newLevel` (0: removing it) would leave no account of
// level 1. Read inside the caller's transaction, so that two workstations cannot demote the last
// two level-1 accounts at once.
StoreResult<bool> removesLastAdmin(Database& db, qint64 rowid, int newLevel);
QString lastAdminMessage();

// Gives account `user` (ignoring case) the password `password`; an error naming the user when
// there is no such account.
StoreError setPassword(Database& db, const QString& user, const QString& password);

} // namespace Accounts

// Wrong logins in a row slow the next tries down: after five failures each further try waits,
// 1 s at first, doubling up to 30 s. One throttle serves the whole program (every login screen).
// The clock and the waiting are replaceable so that tests need not sleep.
class LoginThrottle
{
public:
    using Clock = std::function<qint64()>;     // milliseconds, never going back
    using Wait = std::function<void(qint64)>;  // waits so many milliseconds

    static LoginThrottle& shared();

    LoginThrottle();
    // nullptr restores the real clock or waiting.
    void setClock(Clock clock);
    void setWait(Wait wait);

    // How long a try made now must wait first; 0 when none.
    qint64 waitBeforeTry() const;
    // Waits what waitBeforeTry() says.
    void waitForTurn();
    void failed();
    void succeeded();
    int failures() const { return m_failures; }

    // The wait after `failures` failures in a row.
    static qint64 delayAfter(int failures);

private:
    Clock m_clock;
    Wait m_wait;
    int m_failures = 0;
    qint64 m_notBefore = 0;
};
