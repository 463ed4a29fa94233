#include "document.h"

#include "database.h"
#include "dialogs.h"
#include "numbering.h"
#include "stock.h"
#include "tradingtexts.h"

#include <QRandomGenerator>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace
{

constexpr int kAccessoryNameWidth = 45;
// Provisional numbers are drawn from 0..999998.
constexpr quint32 kProvisionalRange = 999999;
// Draws before giving up on finding a free provisional number (the range is far from full).
constexpr int kProvisionalAttempts = 1000;

const QString kLineColumns =
    u"bill_no, bill_date, cust_no, accessory_no, accessory_name, accessory_type, accessory_sn, "
    "proj_no, proj_type, qty, unit_name, price, disc_rate, tax_status, tax_rate, warn_term, "
    "warn_date, total, p_bill, fg_clear, fg_end, stk_post, sale_no"_s;
const QString kLineValues =
    u":pbill_no, :pbill_date, :pcust_no, :paccessory_no, :paccessory_name, :paccessory_type, "
    ":paccessory_sn, :pproj_no, :pproj_type, :pqty, :punit_name, :pprice, :pdisc_rate, "
    ":ptax_status, :ptax_rate, '', '', :ptotal, '', :pfg_clear, '', :pstk_post, :psale_no"_s;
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
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it->typeId() == QMetaType::QString && it->toString().isNull())
            *it = QString(u""_s);
    }
    return params;
}

QString text(const QSqlRecord& r, const QString& name)
{
    return r.value(name).toString();
}

double number(const QSqlRecord& r, const QString& name)
{
    return r.value(name).toDouble();
}

} // namespace

namespace Trading
{

double lineAmount(double qty, double price, double discRate)
{
    const double gross = qty * price;
    const double discount = gross * discRate / 100;
    // Stored as written out with 15 significant digits and read back.
    return QString::number(gross - discount, 'g', 15).toDouble();
}

DocumentTotals computeTotals(TradingMode mode, const QList<LineFigures>& lines, double discount)
{
    DocumentTotals t;
    for (const LineFigures& line : lines) {
        t.total += line.total;
        if (isVat(mode) && line.taxRate > 0)
            t.vat += line.total * line.taxRate / 100;
    }
    t.discount = discount;
    t.afterDiscount = t.total - discount;
    t.grandTotal = t.afterDiscount + t.vat;
    return t;
}

bool isProvisional(const QString& billNo)
{
    return billNo.startsWith(u"TEMP"_s);
}

} // namespace Trading

DocumentModel::DocumentModel(Database& db, TradingMode mode) : m_db(db), m_mode(mode) {}

QDate DocumentModel::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

QList<DocumentLine> DocumentModel::readLines(const QString& sql, const QVariantMap& params,
                                             StoreError* error) const
{
    QList<DocumentLine> out;
    QSqlQuery q = m_db.newQuery();
    StoreError e = m_db.exec(q, sql, params);
    while (!e && q.next()) {
        const QSqlRecord r = q.record();
        DocumentLine l;
        l.billId = r.value(u"BILL_ID"_s).toInt();
        l.billNo = text(r, u"BILL_NO"_s);
        l.billDate = r.value(u"BILL_DATE"_s).toDate();
        l.custNo = text(r, u"CUST_NO"_s);
        l.custName = text(r, u"CUST_NAME"_s);
        l.accessoryNo = text(r, u"ACCESSORY_NO"_s);
        l.accessoryName = text(r, u"ACCESSORY_NAME"_s);
        l.accessoryType = text(r, u"ACCESSORY_TYPE"_s);
        l.accessorySn = text(r, u"ACCESSORY_SN"_s);
        l.projNo = text(r, u"PROJ_NO"_s);
        l.projType = text(r, u"PROJ_TYPE"_s);
        l.qty = number(r, u"QTY"_s);
        l.unitName = text(r, u"UNIT_NAME"_s);
        l.price = number(r, u"PRICE"_s);
        l.discRate = number(r, u"DISC_RATE"_s);
        l.taxStatus = text(r, u"TAX_STATUS"_s);
        l.taxRate = number(r, u"TAX_RATE"_s);
        l.total = number(r, u"TOTAL"_s);
        l.fgClear = text(r, u"FG_CLEAR"_s);
        l.stkPost = number(r, u"STK_POST"_s);
        l.saleNo = text(r, u"SALE_NO"_s);
        out << l;
    }
    q.finish();
    if (error)
        *error = e;
    return e ? QList<DocumentLine>() : out;
}

