// agronest-admin on the server store: creating a folder on a server, moving a folder's SQLite
// file onto one, backups with pg_dump and their restore, and what compact and repair say.
#include "adminrun.h"
#include "database.h"
#include "schema.h"
#include "storelocation.h"
#include "testfolder.h"
#include "teststore.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Hashes the whole file with SHA-256 and returns an empty array if the file cannot be opened.
// Comparing hashes taken before and after shows that a migrate, or a refused one, left the SQLite
// file byte for byte as it was.
QByteArray checksum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Row count and the sums of the float columns of every table, one text per table.
QStringList figures(Database& db)
{
    QStringList out;
    for (const Schema::Table& t : Schema::tables()) {
        // Builds one query per table, with COUNT(*) first. A table with float columns a and b
        // gives "SELECT COUNT(*), COALESCE(SUM(a), 0), COALESCE(SUM(b), 0) FROM t".
        QStringList sums{u"COUNT(*)"_s};
        for (const Schema::Column& c : t.columns) {
            // Only Float columns are summed. COALESCE makes an empty table yield 0 instead of
            // NULL, so an emptied table reads the same from SQLite and from the server.
            if (c.type == Schema::Type::Float)
                sums << u"COALESCE(SUM(%1), 0)"_s.arg(c.name);
        }
        QList<QSqlRecord> rows;
        if (const StoreError e =
                db.records(rows, u"SELECT %1 FROM %2"_s.arg(sums.join(u", "_s), t.name))) {
            // A failing query puts its error text in place of the numbers, so a comparison of two
            // lists still fails and names the table.
            out << t.name + u": "_s + e.text;
            continue;
        }
        QStringList values;
        for (int i = 0; i < sums.size(); ++i)
            values << QString::number(rows.value(0).value(i).toDouble(), 'g', 12);
        out << t.name + u": "_s + values.join(u' ');
    }
    return out;
}

QString connection(const ServerSettings& s)
{
    // This text is what the tool gets after --server or migrate, and what the folder's settings
    // file must read back.
    return s.connectionString();
}

} // namespace

class tst_AdminTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void createOnServer();
    void migrate();
    void migrateRefusesFilledServer();
    void backupAndRestore();
    void compactAndRepairAreTheServers_data();
    void compactAndRepairAreTheServers();

private:
    // Asks for a fresh database on the test server and records it in m_databases before returning
    // it, so cleanup drops it. If none could be made, it warns with the reason and the test fails
    // later at the tool call.
    ServerSettings emptyDatabase()
    {
        QString error;
        const ServerSettings s = TestStore::newServerDatabase(&error);
        if (s.isEmpty())
            qWarning("%s", qPrintable(error));
        m_databases << s;
        return s;
    }

    // Databases made by the current test function, dropped and cleared in cleanup.
    QList<ServerSettings> m_databases;
};

void tst_AdminTool::init()
{
    // Each test needs a running server; without one every function is skipped, not failed.
    if (TestStore::service().isEmpty())
        QSKIP("No test server (AGRO_TEST_SERVICE); ctest starts one.");
}

void tst_AdminTool::cleanup()
{
    // QtTest runs cleanup after a failed function too, so databases made before a failing check
    // are still dropped.
    for (const ServerSettings& s : std::as_const(m_databases))
        TestStore::dropServerDatabase(s);
    m_databases.clear();
}

