/*
 * Builds the letter-size document layout in its constructor and sets the texts only this layout
 * owns in fillOwn. The constructor adds a page-header band (establishment lines beside the logo,
 * title box, party and document boxes, column captions), the line band on the shared column edges,
 * and a page-footer band (totals, amount in words, payment choices, signatures and the PromptPay
 * block). Fixed texts go into the caption groups that DocumentLayout switches from the CaptionSet;
 * values get their own names so that fill can set them for each document. Positions are in
 * millimetres from the left margin, and the design spans kWidth.
 */
#include "fullpagelayout.h"

using namespace Qt::StringLiterals;

namespace
{

// Every fixed text of the full-page layout.
namespace Caption
{
const QString deliverySubtitle = u"DELIVERY ORDER"_s;
const QString receiptSubtitle = u"RECEIPT"_s;
const QString customerCode = u"รหัสลูกค้า"_s;
const QString customer = u"ชื่อลูกค้า"_s;
const QString address = u"ที่อยู่"_s;
const QString number = u"เลขที่ใบกำกับ"_s;
const QString date = u"วันที่"_s;
const QString dueDate = u"วันครบกำหนด"_s;
const QString reference = u"อ้างถึง"_s;
const QString paymentTerm = u"กำหนดชำระเงิน"_s;
const QString salesperson = u"พนักงานขาย"_s;
const QStringList columns = {u"รหัสสินค้า"_s,   u"รายการ"_s, u"จำนวน"_s,   u"หน่วย"_s,
                             u"ราคา/หน่วย"_s, u"ลด%"_s,    u"จำนวนเงิน"_s};
const QString total = u"รวมเงิน "_s;
const QString discount = u"ส่วนลดเงินสด"_s;
const QString afterDiscount = u"ราคาหลังหักส่วนลด"_s;
const QString vatRate = u"ภาษี 7"_s;
const QString vatPercent = u"%"_s;
const QString grandTotal = u"รวมเงินทั้งสิ้น"_s;
const QString receiptNote = u"** ได้รับสินค้าตามรายการข้างบนนี้แล้ว"_s;
const QString paymentBy = u"ชำระเงินโดย"_s;
const QString cash = u"(  ) เงินสด"_s;
const QString card = u"(  ) บัตรเครดิต  ......................................................"
                     "........................................................."_s;
const QString cheque = u"(  ) เช็คธนาคาร ......................... สาขา .................. "
                       "เลขที่ ................ ลงวันที่ ................"_s;
const QString chequeNote = u"( ในกรณีชำระด้วยเช็ค โปรดสั่งจ่ายและขีดคร่อมในนาม บริษัทฯ เท่านั้น )"_s;
const QStringList signatures = {u"ผู้รับของ"_s, u"ผู้ส่งของ"_s, u"ผู้จัดการ"_s, u"ผู้รับเงิน"_s};
// When there is no VAT.
const QString noVat;
} // namespace Caption

const QString kThai = u"EucrosiaUPC"_s;
const ReportFont kNameFont{kThai, 20, true};
const ReportFont kTitleFont{kThai, 16, true};
const ReportFont kSubtitleFont{kThai, 14, true};
const ReportFont kSmall{kThai, 12};
const ReportFont kPayment{kThai, 13};
const ReportFont kCaption{kThai, 14, true};
const ReportFont kText{kThai, 14};
const ReportFont kItem{kThai, 14};
const ReportFont kBoldItem{kThai, 14, true};
const ReportFont kWords{kThai, 13, true};

// 8.5 by 11 inches in millimetres; kHeading and kFooter are the heights of the header and footer
// bands.
constexpr double kPaperWidth = 215.9;
constexpr double kPaperHeight = 279.4;
constexpr double kHeading = 91.0;
constexpr double kFooter = 81.8;
constexpr double kWidth = 200; // designed width from the left margin

// Column edges of the lines: code, name, quantity, unit, price, discount, amount.
const QList<double> kColumns = {0, 28, 94, 116, 138, 160, 172, kWidth};

} // namespace

