// Printed trading documents: settings, titles and layouts, caption sets, page breaks, margins,
// heading texts, lines, footer figures, the logo, and the print request with its preview.
// Checks read the laid-out pages; PDF files are checked only for pages and paper.
#include "database.h"
#include "document.h"
#include "numbermask.h"
#include "paymentqrblock.h"
#include "printdocument.h"
#include "promptpay.h"
#include "receiptlayout.h"
#include "report/reportpainter.h"
#include "report/reportpreview.h"
#include "scripteddialogs.h"
#include "testfolder.h"
#include "thaifonts.h"
#include "thaitext.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Registering the enums lets QTest::addColumn and QFETCH carry TradingMode and DocumentLayoutKind
// values in data rows.
Q_DECLARE_METATYPE(TradingMode)
Q_DECLARE_METATYPE(DocumentLayoutKind)

namespace
{

// A line as the test writes it; the amount is the model's.
struct Line {
    // The defaults make one untaxed unit at 100 with no discount, so a default Line prints a line
    // amount of 100.00; a line taxed at 7 then gives the 107.00 grand total that captionSets
    // expects.
    double qty = 1;
    double price = 100;
    double disc = 0;
    double taxRate = 0;
    // Stored as ACCESSORY_SN; when it is not empty, the line prints this text on a second row
    // under its name (see lineRows), which is why "T" lines take more height in pageBreaks.
    QString extraText;
    QString code = u"P001"_s;
    QString name = u"อาหารไก่ไข่"_s;
    QString unit = u"กระสอบ"_s;
};

// Titles that the layout must choose: the delivery note for document kind "0", the receipt for
// "1", the set for "2", and the purchase title for every purchase mode whatever the kind.
const QString kTitleDelivery = u"ใบส่งสินค้า"_s;
const QString kTitleReceipt = u"ใบเสร็จรับเงิน / ใบกำกับภาษี"_s;
const QString kTitleSet = u"เอกสารชุด"_s;
const QString kTitlePurchase = u"ใบสั่งซื้อ"_s;

// Heading and footer heights and line heights of the two layouts.
struct Shape {
    double paperHeight;
    double heading;
    double footer;
    double line;
    double tallLine;
};
// The half page is 139.7 mm high, exactly half of the full page's 279.4; the line heights are
// pixel values turned into millimetres with pxToMm, so they follow whatever scale pxToMm uses.
const Shape kHalf{139.7, 58.7, 21.2, pxToMm(22), pxToMm(48)};
const Shape kFull{279.4, 91.0, 81.8, pxToMm(25), pxToMm(69)};

const Shape& shapeOf(bool fullPage)
{
    return fullPage ? kFull : kHalf;
}

// Runs one statement and records a test failure carrying the store's error text when the statement
// fails.
void exec(Database& db, const QString& sql, const QVariantMap& params = {})
{
    const StoreError e = db.exec(sql, params);
    QVERIFY2(!e, qPrintable(e.text));
}

// Column names go into the SQL through arg() while values are bound as :pvalue; with no WHERE
// clause, each UPDATE sets the column on every farmsys row.
void setSettings(Database& db, const QList<std::pair<QString, QVariant>>& values)
{
    // Column names are the test's own constants.
    for (const auto& [column, value] : values)
        exec(db, u"UPDATE farmsys SET %1 = :pvalue"_s.arg(column), {{u":pvalue"_s, value}});
}

// Inserts only the code and name, then runs one keyed UPDATE per extra column, so a party can be
// given any subset of its columns in any order.
void addParty(Database& db, TradingMode mode, const QString& code, const QString& name,
              const QList<std::pair<QString, QString>>& more = {})
{
    exec(db,
         u"INSERT INTO %1 (CUST_NO, CUST_NAME) VALUES (:pcust_no, :pcust_name)"_s.arg(
             Trading::partyTable(mode)),
         {{u":pcust_no"_s, code}, {u":pcust_name"_s, name}});
    for (const auto& [column, value] : more)
        exec(db,
             u"UPDATE %1 SET %2 = :pvalue WHERE CUST_NO = :pcust_no"_s.arg(
                 Trading::partyTable(mode), column),
             {{u":pvalue"_s, value}, {u":pcust_no"_s, code}});
}

// The header always carries salesperson E07, a VAT rate of 7 and an empty paid flag; captionSets
// checks that E07 comes back as doc.saleNo.
void addHeader(Database& db, TradingMode mode, const QString& documentNo, const QDate& date,
               double discount)
{
    exec(db,
         u"INSERT INTO %1 (bill_no, bill_date, discount, sale_no, vat, fg_paid) "
         "VALUES (:pbill_no, :pbill_date, :pdiscount, 'E07', 7, '')"_s.arg(
             Trading::headerTable(mode)),
         {{u":pbill_no"_s, documentNo}, {u":pbill_date"_s, date}, {u":pdiscount"_s, discount}});
}

// One INSERT per Line in the given order. TOTAL is computed with Trading::lineAmount, so the
// stored amount matches what the model would compute; the line date is fixed and need not match
// the header date.
void addLines(Database& db, TradingMode mode, const QString& documentNo, const QString& party,
              const QList<Line>& lines)
{
    for (const Line& l : lines) {
        exec(db,
             u"INSERT INTO %1 (BILL_NO, BILL_DATE, CUST_NO, ACCESSORY_NO, ACCESSORY_NAME, "
             "ACCESSORY_TYPE, ACCESSORY_SN, QTY, UNIT_NAME, PRICE, DISC_RATE, TAX_STATUS, "
             "TAX_RATE, TOTAL, FG_CLEAR, STK_POST, PROJ_NO, SALE_NO, PROJ_TYPE) VALUES "
             "(:pbill_no, :pbill_date, :pcust_no, :paccessory_no, :paccessory_name, '1', "
             ":paccessory_sn, :pqty, :punit_name, :pprice, :pdisc_rate, '', :ptax_rate, "
             ":ptotal, '0', 1, '', 'E07', '1')"_s.arg(Trading::lineTable(mode)),
             {{u":pbill_no"_s, documentNo},
              {u":pbill_date"_s, QDate(2026, 2, 1)},
              {u":pcust_no"_s, party},
              {u":paccessory_no"_s, l.code},
              {u":paccessory_name"_s, l.name},
              {u":paccessory_sn"_s, l.extraText},
              {u":pqty"_s, l.qty},
              {u":punit_name"_s, l.unit},
              {u":pprice"_s, l.price},
              {u":pdisc_rate"_s, l.disc},
              {u":ptax_rate"_s, l.taxRate},
              {u":ptotal"_s, Trading::lineAmount(l.qty, l.price, l.disc)}});
    }
}

// Lines from a pattern: "s" a single-row line, "T" a line with extra text.
QList<Line> linesOf(const QString& pattern)
{
    // Each character makes one line coded P001, P002, … and priced 10 × its position, so "sT"
    // gives P001 at 10 and P002 at 20 with extra text; n lines add up to 5 × n × (n + 1), e.g. 7
    // lines give 280.
    QList<Line> lines;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        Line l;
        l.code = u"P%1"_s.arg(i + 1, 3, 10, QChar(u'0'));
        l.price = 10 * (i + 1);
        if (pattern.at(i) == u'T')
            l.extraText = u"เลขที่ผลิต %1"_s.arg(i + 1);
        lines.append(l);
    }
    return lines;
}

// Texts printed by the elements of a caption group, sorted.
QStringList groupTexts(const LaidOutPage& page, const QString& group)
{
    // Matching on the group name plus a dot takes "frames.grandTotalBox" for group "frames" but
    // neither an element named just "frames" nor one named "framesX"; sorting makes the result
    // independent of the order in which items were laid out.
    QStringList texts;
    for (const LaidOutItem& item : page.items) {
        if (item.kind == LaidOutItem::Kind::Text && item.element.startsWith(group + u"."_s))
            texts.append(item.text);
    }
    texts.sort();
    return texts;
}

