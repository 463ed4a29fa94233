#pragma once

#include "database.h"
#include "payments.h"
#include "sharedstate.h"
#include "storeerror.h"
#include "tradingmode.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Numbering;

// One line of a trading document, as stored in outstock (sales) or instock (purchases).
struct DocumentLine {
    int lineId = 0;
    QString documentNo;
    QDate date; // the day the line was last saved, not the document date
    QString party;
    QString partyName; // from the party register, on lines read with their party
    QString productCode;
    QString productName;
    QString productClass; // the class the product was put on the document under
    QString extraText;    // printed under the item name
    QString project;
    QString productKind; // the product's own PRO_TYPE
    double quantity = 0;
    QString unit;
    double price = 0;
    double discountRate = 0;
    QString taxStatus;
    double taxRate = 0;
    double total = 0;
    QString openFlag; // "1" open, "0" settled
    double postingCode = 0;
    QString employee;
};

// What a screen supplies for a line it saves; the model adds the document number, the party,
// the date, the amount, the posting code and the fixed empty columns.
struct LineValues {
    QString productCode;
    QString productName;  // cut to the 45 characters of ACCESSORY_NAME
    QString productClass; // product class "0", "1" or "2"
    QString extraText;
    QString project;
    QString productKind; // the product's own PRO_TYPE
    double quantity = 0;
    QString unit;
    double price = 0;
    double discountRate = 0;
    QString taxStatus;
    double taxRate = 0;
    QString stockTracking; // the product's CUT_STOCK: "0" gives posting code 5
    QString employee;
};

// The figures a totals computation needs of one line.
struct LineFigures {
    double total = 0;
    double taxRate = 0;
};

// Header of a settled document.
struct DocumentHeader {
    DocumentHeader() = default;
    DocumentHeader(const QDate& date, double discount, const QString& employee,
                   const Payments::Terms& terms = {})
        : date(date), discount(discount), employee(employee), terms(terms)
    {
    }
    QDate date;
    double discount = 0;
    QString employee;
    Payments::Terms terms; // cash unless set
};

// A settled document as the edit screen lists it (one entry per number and line date).
struct DocumentListEntry {
    QString documentNo;
    QDate date;
    QString party;
};

namespace Trading
{

// TOTAL of a line: quantity x price less the discount percent, unrounded, as it is stored (general
// decimal form of up to 15 significant digits, read back).
double lineAmount(double quantity, double price, double discountRate);

// The largest amount a line may come to: the widest figure the documents print.
inline constexpr double kLargestAmount = 999999999.99;
bool amountFits(double amount);

// A sum of money rounded to the satang, halves away from zero.
double roundToSatang(double amount);

// The five figures of a document from its lines, in BILL_ID order: the one place VAT is
// reckoned. The discount is shared over the lines in proportion to their amounts; in the VAT
// modes VAT is added per rate on what remains of the lines with a rate above 0, and rounded
// once for the document. Total, after discount, VAT and grand total are whole satang, so the
// figures add up as printed.
DocumentTotals computeTotals(TradingMode mode, const QList<LineFigures>& lines, double discount);

// A line's part of its document: its amount after its share of the document discount and its
// share of the document's VAT, each in whole satang. The parts of a document's lines add up
// exactly to its after-discount amount and its VAT as printed, so a list of lines rounded to
// the satang adds up to its documents.
struct LineShare {
    double amount = 0;
    double vat = 0;
};

// The figures of one document: its totals and each line's part, in the lines' order.
struct DocumentFigures {
    DocumentTotals totals;
    QList<LineShare> shares;
    QList<int> lineIds; // filled when read from the store
    // The part of the line `lineId`; nothing for a line that is not the document's.
    LineShare share(int lineId) const;
};

DocumentFigures computeFigures(TradingMode mode, const QList<LineFigures>& lines,
                               double discount);

// `parts` rounded to whole satang so that they add up to `total` (whole satang), by the
// largest remainder. With `takes` given, only the parts it marks share the total; the others
// are 0.
QList<double> splitInSatang(const QList<double>& parts, double total,
                            const QList<bool>& takes = {});

// The figures of a document as its print and the reports show them: its lines under
// `documentNo` in BILL_ID order, whatever their FG_CLEAR, with the discount of its header (0
// while it has none).
StoreResult<DocumentFigures> readFigures(Database& db, TradingMode mode,
                                         const QString& documentNo);

// Provisional numbers are "TEMP" followed by 0..999998.
inline const QString kProvisionalPrefix = QStringLiteral("TEMP");
bool isProvisional(const QString& documentNo);

} // namespace Trading

// The trading documents of one mode on one connection: lines, totals, hold and settlement.
// Nothing here shows a window; the few boxes of settlement go through Dialogs.
//
// Line operations return the store's failure without reporting it: the entry screen passes it
// to reportError(), the edit screen shows its own message.
class DocumentModel
{
public:
    DocumentModel(Database& db, TradingMode mode);

