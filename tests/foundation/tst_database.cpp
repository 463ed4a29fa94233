// Data access: opening, the mapping of the store's errors, the shared handlers and their
// retry or abort answers over two real connections on one file.
#include "database.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "sharedhandlers.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class tst_Database : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void missingFileIsReportedNotCreated();
    void lockIsMappedToTableLocked();
    void postRetriesAfterLockReleased();
    void postGivesUpOnNo();
    void constraintMessageInOneBox();
    void handlers_data();
    void handlers();
    void rowStillGoneEndsRetry();
    void transactionRollsBackUnlessCommitted();
    void doubleQuotedIdentifierIsAnError();
    void thaiNamesInDictionaryOrder();
    void storageFailuresAreNotLocks_data();
    void storageFailuresAreNotLocks();
    void fileSwappedUnderConnection_data();
    void fileSwappedUnderConnection();
    void replacedFileGetsNoOldLog_data();
    void replacedFileGetsNoOldLog();
    void fullDiskIsSaid();

private:
    // Returns the store's error for one customer insert; an empty error means the row was written.
    static StoreError insertCustomer(Database& db, const QString& code)
    {
        return db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES (:pcust_no, 'x')"_s,
                       {{u":pcust_no"_s, code}});
    }
    // Number of customer rows as seen through the given connection.
    static int customers(Database& db)
    {
        return db.value(u"SELECT count(*) FROM customer"_s).toInt();
    }
};

// Runs before every test; the short busy timeout makes a held lock fail the other connection
// quickly instead of waiting.
void tst_Database::init()
{
    Database::setBusyTimeout(100);
}

void tst_Database::missingFileIsReportedNotCreated()
{
    // The current directory is moved into an empty temporary folder, where no database file
    // exists.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Made before the Database so that it captures the error boxes.
    ScriptedDialogs dialogs;
    {
        Database db;
        QVERIFY(!db.open());
        QVERIFY(!db.run(u"SELECT 1 FROM customer"_s)); // a later statement fails the same way
    }
    // Restored before the checks, so a failing check cannot leave the process in the temporary
    // folder.
    QDir::setCurrent(previous);
    // One error box each for the failed open and the failed later statement.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.shown.first().title, u"agroNEST 1.0"_s);
    QVERIFY(dialogs.shown.first().text.contains(u"dat_farm.ABS"_s));
    // Nothing is created in the folder, neither the database file nor any other file.
    QVERIFY(!QFile::exists(QDir(dir.path()).absoluteFilePath(Database::fileName())));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void tst_Database::lockIsMappedToTableLocked()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database holder;
    Database other;
    // The holder's open transaction with an insert keeps the write lock until it ends.
    QVERIFY(!holder.begin());
    QVERIFY(!insertCustomer(holder, u"C0001"_s));

    // The other connection's write fails as TableLocked, mapped from the engine's own error;
    // starting a transaction fails the same way.
    const StoreError e = insertCustomer(other, u"C0002"_s);
    QCOMPARE(e.code, StoreCode::TableLocked);
    QVERIFY(e.fromEngine());
    QCOMPARE(other.begin().code, StoreCode::TableLocked);

    // After the rollback, the other insert goes through, and the count is 1 because the holder's
    // row was rolled back.
    holder.rollback();
    QVERIFY(!insertCustomer(other, u"C0002"_s));
    QCOMPARE(customers(other), 1);
}

void tst_Database::postRetriesAfterLockReleased()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database holder;
    Database other;
    QVERIFY(!holder.begin());
    QVERIFY(!insertCustomer(holder, u"C0001"_s));

    ScriptedDialogs dialogs;
    dialogs.answer({true});
    // The holder commits while the question is on screen, so the retry after yes finds the lock
    // released.
    dialogs.onQuestion = [&](const ScriptedDialogs::Shown&) { QVERIFY(!holder.commit()); };
    int attempts = 0;
    const bool posted = runWithHandler(RowOperation::Post, [&] {
        ++attempts;
        return insertCustomer(other, u"C0002"_s);
    });
    QVERIFY(posted);
    // One failed try, one question, one successful retry.
    QCOMPARE(attempts, 2);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Warning);
    QCOMPARE(dialogs.lastText(),
             u"The table is locked. Do you want to try to post this record again?"_s);
    // Both the holder's committed row and the retried row are there.
    QCOMPARE(customers(other), 2);
}