// Counts every non-text item of the group (frames, lines and the like), so only whether shapes
// exist or how many, not their kind, is checked.
int groupShapes(const LaidOutPage& page, const QString& group)
{
    int count = 0;
    for (const LaidOutItem& item : page.items) {
        if (item.kind != LaidOutItem::Kind::Text && item.element.startsWith(group + u"."_s))
            ++count;
    }
    return count;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Gives an empty string both when the tool fails to finish within 30 seconds and when it exits
// with a non-zero code; otherwise returns its standard output read as UTF-8.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Closes the document preview that printDocument() opens, after `inspect` has looked at it.
// It looks every 50 ms while it lives (the preview's own event loop runs the timer).
class PreviewWatcher
{
public:
    // The timer starts here, so the watcher must be constructed before printDocument() is called;
    // printDocument() only returns once the preview it shows is closed.
    explicit PreviewWatcher(std::function<void(ReportPreview&)> inspect)
        : m_inspect(std::move(inspect))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(50);
    }
    bool seen() const { return m_seen; }

private:
    // Takes the first visible ReportPreview among the top-level widgets. The timer is stopped
    // before inspecting so that a slow inspection cannot trigger a second poll; accept() then
    // closes the preview. While no preview has appeared, the timer keeps firing until the watcher
    // is destroyed.
    void poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<ReportPreview*>(widget);
            if (preview && preview->isVisible()) {
                m_timer.stop();
                m_seen = true;
                m_inspect(*preview);
                preview->accept();
                return;
            }
        }
    }

    // Called once with the preview found; it may read and save the preview but must not close it,
    // since poll() accepts the preview afterwards.
    std::function<void(ReportPreview&)> m_inspect;
    QTimer m_timer;
    // Set only in poll() when a preview was found; tests compare it with whether printing was
    // expected to reach the preview at all.
    bool m_seen = false;
};

} // namespace

// QTest runs each private slot as a case, calling init() before and cleanup() after every data
// row, so each row starts with its own folder and database.
class tst_DocumentPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void titleAndLayout_data();
    void titleAndLayout();
    void settingsReadAtEachRequest();
    void captionSets_data();
    void captionSets();
    void pageBreaks_data();
    void pageBreaks();
    void margins_data();
    void margins();
    void headingTexts_data();
    void headingTexts();
    void lineRows_data();
    void lineRows();
    void footerFigures_data();
    void footerFigures();
    void figuresAddUpAsPrinted_data();
    void figuresAddUpAsPrinted();
    void missingHeader_data();
    void missingHeader();
    void logo_data();
    void logo();
    void logoErrors_data();
    void logoErrors();
    void printRequestPreviewsAndSaves_data();
    void printRequestPreviewsAndSaves();
    void paymentQrCode_data();
    void paymentQrCode();
    void receiptLength_data();
    void receiptLength();

private:
    // A document of `mode` under a new number, with a header unless told otherwise.
    QString document(TradingMode mode, const QList<Line>& lines, double discount = 0,
                     bool header = true);
    // Lays out without printing; when `out` is given, it also receives the whole printout,
    // including ok, the chosen layout and the print request.
    LaidOutReport layOut(TradingMode mode, const QString& documentNo,
                         DocumentPrintout* out = nullptr);

    // Declared before m_db, so on destruction the database goes first and the folder after, the
    // same order that cleanup() and init() use explicitly.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<Database> m_db;
    // Never reset, so document numbers and party codes stay unique across all rows of one run, not
    // just within a case.
    int m_next = 0;
};

void tst_DocumentPrint::initTestCase()
{
    // Run once for the whole test object, before any case lays out Thai text.
    installThaiFonts();
}

void tst_DocumentPrint::init()
{
    // A fresh working folder for every case, made by the creation step (with its logo).
    resetSharedState();
    // The old database is dropped before the old folder is replaced, and the new database is
    // opened only once the new folder proves valid.
    m_db.reset();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_db = std::make_unique<Database>();
    // Party C01 is added only through these two modes; every document made by document() names C01
    // as its party.
    for (TradingMode mode : {TradingMode::SaleFlatRate, TradingMode::PurchaseFlatRate})
        addParty(*m_db, mode, u"C01"_s, u"ร้านทดสอบ"_s);
    // Baseline for every case: document kind "1", half page for sales and purchases, plain paper,
    // no logo and zero top and left margins; cases change only what they test.
    setSettings(*m_db, {{u"BILL_DEFAULT"_s, u"1"_s},
                        {u"VIEW1"_s, u"0"_s},
                        {u"VIEW5"_s, u"0"_s},
                        {u"PRN_PREVIEW"_s, u"0"_s},
                        {u"PRN_LOGO"_s, u"0"_s},
                        {u"PRN_TOP"_s, 0.0},
                        {u"PRN_LEFT"_s, 0.0}});
}

void tst_DocumentPrint::cleanup()
{
    m_db.reset();
    m_folder.reset();
}

QString tst_DocumentPrint::document(TradingMode mode, const QList<Line>& lines, double discount,
                                    bool header)
{
    // The number is "DOC", then the mode code, then the counter padded to six digits, so the third
    // document gets a number ending in 000003.
    const QString documentNo =
        u"DOC%1%2"_s.arg(Trading::modeCode(mode)).arg(++m_next, 6, 10, QChar(u'0'));
    // Without a header, only lines exist under the number, which is how missingHeader builds its
    // first case.
    if (header)
        addHeader(*m_db, mode, documentNo, QDate(2026, 2, 14), discount);
    addLines(*m_db, mode, documentNo, u"C01"_s, lines);
    return documentNo;
}

LaidOutReport tst_DocumentPrint::layOut(TradingMode mode, const QString& documentNo,
                                        DocumentPrintout* out)
{
    DocumentPrintout printout = layOutDocument(*m_db, documentNo, mode);
    // A failed layout only warns and still returns the report, so the comparisons that follow fail
    // with concrete values instead of stopping here.
    if (!printout.ok)
        qWarning("laying out failed: %s", qPrintable(printout.error));
    if (out)
        *out = printout;
    return printout.report;
}

// documentKind is BILL_DEFAULT, view1 the sale layout setting and view5 the purchase layout
// setting. In the rows, sales follow VIEW1 and purchases follow VIEW5: "0" half page, "1" and "2"
// full page, "3" the 80 mm receipt for sales only, and "4" or an empty value no layout.
void tst_DocumentPrint::titleAndLayout_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("documentKind");
    QTest::addColumn<QString>("view1");
    QTest::addColumn<QString>("view5");
    QTest::addColumn<DocumentLayoutKind>("layout");
    QTest::addColumn<QString>("title");

    using K = DocumentLayoutKind;
    QTest::newRow("sale, delivery note, half page")
        << TradingMode::SaleFlatRate << u"0"_s << u"0"_s << u"1"_s << K::HalfPage << kTitleDelivery;
    QTest::newRow("VAT sale, receipt, full page")
        << TradingMode::SaleVat << u"1"_s << u"1"_s << u"0"_s << K::FullPage << kTitleReceipt;
    QTest::newRow("sale, document set, made-to-order layout")
        << TradingMode::SaleFlatRate << u"2"_s << u"2"_s << u"0"_s << K::FullPage << kTitleSet;
    QTest::newRow("sale, unknown layout prints nothing")
        << TradingMode::SaleVat << u"1"_s << u"4"_s << u"0"_s << K::None << kTitleReceipt;
    QTest::newRow("sale, 80 mm receipt")
        << TradingMode::SaleVat << u"1"_s << u"3"_s << u"0"_s << K::Receipt << kTitleReceipt;
    QTest::newRow("purchase: the receipt is for sales only")
        << TradingMode::PurchaseFlatRate << u"0"_s << u"0"_s << u"3"_s << K::None << kTitlePurchase;
    QTest::newRow("purchase follows VIEW5") << TradingMode::PurchaseFlatRate << u"0"_s << u"1"_s
                                            << u"0"_s << K::HalfPage << kTitlePurchase;
    QTest::newRow("VAT purchase with receipt kind, full page")
        << TradingMode::PurchaseVat << u"1"_s << u"0"_s << u"1"_s << K::FullPage << kTitlePurchase;
    QTest::newRow("purchase, empty layout prints nothing")
        << TradingMode::PurchaseVat << u"0"_s << u"0"_s << u""_s << K::None << kTitlePurchase;
}

