#pragma once

#include "documentlayout.h"

// The full-page document layout: letter paper, heading 91.0 mm with the English subtitle and
// the party code, lines of 25 or 69 screen pixels, footer 81.8 mm with the totals, the amount
// in words, the receipt note, the payment block and the signatures.
class FullPageLayout : public DocumentLayout
{
public:
    FullPageLayout();
    bool isFullPage() const override { return true; }

protected:
    void fillOwn(const DocumentPrintData& data, const DocumentPrintRequest& request,
                 const CaptionSet& set) override;
};
