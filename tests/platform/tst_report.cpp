/*
 * Tests the report engine through ReportDefinition::layOut and the pages it lays out: page breaks
 * and margins, nested groups with their sums, bands and elements switched between prints,
 * two-column labels, value formatting, system fields, texts fitted to their boxes, the text dump,
 * PDF output and the preview window. documentLayout and documentRows build a document-shaped
 * layout and its rows from a pattern, and the page-break and PDF cases run through them. Checks
 * that need the external pdfinfo, pdffonts or pdftotext tools skip themselves when a tool is not
 * found.
 */
#include "report/reportdefinition.h"
#include "thaifonts.h"
#include "report/reportpainter.h"
#include "report/reportpreview.h"

#include "scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// For example, 1234567.5 prints as "1,234,567.50" and 300.3 prints as "300.30".
const QString kMoney = u"##,###,##0.00"_s;

// The two trading-document shapes: paper, heading, footer, single and double line heights.
struct DocumentShape {
    QSizeF paper;
    double heading;
    double footer;
    // line is the height of a row without a serial. tallLine is the height of a row with one,
    // whose serial text starts `line` below the row's top.
    double line;
    double tallLine;
};
// With a top margin of 5, the space for lines is 139.7 − 5 − 17 − 58.7 − 21.2 = 37.8 mm, which
// holds six single lines.
const DocumentShape kHalfLetter{{215.9, 139.7}, 58.7, 21.2, pxToMm(22), pxToMm(48)};
// With a top margin of 5, the space for lines is 279.4 − 22 − 91.0 − 81.8 = 84.6 mm, which holds
// twelve single lines.
const DocumentShape kLetter{{215.9, 279.4}, 91.0, 81.8, pxToMm(25), pxToMm(69)};
// Seven lines fill the half page's 37.8 mm exactly (give or take the rounding of sums).
const DocumentShape kExactFit{{215.9, 139.7}, 58.7, 21.2, 5.4, 10.8};

// A document-like layout: heading, one line per row that takes a second text row when the row
// has a serial number, and a footer with the page number and the page's total.
ReportDefinition documentLayout(const DocumentShape& shape, double top = 5, double left = 5)
{
    ReportDefinition def;
    def.setPageSizeMm(shape.paper);
    // The bottom margin is 22 − top, so the two vertical margins always add up to 22 mm asked for.
    // margins() shows how a negative bottom is applied.
    def.setMargins(QMarginsF(left, top, 5.08, 22 - top));
    def.addBand(ReportBandKind::PageHeader, u"heading"_s, shape.heading)
        .addText(u"title"_s, {0, 0, 100, 8}, u"ใบส่งสินค้า"_s)
        .setFont({u"EucrosiaUPC"_s, 16, true});
    // A row counts as having a serial when its SN value is a non-empty string.
    auto hasSerial = [](const ReportRow& row) { return !row.value(u"SN"_s).toString().isEmpty(); };
    ReportBand& line = def.addBand(ReportBandKind::Detail, u"line"_s, shape.line);
    // Each row's band height is chosen from its own serial, so one detail band holds both line
    // heights.
    line.setHeightFor([shape, hasSerial](const ReportRow& row) {
        return hasSerial(row) ? shape.tallLine : shape.line;
    });
    line.addField(u"name"_s, {20, 0, 80, shape.line}, u"NAME"_s);
    // The serial sits directly under the name and prints only for rows that have a serial.
    line.addField(u"sn"_s, {20, shape.line, 80, shape.line}, u"SN"_s).setVisibleWhen(hasSerial);
    ReportBand& footer = def.addBand(ReportBandKind::PageFooter, u"footer"_s, shape.footer);
    footer.addSystem(u"page"_s, {0, 0, 30, 6}, ReportSystemField::PageNumber);
    // pageBreaks expects this sum to cover only the rows on its own page.
    footer.addSum(u"pageTotal"_s, {150, 0, 40, 6}, u"TOTAL"_s);
    return def;
}

// Rows from a pattern: "s" a single line, "T" a line with a serial number. TOTAL is the
// 1-based row number.
ReportRows documentRows(const QString& pattern)
{
    ReportRows rows;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // For example, "sT" gives rows 1 and 2 with TOTAL 1 and 2, and an SN of "SN-2" only on the
        // second row.
        rows.append({{u"NAME"_s, u"สินค้า %1"_s.arg(i + 1)},
                     {u"SN"_s, pattern.at(i) == u'T' ? u"SN-%1"_s.arg(i + 1) : QString()},
                     {u"TOTAL"_s, double(i + 1)}});
    }
    return rows;
}

// Element names in printing order, one per printed text, for the given elements.
QStringList sequence(const LaidOutPage& page, const QStringList& elements)
{
    QStringList names;
    // Items keep the page's printing order. An element that prints several times appears once for
    // each time.
    for (const LaidOutItem& item : page.items) {
        if (elements.contains(item.element))
            names.append(item.element);
    }
    return names;
}

QString runTool(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    // A timeout after 30 seconds or a non-zero exit gives an empty string, so the caller's pattern
    // check fails and prints that empty output.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Lets a test data column hold a pointer to one of the shape constants.
Q_DECLARE_METATYPE(const DocumentShape*)

class tst_Report : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pageBreaks_data();
    void pageBreaks();
    void margins_data();
    void margins();
    void groupBreaksAndSums();
    void bandsSwitchedPerPrint();
    void labelsFillDownThenAcross_data();
    void labelsFillDownThenAcross();
    void textFormatting_data();
    void textFormatting();
    void systemFields();
    void textsFitTheirBoxes_data();
    void textsFitTheirBoxes();
    void captionsPrintWhole_data();
    void captionsPrintWhole();
    void namesEndInEllipsisAtWholeCharacters();
    void dumpFormat();
    void pdfFile_data();
    void pdfFile();
    void pdfPlacesItemsOnPaper();
    void preview();
    void defaultPdfName_data();
    void defaultPdfName();
};