void tst_DocumentPrint::titleAndLayout()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, documentKind);
    QFETCH(QString, view1);
    QFETCH(QString, view5);
    QFETCH(DocumentLayoutKind, layout);
    QFETCH(QString, title);

    // The document exists before the settings change, which shows that the layout reads the
    // settings at layout time rather than when the document is stored.
    const QString documentNo = document(mode, linesOf(u"ss"_s));
    setSettings(*m_db,
                {{u"BILL_DEFAULT"_s, documentKind}, {u"VIEW1"_s, view1}, {u"VIEW5"_s, view5}});
    DocumentPrintout out;
    const LaidOutReport report = layOut(mode, documentNo, &out);
    QVERIFY(out.ok);
    QCOMPARE(out.layout, layout);
    QCOMPARE(out.request.title, title);
    // Laying out also publishes the title and number in the shared print settings, so they are
    // checked there as well as on the request.
    QCOMPARE(sharedState().printSettings.documentTitle, title);
    QCOMPARE(sharedState().printSettings.documentNumber, documentNo);

    // With no layout the request still has its title, but no pages are produced.
    if (layout == DocumentLayoutKind::None) {
        QCOMPARE(report.pageCount(), 0);
        return;
    }
    if (layout == DocumentLayoutKind::Receipt) {
        // Only the receipt's width is fixed; its length depends on its content (see
        // receiptLength).
        QCOMPARE(report.paperSize.width(), ReceiptLayout::kPaperWidth);
    } else {
        QCOMPARE(report.paperSize.height(),
                 shapeOf(layout == DocumentLayoutKind::FullPage).paperHeight);
        // 215.9 mm is 8.5 inches, the width that pdfinfo later reports as 612 pts.
        QCOMPARE(report.paperSize.width(), 215.9);
    }
    QCOMPARE(report.title, title);
    // A document set prints no title of its own.
    QCOMPARE(report.pages.at(0).text(u"title.text"_s), documentKind == u"2"_s ? QString() : title);
    QCOMPARE(report.pages.at(0).text(u"doc.number"_s), documentNo);
}

// One document is laid out three times with settings changed in between, so each result shows that
// the latest settings were read.
void tst_DocumentPrint::settingsReadAtEachRequest()
{
    const QString documentNo = document(TradingMode::SaleVat, linesOf(u"s"_s));
    auto print = [&]() { return layOut(TradingMode::SaleVat, documentNo); };

    setSettings(*m_db, {{u"BILL_DEFAULT"_s, u"1"_s}, {u"VIEW1"_s, u"0"_s}});
    LaidOutReport report = print();
    QCOMPARE(report.title, kTitleReceipt);
    QCOMPARE(report.paperSize.height(), kHalf.paperHeight);

    // A document kind that is none of the three leaves the last choice in force.
    setSettings(*m_db, {{u"BILL_DEFAULT"_s, u"9"_s}, {u"VIEW1"_s, u"1"_s}});
    // Kind "9" leaves the receipt title from the previous request, while VIEW1 "1" switches to the
    // full page in the same request.
    report = print();
    QCOMPARE(report.title, kTitleReceipt);
    QCOMPARE(report.paperSize.height(), kFull.paperHeight);

    setSettings(*m_db, {{u"BILL_DEFAULT"_s, u"0"_s}, {u"PRN_TOP"_s, 7.5}});
    report = print();
    QCOMPARE(report.title, kTitleDelivery);
    QCOMPARE(report.margins.top(), 7.5);
}

// preview "0" is plain paper, on which fixed captions and frames print; "1" is a preprinted form,
// on which they do not. In the rows, the document set never prints fixed captions, a title or
// signature lines, and the payment block prints only for receipts on the full page.
void tst_DocumentPrint::captionSets_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("documentKind");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<bool>("fixed"); // frames, column captions, totals captions, VAT caption
    QTest::addColumn<bool>("vatFigure");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("payee"); // "ผู้รับเงิน" among the signatures
    QTest::addColumn<bool>("signLines");
    QTest::addColumn<bool>("payment");

    const auto sale = TradingMode::SaleVat;
    for (bool full : {false, true}) {
        const char* layout = full ? "full page" : "half page";
        QTest::addRow("delivery note, plain paper, %s", layout)
            << sale << u"0"_s << u"0"_s << full << true << true << true << false << true << false;
        QTest::addRow("delivery note, form, %s", layout)
            << sale << u"0"_s << u"1"_s << full << false << true << true << false << false << false;
        QTest::addRow("receipt, plain paper, %s", layout)
            << sale << u"1"_s << u"0"_s << full << true << true << true << true << true << full;
        QTest::addRow("receipt, form, %s", layout)
            << sale << u"1"_s << u"1"_s << full << false << true << true << true << false << full;
        QTest::addRow("document set, plain paper, %s", layout)
            << sale << u"2"_s << u"0"_s << full << false << true << false << false << false
            << false;
        QTest::addRow("document set, form, %s", layout) << sale << u"2"_s << u"1"_s << full << false
                                                        << true << false << false << false << false;
    }
    QTest::newRow("purchase with the receipt set, full page")
        << TradingMode::PurchaseVat << u"1"_s << u"0"_s << true << true << true << true << true
        << true << true;
    QTest::newRow("purchase with the receipt set, half page")
        << TradingMode::PurchaseVat << u"1"_s << u"0"_s << false << true << true << true << true
        << true << false;
}

