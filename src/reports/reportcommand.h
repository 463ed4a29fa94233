#pragma once

#include "reportscreen.h"
#include "sharedstate.h"

#include <QList>
#include <QString>

class QTextStream;

// Reports without a window (agronest-admin report): a report of the menu by its name, its
// criteria as options, its rows written to a CSV, Excel or PDF file. The report is the screen
// itself, made but never shown: its statement, calculated columns, columns and print layout
// are the ones the user sees, so the file holds what the screen would.
namespace ReportCommand {

// A report as the menu opens it: its screen and the program-wide variant the menu sets first.
struct Report
{
    QString name;  // on the command line ("sales", "purchase-tax")
    QString title; // what it is, in Thai, for the list of reports
    QString screen; // screen registry name
    QString SharedState::*variantCode = nullptr;
    QString variant{};
};

// Every report of the menu.
const QList<Report>& reports();
// The list printed by the usage text: name and title, one report a line.
QString reportList();

enum class Format { Csv, Xlsx, Pdf };

struct Request
{
    QString folder; // the working folder, whose store exists and can be reached
    QString report; // Report::name
    ReportScreen::Criteria criteria;
    Format format = Format::Csv;
    QString file;   // written only when the whole report was
};

// Writes the report; messages (the screens' own, in Thai, and what the command refuses) and
// the progress go to `err`. The exit code: 0 written, 1 the report or the file failed, 2 the
// request does not fit the report (unknown name, a criterion it lacks, a format it has not).
// Needs a QApplication; changes the current folder to the working folder.
int run(const Request& request, QTextStream& err);

} // namespace ReportCommand