void tst_Report::initTestCase()
{
    // Runs once before any case, so every layout and PDF in the tests can find Thai fonts.
    installThaiFonts();
}

void tst_Report::pageBreaks_data()
{
    QTest::addColumn<const DocumentShape*>("shape");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("rowsPerPage");

    // Even with no rows, one page is expected, carrying its heading and footer.
    QTest::newRow("half page, empty") << &kHalfLetter << u""_s << QList<int>{0};
    QTest::newRow("half page, six lines fit") << &kHalfLetter << u"ssssss"_s << QList<int>{6};
    QTest::newRow("half page, seventh line overflows")
        << &kHalfLetter << u"sssssss"_s << QList<int>{6, 1};
    QTest::newRow("half page, three pages")
        << &kHalfLetter << u"sssssssssssss"_s << QList<int>{6, 6, 1};
    // Two tall lines fit in the space, and the third goes to a second page.
    QTest::newRow("half page, three double lines overflow")
        << &kHalfLetter << u"TTT"_s << QList<int>{2, 1};
    QTest::newRow("half page, double and single lines fit")
        << &kHalfLetter << u"TsTs"_s << QList<int>{4};
    // After five single lines the remaining space is too short for a tall line, so the whole line
    // moves to the next page together with its serial.
    QTest::newRow("half page, double line pushed over")
        << &kHalfLetter << u"sssssT"_s << QList<int>{5, 1};
    // 7 × 5.4 = 37.8, so a line that ends exactly at the bottom of the space still fits and only
    // the eighth line breaks.
    QTest::newRow("lines that fill the page exactly")
        << &kExactFit << u"ssssssss"_s << QList<int>{7, 1};
    QTest::newRow("letter, twelve lines fit") << &kLetter << u"ssssssssssss"_s << QList<int>{12};
    QTest::newRow("letter, thirteenth line overflows")
        << &kLetter << u"sssssssssssss"_s << QList<int>{12, 1};
}

void tst_Report::pageBreaks()
{
    QFETCH(const DocumentShape*, shape);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, rowsPerPage);
    const double top = 5;
    const ReportRows rows = documentRows(pattern);
    // Only the top margin varies here. The bottom margin then follows as 22 − top.
    const LaidOutReport report = documentLayout(*shape, top).layOut(rows);

    QCOMPARE(report.pageCount(), rowsPerPage.size());
    int row = 0;
    for (const LaidOutPage& page : report.pages) {
        // Heading at the top margin, footer on the bottom margin, on every page.
        QCOMPARE(page.findAll(u"title"_s).size(), 1);
        QCOMPARE(page.find(u"title"_s)->rect.y(), top);
        const LaidOutItem* pageNo = page.find(u"page"_s);
        QVERIFY(pageNo);
        QCOMPARE(pageNo->text, QString::number(page.number));
        // For the half page with top 5, the footer starts at 139.7 − 17 − 21.2 = 101.5 mm.
        QVERIFY(qAbs(pageNo->rect.y() - (shape->paper.height() - (22 - top) - shape->footer))
                < 1e-9);

        // Lines follow each other under the heading, a double line taking its second row.
        const QList<const LaidOutItem*> names = page.findAll(u"name"_s);
        QCOMPARE(names.size(), rowsPerPage.at(page.number - 1));
        // The first line on every page starts right under the heading. Each line then moves y down
        // by its own height.
        double y = top + shape->heading;
        double pageTotal = 0;
        for (const LaidOutItem* name : names) {
            QCOMPARE(name->row, row);
            QVERIFY(qAbs(name->rect.y() - y) < 1e-9);
            const bool tall = pattern.at(row) == u'T';
            const LaidOutItem* serial = nullptr;
            // The serial belonging to this row is found by its row index, so every serial on the
            // page is searched.
            for (const LaidOutItem* item : page.findAll(u"sn"_s)) {
                if (item->row == row)
                    serial = item;
            }
            QCOMPARE(serial != nullptr, tall);
            if (serial)
                QVERIFY(qAbs(serial->rect.y() - (y + shape->line)) < 1e-9);
            y += tall ? shape->tallLine : shape->line;
            // For example, a second half page holding only row 7 must show a page total of "7".
            pageTotal += row + 1;
            ++row;
        }
        QCOMPARE(page.text(u"pageTotal"_s), QString::number(pageTotal));
    }
    // All rows together must appear exactly once across the pages, in order.
    QCOMPARE(row, rows.size());
}

void tst_Report::margins_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("bottom"); // as applied

    QTest::newRow("top 5 gives bottom 17") << 5.0 << 10.0 << 17.0;
    QTest::newRow("no margins") << 0.0 << 0.0 << 22.0;
    // 22 − 30 = −8 asked for, and it is applied as a bottom margin of 0.
    QTest::newRow("top above 22 gives no bottom margin") << 30.0 << 3.0 << 0.0;
}

