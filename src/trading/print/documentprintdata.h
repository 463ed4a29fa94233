#pragma once

#include "report/reporttypes.h"
#include "sharedstate.h"
#include "storeerror.h"
#include "tradingmode.h"

#include <QDate>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QVariantMap>

class Database;

// What a document print is asked for: the number, the mode of the calling screen, the title
// and the document kind chosen in the settings (documentKind "0" delivery note, "1" receipt
// and tax invoice, "2" document set).
struct DocumentPrintRequest {
    QString documentNo;
    TradingMode mode = TradingMode::SaleFlatRate;
    QString title;
    QString documentKind;
};

// Everything a document layout prints, read from the database for one number.
struct DocumentPrintData {
    bool hasHeader = false;    // the number has a header row
    QString documentNo;        // the header's number; empty without a header
    QDate date;                // the header's date; invalid without a header
    double discount = 0;       // the header's discount; 0 without a header
    ReportRows lines;          // the lines in BILL_ID order, columns named in upper case
    QVariantMap party;         // the party of the first line (upper-case names); empty if none
    QVariantMap establishment; // the row of orbitsys (upper-case names); empty if none
    QString employee;          // employee code of the first line
    DocumentTotals totals;
};

// The two document layouts.
enum class DocumentLayoutKind {
    None,     // the layout setting names no layout: nothing is printed
    HalfPage, // HalfPageLayout, 8.5 x 5.5 in
    FullPage, // FullPageLayout, letter
    Receipt   // ReceiptLayout, 80 mm counter receipt (sales only)
};

// Which fixed texts and frames print, by document kind, plain paper or form, and layout.
struct CaptionSet {
    bool frames = false;  // heading frames, dividers and their captions
    bool columns = false; // column captions, the employee caption, "รวมเงิน "
    bool totals = false; // "ส่วนลดเงินสด", "รวมเงินทั้งสิ้น" (full page: "ราคาหลังหักส่วนลด")
    bool vatCaption = false;      // "ภาษี 7" and "%"
    bool vatFigure = false;       // the VAT amount
    bool title = false;           // the document title (full page: with its English subtitle)
    bool signCaptions = false;    // captions under the signature lines
    bool signLines = false;       // the lines to sign on
    bool payee = false; // the "ผู้รับเงิน" signature (its caption and line) takes part
    bool payment = false; // the payment block (full page only)
};

namespace DocumentPrint
{

// Name of the logo picture in the working folder.
QString logoFileName();

// The title of the document: purchases are always "ใบสั่งซื้อ"; sales by the document kind.
// A kind that is not "0", "1" or "2" counts as a delivery note.
QString title(TradingMode mode, const QString& documentKind);

// The layout of a mode: saleLayout for sales, purchaseLayout for purchases; "0" half page, "1" or "2" full
// page, "3" the 80 mm receipt (sales only), anything else none.
DocumentLayoutKind layoutFor(TradingMode mode, const PrintSettings& settings);

// Margins in millimetres: top topOffset, left leftOffset, right 5.08, bottom 22 - topOffset. A top
// margin above 22 mm leaves no room for a bottom margin, which is then 0.
QMarginsF pageMargins(const PrintSettings& settings);

// The caption set of a document kind ("0", "1", "2"; other values as "0") on plain paper
// (previewFirst not "1") or on a pre-printed form (previewFirst "1").
CaptionSet captionSet(const QString& documentKind, const QString& prnPreview, bool fullPage);

// Whether the logo prints: printLogo read as a whole number is not 0. A value that is not a
// whole number gives false and the conversion error in `error`.
bool logoWanted(const PrintSettings& settings, QString* error);
// Loads the logo picture from the working folder; a missing or unreadable file gives a null
// image and the error in `error`.
QImage loadLogo(QString* error);

// Reads header, lines, totals, party and establishment of one number. VAT counts in the VAT
// modes only. A number without a header still gives its lines; one with neither gives an
// empty document.
StoreResult<DocumentPrintData> read(Database& db, const QString& documentNo, TradingMode mode);

// Heading texts; parts empty after trimming are left out together with their separators.
QString establishmentAddress(const QVariantMap& establishment);  // " ADD1 ADD2 ADD4 ZIP"
QString establishmentContacts(const QVariantMap& establishment); // " Tel. .. Fax. .. Email : .."
// "เลขประจำตัวผู้เสียภาษี  " + number, then the head office or branch (taxpartyid.h), each
// left out when not given: the seller's and the buyer's lines of a full tax invoice.
QString taxIdentification(const QVariantMap& establishment);
QString partyTaxIdentification(const QVariantMap& party);
// The buyer's line split in two, for a layout that prints the branch on a row of its own: the
// number with its caption, and the head office or branch.
QString partyTaxNumber(const QVariantMap& party);
QString partyBranch(const QVariantMap& party);
QString partyAddress(const QVariantMap& party);
QString partyContacts(const QVariantMap& party);

// Figures as the footers print them.
QString money(double value); // "##,###,##0.00"
// The VAT figure: the amount when above 0, otherwise `zeroText` ("0" half page, "" full page).
QString vatFigure(double vat, const QString& zeroText);
// "<" + the amount in Thai words of `grandTotal` + ">".
QString amountInWords(double grandTotal);

} // namespace DocumentPrint
