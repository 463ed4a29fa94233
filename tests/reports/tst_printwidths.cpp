// Every printed document and report laid out with the widest values a user can give: amounts
// of 999,999,999.99, 11-character document numbers, 13-digit taxpayer numbers with a 5-digit
// branch, long Thai names and addresses. Each text must print whole in its box as the painter
// draws it (one line no wider than its box, which the painter would cut, or wrapped within the
// box), and the buyer's lines inside the party frame.
#include "database.h"
#include "payments.h"
#include "employeelist.h"
#include "printdocument.h"
#include "productcard.h"
#include "productfinderscreen.h"
#include "reportcommand.h"
#include "reportscreens.h"
#include "screenregistry.h"
#include "scripteddialogs.h"
#include "sharedstate.h"
#include "streamwait.h"
#include "testfolder.h"
#include "thaifonts.h"
#include "tradereports.h"

#include <QtTest/QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Lays out every printed document and report over one database filled with the widest values. Any
// text that would not print whole fails the test, listed with its measured width and its box.
// initTestCase installs the Thai fonts, registers the report screens, makes the folder and runs
// widen once, so every test function shares the same data. documents prints each of the four wide
// documents under every document kind, paper choice and page size. reports runs every listed
// report screen, and otherPrints covers three prints that have no screen. TradingMode is declared
// a metatype so it can be a data column.
Q_DECLARE_METATYPE(TradingMode)