void tst_Report::margins()
{
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, bottom);
    const LaidOutReport report = documentLayout(kHalfLetter, top, left).layOut(documentRows(u"s"_s));

    QCOMPARE(report.margins, QMarginsF(left, top, 5.08, bottom));
    const LaidOutPage& page = report.pages.at(0);
    QCOMPARE(page.find(u"title"_s)->rect.topLeft(), QPointF(left, top));
    // The name field's x offset of 20 is added to the left margin.
    QCOMPARE(page.find(u"name"_s)->rect.topLeft(), QPointF(left + 20, top + kHalfLetter.heading));
    const QRectF footer = page.find(u"page"_s)->rect;
    // This is the same footer position rule as in pageBreaks, with the applied bottom margin.
    QVERIFY(qAbs(footer.y() - (139.7 - bottom - kHalfLetter.footer)) < 1e-9);
    QCOMPARE(footer.x(), left);
}

void tst_Report::groupBreaksAndSums()
{
    ReportDefinition def;
    def.setMargins(QMarginsF(10, 10, 10, 10));
    // Groups are added outer first. A change in PROJ_NO is expected to break BILL_NO as well.
    def.addGroup(u"project"_s, u"PROJ_NO"_s);
    def.addGroup(u"bill"_s, u"BILL_NO"_s);
    def.addGroupHeader(u"project"_s, u"projectHead"_s, 6).addField(u"project"_s, {0, 0, 50, 6}, u"PROJ_NO"_s);
    def.addGroupHeader(u"bill"_s, u"billHead"_s, 6).addField(u"bill"_s, {0, 0, 50, 6}, u"BILL_NO"_s);
    def.addBand(ReportBandKind::Detail, u"line"_s, 6)
        .addSum(u"running"_s, {100, 0, 40, 6}, u"TOTAL"_s)
        .setMask(kMoney);
    ReportBand& billFoot = def.addGroupFooter(u"bill"_s, u"billFoot"_s, 6);
    billFoot.addField(u"billOfFooter"_s, {0, 0, 50, 6}, u"BILL_NO"_s);
    billFoot.addSum(u"billTotal"_s, {100, 0, 40, 6}, u"TOTAL"_s).setMask(kMoney);
    def.addGroupFooter(u"project"_s, u"projectFoot"_s, 6)
        .addSum(u"projectTotal"_s, {100, 0, 40, 6}, u"TOTAL"_s)
        .setMask(kMoney);
    def.addBand(ReportBandKind::Summary, u"summary"_s, 6)
        .addSum(u"grandTotal"_s, {100, 0, 40, 6}, u"TOTAL"_s)
        .setMask(kMoney);

    // The second project starts with the bill number the first ended with: the inner group
    // must break with the outer one.
    const ReportRows rows{
        {{u"PROJ_NO"_s, u"P1"_s}, {u"BILL_NO"_s, u"A"_s}, {u"TOTAL"_s, 100.10}},
        {{u"PROJ_NO"_s, u"P1"_s}, {u"BILL_NO"_s, u"A"_s}, {u"TOTAL"_s, 200.20}},
        {{u"PROJ_NO"_s, u"P1"_s}, {u"BILL_NO"_s, u"B"_s}, {u"TOTAL"_s, 50}},
        {{u"PROJ_NO"_s, u"P2"_s}, {u"BILL_NO"_s, u"B"_s}, {u"TOTAL"_s, 1.5}},
        {{u"PROJ_NO"_s, u"P2"_s}, {u"BILL_NO"_s, u"B"_s}, {u"TOTAL"_s, 2.5}},
    };
    const LaidOutReport report = def.layOut(rows);
    QCOMPARE(report.pageCount(), 1);
    const LaidOutPage& page = report.pages.at(0);

    const QStringList order{u"project"_s, u"bill"_s, u"running"_s, u"billTotal"_s,
                            u"projectTotal"_s, u"grandTotal"_s};
    // Within each bill group the header prints, then its lines, then the footer with its sum. A
    // project's footer follows the footer of its last bill, and the summary comes last.
    QCOMPARE(sequence(page, order),
             (QStringList{u"project"_s, u"bill"_s, u"running"_s, u"running"_s, u"billTotal"_s,
                          u"bill"_s, u"running"_s, u"billTotal"_s, u"projectTotal"_s,
                          u"project"_s, u"bill"_s, u"running"_s, u"running"_s, u"billTotal"_s,
                          u"projectTotal"_s, u"grandTotal"_s}));
    QCOMPARE(page.texts(u"project"_s), (QStringList{u"P1"_s, u"P2"_s}));
    // Bill B prints twice, once in each project, although the two B rows are adjacent.
    QCOMPARE(page.texts(u"bill"_s), (QStringList{u"A"_s, u"B"_s, u"B"_s}));
    // A footer prints for the last row of its group.
    QCOMPARE(page.texts(u"billOfFooter"_s), (QStringList{u"A"_s, u"B"_s, u"B"_s}));
    // 100.10 + 200.20 = 300.30; 50 on its own; 1.5 + 2.5 = 4.00.
    QCOMPARE(page.texts(u"billTotal"_s), (QStringList{u"300.30"_s, u"50.00"_s, u"4.00"_s}));
    // Project P1 totals 300.30 + 50 = 350.30, and the grand total adds P2's 4.00 to make 354.30.
    QCOMPARE(page.texts(u"projectTotal"_s), (QStringList{u"350.30"_s, u"4.00"_s}));
    QCOMPARE(page.texts(u"grandTotal"_s), QStringList{u"354.30"_s});
    // The detail band's sum runs over all rows and never resets at a group break.
    QCOMPARE(page.texts(u"running"_s), (QStringList{u"100.10"_s, u"300.30"_s, u"350.30"_s,
                                                    u"351.80"_s, u"354.30"_s}));
}

