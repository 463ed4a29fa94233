/*
 * Builds the layout of a printed trading document on a report definition and fills it for each
 * print. The set-up helpers add named, tagged elements to bands. They also record what fill needs
 * later: the design rectangles of the establishment lines, the normal signature row, and the
 * signature start used beside a QR block. fill then reads or takes the document data, sets the
 * logo and shifts the establishment lines, and writes the heading and footer texts. It places the
 * QR block and the signatures, switches caption groups by tag, lets fillOwn act, and lays out the
 * lines. fill finds elements by name, so the set-up helpers must have added them first.
 */
#include "documentlayout.h"

#include "database.h"
#include "storeerror.h"
#include "thaitext.h"

using namespace Qt::StringLiterals;

namespace
{

const QString kQtyMask = u"###,###,##0.00"_s;
const QString kPriceMask = u"##,###,##0.00"_s;
const QString kAmountMask = u"###,###,##0.00"_s;

// Caption groups switched per print.
const QString kFrames = u"frames"_s;
const QString kColumns = u"columns"_s;
const QString kTotals = u"totals"_s;
const QString kVatCaption = u"vatCaption"_s;
const QString kTitle = u"title"_s;
const QString kSignCaption = u"signCaption"_s;
const QString kSignLine = u"signLine"_s;
const QString kPayment = u"payment"_s;

// These are the four signature slots in order: slot i starts at left + i * width, and the captions
// given to signatures are matched by position.
const QStringList kSigners = {u"receiver"_s, u"sender"_s, u"manager"_s, u"payee"_s};
// Seven line columns, so columnCaptions and lineBand need eight column edges.
const QStringList kLineColumns = {u"code"_s,  u"name"_s, u"qty"_s,   u"unit"_s,
                                  u"price"_s, u"disc"_s, u"amount"_s};

// Establishment lines that move with the name when the logo is left out.
const QStringList kEstablishment = {u"est.name"_s, u"est.address"_s, u"est.contacts"_s,
                                    u"est.taxId"_s};

// Both the band height and the serial field's visibility hang on this one test, so they always
// agree.
bool hasExtraText(const ReportRow& row)
{
    return !reportField(row, u"ACCESSORY_SN"_s).toString().trimmed().isEmpty();
}

} // namespace

DocumentLayout::~DocumentLayout() = default;

double DocumentLayout::nameLeftWithLogo()
{
    return pxToMm(84);
}

double DocumentLayout::nameLeftWithoutLogo()
{
    return pxToMm(10);
}

ReportElement& DocumentLayout::caption(ReportBand& band, const QString& group, const QString& name,
                                       const QRectF& rect, const QString& text,
                                       const ReportFont& font, Qt::Alignment alignment)
{
    // The element is named group.name and tagged with group, so setTagVisible switches the whole
    // group and setElementVisible switches one caption.
    const QString full = group + u"."_s + name;
    return band.addText(full, rect, text).setTag(group).setFont(font).setAlignment(alignment);
}

ReportElement& DocumentLayout::frame(ReportBand& band, const QString& name, const QRectF& rect)
{
    // Frames and rules share the frames tag, and CaptionSet::frames switches them together.
    return band.addFrame(kFrames + u"."_s + name, rect).setTag(kFrames);
}

ReportElement& DocumentLayout::rule(ReportBand& band, const QString& name, const QLineF& line)
{
    return band.addLine(kFrames + u"."_s + name, line).setTag(kFrames);
}

ReportElement& DocumentLayout::value(ReportBand& band, const QString& name, const QRectF& rect,
                                     const ReportFont& font, Qt::Alignment alignment)
{
    // Only the establishment lines keep their design rectangle. fill always shifts from this
    // stored rectangle, so repeated prints do not add up the shift.
    if (kEstablishment.contains(name))
        m_designRects.insert(name, rect);
    return band.addText(name, rect).setFont(font).setAlignment(alignment);
}

void DocumentLayout::signatures(ReportBand& band, double left, double width, double lineY,
                                const ReportFont& font, const QStringList& captions)
{
    // Slots beyond the captions given get neither line nor caption. The lines start with empty
    // geometry and are positioned by placeSignatures.
    for (qsizetype i = 0; i < kSigners.size() && i < captions.size(); ++i) {
        band.addLine(kSignLine + u"."_s + kSigners.at(i), {}).setTag(kSignLine);
        caption(band, kSignCaption, kSigners.at(i), {}, captions.at(i), font, Qt::AlignHCenter);
    }
    // The row is kept so that fill can restore the normal placement when a print has no QR code.
    m_signatureRow = {left, width, lineY};
    placeSignatures(left, width);
}

void DocumentLayout::placeSignatures(double left, double width)
{
    const double lineY = m_signatureRow.lineY;
    // The loop covers all four slots and skips any that are missing. For example, left 10, width
    // 45 and lineY 250 draw slot 1's line from x 58 to 97, with its caption 0.5 below in a box 45
    // wide.
    for (qsizetype i = 0; i < kSigners.size(); ++i) {
        const double x = left + i * width;
        if (ReportElement* line = m_def.element(kSignLine + u"."_s + kSigners.at(i)))
            line->setLine({x + 3, lineY, x + width - 3, lineY});
        if (ReportElement* text = m_def.element(kSignCaption + u"."_s + kSigners.at(i)))
            text->setRect({x, lineY + 0.5, width, 5.5});
    }
}