void tst_AdminTool::createOnServer()
{
    const ServerSettings server = emptyDatabase();
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absoluteFilePath(u"farm"_s);
    // Runs the tool with "secret\n" as its standard input.
    const Run made = admin({u"create"_s, folder, u"--admin-user"_s, u"boss"_s, u"--server"_s,
                            connection(server)},
                           "secret\n");
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    // A folder on a server gets no SQLite file but does get the logo and a settings file that
    // names the server.
    QVERIFY(!QFile::exists(QDir(folder).absoluteFilePath(Database::fileName())));
    QVERIFY(QFile::exists(QDir(folder).absoluteFilePath(u"my_logo.jpg"_s)));
    QString error;
    QCOMPARE(ServerSettingsFile::read(folder, &error).connectionString(), connection(server));
    Database db(folder);
    QVERIFY(db.isServer());
    // The only market row carries the admin user given on the command line.
    QCOMPARE(db.value(u"SELECT USRNAME FROM market"_s).toString(), u"boss"_s);

    // A second folder on the same database is refused, and the database is left alone.
    const QString other = QDir(dir.path()).absoluteFilePath(u"other"_s);
    const Run again = admin({u"create"_s, other, u"--admin-user"_s, u"x"_s, u"--server"_s,
                             connection(server)},
                            "secret\n");
    // A refusal exits with 1; a bad argument, checked below, exits with 2.
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(u"already holds tables"_s), qPrintable(again.err));
    // Nothing is written into the refused folder, so it cannot come to name the shared database.
    QVERIFY(!QFile::exists(QDir(other).absoluteFilePath(ServerSettingsFile::fileName())));
    QCOMPARE(db.value(u"SELECT COUNT(*) FROM market"_s).toInt(), 1);

    // A server that cannot be named is a usage error.
    QCOMPARE(admin({u"create"_s, other, u"--admin-user"_s, u"x"_s, u"--server"_s, u"a b"_s},
                   "secret\n")
                 .exitCode,
             2);
}

