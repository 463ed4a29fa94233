// The creation step: a created database against the schema definition, its first rows, and
// what the step refuses to do.
#include "database.h"
#include "password.h"
#include "schema.h"
#include "schemaupgrade.h"
#include "taxpartyid.h"
#include "testfolder.h"
#include "workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Most slots build a fresh TestFolder and check that it is valid; the Database objects constructed
// after it are then expected to see the file that folder created.
class tst_Schema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablesMatchDefinition();
    void createdColumns();
    void indexesExist();
    void initialRows();
    void supportFiles();
    void demoRegisters();
    void refusals_data();
    void refusals();
    void existingDatabaseLeftAlone();
    void upgradeOfAnEarlierFile();
    void newerFileRefused();
    void taxPartyIds_data();
    void taxPartyIds();
};

// Columns of `table` as the created file declares them: name and declared type, in order.
static QList<std::pair<QString, QString>> declaredColumns(Database& db, const QString& table)
{
    // Stays empty if the query fails, so to the caller a failed lookup looks the same as a missing
    // table.
    QList<std::pair<QString, QString>> cols;
    QSqlQuery q = db.newQuery();
    if (db.exec(q, u"SELECT name, type FROM pragma_table_info(:ptable) ORDER BY cid"_s,
                {{u":ptable"_s, table}}))
        return cols;
    // cid is the column's position, so the list keeps declaration order.
    while (q.next())
        cols.append({q.value(0).toString(), q.value(1).toString()});
    return cols;
}