void tst_DocumentPrint::captionSets()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, documentKind);
    QFETCH(QString, preview);
    QFETCH(bool, fullPage);
    QFETCH(bool, fixed);
    QFETCH(bool, vatFigure);
    QFETCH(bool, title);
    QFETCH(bool, payee);
    QFETCH(bool, signLines);
    QFETCH(bool, payment);

    // A single 100.00 line taxed at 7 % gives a 7.00 VAT figure and a 107.00 grand total in every
    // row.
    Line taxed;
    taxed.taxRate = 7;
    const QString documentNo = document(mode, {taxed});
    setSettings(*m_db, {{u"BILL_DEFAULT"_s, documentKind},
                        {u"PRN_PREVIEW"_s, preview},
                        {u"VIEW1"_s, fullPage ? u"1"_s : u"0"_s},
                        {u"VIEW5"_s, fullPage ? u"1"_s : u"0"_s}});
    const LaidOutReport report = layOut(mode, documentNo);
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);
    const bool delivery = documentKind == u"0"_s;

    // Fixed captions and frames.
    QStringList frames = {u"เลขที่ใบกำกับ"_s, u"วันที่"_s, u"ชื่อลูกค้า"_s, u"ที่อยู่"_s};
    // The full page adds three frame captions to the four that both layouts share.
    if (fullPage)
        frames << u"รหัสลูกค้า"_s << u"อ้างถึง"_s << u"วันครบกำหนด"_s;
    QCOMPARE(groupTexts(page, u"frames"_s), fixed ? sorted(frames) : QStringList());
    QCOMPARE(groupShapes(page, u"frames"_s) > 0, fixed);
    // The grand-total box is printed only on plain paper and only on the full page.
    QCOMPARE(page.find(u"frames.grandTotalBox"_s) != nullptr, fixed && fullPage);
    const QStringList columns = {u"พนักงานขาย"_s, u"รหัสสินค้า"_s,  u"จำนวน"_s,
                                 u"หน่วย"_s,      u"รายการ"_s,   u"ราคา/หน่วย"_s,
                                 u"ลด%"_s,       u"จำนวนเงิน"_s, u"รวมเงิน "_s};
    // Compared exactly, including the trailing space in the last caption.
    QCOMPARE(groupTexts(page, u"columns"_s), fixed ? sorted(columns) : QStringList());
    QStringList totals = {u"ส่วนลดเงินสด"_s, u"รวมเงินทั้งสิ้น"_s};
    if (fullPage)
        totals << u"ราคาหลังหักส่วนลด"_s;
    QCOMPARE(groupTexts(page, u"totals"_s), fixed ? sorted(totals) : QStringList());
    // The VAT figure prints with its caption, on a delivery note too.
    QCOMPARE(groupTexts(page, u"vatCaption"_s),
             fixed ? sorted({u"ภาษี 7"_s, u"%"_s}) : QStringList());

    QCOMPARE(page.find(u"vatFigure"_s) != nullptr, vatFigure);
    if (vatFigure)
        QCOMPARE(page.text(u"vatFigure"_s), u"7.00"_s);

    // Title, with the English subtitle on the full page.
    const QString documentTitle =
        Trading::isPurchase(mode) ? kTitlePurchase : (delivery ? kTitleDelivery : kTitleReceipt);
    QStringList titles;
    if (title) {
        titles << documentTitle;
        if (fullPage)
            titles << (delivery ? u"DELIVERY ORDER"_s : u"RECEIPT"_s);
    }
    // An empty list is expected when no title prints, since groupTexts returns nothing for a
    // missing group.
    QCOMPARE(groupTexts(page, u"title"_s), sorted(titles));

    // Signatures.
    QStringList signers = {u"ผู้รับของ"_s, u"ผู้ส่งของ"_s, u"ผู้จัดการ"_s};
    if (payee)
        signers << u"ผู้รับเงิน"_s;
    QCOMPARE(groupTexts(page, u"signCaption"_s), sorted(signers));
    // One signature line per caption printed, so the receipt's extra payee adds a fourth line.
    QCOMPARE(groupShapes(page, u"signLine"_s), signLines ? int(signers.size()) : 0);

    const QStringList paymentBlock = {
        u"ชำระเงินโดย"_s, u"(  ) เงินสด"_s,
        u"(  ) บัตรเครดิต  ..............................................................................................................."_s,
        u"(  ) เช็คธนาคาร ......................... สาขา .................. เลขที่ ................ ลงวันที่ ................"_s,
        u"( ในกรณีชำระด้วยเช็ค โปรดสั่งจ่ายและขีดคร่อมในนาม บริษัทฯ เท่านั้น )"_s};
    QCOMPARE(groupTexts(page, u"payment"_s), payment ? sorted(paymentBlock) : QStringList());

    // Never printed; always printed.
    for (const LaidOutItem& item : page.items)
        QVERIFY(item.text != u"กำหนดชำระเงิน"_s);
    QCOMPARE(page.text(u"party.name"_s), u"ร้านทดสอบ"_s);
    QCOMPARE(page.text(u"doc.number"_s), documentNo);
    QCOMPARE(page.text(u"doc.saleNo"_s), u"E07"_s);
    QCOMPARE(page.text(u"sum.grandTotal"_s), u"107.00"_s);
    // The delivery acknowledgement appears on the full page only, for every kind, including the
    // document set.
    QCOMPARE(page.text(u"receiptNote"_s),
             fullPage ? u"** ได้รับสินค้าตามรายการข้างบนนี้แล้ว"_s : QString());
}

void tst_DocumentPrint::pageBreaks_data()
{
    // Rows count single-row lines: a half page holds 6 and a full page 12. Lines with extra text
    // are taller: a half page holds only 2 of them and a full page 4.
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("linesPerPage");

    QTest::newRow("half page, six lines fit") << false << u"ssssss"_s << QList<int>{6};
    QTest::newRow("half page, seven lines run over") << false << u"sssssss"_s << QList<int>{6, 1};
    QTest::newRow("half page, three lines with extra text run over")
        << false << u"TTT"_s << QList<int>{2, 1};
    QTest::newRow("full page, twelve lines fit") << true << u"ssssssssssss"_s << QList<int>{12};
    QTest::newRow("full page, thirteen lines run over")
        << true << u"sssssssssssss"_s << QList<int>{12, 1};
    QTest::newRow("full page, five lines with extra text run over")
        << true << u"TTTTT"_s << QList<int>{4, 1};
}

void tst_DocumentPrint::pageBreaks()
{
    QFETCH(bool, fullPage);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, linesPerPage);

    // A document discount of 5 makes the grand total differ from the total, so both figures are
    // checked on each page.
    const QString documentNo = document(TradingMode::SaleFlatRate, linesOf(pattern), 5);
    setSettings(*m_db, {{u"VIEW1"_s, fullPage ? u"1"_s : u"0"_s}});
    const LaidOutReport report = layOut(TradingMode::SaleFlatRate, documentNo);
    QCOMPARE(report.pageCount(), linesPerPage.size());

    // The whole document's figures on every page, with the heading.
    double total = 0;
    // Same sum as the linesOf prices: for 13 lines, 10 + 20 + … + 130 = 910, with a grand total of
    // 905.
    for (qsizetype i = 0; i < pattern.size(); ++i)
        total += 10 * (i + 1);
    for (const LaidOutPage& page : report.pages) {
        // Page numbers start at 1, so page.number - 1 indexes the expected count for that page.
        QCOMPARE(page.findAll(u"line.code"_s).size(), linesPerPage.at(page.number - 1));
        QCOMPARE(page.text(u"doc.number"_s), documentNo);
        QCOMPARE(page.text(u"sum.total"_s), DocumentPrint::money(total));
        QCOMPARE(page.text(u"sum.grandTotal"_s), DocumentPrint::money(total - 5));
    }
}

void tst_DocumentPrint::margins_data()
{
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("bottom");

    // The bottom margin is 22 mm minus the top margin, but never below zero: top 5 gives 17, and
    // top 30 gives 0. The right margin is always 5.08, which the check in margins() fixes.
    QTest::newRow("half page, top 5 gives bottom 17") << false << 5.0 << 12.0 << 17.0;
    QTest::newRow("full page, top 5 gives bottom 17") << true << 5.0 << 0.0 << 17.0;
    QTest::newRow("no margins leave 22 mm at the bottom") << false << 0.0 << 0.0 << 22.0;
    QTest::newRow("top 22 leaves no bottom margin") << true << 22.0 << 3.0 << 0.0;
    QTest::newRow("top above 22 gives bottom 0, not negative") << false << 30.0 << 3.0 << 0.0;
}

void tst_DocumentPrint::margins()
{
    QFETCH(bool, fullPage);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, bottom);

    const QString documentNo = document(TradingMode::SaleFlatRate, linesOf(u"s"_s));
    setSettings(
        *m_db,
        {{u"VIEW1"_s, fullPage ? u"1"_s : u"0"_s}, {u"PRN_TOP"_s, top}, {u"PRN_LEFT"_s, left}});
    const LaidOutReport report = layOut(TradingMode::SaleFlatRate, documentNo);
    QCOMPARE(report.margins, QMarginsF(left, top, 5.08, bottom));

    const Shape& shape = shapeOf(fullPage);
    const LaidOutPage& page = report.pages.at(0);
    // Lines start under the heading; the footer ends on the bottom margin.
    QVERIFY(qAbs(page.find(u"line.code"_s)->rect.y() - (top + shape.heading)) < 1e-9);
    // Starting at the paper height means a page without footer items leaves footerTop at the
    // paper's end, which the check below then rejects.
    double footerTop = shape.paperHeight;
    for (const LaidOutItem& item : page.items) {
        if (item.band == u"footer"_s)
            footerTop = qMin(footerTop, item.rect.y());
    }
    // The footer must start no higher than this and less than 1 mm lower: on the half page with
    // bottom 17, 139.7 − 17 − 21.2 = 101.5 mm.
    const double expectedFooterTop = shape.paperHeight - bottom - shape.footer;
    QVERIFY2(footerTop >= expectedFooterTop - 1e-9 && footerTop < expectedFooterTop + 1,
             qPrintable(QString::number(footerTop)));
    // With no logo, the establishment name is indented 10 px from the left margin (compare logo,
    // where the logo pushes it to 84 px).
    QCOMPARE(page.find(u"est.name"_s)->rect.x(), left + pxToMm(10));
}