namespace
{

// A 13-digit taxpayer number, given to the establishment and to the party alike.
const QString kTaxId = u"0105548000127"_s;
// The five-digit branch that goes with it.
const QString kBranch = u"00002"_s;
const QString kProject = u"P9999-9999"_s;
// Fifteen-character product codes, one for each kind widen inserts: animal "0", feed "1", goods
// "2".
const QString kAnimal = u"WWW-99999999999"_s;
const QString kFeed = u"FFF-99999999999"_s;
const QString kGoods = u"GGG-99999999999"_s;
// Where a field takes a shorter text, widen and addDocument cut this name with left().
const QString kName = u"บริษัท ฟาร์มเกษตรอุตสาหกรรมก้าวหน้าแห่งภาคตะวันออกเฉียงเหนือ จำกัด"_s;
const QString kProductName = u"โคเนื้อพันธุ์บราห์มันแดงสายเลือดแท้เพศเมียอายุสิบแปดเดือน"_s;
const QString kAddress1 = u"999/999 หมู่ที่ 19 ถนนมิตรภาพสายเก่าฝั่งตะวันตก ซอยเทศบาลสามัคคี 99"_s;
const QString kAddress2 = u"ตำบลในเมือง อำเภอเมืองนครราชสีมาตะวันออกเฉียงเหนือ"_s;
const QString kAddress4 = u"จังหวัดนครราชสีมา ประเทศไทย"_s;
const QString kUnit = u"กระสอบใหญ่"_s;
// The widest amount, printed as 999,999,999.99.
constexpr double kWidest = 999999999.99;
// The date of every wide document and record, and both ends of each report's period.
const QDate kDay(2026, 6, 15);

// Runs one statement and fails the current test with the store's error text if the store returns
// one.
void exec(Database& db, const QString& sql, const QVariantMap& params = {})
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// A line of a wide document: the product and its class, the project, the figures.
struct WideLine {
    QString code;
    QString kind;
    QString project;
    double qty;
    double price;
    double disc;
    double rate;
    double total;
};

// Writes a header and its lines straight into the mode's tables, so the printed figures are
// exactly the ones given. Every line carries the same long name, serial text and unit. STK_POST is
// 1 on sale lines and 2 on purchase lines.
void addDocument(Database& db, TradingMode mode, const QString& number, const QString& party,
                 double discount, const QList<WideLine>& lines)
{
    exec(db,
         u"INSERT INTO %1 (bill_no, bill_date, discount, sale_no, vat, fg_paid) "
         "VALUES (:pbill_no, :pbill_date, :pdiscount, 'E9999', 7, '')"_s.arg(
             Trading::headerTable(mode)),
         {{u":pbill_no"_s, number}, {u":pbill_date"_s, kDay}, {u":pdiscount"_s, discount}});
    for (const WideLine& line : lines) {
        exec(db,
             u"INSERT INTO %1 (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, ACCESSORY_NAME, "
             "ACCESSORY_TYPE, ACCESSORY_SN, QTY, UNIT_NAME, PRICE, DISC_RATE, TAX_STATUS, "
             "TAX_RATE, TOTAL, FG_CLEAR, STK_POST, PROJ_NO, SALE_NO, PROJ_TYPE) VALUES "
             "(:pbill_no, :pbill_date, :pcust_no, :pno, :pname, '1', :psn, :pqty, :punit, "
             ":pprice, :pdisc, '', :prate, :ptotal, '0', :ppost, :pproj, 'E9999', :ptype)"_s.arg(
                 Trading::lineTable(mode)),
             {{u":pbill_no"_s, number},
              {u":pbill_date"_s, kDay},
              {u":pcust_no"_s, party},
              {u":pno"_s, line.code},
              {u":pname"_s, kProductName.left(45)},
              {u":psn"_s, u"เลขประจำตัวสัตว์ 9999-9999-9999 ใบรับรองสายพันธุ์"_s},
              {u":pqty"_s, line.qty},
              {u":punit"_s, kUnit},
              {u":pprice"_s, line.price},
              {u":pdisc"_s, line.disc},
              {u":prate"_s, line.rate},
              {u":ptotal"_s, line.total},
              {u":ppost"_s, Trading::isSale(mode) ? 1.0 : 2.0},
              {u":pproj"_s, line.project},
              {u":ptype"_s, line.kind}});
    }
}

// The demo farm with the widest values.
void widen()
{
    Database db;
    // The establishment takes the long name, address lines, taxpayer number and branch, and long
    // phone, fax and e-mail texts.
    exec(db,
         u"UPDATE orbitsys SET OF_NAME = :pname, OF_ADD1 = :padd1, OF_ADD2 = :padd2, "
         "OF_ADD4 = :padd4, OF_ZIP = '99999', OF_TAXID = :ptaxid, OF_BRANCH = :pbranch, "
         "OF_TEL = '0-2999-9999 ต่อ 9999', OF_FAX = '0-2999-9998 ต่อ 9998', "
         "OF_EMAIL = 'accounting.department@northeastern-agro-industries.example.com'"_s,
         {{u":pname"_s, kName}, {u":padd1"_s, kAddress1}, {u":padd2"_s, kAddress2},
          {u":padd4"_s, kAddress4}, {u":ptaxid"_s, kTaxId}, {u":pbranch"_s, kBranch}});
    // The same wide party, W9999, is both a customer and a supplier, so sales and purchases print
    // it alike.
    for (const QString& table : {u"customer"_s, u"supply"_s}) {
        exec(db,
             u"INSERT INTO %1 (CUST_NO, CUST_NAME, CUST_ADD1, CUST_ADD2, CUST_ADD4, CUST_ZIP, "
             "CUST_TEL, CUST_FAX, CUST_EMAIL, CUST_TAXNO, CUST_BRANCH, CUST_GROUP) VALUES "
             "('W9999', :pname, :padd1, :padd2, :padd4, '99999', '0-2999-9999 ต่อ 9999', "
             "'0-2999-9998 ต่อ 9998', 'purchasing.department@thai-meat-products.example.com', "
             ":ptaxid, :pbranch, 'A')"_s.arg(table),
             {{u":pname"_s, kName}, {u":padd1"_s, kAddress1}, {u":padd2"_s, kAddress2},
              {u":padd4"_s, kAddress4}, {u":ptaxid"_s, kTaxId}, {u":pbranch"_s, kBranch}});
    }
    // E9999 is the employee every wide document names, with the widest commission.
    exec(db,
         u"INSERT INTO sale (SALE_NO, SALE_NAME, SALE_COM, SALE_TEL) VALUES ('E9999', :pname, "
         ":pcom, '0-2999-9999 ต่อ 9999')"_s,
         {{u":pname"_s, kName}, {u":pcom"_s, kWidest}});
    exec(db,
         u"INSERT INTO project (PROJ_NO, PROJ_NAME, PROJ_TYPE, PROJ_MEMO) VALUES (:pno, "
         ":pname, '', '')"_s,
         {{u":pno"_s, kProject}, {u":pname"_s, kName.left(50)}});
    // One product of each kind, with buying price, selling price and stock all at the widest
    // amount.
    for (const auto& [code, kind] :
         {std::pair{kAnimal, u"0"_s}, std::pair{kFeed, u"1"_s}, std::pair{kGoods, u"2"_s}}) {
        exec(db,
             u"INSERT INTO product (PRO_NO, PRO_NAME, PRO_TYPE, ANIMAL, PRO_UNIT, PRO_GROUP, "
             "FATHER, MOTHER, BIRTH, SEX, PRO_BPRICE, PRO_SPRICE, TAX_RATE, CUT_STOCK, "
             "PRO_TOTAL) VALUES (:pno, :pname, :pkind, '', :punit, '', :pfather, :pmother, "
             ":pbirth, 'เมีย', :pbprice, :psprice, 7, '1', :ptotal)"_s,
             {{u":pno"_s, code}, {u":pname"_s, kProductName}, {u":pkind"_s, kind},
              {u":punit"_s, kUnit}, {u":pfather"_s, code}, {u":pmother"_s, code},
              {u":pbirth"_s, QDate(2024, 12, 31)}, {u":pbprice"_s, kWidest},
              {u":psprice"_s, kWidest}, {u":ptotal"_s, kWidest}});
    }
    // VAT documents whose grand total is the widest amount, with a line of the widest
    // quantity; flat-rate documents of the widest amount and discount. The animal is bought
    // for no project too (the age reports before a project is picked).
    const double net = 934579439.24;
    // 934,579,439.24 plus 7% is 999,999,999.9868, which rounds to 999,999,999.99. The feed line
    // has the widest quantity at price 0 and a 99.99 discount rate, and adds nothing.
    const QList<WideLine> vatLines = {{kAnimal, u"0"_s, QString(), 1, net, 0, 7, net},
                                      {kFeed, u"1"_s, kProject, kWidest, 0, 99.99, 7, 0}};
    // The flat-rate lines total the widest amount. The header discount of that same amount takes
    // the documents back to 0.00, which documents expects.
    const QList<WideLine> flatLines = {{kAnimal, u"0"_s, kProject, 1, kWidest, 0, 0, kWidest},
                                       {kGoods, u"2"_s, kProject, kWidest, 0, 99.99, 0, 0}};
    addDocument(db, TradingMode::SaleVat, u"INVV2999999"_s, u"W9999"_s, 0, vatLines);
    addDocument(db, TradingMode::SaleFlatRate, u"INVN1999999"_s, u"W9999"_s, kWidest, flatLines);
    addDocument(db, TradingMode::PurchaseVat, u"ORDV4999999"_s, u"W9999"_s, 0, vatLines);
    addDocument(db, TradingMode::PurchaseFlatRate, u"ORDN3999999"_s, u"W9999"_s, kWidest,
                flatLines);
    // The VAT documents on credit, part paid: what is owed and paid has wide rows too.
    for (const auto& [mode, number] : {std::pair{TradingMode::SaleVat, u"INVV2999999"_s},
                                       std::pair{TradingMode::PurchaseVat, u"ORDV4999999"_s}}) {
        // Turns both VAT documents into 30-day credit due 15 July 2026, with W9999 as the party
        // and the paid flag '0'.
        exec(db,
             u"UPDATE %1 SET cust_no = 'W9999', credit_rate = 30, due_date = :pdue, fg_paid = '0' "
             "WHERE bill_no = :pno"_s.arg(Trading::headerTable(mode)),
             {{u":pdue"_s, kDay.addDays(30)}, {u":pno"_s, number}});
        // Called after the raw update, and it must return no error.
        QVERIFY(!Payments::documentChanged(db, mode, number));
        Payments::NewPayment payment;
        payment.direction = Payments::directionOf(mode);
        payment.party = u"W9999"_s;
        payment.date = kDay;
        payment.method = Payments::Method::Cheque;
        payment.chequeNo = u"99999999"_s;
        payment.chequeBank = kName.left(30);
        // A cheque of 111,111,111.11 each way, part of each document's total, with long bank and
        // memo texts.
        payment.amount = 111111111.11;
        payment.memo = kName.left(60);
        payment.employee = u"E9999"_s;
        QVERIFY(Payments::record(db, payment).ok());
    }
    // Shared by the vaccination, illness and death records: the animal, a 40-character name, the
    // day, the widest quantity, the unit and the project.
    const QVariantMap record = {{u":pno"_s, kAnimal}, {u":pname"_s, kName.left(40)},
                                {u":pdate"_s, kDay}, {u":pqty"_s, kWidest},
                                {u":punit"_s, kUnit}, {u":pproj"_s, kProject}};
    exec(db,
         u"INSERT INTO vacine (accessory_no, vac_no, vac_name, vac_type, vac_date, vac_qty, "
         "vac_unit, proj_no) VALUES (:pno, 'V9999', :pname, '1', :pdate, :pqty, :punit, "
         ":pproj)"_s,
         record);
    // The illness statement has no quantity or unit but does have an end date. Its bindings are
    // therefore the record's, less those two, plus :pend.
    QVariantMap illness = record;
    illness.remove(u":pqty"_s);
    illness.remove(u":punit"_s);
    illness.insert(u":pend"_s, kDay);
    exec(db,
         u"INSERT INTO ill (accessory_no, ill_no, ill_name, ill_type, ill_begin_date, "
         "ill_end_date, ill_desc, proj_no) VALUES (:pno, 'I9999', :pname, '1', :pdate, :pend, "
         "'', :pproj)"_s,
         illness);
    exec(db,
         u"INSERT INTO dead (accessory_no, dead_no, dead_name, dead_date, dead_qty, dead_unit, "
         "dead_type, proj_no) VALUES (:pno, 'D9999', :pname, :pdate, :pqty, :punit, '1', "
         ":pproj)"_s,
         record);
}

// The texts of `report` that do not print whole, one line each.
QStringList cutTexts(const LaidOutReport& report)
{
    QStringList cut;
    for (const LaidOutPage& page : report.pages) {
        for (const LaidOutItem& item : page.items) {
            // reportTextFits alone decides; the width below is measured only to describe a misfit.
            if (reportTextFits(item))
                continue;
            // A wrapped item is measured as wrapped to its box width; any other item is measured
            // as one line.
            const double width = item.wordWrap
                                     ? reportWrappedTextSizeMm(item.font, item.text,
                                                               item.rect.width())
                                           .width()
                                     : reportTextWidthMm(item.font, item.text);
            // One entry per misfit: page, band/element, the quoted text, the measured width and
            // the box's width and height in mm to one decimal, marked when wrapped.
            cut << u"page %1 %2/%3 \"%4\": %5 mm in a box of %6 x %7 mm%8"_s.arg(
                QString::number(page.number), item.band, item.element, item.text,
                QString::number(width, 'f', 1), QString::number(item.rect.width(), 'f', 1),
                QString::number(item.rect.height(), 'f', 1),
                item.wordWrap ? u" (wrapped)"_s : QString());
        }
    }
    return cut;
}

} // namespace

