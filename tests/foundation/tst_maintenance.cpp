/*
 * Tests the database maintenance operations (exclusive open, compacting, integrity check, backup,
 * repair of damaged files and restore) against real files in a temporary folder. Helpers in the
 * anonymous namespace fill tables through Database connections, find pages through SQLite's dbstat
 * table and damage the file by writing bytes straight into chosen pages. dump turns every table
 * into text, so two files can be compared row for row, row id included. Each damaging test closes
 * every connection and checks that no -wal log is left before writing into the file, so the bytes
 * written are what the next open reads. Each test makes its own TestFolder first, and the helpers
 * that open a Database with no path work inside it.
 */
#include "database.h"
#include "maintenance.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every row of every table, as text, in row id order: two files with the same dump hold the
// same data.
QMap<QString, QStringList> dump(Database& db)
{
    QMap<QString, QStringList> out;
    // The table list comes from rowCounts, so only the tables it reports are dumped. A failure
    // there, or in any select below, returns an empty map.
    const StoreResult<QMap<QString, qint64>> read = Maintenance::rowCounts(db);
    if (read.error)
        return {};
    const QMap<QString, qint64>& counts = read.value;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        QSqlQuery q = db.newQuery();
        // As everywhere in these tests, exec returns an error that is true on failure. rowid is
        // selected first, so a row that comes back under another id counts as changed.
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
    // The connection is local, so it closes on return and holds no handle on the file afterwards.
    Database db(path);
    return dump(db);
}

// Customers enough for the table and its index to span many pages. Every connection closes
// afterwards, so the file holds everything and no log is left beside it.
void fillCustomers(int count)
{
    Database db;
    // One transaction holds every insert, so thousands of rows cost a single commit.
    Transaction tx(db);
    QVERIFY(!tx.begin());
    for (int i = 0; i < count; ++i) {
        // Codes are zero-padded to four digits, so i = 7 gives X0007. All of them start with X,
        // which the tests later delete by 'X%' or 'X000%'.
        QVERIFY(!db.exec(u"insert into customer (cust_no, cust_name, cust_add1) "
                         "values (:pcust_no, :pcust_name, :pcust_add1)"_s,
                         {{u":pcust_no"_s, u"X%1"_s.arg(i, 4, 10, QChar(u'0'))},
                          {u":pcust_name"_s, u"ลูกค้าทดสอบ หมายเลข %1"_s.arg(i)},
                          {u":pcust_add1"_s, u"บ้านเลขที่ %1 หมู่ 4 ตำบลท่าช้าง"_s.arg(i)}}));
    }
    QVERIFY(!tx.commit());
}

// number is SQLite's 1-based page number, with 0 meaning none was found. cells is the count dbstat
// gives for the page, and size is the page size in bytes, so the page starts at (number − 1) ×
// size.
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
    // dbstat lists every page of every b-tree. Only the leaf pages of the named table or index are
    // taken, in file order.
    if (db.exec(q, u"select pageno, ncell from dbstat where name = :pname and pagetype = 'leaf' "
                   "order by pageno"_s,
                {{u":pname"_s, object}}))
        return p;
    QList<std::pair<int, int>> leaves;
    while (q.next())
        leaves.append({q.value(0).toInt(), q.value(1).toInt()});
    q.finish();
    // With fewer than three leaves no page is neither first nor last. number then stays 0, so
    // spoil refuses the page.
    if (leaves.size() < 3)
        return p;
    // With seven leaves, the one at index 3 is chosen.
    p.number = leaves.at(leaves.size() / 2).first;
    p.cells = leaves.at(leaves.size() / 2).second;
    p.size = db.value(u"pragma page_size"_s).toInt();
    return p;
}