void tst_AdminTool::migrate()
{
    // A folder on its SQLite file with the demo farm and its settled documents.
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).absoluteFilePath(u"farm"_s);
    const Run made = admin({u"create"_s, folder, u"--admin-user"_s, u"admin"_s, u"--demo"_s},
                           "secret\n");
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    {
        Database db(folder);
        QVERIFY(!db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME, CUST_DISC) "
                         "VALUES ('C9', '', '')"_s)); // an empty text in a number column
        QVERIFY(!db.exec(u"DELETE FROM dead"_s));
        QVERIFY(!db.exec(u"INSERT INTO dead (accessory_no, dead_qty) VALUES ('X', 2.5)"_s));
        QVERIFY(!db.exec(u"DELETE FROM dead"_s)); // the key 1 stays used
    }
    const QString file = QDir(folder).absoluteFilePath(Database::fileName());
    const QByteArray before = checksum(file);
    QStringList expected;
    qint64 lastLine = 0;
    QString queValue;
    {
        // Reads the SQLite file directly, which gives the figures, last outstock key and que
        // counter the server must reproduce.
        Database db(StoreLocation::file(file));
        expected = figures(db);
        lastLine = db.value(u"SELECT MAX(bill_id) FROM outstock"_s).toLongLong();
        queValue = db.value(u"SELECT QUE_INV_N FROM que"_s).toString();
    }
    // These guards keep the key and counter checks below from passing on empty data.
    QVERIFY(lastLine > 0);
    QVERIFY(!queValue.isEmpty());
    // Reports written from the file, to be written again from the server.
    const QList<QStringList> reports = {
        {u"sales"_s, u"--from"_s, u"2020-01-01"_s, u"--to"_s, u"2030-12-31"_s},
        {u"purchases"_s, u"--from"_s, u"2026-03-01"_s, u"--to"_s, u"2026-03-31"_s},
        {u"sales-tax"_s, u"--from"_s, u"2020-01-01"_s, u"--to"_s, u"2030-12-31"_s},
        {u"animals-by-project"_s},
        {u"feeds"_s},
        {u"project-purchases"_s, u"--code"_s, u"P2569-01"_s},
    };
    // Runs each report into dir/<name><suffix> and collects the CSV texts in order. The first
    // failing report makes it return a one-element list holding that error, so the size check or
    // the later comparison fails and shows it. An unreadable CSV counts as empty text.
    const auto writeReports = [&](const QString& suffix) {
        QStringList written;
        for (const QStringList& report : reports) {
            const QString path = dir.filePath(report.first() + suffix);
            const Run run = admin(QStringList{u"report"_s, folder} + report
                                  + QStringList{u"--csv"_s, path});
            if (run.exitCode != 0)
                return QStringList{report.first() + u": "_s + run.err};
            QFile file(path);
            written << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                       : QString());
        }
        return written;
    };
    const QStringList fromFile = writeReports(u".file.csv"_s);
    QCOMPARE(fromFile.size(), reports.size());

    const ServerSettings server = emptyDatabase();
    const Run moved = admin({u"migrate"_s, folder, connection(server)});
    QVERIFY2(moved.exitCode == 0, qPrintable(moved.err));
    // The tool prints a line per table, e.g. one starting "outstock: ".
    QVERIFY2(moved.out.contains(u"outstock: "_s), qPrintable(moved.out));

    // The file is as it was; the folder now names the server, which holds the same rows.
    QCOMPARE(checksum(file), before);
    // No write-ahead log was left beside the file, which matches the unchanged checksum above.
    QVERIFY(!QFile::exists(file + u"-wal"_s));
    Database db(folder);
    QVERIFY(db.isServer());
    QCOMPARE(figures(db), expected);
    QCOMPARE(db.value(u"SELECT QUE_INV_N FROM que"_s).toString(), queValue);
    // The empty text stored in the number column arrives on the server as NULL.
    QVERIFY(db.value(u"SELECT CUST_DISC FROM customer WHERE CUST_NO = 'C9'"_s).isNull());
    // Keys go on after the file's, also after keys that were given and deleted there.
    QSqlQuery q = db.newQuery();
    QVERIFY(!db.exec(q, u"INSERT INTO outstock (BILL_NO) VALUES ('TEMP1')"_s));
    // If the file's highest outstock key was 40, the first server insert gets 41.
    QCOMPARE(q.lastInsertId().toLongLong(), lastLine + 1);
    QVERIFY(!db.exec(q, u"INSERT INTO dead (accessory_no) VALUES ('X')"_s));
    // The file gave key 1 to a dead row and then deleted it, so the server must continue at 2, not
    // reuse 1.
    QCOMPARE(q.lastInsertId().toLongLong(), 2);
    // Products keep the order SQLite gave them.
    QCOMPARE(db.value(u"SELECT pro_no FROM product ORDER BY rowid LIMIT 1"_s).toString(),
             Database(StoreLocation::file(file))
                 .value(u"SELECT pro_no FROM product ORDER BY rowid LIMIT 1"_s)
                 .toString());

    // The reports read the same from the server.
    QCOMPARE(writeReports(u".server.csv"_s), fromFile);

    // Once moved, the folder is not moved again.
    const Run twice = admin({u"migrate"_s, folder, connection(emptyDatabase())});
    // A second migrate of the same folder is refused with exit 1 and the reason.
    QCOMPARE(twice.exitCode, 1);
    QVERIFY2(twice.err.contains(u"uses a server already"_s), qPrintable(twice.err));
}

void tst_AdminTool::migrateRefusesFilledServer()
{
    TestFolder filled(StoreLocation::Kind::Server, false);
    QVERIFY(filled.isValid());
    TestFolder source(StoreLocation::Kind::File, false);
    QVERIFY(source.isValid());
    const QByteArray before = checksum(source.databasePath());
    // Points a file folder's migrate at the database of a server folder that already holds tables.
    const Run moved = admin({u"migrate"_s, source.path(), connection(filled.location().server())});
    QCOMPARE(moved.exitCode, 1);
    QVERIFY2(moved.err.contains(u"already holds tables"_s), qPrintable(moved.err));
    // The refusal writes no settings file and leaves the source's SQLite file unchanged.
    QVERIFY(!QFile::exists(source.filePath(ServerSettingsFile::fileName())));
    QCOMPARE(checksum(source.databasePath()), before);
}

