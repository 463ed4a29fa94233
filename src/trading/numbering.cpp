#include "numbering.h"

#include "database.h"
#include "dialogs.h"
#include "sharedhandlers.h"
#include "tradingtexts.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace
{

constexpr qsizetype kPrefixLength = 4;
constexpr qsizetype kRunningDigits = 6;
constexpr qint64 kLastRunning = 999999;

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// A drawing that failed; a lost connection says so instead of asking the user to wait.
Numbering::Drawn failed(const StoreError& error = {})
{
    Ask::warning(error.isConnectionLost() ? error.text : TradingText::drawFailed());
    return {Numbering::Outcome::Failed, {}};
}

// The first running number as typed: warnings as the question states them. Digits only are
// taken; more than six would not fit the 11 characters of a document number.
std::optional<QString> checkFirstNumber(const QString& answer)
{
    if (!allDigits(answer)) {
        Ask::warning(TradingText::firstNumberNotNumeric());
        return std::nullopt;
    }
    if (answer.size() != kRunningDigits) {
        Ask::warning(TradingText::firstNumberNotSixDigits());
        if (answer.size() > kRunningDigits)
            return std::nullopt;
    }
    return answer;
}

} // namespace

Numbering::Numbering(Database& db) : m_db(db) {}

QString Numbering::head(const QString& prefix, TradingMode mode)
{
    return prefix + Trading::modeCode(mode);
}

StoreError Numbering::readPrefixes()
{
    QSqlQuery q = m_db.newQuery();
    StoreError e =
        m_db.exec(q, u"SELECT prefix1, prefix2, prefix3, prefix4, tax_rate FROM farmsys LIMIT 1"_s);
    if (e)
        return e;
    m_prefixes.clear();
    if (q.next()) {
        for (TradingMode mode : Trading::allModes())
            m_prefixes.insert(mode, q.value(static_cast<int>(mode) - 1).toString());
    }
    q.finish();
    m_prefixesRead = true;
    return {};
}

Numbering::Drawn Numbering::drawDocumentNumber(TradingMode mode)
{
    return draw(mode, [] {
        const std::optional<QString> answer = Dialogs::instance().input(
            TradingText::firstNumberTitle(), TradingText::firstNumberPrompt(),
            TradingText::firstNumberDefault());
        // Cancel gives the default.
        return answer.value_or(TradingText::firstNumberDefault());
    });
}

Numbering::Drawn Numbering::drawDocumentNumber(TradingMode mode, const QString& firstNumber)
{
    return draw(mode, [firstNumber] { return firstNumber; });
}

Numbering::Drawn Numbering::drawWithRetry(TradingMode mode)
{
    Drawn drawn = drawDocumentNumber(mode);
    while (drawn.outcome == Outcome::Failed && Ask::yesNo(TradingText::drawRetry()))
        drawn = drawDocumentNumber(mode);
    return drawn;
}