// Overwrites a page of the file with bytes that are no page at all.
bool spoil(const QString& path, const Page& page)
{
    QFile f(path);
    // Page 0 never exists, so a Page left empty by middleLeaf or pageToSpoil fails here instead of
    // writing at a negative offset.
    if (page.number == 0 || !f.open(QIODevice::ReadWrite))
        return false;
    // Page 5 of 4096-byte pages starts at 4 × 4096 = 16384. The whole page becomes 0xff bytes, and
    // its type byte is then not one SQLite uses.
    return f.seek(qint64(page.number - 1) * page.size)
           && f.write(QByteArray(page.size, '\xff')) == page.size;
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes, which differ from any real contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of the folder that are neither the database nor the working folder's own files.
QStringList strayFiles(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        // Only names that begin with the database's name count, and the database itself is
        // skipped. Files such as the -wal or -shm log, a .tmp rebuild or a kept copy beside it are
        // therefore reported.
        if (!name.startsWith(u"dat_farm.ABS"_s) || name == u"dat_farm.ABS"_s)
            continue;
        out << name;
    }
    return out;
}


// Sales documents with five lines each, enough for both tables to span many pages.
void fillDocuments(int count)
{
    Database db;
    Transaction tx(db);
    QVERIFY(!tx.begin());
    for (int i = 0; i < count; ++i) {
        // Bill numbers have six digits: i = 42 gives S000042, which fillBothDirections turns into
        // B000042.
        const QString bill = u"S%1"_s.arg(i, 6, 10, QChar(u'0'));
        QVERIFY(!db.exec(u"insert into g_sale (bill_no, bill_date, discount, vat) values "
                         "(:pbill_no, '2024-05-01', 0, 7)"_s,
                         {{u":pbill_no"_s, bill}}));
        // Each bill gets lines P0 to P4 with qty i + line + 1, so 400 bills give 2000 lines and no
        // two lines of a bill are alike.
        for (int line = 0; line < 5; ++line)
            QVERIFY(!db.exec(u"insert into outstock (BILL_NO, CUST_NO, ACCESSORY_NO, "
                             "ACCESSORY_NAME, QTY, PRICE, TOTAL, FG_END) values (:pbill_no, "
                             "'C001', :pno, 'อาหารสุกรระยะเล็ก', :pqty, 120.5, 0, '1')"_s,
                             {{u":pbill_no"_s, bill},
                              {u":pno"_s, u"P%1"_s.arg(line)},
                              {u":pqty"_s, i + line + 1}}));
    }
    QVERIFY(!tx.commit());
}

// Purchases as well as sales: instock and outstock have the same columns, so only the pages a
// row was read from can tell its table.
void fillBothDirections(int count)
{
    fillDocuments(count);
    Database db;
    // The purchase headers copy the sale headers with S replaced by B, so every instock line below
    // has a header.
    QVERIFY(!db.exec(u"insert into g_buy (bill_no, bill_date, discount, vat) select 'B' || "
                     "substr(bill_no, 2), bill_date, discount, vat from g_sale"_s));
    QVERIFY(!db.exec(u"insert into instock select * from outstock"_s));
    // The new bill numbers and a price of 99.5 make each instock row differ from its outstock
    // twin. A dump therefore shows any row that a repair put into the wrong one of the two tables.
    QVERIFY(!db.exec(u"update instock set bill_no = 'B' || substr(bill_no, 2), price = 99.5"_s));
}

// Writes `bytes` into the file at `offset`.
bool patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    // Fails if the file cannot be opened for writing, or if fewer bytes were written than given.
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(bytes) == bytes.size();
}

// Where a fixture spoils the file.
enum class Spoil { MiddleLeaf, FirstLeaf, TopPage, GarbageCell };