void tst_Report::bandsSwitchedPerPrint()
{
    // One layout printed as a detailed report, then as a summary, then detailed again.
    ReportDefinition def;
    def.setMargins(QMarginsF(10, 10, 10, 10));
    def.addBand(ReportBandKind::ColumnHeader, u"headings"_s, 8)
        .addText(u"billCaption"_s, {0, 0, 30, 8}, u"เลขใบสำคัญ"_s)
        .setTag(u"detailCaptions"_s);
    def.band(u"headings"_s)->addText(u"amountCaption"_s, {100, 0, 40, 8}, u"เป็นเงิน"_s);
    def.band(u"headings"_s)
        ->addText(u"nameCaption"_s, {30, 0, 60, 8}, u"รายการ"_s)
        .setTag(u"detailCaptions"_s);
    def.addGroup(u"bill"_s, u"BILL_NO"_s);
    def.addBand(ReportBandKind::Detail, u"line"_s, 6).addField(u"name"_s, {30, 0, 60, 6}, u"NAME"_s);
    def.addGroupFooter(u"bill"_s, u"billFoot"_s, 7)
        .addSum(u"billTotal"_s, {100, 0, 40, 7}, u"TOTAL"_s)
        .setMask(kMoney);

    ReportRows rows;
    for (int i = 0; i < 6; ++i)
        rows.append({{u"BILL_NO"_s, u"B%1"_s.arg(i / 2)}, {u"NAME"_s, u"n%1"_s.arg(i)},
                     {u"TOTAL"_s, 10.0 * (i + 1)}});

    const QStringList totals{u"30.00"_s, u"70.00"_s, u"110.00"_s};
    LaidOutReport detailed = def.layOut(rows);
    QCOMPARE(detailed.pages.at(0).findAll(u"name"_s).size(), 6);
    QCOMPARE(detailed.pages.at(0).texts(u"billTotal"_s), totals);

    // Each setter returns whether it found the band or tag it was given.
    QVERIFY(def.setBandVisible(u"line"_s, false));
    QVERIFY(def.setTagVisible(u"detailCaptions"_s, false));
    // An unknown band name makes the setter return false.
    QVERIFY(!def.setBandVisible(u"noSuchBand"_s, false));
    const LaidOutReport summary = def.layOut(rows);
    const LaidOutPage& page = summary.pages.at(0);
    QVERIFY(page.findAll(u"name"_s).isEmpty());
    QVERIFY(!page.find(u"billCaption"_s));
    QVERIFY(!page.find(u"nameCaption"_s));
    QCOMPARE(page.text(u"amountCaption"_s), u"เป็นเงิน"_s);
    QCOMPARE(page.texts(u"billTotal"_s), totals);
    // A hidden band takes no room: the footers follow each other under the headings.
    const QList<const LaidOutItem*> footers = page.findAll(u"billTotal"_s);
    // Each footer lies 7 mm below the one before: 10 top margin + 8 headings + 7 × i.
    for (int i = 0; i < footers.size(); ++i)
        QVERIFY(qAbs(footers.at(i)->rect.y() - (10 + 8 + 7 * i)) < 1e-9);

    // The settings stay on the definition between layOut calls, so detail must be switched back on
    // for the third print.
    def.setBandVisible(u"line"_s, true);
    def.setTagVisible(u"detailCaptions"_s, true);
    // A single element can be hidden, and its text replaced, without touching its band.
    QVERIFY(def.setElementVisible(u"amountCaption"_s, false));
    QVERIFY(def.setElementText(u"billCaption"_s, u"ใบสำคัญ"_s));
    detailed = def.layOut(rows);
    QCOMPARE(detailed.pages.at(0).findAll(u"name"_s).size(), 6);
    QCOMPARE(detailed.pages.at(0).text(u"billCaption"_s), u"ใบสำคัญ"_s);
    QVERIFY(!detailed.pages.at(0).find(u"amountCaption"_s));
}

void tst_Report::labelsFillDownThenAcross_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("slot"); // place down the column, from 0

    // Six labels fill one column and twelve fill a page. Labels go down the left column, then down
    // the right.
    QTest::newRow("seven: sixth at the foot of the left column") << 7 << 1 << 5 << 1 << 0 << 5;
    QTest::newRow("seven: seventh at the top of the right column") << 7 << 1 << 6 << 1 << 1 << 0;
    QTest::newRow("twelve fill one page") << 12 << 1 << 11 << 1 << 1 << 5;
    QTest::newRow("thirteenth starts a page in the left column") << 13 << 2 << 12 << 2 << 0 << 0;
}