void DocumentLayout::paymentQr(ReportBand& band, const PaymentQrBlock::Placement& where,
                               double signaturesLeft)
{
    PaymentQrBlock::place(band, where);
    // Remembered for fill, which starts the signatures here only when a QR code is printed.
    m_signaturesLeftWithQr = signaturesLeft;
}

void DocumentLayout::lineBand(const QList<double>& columns, double single, double tall,
                              const ReportFont& font)
{
    ReportBand& band = m_def.addBand(ReportBandKind::Detail, u"line"_s, single);
    // Rows with extra text get the tall height, leaving room for the serial field, which sits one
    // single row down.
    band.setHeightFor(
        [single, tall](const ReportRow& row) { return hasExtraText(row) ? tall : single; });
    // Cell i spans edges i and i+1, inset by 1 on each side; for example, edges 10 and 40 give x
    // 11 and width 28.
    auto cell = [&](int column, double top = 0) {
        return QRectF(columns.at(column) + 1, top, columns.at(column + 1) - columns.at(column) - 2,
                      single);
    };
    band.addField(u"line.code"_s, cell(0), u"ACCESSORY_NO"_s).setFont(font);
    band.addField(u"line.name"_s, cell(1), u"ACCESSORY_NAME"_s).setFont(font);
    // The serial field sits under the name and shows only where hasExtraText holds.
    band.addField(u"line.sn"_s, cell(1, single), u"ACCESSORY_SN"_s)
        .setFont(font)
        .setVisibleWhen(hasExtraText);
    band.addField(u"line.qty"_s, cell(2), u"QTY"_s)
        .setFont(font)
        .setMask(kQtyMask)
        .setAlignment(Qt::AlignRight);
    band.addField(u"line.unit"_s, cell(3), u"UNIT_NAME"_s)
        .setFont(font)
        .setAlignment(Qt::AlignHCenter);
    band.addField(u"line.price"_s, cell(4), u"PRICE"_s)
        .setFont(font)
        .setMask(kPriceMask)
        .setAlignment(Qt::AlignRight);
    band.addField(u"line.disc"_s, cell(5), u"DISC_RATE"_s)
        .setFont(font)
        .setAlignment(Qt::AlignRight);
    band.addField(u"line.total"_s, cell(6), u"TOTAL"_s)
        .setFont(font)
        .setMask(kAmountMask)
        .setAlignment(Qt::AlignRight);
}

void DocumentLayout::columnCaptions(ReportBand& band, const QList<double>& columns, double top,
                                    double height, const QStringList& captions,
                                    const ReportFont& font)
{
    // Needs at least two edges. The box spans the first to the last edge, and dividers go only at
    // the inner edges.
    frame(band, u"columnBox"_s, {columns.first(), top, columns.last() - columns.first(), height});
    for (qsizetype i = 1; i + 1 < columns.size(); ++i)
        rule(band, u"columnDivider%1"_s.arg(i), {columns.at(i), top, columns.at(i), top + height});
    // Captions beyond the seven known columns are ignored, and each caption is named after its
    // column, for example columns.qty.
    for (qsizetype i = 0; i < kLineColumns.size() && i < captions.size(); ++i) {
        caption(band, kColumns, kLineColumns.at(i),
                {columns.at(i), top, columns.at(i + 1) - columns.at(i), height}, captions.at(i),
                font, Qt::AlignHCenter);
    }
}

LaidOutReport DocumentLayout::fill(Database& db, const DocumentPrintRequest& request,
                                   const PrintSettings& settings, QString* error)
{
    // Reset before the read, so a failed read keeps no totals from an earlier print.
    m_totals = DocumentTotals();
    const StoreResult<DocumentPrintData> data =
        DocumentPrint::read(db, request.documentNo, request.mode);
    if (!data.ok()) {
        if (error)
            *error = data.error.text;
        // On failure, the read's text goes to error when one is given, and an empty report is
        // returned.
        return {};
    }
    return fill(data.value, request, settings, error);
}

