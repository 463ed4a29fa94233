/*
 * Reckons a trading document's figures and keeps the document's lines in one mode's line table on
 * one connection. Line amounts, satang rounding and the largest-remainder split feed
 * computeFigures, which yields the document totals and each line's share; readFigures and
 * DocumentModel::totals feed it from the store. Open lines carry FG_CLEAR "1" under a provisional
 * "TEMP" number. addLine picks that number under a per-party lock. settle draws a final number,
 * and settleAs then inserts the header and moves the lines onto it. The settled-line edits call
 * Payments::documentChanged in the same transaction before commit.
 */
#include "document.h"

#include "datachanges.h"
#include "database.h"
#include "dialogs.h"
#include "numbering.h"
#include "numbermask.h"
#include "paymenttexts.h"
#include "sharedhandlers.h"
#include "stock.h"
#include "tradingtexts.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// lineParams cuts the product name to this many characters before it is written.
constexpr int kAccessoryNameWidth = 45;
// Provisional numbers are drawn from 0..999998.
constexpr quint32 kProvisionalRange = 999999;
// Draws before giving up on finding a free provisional number (the range is far from full).
constexpr int kProvisionalAttempts = 1000;

// Must stay in the same order as kLineValues, which binds by position: 23 columns against 23
// values. warn_term, warn_date, p_bill and fg_end are always written as the literal ''.
const QString kLineColumns =
    u"bill_no, bill_date, cust_no, accessory_no, accessory_name, accessory_type, accessory_sn, "
    "proj_no, proj_type, qty, unit_name, price, disc_rate, tax_status, tax_rate, warn_term, "
    "warn_date, total, p_bill, fg_clear, fg_end, stk_post, sale_no"_s;
const QString kLineValues =
    u":pbill_no, :pbill_date, :pcust_no, :paccessory_no, :paccessory_name, :paccessory_type, "
    ":paccessory_sn, :pproj_no, :pproj_type, :pqty, :punit_name, :pprice, :pdisc_rate, "
    ":ptax_status, :ptax_rate, '', '', :ptotal, '', :pfg_clear, '', :pstk_post, :psale_no"_s;
// changeLine strips the "bill_no = :pbill_no, " and "cust_no = :pcust_no, " pieces by their exact
// text, so those two assignments must keep this spelling and the following comma.
const QString kLineAssignments =
    u"bill_no = :pbill_no, bill_date = :pbill_date, cust_no = :pcust_no, "
    "accessory_no = :paccessory_no, accessory_name = :paccessory_name, "
    "accessory_type = :paccessory_type, accessory_sn = :paccessory_sn, proj_no = :pproj_no, "
    "proj_type = :pproj_type, qty = :pqty, unit_name = :punit_name, price = :pprice, "
    "disc_rate = :pdisc_rate, tax_status = :ptax_status, tax_rate = :ptax_rate, warn_term = '', "
    "warn_date = '', total = :ptotal, p_bill = '', fg_clear = :pfg_clear, fg_end = '', "
    "stk_post = :pstk_post, sale_no = :psale_no"_s;

// Text columns are written empty, never NULL: the screens and reports compare them with ''.
QVariantMap withEmptyTexts(QVariantMap params)
{
    // Only string values that are null are replaced; an empty but non-null string, and every
    // non-string value such as a date or number, pass through unchanged.
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it->typeId() == QMetaType::QString && it->toString().isNull())
            *it = QString(u""_s);
    }
    return params;
}

// A column missing from the record gives an invalid QVariant, which reads here as an empty string.
QString text(const QSqlRecord& r, const QString& name)
{
    return r.value(name).toString();
}

// A missing or NULL column reads as 0.
double number(const QSqlRecord& r, const QString& name)
{
    return r.value(name).toDouble();
}

} // namespace

