#pragma once

#include "documentprintdata.h"
#include "report/laidoutreport.h"

class Database;
class QWidget;

// A document laid out for printing under the settings of the moment.
struct DocumentPrintout {
    bool ok = false; // pages were laid out (or no layout is set: see `layout`)
    QString error;   // why not, when not yet reported; empty when already reported
    DocumentLayoutKind layout = DocumentLayoutKind::None;
    DocumentPrintRequest request;
    LaidOutReport report; // no pages when nothing is to print
};

// Reads the print settings afresh into the shared state (with the title and the number), picks
// the title and the layout for the mode, and lays the document out. The shared totals are
// zeroed and then set to the document's. No window opens.
DocumentPrintout layOutDocument(Database& db, const QString& documentNo, TradingMode mode);

// The print request of the entry and edit screens: lays the document out as above and shows
// the layout's preview, from which the user prints or saves a PDF, until the user closes it.
// Failures go to the application-wide error report. False when no preview was shown (an
// error, or the layout setting names no layout).
bool printDocument(const QString& documentNo, TradingMode mode, QWidget* parent = nullptr);