QList<DocumentLine> DocumentModel::openLines(const QString& party, StoreError* error) const
{
    const QString partyRegister = Trading::partyTable(m_mode);
    const QString lines = Trading::lineTable(m_mode);
    const QString sql = u"SELECT %1.cust_no, %1.cust_name, %2.* FROM %1, %2 "
                        "WHERE %1.cust_no = %2.cust_no AND %1.cust_no = :qmem_no "
                        "AND fg_clear = :qfg_clear ORDER BY bill_id"_s.arg(partyRegister, lines);
    return readLines(sql, {{u":qmem_no"_s, party}, {u":qfg_clear"_s, u"1"_s}}, error);
}

bool DocumentModel::hasOpenLines(const QString& party, StoreError* error) const
{
    return !openLines(party, error).isEmpty();
}

QList<DocumentLine> DocumentModel::lines(const QString& billNo, const QString& fgClear,
                                         StoreError* error) const
{
    const QString party = Trading::partyTable(m_mode);
    const QString lines = Trading::lineTable(m_mode);
    const QString sql = u"SELECT %1.cust_no, %1.cust_name, %2.* FROM %1, %2 "
                        "WHERE %1.cust_no = %2.cust_no AND %2.bill_no = :qfill_no "
                        "AND %2.fg_clear = :qfg_clear ORDER BY %2.bill_id"_s.arg(party, lines);
    return readLines(sql, {{u":qfill_no"_s, billNo}, {u":qfg_clear"_s, fgClear}}, error);
}

bool DocumentModel::numberInUse(const QString& billNo, StoreError* error) const
{
    StoreError e;
    const QVariant v = m_db.value(
        u"SELECT 1 FROM %1 WHERE bill_no = :pbill_no LIMIT 1"_s.arg(Trading::lineTable(m_mode)),
        {{u":pbill_no"_s, billNo}}, &e);
    if (error)
        *error = e;
    return v.isValid();
}

QString DocumentModel::drawProvisionalNumber(StoreError* error) const
{
    for (int attempt = 0; attempt < kProvisionalAttempts; ++attempt) {
        const quint32 drawn = m_provisionalSource
                                  ? m_provisionalSource() % kProvisionalRange
                                  : QRandomGenerator::global()->bounded(kProvisionalRange);
        const QString candidate = u"TEMP"_s + QString::number(drawn);
        StoreError e;
        const bool used = numberInUse(candidate, &e);
        if (e) {
            if (error)
                *error = e;
            return {};
        }
        if (!used) {
            if (error)
                *error = {};
            return candidate;
        }
    }
    if (error)
        *error = StoreError::message(u"No free provisional number was found."_s);
    return {};
}

QString DocumentModel::currentProvisionalNumber(const QString& party, StoreError* error) const
{
    StoreError e;
    const QVariant first =
        m_db.value(u"SELECT bill_no FROM %1 WHERE cust_no = :pcust_no AND fg_clear = '1' "
                   "ORDER BY bill_id LIMIT 1"_s.arg(Trading::lineTable(m_mode)),
                   {{u":pcust_no"_s, party}}, &e);
    if (e) {
        if (error)
            *error = e;
        return {};
    }
    if (first.isValid())
        return first.toString();
    return drawProvisionalNumber(error);
}

DocumentTotals DocumentModel::totals(const QString& billNo, double discount,
                                     StoreError* error) const
{
    QList<LineFigures> figures;
    QSqlQuery q = m_db.newQuery();
    const StoreError e = m_db.exec(
        q,
        u"SELECT total, tax_rate FROM %1 WHERE bill_no = :pbill_no ORDER BY bill_id"_s.arg(
            Trading::lineTable(m_mode)),
        {{u":pbill_no"_s, billNo}});
    while (!e && q.next())
        figures << LineFigures{q.value(0).toDouble(), q.value(1).toDouble()};
    q.finish();
    if (error)
        *error = e;
    return Trading::computeTotals(m_mode, figures, discount);
}