namespace Trading
{

// Example: quantity 3, price 10, discount 5 gives gross 30, discount 1.5 and 28.5. No rounding to
// the satang happens here.
double lineAmount(double quantity, double price, double discountRate)
{
    const double gross = quantity * price;
    const double discount = gross * discountRate / 100;
    // Stored as written out with 15 significant digits and read back.
    return PlainNumber(gross - discount).toDouble();
}

// NaN and the infinities fail, and so does anything beyond ±999999999.99, e.g. 1e9.
bool amountFits(double amount)
{
    return std::isfinite(amount) && std::abs(amount) <= kLargestAmount;
}

double roundToSatang(double amount)
{
    // Noise below a ten-thousandth of a satang is dropped first, so a half stays a half.
    const double satang = std::round(amount * 100 * 10000) / 10000;
    return std::round(satang) / 100;
}

// Example: parts {1.005, 1.005, 0.99} with total 3.00 floor to 100, 100 and 99 satang, losing 0.5,
// 0.5 and 0. That gives 299, leaving 1 satang, which goes to the first part: 1.01, 1.00, 0.99.
QList<double> splitInSatang(const QList<double>& parts, double total, const QList<bool>& takes)
{
    // Largest remainder: each part rounded down to the satang, then the satang left over to
    // the parts that lost most by it (the earlier of equal ones); a total below the parts'
    // sum takes satang back from those that lost least.
    const qsizetype count = parts.size();
    QList<double> out(count, 0.0);
    QList<qsizetype> sharing;
    QList<double> lost(count, 0.0);
    qint64 given = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // A non-empty `takes` must have at least as many entries as `parts`. A part it leaves out
        // keeps 0 and gets nothing of the leftover.
        if (!takes.isEmpty() && !takes.at(i))
            continue;
        // Noise below a ten-thousandth of a satang is dropped first.
        const double satang = std::round(parts.at(i) * 100 * 10000) / 10000;
        const double down = std::floor(satang);
        out[i] = down;
        lost[i] = satang - down;
        given += qint64(down);
        sharing << i;
    }
    // With no sharing part, `total` is ignored and every result is 0.
    if (!sharing.isEmpty()) {
        std::stable_sort(sharing.begin(), sharing.end(),
                         [&lost](qsizetype a, qsizetype b) { return lost.at(a) > lost.at(b); });
        // The shortfall or excess in whole satang, e.g. a total of 3.00 against 299 given leaves
        // 1.
        qint64 left = std::llround(total * 100) - given;
        const qsizetype n = sharing.size();
        // k wraps over the sharing parts, so a leftover larger than their count hands some parts
        // more than one satang.
        for (qsizetype k = 0; left > 0; ++k, --left)
            out[sharing.at(k % n)] += 1;
        // Satang are taken back from the end of the sorted list, so the parts that lost least give
        // first.
        for (qsizetype k = 0; left < 0; ++k, ++left)
            out[sharing.at(n - 1 - k % n)] -= 1;
    }
    for (double& value : out)
        value /= 100;
    return out;
}

DocumentFigures computeFigures(TradingMode mode, const QList<LineFigures>& lines,
                               double discount)
{
    DocumentFigures f;
    double sum = 0;
    for (const LineFigures& line : lines)
        sum += line.total;

    // Each line's amount less its share of the discount; with no amount to share by, the
    // first line carries the whole discount.
    QMap<double, double> baseByRate;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineFigures& line = lines.at(i);
        double part = 0;
        if (sum != 0)
            part = discount * line.total / sum;
        else if (i == 0)
            part = discount;
        LineShare s;
        s.amount = line.total - part;
        const bool taxed = isVat(mode) && line.taxRate > 0;
        if (taxed) {
            s.vat = s.amount * line.taxRate / 100;
            // Lines with exactly the same rate pool their amounts, so VAT is reckoned once per
            // rate on the unrounded base rather than per line.
            baseByRate[line.taxRate] += s.amount;
        }
        f.shares << s;
    }

    DocumentTotals& t = f.totals;
    t.total = roundToSatang(sum);
    // The discount is kept as given, not rounded; only the derived figures go to the satang.
    t.discount = discount;
    t.afterDiscount = roundToSatang(t.total - discount);
    double vat = 0;
    for (auto it = baseByRate.cbegin(); it != baseByRate.cend(); ++it)
        vat += it.value() * it.key() / 100;
    t.vat = roundToSatang(vat);
    t.grandTotal = roundToSatang(t.afterDiscount + t.vat);

    // Each line's parts in whole satang, adding up to the document's printed after-discount
    // amount and VAT.
    QList<double> amounts;
    QList<double> vats;
    QList<bool> taxed;
    for (qsizetype i = 0; i < f.shares.size(); ++i) {
        amounts << f.shares.at(i).amount;
        vats << f.shares.at(i).vat;
        taxed << (isVat(mode) && lines.at(i).taxRate > 0);
    }
    // Every line shares the after-discount amount. Only taxed lines share the VAT; untaxed lines
    // get a VAT part of 0.
    const QList<double> amountParts = splitInSatang(amounts, t.afterDiscount, {});
    const QList<double> vatParts = splitInSatang(vats, t.vat, taxed);
    for (qsizetype i = 0; i < f.shares.size(); ++i) {
        f.shares[i].amount = amountParts.at(i);
        f.shares[i].vat = vatParts.at(i);
    }
    return f;
}

