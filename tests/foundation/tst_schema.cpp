// The creation step: a created database against the schema definition, its first rows, and
// what the step refuses to do.
#include "database.h"
#include "password.h"
#include "schema.h"
#include "testfolder.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_Schema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesMatchDefinition();
    void indexesExist();
    void initialRows();
    void supportFiles();
    void demoRegisters();
    void refusals_data();
    void refusals();
    void existingDatabaseLeftAlone();
};

// Columns of `table` as the created file declares them: name and declared type, in order.
static QList<std::pair<QString, QString>> declaredColumns(Database& db, const QString& table)
{
    QList<std::pair<QString, QString>> cols;
    QSqlQuery q = db.newQuery();
    if (db.exec(q, u"SELECT name, type FROM pragma_table_info(:ptable) ORDER BY cid"_s,
                {{u":ptable"_s, table}}))
        return cols;
    while (q.next())
        cols.append({q.value(0).toString(), q.value(1).toString()});
    return cols;
}

void tst_Schema::tablesMatchDefinition()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    QVERIFY(!db.tryOpen());

    QStringList created;
    QSqlQuery q = db.newQuery();
    QVERIFY(!db.exec(q, u"SELECT name FROM sqlite_master WHERE type = 'table' "
                        "AND name NOT LIKE 'sqlite_%' ORDER BY name"_s));
    while (q.next())
        created << q.value(0).toString();
    QStringList defined;
    for (const Schema::Table& t : Schema::tables())
        defined << t.name;
    defined.sort();
    QCOMPARE(created, defined);
    QCOMPARE(created.size(), 20);

    for (const Schema::Table& t : Schema::tables()) {
        const auto cols = declaredColumns(db, t.name);
        QCOMPARE(cols.size(), t.columns.size());
        for (int i = 0; i < cols.size(); ++i) {
            QCOMPARE(cols.at(i).first, t.columns.at(i).name);
            // pragma_table_info drops the constraint words of the key column
            const QString expected = Schema::declaredType(t.columns.at(i));
            QVERIFY2(expected.startsWith(cols.at(i).second),
                     qPrintable(t.name + u'.' + cols.at(i).first + u": "_s + cols.at(i).second));
        }
    }

    // A few columns checked against the table definitions directly, in stored order.
    const QList<std::tuple<QString, int, QString, QString>> spots = {
        {u"orbitsys"_s, 50, u"COM_PORT"_s, u"VARCHAR(1)"_s},
        {u"farmsys"_s, 44, u"BILL_DEFAULT"_s, u"VARCHAR(1)"_s},
        {u"farmsys"_s, 53, u"SKIN1"_s, u"VARCHAR(1)"_s},
        {u"farmsys"_s, 60, u"VIEW10"_s, u"VARCHAR(1)"_s},
        {u"que"_s, 8, u"QUE_INV_V"_s, u"VARCHAR(11)"_s},
        {u"market"_s, 34, u"AC30"_s, u"SMALLINT"_s},
        {u"customer"_s, 18, u"CUST_GROUP"_s, u"VARCHAR(1)"_s},
        {u"product"_s, 30, u"PRO_MEMO"_s, u"TEXT"_s},
        {u"outstock"_s, 26, u"PROJ_TYPE"_s, u"VARCHAR(3)"_s},
        {u"g_buy"_s, 11, u"fg_paid"_s, u"VARCHAR(1)"_s},
        {u"g_sale"_s, 6, u"fg_paid"_s, u"VARCHAR(1)"_s},
        {u"ill"_s, 10, u"proj_no"_s, u"VARCHAR(10)"_s},
        {u"dead"_s, 6, u"dead_qty"_s, u"DOUBLE"_s},
        // codes of 15 fit products and lines; the farm records take up to 40
        {u"product"_s, 1, u"PRO_NO"_s, u"VARCHAR(15)"_s},
        {u"instock"_s, 5, u"ACCESSORY_NO"_s, u"VARCHAR(15)"_s},
        {u"vacine"_s, 2, u"accessory_no"_s, u"VARCHAR(40)"_s},
    };
    for (const auto& [table, position, name, type] : spots) {
        const auto cols = declaredColumns(db, table);
        QCOMPARE(cols.size() >= position, true);
        QCOMPARE(cols.at(position - 1).first, name);
        QCOMPARE(cols.at(position - 1).second, type);
    }
}