// Every table of a created file, its columns in order with their declared types.
const QList<std::pair<QString, QString>> kCreatedColumns = {
    {u"orbitsys"_s,
     u"OF_ID INTEGER, OF_NAME VARCHAR(80), OF_ADD0 VARCHAR(20), OF_ADD1 VARCHAR(80), "
     "OF_ADD2 VARCHAR(80), OF_ADD3 VARCHAR(80), OF_ADD4 VARCHAR(80), OF_ZIP VARCHAR(5), "
     "OF_ADD5 VARCHAR(1), OF_TAXID VARCHAR(13), OF_TEL VARCHAR(25), OF_FAX VARCHAR(25), "
     "OF_EMAIL VARCHAR(50), OF_MENU BLOB, OF_PHEAD VARCHAR(1), OF_STATE VARCHAR(1), "
     "PREFIX1 VARCHAR(4), PREFIX2 VARCHAR(4), PREFIX3 VARCHAR(4), PREFIX4 VARCHAR(4), "
     "PREFIX5 VARCHAR(4), PREFIX6 VARCHAR(4), PREFIX7 VARCHAR(4), PREFIX8 VARCHAR(4), "
     "PREFIX9 VARCHAR(4), LINE1 VARCHAR(1), LINE2 VARCHAR(1), LINE3 VARCHAR(1), "
     "LINE4 VARCHAR(1), LINE5 VARCHAR(1), VIEW1 VARCHAR(1), VIEW2 VARCHAR(1), "
     "VIEW3 VARCHAR(1), VIEW4 VARCHAR(1), HEAD1 VARCHAR(80), HEAD2 VARCHAR(80), "
     "HEAD3 VARCHAR(80), HEAD4 VARCHAR(80), FOOT1 VARCHAR(80), FOOT2 VARCHAR(80), "
     "FOOT3 VARCHAR(80), FOOT4 VARCHAR(80), OF_LOGO BLOB, PRN_TYPE VARCHAR(1), "
     "PRN_TOP DOUBLE, PRN_LEFT DOUBLE, PRN_PREVIEW VARCHAR(1), PRN_LOGO VARCHAR(1), "
     "TAX_STATUS VARCHAR(1), COM_PORT VARCHAR(1), OF_BRANCH VARCHAR(20), "
     "OF_PROMPTPAY VARCHAR(15)"_s},
    {u"farmsys"_s,
     u"OF_ID INTEGER, OF_NAME VARCHAR(80), OF_ADD0 VARCHAR(20), OF_ADD1 VARCHAR(80), "
     "OF_ADD2 VARCHAR(80), OF_ADD3 VARCHAR(80), OF_ADD4 VARCHAR(80), OF_ZIP VARCHAR(5), "
     "OF_ADD5 VARCHAR(1), OF_TAXID VARCHAR(13), OF_TEL VARCHAR(25), OF_FAX VARCHAR(25), "
     "OF_EMAIL VARCHAR(50), OF_MENU BLOB, OF_PHEAD VARCHAR(1), OF_STATE VARCHAR(1), "
     "PREFIX1 VARCHAR(4), PREFIX2 VARCHAR(4), PREFIX3 VARCHAR(4), PREFIX4 VARCHAR(4), "
     "PREFIX5 VARCHAR(4), PREFIX6 VARCHAR(4), PREFIX7 VARCHAR(4), PREFIX8 VARCHAR(4), "
     "PREFIX9 VARCHAR(4), LINE1 VARCHAR(1), LINE2 VARCHAR(1), LINE3 VARCHAR(1), "
     "LINE4 VARCHAR(1), LINE5 VARCHAR(1), VIEW1 VARCHAR(1), VIEW2 VARCHAR(1), "
     "VIEW3 VARCHAR(1), VIEW4 VARCHAR(1), HEAD1 VARCHAR(80), HEAD2 VARCHAR(80), "
     "HEAD3 VARCHAR(80), HEAD4 VARCHAR(80), FOOT1 VARCHAR(80), FOOT2 VARCHAR(80), "
     "FOOT3 VARCHAR(80), FOOT4 VARCHAR(80), OF_LOGO BLOB, BILL_DEFAULT VARCHAR(1), "
     "PRN_TYPE VARCHAR(1), PRN_TOP DOUBLE, PRN_LEFT DOUBLE, PRN_PREVIEW VARCHAR(1), "
     "PRN_LOGO VARCHAR(1), TAX_STATUS VARCHAR(1), TAX_RATE DOUBLE, COM_PORT VARCHAR(1), "
     "SKIN1 VARCHAR(1), SKIN2 VARCHAR(1), VIEW5 VARCHAR(1), VIEW6 VARCHAR(1), "
     "VIEW7 VARCHAR(1), VIEW8 VARCHAR(1), VIEW9 VARCHAR(1), VIEW10 VARCHAR(1)"_s},
    {u"que"_s,
     u"QUE_SRV_N VARCHAR(11), QUE_SRV_V VARCHAR(11), QUE_ORD_N VARCHAR(11), "
     "QUE_ORD_V VARCHAR(11), QUE_QUO_N VARCHAR(11), QUE_QUO_V VARCHAR(11), "
     "QUE_INV_N VARCHAR(11), QUE_INV_V VARCHAR(11), QUE_QUO2_N VARCHAR(11), "
     "QUE_QUO2_V VARCHAR(11), QUE_REN_N VARCHAR(11), QUE_REN_V VARCHAR(11), "
     "QUE_RET_N VARCHAR(11), QUE_RET_V VARCHAR(11)"_s},
    {u"market"_s,
     u"USRNAME VARCHAR(16), PASSWD VARCHAR(128), NAME VARCHAR(40), POSITION VARCHAR(20), "
     "AC1 SMALLINT, AC2 SMALLINT, AC3 SMALLINT, AC4 SMALLINT, AC5 SMALLINT, AC6 SMALLINT, "
     "AC7 SMALLINT, AC8 SMALLINT, AC9 SMALLINT, AC10 SMALLINT, AC11 SMALLINT, "
     "AC12 SMALLINT, AC13 SMALLINT, AC14 SMALLINT, AC15 SMALLINT, AC16 SMALLINT, "
     "AC17 SMALLINT, AC18 SMALLINT, AC19 SMALLINT, AC20 SMALLINT, AC21 SMALLINT, "
     "AC22 SMALLINT, AC23 SMALLINT, AC24 SMALLINT, AC25 SMALLINT, AC26 SMALLINT, "
     "AC27 SMALLINT, AC28 SMALLINT, AC29 SMALLINT, AC30 SMALLINT"_s},
    {u"customer"_s,
     u"CUST_NO VARCHAR(5), CUST_FLAG VARCHAR(1), CUST_HEAD VARCHAR(6), "
     "CUST_NAME VARCHAR(100), CUST_CARD VARCHAR(13), CUST_BIRTH VARCHAR(10), "
     "CUST_ATTN VARCHAR(50), CUST_ADD1 VARCHAR(80), CUST_ADD2 VARCHAR(80), "
     "CUST_ADD4 VARCHAR(80), CUST_ADD5 VARCHAR(1), CUST_ZIP VARCHAR(5), "
     "CUST_TEL VARCHAR(25), CUST_FAX VARCHAR(25), CUST_EMAIL VARCHAR(80), "
     "CUST_CRE VARCHAR(6), CUST_DISC DOUBLE, CUST_GROUP VARCHAR(1), CUST_TAXNO VARCHAR(13), "
     "CUST_BRANCH VARCHAR(20), CUST_TERM INTEGER"_s},
    {u"supply"_s,
     u"CUST_NO VARCHAR(5), CUST_FLAG VARCHAR(1), CUST_HEAD VARCHAR(6), "
     "CUST_NAME VARCHAR(100), CUST_CARD VARCHAR(13), CUST_BIRTH VARCHAR(10), "
     "CUST_ATTN VARCHAR(50), CUST_ADD1 VARCHAR(80), CUST_ADD2 VARCHAR(80), "
     "CUST_ADD4 VARCHAR(80), CUST_ADD5 VARCHAR(1), CUST_ZIP VARCHAR(5), "
     "CUST_TEL VARCHAR(25), CUST_FAX VARCHAR(25), CUST_EMAIL VARCHAR(80), "
     "CUST_CRE VARCHAR(6), CUST_DISC DOUBLE, CUST_GROUP VARCHAR(1), CUST_TAXNO VARCHAR(13), "
     "CUST_BRANCH VARCHAR(20), CUST_TERM INTEGER"_s},
    {u"sale"_s,
     u"SALE_NO VARCHAR(5), SALE_NAME VARCHAR(80), SALE_COM DOUBLE, SALE_ADD1 VARCHAR(80), "
     "SALE_ADD2 VARCHAR(80), SALE_ADD4 VARCHAR(80), SALE_ZIP VARCHAR(5), "
     "SALE_TEL VARCHAR(25), SALARY DOUBLE"_s},
    {u"project"_s,
     u"PROJ_NO VARCHAR(10), PROJ_NAME VARCHAR(50), PROJ_TYPE VARCHAR(1), PROJ_BEG DATE, "
     "PROJ_END DATE, PROJ_MEMO TEXT"_s},
    {u"t_animal"_s,
     u"animal_no VARCHAR(5), animal_name VARCHAR(30)"_s},
    {u"t_vacine"_s,
     u"vac_no VARCHAR(5), vac_name VARCHAR(40), vac_type VARCHAR(5), vac_unit VARCHAR(10)"_s},
    {u"t_ill"_s,
     u"ill_no VARCHAR(5), ill_name VARCHAR(40)"_s},
    {u"t_dead"_s,
     u"dead_no VARCHAR(5), dead_name VARCHAR(40)"_s},
    {u"product"_s,
     u"PRO_NO VARCHAR(15), PRO_NAME VARCHAR(50), PRO_TYPE VARCHAR(3), ANIMAL VARCHAR(30), "
     "PRO_PICT VARCHAR(16), PRO_UNIT VARCHAR(10), PRO_GROUP VARCHAR(5), "
     "FATHER VARCHAR(50), MOTHER VARCHAR(50), BIRTH DATE, SEX VARCHAR(6), "
     "COLOR VARCHAR(20), ATTRIB VARCHAR(40), PRO_BPRICE DOUBLE, PRO_SPRICE DOUBLE, "
     "PRO_SP2 DOUBLE, PRO_SP3 DOUBLE, PRO_SP4 DOUBLE, PRO_SP5 DOUBLE, EARN DOUBLE, "
     "FG_VAT VARCHAR(1), TAX_STATUS VARCHAR(1), TAX_RATE DOUBLE, CUT_STOCK VARCHAR(1), "
     "WARN_TERM VARCHAR(10), PRO_TOTAL DOUBLE, PRO_PACK VARCHAR(15), PRO_RORDER DOUBLE, "
     "FP VARCHAR(1), PRO_MEMO TEXT"_s},
    {u"instock"_s,
     u"BILL_ID INTEGER, BILL_NO VARCHAR(11), BILL_DATE DATE, CUST_NO VARCHAR(10), "
     "ACCESSORY_NO VARCHAR(15), ACCESSORY_NAME VARCHAR(45), ACCESSORY_TYPE VARCHAR(1), "
     "ACCESSORY_SN VARCHAR(40), QTY DOUBLE, UNIT_NAME VARCHAR(10), PRICE DOUBLE, "
     "DISC_RATE DOUBLE, TAX_STATUS VARCHAR(1), TAX_RATE DOUBLE, WARN_TERM VARCHAR(10), "
     "WARN_DATE VARCHAR(10), TOTAL DOUBLE, P_BILL VARCHAR(11), FG_CLEAR VARCHAR(1), "
     "FG_END VARCHAR(1), STK_POST DOUBLE, PROJ_NO VARCHAR(10), SALE_NO VARCHAR(5), "
     "STAFF_NO VARCHAR(5), CUT_STOCK VARCHAR(1), PROJ_TYPE VARCHAR(3)"_s},
    {u"outstock"_s,
     u"BILL_ID INTEGER, BILL_NO VARCHAR(11), BILL_DATE DATE, CUST_NO VARCHAR(10), "
     "ACCESSORY_NO VARCHAR(15), ACCESSORY_NAME VARCHAR(45), ACCESSORY_TYPE VARCHAR(1), "
     "ACCESSORY_SN VARCHAR(40), QTY DOUBLE, UNIT_NAME VARCHAR(10), PRICE DOUBLE, "
     "DISC_RATE DOUBLE, TAX_STATUS VARCHAR(1), TAX_RATE DOUBLE, WARN_TERM VARCHAR(10), "
     "WARN_DATE VARCHAR(10), TOTAL DOUBLE, P_BILL VARCHAR(11), FG_CLEAR VARCHAR(1), "
     "FG_END VARCHAR(1), STK_POST DOUBLE, PROJ_NO VARCHAR(10), SALE_NO VARCHAR(5), "
     "STAFF_NO VARCHAR(5), CUT_STOCK VARCHAR(1), PROJ_TYPE VARCHAR(3)"_s},
    {u"g_buy"_s,
     u"bill_no VARCHAR(11), bill_date DATE, credit_rate VARCHAR(20), due_date DATE, "
     "total DOUBLE, discount DOUBLE, aft_discount DOUBLE, vat DOUBLE, grand_total DOUBLE, "
     "sale_no VARCHAR(5), fg_paid VARCHAR(1), cust_no VARCHAR(10)"_s},
    {u"g_sale"_s,
     u"bill_no VARCHAR(11), bill_date DATE, discount DOUBLE, vat DOUBLE, "
     "sale_no VARCHAR(5), fg_paid VARCHAR(1), credit_rate VARCHAR(20), due_date DATE, "
     "grand_total DOUBLE, cust_no VARCHAR(10)"_s},
    {u"vacine"_s,
     u"vac_id INTEGER, accessory_no VARCHAR(40), vac_no VARCHAR(5), vac_name VARCHAR(40), "
     "vac_type VARCHAR(3), vac_date DATE, vac_qty DOUBLE, vac_unit VARCHAR(10), "
     "proj_no VARCHAR(10)"_s},
    {u"ill"_s,
     u"ill_id INTEGER, accessory_no VARCHAR(40), ill_no VARCHAR(5), ill_name VARCHAR(40), "
     "ill_type VARCHAR(3), ill_begin_date DATE, ill_end_date DATE, ill_desc VARCHAR(40), "
     "ill_memo TEXT, proj_no VARCHAR(10)"_s},
    {u"dead"_s,
     u"dead_id INTEGER, accessory_no VARCHAR(40), dead_no VARCHAR(5), "
     "dead_name VARCHAR(40), dead_date DATE, dead_qty DOUBLE, dead_unit VARCHAR(10), "
     "dead_type VARCHAR(3), proj_no VARCHAR(10)"_s},
    {u"payment"_s,
     u"PAY_ID INTEGER, PAY_NO VARCHAR(11), PAY_DATE DATE, PAY_DIR VARCHAR(1), "
     "CUST_NO VARCHAR(10), PAY_METHOD VARCHAR(1), CHEQUE_NO VARCHAR(20), "
     "CHEQUE_BANK VARCHAR(50), AMOUNT DOUBLE, PAY_MEMO VARCHAR(100), SALE_NO VARCHAR(5), "
     "FG_CANCEL VARCHAR(1), CANCEL_DATE DATE, CANCEL_REASON VARCHAR(100)"_s},
    {u"pay_alloc"_s,
     u"ALLOC_ID INTEGER, PAY_NO VARCHAR(11), BILL_NO VARCHAR(11), AMOUNT DOUBLE"_s},
};