FullPageLayout::FullPageLayout()
{
    m_def.setPageSizeMm({kPaperWidth, kPaperHeight});

    ReportBand& heading = m_def.addBand(ReportBandKind::PageHeader, u"heading"_s, kHeading);
    // The four establishment values share the with-logo left edge and a width of 110 and are
    // stacked as rows 8.5, 5.5, 5.5 and 5.5 high, starting at 0, 8.5, 14 and 19.5.
    const double nameLeft = nameLeftWithLogo();
    heading.addPicture(u"logo"_s, {0, 0.5, 20.5, 20.5});
    value(heading, u"est.name"_s, {nameLeft, 0, 110, 8.5}, kNameFont);
    value(heading, u"est.address"_s, {nameLeft, 8.5, 110, 5.5}, kSmall);
    value(heading, u"est.contacts"_s, {nameLeft, 14, 110, 5.5}, kSmall);
    value(heading, u"est.taxId"_s, {nameLeft, 19.5, 110, 5.5}, kSmall);

    // The title box runs from 134 to 200 and ends at kWidth. Both title captions start empty;
    // fillOwn sets the subtitle.
    frame(heading, u"titleBox"_s, {134, 0.5, 66, 22});
    caption(heading, u"title"_s, u"text"_s, {134, 1.5, 66, 11}, QString(), kTitleFont,
            Qt::AlignHCenter);
    caption(heading, u"title"_s, u"subtitle"_s, {134, 13, 66, 8}, QString(), kSubtitleFont,
            Qt::AlignHCenter);

    // Party block: code, name, the address on two rows, then the contacts, the taxpayer number
    // and the branch on rows of their own across the box, so that each prints whole.
    const double top = 28;
    const double row = 7.5;
    const double height = 50;
    // Document-box rows are 7.5 apart from 29. Party rows are 7 apart from 28.5, so row 6 runs
    // from 70.5 to 77.5, inside the box that ends at 78 (28 + 50).
    auto line = [&](int n) { return top + 1 + n * row; };
    const double partyRow = 7;
    auto partyLine = [&](int n) { return top + 0.5 + n * partyRow; };
    frame(heading, u"partyBox"_s, {0, top, 108, height});
    caption(heading, u"frames"_s, u"customerCode"_s, {2, partyLine(0), 22, partyRow},
            Caption::customerCode, kCaption);
    value(heading, u"party.code"_s, {24, partyLine(0), 82, partyRow}, kItem);
    caption(heading, u"frames"_s, u"customer"_s, {2, partyLine(1), 22, partyRow},
            Caption::customer, kCaption);
    value(heading, u"party.name"_s, {24, partyLine(1), 82, partyRow}, kBoldItem);
    caption(heading, u"frames"_s, u"address"_s, {2, partyLine(2), 22, partyRow},
            Caption::address, kCaption);
    // The address takes two party rows (14 high), wraps and keeps to the top, which is why the
    // contacts start at row 4.
    value(heading, u"party.address"_s, {24, partyLine(2), 82, 2 * partyRow}, kText)
        .setWordWrap(true)
        .setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Contacts, tax number and branch span the whole inner width from 2 to 106, not just the space
    // beside the captions, so long texts are not cut off.
    value(heading, u"party.contacts"_s, {2, partyLine(4), 104, partyRow}, kText);
    value(heading, u"party.taxId"_s, {2, partyLine(5), 104, partyRow}, kText);
    value(heading, u"party.branch"_s, {2, partyLine(6), 104, partyRow}, kText);

    // Document block.
    frame(heading, u"documentBox"_s, {110, top, 90, height});
    caption(heading, u"frames"_s, u"number"_s, {112, line(0), 28, 7}, Caption::number, kCaption);
    value(heading, u"doc.number"_s, {140, line(0), 58, 7}, kBoldItem);
    caption(heading, u"frames"_s, u"date"_s, {112, line(1), 28, 7}, Caption::date, kCaption);
    value(heading, u"doc.date"_s, {140, line(1), 25, 7}, kItem);
    // The due-date caption is placed on the same row as the date value, to its right.
    caption(heading, u"frames"_s, u"dueDate"_s, {166, line(1), 32, 7}, Caption::dueDate, kCaption);
    caption(heading, u"frames"_s, u"reference"_s, {112, line(2), 28, 7}, Caption::reference,
            kCaption);
    caption(heading, u"frames"_s, u"paymentTerm"_s, {112, line(3), 28, 7}, Caption::paymentTerm,
            kCaption);
    // This caption is in the "columns" group, not "frames", so it switches with the column
    // captions.
    caption(heading, u"columns"_s, u"salesperson"_s, {112, line(4), 28, 7}, Caption::salesperson,
            kCaption);
    value(heading, u"doc.saleNo"_s, {140, line(4), 58, 7}, kItem);

    // Captions run from 79 to 88, within the 91-high heading band.
    columnCaptions(heading, kColumns, 79, 9, Caption::columns, kCaption);

    // Rows are 25 pixels high, or 69 when the extra text under the name prints.
    lineBand(kColumns, pxToMm(25), pxToMm(69), kItem);

    // Footer: totals at the right, the amount in words and the receipt note at the left, then
    // the payment block and the signatures.
    ReportBand& footer = m_def.addBand(ReportBandKind::PageFooter, u"footer"_s, kFooter);
    rule(footer, u"footerRule"_s, {0, 0.3, kWidth, 0.3});
    const double captionLeft = 128;
    const double step = 6.5;
    const QRectF captionRect(captionLeft, 1.5, 42, 6);
    // The figures fill the amount column from 172 to 200, inset by 1 on each side: x 173, width
    // 26.
    const QRectF figure(kColumns.at(6) + 1, 1.5, kColumns.at(7) - kColumns.at(6) - 2, 6);
    // Moves a rect down by `line` rows of 6.5: row 4 starts at 1.5 + 26 = 27.5.
    auto at = [step](QRectF rect, int line) { return rect.translated(0, line * step); };

    // The total caption belongs to "columns", while discount, after-discount and grand total
    // belong to "totals", so each follows its own switch.
    caption(footer, u"columns"_s, u"total"_s, at(captionRect, 0), Caption::total, kCaption,
            Qt::AlignRight);
    value(footer, u"sum.total"_s, at(figure, 0), kItem, Qt::AlignRight);
    caption(footer, u"totals"_s, u"discount"_s, at(captionRect, 1), Caption::discount, kCaption,
            Qt::AlignRight);
    value(footer, u"sum.discount"_s, at(figure, 1), kItem, Qt::AlignRight);
    caption(footer, u"totals"_s, u"afterDiscount"_s, at(captionRect, 2), Caption::afterDiscount,
            kCaption, Qt::AlignRight);
    value(footer, u"sum.afterDiscount"_s, at(figure, 2), kItem, Qt::AlignRight);
    // Row 3 (y 21) splits the VAT caption into the rate text, 36 wide, and the percent sign at
    // 164.5, each in "vatCaption".
    caption(footer, u"vatCaption"_s, u"rate"_s, at({captionLeft, 1.5, 36, 6}, 3), Caption::vatRate,
            kCaption, Qt::AlignRight);
    caption(footer, u"vatCaption"_s, u"percent"_s, at({captionLeft + 36.5, 1.5, 5.5, 6}, 3),
            Caption::vatPercent, kCaption);
    value(footer, u"vatFigure"_s, at(figure, 3), kItem, Qt::AlignRight);
    // The box spans 128 to 200 from y 26.8, 7.4 high, and encloses the grand-total row from 27.5
    // to 33.5.
    frame(footer, u"grandTotalBox"_s, at({captionLeft, 0.8, kWidth - captionLeft, 7.4}, 4));
    caption(footer, u"totals"_s, u"grandTotal"_s, at(captionRect, 4), Caption::grandTotal, kCaption,
            Qt::AlignRight);
    value(footer, u"sum.grandTotal"_s, at(figure, 4), kBoldItem, Qt::AlignRight);

    // Long amounts take a second row.
    value(footer, u"words"_s, {0, 1.5, 124, 13}, kWords)
        .setWordWrap(true)
        .setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Added directly rather than through caption(), so no caption group switches the receipt note.
    footer.addText(u"receiptNote"_s, {0, 16, 124, 7}, Caption::receiptNote).setFont(kText);

    // Payment rows fall at 36, 42.5, 49 and 55.5, so the cheque note ends at 61.5, above the
    // signature line at 72.
    const double payTop = 36;
    caption(footer, u"payment"_s, u"by"_s, {0, payTop, 29, 6}, Caption::paymentBy, kCaption);
    caption(footer, u"payment"_s, u"cash"_s, {30, payTop, 60, 6}, Caption::cash, kPayment);
    caption(footer, u"payment"_s, u"card"_s, {30, payTop + step, 170, 6}, Caption::card, kPayment);
    caption(footer, u"payment"_s, u"cheque"_s, {30, payTop + 2 * step, 170, 6}, Caption::cheque,
            kPayment);
    caption(footer, u"payment"_s, u"chequeNote"_s, {30, payTop + 3 * step, 170, 6},
            Caption::chequeNote, kPayment);

    // Four blocks, each 50 wide from 0, fill the 200 design width.
    signatures(footer, 0, 50, 72, kText, Caption::signatures);
    // The PromptPay QR code at the left under the payment block, its caption and amount
    // above the signatures.
    paymentQr(footer, {.code = {0, 57.5, 24, 24}, .caption = {25, 61.5, 70, 5},
                       .amount = {25, 66.3, 70, 5}, .font = kText},
              26);
}

// Kinds "1" and "2" get the receipt subtitle; any other kind gets the delivery subtitle. The
// caption set is not used here, and the VAT figure uses Caption::noVat whenever VAT is not above
// 0.
void FullPageLayout::fillOwn(const DocumentPrintData& data, const DocumentPrintRequest& request,
                      const CaptionSet&)
{
    const bool receipt = request.documentKind == u"1"_s || request.documentKind == u"2"_s;
    m_def.setElementText(u"title.subtitle"_s,
                         receipt ? Caption::receiptSubtitle : Caption::deliverySubtitle);
    m_def.setElementText(u"vatFigure"_s, DocumentPrint::vatFigure(data.totals.vat, Caption::noVat));
    m_def.setElementText(u"words"_s, DocumentPrint::amountInWords(data.totals.grandTotal));
    // The payment term caption belongs to the design but no setting prints it.
    m_def.setElementVisible(u"frames.paymentTerm"_s, false);
}
