/*
 * Builds the 80 mm receipt once, with a heading band, a detail band of two rows per line, and a
 * summary band holding the figures, the words, the PromptPay block and the thanks. On each print,
 * fillOwn restores the receipt's margins and establishment rects and fills the VAT figure and the
 * words. It then moves the thanks and sizes the paper with paperLength, so that one page holds
 * everything.
 */
#include "receiptlayout.h"

#include "numbermask.h"

using namespace Qt::StringLiterals;

namespace
{

// Every fixed text of the receipt.
namespace Caption
{
const QString number = u"เลขที่"_s;
const QString date = u"วันที่"_s;
const QString total = u"รวมเงิน"_s;
const QString discount = u"ส่วนลด"_s;
const QString vat = u"ภาษีมูลค่าเพิ่ม"_s;
const QString grandTotal = u"รวมเงินทั้งสิ้น"_s;
const QString thanks = u"ขอบคุณครับ/ค่ะ"_s;
const QString times = u" × "_s;
const QString lineDiscount = u" ลด %1%"_s;
// When there is no VAT.
const QString noVat = u"0.00"_s;
} // namespace Caption

const QString kThai = u"EucrosiaUPC"_s;
const ReportFont kNameFont{kThai, 16, true};
const ReportFont kTitleFont{kThai, 15, true};
const ReportFont kSmall{kThai, 12};
const ReportFont kText{kThai, 13};
const ReportFont kBold{kThai, 13, true};
const ReportFont kGrandFont{kThai, 15, true};

constexpr double kWidth = ReceiptLayout::kPrintableWidth;
constexpr double kSide = (ReceiptLayout::kPaperWidth - kWidth) / 2;
constexpr double kTop = 3;
constexpr double kBottom = 3;
// Room the paper is given beyond what the bands take, so the last band never meets the edge.
constexpr double kSpare = 1;

constexpr double kHeading = 30;
constexpr double kRow = 5;
constexpr double kLine = 2 * kRow;
// The totals: four figures, the words and the thanks; the QR block adds its code and texts.
constexpr double kFigureRow = 5.5;
// The four figure rows start at 1 mm and end at 1 + 4 × 5.5 = 23 mm. The words start 1 mm lower,
// at 24 mm, and the QR block starts at 24 + 10 + 1 = 35 mm.
constexpr double kWordsTop = 1 + 4 * kFigureRow + 1;
constexpr double kWordsHeight = 10;
constexpr double kQrTop = kWordsTop + kWordsHeight + 1;
constexpr double kQrSide = 40;
// The QR block is the code's 40 mm square plus its caption and amount rows: 40 + 2 × 5.5 = 51 mm.
constexpr double kQrBlock = kQrSide + 2 * kFigureRow;
constexpr double kThanksHeight = 7;

const QString kMoneyMask = u"##,###,##0.00"_s;

// "2 กระสอบ × 150.00", and the line's discount when it has one.
QVariant quantityTimesPrice(const ReportRow& row)
{
    // For QTY 2, PRICE 150 and DISC_RATE 5, the text is the quantity, the unit, Caption::times,
    // 150.00, and then Caption::lineDiscount with %1 replaced by 5. A blank unit is left out
    // together with its space, and a zero rate adds nothing.
    QString text = FormatMask(reportField(row, u"QTY"_s).toDouble(), u"#,##0.##"_s);
    const QString unit = reportField(row, u"UNIT_NAME"_s).toString().trimmed();
    if (!unit.isEmpty())
        text += u' ' + unit;
    text += Caption::times + FormatMask(reportField(row, u"PRICE"_s).toDouble(), kMoneyMask);
    const double disc = reportField(row, u"DISC_RATE"_s).toDouble();
    if (disc != 0)
        text += Caption::lineDiscount.arg(QString::number(disc));
    return text;
}

// The same two rects serve the constructor and fillOwn, which puts these elements back in them on
// every print.
QRectF estNameRect()
{
    return {0, 0, kWidth, 7};
}
QRectF estTaxIdRect()
{
    return {0, 7, kWidth, 5};
}

} // namespace

