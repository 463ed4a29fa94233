// The home screen's figures against statements of the test's own, on documents around two
// days: one whose last month lies in the year before, one whose last month ends on a leap day.
#include "database.h"
#include "documentfixtures.h"
#include "homefigures.h"
#include "testfolder.h"
#include "teststore.h"

#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks the home screen's figures, as HomeFiguresReader::read gives them, against figures the
// test works out itself from the same database. Each test function runs once for every store row
// that TestStore::addRows adds. Each run gets a fresh TestFolder from init, with the product FEED
// in it, and cleanup drops that folder. tradeAgainstStatements settles documents around two date
// edges and compares each period and the twelve months with expectedTrade's SQL.
// reorderAndProjects checks the low-stock list and the open projects, and pastDueOwed checks the
// past-due amounts. Amounts are compared as whole satang.
void exec(Database& db, const QString& sql, const QVariantMap& params = {})
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// Satang, so that sums compare whole.
qint64 satang(double amount)
{
    // Rounds to the nearest whole satang so that doubles differing only in their last bits compare
    // equal: 0.1 + 0.2 gives 30, just as 0.3 does.
    return qRound64(amount * 100);
}

// The trade figures of a period by statements of the test's own: the lines of the period's
// headers less the headers' discounts, and the headers counted.
TradeFigures expectedTrade(Database& db, const QDate& from, const QDate& to)
{
    // Two passes fill the two sides: sales read g_sale headers with their outstock lines,
    // purchases read g_buy headers with their instock lines.
    TradeFigures f;
    // BETWEEN includes both bounds, so passing the same date as from and to sums a single day.
    const QVariantMap range{{u":pa"_s, from}, {u":pb"_s, to}};
    for (const bool sale : {true, false}) {
        const QString head = sale ? u"g_sale"_s : u"g_buy"_s;
        const QString lines = sale ? u"outstock"_s : u"instock"_s;
        // The line totals of the headers in range, less those headers' own discounts. A sale whose
        // lines total 400 with a discount of 10 counts as 390.
        const double amount =
            db.value(u"select sum(l.total) from %1 h join %2 l on l.bill_no = h.bill_no "
                     "where h.bill_date between :pa and :pb"_s.arg(head, lines),
                     range)
                .toDouble()
            - db.value(u"select sum(discount) from %1 where bill_date between :pa and :pb"_s.arg(
                           head),
                       range)
                  .toDouble();
        // Counts headers, not lines, so a header in range counts as one document however many
        // lines it has.
        const qint64 count =
            db.value(u"select count(*) from %1 where bill_date between :pa and :pb"_s.arg(head),
                     range)
                .toLongLong();
        (sale ? f.sales : f.purchases) = amount;
        (sale ? f.saleDocuments : f.purchaseDocuments) = count;
    }
    return f;
}

QString describe(const TradeFigures& f)
{
    // Puts all four figures into one string, so a failed QCOMPARE shows them together. Amounts go
    // through satang and counts print as they are.
    return u"sales %1 (%2), purchases %3 (%4)"_s.arg(satang(f.sales)).arg(f.saleDocuments)
        .arg(satang(f.purchases)).arg(f.purchaseDocuments);
}

} // namespace

class tst_HomeFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Global data: every test function below runs once for each row added here.
    void initTestCase_data() { TestStore::addRows(); }
    void init();
    void cleanup() { m_folder.reset(); }

    void tradeAgainstStatements_data();
    void tradeAgainstStatements();
    void reorderAndProjects();
    void pastDueOwed();

private:
    // Created in init and dropped in cleanup, so each test function and each store row works in a
    // folder of its own.
    std::unique_ptr<TestFolder> m_folder;
};

void tst_HomeFigures::init()
{
    TestStore::useRow();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    Database db;
    // FEED starts with a stock of 100, a tax rate of 7 and a reorder level of 0.
    // tradeAgainstStatements settles every one of its documents on this product.
    exec(db, u"insert into product (pro_no, pro_name, pro_type, pro_unit, tax_rate, cut_stock, "
             "pro_total, pro_rorder) values ('FEED', 'อาหาร', '1', 'กระสอบ', 7, '1', 100, 0)"_s);
}