DocumentTotals computeTotals(TradingMode mode, const QList<LineFigures>& lines, double discount)
{
    return computeFigures(mode, lines, discount).totals;
}

// lineIds is filled only by readFigures, so on figures from computeFigures alone every id misses
// and gives an empty share.
LineShare DocumentFigures::share(int lineId) const
{
    const qsizetype i = lineIds.indexOf(lineId);
    return i >= 0 && i < shares.size() ? shares.at(i) : LineShare();
}

// Reads the header's discount, then the lines' totals and rates in BILL_ID order. ids and figures
// are appended together, so lineIds[i] names the line whose share is shares[i].
StoreResult<DocumentFigures> readFigures(Database& db, TradingMode mode,
                                         const QString& documentNo)
{
    StoreError e;
    const QVariant discount = db.value(
        u"SELECT discount FROM %1 WHERE bill_no = :pbill_no"_s.arg(headerTable(mode)),
        {{u":pbill_no"_s, documentNo}}, &e);
    if (e)
        return e;
    QList<LineFigures> figures;
    QList<int> ids;
    QSqlQuery q = db.newQuery();
    if (StoreError err = db.exec(
            q,
            u"SELECT bill_id, total, tax_rate FROM %1 WHERE bill_no = :pbill_no "
            "ORDER BY bill_id"_s.arg(lineTable(mode)),
            {{u":pbill_no"_s, documentNo}}))
        return err;
    while (q.next()) {
        ids << q.value(0).toInt();
        figures << LineFigures{q.value(1).toDouble(), q.value(2).toDouble()};
    }
    // Releases the result set before computing; the query is not used again.
    q.finish();
    DocumentFigures f = computeFigures(mode, figures, discount.toDouble());
    f.lineIds = ids;
    return f;
}

// A plain, case-sensitive prefix test: "TEMP12" is provisional, "temp12" is not.
bool isProvisional(const QString& documentNo)
{
    return documentNo.startsWith(kProvisionalPrefix);
}

} // namespace Trading

// Keeps a reference to `db`, so the Database must outlive the model.
DocumentModel::DocumentModel(Database& db, TradingMode mode) : m_db(db), m_mode(mode) {}

// A date set with setToday wins; an invalid one falls back to the clock.
QDate DocumentModel::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

// Maps each row of the given SELECT to a DocumentLine by column name. The queries here select the
// party's cust_no and cust_name plus every line column. BILL_DATE goes through toDate, so a value
// that does not convert leaves an invalid date.
StoreResult<QList<DocumentLine>> DocumentModel::readLines(const QString& sql,
                                                          const QVariantMap& params) const
{
    QList<DocumentLine> out;
    QSqlQuery q = m_db.newQuery();
    if (StoreError e = m_db.exec(q, sql, params))
        return e;
    while (q.next()) {
        const QSqlRecord r = q.record();
        DocumentLine l;
        l.lineId = r.value(u"BILL_ID"_s).toInt();
        l.documentNo = text(r, u"BILL_NO"_s);
        l.date = r.value(u"BILL_DATE"_s).toDate();
        l.party = text(r, u"CUST_NO"_s);
        l.partyName = text(r, u"CUST_NAME"_s);
        l.productCode = text(r, u"ACCESSORY_NO"_s);
        l.productName = text(r, u"ACCESSORY_NAME"_s);
        l.productClass = text(r, u"ACCESSORY_TYPE"_s);
        l.extraText = text(r, u"ACCESSORY_SN"_s);
        l.project = text(r, u"PROJ_NO"_s);
        l.productKind = text(r, u"PROJ_TYPE"_s);
        l.quantity = number(r, u"QTY"_s);
        l.unit = text(r, u"UNIT_NAME"_s);
        l.price = number(r, u"PRICE"_s);
        l.discountRate = number(r, u"DISC_RATE"_s);
        l.taxStatus = text(r, u"TAX_STATUS"_s);
        l.taxRate = number(r, u"TAX_RATE"_s);
        l.total = number(r, u"TOTAL"_s);
        l.openFlag = text(r, u"FG_CLEAR"_s);
        l.postingCode = number(r, u"STK_POST"_s);
        l.employee = text(r, u"SALE_NO"_s);
        out << l;
    }
    q.finish();
    return out;
}

