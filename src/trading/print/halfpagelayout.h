#pragma once

#include "documentlayout.h"

// The half-page document layout: 8.5 x 5.5 in, heading 58.7 mm, lines of 22 or 48 screen
// pixels, footer 21.2 mm with the totals and the signatures.
class HalfPageLayout : public DocumentLayout
{
public:
    HalfPageLayout();
    bool isFullPage() const override { return false; }

protected:
    void fillOwn(const DocumentPrintData& data, const DocumentPrintRequest& request,
                 const CaptionSet& set) override;
};