void tst_HomeFigures::tradeAgainstStatements_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<QDate>>("dates"); // of a sale and a purchase each
    // Twelve months ending in January 2027 begin in February 2026, so 31 January and 1 February
    // 2026 sit either side of the first month. 1 December starts last month, the 15th is its same
    // day and the 16th falls just past it. 16 January 2027 is after today and must count nowhere.
    QTest::newRow("last month in the year before")
        << QDate(2027, 1, 15)
        << QList<QDate>{{2026, 1, 31}, {2026, 2, 1},  {2026, 12, 1}, {2026, 12, 15},
                        {2026, 12, 16}, {2027, 1, 1}, {2027, 1, 15}, {2027, 1, 16}};
    // February 2024 has no 30th, so the same day last month cannot be the 30th. The 28th, the 29th
    // and 1 March sit around that edge. 31 March and 1 April 2023 straddle the start of the twelve
    // months that end in March 2024.
    QTest::newRow("last month ends on a leap day")
        << QDate(2024, 3, 30)
        << QList<QDate>{{2023, 3, 31}, {2023, 4, 1}, {2024, 2, 1},  {2024, 2, 28},
                        {2024, 2, 29}, {2024, 3, 1}, {2024, 3, 30}, {2024, 3, 31}};
}

void tst_HomeFigures::tradeAgainstStatements()
{
    QFETCH(QDate, today);
    QFETCH(QList<QDate>, dates);
    Database db;
    // Amounts that tell the documents apart; a discount on every other one.
    double price = 100;
    for (const QDate& date : dates) {
        for (const TradingMode mode : {TradingMode::SaleVat, TradingMode::PurchaseFlatRate}) {
            // Prices run 100, 150, 200 and so on, alternating sale and purchase. Sales take 100,
            // 200, 300 and purchases take 150, 250, 350. Only the sales at 200, 400, 600 and 800
            // are multiples of 200, so only they get the discount of 10.
            const double discount = int(price) % 200 == 0 ? 10 : 0;
            // Two units of FEED at `price`, for party P1 by employee E01 on `date`. settleDocument
            // returns the new document's number, and an empty one means it was not settled.
            QVERIFY(!settleDocument(db, mode, u"P1"_s, {{u"FEED"_s, 2, price}}, discount,
                                    u"E01"_s, date)
                         .isEmpty());
            price += 50;
        }
    }

    const StoreResult<HomeFigures> read = HomeFiguresReader::read(db, today);
    QVERIFY(read.ok());
    const HomeFigures& f = read.value;
    const HomePeriods& p = f.periods;
    // Each entry names a period and pairs the reader's figures with the inclusive dates
    // expectedTrade should sum. The same-day entries pass one date as both bounds.
    const QList<std::tuple<QString, TradeFigures, QDate, QDate>> periods = {
        {u"today"_s, f.today, today, today},
        {u"same day last month"_s, f.lastMonthDay, p.lastMonthDay(), p.lastMonthDay()},
        {u"this month"_s, f.month, p.monthStart(), today},
        {u"last month to its day"_s, f.lastMonthToDay, p.lastMonthStart(), p.lastMonthDay()},
    };
    // The period's name leads both sides of the comparison, so a failure says which period
    // differs.
    for (const auto& [name, got, from, to] : periods)
        QCOMPARE(name + u": "_s + describe(got),
                 name + u": "_s + describe(expectedTrade(db, from, to)));
    QCOMPARE(f.months.size(), 12);
    // The last of the twelve months is the month that holds today.
    QCOMPARE(f.months.last().month, p.monthStart());
    for (const MonthFigures& m : f.months) {
        // A month's range ends on its last day or on today, whichever comes first. With today on
        // 15 January 2027, January runs from the 1st to the 15th and leaves out the documents of
        // the 16th. For February 2024, 1 March less a day gives the 29th.
        const TradeFigures e =
            expectedTrade(db, m.month, std::min(m.month.addMonths(1).addDays(-1), today));
        // Only the two sums are compared here, each under the month's label so that a failing
        // month is named.
        QCOMPARE(HomeFiguresReader::monthLabel(m.month) + u' ' + QString::number(satang(m.sales))
                     + u' ' + QString::number(satang(m.purchases)),
                 HomeFiguresReader::monthLabel(m.month) + u' ' + QString::number(satang(e.sales))
                     + u' ' + QString::number(satang(e.purchases)));
    }
    // The fixture lies where it should: the days compared have documents.
    QVERIFY(f.today.saleDocuments > 0 && f.lastMonthDay.saleDocuments > 0);
    // 2567 is 2024 in the Buddhist Era (2024 + 543), and the month is abbreviated in Thai.
    QCOMPARE(HomeFiguresReader::monthLabel(QDate(2024, 2, 1)), u"ก.พ. 2567"_s);
}