class tst_PrintWidths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void documents_data();
    void documents();
    void reports_data();
    void reports();
    void otherPrints();

private:
    // Made in initTestCase and kept until cleanupTestCase, so the data widen writes lasts for
    // every test function.
    std::unique_ptr<TestFolder> m_folder;
};

void tst_PrintWidths::initTestCase()
{
    installThaiFonts();
    registerReportScreens();
    m_folder = std::make_unique<TestFolder>(true);
    QVERIFY(m_folder->isValid());
    // Runs once; every test function reads the same wide data and writes only settings.
    widen();
}

void tst_PrintWidths::cleanupTestCase()
{
    m_folder.reset();
}

void tst_PrintWidths::documents_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("fullPage");

    // Four documents, three kinds, two paper choices and two page sizes make 48 rows.
    const QList<std::pair<TradingMode, QString>> documents = {
        {TradingMode::SaleVat, u"INVV2999999"_s},
        {TradingMode::SaleFlatRate, u"INVN1999999"_s},
        {TradingMode::PurchaseVat, u"ORDV4999999"_s},
        {TradingMode::PurchaseFlatRate, u"ORDN3999999"_s}};
    for (const auto& [mode, number] : documents) {
        for (const QString& kind : {u"0"_s, u"1"_s, u"2"_s}) {
            for (const QString& preview : {u"0"_s, u"1"_s}) {
                for (bool full : {false, true}) {
                    QTest::addRow("%s, kind %s, %s, %s", qPrintable(number), qPrintable(kind),
                                  preview == u"0"_s ? "plain paper" : "form",
                                  full ? "full page" : "half page")
                        << mode << number << kind << preview << full;
                }
            }
        }
    }
}

