#pragma once

#include "report/reporttypes.h"

#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QStringList>

// A report laid out on pages, before any painting: what ReportDefinition::layOut() produces
// and what the painter, the preview and the tests read. Positions are millimetres from the
// top-left corner of the paper (margins included).

// Width in millimetres of `text` printed on one line in `font`. The layout fits every text
// into its box by it: a figure (number, amount, date, code, a sum or page field) whose text is
// too wide gets a smaller font; a name a row gives ends in "…" after its last whole character
// (a Thai letter with its vowel and tone marks); a fixed caption or a text set for the print
// wraps onto further lines where its box is tall enough for them, else gets a smaller font.
// Needs a GUI application; without one texts are left as they are.
double reportTextWidthMm(const ReportFont& font, const QString& text);
// The size in millimetres of `text` in `font` wrapped at word boundaries into `widthMm`, as
// the painter draws a text that wraps (a word wider than the room makes it wider).
QSizeF reportWrappedTextSizeMm(const ReportFont& font, const QString& text, double widthMm);

struct LaidOutItem
{
    enum class Kind { Text, Line, Frame, Picture, QrCode };

    Kind kind = Kind::Text;
    QString band;    // name of the band that printed it
    QString element; // name of the element
    QRectF rect;     // text box, frame, picture as drawn, bounding box of a line, QR code
    QString text;    // final text, formatted; a QR code's encoded text
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QLineF line;
    double penWidth = kDefaultPenMm;
    QImage image;
    QList<QRectF> squares; // a QR code's dark modules, joined along rows
    int row = -1;    // index of the row the band printed for; -1 for none
    int column = 0;  // column of a multi-column report
};

// Whether a laid-out text prints whole in its box: on one line no wider than the box (the
// painter cuts a wider one at the box's sides), or, wrapping, within the box's width and
// height. Shapes and empty texts fit.
bool reportTextFits(const LaidOutItem& item);

struct LaidOutPage
{
    int number = 1; // 1-based
    QList<LaidOutItem> items;

    // The `nth` item of an element on this page (in printing order); nullptr if none.
    const LaidOutItem* find(const QString& element, int nth = 0) const;
    QList<const LaidOutItem*> findAll(const QString& element) const;
    // Text of the element's first item; empty if the element did not print here.
    QString text(const QString& element) const;
    // Texts of all its items, in printing order.
    QStringList texts(const QString& element) const;
};

struct LaidOutReport
{
    QString title;
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // millimetres, as applied
    QSizeF paperSize;  // millimetres, as printed (after orientation)
    QList<LaidOutPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Paper, orientation and margins for a printer or PDF writer.
    QPageLayout pageLayout() const;

    // Text dump for golden files: a heading line, then one line per item:
    // "<page> <band>/<element> <kind> <x> <y> <w> <h> <L|C|R> \"text\"" (lines give their ends).
    QString dump() const;
};