Numbering::Drawn Numbering::draw(TradingMode mode, const FirstNumber& firstNumber)
{
    if (!m_prefixesRead && readPrefixes())
        return failed();
    const QString prefix = m_prefixes.value(mode);
    // A prefix of another length shifts the mode digit out of the fifth place, where the edit
    // screen and the tax reports look for it; "TEMP" would make settled numbers look open.
    if (prefix.size() != kPrefixLength || prefix.startsWith(Trading::kProvisionalPrefix)) {
        Ask::error(TradingText::badPrefix().arg(prefix, Trading::prefixLabel(mode),
                                                Trading::prefixSetting(mode)));
        return {Outcome::Refused, {}};
    }
    const QString headText = head(prefix, mode);
    const QString column = Trading::queColumn(mode);
    const QString lineTable = Trading::lineTable(mode);
    const QString headerTable = Trading::headerTable(mode);

    // Whether a line or a header carries `number`.
    auto inUse = [&](const QString& number) -> StoreResult<bool> {
        const QVariantMap p{{u":pbill_no"_s, number}};
        for (const QString& table : {lineTable, headerTable}) {
            StoreError e;
            const bool found =
                m_db.value(u"SELECT 1 FROM %1 WHERE bill_no = :pbill_no LIMIT 1"_s.arg(table), p,
                           &e)
                    .isValid();
            if (e)
                return e;
            if (found)
                return true;
        }
        return false;
    };

    // One pass under the write lock. Without a first number for a new head it ends early
    // (rolled back), since the question waits for the user and the lock must not.
    enum class Pass { Done, NeedFirstNumber };
    std::optional<QString> answer;
    auto lockedPass = [&](Drawn& result) -> Pass {
        // Putting the numbering row into edit mode: reading it under a lock held to the end.
        Transaction tx(m_db);
        QSqlQuery q = m_db.newQuery();
        const QString row = u"SELECT rowid, %1 FROM que ORDER BY rowid LIMIT 1"_s.arg(column);
        StoreError e;
        if (!runWithHandler(RowOperation::Edit, [&] { return e = tx.beginLocking(q, row); })) {
            result = failed(e);
            return Pass::Done;
        }
        auto fail = [&] {
            result = failed(e);
            return Pass::Done;
        };

        const bool hasRow = q.next();
        const qint64 rowId = hasRow ? q.value(0).toLongLong() : 0;
        const QString stored = hasRow ? q.value(1).toString() : QString();
        q.finish();

        // The head is in use when a line carries it, or when the number stored last has it: a
        // first number drawn by another workstation whose settlement has not committed yet, or
        // one whose settlement failed, is continued rather than asked for again.
        bool headUsed = stored.startsWith(headText);
        if (!headUsed) {
            // Range and exact test together: the range lets the BILL_NO index find it.
            QString upper = headText;
            upper.back() = QChar(upper.back().unicode() + 1);
            headUsed =
                m_db.value(u"SELECT 1 FROM %1 WHERE bill_no >= :phead_bill "
                           "AND bill_no < :phead_next "
                           "AND substr(bill_no, 1, 5) = :phead_bill LIMIT 1"_s.arg(lineTable),
                           {{u":phead_bill"_s, headText}, {u":phead_next"_s, upper}}, &e)
                    .isValid();
            if (e)
                return fail();
        }

        QString number;
        qint64 next = 0;
        if (!headUsed) {
            if (!answer)
                return Pass::NeedFirstNumber;
            number = headText + *answer;
            next = answer->toLongLong() + 1;
            const StoreResult<bool> used = inUse(number);
            if (!used.ok()) {
                e = used.error;
                return fail();
            }
            if (used.value)
                number.clear();
        } else {
            const QString running = stored.mid(headText.size(), kRunningDigits);
            if (!allDigits(running))
                return fail();
            next = running.toLongLong() + 1;
        }
        // Numbers already carried by a document are passed over (a prefix changed back to an
        // earlier one continues from the number stored last, which may be behind).
        while (number.isEmpty()) {
            if (next > kLastRunning) {
                Ask::error(TradingText::seriesExhausted().arg(headText, Trading::prefixLabel(mode),
                                                              Trading::prefixSetting(mode)));
                result = {Outcome::Refused, {}};
                return Pass::Done;
            }
            const QString candidate =
                headText + QString::number(next).rightJustified(kRunningDigits, u'0');
            const StoreResult<bool> used = inUse(candidate);
            if (!used.ok()) {
                e = used.error;
                return fail();
            }
            if (!used.value)
                number = candidate;
            ++next;
        }

        bool written = false;
        const QString param = u":p"_s + column.toLower();
        const bool posted = runWithHandler(RowOperation::Post, [&]() -> StoreError {
            if (!written) {
                const StoreError w =
                    hasRow ? m_db.exec(u"UPDATE que SET %1 = %2 WHERE rowid = :prowid"_s.arg(column,
                                                                                             param),
                                       {{param, number}, {u":prowid"_s, rowId}})
                           : m_db.exec(u"INSERT INTO que (%1) VALUES (%2)"_s.arg(column, param),
                                       {{param, number}});
                if (w)
                    return e = w;
                written = true;
            }
            return e = tx.commit();
        });
        if (!posted)
            return fail();
        result = {Outcome::Drawn, number};
        return Pass::Done;
    };

    for (;;) {
        Drawn result;
        if (lockedPass(result) == Pass::Done)
            return result;
        answer = checkFirstNumber(firstNumber());
        if (!answer)
            return {Outcome::Failed, {}};
    }
}