void tst_Schema::indexesExist()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& i : t.indexes) {
            QSqlQuery q = db.newQuery();
            QVERIFY(!db.exec(q, u"SELECT name FROM pragma_index_info(:pindex) ORDER BY seqno"_s,
                             {{u":pindex"_s, i.name}}));
            QStringList cols;
            while (q.next())
                cols << q.value(0).toString();
            QCOMPARE(cols, i.columns);
        }
    }
    // The stock sums are answered from the covering index alone.
    QSqlQuery plan = db.newQuery();
    QVERIFY(!db.exec(plan, u"EXPLAIN QUERY PLAN SELECT sum(QTY) FROM outstock "
                           "WHERE ACCESSORY_NO = :pno AND STK_POST = 1"_s,
                     {{u":pno"_s, u"X"_s}}));
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains(u"COVERING INDEX"_s),
             qPrintable(plan.value(3).toString()));
}

void tst_Schema::initialRows()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    QCOMPARE(db.value(u"SELECT count(*) FROM orbitsys"_s).toInt(), 1);
    QCOMPARE(db.value(u"SELECT count(*) FROM farmsys"_s).toInt(), 1);
    QCOMPARE(db.value(u"SELECT count(*) FROM que"_s).toInt(), 0);
    QVERIFY(db.value(u"SELECT count(*) FROM t_dead"_s).toInt() > 0);

    QSqlQuery q = db.newQuery();
    QVERIFY(!db.exec(q, u"SELECT PREFIX1, PREFIX2, PREFIX3, PREFIX4, SKIN1, VIEW1, VIEW5, "
                        "BILL_DEFAULT, PRN_PREVIEW, PRN_LOGO, PRN_TOP, PRN_LEFT, COM_PORT "
                        "FROM farmsys"_s));
    QVERIFY(q.next());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(q.value(i).toString().size(), 4);
    bool whole = false;
    q.value(4).toString().toInt(&whole);
    QVERIFY(whole);
    for (int i = 5; i < 13; ++i)
        QVERIFY2(!q.value(i).isNull(), qPrintable(q.record().fieldName(i)));

    QSqlQuery account = db.newQuery();
    QVERIFY(!db.exec(account, u"SELECT USRNAME, PASSWD, AC1 FROM market"_s));
    QVERIFY(account.next());
    QCOMPARE(account.value(0).toString(), TestFolder::adminUser());
    QCOMPARE(account.value(2).toInt(), 1);
    const QString stored = account.value(1).toString();
    QVERIFY(stored != TestFolder::adminPassword());
    QVERIFY(stored.startsWith(u"$argon2id$"_s));
    QVERIFY(Password::verify(TestFolder::adminPassword(), stored));
    QVERIFY(!Password::verify(u"Secret"_s, stored));
    QVERIFY(!account.next());
}

void tst_Schema::supportFiles()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    for (const QString& name : WorkingFolder::supportFiles()) {
        QFile f(folder.filePath(name));
        QVERIFY2(f.exists(), qPrintable(name));
        QVERIFY(f.size() > 0);
    }
}

void tst_Schema::demoRegisters()
{
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    Database db;
    for (const char* table :
         {"customer", "supply", "sale", "project", "t_animal", "t_vacine", "t_ill"})
        QVERIFY2(db.value(u"SELECT count(*) FROM "_s + QLatin1StringView(table)).toInt() > 0,
                 table);
    for (const char* kind : {"0", "1", "2"})
        QVERIFY(db.value(u"SELECT count(*) FROM product WHERE PRO_TYPE = :pkind"_s,
                         {{u":pkind"_s, QLatin1StringView(kind)}})
                    .toInt()
                > 0);
}

void tst_Schema::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("no password") << u"owner"_s << QString();
    QTest::newRow("no login name") << u"  "_s << u"pw"_s;
    QTest::newRow("login name too long") << u"abcdefghijklmnopq"_s << u"pw"_s;
}

void tst_Schema::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString err = WorkingFolder::create(dir.path(), {user, password, false});
    QVERIFY(!err.isEmpty());
    QVERIFY(!QFile::exists(QDir(dir.path()).absoluteFilePath(Database::fileName())));
}

void tst_Schema::existingDatabaseLeftAlone()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        QVERIFY(!db.exec(u"INSERT INTO customer (CUST_NO) VALUES ('C0001')"_s));
    }
    const QString err = WorkingFolder::create(folder.path(), {u"other"_s, u"pw"_s, false});
    QVERIFY(err.contains(Database::fileName()));
    Database db;
    QCOMPARE(db.value(u"SELECT count(*) FROM customer"_s).toInt(), 1);
    QCOMPARE(db.value(u"SELECT count(*) FROM market"_s).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
