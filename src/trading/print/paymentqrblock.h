#pragma once

#include "report/reportdefinition.h"

// The block that asks for payment by PromptPay on a printed page: the QR code that pays an
// amount to the establishment (promptpay.h), the caption "สแกนจ่ายด้วยพร้อมเพย์" and the
// amount. A layout places it once, when it is built; each print fills it with the amount due,
// or hides it when the establishment has no PromptPay identifier or nothing is due.
//
//     PaymentQrBlock::place(footer, {.code = {0, 1, 20, 20}, .caption = {21, 1, 60, 5},
//                                    .amount = {21, 6, 60, 5}, .font = font});
//     ...
//     const bool shown = PaymentQrBlock::fill(def, establishment, amountDue);
namespace PaymentQrBlock {

// Element names: the code, the caption, the amount.
inline const QString kCode = QStringLiteral("payQr.code");
inline const QString kCaption = QStringLiteral("payQr.caption");
inline const QString kAmount = QStringLiteral("payQr.amount");

struct Placement {
    QRectF code;    // the code fills the largest square centred here, quiet zone included
    QRectF caption; // "สแกนจ่ายด้วยพร้อมเพย์"
    QRectF amount;  // "1,234.50 บาท"
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft; // of the caption and the amount
};

QString caption();
// The amount as the block prints it: as the footers print money, and " บาท".
QString amountText(double amount);

// Adds the block's elements to `band`.
void place(ReportBand& band, const Placement& where);

// Fills the block of `def` with the code that pays `amount` to `identifier` (the
// establishment's OF_PROMPTPAY) and shows it; hides it when the identifier is empty or not
// valid, or the amount is not above 0. True when the block prints.
bool fill(ReportDefinition& def, const QString& identifier, double amount);
// Hides the block (documents that are not paid to the establishment: purchases).
void hide(ReportDefinition& def);

} // namespace PaymentQrBlock
