// Lays out a 1,000-line trading document on half-letter pages (heading, footer with page
// totals, a second text row on every fourth line) and writes it as a PDF file, printing how
// long each step takes.
//
//     bench_report_layout [rows] [output.pdf]

#include "report/reportdefinition.h"
#include "thaifonts.h"
#include "report/reportpainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

ReportDefinition documentLayout()
{
    // Row heights are converted from pixels: 22 px for an ordinary line and 48 px for a line that
    // also shows its second text.
    const double line = pxToMm(22);
    const double tallLine = pxToMm(48);
    const ReportFont heading{u"EucrosiaUPC"_s, 16, true};
    const ReportFont item{u"EucrosiaUPC"_s, 14};
    const QString money = u"##,###,##0.00"_s;

    ReportDefinition def;
    def.setTitle(u"ใบส่งสินค้า"_s);
    // A half-letter page in landscape, 215.9 by 139.7 mm. The heading band is 58.7 mm tall and the
    // footer band 21.2 mm.
    def.setPageSizeMm({215.9, 139.7});
    def.setMargins(QMarginsF(10, 5, 5.08, 17));

    ReportBand& head = def.addBand(ReportBandKind::PageHeader, u"heading"_s, 58.7);
    head.addText(u"title"_s, {60, 0, 80, 8}, u"ใบส่งสินค้า"_s)
        .setFont(heading)
        .setAlignment(Qt::AlignHCenter);
    head.addText(u"establishment"_s, {3, 9, 120, 6}, u"ฟาร์มตัวอย่าง จำกัด"_s).setFont(heading);
    head.addText(u"address"_s, {3, 15, 120, 6}, u" 99 หมู่ 1 ตำบลในเมือง อำเภอเมือง 40000"_s);
    head.addText(u"taxId"_s, {3, 21, 120, 6}, u"เลขประจำตัวผู้เสียภาษี  0123456789012"_s);
    head.addFrame(u"partyFrame"_s, {0, 28, 130, 22});
    head.addFrame(u"documentFrame"_s, {132, 28, 68, 22});
    head.addText(u"numberCaption"_s, {134, 29, 30, 6}, u"เลขที่ใบกำกับ"_s);
    head.addText(u"dateCaption"_s, {134, 36, 30, 6}, u"วันที่"_s);
    head.addSystem(u"date"_s, {165, 36, 33, 6}, ReportSystemField::PrintDate);
    head.addLine(u"captionRule"_s, {0, 51, 200, 51});
    const QStringList captions{u"รหัสสินค้า"_s, u"รายการ"_s, u"จำนวน"_s, u"หน่วย"_s,
                               u"ราคา/หน่วย"_s, u"ลด%"_s, u"จำนวนเงิน"_s};
    // The seven captions sit between eight column edges, so caption i spans columns[i] to
    // columns[i + 1]. Caption 1 runs from 25 to 95, 70 mm wide. The list must hold one more edge
    // than there are captions.
    const QList<double> columns{0, 25, 95, 120, 140, 165, 175, 200};
    for (int i = 0; i < captions.size(); ++i)
        head.addText(u"caption%1"_s.arg(i), {columns[i], 52, columns[i + 1] - columns[i], 6},
                     captions[i])
            .setAlignment(Qt::AlignHCenter);

    ReportBand& body = def.addBand(ReportBandKind::Detail, u"line"_s, line);
    // A row has a second text when ACCESSORY_SN is not empty. The same test picks the band's
    // height and shows the serial field, so a tall row and its second line always go together.
    auto hasSerial = [](const ReportRow& row) {
        return !reportField(row, u"ACCESSORY_SN"_s).toString().isEmpty();
    };
    body.setHeightFor([=](const ReportRow& row) { return hasSerial(row) ? tallLine : line; });
    body.addField(u"code"_s, {0, 0, 25, line}, u"ACCESSORY_NO"_s).setFont(item);
    body.addField(u"name"_s, {25, 0, 70, line}, u"ACCESSORY_NAME"_s).setFont(item);
    // The serial sits one line below the name, at y = line, inside the taller band.
    body.addField(u"serial"_s, {25, line, 70, line}, u"ACCESSORY_SN"_s)
        .setFont(item)
        .setVisibleWhen(hasSerial);
    body.addField(u"qty"_s, {95, 0, 25, line}, u"QTY"_s)
        .setFont(item)
        .setMask(u"###,###,##0.00"_s)
        .setAlignment(Qt::AlignRight);
    body.addField(u"unit"_s, {120, 0, 20, line}, u"UNIT_NAME"_s).setFont(item);
    body.addField(u"price"_s, {140, 0, 23, line}, u"PRICE"_s)
        .setFont(item)
        .setMask(money)
        .setAlignment(Qt::AlignRight);
    body.addField(u"discount"_s, {165, 0, 10, line}, u"DISC_RATE"_s)
        .setFont(item)
        .setAlignment(Qt::AlignHCenter);
    body.addField(u"total"_s, {175, 0, 25, line}, u"TOTAL"_s)
        .setFont(item)
        .setMask(u"###,###,##0.00"_s)
        .setAlignment(Qt::AlignRight);

    ReportBand& foot = def.addBand(ReportBandKind::PageFooter, u"footer"_s, 21.2);
    foot.addLine(u"footRule"_s, {0, 0, 200, 0});
    foot.addText(u"totalCaption"_s, {120, 1, 50, 6}, u"รวมเงิน "_s);
    // Both sums add TOTAL. The first takes the default scope and the second the report scope.
    foot.addSum(u"pageTotal"_s, {165, 1, 35, 6}, u"TOTAL"_s).setMask(money).setAlignment(
        Qt::AlignRight);
    foot.addSum(u"grandTotal"_s, {165, 8, 35, 6}, u"TOTAL"_s, ReportSumScope::Report)
        .setMask(money)
        .setAlignment(Qt::AlignRight);
    // Three signature lines, 65 mm apart and 50 mm long each: for i = 2 the line runs from 135 to
    // 185.
    for (int i = 0; i < 3; ++i)
        foot.addLine(u"signLine%1"_s.arg(i), {5.0 + 65 * i, 16, 55.0 + 65 * i, 16});
    foot.addSystem(u"page"_s, {0, 15, 30, 6}, ReportSystemField::PageNumber)
        .setPrefix(u"หน้า "_s);
    return def;
}