void tst_DocumentPrint::headingTexts_data()
{
    // Each row gives 9 establishment values and 7 party values in the column order noted on the
    // columns, plus the 6 texts expected back.
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<QStringList>(
        "establishment");                   // name, add1, add2, add4, zip, tel, fax, email, tax id
    QTest::addColumn<QStringList>("party"); // add1, add2, add4, zip, tel, fax, email
    QTest::addColumn<QStringList>(
        "expected"); // name, address, contacts, tax id, party address, party contacts

    const QStringList fullEstablishment = {
        u"  ฟาร์มทดสอบ  "_s, u"12 หมู่ 3"_s,    u"ตำบลแม่เหียะ"_s,       u"เชียงใหม่ "_s,     u"50100"_s,
        u"053-111111"_s,    u"053-222222"_s, u"farm@example.com"_s, u"0105551234567"_s};
    const QStringList fullParty = {u"1/2 ถนนหนึ่ง"_s,      u"แขวงสอง"_s,     u"กรุงเทพฯ"_s,
                                   u"10200"_s,           u"081-2345678"_s, u"02-1234567"_s,
                                   u"shop@example.com"_s};
    // The expected texts keep the spaces exactly: the establishment name is trimmed, its address
    // and contacts begin with a space, and its email separator differs from the party's.
    const QStringList everything = {u"ฟาร์มทดสอบ"_s,
                                    u" 12 หมู่ 3 ตำบลแม่เหียะ เชียงใหม่ 50100"_s,
                                    u" Tel. 053-111111 Fax. 053-222222 Email : farm@example.com"_s,
                                    u"เลขประจำตัวผู้เสียภาษี  0105551234567"_s,
                                    u"1/2 ถนนหนึ่ง แขวงสอง กรุงเทพฯ 10200"_s,
                                    u"Tel. 081-2345678 Fax. 02-1234567 Email shop@example.com"_s};
    QTest::newRow("every part, half page") << false << fullEstablishment << fullParty << everything;
    QTest::newRow("every part, full page") << true << fullEstablishment << fullParty << everything;

    // Blank parts are left out with their separators; contacts print as stored.
    QTest::newRow("gaps") << true << QStringList{u"ฟาร์ม"_s, u""_s,      u"  "_s, u"ลำพูน"_s, u""_s,
                                                 u""_s,     u"053-9"_s, u""_s,   u" "_s}
                          << QStringList{u" "_s, u"ซอยสาม"_s, u""_s, u"51000"_s,
                                         u" "_s, u"02-9 "_s,  u""_s}
                          << QStringList{u"ฟาร์ม"_s, u" ลำพูน"_s,         u" Fax. 053-9"_s,
                                         u""_s,     u" ซอยสาม 51000"_s, u" Fax. 02-9 "_s};
    // With every part empty, every heading text is empty too, including the establishment name.
    QTest::newRow("nothing") << false << QStringList(9, QString()) << QStringList(7, QString())
                             << QStringList(6, QString());
}

void tst_DocumentPrint::headingTexts()
{
    QFETCH(bool, fullPage);
    QFETCH(QStringList, establishment);
    QFETCH(QStringList, party);
    QFETCH(QStringList, expected);

    const QStringList ofColumns = {u"OF_NAME"_s, u"OF_ADD1"_s,  u"OF_ADD2"_s,
                                   u"OF_ADD4"_s, u"OF_ZIP"_s,   u"OF_TEL"_s,
                                   u"OF_FAX"_s,  u"OF_EMAIL"_s, u"OF_TAXID"_s};
    // orbitsys is updated without a WHERE clause, so every row gets the establishment values.
    for (int i = 0; i < ofColumns.size(); ++i)
        exec(*m_db, u"UPDATE orbitsys SET %1 = :pvalue"_s.arg(ofColumns.at(i)),
             {{u":pvalue"_s, establishment.at(i)}});
    const QStringList partyColumns = {u"CUST_ADD1"_s, u"CUST_ADD2"_s, u"CUST_ADD4"_s, u"CUST_ZIP"_s,
                                      u"CUST_TEL"_s,  u"CUST_FAX"_s,  u"CUST_EMAIL"_s};
    // The party code and the document number share the counter, so each row makes its own party
    // and its own document, outside document().
    const QString code = u"H%1"_s.arg(++m_next);
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i < partyColumns.size(); ++i)
        values.append({partyColumns.at(i), party.at(i)});
    addParty(*m_db, TradingMode::SaleFlatRate, code, u"ลูกค้า "_s + code, values);
    const QString documentNo = u"HEAD%1"_s.arg(m_next);
    addHeader(*m_db, TradingMode::SaleFlatRate, documentNo, QDate(2026, 2, 14), 0);
    addLines(*m_db, TradingMode::SaleFlatRate, documentNo, code, {Line()});

    setSettings(*m_db, {{u"VIEW1"_s, fullPage ? u"1"_s : u"0"_s}});
    const LaidOutReport report = layOut(TradingMode::SaleFlatRate, documentNo);
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"est.name"_s), expected.at(0));
    QCOMPARE(page.text(u"est.address"_s), expected.at(1));
    QCOMPARE(page.text(u"est.contacts"_s), expected.at(2));
    QCOMPARE(page.text(u"est.taxId"_s), expected.at(3));
    QCOMPARE(page.text(u"party.name"_s), u"ลูกค้า "_s + code);
    QCOMPARE(page.text(u"party.address"_s), expected.at(4));
    QCOMPARE(page.text(u"party.contacts"_s), expected.at(5));
    // Only the full page prints the party code.
    QCOMPARE(page.text(u"party.code"_s), fullPage ? code : QString());
    // The year is printed in the Buddhist era, 543 years after the stored year, with day and month
    // padded to two digits.
    QCOMPARE(page.text(u"doc.date"_s), u"14/02/2569"_s);
}

void tst_DocumentPrint::lineRows_data()
{
    QTest::addColumn<bool>("fullPage");
    QTest::newRow("half page") << false;
    QTest::newRow("full page") << true;
}

void tst_DocumentPrint::lineRows()
{
    QFETCH(bool, fullPage);
    Line withText;
    withText.code = u"FD-01"_s;
    withText.name = u"อาหารหมูขุน"_s;
    // The quantity and price test the number formats: 1234.5 prints as "1,234.50", and 12345.675
    // prints with grouping and two decimals as "12,345.68".
    withText.qty = 1234.5;
    withText.price = 12345.675;
    withText.disc = 12.5;
    withText.extraText = u"ล็อต 2569/01"_s;
    Line plain;
    plain.code = u"FD-02"_s;
    const QString documentNo = document(TradingMode::SaleFlatRate, {withText, plain});
    setSettings(*m_db, {{u"VIEW1"_s, fullPage ? u"1"_s : u"0"_s}});
    const LaidOutPage page = layOut(TradingMode::SaleFlatRate, documentNo).pages.at(0);

    QCOMPARE(page.texts(u"line.code"_s), (QStringList{u"FD-01"_s, u"FD-02"_s}));
    QCOMPARE(page.texts(u"line.name"_s), (QStringList{u"อาหารหมูขุน"_s, u"อาหารไก่ไข่"_s}));
    QCOMPARE(page.texts(u"line.qty"_s), (QStringList{u"1,234.50"_s, u"1.00"_s}));
    QCOMPARE(page.texts(u"line.unit"_s), (QStringList{u"กระสอบ"_s, u"กระสอบ"_s}));
    QCOMPARE(page.texts(u"line.price"_s), (QStringList{u"12,345.68"_s, u"100.00"_s}));
    // The discount rate is printed as stored, without padding: "12.5" and "0".
    QCOMPARE(page.texts(u"line.disc"_s), (QStringList{u"12.5"_s, u"0"_s}));
    // The expected amount is formatted with the same mask from the model's own lineAmount, so the
    // check follows the model's rounding instead of repeating it.
    QCOMPARE(
        page.texts(u"line.total"_s),
        (QStringList{FormatMask(Trading::lineAmount(1234.5, 12345.675, 12.5), u"###,###,##0.00"_s),
                     u"100.00"_s}));

    // The extra text takes a second row under the name; the next line follows the tall one.
    const Shape& shape = shapeOf(fullPage);
    const QList<const LaidOutItem*> names = page.findAll(u"line.name"_s);
    const QList<const LaidOutItem*> extra = page.findAll(u"line.sn"_s);
    // Only the line with extra text gets a line.sn item.
    QCOMPARE(extra.size(), 1);
    QCOMPARE(extra.at(0)->text, u"ล็อต 2569/01"_s);
    QCOMPARE(extra.at(0)->row, 0);
    QVERIFY(qAbs(extra.at(0)->rect.y() - (names.at(0)->rect.y() + shape.line)) < 1e-9);
    QCOMPARE(extra.at(0)->rect.x(), names.at(0)->rect.x());
    // The line after the tall one starts one tall-line height below it: on the half page,
    // pxToMm(48) below the previous name instead of pxToMm(22).
    QVERIFY(qAbs(names.at(1)->rect.y() - (names.at(0)->rect.y() + shape.tallLine)) < 1e-9);
}

