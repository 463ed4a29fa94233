#pragma once

#include "report/laidoutreport.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Painting laid-out pages on any paged device: QPrinter (the system's printers, the preview)
// or QPdfWriter. The device is given the report's paper, orientation and margins; items are
// drawn at their places on the paper, whatever printable area the device keeps.

// Paints pages `fromPage` to `toPage` (1-based; 0 for the last page). False when painting
// could not start on the device.
bool paintReport(const LaidOutReport& report, QPagedPaintDevice& device, int fromPage = 1,
                 int toPage = 0);

// Prints on a printer set up by the print dialog, honouring its page range. The print job is
// named by the printer's document name, or else by the report's title.
bool printReport(const LaidOutReport& report, QPrinter& printer);

// Writes the report as a PDF file. On failure returns false and, when `error` is given, says
// why.
bool writeReportPdf(const LaidOutReport& report, const QString& path, QString* error = nullptr);

// Paints one page with a painter already active on a device whose page layout is the
// report's.
void paintReportPage(QPainter& painter, const LaidOutPage& page);