// The page to spoil, and for a garbage cell the offset of the cell in it.
Page pageToSpoil(const QString& object, Spoil where, int* cellOffset)
{
    Page p;
    // A garbage cell goes into the same middle leaf that MiddleLeaf would spoil whole.
    if (where == Spoil::MiddleLeaf || where == Spoil::GarbageCell) {
        p = middleLeaf(object);
    } else {
        Database db;
        p.size = db.value(u"pragma page_size"_s).toInt();
        if (where == Spoil::TopPage) {
            // A b-tree's root page is its top page. For a table this large it is an interior page,
            // and dbstat still gives its cell count.
            p.number = db.value(u"select rootpage from sqlite_master where name = :pname"_s,
                                {{u":pname"_s, object}})
                           .toInt();
            p.cells = db.value(u"select ncell from dbstat where pageno = :ppage"_s,
                               {{u":ppage"_s, p.number}})
                          .toInt();
        } else {
            QSqlQuery q = db.newQuery();
            // dbstat's path orders pages by their place in the tree, so the first leaf by path is
            // the left-most one, holding the lowest keys. next() confirms that a row came back.
            if (!db.exec(q, u"select pageno, ncell from dbstat where name = :pname and "
                            "pagetype = 'leaf' order by path limit 1"_s,
                         {{u":pname"_s, object}})
                && q.next()) {
                p.number = q.value(0).toInt();
                p.cells = q.value(1).toInt();
            }
        }
    }
    // The cell pointer array of a leaf page starts right after its 8-byte header and holds one
    // big-endian two-byte offset per cell. For 40 cells, the pointer of cell 20 sits at bytes 48
    // and 49.
    if (where == Spoil::GarbageCell && p.number > 0) {
        QFile f(QDir::current().absoluteFilePath(Database::fileName()));
        // If the file cannot be opened or the page cannot be reached, an empty Page with number 0
        // comes back and cellOffset is left as it was.
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(p.number - 1) * p.size))
            return {};
        const QByteArray page = f.read(p.size);
        const int i = p.cells / 2;
        *cellOffset = (uchar(page.at(8 + 2 * i)) << 8) | uchar(page.at(9 + 2 * i));
    }
    return p;
}

// Overwrites one cell of a page with bytes that are no cell.
bool spoilCell(const QString& path, const Page& page, int offset)
{
    QFile f(path);
    // The 12 bytes of 0xff overwrite only the start of the cell at offset within the page, and the
    // page header and the other cells stay intact. The test expects exactly one row lost.
    return f.open(QIODevice::ReadWrite) && f.seek(qint64(page.number - 1) * page.size + offset)
           && f.write(QByteArray(12, '\xff')) == 12;
}

// Rows per table of what the sqlite3 shell's ".recover" makes of `damaged`; "lost_and_found"
// holds the rows it could not place. Empty when the shell is missing or its recovery cannot run
// (a library built without the sqlite_dbpage table, as Debian 12's is).
QMap<QString, qint64> shellRecovery(const QString& damaged, const QString& scratch)
{
    const QString shell = QStandardPaths::findExecutable(u"sqlite3"_s);
    // Without the shell on the PATH, the caller skips the comparison.
    if (shell.isEmpty())
        return {};
    QProcess probe;
    // A query on sqlite_dbpage in an in-memory database tells whether the shell's library has that
    // table. A non-zero exit code means it does not.
    probe.start(shell, {u":memory:"_s, u"select count(*) from sqlite_dbpage"_s});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return {};
    const QString copy = scratch + u"/shell-input.db"_s;
    const QString out = scratch + u"/shell-output.db"_s;
    // Files left from an earlier run are removed, so the output database starts empty.
    QFile::remove(copy);
    QFile::remove(out);
    // Recovery works on a copy, so the damaged file given in stays byte for byte as it was.
    if (!QFile::copy(damaged, copy))
        return {};
    QProcess recover;
    // .recover prints SQL that rebuilds whatever it can read. That text is then piped into a
    // second shell that writes the output database.
    recover.start(shell, {copy, u".recover"_s});
    recover.waitForFinished(120000);
    QProcess load;
    load.start(shell, {out});
    load.waitForStarted();
    load.write(recover.readAllStandardOutput());
    load.closeWriteChannel();
    load.waitForFinished(120000);
    Database db(out);
    // Any error from rowCounts is dropped and its value returned as it is.
    const StoreResult<QMap<QString, qint64>> counts = Maintenance::rowCounts(db);
    return counts.value;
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
    void repairKeepsEveryReadableRow_data();
    void repairKeepsEveryReadableRow();
    void repairPlacesNoRowByGuess_data();
    void repairPlacesNoRowByGuess();
    void notADatabase();
    void restoreRoundTrip();
};