void tst_Database::postGivesUpOnNo()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database holder;
    Database other;
    QVERIFY(!holder.begin());
    QVERIFY(!insertCustomer(holder, u"C0001"_s));

    ScriptedDialogs dialogs;
    dialogs.answer({false});
    // A no ends the post with failure and no further message.
    QVERIFY(!runWithHandler(RowOperation::Post, [&] { return insertCustomer(other, u"C0002"_s); }));
    QCOMPARE(dialogs.shown.size(), 1); // the question only, no further message
    QVERIFY(dialogs.shown.first().question);

    // Only the holder's row exists after its commit.
    QVERIFY(!holder.commit());
    QCOMPARE(customers(other), 1);
    QCOMPARE(other.value(u"SELECT count(*) FROM customer WHERE CUST_NO = 'C0002'"_s).toInt(), 0);
}

void tst_Database::constraintMessageInOneBox()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // A temporary table with a NOT NULL column, so inserting NULL breaks a constraint.
    QVERIFY(!db.exec(u"CREATE TEMP TABLE checked (code VARCHAR(5) NOT NULL)"_s));
    ScriptedDialogs dialogs;
    StoreError failure;
    QVERIFY(!runWithHandler(RowOperation::Post, [&] {
        failure = db.exec(u"INSERT INTO checked (code) VALUES (NULL)"_s);
        return failure;
    }));
    // The constraint failure is shown once as an error: the engine's text plus the advice to
    // change and re-post the record.
    QCOMPARE(failure.code, StoreCode::Constraint);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, Dialogs::Kind::Error);
    QCOMPARE(dialogs.lastText(),
             failure.text
                 + u". Please change the record to make the constraint satisfied and re-post the record."_s);
    QVERIFY(failure.text.contains(u"NOT NULL"_s));
}

void tst_Database::handlers_data()
{
    // Columns: the row operation, the store code (0 for an uncoded message), the scripted answer,
    // the text shown, whether it is a question, whether the refresh callback runs, and whether the
    // handler asks for a retry.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("refreshed");
    QTest::addColumn<bool>("retry");

    const int del = int(RowOperation::Delete);
    const int edit = int(RowOperation::Edit);
    const int post = int(RowOperation::Post);
    QTest::newRow("delete, table locked, yes")
        << del << StoreCode::TableLocked << true
        << u"Table locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s << true << false << true;
    QTest::newRow("delete, record locked, no")
        << del << StoreCode::RecordLocked << false
        << u"Record locked. ต้องการจะลบ record นี้ อีกหรือไม่ ?"_s << true << false << false;
    QTest::newRow("delete, deleted by another user")
        << del << StoreCode::DeletedOnDelete << false
        << u"Record ที่ต้องการลบ ได้ถูกลบไปแล้วโดยผู้ใช้คนอื่น .ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน ."_s
        << false << true << false;
    QTest::newRow("delete, changed by another user")
        << del << StoreCode::ModifiedOnDelete << false
        << u"Record ที่จะลบถูกเปลี่ยนแปลง แก้ไข โดยผู้ใช้คนอื่น.  ลองอีกครั้ง ."_s << false << true
        << false;
    // Code 0 builds a plain message error; it is shown as an error with its own text and is not
    // retried.
    QTest::newRow("delete, other error") << del << 0 << false << u"disk I/O error"_s << false
                                         << false << false;
    QTest::newRow("edit, table locked, no")
        << edit << StoreCode::TableLocked << false
        << u"Table locked. ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s << true << false << false;
    QTest::newRow("edit, record locked, yes")
        << edit << StoreCode::RecordLocked << true
        << u"Record locked ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s << true << false << true;
    QTest::newRow("edit, deleted by another user")
        << edit << StoreCode::DeletedOnEdit << false
        << u"Record ถูกลบ โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s << false << true
        << true;
    QTest::newRow("edit, modified by another user")
        << edit << StoreCode::ModifiedOnEdit << false
        << u"Record  modified โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s << false
        << true << true;
    QTest::newRow("post, table locked, yes")
        << post << StoreCode::TableLocked << true
        << u"The table is locked. Do you want to try to post this record again?"_s << true
        << false << true;
    // For Post, RecordLocked is not treated as a lock: the engine text is shown as an error
    // without a question.
    QTest::newRow("post, record locked is another error")
        << post << StoreCode::RecordLocked << true << u"database table is locked"_s << false
        << false << false;
}

