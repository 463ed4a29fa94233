/*
 * Adds the PromptPay elements to a band once; on each print it either fills and shows them or
 * hides all three. The element names from the header tie place, fill and hide together.
 */
#include "paymentqrblock.h"

#include "documentprintdata.h"
#include "promptpay.h"

using namespace Qt::StringLiterals;

namespace PaymentQrBlock {

QString caption()
{
    return u"สแกนจ่ายด้วยพร้อมเพย์"_s;
}

QString amountText(double amount)
{
    return DocumentPrint::money(amount) + u" บาท"_s;
}

void place(ReportBand& band, const Placement& where)
{
    band.addQrCode(kCode, where.code);
    // The caption uses the placement's family and size in bold, while the amount uses the font
    // exactly as given.
    band.addText(kCaption, where.caption, caption())
        .setFont({where.font.family, where.font.pointSize, true})
        .setAlignment(where.alignment);
    band.addText(kAmount, where.amount).setFont(where.font).setAlignment(where.alignment);
}

bool fill(ReportDefinition& def, const QString& identifier, double amount)
{
    const QString code = PromptPay::payload(identifier, amount);
    if (code.isEmpty()) {
        hide(def);
        return false;
    }
    def.setElementText(kCode, code);
    def.setElementText(kAmount, amountText(amount));
    // All three elements are shown again here, because an earlier hide on the same definition
    // leaves them hidden.
    for (const QString& name : {kCode, kCaption, kAmount})
        def.setElementVisible(name, true);
    return true;
}

void hide(ReportDefinition& def)
{
    for (const QString& name : {kCode, kCaption, kAmount})
        def.setElementVisible(name, false);
}

} // namespace PaymentQrBlock