void tst_DocumentPrint::footerFigures_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<bool>("fullPage");
    QTest::addColumn<bool>("taxed");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("grandTotal");

    // 3 x 100.00 less 10 % at rate 7 (270.00), and 1 x 50.00 at the rate the row gives;
    // document discount 20.00, of which 16.875 falls on the taxed line: VAT 7 % of 253.125.
    QTest::newRow("VAT sale, half page")
        << TradingMode::SaleVat << false << true << u"17.72"_s << u"317.72"_s;
    QTest::newRow("VAT sale, full page")
        << TradingMode::SaleVat << true << true << u"17.72"_s << u"317.72"_s;
    QTest::newRow("flat-rate sale ignores the rates, half page")
        << TradingMode::SaleFlatRate << false << true << u"0"_s << u"300.00"_s;
    QTest::newRow("flat-rate purchase ignores the rates, full page")
        << TradingMode::PurchaseFlatRate << true << true << u""_s << u"300.00"_s;
    QTest::newRow("VAT document without a taxed line, half page")
        << TradingMode::SaleVat << false << false << u"0"_s << u"300.00"_s;
    QTest::newRow("VAT document without a taxed line, full page")
        << TradingMode::PurchaseVat << true << false << u""_s << u"300.00"_s;
}

void tst_DocumentPrint::footerFigures()
{
    QFETCH(TradingMode, mode);
    QFETCH(bool, fullPage);
    QFETCH(bool, taxed);
    QFETCH(QString, vat);
    QFETCH(QString, grandTotal);

    Line first;
    first.qty = 3;
    first.price = 100;
    first.disc = 10;
    first.taxRate = taxed ? 7 : 0;
    Line second;
    second.price = 50;
    const QString documentNo = document(mode, {first, second}, 20);
    const QString view = fullPage ? u"1"_s : u"0"_s;
    setSettings(*m_db, {{u"VIEW1"_s, view}, {u"VIEW5"_s, view}});
    // Filled with dummy values before layout, so the checks below show that layout replaced all
    // five totals.
    sharedState().documentTotals = {1, 2, 3, 4, 5};
    const LaidOutPage page = layOut(mode, documentNo).pages.at(0);

    QCOMPARE(page.text(u"sum.total"_s), u"320.00"_s);
    QCOMPARE(page.text(u"sum.discount"_s), u"20.00"_s);
    QCOMPARE(page.text(u"sum.afterDiscount"_s), fullPage ? u"300.00"_s : QString());
    QCOMPARE(page.text(u"vatFigure"_s), vat);
    QCOMPARE(page.text(u"sum.grandTotal"_s), grandTotal);
    // The amount in words appears only on the full page, wrapped in angle brackets; the size check
    // keeps an empty ThaiBahtText result from passing.
    QCOMPARE(page.text(u"words"_s),
             fullPage ? u"<"_s + ThaiBahtText(grandTotal) + u">"_s : QString());
    if (fullPage)
        QVERIFY(page.text(u"words"_s).size() > 2);

    const DocumentTotals& totals = sharedState().documentTotals;
    // The shared totals keep unrounded or model values: the total is 320 and the discount 20
    // whether or not VAT applies.
    QCOMPARE(totals.total, 320.0);
    QCOMPARE(totals.discount, 20.0);
    QCOMPARE(totals.afterDiscount, 300.0);
    QVERIFY(qAbs(totals.vat - (vat == u"17.72"_s ? 17.72 : 0.0)) < 1e-9);
    QVERIFY(qAbs(totals.grandTotal - grandTotal.toDouble()) < 1e-9);
}

void tst_DocumentPrint::figuresAddUpAsPrinted_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("billDefault");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("view");

    // Four modes, three kinds, two papers and three layouts, with the 80 mm receipt skipped for
    // purchases, make 2 × 18 + 2 × 12 = 60 rows.
    const QList<std::pair<const char*, QString>> kinds = {
        {"delivery note", u"0"_s}, {"receipt", u"1"_s}, {"document set", u"2"_s}};
    const QList<std::pair<const char*, QString>> layouts = {
        {"half page", u"0"_s}, {"full page", u"1"_s}, {"80 mm receipt", u"3"_s}};
    for (TradingMode mode : {TradingMode::SaleVat, TradingMode::SaleFlatRate,
                             TradingMode::PurchaseVat, TradingMode::PurchaseFlatRate}) {
        for (const auto& [kind, code] : kinds) {
            for (const QString& preview : {u"0"_s, u"1"_s}) {
                for (const auto& [layout, view] : layouts) {
                    if (view == u"3"_s && !Trading::isSale(mode))
                        continue;
                    QTest::addRow("mode %s, %s, %s, %s", qPrintable(Trading::modeCode(mode)),
                                  kind, preview == u"0"_s ? "plain paper" : "form", layout)
                        << mode << code << preview << view;
                }
            }
        }
    }
}

void tst_DocumentPrint::figuresAddUpAsPrinted()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, billDefault);
    QFETCH(QString, preview);
    QFETCH(QString, view);

    // Unrounded line amounts, two rates and a discount that does not divide evenly.
    Line odd;
    odd.qty = 3;
    odd.price = 33.333;
    odd.taxRate = 7;
    Line plain;
    plain.qty = 2;
    plain.price = 45.55;
    plain.disc = 5;
    plain.taxRate = 10;
    Line free;
    free.price = 19.99;
    const QString billNo = document(mode, {odd, plain, free}, 12.34);
    setSettings(*m_db, {{u"BILL_DEFAULT"_s, billDefault},
                        {u"PRN_PREVIEW"_s, preview},
                        {u"VIEW1"_s, view},
                        {u"VIEW5"_s, view}});
    const LaidOutPage page = layOut(mode, billNo).pages.at(0);

    // What a reader sees: a blank or "0" VAT is nothing.
    auto amount = [](QString text) {
        // Works in whole satang: commas are stripped and the text is parsed in the C locale, where
        // an empty text or "0" both give 0, so a blank VAT counts as no VAT. For example,
        // "1,234.50" gives 123450.
        return qRound64(QLocale::c().toDouble(text.remove(u','), nullptr) * 100);
    };
    auto figure = [&page, &amount](const QString& element) { return amount(page.text(element)); };
    const qint64 total = figure(u"sum.total"_s);
    const qint64 discount = figure(u"sum.discount"_s);
    const qint64 vat = figure(u"vatFigure"_s);
    const qint64 grand = figure(u"sum.grandTotal"_s);
    QVERIFY(total > 0);
    // 12.34 is exactly 1234 satang, whatever the mode, kind or layout.
    QCOMPARE(discount, 1234);
    if (view == u"1"_s)
        QCOMPARE(figure(u"sum.afterDiscount"_s), total - discount);
    // The footer must add up as printed: total less discount plus VAT equals the grand total to
    // the satang.
    QCOMPARE(total - discount + vat, grand);
    // The line amounts are kept unrounded: as printed, each is within half a satang of its
    // share of the total.
    const QStringList lineTexts = page.texts(u"line.total"_s);
    QCOMPARE(lineTexts.size(), 3);
    qint64 lines = 0;
    for (const QString& text : lineTexts)
        lines += amount(text);
    // With three lines, rounding each to the nearest satang can move their sum by up to 1.5
    // satang, so 2 × difference ≤ 4 allows at most 2 satang.
    QVERIFY2(2 * qAbs(lines - total) <= lineTexts.size() + 1,
             qPrintable(u"%1 %2"_s.arg(lines).arg(total)));
    // VAT is positive exactly in the VAT modes: flat-rate documents print no VAT even though two
    // of the lines carry rates.
    QCOMPARE(vat > 0, Trading::isVat(mode));
}

