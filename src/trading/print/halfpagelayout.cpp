/*
 * Builds the half-page sheet once, when the object is constructed. The heading band holds the
 * establishment, the title box, the party and document boxes and the column captions. A line band
 * runs through the same column edges, and a footer band holds the totals, the signatures and the
 * PromptPay block. Each rectangle is in millimetres from its band's top-left corner. On each
 * print, fillOwn only sets the VAT figure.
 */
#include "halfpagelayout.h"

using namespace Qt::StringLiterals;

namespace
{

// Every fixed text of the half-page layout.
namespace Caption
{
const QString customer = u"ชื่อลูกค้า"_s;
const QString address = u"ที่อยู่"_s;
const QString number = u"เลขที่ใบกำกับ"_s;
const QString date = u"วันที่"_s;
const QString salesperson = u"พนักงานขาย"_s;
const QStringList columns = {u"รหัสสินค้า"_s,   u"รายการ"_s, u"จำนวน"_s,   u"หน่วย"_s,
                             u"ราคา/หน่วย"_s, u"ลด%"_s,    u"จำนวนเงิน"_s};
const QString total = u"รวมเงิน "_s;
const QString discount = u"ส่วนลดเงินสด"_s;
const QString vatRate = u"ภาษี 7"_s;
const QString vatPercent = u"%"_s;
const QString grandTotal = u"รวมเงินทั้งสิ้น"_s;
const QStringList signatures = {u"ผู้รับของ"_s, u"ผู้ส่งของ"_s, u"ผู้จัดการ"_s, u"ผู้รับเงิน"_s};
// When there is no VAT.
const QString noVat = u"0"_s;
} // namespace Caption

const QString kThai = u"EucrosiaUPC"_s;
const ReportFont kNameFont{kThai, 18, true};
const ReportFont kTitleFont{kThai, 15, true};
const ReportFont kSmall{kThai, 12};
const ReportFont kCaption{kThai, 13, true};
const ReportFont kText{kThai, 13};
const ReportFont kItem{kThai, 14};
const ReportFont kFooterCaption{kThai, 12, true};
const ReportFont kBoldItem{kThai, 14, true};

constexpr double kPaperWidth = 215.9;
constexpr double kPaperHeight = 139.7;
constexpr double kHeading = 58.7;
constexpr double kFooter = 21.2;
constexpr double kWidth = 200; // designed width from the left margin

// Column edges of the lines: code, name, quantity, unit, price, discount, amount.
const QList<double> kColumns = {0, 28, 94, 116, 138, 160, 172, kWidth};

} // namespace

