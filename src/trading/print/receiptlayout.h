#pragma once

#include "documentlayout.h"

// The 80 mm counter receipt of a sale, for thermal receipt printers installed as system
// printers: 72 mm printable across, as long as its lines need (one page). The establishment's
// name and taxpayer number, the title, number and date; each line as its name over
// "quantity unit × price" and the amount; the total, discount, VAT and grand total, the
// amount in Thai words, the PromptPay QR code of the grand total and the thanks.
class ReceiptLayout : public DocumentLayout
{
public:
    ReceiptLayout();
    bool isFullPage() const override { return false; }

    static constexpr double kPaperWidth = 80;
    static constexpr double kPrintableWidth = 72;

    // The paper's length for a document of `lines` lines, with or without the QR code.
    double paperLength(qsizetype lines, bool withQrCode) const;

protected:
    void fillOwn(const DocumentPrintData& data, const DocumentPrintRequest& request,
                 const CaptionSet& set) override;
};