// The inner join with the party register drops lines whose party has no register row.
// openModeCondition keeps out the other mode's held lines.
StoreResult<QList<DocumentLine>> DocumentModel::openLines(const QString& party) const
{
    const QString partyRegister = Trading::partyTable(m_mode);
    const QString lines = Trading::lineTable(m_mode);
    const QString sql = u"SELECT %1.cust_no, %1.cust_name, %2.* FROM %1, %2 "
                        "WHERE %1.cust_no = %2.cust_no AND %1.cust_no = :qmem_no "
                        "AND fg_clear = :qfg_clear %3 ORDER BY bill_id"_s.arg(
                            partyRegister, lines, openModeCondition());
    return readLines(sql, {{u":qmem_no"_s, party}, {u":qfg_clear"_s, u"1"_s}});
}

// Written as TAX_STATUS on every open line by lineParams, in place of the screen's value;
// openModeCondition tests for it.
QString DocumentModel::openMark() const
{
    return Trading::isVat(m_mode) ? u""_s : u"0"_s;
}

// coalesce lets a NULL TAX_STATUS count as a VAT-mode open line, matching the "" written by
// openMark.
QString DocumentModel::openModeCondition() const
{
    // Open lines carry TAX_STATUS "0" in a flat-rate mode and nothing in a VAT mode: that mark
    // tells which mode a held document belongs to.
    return Trading::isVat(m_mode) ? u"AND coalesce(tax_status, '') <> '0'"_s
                                  : u"AND tax_status = '0'"_s;
}

// Reads the full open lines and tests emptiness, so a read failure is passed back rather than
// taken as no lines.
StoreResult<bool> DocumentModel::hasOpenLines(const QString& party) const
{
    const StoreResult<QList<DocumentLine>> open = openLines(party);
    if (!open.ok())
        return open.error;
    return !open.value.isEmpty();
}

// The inner join also leaves out lines whose party is missing from the register.
StoreResult<QList<DocumentLine>> DocumentModel::lines(const QString& documentNo,
                                                      const QString& openFlag) const
{
    const QString party = Trading::partyTable(m_mode);
    const QString lines = Trading::lineTable(m_mode);
    const QString sql = u"SELECT %1.cust_no, %1.cust_name, %2.* FROM %1, %2 "
                        "WHERE %1.cust_no = %2.cust_no AND %2.bill_no = :qfill_no "
                        "AND %2.fg_clear = :qfg_clear ORDER BY %2.bill_id"_s.arg(party, lines);
    return readLines(sql, {{u":qfill_no"_s, documentNo}, {u":qfg_clear"_s, openFlag}});
}

// Matches any line of the mode's table, whatever its FG_CLEAR or open mark. A found row gives a
// valid value; no row is taken as an invalid one.
StoreResult<bool> DocumentModel::numberInUse(const QString& documentNo) const
{
    StoreError e;
    const QVariant v = m_db.value(
        u"SELECT 1 FROM %1 WHERE bill_no = :pbill_no LIMIT 1"_s.arg(Trading::lineTable(m_mode)),
        {{u":pbill_no"_s, documentNo}}, &e);
    if (e)
        return e;
    return v.isValid();
}

// Each draw is checked against the store but nothing is reserved. addLine checks again under its
// lock before writing, so two callers holding the same drawn number are sorted out there.
StoreResult<QString> DocumentModel::drawProvisionalNumber() const
{
    for (int attempt = 0; attempt < kProvisionalAttempts; ++attempt) {
        // A test source's value is reduced modulo the range, e.g. 1000000 becomes 1, giving
        // "TEMP1".
        const quint32 drawn = m_provisionalSource
                                  ? m_provisionalSource() % kProvisionalRange
                                  : QRandomGenerator::global()->bounded(kProvisionalRange);
        const QString candidate = Trading::kProvisionalPrefix + QString::number(drawn);
        const StoreResult<bool> used = numberInUse(candidate);
        if (!used.ok())
            return used.error;
        if (!used.value)
            return candidate;
    }
    // Only after 1000 draws that all found lines already carrying the candidate.
    return StoreError::message(u"No free provisional number was found."_s);
}