void tst_PrintWidths::documents()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, number);
    QFETCH(QString, kind);
    QFETCH(QString, preview);
    QFETCH(bool, fullPage);

    Database db;
    const QString view = fullPage ? u"1"_s : u"0"_s;
    // Written before each layout, so each row prints under its own kind, paper choice and page
    // size. VIEW1 and VIEW5 both take the page size, the logo is on and both offsets are 0.
    exec(db,
         u"UPDATE farmsys SET BILL_DEFAULT = :pkind, PRN_PREVIEW = :ppreview, VIEW1 = :pview, "
         "VIEW5 = :pview5, PRN_LOGO = '1', PRN_TOP = 0, PRN_LEFT = 0"_s,
         {{u":pkind"_s, kind}, {u":ppreview"_s, preview}, {u":pview"_s, view},
          {u":pview5"_s, view}});
    const DocumentPrintout out = layOutDocument(db, number, mode);
    QVERIFY2(out.ok, qPrintable(out.error));
    QVERIFY(out.report.pageCount() > 0);
    const QStringList cut = cutTexts(out.report);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"\n"_s)));

    // The figures and the taxpayer lines whole, the party's lines inside its frame.
    const LaidOutPage& page = out.report.pages.first();
    QCOMPARE(page.text(u"doc.number"_s), number);
    // The VAT total is the rounded 999,999,999.99. The flat-rate one, the widest amount less an
    // equal discount, is 0.00.
    QCOMPARE(page.text(u"sum.grandTotal"_s),
             Trading::isVat(mode) ? u"999,999,999.99"_s : u"0.00"_s);
    // The taxpayer number and the branch may print on either item, so the two texts are joined
    // before the check.
    const QString taxLines = page.text(u"party.taxId"_s) + u' ' + page.text(u"party.branch"_s);
    QVERIFY2(taxLines.contains(kTaxId) && taxLines.contains(u"สาขาที่ 00002"_s),
             qPrintable(taxLines));
    QVERIFY(page.text(u"est.taxId"_s).contains(kTaxId));
    // Only forms with a party frame are checked. Every non-empty party item must lie wholly inside
    // that frame.
    if (const LaidOutItem* frame = page.find(u"frames.partyBox"_s)) {
        for (const LaidOutItem& item : page.items) {
            if (item.element.startsWith(u"party."_s) && !item.text.isEmpty())
                QVERIFY2(frame->rect.contains(item.rect), qPrintable(item.element));
        }
    }
}