void tst_Schema::tablesMatchDefinition()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // tryOpen follows the same convention as exec: a false result means the file opened.
    QVERIFY(!db.tryOpen());

    QStringList created;
    QSqlQuery q = db.newQuery();
    // Names starting with sqlite_ belong to SQLite's own internal tables and are left out.
    QVERIFY(!db.exec(q, u"SELECT name FROM sqlite_master WHERE type = 'table' "
                        "AND name NOT LIKE 'sqlite_%' ORDER BY name"_s));
    while (q.next())
        created << q.value(0).toString();
    QStringList defined;
    for (const Schema::Table& t : Schema::tables())
        defined << t.name;
    // The query sorts by name, so the definition's names are sorted too before the lists are
    // compared.
    defined.sort();
    QCOMPARE(created, defined);
    QCOMPARE(created.size(), 22); // the twenty of the documents and registers, and the payments

    for (const Schema::Table& t : Schema::tables()) {
        const auto cols = declaredColumns(db, t.name);
        // The counts are compared first, so a missing or extra column fails before the loop
        // indexes past the end of either list.
        QCOMPARE(cols.size(), t.columns.size());
        for (int i = 0; i < cols.size(); ++i) {
            QCOMPARE(cols.at(i).first, t.columns.at(i).name);
            // pragma_table_info drops the constraint words of the key column
            const QString expected = Schema::declaredType(t.columns.at(i));
            // A prefix test: the type the schema declares must begin with what SQLite reports, and
            // the failure message names the table, the column and the reported type.
            QVERIFY2(expected.startsWith(cols.at(i).second),
                     qPrintable(t.name + u'.' + cols.at(i).first + u": "_s + cols.at(i).second));
        }
    }
}