// Runs without the lock that addLine takes, so a drawn number here is only a proposal; addLine
// decides the number actually written.
StoreResult<QString> DocumentModel::currentProvisionalNumber(const QString& party) const
{
    StoreError e;
    const QVariant first =
        m_db.value(u"SELECT bill_no FROM %1 WHERE cust_no = :pcust_no AND fg_clear = '1' %2 "
                   "ORDER BY bill_id LIMIT 1"_s.arg(Trading::lineTable(m_mode), openModeCondition()),
                   {{u":pcust_no"_s, party}}, &e);
    if (e)
        return e;
    if (first.isValid())
        return first.toString();
    return drawProvisionalNumber();
}

// The same reading as readFigures, but the discount comes from the caller rather than the header,
// and only the totals are kept.
StoreResult<DocumentTotals> DocumentModel::totals(const QString& documentNo, double discount) const
{
    QList<LineFigures> figures;
    QSqlQuery q = m_db.newQuery();
    if (StoreError e = m_db.exec(
            q,
            u"SELECT total, tax_rate FROM %1 WHERE bill_no = :pbill_no ORDER BY bill_id"_s.arg(
                Trading::lineTable(m_mode)),
            {{u":pbill_no"_s, documentNo}}))
        return e;
    while (q.next())
        figures << LineFigures{q.value(0).toDouble(), q.value(1).toDouble()};
    q.finish();
    return Trading::computeTotals(m_mode, figures, discount);
}

// Builds the bound values shared by every line write. The date is today(), the amount comes from
// lineAmount and the posting code from the product's stock tracking. An open line ("1") gets this
// mode's open mark as TAX_STATUS instead of the screen's value.
QVariantMap DocumentModel::lineParams(const QString& documentNo, const QString& party,
                                      const LineValues& v, const QString& openFlag) const
{
    return withEmptyTexts({{u":pbill_no"_s, documentNo},
                           {u":pbill_date"_s, today()},
                           {u":pcust_no"_s, party},
                           {u":paccessory_no"_s, v.productCode},
                           {u":paccessory_name"_s, v.productName.left(kAccessoryNameWidth)},
                           {u":paccessory_type"_s, v.productClass},
                           {u":paccessory_sn"_s, v.extraText},
                           {u":pproj_no"_s, v.project},
                           {u":pproj_type"_s, v.productKind},
                           {u":pqty"_s, v.quantity},
                           {u":punit_name"_s, v.unit},
                           {u":pprice"_s, v.price},
                           {u":pdisc_rate"_s, v.discountRate},
                           {u":ptax_status"_s, openFlag == u"1"_s ? openMark() : v.taxStatus},
                           {u":ptax_rate"_s, v.taxRate},
                           {u":ptotal"_s, Trading::lineAmount(v.quantity, v.price, v.discountRate)},
                           {u":pfg_clear"_s, openFlag},
                           {u":pstk_post"_s, Stock::postingCode(m_mode, v.stockTracking)},
                           {u":psale_no"_s, v.employee}});
}