void tst_DocumentPrint::missingHeader_data()
{
    QTest::addColumn<bool>("lines");
    QTest::newRow("lines without a header") << true;
    QTest::newRow("neither header nor lines") << false;
}

void tst_DocumentPrint::missingHeader()
{
    QFETCH(bool, lines);
    const QString documentNo =
        lines ? document(TradingMode::SaleVat, linesOf(u"ss"_s), 0, false) : u"NOSUCH00001"_s;
    const LaidOutReport report = layOut(TradingMode::SaleVat, documentNo);
    // A missing header still yields one page, with blank number and date and a 0.00 discount.
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.text(u"doc.number"_s), QString());
    QCOMPARE(page.text(u"doc.date"_s), QString());
    QCOMPARE(page.text(u"sum.discount"_s), u"0.00"_s);
    QCOMPARE(page.findAll(u"line.code"_s).size(), lines ? 2 : 0);
    // The two linesOf lines cost 10 and 20, so the total is 30.00; the party name comes from C01
    // named on the lines, since there is no header.
    QCOMPARE(page.text(u"sum.total"_s), lines ? u"30.00"_s : u"0.00"_s);
    QCOMPARE(page.text(u"party.name"_s), lines ? u"ร้านทดสอบ"_s : QString());
}

void tst_DocumentPrint::logo_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("printed");
    QTest::newRow("on") << u"1"_s << true;
    QTest::newRow("off") << u"0"_s << false;
    // Any whole number other than 0 turns the logo on; text that is not a whole number is an error
    // (see logoErrors).
    QTest::newRow("any whole number but 0") << u"5"_s << true;
}

void tst_DocumentPrint::logo()
{
    QFETCH(QString, setting);
    QFETCH(bool, printed);
    const QString documentNo = document(TradingMode::SaleFlatRate, linesOf(u"s"_s));
    setSettings(*m_db, {{u"PRN_LOGO"_s, setting}, {u"PRN_LEFT"_s, 4.0}});
    const LaidOutPage page = layOut(TradingMode::SaleFlatRate, documentNo).pages.at(0);
    const LaidOutItem* logo = page.find(u"logo"_s);
    QCOMPARE(logo != nullptr, printed);
    if (logo)
        QVERIFY(!logo->image.isNull());
    // The logo pushes the establishment name from 10 px to 84 px right of the left margin, which
    // is set to 4 mm here.
    QCOMPARE(page.find(u"est.name"_s)->rect.x(), 4.0 + pxToMm(printed ? 84 : 10));
}

void tst_DocumentPrint::logoErrors_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("removeFile");
    // message is a piece of text that the single error dialog must contain; an empty message means
    // printing must reach the preview with no dialog.
    QTest::addColumn<QString>("message");
    QTest::newRow("logo file missing") << u"1"_s << true << u"my_logo.jpg"_s;
    QTest::newRow("not a whole number") << u"Y"_s << false << u"PRN_LOGO"_s;
    QTest::newRow("empty") << u""_s << false << u"PRN_LOGO"_s;
    QTest::newRow("logo off, file missing, prints") << u"0"_s << true << QString();
}

void tst_DocumentPrint::logoErrors()
{
    QFETCH(QString, setting);
    QFETCH(bool, removeFile);
    QFETCH(QString, message);

    // Records the dialogs that printing would show, so their kind and text can be checked.
    ScriptedDialogs dialogs;
    const QString documentNo = document(TradingMode::SaleFlatRate, linesOf(u"s"_s));
    setSettings(*m_db, {{u"PRN_LOGO"_s, setting}});
    const QString logo = m_folder->filePath(u"my_logo.jpg"_s);
    const QString away = m_folder->filePath(u"away.jpg"_s);
    if (removeFile)
        QVERIFY(QFile::rename(logo, away));
    // Puts the logo file back even when a check returns early, so the folder is complete again for
    // cleanup and later rows.
    auto restore = qScopeGuard([&] {
        if (removeFile)
            QFile::rename(away, logo);
    });

    // The inspect function does nothing; the watcher only closes the preview so that
    // printDocument() can return.
    PreviewWatcher watcher([](ReportPreview&) {});
    const bool shown = printDocument(documentNo, TradingMode::SaleFlatRate);
    // printDocument() reports true only when the preview was shown, so every error row must both
    // return false and never reach the preview.
    QCOMPARE(shown, message.isEmpty());
    QCOMPARE(watcher.seen(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(dialogs.shown.isEmpty());
        return;
    }
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Dialogs::Kind::Error);
    QVERIFY2(dialogs.lastText().contains(message), qPrintable(dialogs.lastText()));
}

void tst_DocumentPrint::printRequestPreviewsAndSaves_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("paper");
    // 612 × 396 pts is 8.5 × 5.5 inches, i.e. 215.9 × 139.7 mm; the full page is 8.5 × 11 inches.
    // For the receipt, only a width of 226 or 227 pts, with any fraction, is required and the
    // height is free, since the strip is as long as its content.
    QTest::newRow("half page") << u"0"_s << u"ssTssss"_s << 2 << u"612 x 396 pts"_s;
    QTest::newRow("full page") << u"1"_s << u"ssssssssssTss"_s << 2 << u"612 x 792 pts"_s;
    QTest::newRow("80 mm receipt") << u"3"_s << u"ssssssssssTssss"_s << 1 << u"22[67](\\.\\d+)? x \\d+"_s;
}

void tst_DocumentPrint::printRequestPreviewsAndSaves()
{
    QFETCH(QString, view);
    QFETCH(QString, pattern);
    QFETCH(int, pages);
    QFETCH(QString, paper);

    // A settled document in the creation step's database, with the logo it installs.
    ScriptedDialogs dialogs;
    // A half page holds 6 single lines, or fewer when one of them is taller, so 7 lines with one
    // extra-text line need 2 pages; the full page's 13 lines likewise need 2, and the receipt's 15
    // fit on one strip.
    const QString documentNo = document(TradingMode::SaleVat, linesOf(pattern));
    setSettings(*m_db, {{u"VIEW1"_s, view}, {u"PRN_LOGO"_s, u"1"_s}});
    const QString pdf = m_folder->filePath(u"document-%1.pdf"_s.arg(view));

    int previewPages = 0;
    QString previewTitle;
    bool saved = false;
    // Reads and saves from inside the preview's own event loop, before the watcher accepts the
    // preview; the captured values are checked only after printDocument() returns.
    PreviewWatcher watcher([&](ReportPreview& preview) {
        previewPages = preview.pageCount();
        previewTitle = preview.windowTitle();
        saved = preview.savePdf(pdf);
    });
    QVERIFY(printDocument(documentNo, TradingMode::SaleVat));
    QVERIFY(watcher.seen());
    QCOMPARE(previewPages, pages);
    QCOMPARE(previewTitle, kTitleReceipt);
    QVERIFY(saved);
    // The dialog texts are joined into the failure message, so an unexpected dialog shows what it
    // said.
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.texts().join(u"\n"_s)));

    // Skipping after the preview checks means those checks still count on machines without
    // pdfinfo.
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo is not installed");
    const QString info = runTool(u"pdfinfo"_s, {pdf});
    // The trailing newline keeps a page count such as 2 from matching the start of 20.
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+"_s + paper)), qPrintable(info));
}