// The columns of every table as the created file declares them, against the list below: it is
// written out here rather than taken from the schema definition, so that a changed type or
// width in the definition (VARCHAR(80) made VARCHAR(8), say) shows as a difference.
void tst_Schema::createdColumns()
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
    // Ends the listing query before declaredColumns runs new queries on the same connection.
    q.finish();
    QStringList expectedTables;
    for (const auto& [table, columns] : kCreatedColumns)
        expectedTables << table;
    expectedTables.sort();
    // The table set is taken from the written-out list, so a table dropped from both the
    // definition and the file still shows as missing.
    QCOMPARE(created, expectedTables);

    for (const auto& [table, columns] : kCreatedColumns) {
        QStringList declared;
        for (const auto& [name, type] : declaredColumns(db, table))
            declared << name + u' ' + type;
        // An empty list means the lookup failed or the table is absent; it is checked separately
        // so that the message names the table.
        QVERIFY2(!declared.isEmpty(), qPrintable(table));
        // Each entry is "NAME TYPE" as declared, and splitting the list's string on ", " gives the
        // same form, so order, names and widths must all match exactly.
        QCOMPARE(declared, columns.split(u", "_s));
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
    // The bound part number is arbitrary; only the plan is read, not any result.
    QVERIFY(!db.exec(plan, u"EXPLAIN QUERY PLAN SELECT sum(QTY) FROM outstock "
                           "WHERE ACCESSORY_NO = :pno AND STK_POST = 1"_s,
                     {{u":pno"_s, u"X"_s}}));
    // Only the first plan row is read; column 3 of an EXPLAIN QUERY PLAN row is its detail text,
    // which must mention a covering index.
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains(u"COVERING INDEX"_s),
             qPrintable(plan.value(3).toString()));
}

