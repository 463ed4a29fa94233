// Codes held by more than one row of a register, in a file made before the code indexes were
// unique: found and reported, never touched, and the unique index made once they are resolved.
#include "database.h"
#include "duplicatecodes.h"
#include "testfolder.h"
#include "teststore.h"
#include "workingfolder.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_DuplicateCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { TestStore::addRows(); }
    void init() { TestStore::useRow(); }
    void reportedThenMadeUnique();
};

void tst_DuplicateCodes::reportedThenMadeUnique()
{
    TestFolder folder;
    QVERIFY(folder.isValid());
    Database db(folder.location());
    // An older file: plain code indexes, and a customer code and a product code twice.
    for (const QString& index : {u"customer_no"_s, u"product_no"_s}) {
        QVERIFY(!db.exec(u"DROP INDEX %1"_s.arg(index)));
        QVERIFY(!db.exec(u"CREATE INDEX %1 ON %2 (%3)"_s.arg(
            index, index.section(u'_', 0, 0), index == u"customer_no"_s ? u"CUST_NO"_s : u"PRO_NO"_s)));
    }
    for (const QString& name : {u"ร้านเดิม"_s, u"แถวว่าง"_s})
        QVERIFY(!db.exec(u"insert into customer (cust_no, cust_name) values ('C001', :pname)"_s,
                         {{u":pname"_s, name}}));
    QVERIFY(!db.exec(u"insert into customer (cust_no, cust_name) values ('C002', 'อื่น')"_s));
    for (const QString& name : {u"โค 1"_s, u"โค 2"_s, u"โค 3"_s})
        QVERIFY(!db.exec(u"insert into product (pro_no, pro_name) values ('P1', :pname)"_s,
                         {{u":pname"_s, name}}));

    const auto found = DuplicateCodes::makeUnique(db);
    QVERIFY2(found.ok(), qPrintable(found.error.text));
    QCOMPARE(found.value.size(), 2);
    QCOMPARE(found.value.at(0).table, u"customer"_s);
    QCOMPARE(found.value.at(0).code, u"C001"_s);
    QCOMPARE(found.value.at(0).names, (QStringList{u"ร้านเดิม"_s, u"แถวว่าง"_s}));
    QCOMPARE(found.value.at(1).table, u"product"_s);
    QCOMPARE(found.value.at(1).names.size(), 3);
    const QString text = DuplicateCodes::describe(found.value);
    QVERIFY(text.contains(u"ตาราง customer รหัส \"C001\" ซ้ำกัน 2 รายการ: ร้านเดิม, แถวว่าง"_s));
    QVERIFY(text.contains(u"ตาราง product รหัส \"P1\" ซ้ำกัน 3 รายการ"_s));
    // Opening the folder tells the owner the same, and the program goes on.
    const WorkingFolder::Opening opening = WorkingFolder::prepareForOpening(folder.path());
    QVERIFY(opening.problem.isEmpty());
    QCOMPARE(opening.notice, text);
    // Nothing was removed, and those two registers still take a duplicate.
    QCOMPARE(db.value(u"select count(*) from customer"_s).toInt(), 3);
    QVERIFY(!db.exec(u"insert into customer (cust_no) values ('C002')"_s));
    QVERIFY(!db.exec(u"delete from customer where cust_no = 'C002' and cust_name is null"_s));
    // The other registers were made unique.
    QVERIFY(db.exec(u"insert into sale (sale_no) values ('X'), ('X')"_s));

    // The owner resolves the customer code: its index becomes unique.
    QVERIFY(!db.exec(u"update customer set cust_no = 'C003' where cust_name = 'แถวว่าง'"_s));
    const auto again = DuplicateCodes::makeUnique(db);
    QVERIFY(again.ok());
    QCOMPARE(again.value.size(), 1);
    QCOMPARE(again.value.first().table, u"product"_s);
    QVERIFY(db.exec(u"insert into customer (cust_no) values ('C001')"_s));
    QCOMPARE(db.value(u"select count(*) from customer"_s).toInt(), 3);
    QVERIFY(DuplicateCodes::describe({}).isEmpty());
}

QTEST_MAIN(tst_DuplicateCodes)
#include "tst_duplicatecodes.moc"