ReceiptLayout::ReceiptLayout()
{
    // The 200 mm length lasts only until fillOwn sets the real length from the document's line
    // count.
    m_def.setPageSizeMm({kPaperWidth, 200});

    ReportBand& heading = m_def.addBand(ReportBandKind::PageHeader, u"heading"_s, kHeading);
    heading.addText(u"est.name"_s, estNameRect()).setFont(kNameFont).setAlignment(Qt::AlignHCenter);
    heading.addText(u"est.taxId"_s, estTaxIdRect()).setFont(kSmall).setAlignment(Qt::AlignHCenter);
    heading.addText(u"title.text"_s, {0, 12.5, kWidth, 6}).setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);
    heading.addText(u"caption.number"_s, {0, 19, 14, kRow}, Caption::number).setFont(kText);
    heading.addText(u"doc.number"_s, {14, 19, kWidth - 14, kRow}).setFont(kBold);
    heading.addText(u"caption.date"_s, {0, 24, 14, kRow}, Caption::date).setFont(kText);
    heading.addText(u"doc.date"_s, {14, 24, kWidth - 14, kRow}).setFont(kText);
    heading.addLine(u"headingRule"_s, {0, 29.5, kWidth, 29.5});

    ReportBand& line = m_def.addBand(ReportBandKind::Detail, u"line"_s, kLine);
    line.addField(u"line.name"_s, {0, 0, kWidth, kRow}, u"ACCESSORY_NAME"_s).setFont(kText);
    // The quantity row is indented 3 mm and is 72 − 31 = 41 mm wide, so it ends at 44 mm, where
    // the 28 mm amount column begins.
    line.addText(u"line.qtyPrice"_s, {3, kRow, kWidth - 31, kRow})
        .setExpression(quantityTimesPrice)
        .setFont(kText);
    line.addField(u"line.total"_s, {kWidth - 28, kRow, 28, kRow}, u"TOTAL"_s)
        .setMask(kMoneyMask)
        .setFont(kText)
        .setAlignment(Qt::AlignRight);

    ReportBand& totals = m_def.addBand(ReportBandKind::Summary, u"totals"_s, kQrTop);
    totals.addLine(u"totalsRule"_s, {0, 0.5, kWidth, 0.5});
    const struct
    {
        const char16_t* name;
        QString caption;
        const ReportFont& font;
    } figures[] = {{u"sum.total", Caption::total, kText},
                   {u"sum.discount", Caption::discount, kText},
                   {u"vatFigure", Caption::vat, kText},
                   {u"sum.grandTotal", Caption::grandTotal, kGrandFont}};
    double y = 1;
    // Each figure gets a caption element named "caption." plus its own name, from 0 to 40 mm, and
    // a right-aligned value over the remaining 32 mm. The rows fall at 1, 6.5, 12 and 17.5 mm.
    for (const auto& f : figures) {
        const QString name = QString::fromUtf16(f.name);
        totals.addText(u"caption."_s + name, {0, y, 40, kFigureRow}, f.caption).setFont(f.font);
        totals.addText(name, {40, y, kWidth - 40, kFigureRow}).setFont(f.font)
            .setAlignment(Qt::AlignRight);
        y += kFigureRow;
    }
    totals.addText(u"words"_s, {0, kWordsTop, kWidth, kWordsHeight})
        .setFont(kSmall)
        .setWordWrap(true)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PaymentQrBlock::place(totals, {.code = {(kWidth - kQrSide) / 2, kQrTop, kQrSide, kQrSide},
                                   .caption = {0, kQrTop + kQrSide, kWidth, kFigureRow},
                                   .amount = {0, kQrTop + kQrSide + kFigureRow, kWidth, kFigureRow},
                                   .font = kBold,
                                   .alignment = Qt::AlignHCenter});
    // The thanks start at kQrTop, on top of the code's square, until fillOwn moves them.
    totals.addText(u"thanks"_s, {0, kQrTop, kWidth, kThanksHeight}, Caption::thanks)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);
}

double ReceiptLayout::paperLength(qsizetype lines, bool withQrCode) const
{
    // The length adds the top margin, the heading, the lines, the summary band as fillOwn sizes
    // it, the bottom margin and the spare. With three lines and the QR code this gives 3 + 30 + 30
    // + 35 + 51 + 7 + 3 + 1 = 160 mm; without the code it gives 109 mm.
    return kTop + kHeading + lines * kLine + kQrTop + (withQrCode ? kQrBlock : 0) + kThanksHeight
           + kBottom + kSpare;
}

void ReceiptLayout::fillOwn(const DocumentPrintData& data, const DocumentPrintRequest&,
                            const CaptionSet&)
{
    // The receipt keeps its own paper and edges: the sheet layouts' offsets are for forms.
    m_def.setMargins({kSide, kTop, kSide, kBottom});
    if (ReportElement* name = m_def.element(u"est.name"_s))
        name->setRect(estNameRect());
    if (ReportElement* taxId = m_def.element(u"est.taxId"_s))
        taxId->setRect(estTaxIdRect());

    // The title and the VAT figure are set visible on every receipt print.
    m_def.setElementVisible(u"title.text"_s, true);
    m_def.setElementVisible(u"vatFigure"_s, true);
    m_def.setElementText(u"vatFigure"_s, DocumentPrint::vatFigure(data.totals.vat, Caption::noVat));
    m_def.setElementText(u"words"_s, DocumentPrint::amountInWords(data.totals.grandTotal));

    // The thanks go under the QR code when it prints, else under the words.
    const ReportElement* code = m_def.element(PaymentQrBlock::kCode);
    // The thanks and the paper length follow the code element's visibility at this point; a
    // missing code element counts as no code.
    const bool withQr = code && code->isVisible();
    const double thanksTop = kQrTop + (withQr ? kQrBlock : 0);
    if (ReportElement* thanks = m_def.element(u"thanks"_s))
        thanks->setRect({0, thanksTop, kWidth, kThanksHeight});
    if (ReportBand* totals = m_def.band(u"totals"_s))
        totals->setHeight(thanksTop + kThanksHeight);
    m_def.setPageSizeMm({kPaperWidth, paperLength(data.lines.size(), withQr)});
}