// Products at or below their level, and each open project's heads, deaths and vaccinations.
void tst_HomeFigures::reorderAndProjects()
{
    Database db;
    // One statement bound once per tuple; every product gets type '1' and the same unit.
    const QString product =
        u"insert into product (pro_no, pro_name, pro_type, pro_unit, cut_stock, pro_total, "
        "pro_rorder) values (:pno, :pname, '1', 'ถุง', :pcut, :ptotal, :plevel)"_s;
    // code, stock flag, balance (opening quantity), level
    const QList<std::tuple<QString, QString, double, double>> products = {
        {u"A"_s, u"1"_s, 3, 5},  // below
        {u"B"_s, u"1"_s, 5, 5},  // at
        {u"C"_s, u"1"_s, 6, 5},  // above
        {u"D"_s, u"1"_s, -1, 0}, // no level
        {u"E"_s, u"0"_s, 0, 5},  // stock not counted
    };
    for (const auto& [code, cut, total, level] : products)
        exec(db, product,
             {{u":pno"_s, code}, {u":pname"_s, code}, {u":pcut"_s, cut}, {u":ptotal"_s, total},
              {u":plevel"_s, level}});
    // A sale of 1 takes B below its level too; a purchase of 1 lifts A to 4.
    exec(db, u"insert into product (pro_no, pro_name, pro_type, pro_unit, cut_stock, tax_rate) "
             "values ('PIG', 'สุกร', '0', 'ตัว', '1', 0)"_s);
    QVERIFY(!settleDocument(db, TradingMode::SaleFlatRate, u"C1"_s, {{u"B"_s, 1, 10}}).isEmpty());
    QVERIFY(!settleDocument(db, TradingMode::PurchaseFlatRate, u"S1"_s, {{u"A"_s, 1, 10}})
                 .isEmpty());

    const QDate today(2026, 3, 10);
    // A null QVariant typed as a date, so a missing start or end is bound as a date NULL rather
    // than as an untyped one.
    const QVariant none(QMetaType(QMetaType::QDate));
    // code, start, end
    const QList<std::tuple<QString, QVariant, QVariant>> projects = {
        {u"OPEN"_s, QDate(2026, 1, 1), none},
        {u"ENDS"_s, none, QDate(2026, 3, 10)},
        {u"DONE"_s, QDate(2025, 1, 1), QDate(2026, 3, 9)},
        {u"LATER"_s, QDate(2026, 3, 11), none},
    };
    // Against today, 10 March 2026: OPEN began in January with no end, and ENDS has no start and
    // ends today. DONE ended the day before and LATER starts tomorrow, so only OPEN and ENDS
    // belong in the glance.
    for (const auto& [code, begins, ends] : projects) {
        exec(db,
             u"insert into project (proj_no, proj_name, proj_type, proj_beg, proj_end) "
             "values (:pno, :pname, '0', :pbeg, :pend)"_s,
             {{u":pno"_s, code}, {u":pname"_s, code}, {u":pbeg"_s, begins}, {u":pend"_s, ends}});
    }
    // One purchase dated before any project start puts 20 heads on OPEN and 5 on ENDS, with a
    // project given per line.
    QVERIFY(!settleDocument(db, TradingMode::PurchaseFlatRate, u"S1"_s,
                            {{u"PIG"_s, 20, 1000, u"OPEN"_s}, {u"PIG"_s, 5, 1000, u"ENDS"_s}},
                            0, u"E01"_s, QDate(2025, 12, 1))
                 .isEmpty());
    QVERIFY(!settleDocument(db, TradingMode::SaleFlatRate, u"C1"_s,
                            {{u"PIG"_s, 4, 2000, u"OPEN"_s}})
                 .isEmpty());
    const QString death = u"insert into dead (accessory_no, dead_no, dead_name, dead_date, "
                          "dead_qty, dead_unit, dead_type, proj_no) values ('PIG', 'D', 'ตาย', "
                          ":pdate, :pqty, 'ตัว', '', :pproj)"_s;
    // The death of 28 February falls in last month and that of the 11th falls after today. Both
    // still count against the heads alive, but neither counts in this month's deaths.
    exec(db, death, {{u":pdate"_s, QDate(2026, 2, 28)}, {u":pqty"_s, 1}, {u":pproj"_s, u"OPEN"_s}});
    exec(db, death, {{u":pdate"_s, QDate(2026, 3, 1)}, {u":pqty"_s, 2}, {u":pproj"_s, u"OPEN"_s}});
    exec(db, death, {{u":pdate"_s, QDate(2026, 3, 11)}, {u":pqty"_s, 7}, {u":pproj"_s, u"OPEN"_s}});
    const QString vaccination = u"insert into vacine (accessory_no, vac_no, vac_name, vac_type, "
                                "vac_date, vac_qty, vac_unit, proj_no) values ('PIG', 'V', 'V', "
                                "'', :pdate, 1, 'ขวด', :pproj)"_s;
    // All three vaccinations go to OPEN. ENDS has no sales, deaths or vaccinations, so its glance
    // reads 5 0 0.
    for (const QDate& d : {QDate(2026, 3, 3), QDate(2026, 3, 4), QDate(2026, 3, 10)})
        exec(db, vaccination, {{u":pdate"_s, d}, {u":pproj"_s, u"OPEN"_s}});

    const StoreResult<HomeFigures> read = HomeFiguresReader::read(db, today);
    QVERIFY(read.ok());
    QStringList reorder;
    for (const ReorderItem& r : read.value.reorder)
        reorder << u"%1 %2/%3"_s.arg(r.code.trimmed()).arg(r.balance).arg(r.level);
    // C at 6 is above its level of 5, D has a level of 0 and E does not count stock. So only A and
    // B are listed, each at its balance after the moves (4), not at its opening figure.
    QCOMPARE(reorder, (QStringList{u"A 4/5"_s, u"B 4/5"_s}));
    QStringList open;
    for (const ProjectGlance& g : read.value.projects)
        open << u"%1 %2 %3 %4"_s.arg(g.code.trimmed()).arg(g.headsAlive).arg(g.deathsThisMonth)
                        .arg(g.vaccinationsThisWeek);
    // OPEN: 20 bought, 4 sold, 10 died (all time); this month 2 (the 11th is after today);
    // vaccinations from the 4th to the 10th: two.
    QCOMPARE(open, (QStringList{u"ENDS 5 0 0"_s, u"OPEN 6 2 2"_s}));
}