// Order matters: begin, take the party lock, re-read the party's open number, choose, insert, read
// the key, commit. Reading the number before the lock would let two workstations each start a
// document for one party.
StoreResult<DocumentModel::AddedLine>
DocumentModel::addLine(const QString& documentNo, const QString& party, const LineValues& values)
{
    // The number is chosen and the line written under the write lock, so two workstations
    // never give one number to two parties' documents, nor two numbers to one party's.
    Transaction tx(m_db);
    if (StoreError e = tx.begin())
        return e;
    // On the server the write lock is the party's own, held to the commit: the first lines of
    // one party added at once on two workstations go in one after the other, under one number.
    if (StoreError e = m_db.lockKey(u"%1 %2"_s.arg(Trading::lineTable(m_mode), party)))
        return e;
    // Re-read inside the lock, so lines another workstation added meanwhile decide the number.
    StoreError e;
    QString number =
        m_db.value(u"SELECT bill_no FROM %1 WHERE cust_no = :pcust_no AND fg_clear = '1' %2 "
                   "ORDER BY bill_id LIMIT 1"_s.arg(Trading::lineTable(m_mode), openModeCondition()),
                   {{u":pcust_no"_s, party}}, &e)
            .toString();
    if (e)
        return e;
    // The given number is used only when it is non-empty and no line of the table carries it.
    // Otherwise a fresh provisional number is drawn, e.g. a stale "TEMP5" already used by another
    // party's document.
    if (number.isEmpty()) {
        bool taken = documentNo.isEmpty();
        if (!taken) {
            const StoreResult<bool> used = numberInUse(documentNo);
            if (!used.ok())
                return used.error;
            taken = used.value;
        }
        if (taken) {
            const StoreResult<QString> drawn = drawProvisionalNumber();
            if (!drawn.ok())
                return drawn.error;
            number = drawn.value;
        } else {
            number = documentNo;
        }
    }
    QSqlQuery q = m_db.newQuery();
    if (StoreError w = m_db.exec(q,
                                 u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                                     Trading::lineTable(m_mode), kLineColumns, kLineValues),
                                 lineParams(number, party, values, u"1"_s)))
        return w;
    // The key is read from the insert's query before finish() releases it.
    const StoreResult<qint64> id = m_db.insertedKey(q);
    q.finish();
    if (!id.ok())
        return id.error;
    if (StoreError c = tx.commit())
        return c;
    return AddedLine{int(id.value), number};
}

// lineParams is called with an empty number and party, whose bindings and assignments are then
// removed, so the row keeps its stored bill_no and cust_no. The fg_clear = '1' condition makes a
// line settled meanwhile count as gone.
StoreError DocumentModel::changeLine(int lineId, const LineValues& values)
{
    // Only an open line may change here: one settled meanwhile belongs to its final number.
    QSqlQuery q = m_db.newQuery();
    QVariantMap params = lineParams({}, {}, values, u"1"_s);
    params.remove(u":pbill_no"_s);
    params.remove(u":pcust_no"_s);
    params.insert(u":pbill_id"_s, lineId);
    QString assignments = kLineAssignments;
    assignments.remove(u"bill_no = :pbill_no, "_s).remove(u"cust_no = :pcust_no, "_s);
    if (StoreError e =
            m_db.exec(q,
                      u"UPDATE %1 SET %2 WHERE bill_id = :pbill_id AND fg_clear = '1'"_s.arg(
                          Trading::lineTable(m_mode), assignments),
                      params))
        return e;
    const int changed = q.numRowsAffected();
    q.finish();
    if (changed == 0)
        return StoreError::withCode(StoreCode::DeletedOnEdit, TradingText::lineGone());
    return {};
}

// The fg_clear = '1' condition means a settled line is not deleted here and reports as gone.
StoreError DocumentModel::deleteLine(int lineId)
{
    QSqlQuery q = m_db.newQuery();
    if (StoreError e =
            m_db.exec(q,
                      u"DELETE FROM %1 WHERE bill_id = :q_bill_id AND fg_clear = '1'"_s.arg(
                          Trading::lineTable(m_mode)),
                      {{u":q_bill_id"_s, lineId}}))
        return e;
    const int deleted = q.numRowsAffected();
    q.finish();
    if (deleted == 0)
        return StoreError::withCode(StoreCode::DeletedOnDelete, TradingText::lineGone());
    return {};
}