void tst_Report::labelsFillDownThenAcross()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(int, column);
    QFETCH(int, slot);

    const double margin = 9.906;
    const double width = 97.9;
    ReportDefinition def;
    def.setPageSize(QPageSize(QPageSize::Letter));
    def.setMargins(QMarginsF(margin, margin, margin, margin));
    // Two columns of 97.9 mm with no gap between them. The space for labels is 279.4 − 2 × 9.906 −
    // 15.6 − 11.9 ≈ 232.1 mm, which holds 6 × 38.6 = 231.6.
    def.setColumns(2, width, 0);
    def.addBand(ReportBandKind::PageHeader, u"header"_s, 15.6)
        .addSystem(u"page"_s, {150, 0, 46, 8}, ReportSystemField::PageNumber)
        .setPrefix(u"หน้า "_s);
    ReportBand& label = def.addBand(ReportBandKind::Detail, u"label"_s, 38.6);
    label.addLine(u"mark"_s, {0, 0, 5, 0});
    label.addText(u"deliverTo"_s, {0, 1, 30, 6}, u"กรุณาส่ง"_s);
    label.addField(u"name"_s, {10, 7, 85, 6}, u"CUST_NAME"_s);
    def.addBand(ReportBandKind::PageFooter, u"footer"_s, 11.9)
        .addLine(u"guide"_s, {0, 0, 0, 11.9});

    ReportRows rows;
    for (int i = 0; i < count; ++i)
        rows.append({{u"CUST_NAME"_s, u"ลูกค้า %1"_s.arg(i)}});
    const LaidOutReport report = def.layOut(rows);

    QCOMPARE(report.pageCount(), pages);
    const LaidOutItem* found = nullptr;
    for (const LaidOutItem* item : report.pages.at(page - 1).findAll(u"name"_s)) {
        if (item->row == row)
            found = item;
    }
    QVERIFY(found);
    QCOMPARE(found->text, u"ลูกค้า %1"_s.arg(row));
    QCOMPARE(found->column, column);
    // The label's top-left corner. For example, row 6 is at column 1, slot 0, which puts its
    // corner at (9.906 + 97.9, 9.906 + 15.6).
    const QPointF corner(margin + column * width, margin + 15.6 + slot * 38.6);
    QVERIFY(qAbs(found->rect.x() - (corner.x() + 10)) < 1e-9);
    QVERIFY(qAbs(found->rect.y() - (corner.y() + 7)) < 1e-9);
    // The second argument picks one occurrence of "mark" on the page. Labels go down then across,
    // so the label in column c, slot s is occurrence s + 6c.
    const LaidOutItem* mark = report.pages.at(page - 1).find(u"mark"_s, slot + 6 * column);
    QVERIFY(mark);
    QCOMPARE(mark->row, row);
    // The mark line starts at the label's corner, offset (0, 0) in its band.
    QVERIFY(QLineF(mark->line.p1(), corner).length() < 1e-9);
    QCOMPARE(report.pages.at(page - 1).text(u"page"_s), u"หน้า %1"_s.arg(page));
}

void tst_Report::textFormatting_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");

    QTest::newRow("money") << QVariant(1234567.5) << kMoney << u"1,234,567.50"_s;
    // Text that holds a number, even with a leading space, is formatted with the mask like a
    // number.
    QTest::newRow("number held as text") << QVariant(u" 1234.5"_s) << kMoney << u"1,234.50"_s;
    // With optional decimal places, a whole number prints without a decimal point.
    QTest::newRow("integer with mask") << QVariant(7) << u"#,##0.##"_s << u"7"_s;
    // Null or empty values print as nothing at all, not as a masked zero.
    QTest::newRow("null with mask") << QVariant() << kMoney << QString();
    QTest::newRow("empty text with mask") << QVariant(QString()) << kMoney << QString();
    // Text that does not parse as a number prints unchanged.
    QTest::newRow("text that is no number") << QVariant(u"ไม่มี"_s) << kMoney << u"ไม่มี"_s;
    // Dates print as day/month/year with the year in the Buddhist Era: 2024 + 543 = 2567.
    QTest::newRow("date in the Buddhist Era") << QVariant(QDate(2024, 5, 1)) << QString()
                                              << u"01/05/2567"_s;
    QTest::newRow("fraction, shortest form") << QVariant(12.5) << QString() << u"12.5"_s;
    // With no mask, whole doubles print without an exponent and fractions in their shortest form.
    QTest::newRow("large whole number") << QVariant(1000000.0) << QString() << u"1000000"_s;
    QTest::newRow("plain text") << QVariant(u"ก่อนหน้า"_s) << QString() << u"ก่อนหน้า"_s;
}

void tst_Report::textFormatting()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, text);

    ReportDefinition def;
    def.addBand(ReportBandKind::Detail, u"line"_s, 6)
        .addField(u"value"_s, {0, 0, 50, 6}, u"value"_s)
        .setMask(mask);
    def.band(u"line"_s)
        ->addText(u"computed"_s, {50, 0, 50, 6})
        .setExpression([](const ReportRow& row) { return row.value(u"VALUE"_s); })
        .setMask(mask)
        .setPrefix(u"<"_s)
        .setSuffix(u">"_s);
    // Field names match whatever their case.
    const LaidOutReport report = def.layOut({{{u"VALUE"_s, value}}});
    QCOMPARE(report.pages.at(0).text(u"value"_s), text);
    // This holds even when the text is empty, giving "<>".
    QCOMPARE(report.pages.at(0).text(u"computed"_s), u"<"_s + text + u">"_s);
}

