#include "database.h"
#include "maintenance.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every row of every table, as text, in row id order: two files with the same dump hold the
// same data.
QMap<QString, QStringList> dump(Database& db)
{
    QMap<QString, QStringList> out;
    const StoreResult<QMap<QString, qint64>> read = Maintenance::rowCounts(db);
    if (read.error)
        return {};
    const QMap<QString, qint64>& counts = read.value;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        QSqlQuery q = db.newQuery();
        if (db.exec(q, u"select rowid, * from %1 order by rowid"_s.arg(it.key())))
            return {};
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? u"<null>"_s : q.value(i).toString());
            rows << values.join(u'|');
        }
        out.insert(it.key(), rows);
    }
    return out;
}

QMap<QString, QStringList> dumpOf(const QString& path)
{
    Database db(path);
    return dump(db);
}

// Customers enough for the table and its index to span many pages. Every connection closes
// afterwards, so the file holds everything and no log is left beside it.
void fillCustomers(int count)
{
    Database db;
    Transaction tx(db);
    QVERIFY(!tx.begin());
    for (int i = 0; i < count; ++i) {
        QVERIFY(!db.exec(u"insert into customer (cust_no, cust_name, cust_add1) "
                         "values (:pcust_no, :pcust_name, :pcust_add1)"_s,
                         {{u":pcust_no"_s, u"X%1"_s.arg(i, 4, 10, QChar(u'0'))},
                          {u":pcust_name"_s, u"ลูกค้าทดสอบ หมายเลข %1"_s.arg(i)},
                          {u":pcust_add1"_s, u"บ้านเลขที่ %1 หมู่ 4 ตำบลท่าช้าง"_s.arg(i)}}));
    }
    QVERIFY(!tx.commit());
}

struct Page
{
    int number = 0;
    int cells = 0;
    int size = 0;
};

// A leaf page from the middle of a table or index.
Page middleLeaf(const QString& object)
{
    Database db;
    QSqlQuery q = db.newQuery();
    Page p;
    if (db.exec(q, u"select pageno, ncell from dbstat where name = :pname and pagetype = 'leaf' "
                   "order by pageno"_s,
                {{u":pname"_s, object}}))
        return p;
    QList<std::pair<int, int>> leaves;
    while (q.next())
        leaves.append({q.value(0).toInt(), q.value(1).toInt()});
    q.finish();
    if (leaves.size() < 3)
        return p;
    p.number = leaves.at(leaves.size() / 2).first;
    p.cells = leaves.at(leaves.size() / 2).second;
    p.size = db.value(u"pragma page_size"_s).toInt();
    return p;
}

// Overwrites a page of the file with bytes that are no page at all.
bool spoil(const QString& path, const Page& page)
{
    QFile f(path);
    if (page.number == 0 || !f.open(QIODevice::ReadWrite))
        return false;
    return f.seek(qint64(page.number - 1) * page.size)
           && f.write(QByteArray(page.size, '\xff')) == page.size;
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of the folder that are neither the database nor the working folder's own files.
QStringList strayFiles(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (!name.startsWith(u"dat_farm.ABS"_s) || name == u"dat_farm.ABS"_s)
            continue;
        out << name;
    }
    return out;
}

} // namespace

class tst_Maintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Database::setBusyTimeout(200); }

    void exclusiveOpen();
    void compactKeepsEveryRow();
    void repairOfSoundFile();
    void backupIsIdentical();
    void repairOfDamagedFile_data();
    void repairOfDamagedFile();
};

