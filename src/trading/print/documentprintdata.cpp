/*
 * Reads one trading document from the database into a DocumentPrintData and provides the choices
 * and texts the layouts print from it: title, layout kind, page margins, which captions show, the
 * logo, and formatted heading and figure strings. read() runs four statements on one QSqlQuery in
 * turn (header, lines, party, establishment), finishing each before the next and returning the
 * first store error at once. Rows are keyed by upper-cased column names, so lookups such as
 * "TOTAL" or "CUST_NO" do not depend on the case the driver reports. The helpers are free
 * functions that share no state, so they can be called in any order.
 */
#include "documentprintdata.h"

#include "taxpartyid.h"

#include "database.h"
#include "document.h"
#include "numbermask.h"
#include "storeerror.h"
#include "thaitext.h"

#include <QDir>
#include <QImageReader>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace
{

const QString kMoneyMask = u"##,###,##0.00"_s;
const QString kWordsMask = u"#######0.00"_s;

// Copies each field of the record under its upper-cased name; if two fields differ only in case,
// the later one replaces the earlier.
QVariantMap upperCaseRow(const QSqlRecord& record)
{
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toUpper(), record.value(i));
    return row;
}

QString trimmed(const QVariantMap& row, const QString& column)
{
    return row.value(column).toString().trimmed();
}

// Takes either a real QDate or text from the driver. For text, only the first ten characters are
// parsed as an ISO date, so a value with a time part still gives its day, and text that is not ISO
// gives an invalid QDate.
QDate dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace

namespace DocumentPrint
{

QString logoFileName()
{
    return u"my_logo.jpg"_s;
}

QString title(TradingMode mode, const QString& documentKind)
{
    // Purchases are checked first, so a purchase's document kind is never looked at.
    if (Trading::isPurchase(mode))
        return u"ใบสั่งซื้อ"_s;
    if (documentKind == u"1"_s)
        return u"ใบเสร็จรับเงิน / ใบกำกับภาษี"_s;
    if (documentKind == u"2"_s)
        return u"เอกสารชุด"_s;
    return u"ใบส่งสินค้า"_s;
}

DocumentLayoutKind layoutFor(TradingMode mode, const PrintSettings& settings)
{
    const QString& view = Trading::isSale(mode) ? settings.saleLayout : settings.purchaseLayout;
    // "1" and "2" both map to the full page, and "3" counts only for sales: a purchase set to "3"
    // gets None and prints nothing.
    if (view == u"0"_s)
        return DocumentLayoutKind::HalfPage;
    if (view == u"1"_s || view == u"2"_s)
        return DocumentLayoutKind::FullPage;
    if (view == u"3"_s && Trading::isSale(mode))
        return DocumentLayoutKind::Receipt;
    return DocumentLayoutKind::None;
}

QMarginsF pageMargins(const PrintSettings& settings)
{
    // The bottom margin makes up the 22 mm the top margin leaves; the settings screen allows
    // tops up to 50 mm, and above 22 mm there is no bottom margin left to give.
    const double bottom = qMax(0.0, 22.0 - settings.topOffset);
    // For example, a top margin of 15 gives a bottom margin of 7, and a top of 30 gives 0 rather
    // than -8. The right margin is always 5.08, whatever the settings say.
    return QMarginsF(settings.leftOffset, settings.topOffset, 5.08, bottom);
}

CaptionSet captionSet(const QString& documentKind, const QString& prnPreview, bool fullPage)
{
    // Any value other than "1", including an empty one, counts as plain paper.
    const bool plainPaper = prnPreview != u"1"_s;
    CaptionSet set;
    // This early return leaves every other flag false, so a document set has no frames, no VAT
    // caption and no payee signature, even on plain paper.
    if (documentKind == u"2"_s) {
        // A document set: every fixed text is on the forms but the VAT figure and the
        // signature captions.
        set.vatFigure = true;
        set.signCaptions = true;
        return set;
    }
    const bool receipt = documentKind == u"1"_s;
    set.frames = plainPaper;
    set.columns = plainPaper;
    set.totals = plainPaper;
    // A delivery note of a VAT sale shows its VAT too: the figure is never without its caption.
    set.vatCaption = plainPaper;
    // The VAT figure prints whenever the grand total may hold VAT, so the figures add up.
    set.vatFigure = true;
    set.title = true;
    set.signCaptions = true;
    set.signLines = plainPaper;
    set.payee = receipt;
    // The payment block needs both a receipt and the full page, so the half page never shows it.
    set.payment = receipt && fullPage;
    return set;
}

bool logoWanted(const PrintSettings& settings, QString* error)
{
    bool ok = false;
    // The setting is trimmed before conversion, so padding around the number is accepted; any
    // non-zero value, negative ones included, asks for the logo.
    const int value = settings.printLogo.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error =
                u"'%1' is not a valid whole number (PRN_LOGO of farmsys)."_s.arg(settings.printLogo);
        return false;
    }
    return value != 0;
}

