/*
 * Draws the program's emblem, a green disc with a white sprout, into a transparent square pixmap
 * of the requested side, working in a fixed 100-by-100 drawing space that is scaled to fit.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace Pictures {

QPixmap emblem(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A size of 32 gives a scale of 0.32, so the disc drawn from 2 to 98 covers about 0.6 to 31.4
    // pixels.
    p.scale(size / 100.0, size / 100.0);

    // A green disc with a white sprout: stem and two leaves.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawEllipse(QRectF(2, 2, 96, 96));

    p.setBrush(Qt::white);
    QPainterPath left;
    left.moveTo(50, 58);
    left.cubicTo(30, 60, 18, 44, 20, 28);
    left.cubicTo(36, 28, 50, 38, 50, 58);
    QPainterPath right;
    right.moveTo(50, 50);
    right.cubicTo(54, 30, 68, 20, 84, 22);
    right.cubicTo(84, 40, 70, 52, 50, 50);
    p.drawPath(left);
    p.drawPath(right);

    QPen stem(Qt::white, 7, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stem);
    p.drawLine(QPointF(50, 50), QPointF(50, 82));
    p.drawLine(QPointF(34, 84), QPointF(66, 84));
    return pixmap;
}

} // namespace Pictures
