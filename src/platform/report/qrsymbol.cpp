/*
 * Turns a text into a QR code grid of dark and light modules and hands that grid to printing and
 * to the screen. encode fills the module size and the flat row-major dark flags from libqrencode.
 * darkRuns merges each row's dark modules into rectangles inside a given box, quiet zone included.
 * toImage paints those same runs onto a white image, so screen and page share one geometry.
 */
#include "report/qrsymbol.h"

#include <QPainter>

#include <qrencode.h>

QrSymbol QrSymbol::encode(const QString& text)
{
    QrSymbol symbol;
    if (text.isEmpty())
        return symbol;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets libqrencode pick the smallest version that holds the bytes; the UTF-8 bytes
    // are encoded in 8-bit mode, case-sensitive.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return symbol;
    symbol.m_size = code->width;
    // Bit 0 of each libqrencode data byte is the dark flag; the other bits are dropped.
    symbol.m_dark.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < symbol.m_dark.size(); ++i)
        symbol.m_dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return symbol;
}

QList<QRectF> QrSymbol::darkRuns(const QRectF& box) const
{
    QList<QRectF> runs;
    if (isNull())
        return runs;
    // Module width and height are worked out separately, so a box that is not square stretches the
    // symbol. For example, 21 modules in a 29 mm wide box give 1 mm modules, and a run over x 3 to
    // 5 becomes a rectangle 7 mm from the left, 3 mm wide.
    const double module = box.width() / (m_size + 2 * kQuietZone);
    const double moduleHeight = box.height() / (m_size + 2 * kQuietZone);
    for (int y = 0; y < m_size; ++y) {
        int x = 0;
        while (x < m_size) {
            if (!isDark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_size && isDark(x, y))
                ++x;
            runs.append(QRectF(box.left() + (kQuietZone + start) * module,
                               box.top() + (kQuietZone + y) * moduleHeight,
                               (x - start) * module, moduleHeight));
        }
    }
    return runs;
}

QImage QrSymbol::toImage(int modulePixels) const
{
    if (isNull() || modulePixels < 1)
        return {};
    // For example, 21 modules at 4 pixels give a 116-pixel side, with 16 white pixels of quiet
    // zone on each edge.
    const int side = (m_size + 2 * kQuietZone) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The runs come back in image pixels because the box is the whole image.
    for (const QRectF& run : darkRuns(QRectF(0, 0, side, side)))
        painter.fillRect(run, Qt::black);
    return image;
}