HalfPageLayout::HalfPageLayout()
{
    m_def.setPageSizeMm({kPaperWidth, kPaperHeight});

    ReportBand& heading = m_def.addBand(ReportBandKind::PageHeader, u"heading"_s, kHeading);
    const double nameLeft = nameLeftWithLogo();
    heading.addPicture(u"logo"_s, {0, 0.5, 20.5, 20.5});
    value(heading, u"est.name"_s, {nameLeft, 0, 110, 7.5}, kNameFont);
    value(heading, u"est.address"_s, {nameLeft, 7.5, 110, 4.8}, kSmall);
    value(heading, u"est.contacts"_s, {nameLeft, 12, 110, 4.8}, kSmall);
    value(heading, u"est.taxId"_s, {nameLeft, 16.5, 110, 4.8}, kSmall);

    // The title frame and its text share one rectangle, from 135 to 200 mm across, so the title is
    // centred in a box that ends at the designed width.
    frame(heading, u"titleBox"_s, {135, 1, 65, 12});
    caption(heading, u"title"_s, u"text"_s, {135, 1, 65, 12}, QString(), kTitleFont,
            Qt::AlignHCenter);

    // Party block: name and address beside their captions, then the contacts and the taxpayer
    // line (number and branch) on rows of their own across the box.
    const double top = 22.5;
    const double row = 7.5;
    const double height = 26;
    // The party box ends at 22.5 + 26 = 48.5 mm, one millimetre above the column captions at 49.5
    // mm. Its last row starts at 41.5 mm and is 5 mm high, so it ends inside the box at 46.5 mm.
    frame(heading, u"partyBox"_s, {0, top, 118, height});
    caption(heading, u"frames"_s, u"customer"_s, {2, top + 1, 20, 6.5}, Caption::customer,
            kCaption);
    value(heading, u"party.name"_s, {22, top + 1, 94, 6.5}, kItem);
    caption(heading, u"frames"_s, u"address"_s, {2, top + 7.5, 20, 6.5}, Caption::address,
            kCaption);
    value(heading, u"party.address"_s, {22, top + 7.5, 94, 6.5}, kSmall);
    value(heading, u"party.contacts"_s, {2, top + 14, 114, 5}, kSmall);
    value(heading, u"party.taxId"_s, {2, top + 19, 114, 5}, kSmall);

    // Document block.
    frame(heading, u"documentBox"_s, {120, top, 80, height});
    // The document rows are one row apart, at 23.5, 31 and 38.5 mm from the heading's top, each 7
    // mm high. Their captions start at 122 mm and their values at 148 mm.
    caption(heading, u"frames"_s, u"number"_s, {122, top + 1, 26, 7}, Caption::number, kCaption);
    value(heading, u"doc.number"_s, {148, top + 1, 50, 7}, kBoldItem);
    caption(heading, u"frames"_s, u"date"_s, {122, top + 1 + row, 26, 7}, Caption::date, kCaption);
    value(heading, u"doc.date"_s, {148, top + 1 + row, 50, 7}, kItem);
    caption(heading, u"columns"_s, u"salesperson"_s, {122, top + 1 + 2 * row, 26, 7},
            Caption::salesperson, kCaption);
    value(heading, u"doc.saleNo"_s, {148, top + 1 + 2 * row, 50, 7}, kItem);

    // The seven captions fill the seven gaps between the eight edges of kColumns, so a new column
    // needs both an edge and a caption. The captions end at 49.5 + 8 = 57.5 mm, inside the 58.7 mm
    // heading.
    columnCaptions(heading, kColumns, 49.5, 8, Caption::columns, kCaption);

    // The line band uses the same edges as the captions, so each value sits under its caption.
    lineBand(kColumns, pxToMm(22), pxToMm(48), kItem);

    // Footer: totals at the right, signatures at the left.
    ReportBand& footer = m_def.addBand(ReportBandKind::PageFooter, u"footer"_s, kFooter);
    rule(footer, u"footerRule"_s, {0, 0.3, kWidth, 0.3});
    const double captionLeft = 130;
    const double captionWidth = 40;
    // The figures fill the amount column less 1 mm on each side: they start at 172 + 1 = 173 mm
    // and are 200 − 172 − 2 = 26 mm wide, so they line up with the line amounts above.
    const QRectF figure(kColumns.at(6) + 1, 0.6, kColumns.at(7) - kColumns.at(6) - 2, 5);
    // The grand total sits a little lower, clear of the marks above its Thai caption.
    auto at = [](QRectF rect, int line) {
        // Rows are 4.8 mm apart, at 0.6, 5.4 and 10.2 mm; the grand total adds 3 × 4.8 + 0.6 =
        // 15.0 to reach 15.6 mm. Its 5 mm height ends at 20.6 mm, inside the 21.2 mm footer.
        return rect.translated(0, line * 4.8 + (line == 3 ? 0.6 : 0));
    };
    const QRectF captionRect(captionLeft, 0.6, captionWidth, 5);

    caption(footer, u"columns"_s, u"total"_s, at(captionRect, 0), Caption::total, kFooterCaption,
            Qt::AlignRight);
    value(footer, u"sum.total"_s, at(figure, 0), kItem, Qt::AlignRight);
    caption(footer, u"totals"_s, u"discount"_s, at(captionRect, 1), Caption::discount,
            kFooterCaption, Qt::AlignRight);
    value(footer, u"sum.discount"_s, at(figure, 1), kItem, Qt::AlignRight);
    // The VAT caption is split in two: the rate is right-aligned from 130 to 164 mm, and the
    // percent sign runs from 164.5 to 170 mm. The pair therefore ends where the other captions
    // end, at captionLeft + captionWidth.
    caption(footer, u"vatCaption"_s, u"rate"_s, at({captionLeft, 0.6, 34, 5}, 2), Caption::vatRate,
            kFooterCaption, Qt::AlignRight);
    caption(footer, u"vatCaption"_s, u"percent"_s, at({captionLeft + 34.5, 0.6, 5.5, 5}, 2),
            Caption::vatPercent, kFooterCaption);
    value(footer, u"vatFigure"_s, at(figure, 2), kItem, Qt::AlignRight);
    caption(footer, u"totals"_s, u"grandTotal"_s, at(captionRect, 3), Caption::grandTotal,
            kFooterCaption, Qt::AlignRight);
    value(footer, u"sum.grandTotal"_s, at(figure, 3), kBoldItem, Qt::AlignRight);

    signatures(footer, 0, 32, 14, kText, Caption::signatures);
    // The PromptPay QR code at the left, its caption and amount above the signatures.
    paymentQr(footer, {.code = {0, 0.8, 20, 20}, .caption = {21, 1, 60, 5},
                       .amount = {21, 6, 60, 5}, .font = kText},
              22);
}

void HalfPageLayout::fillOwn(const DocumentPrintData& data, const DocumentPrintRequest&, const CaptionSet&)
{
    // Runs on each print: the figure is worked out from the document's VAT, and Caption::noVat is
    // the text vatFigure is given for the no-VAT case.
    m_def.setElementText(u"vatFigure"_s, DocumentPrint::vatFigure(data.totals.vat, Caption::noVat));
}