void tst_Report::systemFields()
{
    ReportDefinition def;
    def.setPageSizeMm({100, 60});
    // A fixed print time makes the date and time fields the same on every run.
    def.setPrintDateTime(QDateTime(QDate(2024, 1, 15), QTime(9, 5, 3)));
    ReportBand& header = def.addBand(ReportBandKind::PageHeader, u"header"_s, 10);
    header.addSystem(u"date"_s, {0, 0, 30, 5}, ReportSystemField::PrintDate);
    header.addSystem(u"time"_s, {30, 0, 30, 5}, ReportSystemField::PrintTime);
    header.addSystem(u"when"_s, {60, 0, 40, 5}, ReportSystemField::PrintDateTime);
    def.addBand(ReportBandKind::Detail, u"line"_s, 10)
        .addSystem(u"number"_s, {0, 0, 10, 10}, ReportSystemField::RowNumber);
    ReportBand& footer = def.addBand(ReportBandKind::PageFooter, u"footer"_s, 10);
    footer.addSystem(u"page"_s, {0, 0, 20, 10}, ReportSystemField::PageNumber).setPrefix(u"หน้า "_s);
    footer.addSystem(u"pages"_s, {20, 0, 20, 10}, ReportSystemField::PageCount).setPrefix(u"/"_s);

    // 60 mm of paper: 20 mm of header and footer leave room for four lines a page.
    const LaidOutReport report = def.layOut(ReportRows(9, ReportRow{}));
    // Nine rows at four a page make 4 + 4 + 1 lines, so three pages.
    QCOMPARE(report.pageCount(), 3);
    QStringList numbers;
    for (const LaidOutPage& page : report.pages) {
        QCOMPARE(page.text(u"date"_s), u"15/01/2567"_s);
        QCOMPARE(page.text(u"time"_s), u"09:05:03"_s);
        QCOMPARE(page.text(u"when"_s), u"15/01/2567 09:05:03"_s);
        QCOMPARE(page.text(u"page"_s), u"หน้า %1"_s.arg(page.number));
        // Every page knows the final page count, the first page included.
        QCOMPARE(page.text(u"pages"_s), u"/3"_s);
        numbers += page.texts(u"number"_s);
    }
    // Row numbers continue from page to page and do not restart at 1.
    QCOMPARE(numbers, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s,
                                   u"8"_s, u"9"_s}));
}

void tst_Report::dumpFormat()
{
    ReportDefinition def;
    def.setTitle(u"ทดสอบ"_s);
    def.setPageSizeMm({100, 50});
    def.setMargins(QMarginsF(10, 5, 10, 5));
    ReportBand& header = def.addBand(ReportBandKind::PageHeader, u"header"_s, 10);
    header.addText(u"title"_s, {0, 0, 80, 8}, u"รายงาน"_s).setAlignment(Qt::AlignHCenter);
    header.addLine(u"rule"_s, {0, 9, 80, 9});
    def.addBand(ReportBandKind::Detail, u"line"_s, 6)
        .addField(u"qty"_s, {40, 0, 40, 6}, u"QTY"_s)
        .setAlignment(Qt::AlignRight);
    def.band(u"line"_s)->addFrame(u"box"_s, {0, 0, 80, 6});

    // Positions in the dump are on the paper, with margins added. The title's (0, 0) becomes (10,
    // 5), the rule at y 9 becomes 14, the detail band starts at 5 + 10 = 15, and qty's x of 40
    // becomes 50.
    const QString expected =
        u"report \"ทดสอบ\" paper 100.00 x 50.00 mm portrait margins 10.00 5.00 10.00 5.00 pages 1\n"
        "1 header/title text 10.00 5.00 80.00 8.00 C \"รายงาน\"\n"
        "1 header/rule line 10.00 14.00 90.00 14.00\n"
        "1 line/qty text 50.00 15.00 40.00 6.00 R \"2.5\"\n"
        "1 line/box frame 10.00 15.00 80.00 6.00\n"_s;
    QCOMPARE(def.layOut({{{u"QTY"_s, 2.5}}}).dump(), expected);
}

void tst_Report::pdfFile_data()
{
    QTest::addColumn<bool>("letter");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("size");

    // 215.9 mm ÷ 25.4 × 72 = 612 pt and 139.7 mm gives 396 pt. Seven single lines make 6 + 1, so
    // two pages.
    QTest::newRow("half letter, two pages") << false << u"sssssss"_s << 2 << u"612 x 396 pts"_s;
    QTest::newRow("letter, one page") << true << u"sTs"_s << 1 << u"612 x 792 pts"_s;
}

void tst_Report::pdfFile()
{
    QFETCH(bool, letter);
    QFETCH(QString, pattern);
    QFETCH(int, pages);
    QFETCH(QString, size);

    const LaidOutReport report =
        documentLayout(letter ? kLetter : kHalfLetter).layOut(documentRows(pattern));
    QCOMPARE(report.pageCount(), pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.pdf"_s);
    QString error;
    // The PDF is written before the tool checks, so writing it is tested even when the tools are
    // missing.
    QVERIFY2(writeReportPdf(report, path, &error), qPrintable(error));

    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        QSKIP("pdfinfo is not installed");
    const QString info = runTool(u"pdfinfo"_s, {path});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+"_s + size)), qPrintable(info));

    // The layout's Thai font names reach the PDF as an installed Thai font, embedded.
    if (QStandardPaths::findExecutable(u"pdffonts"_s).isEmpty())
        QSKIP("pdffonts is not installed");
    const QString fonts = runTool(u"pdffonts"_s, {path});
    // The pattern asks for one of these Thai font families on a line whose embedded column says
    // "yes".
    QVERIFY2(fonts.contains(QRegularExpression(u"(Kinnari|Norasi|Garuda|Laksaman).* yes "_s)),
             qPrintable(fonts));
}

void tst_Report::pdfPlacesItemsOnPaper()
{
    // Margins of 20 mm left and 30 mm top: a text at the band's left edge starts 20 mm from
    // the paper's edge in the PDF, whatever printable area the writer keeps.
    ReportDefinition def;
    def.setPageSizeMm({150, 100});
    def.setMargins(QMarginsF(20, 30, 5, 5));
    def.addBand(ReportBandKind::PageHeader, u"header"_s, 10)
        .addText(u"mark"_s, {0, 0, 60, 10}, u"MARGIN"_s)
        .setFont({u"DejaVu Sans"_s, 12});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"margins.pdf"_s);
    QVERIFY(writeReportPdf(def.layOut({}), path));

    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString boxes = runTool(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s});
    const QRegularExpressionMatch word = QRegularExpression(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">MARGIN</word>)re"_s)
                                             .match(boxes);
    QVERIFY2(word.hasMatch(), qPrintable(boxes));
    // Converts PDF points to millimetres.
    const double mmPerPt = kMmPerInch / 72;
    // The word's left edge must lie within 1 mm of the 20 mm left margin.
    QVERIFY(qAbs(word.captured(1).toDouble() * mmPerPt - 20) < 1);
    // The text must fall inside the header band, which runs from 30 to 40 mm down the paper.
    QVERIFY(word.captured(2).toDouble() * mmPerPt > 30);
    QVERIFY(word.captured(3).toDouble() * mmPerPt < 40);
}

