#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;
class QWidget;

// The tools every list of the program has: a click on a column heading sorts by it, a filter box
// keeps the rows that contain what is typed, and an export button writes what the list shows to
// a CSV or Excel file.
//
// Sorting and filtering go through a QSortFilterProxyModel between the grid and the screen's
// model; the screen keeps addressing rows of its own model. Grid indexes are mapped with
// sourceRow() and shownRow(); selectGridRow() takes a row of the screen's model.

// Puts a sort and filter proxy between `view` and its model (once; later calls return the same
// proxy). Sorting compares the stored values (Qt::EditRole: numbers and dates in their order,
// text in the locale's order); the list starts unsorted, in the model's order. Rows the model
// appends later (a list still being read) go into their place.
QSortFilterProxyModel* sortAndFilter(QTableView* view);

// The row of the screen's model behind `shown` (an index of what `view` shows), or behind the
// `shown`-th row the view shows; -1 for none.
int sourceRow(const QTableView* view, const QModelIndex& shown);
int sourceRow(const QTableView* view, int shown);
// Where the screen's row `row` shows in `view`; -1 when the filter hides it or there is none.
int shownRow(const QTableView* view, int row);

// The filter box of a grid set up by sortAndFilter(): as the text is typed, the grid keeps the
// rows that contain it in any column as shown (letter case ignored); an empty box shows every
// row. The rows are matched in slices that hold the window's loop at most a few tens of
// milliseconds each: a long list keeps showing the rows of the text before until every row is
// matched (its current row stays), and a key typed meanwhile starts the match over; a short
// list follows each key at once. Object name <grid's object name>Filter.
QLineEdit* newFilterBox(QTableView* view, QWidget* parent);

// What an export file is named after.
struct ExportName
{
    QString title;
    // The period of a report; invalid dates for a list without one.
    QDate from{};
    QDate to{};
};

enum class ExportFormat { Csv, Xlsx };

// The file name an export suggests: the title, the period and the day of the export, the dates
// as dd-mm-yyyy in the Buddhist Era ("ยอดขาย 01-01-2567 ถึง 31-01-2567 (05-02-2567).csv"), with
// characters a file name cannot hold replaced by "-".
QString exportFileName(const ExportName& name, const QDate& today, ExportFormat format);

// Writes what `model` holds to `path` (TableExport::exportModel); on failure shows the reason
// in a message and returns false, and no file is left at `path`. `sheetName` names the sheet of
// an Excel file.
bool exportToFile(const QAbstractItemModel& model, const QString& path, ExportFormat format,
                  const QString& sheetName);

// Asks for the file to write, starting at exportFileName() of today in the user's documents
// folder, else the home folder (the dialog adds the suffix and asks before replacing a file),
// and writes what `view` shows into it.
void exportGrid(QTableView* view, const ExportName& name, ExportFormat format);

// The export button of `view`: "ส่งออก" with the choices "ส่งออก CSV" and "ส่งออก Excel";
// `name` gives the title and period when a choice is made. Object name
// <grid's object name>Export.
QToolButton* newExportButton(QTableView* view, std::function<ExportName()> name, QWidget* parent);

// The line above a list: its filter box and its export button. Sets up sortAndFilter().
QWidget* newListBar(QTableView* view, std::function<ExportName()> name, QWidget* parent);