void tst_Maintenance::exclusiveOpen()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    const QByteArray before = contentsOf(folder.databasePath());

    // Another connection that has read the file keeps it open.
    Database other;
    QVERIFY(other.value(u"select of_name from orbitsys"_s).isValid());
    Database db;
    const StoreError refused = Maintenance::openExclusive(db);
    QCOMPARE(refused.code, StoreCode::TableLocked);
    QVERIFY(!db.isOpen());
    QCOMPARE(Maintenance::compact(db).code, StoreCode::TableLocked);
    const Maintenance::RepairResult r = Maintenance::repair(db);
    QCOMPARE(r.error.code, StoreCode::TableLocked);
    QVERIFY(!r.damaged);
    QCOMPARE(contentsOf(folder.databasePath()), before);

    // Once the other connection is gone the file is this connection's alone.
    other.close();
    QVERIFY(!Maintenance::openExclusive(db));
    Database third;
    QCOMPARE(third.firstValue(u"select of_name from orbitsys"_s).error.code,
             StoreCode::TableLocked);
    db.close();
    QVERIFY(third.value(u"select of_name from orbitsys"_s).isValid());
}

void tst_Maintenance::compactKeepsEveryRow()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    fillCustomers(3000);
    {
        Database db;
        QVERIFY(!db.exec(u"delete from customer where cust_no like 'X%'"_s));
    }
    const QMap<QString, QStringList> before = dumpOf(folder.databasePath());
    QVERIFY(!before.value(u"customer"_s).isEmpty());
    const qint64 sizeBefore = QFileInfo(folder.databasePath()).size();

    Database db;
    QVERIFY(db.value(u"pragma freelist_count"_s).toInt() > 0);
    db.close();
    const StoreError e = Maintenance::compact(db);
    QVERIFY2(!e, qPrintable(e.text));
    QVERIFY(db.isOpen());
    QCOMPARE(db.value(u"pragma freelist_count"_s).toInt(), 0);
    QCOMPARE(dump(db), before);
    QVERIFY(QFileInfo(folder.databasePath()).size() < sizeBefore);
}

void tst_Maintenance::repairOfSoundFile()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    const QMap<QString, QStringList> before = dumpOf(folder.databasePath());

    Database db;
    const Maintenance::RepairResult r = Maintenance::repair(db);
    QVERIFY(!r.error);
    QVERIFY(!r.damaged);
    QVERIFY(!r.replaced);
    QVERIFY2(r.log.isEmpty(), qPrintable(r.log));
    QVERIFY(r.originalCopy.isEmpty());
    QVERIFY(db.isOpen());
    QCOMPARE(dump(db), before);
    db.close();
    QCOMPARE(strayFiles(folder.path()), QStringList());
}

void tst_Maintenance::backupIsIdentical()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(u"copies"_s);
    QVERIFY(QDir().mkpath(target));

    // Another connection goes on reading meanwhile.
    Database reader;
    QSqlQuery reading = reader.newQuery();
    QVERIFY(!reader.exec(reading, u"select * from customer"_s));
    QVERIFY(reading.next());

    Database db;
    const StoreResult<QString> backup = Maintenance::backup(db, target);
    QVERIFY2(backup.ok(), qPrintable(backup.error.text));
    const QString written = backup.value;
    QCOMPARE(written, QDir(target).absoluteFilePath(u"dat_farm.ABS"_s));
    QVERIFY(reading.next());
    reading.finish();

    const QMap<QString, QStringList> original = dump(db);
    QVERIFY(original.value(u"customer"_s).size() > 0);
    {
        Database copy(written);
        const StoreResult<QMap<QString, qint64>> copied = Maintenance::rowCounts(copy);
        QVERIFY(copied.ok());
        QCOMPARE(copied.value, Maintenance::rowCounts(db).value);
        QCOMPARE(dump(copy), original);
        QCOMPARE(copy.value(u"pragma journal_mode"_s).toString(), u"wal"_s);
    }

    // An existing file is never overwritten.
    const QByteArray copyBytes = contentsOf(written);
    const StoreError again = Maintenance::backup(db, written).error;
    QVERIFY(again);
    QVERIFY(again.text.contains(QDir::toNativeSeparators(written)));
    QCOMPARE(contentsOf(written), copyBytes);
}