void tst_Report::preview()
{
    ScriptedDialogs dialogs;
    // Nine single lines on the half page make 6 + 3, so two pages.
    const LaidOutReport report = documentLayout(kHalfLetter).layOut(documentRows(u"sssssssss"_s));
    ReportPreview preview(report);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto* view = preview.findChild<QPrintPreviewWidget*>(u"previewWidget"_s);
    QVERIFY(view);
    // Retried until it holds, since the preview may not report its pages at once.
    QTRY_COMPARE(view->pageCount(), 2);

    preview.lastPage();
    QCOMPARE(preview.currentPage(), 2);
    preview.nextPage();
    // Moving past the last page leaves the current page where it was.
    QCOMPARE(preview.currentPage(), 2);
    preview.firstPage();
    QCOMPARE(preview.currentPage(), 1);
    const double zoom = preview.zoomFactor();
    preview.zoomIn();
    QVERIFY(preview.zoomFactor() > zoom);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"preview.pdf"_s);
    QVERIFY(preview.savePdf(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
    // A save that succeeds shows no box at all.
    QVERIFY(dialogs.shown.isEmpty());

    // A save into a folder that does not exist fails and shows exactly one Error box, which
    // ScriptedDialogs records.
    QVERIFY(!preview.savePdf(dir.filePath(u"no/such/folder/preview.pdf"_s)));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Dialogs::Kind::Error);
}

void tst_Report::defaultPdfName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("taken"); // files already in the folder
    QTest::addColumn<QString>("expected");

    QTest::newRow("document number")
        << u"ใบเสร็จรับเงิน / ใบกำกับภาษี"_s << u"INVV000012"_s << QStringList()
        << u"ใบเสร็จรับเงิน - ใบกำกับภาษี INVV000012.pdf"_s;
    QTest::newRow("report and period")
        << u" รายงานการจำหน่าย"_s << u"01.01.2569-31.01.2569"_s << QStringList()
        << u"รายงานการจำหน่าย 01.01.2569-31.01.2569.pdf"_s;
    QTest::newRow("taken names are kept")
        << u"ใบส่งสินค้า"_s << u"INVN000001"_s
        << QStringList{u"ใบส่งสินค้า INVN000001.pdf"_s, u"ใบส่งสินค้า INVN000001 (2).pdf"_s}
        << u"ใบส่งสินค้า INVN000001 (3).pdf"_s;
    QTest::newRow("characters no file name holds")
        << u"a:b*c?\"<d>|e\\f"_s << QString() << QStringList() << u"a-b-c---d--e-f.pdf"_s;
    // With neither a title nor a subject, the name falls back to report.pdf.
    QTest::newRow("nothing to name it by") << QString() << QString() << QStringList()
                                           << u"report.pdf"_s;
}

void tst_Report::defaultPdfName()
{
    QFETCH(QString, title);
    QFETCH(QString, subject);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);

    ScriptedDialogs dialogs;
    LaidOutReport report = documentLayout(kHalfLetter).layOut(documentRows(u"s"_s));
    report.title = title;
    ReportPreview preview(report);
    preview.setSubject(subject);

    QTemporaryDir dir;
    for (const QString& name : taken) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file holds its own name, so any file overwritten by the save would show in the
        // check below.
        file.write(name.toUtf8());
    }
    const QString path = preview.defaultPdfPath(dir.path());
    QCOMPARE(QFileInfo(path).fileName(), expected);
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());

    // Saving under the default name leaves the files already there as they were.
    QVERIFY(preview.savePdf(path));
    for (const QString& name : taken) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), name.toUtf8());
    }
    // Only one new file appears in the folder: the saved PDF.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), taken.size() + 1);
}

void tst_Report::textsFitTheirBoxes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("printed"); // empty: the value's own text, whole
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("widest amount in a narrow cell")
        << QVariant(999999999.99) << kMoney << 14.0 << u"999,999,999.99"_s << true;
    QTest::newRow("amount that fits keeps its font")
        << QVariant(2000000.0) << kMoney << 60.0 << u"2,000,000.00"_s << false;
    QTest::newRow("11-character document number")
        << QVariant(u"ORDV4000101"_s) << QString() << 12.0 << u"ORDV4000101"_s << true;
    // An 8 mm cell is too narrow for a full date, which then shrinks and is never cut.
    QTest::newRow("date") << QVariant(QDate(2024, 12, 31)) << QString() << 8.0
                          << u"31/12/2567"_s << true;
    QTest::newRow("name that fits") << QVariant(u"ไก่ไข่"_s) << QString() << 60.0
                                    << u"ไก่ไข่"_s << false;
}