void tst_Maintenance::exclusiveOpen()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    // The file's bytes are taken first, to prove that the refused calls below write nothing.
    const QByteArray before = contentsOf(folder.databasePath());

    // Another connection that has read the file keeps it open.
    Database other;
    QVERIFY(other.value(u"select of_name from orbitsys"_s).isValid());
    Database db;
    // openExclusive must fail and leave db closed. compact and repair on that closed db are
    // refused the same way, and repair reports no damage for a file it never got to read.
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
    // While db holds the file exclusively, even a plain read from a new connection is refused.
    // Closing db frees the file again.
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
        // The delete runs in its own connection, which closes at the brace, so dumpOf reads the
        // file alone.
        Database db;
        QVERIFY(!db.exec(u"delete from customer where cust_no like 'X%'"_s));
    }
    const QMap<QString, QStringList> before = dumpOf(folder.databasePath());
    QVERIFY(!before.value(u"customer"_s).isEmpty());
    const qint64 sizeBefore = QFileInfo(folder.databasePath()).size();

    Database db;
    // Deleting the 3000 rows leaves free pages. Without them the file could not shrink, and the
    // size check below would fail.
    QVERIFY(db.value(u"pragma freelist_count"_s).toInt() > 0);
    // db is closed before compact, which leaves it open afterwards.
    db.close();
    const StoreError e = Maintenance::compact(db);
    QVERIFY2(!e, qPrintable(e.text));
    QVERIFY(db.isOpen());
    // Afterwards no free page is left, every row and row id is as before, and the file is smaller.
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
    // A sound file is left alone: no damage, no replacement, no log, no kept copy, and no stray
    // file beside the database once it is closed.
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
    // This query stays open across the backup. The second next() still returning a row shows that
    // the backup neither waits for readers nor stops them.
    QSqlQuery reading = reader.newQuery();
    QVERIFY(!reader.exec(reading, u"select * from customer"_s));
    QVERIFY(reading.next());

    Database db;
    const StoreResult<QString> backup = Maintenance::backup(db, target);
    QVERIFY2(backup.ok(), qPrintable(backup.error.text));
    const QString written = backup.value;
    QVERIFY(QFileInfo(written).fileName().startsWith(u"dat_farm-"_s));
    QCOMPARE(QFileInfo(written).absolutePath(), QDir(target).absolutePath());
    // The copy must not be readable by other users.
    QCOMPARE(QFileInfo(written).permissions() & QFile::ReadOther, QFile::Permissions());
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
        // The copy keeps WAL journal mode.
        QCOMPARE(copy.value(u"pragma journal_mode"_s).toString(), u"wal"_s);
    }

    // An existing file is never overwritten; a second copy into the folder gets a name of its own.
    const StoreResult<QString> second = Maintenance::backup(db, target);
    QVERIFY2(second.ok(), qPrintable(second.error.text));
    QVERIFY(second.value != written);
    // Backing up into a folder makes a fresh name each time. Backing up to the path of an existing
    // file is an error that names that path, and the file's bytes stay as they were.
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

    // An index page can be rebuilt from its table, so no row is lost. A table page loses the rows
    // stored in it.
    QTest::newRow("index page") << u"customer_no"_s << false << false;
    QTest::newRow("table page") << u"customer"_s << true << false;
    // Same damage, but a directory stands where the rebuild would be written, so the rebuild
    // cannot be written.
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
    // The last id handed out for orbitsys is read from sqlite_sequence. The repair must keep it,
    // so the insert below gets lastIssued + 1 and not a reused id.
    const qint64 lastIssued = [] {
        Database db;
        return db.value(u"select seq from sqlite_sequence where name = 'orbitsys'"_s).toLongLong();
    }();
    QVERIFY(lastIssued > 1);
    const QMap<QString, QStringList> before = dumpOf(path);
    const Page page = middleLeaf(object);
    QVERIFY(page.cells > 0);
    // No -wal log may be left, or the next open could read the page from the log instead of the
    // spoilt one in the file.
    QVERIFY(!QFile::exists(path + u"-wal"_s));
    QVERIFY(spoil(path, page));
    // The spoilt bytes are kept, to check later that the damaged original was saved unchanged.
    const QByteArray damaged = contentsOf(path);
    if (blockRebuild)
        QVERIFY(QDir().mkpath(path + u".tmp"_s)); // no file can be made under that name

    Database db;
    const Maintenance::RepairResult r = Maintenance::repair(db, true);
    QVERIFY(!r.error);
    QVERIFY(r.damaged);
    // Lost rows make the result partial only when a rebuild was written. With the rebuild blocked,
    // the result is not partial.
    QCOMPARE(r.partial, rowsLost && !blockRebuild);
    QVERIFY(!r.findings.isEmpty());
    QVERIFY(!r.log.isEmpty());
    QVERIFY(db.isOpen());

    if (blockRebuild) {
        // Nothing changed, nothing left behind.
        QVERIFY(!r.replaced);
        QVERIFY(r.log.contains(u"ยังคงเดิม"_s));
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
    // The file now in place passes SQLite's integrity check.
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
        // With a spoilt page of, say, 40 cells, there are exactly 40 customers fewer. Each one
        // left is identical, row id included, to a row from before.
        QCOMPARE(kept.size(), before.value(table).size() - page.cells);
        for (const QString& row : kept)
            QVERIFY(before.value(table).contains(row));
    }
    // Only customer, and only when rows were lost, lists unreadable pages.
    for (const Maintenance::TableRecovery& t : r.tables)
        QCOMPARE(t.unreadable.isEmpty(), !(rowsLost && t.table == u"customer"_s));
    QVERIFY(!db.exec(u"insert into orbitsys (of_name) values ('y')"_s));
    QCOMPARE(db.value(u"select max(of_id) from orbitsys"_s).toLongLong(), lastIssued + 1);
    db.close();
    // Once db is closed, the only file left beside the database is the kept damaged copy.
    QCOMPARE(strayFiles(folder.path()), QStringList{QFileInfo(r.originalCopy).fileName()});
}