// Each attempt runs in a new serializable transaction: insert the header, move the lines, update
// payments, commit. The loop ends only through a return: success, nothing to move, a lost
// connection, or an error no longer retryable.
bool DocumentModel::settleAs(const QString& provisionalNo, const QString& finalNo,
                             const DocumentHeader& header)
{
    auto fail = [](const QString& message) {
        Ask::warning(message);
        return false;
    };
    // Serializable: on the server a concurrent change to these lines fails the transaction
    // instead of interleaving with it, and the settlement is then run again.
    for (int attempt = 1;; ++attempt) {
        Transaction tx(m_db);
        StoreError e = tx.beginSerializable();
        if (!e)
            e = m_db.exec(
                u"INSERT INTO %1 (bill_no, bill_date, discount, sale_no, vat, fg_paid, "
                "credit_rate, due_date) VALUES (:pbill_no, :pbill_date, :pdiscount, :psale_no, "
                ":pvat, :pfg_paid, :pcredit_rate, :pdue_date)"_s.arg(Trading::headerTable(m_mode)),
                withEmptyTexts({{u":pbill_no"_s, finalNo},
                                {u":pbill_date"_s, header.date},
                                {u":pdiscount"_s, header.discount},
                                {u":psale_no"_s, header.employee},
                                {u":pvat"_s, 7.0},
                                {u":pfg_paid"_s, header.terms.credit ? u"0"_s : u"1"_s},
                                {u":pcredit_rate"_s, header.terms.creditRate()},
                                {u":pdue_date"_s, header.terms.dueDate(header.date)}}));
        int moved = 0;
        if (!e) {
            QSqlQuery q = m_db.newQuery();
            e = m_db.exec(q,
                          u"UPDATE %1 SET bill_no = :pbill_no, fg_clear = :pfg_clear "
                          "WHERE bill_no = :pbill_no_temp %2"_s.arg(Trading::lineTable(m_mode),
                                                                      openModeCondition()),
                          {{u":pbill_no"_s, finalNo},
                           {u":pfg_clear"_s, u"0"_s},
                           {u":pbill_no_temp"_s, provisionalNo}});
            // The count of lines moved onto the final number; 0 when the update failed.
            moved = e ? 0 : q.numRowsAffected();
            q.finish();
        }
        // Another workstation settled or emptied the document meanwhile: a header without
        // lines would be a document of nothing.
        if (!e && moved == 0)
            return fail(TradingText::nothingToSettle());
        if (!e)
            e = Payments::documentChanged(m_db, m_mode, finalNo);
        if (!e)
            e = tx.commit();
        if (!e) {
            // Runs only after a successful commit, before other screens are told of the
            // settlement.
            m_db.checkpoint();
            DataChanges::notify(DataChanges::Kind::Settlement);
            return true;
        }
        // Nothing of the unit was kept: the same number is tried again on a new connection.
        if (retryAfterLoss(e))
            continue;
        // A lost connection returns false with no box shown here.
        if (e.isConnectionLost())
            return false;
        // Database::retryable decides from the error and the attempt count whether to loop again.
        // A lock error then gets the settle-locked text, any other error its own text.
        if (!Database::retryable(e, attempt))
            return fail(e.isLock() ? TradingText::settleLocked() : e.text);
    }
}

// The lines are checked before drawing, so an emptied document uses no final number. The final
// number is returned even when settleAs fails, and a non-provisional number comes back unchanged
// and unsettled.
DocumentModel::Settled DocumentModel::settle(const QString& documentNo,
                                             const DocumentHeader& header, Numbering& numbering)
{
    if (!Trading::isProvisional(documentNo))
        return {false, documentNo};
    const StoreResult<bool> hasLines = numberInUse(documentNo);
    if (!hasLines.ok()) {
        reportError(hasLines.error);
        return {false, documentNo};
    }
    if (!hasLines.value) {
        // Nothing to number: drawing now would only leave a gap.
        Ask::warning(TradingText::nothingToSettle());
        return {false, documentNo};
    }
    const Numbering::Drawn drawn = numbering.drawWithRetry(m_mode);
    if (!drawn.ok())
        return {false, documentNo};
    return {settleAs(documentNo, drawn.number, header), drawn.number};
}

// Example: prefix "A" and mode digit "3" read bill_no from "A3" up to but not including "A4", so
// "A3001" is listed and "A4001" is not. The upper bound adds 1 to the digit's character code, and
// the substr test drops any number beginning with the provisional prefix.
SqlStatement DocumentModel::settledDocumentsStatement(const QString& prefix) const
{
    // Numbers from "<prefix><digit>" up to, not including, "<prefix><digit + 1>".
    const QString digit = Trading::modeCode(m_mode);
    return {u"SELECT DISTINCT bill_no, bill_date, cust_no FROM %1 "
            "WHERE bill_no >= :pfirst AND bill_no < :pafter "
            "AND substr(bill_no, 1, %2) <> :pprovisional "
            "ORDER BY bill_no, bill_date"_s.arg(Trading::lineTable(m_mode))
                .arg(Trading::kProvisionalPrefix.size()),
            {{u":pfirst"_s, prefix + digit},
             {u":pafter"_s, prefix + QChar(digit.at(0).unicode() + 1)},
             {u":pprovisional"_s, Trading::kProvisionalPrefix}}};
}