QVariantMap DocumentModel::lineParams(const QString& billNo, const QString& party,
                                      const LineValues& v, const QString& fgClear) const
{
    return withEmptyTexts({{u":pbill_no"_s, billNo},
                           {u":pbill_date"_s, today()},
                           {u":pcust_no"_s, party},
                           {u":paccessory_no"_s, v.accessoryNo},
                           {u":paccessory_name"_s, v.accessoryName.left(kAccessoryNameWidth)},
                           {u":paccessory_type"_s, v.accessoryType},
                           {u":paccessory_sn"_s, v.accessorySn},
                           {u":pproj_no"_s, v.projNo},
                           {u":pproj_type"_s, v.projType},
                           {u":pqty"_s, v.qty},
                           {u":punit_name"_s, v.unitName},
                           {u":pprice"_s, v.price},
                           {u":pdisc_rate"_s, v.discRate},
                           {u":ptax_status"_s, v.taxStatus},
                           {u":ptax_rate"_s, v.taxRate},
                           {u":ptotal"_s, Trading::lineAmount(v.qty, v.price, v.discRate)},
                           {u":pfg_clear"_s, fgClear},
                           {u":pstk_post"_s, Stock::postingCode(m_mode, v.cutStock)},
                           {u":psale_no"_s, v.saleNo}});
}

DocumentModel::Added DocumentModel::addLine(const QString& billNo, const QString& party,
                                            const LineValues& values)
{
    // The number is chosen and the line written under the write lock, so two workstations
    // never give one number to two parties' documents, nor two numbers to one party's.
    Transaction tx(m_db);
    if (StoreError e = tx.begin())
        return Added{e, 0, {}};
    StoreError e;
    QString number =
        m_db.value(u"SELECT bill_no FROM %1 WHERE cust_no = :pcust_no "
                   "AND fg_clear = '1' ORDER BY bill_id LIMIT 1"_s.arg(Trading::lineTable(m_mode)),
                   {{u":pcust_no"_s, party}}, &e)
            .toString();
    if (e)
        return Added{e, 0, {}};
    if (number.isEmpty()) {
        const bool taken = billNo.isEmpty() || numberInUse(billNo, &e);
        if (e)
            return Added{e, 0, {}};
        number = taken ? drawProvisionalNumber(&e) : billNo;
        if (e)
            return Added{e, 0, {}};
    }
    QSqlQuery q = m_db.newQuery();
    e = m_db.exec(q,
                  u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Trading::lineTable(m_mode), kLineColumns,
                                                           kLineValues),
                  lineParams(number, party, values, u"1"_s));
    if (e)
        return Added{e, 0, {}};
    const int id = q.lastInsertId().toInt();
    q.finish();
    if (StoreError c = tx.commit())
        return Added{c, 0, {}};
    return {{}, id, number};
}

StoreError DocumentModel::changeLine(int billId, const LineValues& values)
{
    // Only an open line may change here: one settled meanwhile belongs to its final number.
    QSqlQuery q = m_db.newQuery();
    QVariantMap params = lineParams({}, {}, values, u"1"_s);
    params.remove(u":pbill_no"_s);
    params.remove(u":pcust_no"_s);
    params.insert(u":pbill_id"_s, billId);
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

StoreError DocumentModel::deleteLine(int billId)
{
    QSqlQuery q = m_db.newQuery();
    if (StoreError e =
            m_db.exec(q,
                      u"DELETE FROM %1 WHERE bill_id = :q_bill_id AND fg_clear = '1'"_s.arg(
                          Trading::lineTable(m_mode)),
                      {{u":q_bill_id"_s, billId}}))
        return e;
    const int deleted = q.numRowsAffected();
    q.finish();
    if (deleted == 0)
        return StoreError::withCode(StoreCode::DeletedOnDelete, TradingText::lineGone());
    return {};
}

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
                u"INSERT INTO %1 (bill_no, bill_date, discount, sale_no, vat, fg_paid) "
                "VALUES (:pbill_no, :pbill_date, :pdiscount, :psale_no, :pvat, :pfg_paid)"_s.arg(
                    Trading::headerTable(m_mode)),
                withEmptyTexts({{u":pbill_no"_s, finalNo},
                                {u":pbill_date"_s, header.billDate},
                                {u":pdiscount"_s, header.discount},
                                {u":psale_no"_s, header.saleNo},
                                {u":pvat"_s, 7.0},
                                {u":pfg_paid"_s, u""_s}}));
        int moved = 0;
        if (!e) {
            QSqlQuery q = m_db.newQuery();
            e = m_db.exec(q,
                          u"UPDATE %1 SET bill_no = :pbill_no, fg_clear = :pfg_clear "
                          "WHERE bill_no = :pbill_no_temp"_s.arg(Trading::lineTable(m_mode)),
                          {{u":pbill_no"_s, finalNo},
                           {u":pfg_clear"_s, u"0"_s},
                           {u":pbill_no_temp"_s, provisionalNo}});
            moved = e ? 0 : q.numRowsAffected();
            q.finish();
        }
        // Another workstation settled or emptied the document meanwhile: a header without
        // lines would be a document of nothing.
        if (!e && moved == 0)
            return fail(TradingText::nothingToSettle());
        if (!e)
            e = tx.commit();
        if (!e)
            return true;
        if (!Database::retryable(e, attempt))
            return fail(TradingText::settleLocked());
    }
}