void tst_Database::handlers()
{
    QFETCH(int, operation);
    QFETCH(int, code);
    QFETCH(bool, answer);
    QFETCH(QString, text);
    QFETCH(bool, question);
    QFETCH(bool, refreshed);
    QFETCH(bool, retry);

    ScriptedDialogs dialogs;
    dialogs.answer({answer});
    bool didRefresh = false;
    // Code 0 builds a message-only error; any other code builds a coded error with the row's text.
    const StoreError error = code ? StoreError::withCode(code, text) : StoreError::message(text);
    const HandlerAction action = handleRowError(RowOperation(operation), error,
                                                [&] { didRefresh = true; });
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.lastText(), text);
    QCOMPARE(dialogs.shown.first().question, question);
    const bool warning = dialogs.shown.first().kind == Dialogs::Kind::Warning;
    // Every coded row is shown as a warning except the post/record-locked row, which is told apart
    // by its text.
    QCOMPARE(warning, code != 0 && text != u"database table is locked"_s);
    QCOMPARE(didRefresh, refreshed);
    QCOMPARE(action == HandlerAction::Retry, retry);
}

// DeletedOnEdit refreshes and asks for a retry. When the retried call fails the same way, the run
// ends in failure: 2 attempts, 1 refresh and only 1 message.
void tst_Database::rowStillGoneEndsRetry()
{
    ScriptedDialogs dialogs;
    int attempts = 0;
    int refreshes = 0;
    const bool done = runWithHandler(
        RowOperation::Edit,
        [&] {
            ++attempts;
            return StoreError::withCode(StoreCode::DeletedOnEdit, u"gone"_s);
        },
        [&] { ++refreshes; });
    QVERIFY(!done);
    QCOMPARE(attempts, 2);
    QCOMPARE(refreshes, 1);
    QCOMPARE(dialogs.shown.size(), 1);
}

void tst_Database::transactionRollsBackUnlessCommitted()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    {
        // A Transaction that goes out of scope without commit rolls back, leaving 0 rows.
        Transaction tx(db);
        QVERIFY(!tx.begin());
        QVERIFY(!insertCustomer(db, u"C0001"_s));
    }
    QCOMPARE(customers(db), 0);
    {
        Transaction tx(db);
        QVERIFY(!tx.begin());
        QVERIFY(!insertCustomer(db, u"C0001"_s));
        QVERIFY(!tx.commit());
    }
    // A fresh connection sees the committed row, so the commit reached the file.
    Database other;
    QCOMPARE(customers(other), 1);
}

void tst_Database::doubleQuotedIdentifierIsAnError()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // A double-quoted name that matches a column works as an identifier.
    QVERIFY(!db.exec(u"SELECT \"CUST_NO\" FROM customer"_s));
    // An unknown double-quoted name is an error naming it, not a string literal.
    const StoreError e = db.exec(u"SELECT \"CUST_NOO\" FROM customer"_s);
    QVERIFY(e);
    QVERIFY(e.text.contains(u"CUST_NOO"_s));
}

void tst_Database::thaiNamesInDictionaryOrder()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // Leading vowels sort by the consonant after them; binary order would put them last.
    const QStringList names = {u"ขาย"_s, u"ไก่"_s, u"เกษตร"_s, u"กบ"_s};
    for (const QString& n : names)
        QVERIFY(!db.exec(u"INSERT INTO customer (CUST_NAME) VALUES (:pname)"_s,
                         {{u":pname"_s, n}}));
    QSqlQuery q = db.newQuery();
    // THAI is a collation the Database connection provides; the statement fails without it.
    QVERIFY(!db.exec(q, u"SELECT CUST_NAME FROM customer ORDER BY CUST_NAME COLLATE THAI"_s));
    QStringList sorted;
    while (q.next())
        sorted << q.value(0).toString();
    QCOMPARE(sorted.last(), u"ขาย"_s);
    QCOMPARE(sorted.first(), u"กบ"_s);
}


