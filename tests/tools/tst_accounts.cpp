// Accounts that can be recovered (the admin tool's users and reset-password, the login back-off,
// the last level-1 account), the permissions of a new working folder and its backups, and the
// restore of a backup.
#include "accounts.h"
#include "adminrun.h"
#include "database.h"
#include "password.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Inserts an account whose password is the hash of "pw" and whose level is `level`; a null
// QVariant stores no level. The tests wrap the call in `!`, so the returned StoreError reads as
// false when the insert succeeded.
StoreError addAccount(Database& db, const QString& user, const QString& name, const QVariant& level)
{
    return db.exec(u"insert into market (USRNAME, PASSWD, NAME, AC1) "
                   "values (:pusrname, :ppasswd, :pname, :pac1)"_s,
                   {{u":pusrname"_s, user},
                    {u":ppasswd"_s, Password::hash(u"pw"_s)},
                    {u":pname"_s, name},
                    {u":pac1"_s, level}});
}

} // namespace

// Each test makes its own TestFolder. The tool runs tests use `admin` to run agronest-admin as a
// separate process and then open the folder's database to check what it changed.
class tst_Accounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usersLists();
    void resetPassword_data();
    void resetPassword();
    void lastAdmin_data();
    void lastAdmin();
    void backOffDelays();
    void newFolderIsTheFarmsOnly();
    void restoreTakesFolderAndBackupInEitherOrder_data();
    void restoreTakesFolderAndBackupInEitherOrder();
};

// `users` prints one tab-separated line per account: user, level, name. The folder's own admin
// comes first at level 1, and a folder that does not exist gives exit code 1 with a message on
// standard error.
void tst_Accounts::usersLists()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    QVERIFY(!addAccount(db, u"clerk"_s, u"พนักงานหน้าร้าน"_s, 5));
    // A null int leaves AC1 empty, and the listing below expects it printed as level 0.
    QVERIFY(!addAccount(db, u"guest"_s, u"ไม่มีระดับ"_s, QVariant(QMetaType::fromType<int>())));
    const Run r = admin({u"users"_s, folder.path()});
    QCOMPARE(r.exitCode, 0);
    // SkipEmptyParts drops the empty piece after the final newline, so three accounts give three
    // lines.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(u"admin\t1\t"_s));
    QCOMPARE(lines.mid(1), (QStringList{u"clerk\t5\tพนักงานหน้าร้าน"_s, u"guest\t0\tไม่มีระดับ"_s}));

    const Run missing = admin({u"users"_s, folder.path() + u"/nowhere"_s});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.err.contains(u"does not exist"_s));
}

void tst_Accounts::resetPassword_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("changed");

    // The new password is read from standard input. The trailing newline is not part of it: the
    // check below verifies "ใหม่ 2" without it.
    QTest::newRow("from standard input") << u"admin"_s << QByteArray("ใหม่ 2\n") << 0 << true;
    // The name is matched without regard to case. The login below also uses "Admin".
    QTest::newRow("name in capitals") << u"ADMIN"_s << QByteArray("ใหม่ 2\n") << 0 << true;
    QTest::newRow("unknown name") << u"nobody"_s << QByteArray("ใหม่ 2\n") << 1 << false;
    // An empty line is refused, so the old password must still work.
    QTest::newRow("empty password") << u"admin"_s << QByteArray("\n") << 1 << false;
}

void tst_Accounts::resetPassword()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(bool, changed);
    TestFolder folder;
    QVERIFY(folder.isValid());
    const Run r = admin({u"reset-password"_s, folder.path(), name}, input);
    QCOMPARE(r.exitCode, exitCode);
    Database db;
    // The admin account is always the one checked, whatever name was passed. In the refused rows
    // this shows that its password was left as it was.
    const auto account = Accounts::find(db, TestFolder::adminUser());
    QVERIFY(account.ok());
    QCOMPARE(Password::verify(u"ใหม่ 2"_s, account.value.passwordHash), changed);
    QCOMPARE(Password::verify(TestFolder::adminPassword(), account.value.passwordHash), !changed);
    // A failed log-in gives rowid 0.
    QCOMPARE(Accounts::logIn(db, u"Admin"_s, u"ใหม่ 2"_s).value.rowid != 0, changed);
}

void tst_Accounts::lastAdmin_data()
{
    // Only level 1 counts as an admin. Levels 5 and 7 do not, and a new level of 0 removes the
    // account's level.
    QTest::addColumn<QVariant>("otherLevel"); // the second account's stored level
    QTest::addColumn<int>("newLevel");         // the first account's level to be
    QTest::addColumn<bool>("refused");

    QTest::newRow("demoting the only admin") << QVariant(5) << 2 << true;
    QTest::newRow("removing the only admin") << QVariant(5) << 0 << true;
    QTest::newRow("a level 7 is no admin") << QVariant(7) << 3 << true;
    QTest::newRow("another admin remains") << QVariant(1) << 2 << false;
    QTest::newRow("keeping level 1") << QVariant(5) << 1 << false;
}

