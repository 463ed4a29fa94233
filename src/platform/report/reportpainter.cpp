#include "report/reportpainter.h"

#include "thaifonts.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace {

// From millimetres on the paper to the device's pixels. A paged device puts the painter's
// origin at the top-left corner of its printable area, which may differ from our margins (a
// printer's own minimum, the user's choice in the print dialog); items keep their place on the
// paper all the same.
struct DeviceMap {
    double scaleX = 1;
    double scaleY = 1;
    QPointF origin; // device position of the paper's top-left corner

    QPointF point(const QPointF& mm) const
    {
        return QPointF(mm.x() * scaleX, mm.y() * scaleY) + origin;
    }
    QRectF rect(const QRectF& mm) const
    {
        return QRectF(point(mm.topLeft()), QSizeF(mm.width() * scaleX, mm.height() * scaleY));
    }
};

DeviceMap deviceMap(const QPaintDevice& device)
{
    DeviceMap map;
    map.scaleX = device.logicalDpiX() / kMmPerInch;
    map.scaleY = device.logicalDpiY() / kMmPerInch;
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device)) {
        const QRect paintRect = paged->pageLayout().paintRectPixels(device.logicalDpiX());
        map.origin = -QPointF(paintRect.topLeft());
    }
    return map;
}

QPen pen(double widthMm, const DeviceMap& map)
{
    return QPen(Qt::black, widthMm * map.scaleX, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

void applyLayout(QPagedPaintDevice& device, const QPageLayout& layout)
{
    if (device.setPageLayout(layout))
        return;
    // A printer that cannot print that close to the edge keeps its own margins; the paper and
    // orientation still apply, and items stay where the layout put them.
    device.setPageSize(layout.pageSize());
    device.setPageOrientation(layout.orientation());
}

} // namespace

void paintReportPage(QPainter& painter, const LaidOutPage& page)
{
    const DeviceMap map = deviceMap(*painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const LaidOutItem& item : page.items) {
        switch (item.kind) {
        case LaidOutItem::Kind::Text: {
            if (item.text.isEmpty())
                continue;
            const QFont font = item.font.toQFont();
            const QRectF box = map.rect(item.rect);
            painter.setFont(font);
            painter.setPen(Qt::black);
            int flags = int(item.alignment) | Qt::TextDontClip;
            if (item.wordWrap)
                flags |= Qt::TextWordWrap;
            // Text wider than its box is cut at the box's sides, like a field of fixed width;
            // above and below the box stays free for Thai vowels and tone marks.
            const bool tooWide =
                !item.wordWrap
                && QFontMetricsF(font, painter.device()).horizontalAdvance(item.text)
                       > box.width();
            if (tooWide)
                painter.setClipRect(box.adjusted(0, -box.height(), 0, box.height()));
            painter.drawText(box, flags, item.text);
            if (tooWide)
                painter.setClipping(false);
            break;
        }
        case LaidOutItem::Kind::Line:
            painter.setPen(pen(item.penWidth, map));
            painter.drawLine(map.point(item.line.p1()), map.point(item.line.p2()));
            break;
        case LaidOutItem::Kind::Frame:
            painter.setPen(pen(item.penWidth, map));
            painter.drawRect(map.rect(item.rect));
            break;
        case LaidOutItem::Kind::Picture:
            painter.drawImage(map.rect(item.rect), item.image);
            break;
        case LaidOutItem::Kind::QrCode: {
            // One path of squares, filled without smoothing: edges stay sharp and runs that
            // touch show no seam between them.
            QPainterPath squares;
            for (const QRectF& square : item.squares)
                squares.addRect(map.rect(square));
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillPath(squares, Qt::black);
            painter.setRenderHint(QPainter::Antialiasing);
            break;
        }
        }
    }
    painter.restore();
}

bool paintReport(const LaidOutReport& report, QPagedPaintDevice& device, int fromPage, int toPage)
{
    installThaiFonts();
    applyLayout(device, report.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int first = qMax(1, fromPage);
    const int last = toPage <= 0 ? report.pageCount() : qMin(toPage, report.pageCount());
    for (int number = first; number <= last; ++number) {
        if (number > first)
            device.newPage();
        paintReportPage(painter, report.pages.at(number - 1));
    }
    return painter.end();
}

bool printReport(const LaidOutReport& report, QPrinter& printer)
{
    if (printer.docName().isEmpty())
        printer.setDocName(report.title);
    if (printer.printRange() == QPrinter::PageRange)
        return paintReport(report, printer, printer.fromPage(), printer.toPage());
    return paintReport(report, printer);
}

bool writeReportPdf(const LaidOutReport& report, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(report.title);
    writer.setCreator(u"agroNEST"_s);
    if (!paintReport(report, writer)) {
        if (error)
            *error = u"The PDF file could not be written."_s;
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
