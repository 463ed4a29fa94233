#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

// A QR code symbol: a square of dark and light modules, made by libqrencode at error
// correction level M. Printed with a quiet zone of four light modules on every side, as
// readers need.
class QrSymbol
{
public:
    static constexpr int kQuietZone = 4;

    // The symbol of `text`; a null symbol when the text is empty or cannot be encoded.
    static QrSymbol encode(const QString& text);

    bool isNull() const { return m_size == 0; }
    // Modules along a side, without the quiet zone.
    int size() const { return m_size; }
    bool isDark(int x, int y) const { return m_dark.at(y * m_size + x); }

    // The dark modules as squares in `box` (which the symbol fills, quiet zone included; it
    // should be square), joined along each row into runs, so that a page holds one rectangle
    // per run instead of one per module.
    QList<QRectF> darkRuns(const QRectF& box) const;
    // The symbol as a picture for the screen, `modulePixels` pixels a module, quiet zone
    // included, black on white; null for a null symbol.
    QImage toImage(int modulePixels) const;

private:
    int m_size = 0;
    QList<bool> m_dark;
};
