/*
 * Looks up accounts in the market table for login and the admin tool, checks that a level change
 * keeps a level-1 account, and stores new password hashes inside a transaction. find, logIn,
 * removesLastAdmin and setPassword all start from list, so each one reads every row. Alongside,
 * one throttle shared by the whole program slows logins down: failed() sets the earliest time for
 * the next try, waitForTurn() waits until then, and succeeded() clears it.
 */
#include "accounts.h"

#include "database.h"
#include "password.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Accounts {

int levelOf(const QVariant& stored)
{
    bool ok = false;
    const int level = stored.toInt(&ok);
    // A value that is not a number, or that lies outside 1 to 5 (such as 0 or 7), gives 0.
    return ok && level >= 1 && level <= 5 ? level : 0;
}

int Account::level() const
{
    return levelOf(storedLevel);
}

StoreResult<QList<Account>> list(Database& db)
{
    QSqlQuery q;
    if (StoreError e = db.exec(
            q, u"select rowid, USRNAME, NAME, AC1, PASSWD from market order by rowid"_s))
        return e;
    QList<Account> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3), q.value(4).toString()});
    q.finish();
    return out;
}

StoreResult<Account> find(Database& db, const QString& user)
{
    const StoreResult<QList<Account>> all = list(db);
    if (!all.ok())
        return all.error;
    // Case is ignored, so "Admin" matches "admin"; the first match in rowid order wins.
    for (const Account& a : all.value) {
        if (a.user.compare(user, Qt::CaseInsensitive) == 0)
            return a;
    }
    return Account{};
}

StoreResult<Account> logIn(Database& db, const QString& user, const QString& password)
{
    const StoreResult<Account> found = find(db, user);
    if (!found.ok())
        return found;
    if (found.value.rowid == 0) {
        (void)Password::verifyWithoutAccount(password);
        return Account{};
    }
    if (!Password::verify(password, found.value.passwordHash))
        return Account{};
    return found;
}

StoreResult<bool> removesLastAdmin(Database& db, qint64 rowid, int newLevel)
{
    // Level 1 is the admin level itself, so this change removes no admin.
    if (newLevel == 1)
        return false;
    const StoreResult<QList<Account>> all = list(db);
    if (!all.ok())
        return all.error;
    bool wasAdmin = false;
    int otherAdmins = 0;
    for (const Account& a : all.value) {
        // With level-1 accounts at rowids 1 and 4, changing rowid 4 sets wasAdmin and counts one
        // other, so the result is false.
        if (a.level() != 1)
            continue;
        if (a.rowid == rowid)
            wasAdmin = true;
        else
            ++otherAdmins;
    }
    return wasAdmin && otherAdmins == 0;
}

QString lastAdminMessage()
{
    return u"บัญชีนี้เป็นผู้ใช้ระดับ 1 คนสุดท้าย ลดระดับหรือลบไม่ได้ "
           "(ต้องมีผู้ใช้ระดับ 1 อย่างน้อยหนึ่งคน)"_s;
}

StoreError setPassword(Database& db, const QString& user, const QString& password)
{
    const QString hash = Password::hash(password);
    if (hash.isEmpty())
        return StoreError::message(u"The password could not be hashed."_s);
    Transaction t(db);
    if (StoreError e = t.begin())
        return e;
    // The account is read inside the transaction that updates it; an early return leaves the
    // rollback to the Transaction destructor.
    const StoreResult<Account> found = find(db, user);
    if (!found.ok())
        return found.error;
    if (found.value.rowid == 0)
        return StoreError::message(u"There is no account \"%1\"."_s.arg(user));
    if (StoreError e = db.exec(u"update market set PASSWD = :ppasswd where rowid = :prowid"_s,
                               {{u":ppasswd"_s, hash}, {u":prowid"_s, found.value.rowid}}))
        return e;
    return t.commit();
}

} // namespace Accounts

// ---------------------------------------------------------------------------------------------

namespace {

qint64 steadyNow()
{
    // The timer starts on the first call; later readings are milliseconds since then.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// Waits while the events go on (the screens keep painting).
void waitMs(qint64 ms)
{
    // A local event loop with a single-shot quit keeps handling events while it waits.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

constexpr int kFreeFailures = 5;
constexpr qint64 kFirstDelay = 1000;
constexpr qint64 kLongestDelay = 30000;

} // namespace

LoginThrottle& LoginThrottle::shared()
{
    static LoginThrottle throttle;
    return throttle;
}

LoginThrottle::LoginThrottle()
{
    setClock(nullptr);
    setWait(nullptr);
}

void LoginThrottle::setClock(Clock clock)
{
    // An empty function falls back to the real clock, so m_clock is never empty.
    m_clock = clock ? std::move(clock) : Clock(steadyNow);
}

void LoginThrottle::setWait(Wait wait)
{
    m_wait = wait ? std::move(wait) : Wait(waitMs);
}

qint64 LoginThrottle::delayAfter(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    // Five failures wait 1 s, six wait 2 s and nine wait 16 s; ten or more give 32 s, which is
    // capped at 30 s.
    const int doublings = std::min(failures - kFreeFailures, 5); // 1 s << 5 is past 30 s
    return std::min(kFirstDelay << doublings, kLongestDelay);
}

qint64 LoginThrottle::waitBeforeTry() const
{
    return std::max<qint64>(0, m_notBefore - m_clock());
}

void LoginThrottle::waitForTurn()
{
    if (const qint64 ms = waitBeforeTry(); ms > 0)
        m_wait(ms);
}

void LoginThrottle::failed()
{
    ++m_failures;
    // The wait is counted from this failure: a sixth failure at 10000 ms sets m_notBefore to
    // 12000.
    m_notBefore = m_clock() + delayAfter(m_failures);
}

void LoginThrottle::succeeded()
{
    // With both cleared, the next failure counts from one again, with no wait.
    m_failures = 0;
    m_notBefore = 0;
}