// Figures print whole, in a smaller font when their box is too narrow; names that do not fit
// end in "…" after a whole Thai character, never before its vowel or tone mark.
void tst_Report::textsFitTheirBoxes()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(double, width);
    QFETCH(QString, printed);
    QFETCH(bool, shrunk);
    const ReportFont font{u"CordiaUPC"_s, 14};
    ReportDefinition def;
    def.setPageSizeMm({210, 297});
    def.addBand(ReportBandKind::Detail, u"line"_s, 7)
        .addField(u"cell"_s, {10, 0, width, 7}, u"V"_s)
        .setMask(mask)
        .setFont(font);
    const LaidOutReport out = def.layOut({{{u"V"_s, value}}});
    const LaidOutItem* cell = out.pages.at(0).find(u"cell"_s);
    QVERIFY(cell);
    // The text stays whole: no cut and no ellipsis.
    QCOMPARE(cell->text, printed);
    // The text as printed, in the font it was given, fits the cell's width.
    QVERIFY(reportTextWidthMm(cell->font, cell->text) <= cell->rect.width());
    // The font is only made smaller when the text would not fit in the size it was asked for.
    QCOMPARE(cell->font.pointSize < font.pointSize, shrunk);
}

void tst_Report::captionsPrintWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<bool>("shrunk");
    const QString heading = u"เลขประจำตัวผู้เสียภาษี"_s;
    QTest::newRow("caption that fits keeps its font")
        << u"วันที่"_s << QSizeF(26, 8) << false << false;
    QTest::newRow("heading in a one-line box shrinks") << heading << QSizeF(26, 8) << false << true;
    // A 21 mm box has room for two lines, so the heading wraps and keeps its size.
    QTest::newRow("heading in a box of two lines wraps")
        << heading << QSizeF(30, 21) << true << false;
    // A figure shrinks rather than wraps, even in a box tall enough for two lines.
    QTest::newRow("amount set for the print shrinks, never wraps")
        << u"2,000,000.00"_s << QSizeF(24, 21) << false << true;
    QTest::newRow("taxpayer line of a long branch shrinks")
        << u"เลขประจำตัวผู้เสียภาษี  0105548000127  สาขาที่ 00002"_s << QSizeF(82, 7) << false
        << true;
}

// Fixed captions and the texts a print sets print whole: on two lines where the box is tall
// enough, else in a smaller font; a figure only ever shrinks.
void tst_Report::captionsPrintWhole()
{
    QFETCH(QString, text);
    QFETCH(QSizeF, box);
    QFETCH(bool, wrapped);
    QFETCH(bool, shrunk);
    const ReportFont font{u"EucrosiaUPC"_s, 16, true};
    ReportDefinition def;
    def.setPageSizeMm({210, 297});
    def.addBand(ReportBandKind::PageHeader, u"head"_s, box.height())
        .addText(u"caption"_s, {10, 0, box.width(), box.height()}, text)
        .setFont(font);
    const LaidOutReport out = def.layOut(ReportRows());
    const LaidOutItem* caption = out.pages.at(0).find(u"caption"_s);
    QVERIFY(caption);
    QCOMPARE(caption->text, text);
    // reportTextFits is expected to cover both width and height, with any wrapping included.
    QVERIFY(reportTextFits(*caption));
    QCOMPARE(caption->wordWrap, wrapped);
    QCOMPARE(caption->font.pointSize < font.pointSize, shrunk);
}

void tst_Report::namesEndInEllipsisAtWholeCharacters()
{
    // Every cut of this name falls before or after a letter with marks above or below it.
    const QString name = u"บริษัท ฟาร์มสุขใจ จำกัด ผู้ผลิตไข่ไก่"_s;
    const ReportFont font{u"CordiaUPC"_s, 14};
    const double full = reportTextWidthMm(font, name);
    // The widths run 4, 5.5, 7 and so on, all below the name's full width, so every one forces a
    // cut.
    for (double width = 4; width < full; width += 1.5) {
        ReportDefinition def;
        def.setPageSizeMm({210, 297});
        def.addBand(ReportBandKind::Detail, u"line"_s, 7)
            .addField(u"cell"_s, {10, 0, width, 7}, u"NAME"_s)
            .setFont(font);
        const LaidOutReport out = def.layOut({{{u"NAME"_s, name}}});
        const LaidOutItem* cell = out.pages.at(0).find(u"cell"_s);
        QVERIFY(cell);
        QVERIFY2(cell->text.endsWith(u"…"_s), qPrintable(cell->text));
        // A name that is cut keeps its font. Only figures and captions shrink.
        QCOMPARE(cell->font, font);
        const QString kept = cell->text.chopped(1);
        QVERIFY2(name.startsWith(kept), qPrintable(cell->text));
        // When not even one character fits next to the ellipsis, the ellipsis alone may be wider
        // than the cell.
        QVERIFY2(reportTextWidthMm(font, cell->text) <= width || kept.isEmpty(),
                 qPrintable(cell->text));
        // The next character of the name is not a mark that belongs to the last one kept.
        if (kept.size() < name.size())
            QVERIFY2(name.at(kept.size()).category() != QChar::Mark_NonSpacing,
                     qPrintable(cell->text));
    }
}

// Generates main(), which creates the application object the preview window needs and runs every
// test slot.
QTEST_MAIN(tst_Report)
#include "tst_report.moc"
