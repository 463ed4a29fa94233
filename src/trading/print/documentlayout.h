#pragma once

#include "documentprintdata.h"
#include "paymentqrblock.h"
#include "report/laidoutreport.h"
#include "report/reportdefinition.h"

#include <QHash>

class Database;

// What the two document layouts share: the design is built by the layout's constructor with
// the element names below; fill() reads the document, sets every variable text, switches the
// caption groups and lays the lines out. Nothing here shows a window.
//
// Elements are named "<group>.<name>" for the switched caption groups (frames, columns,
// totals, vatCaption, title, signCaption, signLine, payment) and the printed values have
// names of their own (est.name, party.name, doc.number, line.total, sum.grandTotal, ...), so
// a laid-out page tells what printed.
class DocumentLayout
{
public:
    virtual ~DocumentLayout();
    DocumentLayout(const DocumentLayout&) = delete;
    DocumentLayout& operator=(const DocumentLayout&) = delete;

    // Refills the layout for one request and lays it out. Settings are those of this request.
    // On failure (a store error, the logo setting or the logo file) the result has no pages
    // and `error` says why.
    LaidOutReport fill(Database& db, const DocumentPrintRequest& request,
                       const PrintSettings& settings, QString* error = nullptr);
    // The same, from data already read.
    LaidOutReport fill(const DocumentPrintData& data, const DocumentPrintRequest& request,
                       const PrintSettings& settings, QString* error = nullptr);

    // The figures of the last fill; zeroed at the start of every fill.
    const DocumentTotals& totals() const { return m_totals; }
    const ReportDefinition& definition() const { return m_def; }
    virtual bool isFullPage() const = 0;

    // Where the establishment name starts, with and without the logo (84 and 10 screen pixels).
    static double nameLeftWithLogo();
    static double nameLeftWithoutLogo();

protected:
    DocumentLayout() = default;

    // The layout's own texts: the VAT figure when there is no VAT, the subtitle, the amount in
    // words.
    virtual void fillOwn(const DocumentPrintData& data, const DocumentPrintRequest& request,
                         const CaptionSet& set) = 0;

    // Captions of a group: switched together by the group's tag.
    ReportElement& caption(ReportBand& band, const QString& group, const QString& name,
                           const QRectF& rect, const QString& text, const ReportFont& font,
                           Qt::Alignment alignment = Qt::AlignLeft);
    // A frame or line of the frames group.
    ReportElement& frame(ReportBand& band, const QString& name, const QRectF& rect);
    ReportElement& rule(ReportBand& band, const QString& name, const QLineF& line);
    // A value set per fill.
    ReportElement& value(ReportBand& band, const QString& name, const QRectF& rect,
                         const ReportFont& font, Qt::Alignment alignment = Qt::AlignLeft);
    // The four signature blocks along the footer: a line to sign on at `lineY` and the caption
    // under it, each block `width` wide from `left`.
    void signatures(ReportBand& band, double left, double width, double lineY,
                    const ReportFont& font, const QStringList& captions);
    // The PromptPay block that pays the grand total (paymentqrblock.h), printed on sale
    // documents when the establishment has an identifier; while it prints, the signatures
    // share the width from `signaturesLeft` to their designed right end.
    void paymentQr(ReportBand& band, const PaymentQrBlock::Placement& where,
                   double signaturesLeft);
    // The line band: code, name, quantity, unit, price, discount, amount across `columns`
    // (eight edges), the extra text under the name, `single` or `tall` high.
    void lineBand(const QList<double>& columns, double single, double tall, const ReportFont& font);
    // The frame round the column captions with dividers at the column edges.
    void columnCaptions(ReportBand& band, const QList<double>& columns, double top, double height,
                        const QStringList& captions, const ReportFont& font);

    ReportDefinition m_def;
    DocumentTotals m_totals;

private:
    // Places the four signature blocks from `left`, each `width` wide.
    void placeSignatures(double left, double width);

    struct SignatureRow {
        double left = 0;
        double width = 0;
        double lineY = 0;
    };
    SignatureRow m_signatureRow;          // as designed
    double m_signaturesLeftWithQr = -1;   // where they start beside the QR block; < 0: no block
    QHash<QString, QRectF> m_designRects;  // establishment lines as placed beside the logo
};