QImage loadLogo(QString* error)
{
    // The path is resolved against the process's working directory at the time of the call.
    const QString path = QDir::current().absoluteFilePath(logoFileName());
    QImageReader reader(path);
    const QImage image = reader.read();
    // The error is written only when the read fails and a pointer is given; callers detect failure
    // from the null image, not from the text.
    if (image.isNull() && error) {
        *error = u"Cannot open the picture file \"%1\": %2."_s.arg(QDir::toNativeSeparators(path),
                                                                   reader.errorString());
    }
    return image;
}

StoreResult<DocumentPrintData> read(Database& db, const QString& documentNo, TradingMode mode)
{
    DocumentPrintData data;

    // Header: number, date and discount.
    QSqlQuery q = db.newQuery();
    // On a store error the half-built data is dropped and the error becomes the result. Only the
    // first header row is used.
    if (StoreError e = db.exec(q,
                               u"select distinct(bill_no) , bill_date , discount from "_s +
                                   Trading::headerTable(mode) + u" where bill_no = :mmwork_no "_s,
                               {{u":mmwork_no"_s, documentNo}}))
        return e;
    // When there is no header row, hasHeader stays false and number, date and discount keep their
    // defaults; the lines are still read.
    if (q.next()) {
        data.hasHeader = true;
        data.documentNo = q.value(0).toString();
        data.date = dateOf(q.value(1));
        data.discount = q.value(2).toDouble();
    }
    // finish() releases the result set so the same query object can run the next statement.
    q.finish();

    // Lines, in the order they were entered.
    if (StoreError e = db.exec(q,
                               u" select * from "_s + Trading::lineTable(mode) +
                                   u" where bill_no =:bill_no "_s + u" order by bill_id "_s,
                               {{u":bill_no"_s, documentNo}}))
        return e;
    QList<LineFigures> figures;
    // Each line's TOTAL and TAX_RATE are gathered for computeTotals, together with the header
    // discount, which is 0 when there is no header.
    while (q.next()) {
        const QVariantMap row = upperCaseRow(q.record());
        figures.append({row.value(u"TOTAL"_s).toDouble(), row.value(u"TAX_RATE"_s).toDouble()});
        data.lines.append(row);
    }
    q.finish();
    data.totals = Trading::computeTotals(mode, figures, data.discount);

    // Party and employee of the document, from its first line.
    if (!data.lines.isEmpty()) {
        const ReportRow& first = data.lines.constFirst();
        data.employee = first.value(u"SALE_NO"_s).toString();
        if (StoreError e = db.exec(q,
                                   u" select * from "_s + Trading::partyTable(mode) +
                                       u" where cust_no =:cust_no "_s,
                                   {{u":cust_no"_s, first.value(u"CUST_NO"_s).toString()}}))
            return e;
        if (q.next())
            data.party = upperCaseRow(q.record());
        q.finish();
    }

    // The establishment's heading.
    if (StoreError e = db.exec(q, u"select * from orbitsys order by of_id limit 1"_s))
        return e;
    if (q.next())
        data.establishment = upperCaseRow(q.record());
    q.finish();
    return data;
}