void tst_Maintenance::repairKeepsEveryReadableRow_data()
{
    QTest::addColumn<QString>("object");
    // The Spoil value is stored as an int and cast back in the test.
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("lostOnPage"); // the rows of the spoilt page (or cell) are gone
    QTest::addColumn<bool>("unplaced");   // the table's rows are all kept in lost_and_found
    QTest::addColumn<QString>("incomplete");

    // A spoilt first leaf loses its rows. Bills whose lines were there are reported as incomplete
    // with the text in the last column.
    QTest::newRow("first data page") << u"outstock"_s << int(Spoil::FirstLeaf) << true << false
                                     << u"มีหัวเอกสาร แต่ไม่มีรายการ"_s;
    // A spoilt top page leaves the table's rows without a tree. None of them is lost, and all of
    // them end up in lost_and_found.
    QTest::newRow("top page of the tree") << u"outstock"_s << int(Spoil::TopPage) << false
                                          << true << u"มีหัวเอกสาร แต่ไม่มีรายการ"_s;
    // One broken cell costs one row and leaves every bill complete.
    QTest::newRow("garbage cell in a middle page")
        << u"outstock"_s << int(Spoil::GarbageCell) << true << false << QString();
    // Losing header rows leaves lines whose bill has no header, and these are reported with the
    // given text.
    QTest::newRow("document header page") << u"g_sale"_s << int(Spoil::MiddleLeaf) << true
                                          << false << u"มีรายการ แต่ไม่มีหัวเอกสาร"_s;
}