void tst_Schema::initialRows()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db;
    // A created file starts with exactly one row in orbitsys and in farmsys, and with que empty.
    QCOMPARE(db.value(u"SELECT count(*) FROM orbitsys"_s).toInt(), 1);
    QCOMPARE(db.value(u"SELECT count(*) FROM farmsys"_s).toInt(), 1);
    QCOMPARE(db.value(u"SELECT count(*) FROM que"_s).toInt(), 0);
    // t_dead must have rows even in a file made without the demo data.
    QVERIFY(db.value(u"SELECT count(*) FROM t_dead"_s).toInt() > 0);

    QSqlQuery q = db.newQuery();
    QVERIFY(!db.exec(q, u"SELECT PREFIX1, PREFIX2, PREFIX3, PREFIX4, SKIN1, VIEW1, VIEW5, "
                        "BILL_DEFAULT, PRN_PREVIEW, PRN_LOGO, PRN_TOP, PRN_LEFT, COM_PORT "
                        "FROM farmsys"_s));
    QVERIFY(q.next());
    // PREFIX1 to PREFIX4 each fill all four characters that their VARCHAR(4) columns allow.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(q.value(i).toString().size(), 4);
    bool whole = false;
    // SKIN1 must hold text that parses as a whole number; toInt sets the flag only then.
    q.value(4).toString().toInt(&whole);
    QVERIFY(whole);
    // Columns 5 to 12 of the query, VIEW1 through COM_PORT, must all hold a starting value.
    for (int i = 5; i < 13; ++i)
        QVERIFY2(!q.value(i).isNull(), qPrintable(q.record().fieldName(i)));

    QSqlQuery account = db.newQuery();
    // The created file has one account, named as TestFolder::adminUser reports, with AC1 set to 1.
    QVERIFY(!db.exec(account, u"SELECT USRNAME, PASSWD, AC1 FROM market"_s));
    QVERIFY(account.next());
    QCOMPARE(account.value(0).toString(), TestFolder::adminUser());
    QCOMPARE(account.value(2).toInt(), 1);
    const QString stored = account.value(1).toString();
    // The password is not stored as typed: the stored text is an Argon2id hash string, recognised
    // by its $argon2id$ prefix, and Password::verify checks a candidate against it.
    QVERIFY(stored != TestFolder::adminPassword());
    QVERIFY(stored.startsWith(u"$argon2id$"_s));
    QVERIFY(Password::verify(TestFolder::adminPassword(), stored));
    QVERIFY(!Password::verify(u"Secret"_s, stored));
    // There is no second account.
    QVERIFY(!account.next());
}

void tst_Schema::supportFiles()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    // Each file that WorkingFolder::supportFiles lists must exist in the created folder and must
    // not be empty.
    for (const QString& name : WorkingFolder::supportFiles()) {
        QFile f(folder.filePath(name));
        QVERIFY2(f.exists(), qPrintable(name));
        QVERIFY(f.size() > 0);
    }
}