QString establishmentAddress(const QVariantMap& establishment)
{
    QString text;
    // Every part that is present gets a leading space, so the result starts with a space: parts
    // "A" and "Z" give " A Z".
    for (const QString& column : {u"OF_ADD1"_s, u"OF_ADD2"_s, u"OF_ADD4"_s, u"OF_ZIP"_s}) {
        const QString part = trimmed(establishment, column);
        if (!part.isEmpty())
            text += u" "_s + part;
    }
    return text;
}

QString establishmentContacts(const QVariantMap& establishment)
{
    QString text;
    const std::pair<QString, QString> parts[] = {
        {u" Tel. "_s, u"OF_TEL"_s}, {u" Fax. "_s, u"OF_FAX"_s}, {u" Email : "_s, u"OF_EMAIL"_s}};
    // Each label carries its own spacing; only OF_TEL "123" present gives " Tel. 123".
    for (const auto& [label, column] : parts) {
        const QString part = trimmed(establishment, column);
        if (!part.isEmpty())
            text += label + part;
    }
    return text;
}

namespace {

// "เลขประจำตัวผู้เสียภาษี  <number>  <branch>": the parts given, nothing when neither is.
QString taxLine(const QString& taxId, const QString& branch)
{
    // Two spaces separate the caption from the number and the number from the branch text; a
    // branch with no number is not preceded by spaces.
    QString text = taxId.isEmpty() ? QString() : u"เลขประจำตัวผู้เสียภาษี  "_s + taxId;
    const QString place = TaxPartyId::branchText(branch);
    if (!place.isEmpty())
        text += (text.isEmpty() ? QString() : u"  "_s) + place;
    return text;
}

} // namespace

QString taxIdentification(const QVariantMap& establishment)
{
    return taxLine(trimmed(establishment, u"OF_TAXID"_s), trimmed(establishment, u"OF_BRANCH"_s));
}

QString partyTaxIdentification(const QVariantMap& party)
{
    return taxLine(trimmed(party, u"CUST_TAXNO"_s), trimmed(party, u"CUST_BRANCH"_s));
}

QString partyTaxNumber(const QVariantMap& party)
{
    return taxLine(trimmed(party, u"CUST_TAXNO"_s), QString());
}

QString partyBranch(const QVariantMap& party)
{
    return TaxPartyId::branchText(trimmed(party, u"CUST_BRANCH"_s));
}

QString partyAddress(const QVariantMap& party)
{
    // Unlike the establishment address, the first part gets no leading space; the later parts are
    // joined by one space each.
    QString text = trimmed(party, u"CUST_ADD1"_s);
    for (const QString& column : {u"CUST_ADD2"_s, u"CUST_ADD4"_s, u"CUST_ZIP"_s}) {
        const QString part = trimmed(party, column);
        if (!part.isEmpty())
            text += u" "_s + part;
    }
    return text;
}

QString partyContacts(const QVariantMap& party)
{
    // Contacts print as stored; a blank one is left out.
    QString text;
    const std::pair<QString, QString> parts[] = {
        {u"Tel. "_s, u"CUST_TEL"_s}, {u" Fax. "_s, u"CUST_FAX"_s}, {u" Email "_s, u"CUST_EMAIL"_s}};
    for (const auto& [label, column] : parts) {
        // A value is tested after trimming but appended untrimmed. Because the first label has no
        // leading space, a blank phone number makes the text start with " Fax.".
        const QString value = party.value(column).toString();
        if (!value.trimmed().isEmpty())
            text += label + value;
    }
    return text;
}

QString money(double value)
{
    return FormatMask(value, kMoneyMask);
}

QString vatFigure(double vat, const QString& zeroText)
{
    // Zero and negative VAT both print `zeroText`.
    return vat > 0 ? money(vat) : zeroText;
}

QString amountInWords(double grandTotal)
{
    // The total is formatted with the words mask, which has no thousands separators, before it is
    // turned into words.
    return u"<"_s + ThaiBahtText(FormatMask(grandTotal, kWordsMask)) + u">"_s;
}

} // namespace DocumentPrint