void tst_Accounts::lastAdmin()
{
    QFETCH(QVariant, otherLevel);
    QFETCH(int, newLevel);
    QFETCH(bool, refused);
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    QVERIFY(!addAccount(db, u"other"_s, u"อื่น"_s, otherLevel));
    const auto accounts = Accounts::list(db);
    QVERIFY(accounts.ok());
    QCOMPARE(accounts.value.size(), 2);
    // Asks whether giving the first listed account `newLevel` would leave no level-1 account.
    // Example: other at 5 and first to 2 leaves none, so the answer is true.
    const auto removes = Accounts::removesLastAdmin(db, accounts.value.first().rowid, newLevel);
    QVERIFY(removes.ok());
    QCOMPARE(removes.value, refused);
    // The other account, not level 1 itself, never removes the last admin but by being it.
    const auto other = Accounts::removesLastAdmin(db, accounts.value.last().rowid, 2);
    QVERIFY(other.ok());
    QVERIFY(!other.value);
}

void tst_Accounts::backOffDelays()
{
    QList<qint64> delays;
    // The first four failures cost nothing. The delay then doubles from 1000 ms and is capped at
    // 30000.
    for (int failures = 1; failures <= 12; ++failures)
        delays << LoginThrottle::delayAfter(failures);
    QCOMPARE(delays, (QList<qint64>{0, 0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000,
                                    30000}));

    // The clock and the wait are injected, so nothing really sleeps. Each wait moves the fake
    // clock on by the time it waited.
    qint64 now = 100;
    QList<qint64> waits;
    LoginThrottle throttle;
    throttle.setClock([&now] { return now; });
    throttle.setWait([&](qint64 ms) { waits << ms; now += ms; });
    // Each wait comes before its failure. The fifth failure sets the first 1000 ms delay but is
    // never waited on here, so no wait is recorded.
    for (int i = 0; i < 5; ++i) {
        throttle.waitForTurn();
        throttle.failed();
    }
    QVERIFY(waits.isEmpty());
    QCOMPARE(throttle.waitBeforeTry(), 1000);
    // 400 ms of the 1000 have passed, so the next turn waits only the remaining 600.
    now += 400;
    throttle.waitForTurn();
    QCOMPARE(waits, QList<qint64>{600});
    // A success clears the count, so the next try waits nothing.
    throttle.succeeded();
    QCOMPARE(throttle.waitBeforeTry(), 0);
}

// The creation step leaves the folder to its owner and group (0770) and the database to them
// (0660): other accounts can neither list the folder nor read the file.
void tst_Accounts::newFolderIsTheFarmsOnly()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    const auto folderMode = QFile::permissions(folder.path());
    const auto fileMode = QFile::permissions(folder.databasePath());
    const QFileDevice::Permissions others =
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(folderMode & others, QFileDevice::Permissions());
    QCOMPARE(fileMode & others, QFileDevice::Permissions());
    QVERIFY(folderMode.testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                 | QFileDevice::ExeGroup | QFileDevice::ReadOwner
                                 | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(fileMode.testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup
                               | QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The database is a plain file: neither owner nor group may execute it.
    QVERIFY(!fileMode.testAnyFlags(QFileDevice::ExeOwner | QFileDevice::ExeGroup));
}

void tst_Accounts::restoreTakesFolderAndBackupInEitherOrder_data()
{
    QTest::addColumn<bool>("backupFirst");
    // The tool tells the folder from the backup by what they are, not by their order.
    QTest::newRow("restore DIR BACKUP") << false;
    QTest::newRow("restore BACKUP DIR") << true;
}

// The tool's backup is a file of the farm's only; its restore puts it back and keeps the file
// it replaces.
void tst_Accounts::restoreTakesFolderAndBackupInEitherOrder()
{
    QFETCH(bool, backupFirst);
    TestFolder folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(u"copy.ABS"_s);
    const Run saved = admin({u"backup"_s, folder.path(), copy});
    QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
    // The backup file is not readable by other accounts either.
    QCOMPARE(QFile::permissions(copy) & QFileDevice::ReadOther, QFileDevice::Permissions());
    {
        Database db;
        QVERIFY(!addAccount(db, u"late"_s, u"หลังสำรอง"_s, 5));
    }
    const Run back = admin(backupFirst ? QStringList{u"restore"_s, copy, folder.path()}
                                       : QStringList{u"restore"_s, folder.path(), copy});
    QVERIFY2(back.exitCode == 0, qPrintable(back.err));
    Database db;
    // The account added after the backup is gone, so the folder holds the backup's contents again.
    QCOMPARE(db.value(u"select count(*) from market where usrname = 'late'"_s).toInt(), 0);
    // Exactly one copy of the replaced database is kept beside it.
    QCOMPARE(QDir(folder.path()).entryList({u"dat_farm.ABS.before-restore*"_s}).size(), 1);
}

QTEST_MAIN(tst_Accounts)
#include "tst_accounts.moc"