void tst_Database::storageFailuresAreNotLocks_data()
{
    // Columns: the engine's native result code as text, whether it counts as a lock, and a phrase
    // the message must contain (empty when the text must stay as it is).
    QTest::addColumn<QString>("native");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<QString>("says");

    QTest::newRow("busy") << u"5"_s << true << QString();
    QTest::newRow("locked") << u"6"_s << true << QString();
    QTest::newRow("disk full") << u"13"_s << false << u"ดิสก์เต็ม"_s;
    QTest::newRow("read-only") << u"8"_s << false << u"อ่านได้อย่างเดียว"_s;
    // The extended codes map like their primary codes: 1032 = 4 × 256 + 8 and 778 = 3 × 256 + 10.
    QTest::newRow("read-only, file moved") << u"1032"_s << false << u"อ่านได้อย่างเดียว"_s;
    QTest::newRow("I/O error") << u"10"_s << false << u"I/O error"_s;
    QTest::newRow("I/O error on write") << u"778"_s << false << u"I/O error"_s;
}

void tst_Database::storageFailuresAreNotLocks()
{
    QFETCH(QString, native);
    QFETCH(bool, lock);
    QFETCH(QString, says);
    const StoreError e = StoreError::fromSql(
        QSqlError(u"driver"_s, u"engine words"_s, QSqlError::StatementError, native));
    // The engine's words always end the message; non-lock failures get an explaining prefix, while
    // locks keep the engine text alone.
    QCOMPARE(e.isLock(), lock);
    QVERIFY(e.text.endsWith(u"engine words"_s));
    if (!says.isEmpty())
        QVERIFY2(e.text.contains(says), qPrintable(e.text));
    else
        QCOMPARE(e.text, u"engine words"_s);
}

void tst_Database::fileSwappedUnderConnection_data()
{
    QTest::addColumn<bool>("replaced"); // false: deleted

    QTest::newRow("deleted") << false;
    QTest::newRow("another file renamed over it") << true;
}

void tst_Database::fileSwappedUnderConnection()
{
    QFETCH(bool, replaced);
    TestFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.databasePath();
    const QString copy = path + u".copy"_s;
    // The copy is taken before the connection writes, so the file renamed over the path is an
    // older, separate copy.
    QVERIFY(QFile::copy(path, copy));
    Database db;
    // The first write opens the file under the connection before the swap.
    QVERIFY(!insertCustomer(db, u"C0001"_s));

    if (replaced)
        QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);
    else
        QVERIFY(QFile::remove(path));

    // Neither a single write nor a unit of work goes on, and the message says why.
    const StoreError single = insertCustomer(db, u"C0002"_s);
    // The next write is refused as a non-lock error, and the message names the path.
    QVERIFY(single);
    QVERIFY(!single.isLock());
    QVERIFY2(single.text.contains(u"ถูกลบหรือถูกแทนที่"_s) && single.text.contains(path),
             qPrintable(single.text));
    Transaction tx(db);
    // begin returns a non-empty error, so no transaction starts after the swap.
    QVERIFY(tx.begin());
    // Reading goes on.
    QVERIFY(!db.firstValue(u"SELECT count(*) FROM customer"_s).error);
}

void tst_Database::replacedFileGetsNoOldLog_data()
{
    QTest::addColumn<QString>("round");

    QTest::newRow("a new connection opens the new file") << u"open"_s;
    QTest::newRow("the old connection writes first") << u"write"_s;
    QTest::newRow("the old connection closes after the new file took writes") << u"close"_s;
}