// Forward-only, since the rows are read once in order; DISTINCT in the statement gives one entry
// per number and line date.
StoreResult<QList<DocumentListEntry>> DocumentModel::settledDocuments(const QString& prefix) const
{
    QList<DocumentListEntry> out;
    QSqlQuery q = m_db.newQuery();
    q.setForwardOnly(true);
    const SqlStatement statement = settledDocumentsStatement(prefix);
    if (StoreError e = m_db.exec(q, statement.sql, statement.params))
        return e;
    while (q.next())
        out << DocumentListEntry{q.value(0).toString(), q.value(1).toDate(), q.value(2).toString()};
    q.finish();
    return out;
}

StoreResult<int> DocumentModel::saveSettledLine(const QString& documentNo, int lineId,
                                                const QString& party, const LineValues& values)
{
    Transaction tx(m_db);
    if (StoreError e = tx.begin())
        return e;
    QSqlQuery q = m_db.newQuery();
    QVariantMap params = lineParams(documentNo, party, values, u"0"_s);
    const QString table = Trading::lineTable(m_mode);
    int written = lineId;
    if (lineId == 0) {
        if (StoreError e = m_db.exec(
                q, u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, kLineColumns, kLineValues),
                params))
            return e;
        const StoreResult<qint64> id = m_db.insertedKey(q);
        if (!id.ok())
            return id.error;
        written = int(id.value);
    } else {
        params.insert(u":pbill_id"_s, lineId);
        if (StoreError e = m_db.exec(
                q, u"UPDATE %1 SET %2 WHERE bill_id = :pbill_id"_s.arg(table, kLineAssignments),
                params))
            return e;
        // No row matched the id: the line was deleted meanwhile.
        if (q.numRowsAffected() == 0)
            return StoreError::withCode(StoreCode::DeletedOnEdit, TradingText::lineGone());
    }
    q.finish();
    if (StoreError c = Payments::documentChanged(m_db, m_mode, documentNo))
        return c;
    if (StoreError c = tx.commit())
        return c;
    DataChanges::notify(DataChanges::Kind::Settlement);
    return written;
}

// After the delete, numberInUse tells whether lines remain. With none left, the header goes too
// unless payments reference the document, in which case their numbers are named and nothing is
// committed. With lines left, payments are brought up to date.
StoreResult<bool> DocumentModel::deleteSettledLine(int lineId, const QString& documentNo)
{
    Transaction tx(m_db);
    if (StoreError e = tx.begin())
        return e;
    const QString table = Trading::lineTable(m_mode);
    QSqlQuery q = m_db.newQuery();
    if (StoreError e = m_db.exec(q, u"DELETE FROM %1 WHERE bill_id = :q_bill_id"_s.arg(table),
                                 {{u":q_bill_id"_s, lineId}}))
        return e;
    if (q.numRowsAffected() == 0)
        return StoreError::withCode(StoreCode::DeletedOnDelete, TradingText::lineGone());
    q.finish();
    const StoreResult<bool> linesLeft = numberInUse(documentNo);
    if (!linesLeft.ok())
        return linesLeft.error;
    if (!linesLeft.value) {
        const StoreResult<QList<Payments::PaymentShare>> paid =
            Payments::paymentsOf(m_db, Payments::directionOf(m_mode), documentNo);
        if (paid.error)
            return paid.error;
        if (!paid.value.isEmpty()) {
            QStringList numbers;
            for (const Payments::PaymentShare& p : paid.value)
                numbers << p.paymentNo;
            // The payments' numbers are joined with ", " into the refusal text.
            return StoreError::message(PaymentText::lastLineOfPaidDocument(numbers.join(u", "_s)));
        }
        if (StoreError d = m_db.exec(
                u"DELETE FROM %1 WHERE bill_no = :q_bill_no"_s.arg(Trading::headerTable(m_mode)),
                {{u":q_bill_no"_s, documentNo}}))
            return d;
    } else if (StoreError c = Payments::documentChanged(m_db, m_mode, documentNo)) {
        return c;
    }
    if (StoreError c = tx.commit())
        return c;
    DataChanges::notify(DataChanges::Kind::Settlement);
    // True only when the document's last line went and its header was deleted with it.
    return !linesLeft.value;
}