void tst_Maintenance::repairKeepsEveryReadableRow()
{
    QFETCH(QString, object);
    QFETCH(int, where);
    QFETCH(bool, lostOnPage);
    QFETCH(bool, unplaced);
    QFETCH(QString, incomplete);

    TestFolder folder(true);
    QVERIFY(folder.isValid());
    fillDocuments(400);
    const QString path = folder.databasePath();
    const QMap<QString, QStringList> before = dumpOf(path);
    int cellOffset = 0;
    const Page page = pageToSpoil(object, Spoil(where), &cellOffset);
    // Page 1 holds the file header, so the chosen page must come after it and hold cells.
    QVERIFY(page.number > 1 && page.cells > 0);
    QVERIFY(Spoil(where) == Spoil::GarbageCell ? spoilCell(path, page, cellOffset)
                                               : spoil(path, page));
    const QByteArray damaged = contentsOf(path);

    Database db;
    const Maintenance::RepairResult r = Maintenance::repair(db);
    QVERIFY(!r.error);
    QVERIFY(r.damaged);
    // A loss (or a page whose rows cannot be counted) is never a success: the file stays as it
    // was until the owner takes the rebuilt one.
    QVERIFY(r.partial);
    QVERIFY(!r.replaced);
    // The rebuilt file is left beside the database for adoptRebuilt. The log names the database
    // path and has a line for the spoilt object.
    QVERIFY(QFileInfo::exists(r.rebuiltCopy));
    QVERIFY(r.log.contains(QDir::toNativeSeparators(path)));
    QVERIFY(r.log.contains(u"%1: เก็บได้"_s.arg(object)));
    QVERIFY(r.log.contains(u"ซ่อมได้บางส่วน"_s));
    QCOMPARE(contentsOf(r.originalCopy), damaged);
    db.close();
    // After the repair, the database file still holds the damaged bytes.
    QCOMPARE(contentsOf(path), damaged);
    // adoptRebuilt puts the rebuilt copy in place through db. The tables read afterwards are those
    // of the rebuilt file.
    QVERIFY(!Maintenance::adoptRebuilt(db, r.rebuiltCopy));
    QCOMPARE(Maintenance::integrityCheck(db).value, QStringList{u"ok"_s});

    QMap<QString, QStringList> after = dump(db);
    // lost_and_found is taken out, so the remaining tables match the ones from before.
    const QStringList lostAndFound = after.take(u"lost_and_found"_s);
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(lostAndFound.size(), unplaced ? before.value(object).size() : 0);
    QCOMPARE(r.unplaced, lostAndFound.size());
    for (const QString& table : before.keys()) {
        const QStringList kept = after.value(table);
        if (table != object) {
            QCOMPARE(kept, before.value(table));
            continue;
        }
        // These are the rows expected to be gone from the spoilt object. It is all of them when
        // unplaced (they are in lost_and_found instead) and none when only a tree page was spoilt.
        // It is one for a garbage cell, and otherwise the page's cell count.
        const int gone = unplaced                             ? before.value(table).size()
                         : !lostOnPage                        ? 0
                         : Spoil(where) == Spoil::GarbageCell ? 1
                                                              : page.cells;
        QCOMPARE(kept.size(), before.value(table).size() - gone);
        for (const QString& row : kept)
            QVERIFY(before.value(table).contains(row));
    }
    // An empty expectation means no incomplete document may be reported. Otherwise some report
    // must contain the expected text.
    if (incomplete.isEmpty())
        QVERIFY2(r.incomplete.isEmpty(), qPrintable(r.incomplete.join(u'\n')));
    else
        QVERIFY(!r.incomplete.filter(incomplete).isEmpty());
    db.close();

    // The sqlite3 shell's own recovery of the same file keeps no row more than the repair.
    const QMap<QString, qint64> shell = shellRecovery(r.originalCopy, folder.path());
    // QSKIP marks the test skipped only after every check above has passed.
    if (shell.isEmpty())
        QSKIP("no comparison with the sqlite3 shell: its .recover needs a library with the "
              "sqlite_dbpage table (rows kept were checked above)");
    // Each table must keep at least the shell's count for it. The repair's total, including
    // lost_and_found, must be at least the shell's total, which includes the shell's own
    // lost_and_found.
    qint64 shellTotal = 0;
    qint64 keptTotal = 0;
    for (auto it = shell.cbegin(); it != shell.cend(); ++it) {
        shellTotal += it.value();
        if (it.key() == u"lost_and_found"_s)
            continue;
        QVERIFY2(after.value(it.key()).size() >= it.value(), qPrintable(it.key()));
    }
    for (const QStringList& rows : after)
        keptTotal += rows.size();
    QVERIFY(keptTotal + lostAndFound.size() >= shellTotal);
}