void tst_Schema::demoRegisters()
{
    // With true, the folder must hold the demo rows checked below.
    TestFolder folder(true);
    QVERIFY(folder.isValid());
    Database db;
    // Every listed register must have at least one row; the failure message names the table.
    for (const char* table :
         {"customer", "supply", "sale", "project", "t_animal", "t_vacine", "t_ill"})
        QVERIFY2(db.value(u"SELECT count(*) FROM "_s + QLatin1StringView(table)).toInt() > 0,
                 table);
    // Products of each of the kinds 0, 1 and 2 must exist.
    for (const char* kind : {"0", "1", "2"})
        QVERIFY(db.value(u"SELECT count(*) FROM product WHERE PRO_TYPE = :pkind"_s,
                         {{u":pkind"_s, QLatin1StringView(kind)}})
                    .toInt()
                > 0);
    // The establishment screen saves the demo establishment as it stands.
    const QString taxId = db.value(u"SELECT OF_TAXID FROM orbitsys"_s).toString();
    QVERIFY(!taxId.isEmpty());
    // An empty problem text from each check means the stored value is accepted.
    QCOMPARE(TaxPartyId::numberProblem(taxId), QString());
    QCOMPARE(TaxPartyId::branchProblem(db.value(u"SELECT OF_BRANCH FROM orbitsys"_s).toString()),
             QString());
}

void tst_Schema::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Each row must make WorkingFolder::create return an error and leave no database file behind.
    QTest::newRow("no password") << u"owner"_s << QString();
    // A login name made only of blanks counts as none.
    QTest::newRow("no login name") << u"  "_s << u"pw"_s;
    // Seventeen characters, one more than the sixteen that USRNAME VARCHAR(16) holds.
    QTest::newRow("login name too long") << u"abcdefghijklmnopq"_s << u"pw"_s;
}

void tst_Schema::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    // A fresh empty folder for each row, removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString err = WorkingFolder::create(dir.path(), {.adminUser = user, .adminPassword = password, .demo = false, .server = {}});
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
    // A different administrator is asked for; the account count below shows that it was not added.
    const QString err = WorkingFolder::create(folder.path(), {.adminUser = u"other"_s, .adminPassword = u"pw"_s, .demo = false, .server = {}});
    // The refusal must name the existing database file.
    QVERIFY(err.contains(u"dat_farm.ABS"_s));
    Database db;
    QCOMPARE(db.value(u"SELECT count(*) FROM customer"_s).toInt(), 1);
    QCOMPARE(db.value(u"SELECT count(*) FROM market"_s).toInt(), 1);
}

// The columns the upgrade steps add, by table.
const QList<std::pair<QString, QStringList>> kTaxColumns = {
    {u"customer"_s, {u"CUST_TAXNO"_s, u"CUST_BRANCH"_s}},
    {u"supply"_s, {u"CUST_TAXNO"_s, u"CUST_BRANCH"_s}},
    {u"orbitsys"_s, {u"OF_BRANCH"_s, u"OF_PROMPTPAY"_s}}};

// The columns the payments step adds, by table.
const QList<std::pair<QString, QStringList>> kPaymentColumns = {
    {u"customer"_s, {u"CUST_TERM"_s}},
    {u"supply"_s, {u"CUST_TERM"_s}},
    {u"g_sale"_s, {u"credit_rate"_s, u"due_date"_s, u"grand_total"_s, u"cust_no"_s}},
    {u"g_buy"_s, {u"cust_no"_s}}};

// A file as the program wrote it before versions were kept: made by today's creation step,
// then the later columns and tables dropped and the version reset; a customer with data in it
// and a sale settled before there were terms.
static void makeEarlierFile(Database& db)
{
    // The payment tables and the two party indexes go first, before any column is dropped;
    // SQLite's DROP COLUMN fails on a column that an index uses.
    QVERIFY(!db.exec(u"DROP TABLE payment"_s));
    QVERIFY(!db.exec(u"DROP TABLE pay_alloc"_s));
    for (const QString& index : {u"g_buy_party"_s, u"g_sale_party"_s})
        QVERIFY(!db.exec(u"DROP INDEX %1"_s.arg(index)));
    for (const auto& [table, columns] : kPaymentColumns) {
        for (const QString& column : columns)
            QVERIFY(!db.exec(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, column)));
    }
    // PREFIX5 is emptied so that the upgrade's filling of it with the default payment prefix can
    // be checked.
    QVERIFY(!db.exec(u"UPDATE farmsys SET PREFIX5 = NULL"_s));
    // Inserted after the payment columns are gone, so the row has only the fields a sale had
    // before; its empty fg_paid is what the upgrade must turn into a sale paid in cash.
    QVERIFY(!db.exec(u"INSERT INTO g_sale (bill_no, bill_date, discount, vat, sale_no, fg_paid) "
                     "VALUES ('INVN1000001', '2025-01-02', 0, 7, '', '')"_s));
    // With these gone, customer, supply and orbitsys have their earliest column sets.
    for (const auto& [table, columns] : kTaxColumns) {
        for (const QString& column : columns)
            QVERIFY(!db.exec(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, column)));
    }
    // The indexes the upgrade adds are not there yet; the ones they replace are.
    for (const QString& index : {u"g_buy_period"_s, u"g_sale_period"_s, u"vacine_date"_s,
                                 u"ill_date"_s, u"dead_date"_s, u"instock_project_product"_s,
                                 u"product_class"_s})
        QVERIFY(!db.exec(u"DROP INDEX %1"_s.arg(index)));
    // The older date and product-type indexes are created again, so that the upgrade has them to
    // remove.
    for (const QString& header : {u"g_buy"_s, u"g_sale"_s})
        QVERIFY(!db.exec(u"CREATE INDEX %1_date ON %1 (bill_date)"_s.arg(header)));
    QVERIFY(!db.exec(u"CREATE INDEX product_type ON product (PRO_TYPE)"_s));
    // A user_version of 0 marks the file as written before versions were kept;
    // SchemaUpgrade::storedVersion reads this value back.
    QVERIFY(!db.exec(u"PRAGMA user_version = 0"_s));
    // Inserted after the tax columns are dropped, so the row uses only columns of the earlier
    // file.
    QVERIFY(!db.exec(u"INSERT INTO customer (CUST_NO, CUST_NAME, CUST_CARD, CUST_DISC) "
                     "VALUES ('C0001', 'ร้านเก่า', '1234', 2.5)"_s));
}