DocumentModel::Settled DocumentModel::settle(const QString& documentNo,
                                             const DocumentHeader& header, Numbering& numbering)
{
    if (!Trading::isProvisional(documentNo))
        return {false, documentNo};
    StoreError e;
    const bool hasLines = numberInUse(documentNo, &e);
    if (e) {
        reportError(e);
        return {false, documentNo};
    }
    if (!hasLines) {
        // Nothing to number: drawing now would only leave a gap.
        Ask::warning(TradingText::nothingToSettle());
        return {false, documentNo};
    }
    const Numbering::Drawn drawn = numbering.drawWithRetry(m_mode);
    if (!drawn.ok())
        return {false, documentNo};
    return {settleAs(documentNo, drawn.number, header), drawn.number};
}

QList<DocumentListEntry> DocumentModel::settledDocuments(const QString& prefix,
                                                         StoreError* error) const
{
    QList<DocumentListEntry> out;
    QSqlQuery q = m_db.newQuery();
    const StoreError e =
        m_db.exec(q,
                  u"SELECT DISTINCT bill_no, bill_date, cust_no FROM %1 "
                  "WHERE substr(bill_no, 1, 4) = :pprefix ORDER BY bill_no, bill_date"_s.arg(
                      Trading::lineTable(m_mode)),
                  {{u":pprefix"_s, prefix}});
    while (!e && q.next())
        out << DocumentListEntry{q.value(0).toString(), q.value(1).toDate(), q.value(2).toString()};
    q.finish();
    if (error)
        *error = e;
    return out;
}

StoreError DocumentModel::saveSettledLine(const QString& billNo, int billId, const QString& party,
                                          const LineValues& values, int* newBillId)
{
    Transaction tx(m_db);
    if (StoreError e = tx.begin())
        return e;
    QSqlQuery q = m_db.newQuery();
    QVariantMap params = lineParams(billNo, party, values, u"0"_s);
    const QString table = Trading::lineTable(m_mode);
    if (billId == 0) {
        if (StoreError e = m_db.exec(
                q, u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, kLineColumns, kLineValues),
                params))
            return e;
        if (newBillId)
            *newBillId = q.lastInsertId().toInt();
    } else {
        params.insert(u":pbill_id"_s, billId);
        if (StoreError e = m_db.exec(
                q, u"UPDATE %1 SET %2 WHERE bill_id = :pbill_id"_s.arg(table, kLineAssignments),
                params))
            return e;
        if (q.numRowsAffected() == 0)
            return StoreError::withCode(StoreCode::DeletedOnEdit, TradingText::lineGone());
    }
    q.finish();
    return tx.commit();
}

StoreError DocumentModel::deleteSettledLine(int billId, const QString& billNo, bool* headerDeleted)
{
    if (headerDeleted)
        *headerDeleted = false;
    Transaction tx(m_db);
    if (StoreError e = tx.begin())
        return e;
    const QString table = Trading::lineTable(m_mode);
    QSqlQuery q = m_db.newQuery();
    if (StoreError e = m_db.exec(q, u"DELETE FROM %1 WHERE bill_id = :q_bill_id"_s.arg(table),
                                 {{u":q_bill_id"_s, billId}}))
        return e;
    if (q.numRowsAffected() == 0)
        return StoreError::withCode(StoreCode::DeletedOnDelete, TradingText::lineGone());
    q.finish();
    StoreError e;
    const bool linesLeft = numberInUse(billNo, &e);
    if (e)
        return e;
    if (!linesLeft) {
        if (StoreError d = m_db.exec(
                u"DELETE FROM %1 WHERE bill_no = :q_bill_no"_s.arg(Trading::headerTable(m_mode)),
                {{u":q_bill_no"_s, billNo}}))
            return d;
    }
    if (StoreError c = tx.commit())
        return c;
    if (headerDeleted)
        *headerDeleted = !linesLeft;
    return {};
}