void tst_AdminTool::backupAndRestore()
{
    TestFolder original(StoreLocation::Kind::Server, true);
    QVERIFY(original.isValid());
    QStringList expected;
    {
        Database db(original.path());
        // The Thai name checks that non-ASCII text survives the dump and restore (compared at the
        // end).
        QVERIFY(!db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME) VALUES ('C9', 'ไก่')"_s));
        expected = figures(db);
    }
    QTemporaryDir copies;
    const Run saved = admin({u"backup"_s, original.path(), copies.path()});
    QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
    const QStringList files = QDir(copies.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The backup is one new file whose name carries today's date as yyyyMMdd.
    QVERIFY2(files[0].contains(QDate::currentDate().toString(u"yyyyMMdd"_s)), qPrintable(files[0]));
    const QString dump = QDir(copies.path()).absoluteFilePath(files[0]);

    // Into an empty database named by another folder.
    QTemporaryDir restored;
    ServerSettings target = emptyDatabase();
    // An empty string from write means the settings file naming the target was written.
    QCOMPARE(ServerSettingsFile::write(restored.path(), target), QString());
    // The restore finds its target through the folder's settings file and reads the dump given as
    // a file.
    const Run back = admin({u"restore"_s, restored.path(), dump});
    QVERIFY2(back.exitCode == 0, qPrintable(back.err));
    {
        Database db(restored.path());
        QCOMPARE(figures(db), expected);
        // Changing every name lets the next checks tell whether the refused restore touched the
        // data.
        QVERIFY(!db.exec(u"UPDATE customer SET CUST_NAME = 'changed'"_s));
    }
    // A database that holds tables is refused unless told to replace them.
    const Run refused = admin({u"restore"_s, restored.path(), dump});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(u"--replace"_s), qPrintable(refused.err));
    // Still "changed", so the refused restore wrote nothing.
    QCOMPARE(Database(restored.path())
                 .value(u"SELECT CUST_NAME FROM customer WHERE CUST_NO = 'C9'"_s)
                 .toString(),
             u"changed"_s);
    // With --replace the existing tables give way, and the dump's rows, including the Thai name,
    // return.
    const Run replaced = admin({u"restore"_s, restored.path(), dump, u"--replace"_s});
    QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
    Database db(restored.path());
    QCOMPARE(figures(db), expected);
    QCOMPARE(db.value(u"SELECT CUST_NAME FROM customer WHERE CUST_NO = 'C9'"_s).toString(),
             u"ไก่"_s);

    // An existing file is not written over.
    const Run overwrite = admin({u"backup"_s, original.path(), dump});
    // The target path is the earlier dump, an existing file, so the backup exits with 1 rather
    // than write over it.
    QCOMPARE(overwrite.exitCode, 1);
}

void tst_AdminTool::compactAndRepairAreTheServers_data()
{
    // Each row gives a command and a word its output must name for a server folder.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::newRow("compact") << u"compact"_s << u"VACUUM"_s;
    QTest::newRow("repair") << u"repair"_s << u"pg_amcheck"_s;
}

void tst_AdminTool::compactAndRepairAreTheServers()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    TestFolder folder(StoreLocation::Kind::Server, false);
    QVERIFY(folder.isValid());
    const Run r = admin({command, folder.path()});
    QCOMPARE(r.exitCode, 0);
    // On a server folder both commands exit with 0 and only say the task is the server's business,
    // naming VACUUM or pg_amcheck.
    QVERIFY2(r.out.contains(u"the server's business"_s) && r.out.contains(answer),
             qPrintable(r.out));
}

// Runs the test class without a GUI application; the generated moc file below supplies the
// Q_OBJECT code.
QTEST_GUILESS_MAIN(tst_AdminTool)
#include "tst_admintool.moc"