// What is owed past its due date: a credit document due before today less what pays it; one due
// today is not yet past due, a cash document never is.
void tst_HomeFigures::pastDueOwed()
{
    Database db;
    // F does not cut stock and has a tax rate of 0. The expected amounts below take each document
    // at its line price.
    exec(db, u"insert into product (pro_no, pro_name, pro_type, pro_unit, cut_stock, tax_rate) "
             "values ('F', 'อาหาร', '1', 'ถุง', '0', 0)"_s);
    const QDate first(2026, 3, 1);
    // Credit for 8 days from 1 March puts the due date on the 9th, the day before today.
    const QString past = settleDocument(db, TradingMode::SaleFlatRate, u"C1"_s, {{u"F"_s, 1, 1000}},
                                        0, u"E01"_s, first, {true, 8}); // due the 9th
    QVERIFY(!past.isEmpty());
    QVERIFY(!settleDocument(db, TradingMode::SaleFlatRate, u"C1"_s, {{u"F"_s, 1, 500}}, 0,
                            u"E01"_s, first, {true, 9}) // due the 10th, today
                 .isEmpty());
    // No terms are given, so this is a cash document and never past due, however old.
    QVERIFY(!settleDocument(db, TradingMode::SaleFlatRate, u"C1"_s, {{u"F"_s, 1, 700}}, 0,
                            u"E01"_s, first)
                 .isEmpty());
    // 28 days from 1 February 2026 is 1 March, so this purchase is past due on the payables side.
    QVERIFY(!settleDocument(db, TradingMode::PurchaseFlatRate, u"S1"_s, {{u"F"_s, 1, 300}}, 0,
                            u"E01"_s, QDate(2026, 2, 1), {true, 28}) // due the 1st
                 .isEmpty());
    Payments::NewPayment payment;
    payment.party = u"C1"_s;
    payment.date = first;
    payment.amount = 400;
    payment.employee = u"E01"_s;
    // Allocates the whole 400 to the document due on the 9th, which leaves 600 of its 1000.
    payment.byHand = {{past, 400}};
    QVERIFY(Payments::record(db, payment).ok());

    const StoreResult<HomeFigures> read = HomeFiguresReader::read(db, QDate(2026, 3, 10));
    QVERIFY(read.ok());
    // Of the three sales, only the one due on the 9th counts: 1000 less 400 is 600, or 60000
    // satang. The 500 due today and the cash 700 stay out.
    QCOMPARE(read.value.receivablesPastDue.documents, 1);
    QCOMPARE(satang(read.value.receivablesPastDue.amount), 60000);
    // The single payable is the purchase of 300 due on 1 March: 30000 satang.
    QCOMPARE(read.value.payablesPastDue.documents, 1);
    QCOMPARE(satang(read.value.payablesPastDue.amount), 30000);
}

QTEST_MAIN(tst_HomeFigures)
#include "tst_homefigures.moc"