void tst_Schema::upgradeOfAnEarlierFile()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    {
        Database db;
        // A freshly created file must already be at the current version before it is taken back.
        QVERIFY(!db.tryOpen());
        QCOMPARE(SchemaUpgrade::storedVersion(db).value, SchemaUpgrade::currentVersion());
        makeEarlierFile(db);
        // A failing QVERIFY inside makeEarlierFile returns only from that helper, so the test
        // checks for a recorded failure and stops here.
        if (QTest::currentTestFailed())
            return;
    }
    // The customer column list of the earlier file, kept for comparison with the backup; the
    // temporary Database is destroyed at the end of this statement.
    const QString before = Database().value(u"SELECT group_concat(name, ',') FROM "
                                            "pragma_table_info('customer')"_s).toString();

    // The block above has ended its connection, so the upgrade finds the file closed.
    const SchemaUpgrade::Outcome out = WorkingFolder::upgradeStore(folder.path());
    // out.error tests true on failure and carries the text shown if it does.
    QVERIFY2(!out.error, qPrintable(out.error.text));
    QVERIFY(out.upgraded());
    // from reports the version the file had, which makeEarlierFile set to 0.
    QCOMPARE(out.from, 0);
    QCOMPARE(out.to, SchemaUpgrade::currentVersion());

    // The copy beside the file is the file as it was.
    QCOMPARE(QFileInfo(out.backup).absolutePath(), QFileInfo(folder.databasePath()).absolutePath());
    {
        // The backup is opened as a database of its own and must still be at version 0, with the
        // earlier customer columns.
        Database copy(out.backup);
        QVERIFY(!copy.tryOpen());
        QCOMPARE(SchemaUpgrade::storedVersion(copy).value, 0);
        QCOMPARE(copy.value(u"SELECT group_concat(name, ',') FROM pragma_table_info('customer')"_s)
                     .toString(),
                 before);
    }

    // Every table as a fresh file has it, the old row unchanged and its new fields empty.
    Database db;
    QVERIFY(!db.tryOpen());
    QCOMPARE(SchemaUpgrade::storedVersion(db).value, SchemaUpgrade::currentVersion());
    // SQLite's ADD COLUMN always appends at the end, and the columns the upgrade adds are the last
    // of their tables in kCreatedColumns, so an upgraded file can match a fresh one exactly, order
    // included.
    for (const auto& [table, columns] : kCreatedColumns) {
        QStringList declared;
        for (const auto& [name, type] : declaredColumns(db, table))
            declared << name + u' ' + type;
        QCOMPARE(declared, columns.split(u", "_s));
    }
    QSqlQuery q = db.newQuery();
    QVERIFY(!db.exec(q, u"SELECT CUST_NAME, CUST_CARD, CUST_DISC, CUST_TAXNO, CUST_BRANCH "
                        "FROM customer WHERE CUST_NO = 'C0001'"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"ร้านเก่า"_s);
    QCOMPARE(q.value(1).toString(), u"1234"_s);
    QCOMPARE(q.value(2).toDouble(), 2.5);
    // The tax columns added by the upgrade are null for the existing row.
    QVERIFY(q.value(3).isNull());
    QVERIFY(q.value(4).isNull());
    // Ends the row query before the next statements run on the connection.
    q.finish();
    QCOMPARE(db.value(u"SELECT count(*) FROM market"_s).toInt(), 1);
    // The sale settled before terms counts as paid in cash; payments are numbered.
    QCOMPARE(db.value(u"SELECT fg_paid || '/' || coalesce(credit_rate, '') FROM g_sale"_s)
                 .toString(),
             u"1/"_s);
    QCOMPARE(db.value(u"SELECT PREFIX5 FROM farmsys"_s).toString(),
             Schema::defaultPaymentPrefix());
    // The indexes a fresh file has, and no other.
    QStringList indexes;
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& i : t.indexes)
            indexes << i.name;
    }
    indexes.sort();
    // The index names in sqlite_master, with SQLite's own excluded, must equal the definition's
    // set: the old date and product_type indexes are gone, and the new ones are present.
    QCOMPARE(db.value(u"SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                      "WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name)"_s)
                 .toString(),
             indexes.join(u','));
    // Closed, so that the second upgrade run finds the file free.
    db.close();

    // A second run finds nothing to do and keeps no further copy.
    const SchemaUpgrade::Outcome again = WorkingFolder::upgradeStore(folder.path());
    QVERIFY(!again.error);
    // upgraded() is false for a file that is already current, and no backup path is set.
    QVERIFY(!again.upgraded());
    QVERIFY(again.backup.isEmpty());
    // prepareForOpening then has neither a problem nor a notice to report for the upgraded folder.
    const WorkingFolder::Opening opening = WorkingFolder::prepareForOpening(folder.path());
    QVERIFY(opening.problem.isEmpty());
    QVERIFY(opening.notice.isEmpty());
}