void tst_Maintenance::repairPlacesNoRowByGuess_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("touched"); // tables that may keep fewer rows than before

    // Spoiling instock's top page leaves its rows to be found without a tree, and only instock may
    // lose rows.
    QTest::newRow("top page of instock spoilt") << u"spoilt"_s << QStringList{u"instock"_s};
    // The top page's right-most pointer is turned to a sales leaf, so walking instock would reach
    // outstock rows. Both tables may lose rows, but no row may change table.
    QTest::newRow("top page of instock points into outstock")
        << u"points elsewhere"_s << QStringList{u"instock"_s, u"outstock"_s};
    // Zeroing page 1 wipes the header and the schema. Every table comes back empty, and the lines
    // all go to lost_and_found.
    QTest::newRow("first page zeroed") << u"first page"_s << QStringList();
}

void tst_Maintenance::repairPlacesNoRowByGuess()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, touched);

    TestFolder folder;
    QVERIFY(folder.isValid());
    fillBothDirections(400);
    const QString path = folder.databasePath();
    const QMap<QString, QStringList> before = dumpOf(path);
    const qint64 lines = before.value(u"instock"_s).size() + before.value(u"outstock"_s).size();
    int cellOffset = 0;
    const Page top = pageToSpoil(u"instock"_s, Spoil::TopPage, &cellOffset);
    const Page saleLeaf = middleLeaf(u"outstock"_s);
    QVERIFY(top.cells > 0 && saleLeaf.number > 0);
    QVERIFY(!QFile::exists(path + u"-wal"_s));
    // This is the byte offset of the top page: page 3 of 4096-byte pages starts at 8192.
    const qint64 topAt = qint64(top.number - 1) * top.size;
    if (damage == u"spoilt"_s) {
        QVERIFY(spoil(path, top));
    } else if (damage == u"points elsewhere"_s) {
        // The right-most child of the interior page becomes a leaf of the sales lines.
        QByteArray child(4, 0);
        // Byte 8 of an interior page header is its right-most child pointer, four bytes
        // big-endian, so page 300 gives 00 00 01 2C.
        for (int i = 0; i < 4; ++i)
            child[i] = char(saleLeaf.number >> (24 - 8 * i));
        QVERIFY(patch(path, topAt + 8, child));
    } else {
        // Zeros as long as one page, written at offset 0, overwrite page 1 entirely.
        QVERIFY(patch(path, 0, QByteArray(top.size, '\0')));
    }

    Database db;
    const Maintenance::RepairResult r = Maintenance::repair(db);
    QVERIFY(!r.error);
    QVERIFY(r.damaged);
    // Rows found without their tree never count as a success. The rebuilt copy is left beside the
    // file, and the file is not replaced.
    QVERIFY2(r.partial && !r.replaced && QFileInfo::exists(r.rebuiltCopy), qPrintable(r.log));
    db.close();

    // The rebuilt copy is read directly, since the database itself was not replaced.
    QMap<QString, QStringList> after = dumpOf(r.rebuiltCopy);
    const QStringList lostAndFound = after.take(u"lost_and_found"_s);
    QVERIFY(!lostAndFound.isEmpty());
    QCOMPARE(r.unplaced, lostAndFound.size());
    QCOMPARE(r.lostAndFound, u"lost_and_found"_s);
    QVERIFY2(r.log.contains(u"lost_and_found"_s), qPrintable(r.log));
    qint64 placed = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // No row is in a table it was not in before.
        for (const QString& row : it.value())
            QVERIFY2(before.value(it.key()).contains(row), qPrintable(it.key() + u": "_s + row));
        // Tables the damage did not touch keep every row, unless page 1 was wiped.
        if (damage != u"first page"_s && !touched.contains(it.key()))
            QCOMPARE(it.value().size(), before.value(it.key()).size());
        // Rows of the two line tables are summed for the check below.
        if (it.key() == u"instock"_s || it.key() == u"outstock"_s)
            placed += it.value().size();
    }
    // Only a page without rows was spoilt: every line is kept, in its table or set aside.
    QVERIFY(placed + lostAndFound.size() >= lines);
    if (damage == u"first page"_s) {
        for (const QStringList& rows : std::as_const(after))
            QVERIFY(rows.isEmpty());
    }
}