LaidOutReport DocumentLayout::fill(const DocumentPrintData& data,
                                   const DocumentPrintRequest& request,
                                   const PrintSettings& settings, QString* error)
{
    m_totals = DocumentTotals();

    // Logo first: a setting that is not a whole number, or a logo that cannot be loaded, ends
    // the print.
    QString problem;
    // logoWanted may report a problem while returning false, so problem is checked only after both
    // calls.
    const bool withLogo = DocumentPrint::logoWanted(settings, &problem);
    QImage logo;
    if (withLogo)
        logo = DocumentPrint::loadLogo(&problem);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return {};
    }
    m_def.setElementVisible(u"logo"_s, withLogo);
    if (ReportElement* picture = m_def.element(u"logo"_s))
        picture->setImage(logo);
    // The shift is zero with the logo. Without it, the lines move left by 74 design pixels
    // converted to millimetres.
    const double shift =
        (withLogo ? nameLeftWithLogo() : nameLeftWithoutLogo()) - nameLeftWithLogo();
    for (const QString& name : kEstablishment) {
        if (ReportElement* element = m_def.element(name))
            element->setRect(m_designRects.value(name).translated(shift, 0));
    }

    m_def.setTitle(request.title);
    m_def.setMargins(DocumentPrint::pageMargins(settings));

    // Heading.
    const QVariantMap& est = data.establishment;
    m_def.setElementText(u"est.name"_s, est.value(u"OF_NAME"_s).toString().trimmed());
    m_def.setElementText(u"est.address"_s, DocumentPrint::establishmentAddress(est));
    m_def.setElementText(u"est.contacts"_s, DocumentPrint::establishmentContacts(est));
    m_def.setElementText(u"est.taxId"_s, DocumentPrint::taxIdentification(est));
    m_def.setElementText(u"title.text"_s, request.title);
    m_def.setElementText(u"party.code"_s, data.party.value(u"CUST_NO"_s).toString());
    m_def.setElementText(u"party.name"_s, data.party.value(u"CUST_NAME"_s).toString());
    m_def.setElementText(u"party.address"_s, DocumentPrint::partyAddress(data.party));
    m_def.setElementText(u"party.contacts"_s, DocumentPrint::partyContacts(data.party));
    // A layout with a row for the branch prints the number and the branch on rows of their own.
    if (m_def.element(u"party.branch"_s)) {
        m_def.setElementText(u"party.taxId"_s, DocumentPrint::partyTaxNumber(data.party));
        m_def.setElementText(u"party.branch"_s, DocumentPrint::partyBranch(data.party));
    } else {
        m_def.setElementText(u"party.taxId"_s, DocumentPrint::partyTaxIdentification(data.party));
    }
    m_def.setElementText(u"doc.number"_s, data.documentNo);
    m_def.setElementText(u"doc.date"_s,
                         data.date.isValid() ? FormatThaiDate(data.date) : QString());
    m_def.setElementText(u"doc.saleNo"_s, data.employee);

    // Footer figures: the whole document's, on every page.
    m_totals = data.totals;
    m_def.setElementText(u"sum.total"_s, DocumentPrint::money(m_totals.total));
    m_def.setElementText(u"sum.discount"_s, DocumentPrint::money(m_totals.discount));
    m_def.setElementText(u"sum.afterDiscount"_s, DocumentPrint::money(m_totals.afterDiscount));
    m_def.setElementText(u"sum.grandTotal"_s, DocumentPrint::money(m_totals.grandTotal));

    // The QR code that pays the grand total: on sale documents only.
    const bool qr = Trading::isSale(request.mode)
                    && PaymentQrBlock::fill(m_def, est.value(u"OF_PROMPTPAY"_s).toString(),
                                            m_totals.grandTotal);
    // PaymentQrBlock::fill runs only for sale modes, and its result decides whether a code is
    // shown; otherwise the block is hidden.
    if (!qr)
        PaymentQrBlock::hide(m_def);
    // Only a layout that called paymentQr moves the signatures. With a code, the four slots share
    // the span from that start to the normal right edge: left 10 and width 45 give a right edge of
    // 190, and a QR start of 70 makes each slot 30 wide.
    if (m_signaturesLeftWithQr >= 0) {
        const double right = m_signatureRow.left + kSigners.size() * m_signatureRow.width;
        if (qr)
            placeSignatures(m_signaturesLeftWithQr,
                            (right - m_signaturesLeftWithQr) / kSigners.size());
        else
            placeSignatures(m_signatureRow.left, m_signatureRow.width);
    }

    // Caption groups.
    const CaptionSet set =
        DocumentPrint::captionSet(request.documentKind, settings.previewFirst, isFullPage());
    m_def.setTagVisible(kFrames, set.frames);
    m_def.setTagVisible(kColumns, set.columns);
    m_def.setTagVisible(kTotals, set.totals);
    m_def.setTagVisible(kVatCaption, set.vatCaption);
    m_def.setElementVisible(u"vatFigure"_s, set.vatFigure);
    m_def.setTagVisible(kTitle, set.title);
    m_def.setTagVisible(kSignCaption, set.signCaptions);
    m_def.setTagVisible(kSignLine, set.signLines);
    // The payee slot shows only when its whole group is shown and set.payee is also true.
    m_def.setElementVisible(kSignCaption + u".payee"_s, set.signCaptions && set.payee);
    m_def.setElementVisible(kSignLine + u".payee"_s, set.signLines && set.payee);
    m_def.setTagVisible(kPayment, set.payment);

    // fillOwn gets the chosen caption set for its own elements before layOut builds the pages with
    // the document's lines as rows.
    fillOwn(data, request, set);
    return m_def.layOut(data.lines);
}