void tst_PrintWidths::reports_data()
{
    QTest::addColumn<QString>("name");
    for (const ReportCommand::Report& report : ReportCommand::reports()) {
        // Profit and loss prints nothing; the employee list is no report screen.
        if (report.screen != u"Tprofit"_s && report.screen != u"TrepSale"_s)
            QTest::newRow(qPrintable(report.name)) << report.name;
    }
}

void tst_PrintWidths::reports()
{
    QFETCH(QString, name);
    ScriptedDialogs dialogs;
    const auto& all = ReportCommand::reports();
    const auto report = std::find_if(all.cbegin(), all.cend(),
                                     [&](const ReportCommand::Report& r) { return r.name == name; });
    QVERIFY(report != all.cend());
    // variantCode points to a member of the shared state. Storing the report's variant there
    // selects it before the screen is created.
    if (report->variantCode)
        sharedState().*report->variantCode = report->variant;
    // The widget is owned here and deleted at the end of the row. It must be a ReportScreen for
    // the rest to run.
    const std::unique_ptr<QWidget> widget(ScreenRegistry::create(report->screen));
    auto* screen = qobject_cast<ReportScreen*>(widget.get());
    QVERIFY(screen);
    screen->activate();

    // The period of the wide documents and records, and the project or the animal; a report
    // takes those of the criteria it has.
    ReportScreen::Criteria criteria;
    criteria.from = kDay.toString(Qt::ISODate);
    criteria.to = kDay.toString(Qt::ISODate);
    // Reports with "project" in their name, and feed-use, take the project; every other report
    // takes the animal.
    const bool byProject = name.contains(u"project"_s) || name == u"feed-use"_s;
    criteria.code = byProject ? kProject : kAnimal;
    // The labels of the wide party; the records of any vaccine but none, of animals older
    // than no days.
    const QMap<QString, QString> texts = {{u"fromBox"_s, u"W9999"_s}, {u"toBox"_s, u"W9999"_s}};
    if (report->screen == u"TCust_Supp_Label"_s)
        criteria.texts = texts;
    if (report->screen == u"Trep_statement"_s)
        criteria.code = u"W9999"_s;
    if (report->screen == u"Trep_day_vacine"_s)
        criteria.choices = {{u"use"_s, 1}, {u"age"_s, 0}};
    QString problem;
    // When setCriteria refuses, try again without the code, then with the code but no dates, then
    // with neither. Only a refusal of that last try fails the test, showing its problem.
    if (!screen->setCriteria(criteria, &problem)) {
        criteria.code.reset();
        if (!screen->setCriteria(criteria, &problem)) {
            criteria.from.clear();
            criteria.to.clear();
            criteria.code = byProject ? kProject : kAnimal;
            if (!screen->setCriteria(criteria, &problem)) {
                criteria.code.reset();
                QVERIFY2(screen->setCriteria(criteria, &problem), qPrintable(problem));
            }
        }
    }
    QVERIFY(screen->runQuery());
    QVERIFY(waitForStreams(screen));
    // A report with no rows would prove nothing about widths.
    QVERIFY2(screen->rowCount() > 0, "the wide rows are listed");
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u"\n"_s)));

    QList<LaidOutReport> prints;
    // Trade reports print in two layouts, and both the detailed and the summary one are checked.
    if (auto* trade = qobject_cast<TradeReportScreen*>(screen)) {
        prints << trade->layOutVariant(TradeReportScreen::PrintVariant::Detailed)
               << trade->layOutVariant(TradeReportScreen::PrintVariant::Summary);
    } else {
        prints << screen->layOutReport();
    }
    for (const LaidOutReport& print : prints) {
        QVERIFY(print.pageCount() > 0);
        const QStringList cut = cutTexts(print);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"\n"_s)));
    }
}