// Rows of the sizes the layout expects. Every fourth row (i % 4 == 3) has a serial, and none has a
// discount. For i = 3: code P00003, qty 4, price 128.5, total 514.
ReportRows documentRows(int count)
{
    ReportRows rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double qty = 1 + i % 9;
        const double price = 125.5 + i;
        rows.append({{u"ACCESSORY_NO"_s, u"P%1"_s.arg(i, 5, 10, QChar(u'0'))},
                     {u"ACCESSORY_NAME"_s, u"อาหารสัตว์สูตร %1"_s.arg(i)},
                     {u"ACCESSORY_SN"_s, i % 4 == 3 ? u"ล็อต %1"_s.arg(i) : QString()},
                     {u"QTY"_s, qty},
                     {u"UNIT_NAME"_s, u"กระสอบ"_s},
                     {u"PRICE"_s, price},
                     {u"DISC_RATE"_s, 0},
                     {u"TOTAL"_s, qty * price}});
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the row count, 1000 by default; a value that is not a number gives 0.
    // The second is the output path, otherwise a file in a temporary folder that is removed on
    // exit.
    const int count = args.size() > 1 ? args.at(1).toInt() : 1000;
    QTemporaryDir dir;
    const QString path = args.size() > 2 ? args.at(2) : dir.filePath(u"bench_report.pdf"_s);

    installThaiFonts();
    const ReportDefinition def = documentLayout();
    const ReportRows rows = documentRows(count);

    // Only layOut is timed; the definition and rows are built beforehand.
    QElapsedTimer timer;
    timer.start();
    const LaidOutReport report = def.layOut(rows);
    const qint64 layoutMs = timer.elapsed();

    timer.restart();
    QString error;
    if (!writeReportPdf(report, path, &error)) {
        QTextStream(stderr) << "PDF not written: " << error << '\n';
        return 1;
    }
    const qint64 pdfMs = timer.elapsed();

    QTextStream out(stdout);
    out << "rows: " << count << ", pages: " << report.pageCount() << '\n'
        << "layout: " << layoutMs << " ms\n"
        << "pdf: " << pdfMs << " ms (" << QFileInfo(path).size() / 1024 << " KiB)\n";
    return 0;
}
