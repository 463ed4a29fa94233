#pragma once

#include "sharedstate.h"
#include "storeerror.h"
#include "tradingmode.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Database;
class Numbering;

// One line of a trading document, as stored in outstock (sales) or instock (purchases).
struct DocumentLine {
    int billId = 0;
    QString billNo;
    QDate billDate; // the day the line was last saved, not the document date
    QString custNo;
    QString custName; // from the party register, on lines read with their party
    QString accessoryNo;
    QString accessoryName;
    QString accessoryType;
    QString accessorySn;
    QString projNo;
    QString projType;
    double qty = 0;
    QString unitName;
    double price = 0;
    double discRate = 0;
    QString taxStatus;
    double taxRate = 0;
    double total = 0;
    QString fgClear; // "1" open, "0" settled
    double stkPost = 0;
    QString saleNo;
};

// What a screen supplies for a line it saves; the model adds the document number, the party,
// the date, the amount, the posting code and the fixed empty columns.
struct LineValues {
    QString accessoryNo;
    QString accessoryName; // cut to the 45 characters of ACCESSORY_NAME
    QString accessoryType; // product class "0", "1" or "2"
    QString accessorySn;
    QString projNo;
    QString projType; // the product's own PRO_TYPE
    double qty = 0;
    QString unitName;
    double price = 0;
    double discRate = 0;
    QString taxStatus;
    double taxRate = 0;
    QString cutStock; // the product's CUT_STOCK: "0" gives posting code 5
    QString saleNo;
};

// The figures a totals computation needs of one line.
struct LineFigures {
    double total = 0;
    double taxRate = 0;
};

// Header of a settled document.
struct DocumentHeader {
    QDate billDate;
    double discount = 0;
    QString saleNo;
};

// A settled document as the edit screen lists it (one entry per number and line date).
struct DocumentListEntry {
    QString billNo;
    QDate billDate;
    QString custNo;
};

namespace Trading
{

// TOTAL of a line: qty x price less the discount percent, unrounded, as it is stored (general
// decimal form of up to 15 significant digits, read back).
double lineAmount(double qty, double price, double discRate);

// The five figures of a document from its lines, in BILL_ID order. VAT is added in the VAT
// modes only, per line, before the document discount.
DocumentTotals computeTotals(TradingMode mode, const QList<LineFigures>& lines, double discount);

// Provisional numbers are "TEMP" followed by 0..999998.
bool isProvisional(const QString& billNo);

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

    // All open lines (FG_CLEAR "1") of a party, in BILL_ID order, with the party's name. Lines
    // whose party is missing from the register are not listed.
    QList<DocumentLine> openLines(const QString& party, StoreError* error = nullptr) const;
    bool hasOpenLines(const QString& party, StoreError* error = nullptr) const;
    // The lines of one document number with the given FG_CLEAR, with the party's name.
    QList<DocumentLine> lines(const QString& billNo, const QString& fgClear,
                              StoreError* error = nullptr) const;

    // The party's provisional number: that of its first open line, or a newly drawn one that
    // no line of the mode's line table carries.
    QString currentProvisionalNumber(const QString& party, StoreError* error = nullptr) const;
    QString drawProvisionalNumber(StoreError* error = nullptr) const;
    // Where provisional numbers come from: 0..999998 at random unless set (tests).
    using NumberSource = std::function<quint32()>;
    void setProvisionalSource(NumberSource source) { m_provisionalSource = std::move(source); }

    // Totals of the lines under `billNo`, whatever their FG_CLEAR.
    DocumentTotals totals(const QString& billNo, double discount,
                          StoreError* error = nullptr) const;

    // Adds an open line to the party's document; committed on its own. The number the line
    // gets is the party's open document number when the party already has open lines (another
    // workstation may have started it), else `billNo`, else, when another document's lines
    // carry `billNo`, a freshly drawn provisional number. The number used comes back in
    // `billNo` of the result; the screen shows it from then on. The choice and the insert run
    // under the write lock.
    struct Added {
        StoreError error;
        int billId = 0;
        QString billNo;
    };
    Added addLine(const QString& billNo, const QString& party, const LineValues& values);
    // Rewrites an open line (date today); the line keeps its number and party. A line that is
    // gone or was settled meanwhile gives StoreCode::DeletedOnEdit.
    StoreError changeLine(int billId, const LineValues& values);
    // Deletes an open line. A line that is gone or settled gives StoreCode::DeletedOnDelete.
    StoreError deleteLine(int billId);

    // Hold writes nothing: the open lines stay and come back with the party. True when the
    // party has open lines to hold.
    bool hold(const QString& party, StoreError* error = nullptr) const
    {
        return hasOpenLines(party, error);
    }

    // Settles the open document under `provisionalNo` as `finalNo` in one transaction: inserts
    // the header and moves the lines to the final number. On failure the transaction is rolled
    // back and the lock message is shown (the no-lines message when no line was left to move);
    // the lines stay open under their provisional number. True when settled.
    bool settleAs(const QString& provisionalNo, const QString& finalNo,
                  const DocumentHeader& header);

    // The settle command of the entry screen: draws the final number (asking whether to try
    // again while none was drawn) when the document carries a provisional number, then
    // settles under it. `billNo` is the number in hand afterwards: the final number when one
    // was drawn (also when the settlement itself failed), else the number given. When no line
    // carries the provisional number any more, nothing is drawn and the no-lines message shows.
    struct Settled {
        bool settled = false;
        QString billNo;
    };
    Settled settle(const QString& documentNo, const DocumentHeader& header, Numbering& numbering);

    // Edit screen: settled documents whose number starts with `prefix`, one entry per number
    // and line date.
    QList<DocumentListEntry> settledDocuments(const QString& prefix,
                                              StoreError* error = nullptr) const;
    // Edit screen: adds (billId 0) or rewrites a line of a settled document in one transaction.
    StoreError saveSettledLine(const QString& billNo, int billId, const QString& party,
                               const LineValues& values, int* newBillId = nullptr);
    // Edit screen: deletes a line of a settled document and, with its last line, the header,
    // in one transaction.
    StoreError deleteSettledLine(int billId, const QString& billNo, bool* headerDeleted = nullptr);

private:
    QVariantMap lineParams(const QString& billNo, const QString& party, const LineValues& values,
                           const QString& fgClear) const;
    QList<DocumentLine> readLines(const QString& sql, const QVariantMap& params,
                                  StoreError* error) const;
    bool numberInUse(const QString& billNo, StoreError* error) const;

    Database& m_db;
    TradingMode m_mode;
    QDate m_today;
    NumberSource m_provisionalSource;
};