void tst_Maintenance::repairOfDamagedFile_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("rowsLost");
    QTest::addColumn<bool>("blockRebuild");

    QTest::newRow("index page") << u"customer_no"_s << false << false;
    QTest::newRow("table page") << u"customer"_s << true << false;
    QTest::newRow("rebuild cannot be written") << u"customer"_s << true << true;
}

void tst_Maintenance::repairOfDamagedFile()
{
    QFETCH(QString, object);
    QFETCH(bool, rowsLost);
    QFETCH(bool, blockRebuild);

    TestFolder folder(true);
    QVERIFY(folder.isValid());
    fillCustomers(3000);
    {
        // A row id given once and deleted again is not given a second time.
        Database db;
        QVERIFY(!db.exec(u"insert into orbitsys (of_name) values ('x')"_s));
        QVERIFY(!db.exec(u"delete from orbitsys where of_name = 'x'"_s));
    }
    const QString path = folder.databasePath();
    const qint64 lastIssued = [] {
        Database db;
        return db.value(u"select seq from sqlite_sequence where name = 'orbitsys'"_s).toLongLong();
    }();
    QVERIFY(lastIssued > 1);
    const QMap<QString, QStringList> before = dumpOf(path);
    const Page page = middleLeaf(object);
    QVERIFY(page.cells > 0);
    QVERIFY(!QFile::exists(path + u"-wal"_s));
    QVERIFY(spoil(path, page));
    const QByteArray damaged = contentsOf(path);
    if (blockRebuild)
        QVERIFY(QDir().mkpath(path + u".tmp"_s)); // no file can be made under that name

    Database db;
    const Maintenance::RepairResult r = Maintenance::repair(db);
    QVERIFY(!r.error);
    QVERIFY(r.damaged);
    QVERIFY(!r.findings.isEmpty());
    QVERIFY(!r.log.isEmpty());
    QVERIFY(db.isOpen());

    if (blockRebuild) {
        // Nothing changed, nothing left behind.
        QVERIFY(!r.replaced);
        QVERIFY(r.log.contains(u"left as it was"_s));
        db.close();
        QCOMPARE(contentsOf(path), damaged);
        QCOMPARE(strayFiles(folder.path()), QStringList());
        return;
    }

    QVERIFY2(r.replaced, qPrintable(r.log));
    // The damaged file is kept as it was, and the log says where.
    QVERIFY(!r.originalCopy.isEmpty());
    QCOMPARE(contentsOf(r.originalCopy), damaged);
    QVERIFY(r.log.contains(QDir::toNativeSeparators(r.originalCopy)));
    const StoreResult<QStringList> check = Maintenance::integrityCheck(db);
    QVERIFY(check.ok());
    QCOMPARE(check.value, QStringList{u"ok"_s});

    const QMap<QString, QStringList> after = dump(db);
    QCOMPARE(after.keys(), before.keys());
    for (const QString& table : before.keys()) {
        if (table != u"customer"_s || !rowsLost) {
            QCOMPARE(after.value(table), before.value(table));
            continue;
        }
        // Exactly the rows of the spoilt page are gone; every other row is kept unchanged.
        const QStringList kept = after.value(table);
        QCOMPARE(kept.size(), before.value(table).size() - page.cells);
        for (const QString& row : kept)
            QVERIFY(before.value(table).contains(row));
    }
    for (const Maintenance::TableRecovery& t : r.tables)
        QCOMPARE(t.unreadable.isEmpty(), !(rowsLost && t.table == u"customer"_s));
    QVERIFY(!db.exec(u"insert into orbitsys (of_name) values ('y')"_s));
    QCOMPARE(db.value(u"select max(of_id) from orbitsys"_s).toLongLong(), lastIssued + 1);
    db.close();
    QCOMPARE(strayFiles(folder.path()), QStringList{QFileInfo(r.originalCopy).fileName()});
}

QTEST_GUILESS_MAIN(tst_Maintenance)
#include "tst_maintenance.moc"