// Another copy of the database, changed on its own, renamed over the file while a connection
// holds committed rows in the old file's log: SQLite would lay that log over the new file's
// pages (an index that no longer matches its table, rows of the old file).
void tst_Database::replacedFileGetsNoOldLog()
{
    QFETCH(QString, round);
    TestFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.databasePath();
    const QString copy = path + u".copy"_s;
    QVERIFY(QFile::copy(path, copy));
    {
        // The copy is changed through its own connection: 300 rows N0000 to N0299, then the 30
        // whose code ends in 5 are deleted, leaving 270.
        Database other(copy);
        for (int i = 0; i < 300; ++i)
            QVERIFY(!insertCustomer(other, u"N%1"_s.arg(i, 4, 10, QChar(u'0'))));
        QVERIFY(!other.exec(u"DELETE FROM customer WHERE CUST_NO LIKE 'N%5'"_s));
    }
    const auto codes = [](Database& db) {
        QStringList out;
        QSqlQuery q = db.newQuery();
        if (!db.exec(q, u"SELECT CUST_NO FROM customer ORDER BY CUST_NO"_s)) {
            while (q.next())
                out << q.value(0).toString();
        }
        return out;
    };
    // The expected codes are read from the copy alone, before the rename.
    QStringList expected = [&] {
        Database other(copy);
        return codes(other);
    }();
    // No log remains beside the copy after its connections close, so the rename moves a complete
    // file.
    QVERIFY(!QFile::exists(copy + u"-wal"_s));

    Database old;
    {
        // 200 committed rows that still sit in the old file's log, as the size check confirms.
        Transaction tx(old);
        QVERIFY(!tx.begin());
        for (int i = 0; i < 200; ++i)
            QVERIFY(!insertCustomer(old, u"O%1"_s.arg(i, 4, 10, QChar(u'0'))));
        QVERIFY(!tx.commit());
    }
    QVERIFY(QFileInfo(path + u"-wal"_s).size() > 0);
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    // The old file's inode, which the name of the log set aside must end with.
    const QString oldInode = QString::number(quint64(info.st_ino));
    QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0);

    // In the write round, the old connection's next write is refused, and the message gives where
    // the log was moved.
    if (round == u"write"_s) {
        const StoreError refused = insertCustomer(old, u"O9999"_s);
        QVERIFY(refused);
        // The message says where the old file's log went, and it is there.
        QVERIFY2(refused.text.contains(path + u"-wal.of-file-"_s), qPrintable(refused.text));
        QVERIFY(refused.text.contains(oldInode));
    }
    Database fresh;
    // In the close round, the new connection writes first; the old connection's close must keep
    // that row and the new file's log.
    if (round == u"close"_s) {
        // Its close must neither copy its log anywhere nor delete the new file's log.
        QVERIFY(!insertCustomer(fresh, u"C0001"_s));
        expected << u"C0001"_s;
        std::sort(expected.begin(), expected.end());
        old.close();
    }
    Database reader;
    // The file passes the integrity check and holds exactly the copy's codes, plus C0001 in the
    // close round, with none of the 200 O rows.
    QCOMPARE(reader.value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QCOMPARE(codes(reader), expected);
    reader.close();
    fresh.close();
    old.close();
    // Exactly one log is set aside, named with the old inode.
    const QStringList aside = QDir(folder.path()).entryList({u"dat_farm.ABS-wal.of-file-*"_s});
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside.first().endsWith(u"-"_s + oldInode));
}

// A real full disk: a small tmpfs, which only root may mount.
void tst_Database::fullDiskIsSaid()
{
    if (::geteuid() != 0)
        QSKIP("a full disk is made with a small tmpfs, which needs root");
    TestFolder folder;
    QVERIFY(folder.isValid());
    QTemporaryDir small;
    QVERIFY(small.isValid());
    // A 2 MB tmpfs; the test is skipped where mount fails.
    if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=2m"_s, u"tmpfs"_s,
                                       small.path()})
        != 0)
        QSKIP("mount of a small tmpfs refused here");
    // Unmounts on every way out of the test, including failed checks.
    const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {small.path()}); });
    const QString path = QDir(small.path()).filePath(Database::fileName());
    {
        Database source;
        // VACUUM INTO writes a copy of the working database into the small filesystem.
        QVERIFY(!source.exec(u"VACUUM INTO :pfile"_s, {{u":pfile"_s, path}}));
    }
    Database db(path);
    QVERIFY(!db.tryOpen());
    StoreError full;
    // 400-character names fill the space quickly; the loop stops at the first error or after
    // 100000 rows.
    const QString name(400, u'ก');
    for (int i = 0; i < 100000 && !full; ++i) {
        full = db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES (:pcust_no, :pname)"_s,
                       {{u":pcust_no"_s, QString::number(i)}, {u":pname"_s, name}});
    }
    QVERIFY(full);
    // A full disk is reported as a non-lock error whose message says the disk is full.
    QVERIFY(!full.isLock());
    QVERIFY2(full.text.contains(u"ดิสก์เต็ม"_s), qPrintable(full.text));
    // What was written before stays readable.
    QVERIFY(db.firstValue(u"SELECT count(*) FROM customer"_s).value.toInt() > 0);
    db.close();
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
