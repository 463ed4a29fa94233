/*
 * Picks a layout for a document and fills it without opening any window. printDocument wraps that
 * step with its own database connection, error reporting and the preview dialog.
 */
#include "printdocument.h"

#include "database.h"
#include "report/reportpreview.h"
#include "storeerror.h"
#include "halfpagelayout.h"
#include "fullpagelayout.h"
#include "receiptlayout.h"

#include <memory>

DocumentPrintout layOutDocument(Database& db, const QString& documentNo, TradingMode mode)
{
    DocumentPrintout out;
    SharedState& state = sharedState();
    // The totals are zeroed before anything can fail, so an early return leaves zeros rather than
    // the previous document's totals.
    state.documentTotals = DocumentTotals();

    PrintSettings& settings = state.printSettings;
    if (!settings.readFrom(db))
        return out; // reported by the read
    settings.documentTitle = DocumentPrint::title(mode, settings.documentKind);
    settings.documentNumber = documentNo;

    out.request = {documentNo, mode, settings.documentTitle, settings.documentKind};
    out.layout = DocumentPrint::layoutFor(mode, settings);
    std::unique_ptr<DocumentLayout> layout;
    // Each call builds a fresh layout object; None returns ok with an empty report.
    switch (out.layout) {
    case DocumentLayoutKind::None:
        out.ok = true; // nothing to print
        return out;
    case DocumentLayoutKind::HalfPage:
        layout = std::make_unique<HalfPageLayout>();
        break;
    case DocumentLayoutKind::FullPage:
        layout = std::make_unique<FullPageLayout>();
        break;
    case DocumentLayoutKind::Receipt:
        layout = std::make_unique<ReceiptLayout>();
        break;
    }
    out.report = layout->fill(db, out.request, settings, &out.error);
    state.documentTotals = layout->totals();
    // Whether ok is set depends only on the error text, so an empty error after fill means the
    // pages were laid out.
    out.ok = out.error.isEmpty();
    return out;
}

bool printDocument(const QString& documentNo, TradingMode mode, QWidget* parent)
{
    DocumentPrintout printout;
    {
        // The layout's connection lives only while it fills.
        Database db;
        printout = layOutDocument(db, documentNo, mode);
    }
    if (!printout.ok) {
        if (!printout.error.isEmpty())
            reportError(printout.error);
        return false;
    }
    // A None layout comes back with ok set, yet no preview is shown and the call returns false.
    if (printout.layout == DocumentLayoutKind::None)
        return false;
    ReportPreview preview(printout.report, parent);
    preview.setSubject(documentNo);
    preview.exec();
    return true;
}
