#pragma once

#include "storeerror.h"
#include "tradingmode.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class Database;

// Final document numbers: the mode's four-character prefix, the mode digit and a six-digit
// running number (IV002001007). The last number drawn per mode is kept in `que`; a drawing
// runs under the store's write lock, so two workstations never draw the same number.
class Numbering
{
public:
    explicit Numbering(Database& db);

    // Reads PREFIX1..PREFIX4 of farmsys. The entry screen does this once, when it is first
    // activated; a drawing before that reads them itself.
    StoreError readPrefixes();
    QString prefix(TradingMode mode) const { return m_prefixes.value(mode); }

    enum class Outcome {
        Drawn,   // a number was drawn, stored and committed
        Failed,  // nothing drawn this time (lock given up, store error, first number not taken)
        Refused, // the setting or the series must be corrected before any number can be drawn
    };
    struct Drawn {
        Outcome outcome = Outcome::Failed;
        QString number;
        bool ok() const { return outcome == Outcome::Drawn; }
    };

    // Draws the next number of `mode`. When no document carries the mode's head yet, the first
    // running number is asked for through Dialogs.
    Drawn drawDocumentNumber(TradingMode mode);
    // Same, with the first running number of a new head given instead of asked (it goes
    // through the same checks and warnings as an answer typed into the question).
    Drawn drawDocumentNumber(TradingMode mode, const QString& firstNumber);
    // The entry screen's drawing: while a drawing failed, asks "ลองใหม่อีกครั้ง ..."; Yes draws
    // again. A refused drawing is not offered again: it fails the same way until the setting
    // is corrected.
    Drawn drawWithRetry(TradingMode mode);

    // The five-character head of a mode's numbers under `prefix`.
    static QString head(const QString& prefix, TradingMode mode);

private:
    using FirstNumber = std::function<QString()>;
    Drawn draw(TradingMode mode, const FirstNumber& firstNumber);

    Database& m_db;
    QHash<TradingMode, QString> m_prefixes;
    bool m_prefixesRead = false;
};