void tst_Schema::newerFileRefused()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    // One above the current version, as a later program would write it.
    const int newer = SchemaUpgrade::currentVersion() + 1;
    {
        Database db;
        // The scope ends the connection before the folder is examined.
        QVERIFY(!db.exec(u"PRAGMA user_version = %1"_s.arg(newer)));
    }
    const QString refusal = WorkingFolder::prepareForOpening(folder.path()).problem;
    // The refusal is exactly the text newerStoreMessage builds for that version, and it must
    // contain the Thai phrase checked below.
    QCOMPARE(refusal, SchemaUpgrade::newerStoreMessage(newer));
    QVERIFY(refusal.contains(u"รุ่นที่ใหม่กว่า"_s));
    // upgradeStore refuses with the same text instead of upgrading.
    const SchemaUpgrade::Outcome out = WorkingFolder::upgradeStore(folder.path());
    QCOMPARE(out.error.text, refusal);
    // Nothing was copied or changed.
    QVERIFY(out.backup.isEmpty());
    // No file named as the database file followed by a further suffix appears in the folder.
    QCOMPARE(QDir(folder.path()).entryList({u"dat_farm.ABS.*"_s}, QDir::Files), QStringList());
    Database db;
    // The stored version is left as it was written.
    QCOMPARE(SchemaUpgrade::storedVersion(db).value, newer);
}

void tst_Schema::taxPartyIds_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("numberOk");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("branchOk");
    QTest::addColumn<QString>("printed");
    // An empty number and an empty branch are both accepted, and they print as nothing.
    QTest::newRow("none given") << u""_s << true << u""_s << true << u""_s;
    // The head-office branch is printed as given.
    QTest::newRow("valid, head office") << u"0105536000313"_s << true << u"สำนักงานใหญ่"_s << true
                                        << u"สำนักงานใหญ่"_s;
    // A five-digit branch is accepted and printed after a Thai label; the four-digit 0001 and the
    // six-digit 000012 in the rows below are refused.
    QTest::newRow("valid, branch") << u"3101001234565"_s << true << u"00012"_s << true
                                   << u"สาขาที่ 00012"_s;
    // Differs from the valid number above only in the last digit, so only the check digit is
    // wrong.
    QTest::newRow("wrong check digit") << u"3101001234566"_s << false << u"0001"_s << false
                                       << u""_s;
    QTest::newRow("12 digits") << u"310100123456"_s << false << u"000012"_s << false << u""_s;
    QTest::newRow("letters") << u"31010012345X5"_s << false << u"สาขา1"_s << false << u""_s;
}

void tst_Schema::taxPartyIds()
{
    QFETCH(QString, number);
    QFETCH(bool, numberOk);
    QFETCH(QString, branch);
    QFETCH(bool, branchOk);
    QFETCH(QString, printed);
    QCOMPARE(TaxPartyId::numberProblem(number).isEmpty(), numberOk);
    // Every number problem must contain the Thai term the test checks for.
    if (!numberOk)
        QVERIFY(TaxPartyId::numberProblem(number).contains(u"เลขประจำตัวผู้เสียภาษี"_s));
    QCOMPARE(TaxPartyId::branchProblem(branch).isEmpty(), branchOk);
    // branchText is checked only for accepted branches; refused rows carry an empty printed column
    // that is never read.
    if (branchOk)
        QCOMPARE(TaxPartyId::branchText(branch), printed);
}

QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