void tst_PrintWidths::otherPrints()
{
    // The employee list, the product finder's list and the animal card.
    Database db;
    // The employee list, laid out from the database with the wide employee E9999 in it.
    const StoreResult<LaidOutReport> employees = EmployeeListReport().layOut(db);
    QVERIFY2(employees.ok(), qPrintable(employees.error.text));
    // One finder row with the longest code and name and the widest remaining quantity and prices.
    const ReportRows found = {{{u"PRO_NO"_s, kAnimal},
                               {u"PRO_NAME"_s, kProductName},
                               {u"REMAINING"_s, kWidest},
                               {u"PRO_BPRICE"_s, kWidest},
                               {u"PRO_SPRICE"_s, kWidest}}};
    // The card is filled with the long code as sire and dam, the long name, two address texts and
    // a five-digit age.
    ProductCardData card;
    card.code = kAnimal;
    card.name = kProductName;
    card.sire = kAnimal;
    card.dam = kAnimal;
    card.birth = u"31/12/2024"_s;
    card.age = u"99999"_s;
    card.characteristics = kAddress1;
    card.remarks = kAddress2;
    const QList<std::pair<const char*, LaidOutReport>> prints = {
        {"employees", employees.value},
        {"product finder", ProductFinderReport().layOut(ReportRowList(found))},
        {"animal card", ProductCard::layOut(card)}};
    // Each print's name leads its failure message, so a failure says which of the three it was.
    for (const auto& [what, print] : prints) {
        QVERIFY2(print.pageCount() > 0, what);
        const QStringList cut = cutTexts(print);
        QVERIFY2(cut.isEmpty(), qPrintable(QLatin1StringView(what) + u": "_s + cut.join(u"\n"_s)));
    }
}

QTEST_MAIN(tst_PrintWidths)
#include "tst_printwidths.moc"