    TradingMode mode() const { return m_mode; }
    Database& database() const { return m_db; }

    // The day lines are saved under; today unless set (demo data, tests).
    QDate today() const;
    void setToday(const QDate& day) { m_today = day; }

    // All open lines (FG_CLEAR "1") of a party entered under this screen's mode, in BILL_ID
    // order, with the party's name. A held document keeps its mode: the open lines of the other
    // mode of the direction are neither listed, numbered under nor settled here. Lines whose
    // party is missing from the register are not listed.
    StoreResult<QList<DocumentLine>> openLines(const QString& party) const;
    StoreResult<bool> hasOpenLines(const QString& party) const;
    // The lines of one document number with the given FG_CLEAR, with the party's name.
    StoreResult<QList<DocumentLine>> lines(const QString& documentNo,
                                           const QString& openFlag) const;

    // The party's provisional number: that of its first open line, or a newly drawn one that
    // no line of the mode's line table carries.
    StoreResult<QString> currentProvisionalNumber(const QString& party) const;
    StoreResult<QString> drawProvisionalNumber() const;
    // Where provisional numbers come from: 0..999998 at random unless set (tests).
    using NumberSource = std::function<quint32()>;
    void setProvisionalSource(NumberSource source) { m_provisionalSource = std::move(source); }

    // Totals of the lines under `documentNo`, whatever their FG_CLEAR.
    StoreResult<DocumentTotals> totals(const QString& documentNo, double discount) const;

    // Adds an open line to the party's document; committed on its own. The number the line
    // gets is the party's open document number when the party already has open lines (another
    // workstation may have started it), else `documentNo`, else, when another document's lines
    // carry `documentNo`, a freshly drawn provisional number. The number used comes back in
    // the result; the screen shows it from then on. The choice and the insert run under the
    // write lock.
    struct AddedLine {
        int lineId = 0;
        QString documentNo;
    };
    StoreResult<AddedLine> addLine(const QString& documentNo, const QString& party,
                                   const LineValues& values);
    // Rewrites an open line (date today); the line keeps its number and party. A line that is
    // gone or was settled meanwhile gives StoreCode::DeletedOnEdit.
    StoreError changeLine(int lineId, const LineValues& values);
    // Deletes an open line. A line that is gone or settled gives StoreCode::DeletedOnDelete.
    StoreError deleteLine(int lineId);

    // Hold writes nothing: the open lines stay and come back with the party. True when the
    // party has open lines to hold.
    StoreResult<bool> hold(const QString& party) const { return hasOpenLines(party); }

    // Settles the open document under `provisionalNo` as `finalNo` in one transaction: inserts
    // the header and moves the lines to the final number. On failure the transaction is rolled
    // back and the lock message is shown (the no-lines message when no line was left to move);
    // the lines stay open under their provisional number. True when settled.
    bool settleAs(const QString& provisionalNo, const QString& finalNo,
                  const DocumentHeader& header);

    // The settle command of the entry screen: draws the final number (asking whether to try
    // again while none was drawn) when the document carries a provisional number, then
    // settles under it. `documentNo` is the number in hand afterwards: the final number when
    // one was drawn (also when the settlement itself failed), else the number given. When no
    // line carries the provisional number any more, nothing is drawn and the no-lines message
    // shows.
    struct Settled {
        bool settled = false;
        QString documentNo;
    };
    Settled settle(const QString& documentNo, const DocumentHeader& header, Numbering& numbering);

    // Edit screen: the documents of this mode whose number starts with `prefix` followed by the
    // mode's digit, one entry per number and line date, in number order, no provisional
    // number: the statement (rows of bill_no, bill_date, cust_no), read as a range of the
    // lines' number index, not by scanning every line; and the list it reads.
    SqlStatement settledDocumentsStatement(const QString& prefix) const;
    StoreResult<QList<DocumentListEntry>> settledDocuments(const QString& prefix) const;
    // Edit screen: adds (`lineId` 0) or rewrites a line of a settled document in one
    // transaction. The id of the line written: the new one when added.
    StoreResult<int> saveSettledLine(const QString& documentNo, int lineId, const QString& party,
                                     const LineValues& values);
    // Edit screen: deletes a line of a settled document and, with its last line, the header,
    // in one transaction. True when the header went too. The last line of a document that live
    // payments pay is refused with a message naming them.
    StoreResult<bool> deleteSettledLine(int lineId, const QString& documentNo);

private:
    QVariantMap lineParams(const QString& documentNo, const QString& party,
                           const LineValues& values, const QString& openFlag) const;
    StoreResult<QList<DocumentLine>> readLines(const QString& sql, const QVariantMap& params) const;
    StoreResult<bool> numberInUse(const QString& documentNo) const;
    // The TAX_STATUS of this mode's open lines, and the condition that keeps a query of open
    // lines to them.
    QString openMark() const;
    QString openModeCondition() const;

    Database& m_db;
    TradingMode m_mode;
    QDate m_today;
    NumberSource m_provisionalSource;
};