// The codes expected were worked out by hand from the PromptPay format for 1,234.50 baht.
void tst_DocumentPrint::paymentQrCode_data()
{
    QTest::addColumn<TradingMode>("mode");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("expected"); // empty: no QR code

    // The same payload is expected for the half page, the full page and the 80 mm receipt, since
    // it depends only on the identifier and the amount.
    const QString mobile = u"00020101021229370016A00000067701011101130066812345678530376454071"
                           "234.505802TH63048025"_s;
    QTest::newRow("sale, half page, mobile")
        << TradingMode::SaleFlatRate << u"0"_s << u"0812345678"_s << mobile;
    QTest::newRow("VAT sale, full page, 13 digits")
        << TradingMode::SaleVat << u"1"_s << u"1103700123458"_s
        << u"00020101021229370016A00000067701011102131103700123458530376454071234.505802TH"
           "6304BA22"_s;
    QTest::newRow("VAT sale, half page, e-wallet")
        << TradingMode::SaleVat << u"0"_s << u"004999000288505"_s
        << u"00020101021229390016A0000006770101110315004999000288505530376454071234.505802TH"
           "6304F3E2"_s;
    QTest::newRow("sale, full page, mobile")
        << TradingMode::SaleFlatRate << u"1"_s << u"0812345678"_s << mobile;
    QTest::newRow("sale, 80 mm receipt, mobile")
        << TradingMode::SaleFlatRate << u"3"_s << u"0812345678"_s << mobile;
    // Purchases never print a code, even with an identifier on file.
    QTest::newRow("purchase: never") << TradingMode::PurchaseFlatRate << u"0"_s
                                     << u"0812345678"_s << QString();
    QTest::newRow("VAT purchase, full page: never") << TradingMode::PurchaseVat << u"1"_s
                                                     << u"0812345678"_s << QString();
    QTest::newRow("no identifier: no code") << TradingMode::SaleFlatRate << u"1"_s << QString()
                                            << QString();
}

void tst_DocumentPrint::paymentQrCode()
{
    QFETCH(TradingMode, mode);
    QFETCH(QString, view);
    QFETCH(QString, identifier);
    QFETCH(QString, expected);

    // 1,234.50 baht, with no VAT in either mode.
    Line line;
    // 2 × 617.25 = 1,234.50, untaxed, so the grand total is the same in both VAT and flat-rate
    // modes.
    line.qty = 2;
    line.price = 617.25;
    const QString documentNo = document(mode, {line});
    exec(*m_db, u"UPDATE orbitsys SET OF_PROMPTPAY = :pvalue"_s, {{u":pvalue"_s, identifier}});
    setSettings(*m_db, {{u"VIEW1"_s, view}, {u"VIEW5"_s, view}, {u"PRN_PREVIEW"_s, u"0"_s}});
    DocumentPrintout out;
    const LaidOutReport report = layOut(mode, documentNo, &out);
    QVERIFY(out.ok);
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.first();
    const LaidOutItem* code = page.find(PaymentQrBlock::kCode);
    if (expected.isEmpty()) {
        QVERIFY(!code);
        QVERIFY(page.text(PaymentQrBlock::kCaption).isEmpty());
        QVERIFY(page.text(PaymentQrBlock::kAmount).isEmpty());
        return;
    }
    QVERIFY(code);
    QCOMPARE(code->text, expected);
    // Besides the hand-worked payload, the code must match PromptPay::payload for the grand total
    // that layout published in the shared state.
    QCOMPARE(code->text, PromptPay::payload(identifier, sharedState().documentTotals.grandTotal));
    QCOMPARE(page.text(PaymentQrBlock::kCaption), u"สแกนจ่ายด้วยพร้อมเพย์"_s);
    QCOMPARE(page.text(PaymentQrBlock::kAmount), u"1,234.50 บาท"_s);
    // A quiet zone of four modules on every side.
    QRectF dark;
    // The union of the dark module squares is the symbol itself, without its quiet zone.
    for (const QRectF& square : code->squares)
        dark = dark.united(square);
    // The code's width minus the symbol's width is 8 modules, 4 on each side; for example, 30 mm
    // against 26 mm gives 0.5 mm per module.
    const double module = (code->rect.width() - dark.width()) / 8;
    QVERIFY(module > 0.25);
    // Each margin is compared in hundredths of a module, so 400 means four modules within
    // rounding; the right margin then follows from the width.
    QCOMPARE(qRound((dark.left() - code->rect.left()) / module * 100), 400);
    QCOMPARE(qRound((dark.top() - code->rect.top()) / module * 100), 400);
    QCOMPARE(qRound((code->rect.bottom() - dark.bottom()) / module * 100), 400);
    // Nothing else prints over the code and its quiet zone.
    for (const LaidOutItem& item : page.items) {
        // Empty text items print nothing, so they are allowed to overlap the code.
        if (&item == code || (item.kind == LaidOutItem::Kind::Text && item.text.isEmpty()))
            continue;
        // Shrinking the code's rectangle by 0.1 mm on each side lets neighbours touch its edge
        // without counting as overlap.
        QVERIFY2(!item.rect.intersects(code->rect.adjusted(0.1, 0.1, -0.1, -0.1)),
                 qPrintable(item.element));
    }

    // What a reader makes of the printed page.
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty()
        || QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        QSKIP("pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed");
    const QString pdf = m_folder->filePath(u"qr.pdf"_s);
    QString error;
    // The laid-out report is written straight to PDF, without the preview, and then rasterised so
    // a barcode reader can decode what would be printed.
    QVERIFY2(writeReportPdf(report, pdf, &error), qPrintable(error));
    const QString png = m_folder->filePath(u"qr"_s);
    // 200 dpi greyscale; -singlefile makes pdftoppm write exactly png + ".png" for the single
    // page.
    runTool(u"pdftoppm"_s, {u"-r"_s, u"200"_s, u"-gray"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
    QVERIFY(QFile::exists(png + u".png"_s));
    // zbarimg prints only the decoded data, which must equal the expected payload once trimmed of
    // its line ending.
    QCOMPARE(runTool(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png + u".png"_s}).trimmed(), expected);
}

void tst_DocumentPrint::receiptLength_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("one line, QR code") << 1 << u"0812345678"_s;
    QTest::newRow("forty lines, QR code") << 40 << u"0812345678"_s;
    QTest::newRow("three lines, no QR code") << 3 << QString();
}

// The receipt is one strip as long as its lines need: everything on one page, the thanks last,
// close to the paper's end.
void tst_DocumentPrint::receiptLength()
{
    QFETCH(int, lines);
    QFETCH(QString, identifier);
    // QString(lines, u's') gives that many single-row lines, with a discount of 5.
    const QString documentNo = document(TradingMode::SaleVat, linesOf(QString(lines, u's')), 5);
    exec(*m_db, u"UPDATE orbitsys SET OF_PROMPTPAY = :pvalue"_s, {{u":pvalue"_s, identifier}});
    // Large top and left margins are set deliberately: the receipt must ignore them, as the bounds
    // check below shows.
    setSettings(*m_db, {{u"VIEW1"_s, u"3"_s}, {u"PRN_TOP"_s, 30.0}, {u"PRN_LEFT"_s, 20.0}});
    const LaidOutReport report = layOut(TradingMode::SaleVat, documentNo);
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(report.paperSize.width(), ReceiptLayout::kPaperWidth);
    const LaidOutPage& page = report.pages.first();
    // Even 40 lines stay on a single page, unlike the sheet layouts.
    QCOMPARE(page.texts(u"line.total"_s).size(), lines);
    QCOMPARE(page.find(PaymentQrBlock::kCode) != nullptr, !identifier.isEmpty());
    double bottom = 0;
    for (const LaidOutItem& item : page.items) {
        // Inside the 72 mm the printer prints, whatever offsets the sheet layouts are given.
        QVERIFY2(item.rect.left() >= 4 - 1e-9 && item.rect.right() <= 76 + 1e-9,
                 qPrintable(item.element));
        bottom = qMax(bottom, item.rect.bottom());
    }
    const LaidOutItem* thanks = page.find(u"thanks"_s);
    QVERIFY(thanks);
    QCOMPARE(thanks->text, u"ขอบคุณครับ/ค่ะ"_s);
    // The thanks line must be the lowest item on the strip.
    QCOMPARE(thanks->rect.bottom(), bottom);
    // The strip ends between 2 and 6 mm below its lowest item, so its length follows the content
    // and not a fixed size.
    QVERIFY(bottom < report.paperSize.height() - 2);
    QVERIFY(bottom > report.paperSize.height() - 6);
}

// Builds the test's main(), which creates the application object the previews need and runs every
// case.
QTEST_MAIN(tst_DocumentPrint)
#include "tst_documentprint.moc"