void tst_Maintenance::notADatabase()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.databasePath();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 8192 bytes of 'x' carry no SQLite header, so the file is no database at all.
        f.write(QByteArray(8192, 'x'));
    }
    Database db;
    const StoreError e = Maintenance::openExclusive(db);
    // The open error is recognised as damage, and its message names the file with native
    // separators.
    QVERIFY(Maintenance::isDamagedFile(e));
    QVERIFY(Maintenance::damagedFileMessage(path, e).contains(QDir::toNativeSeparators(path)));
    const Maintenance::RepairResult r = Maintenance::repair(db);
    QVERIFY(!r.error); // damaged, not "in use"
    QVERIFY(r.damaged);
    QVERIFY(!r.replaced);
    QVERIFY(r.log.contains(QDir::toNativeSeparators(path)));
    // The repair leaves the file byte for byte as it was.
    QCOMPARE(contentsOf(path), QByteArray(8192, 'x'));
}

void tst_Maintenance::restoreRoundTrip()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    const QString path = folder.databasePath();
    const QString copies = folder.filePath(u"copies"_s);
    QVERIFY(QDir().mkpath(copies));
    QString saved;
    {
        Database db;
        const StoreResult<QString> backup = Maintenance::backup(db, copies);
        QVERIFY2(backup.ok(), qPrintable(backup.error.text));
        saved = backup.value;
    }
    const QMap<QString, QStringList> atBackup = dumpOf(saved);

    // Later work, and a log left over from it beside the file.
    fillCustomers(50);
    {
        Database writer;
        // The delete removes X0000 to X0009 while the writer is open, so their pages are in the
        // -wal log, which is then copied away.
        QVERIFY(!writer.exec(u"delete from customer where cust_no like 'X000%'"_s));
        QVERIFY(QFileInfo(path + u"-wal"_s).size() > 0);
        QVERIFY(QFile::copy(path + u"-wal"_s, folder.filePath(u"stale-wal"_s)));
    }
    // Closing the last connection removed the log. A copy of it is put back, so a stale log lies
    // beside the file when restore runs.
    QVERIFY(!QFile::exists(path + u"-wal"_s));
    QVERIFY(QFile::copy(folder.filePath(u"stale-wal"_s), path + u"-wal"_s));
    // current is what the file reads as with that log beside it, and it differs from the backup.
    const QMap<QString, QStringList> current = dumpOf(path);
    QVERIFY(current != atBackup);

    // Refused while the file is in use, and with a backup that is no database.
    {
        Database other;
        QVERIFY(other.value(u"select of_name from orbitsys"_s).isValid());
        // Restore is refused while another connection is reading the file, and the error names
        // that file.
        const StoreError busy = Maintenance::restore(saved, path);
        QVERIFY(busy);
        QVERIFY(busy.text.contains(QDir::toNativeSeparators(path)));
    }
    const QString broken = folder.filePath(u"broken.ABS"_s);
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'y'));
    }
    // A backup that is no database is refused, and the file still reads as before.
    QVERIFY(Maintenance::restore(broken, path));
    QCOMPARE(dumpOf(path), current);

    QString kept;
    // kept receives the path of the file that restore replaced.
    const StoreError e = Maintenance::restore(saved, path, &kept);
    QVERIFY2(!e, qPrintable(e.text));
    // No -shm file is left, and the data is the backup's, so the stale log was not applied to it.
    QVERIFY(!QFile::exists(path + u"-shm"_s));
    QCOMPARE(dumpOf(path), atBackup);
    {
        Database db;
        QCOMPARE(Maintenance::integrityCheck(db).value, QStringList{u"ok"_s});
    }
    // The replaced file holds the data it had, the backup is unchanged, and the restored file is
    // neither readable nor writable by other users.
    QCOMPARE(dumpOf(kept), current);
    QCOMPARE(dumpOf(saved), atBackup);
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

QTEST_GUILESS_MAIN(tst_Maintenance)
#include "tst_maintenance.moc"
