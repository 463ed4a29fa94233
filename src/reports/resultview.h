#pragma once

#include "listtools.h"
#include "report/reporttypes.h"
#include "reportlayout.h"
#include "rowstream.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;
class RowTableModel;

// ---------------------------------------------------------------------------------------------
// The result of a report on the screen: a read-only grid over the rows a row stream reads on a
// thread of its own, the line above it (filter box and export, listtools.h), lines of totals
// and widgets under it, and a navigator (first, prior, next, last; the rows read so far and
// "ยกเลิก" while a run reads) that the screen places where it likes (navigator()).
//
// - The rows live in the grid's model (RowTableModel), the one copy kept; start() empties it
//   and the rows show as they arrive, the first of them becoming the current row at once.
//   rowsAdded() tells of each chunk as it arrives; finished() when a run ended (all rows read,
//   cancelled, or stopped by a failure, which is reported here: a failed statement leaves no
//   rows, a failed look-up leaves the rows read).
// - The grid sorts by a click on a heading and filters by the box above it; currentRow() and
//   setCurrentRow() speak of rows of the model, and the navigator walks the rows in the order
//   the grid shows them.
// - Values show as the page prints them (columns with a mask by it).
// ---------------------------------------------------------------------------------------------
class ResultView : public QWidget
{
    Q_OBJECT

public:
    // `columns` are the grid's (headings, printed widths as the grid's widths, masks);
    // `exportName` names an export when one is asked for.
    ResultView(const QList<ReportColumn>& columns, std::function<ExportName()> exportName,
               QWidget* parent = nullptr);

    QWidget* navigator() const { return m_navigator; }
    QTableView* grid() const { return m_grid; }
    const RowTableModel& model() const { return *m_model; }

    // Starts reading `job`'s rows (a run still going is cancelled first).
    void start(RowStreamJob job);
    void cancel();
    bool isRunning() const;
    const RowStreamEnd& lastEnd() const;

    int rowCount() const;
    QVariant value(int row, const QString& field) const;
    ReportRow record(int row) const;
    ReportRows rows() const;
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Replaces the rows (not through a run).
    void setRows(const ReportRows& rows);

    void goFirst();
    void goPrior();
    void goNext();
    void goLast();

    // A line under the grid (totals, say); lines and widgets stack in the order added.
    QHBoxLayout* addLine();
    // A widget under the grid; `stretch` as for the grid (1) when it shares the grid's room.
    void addWidget(QWidget* widget, int stretch = 0);
    // A figure on `line`: its caption (object name <objectName>Label) and its value, a framed
    // right-aligned label named `objectName` that is returned.
    QLabel* addFigure(QHBoxLayout* line, const QString& objectName, const QString& caption);

Q_SIGNALS:
    void rowsAdded(int first, int count);
    void finished();

private:
    void ended();
    void showProgress();
    void updateNavigator();
    // Makes the `shown`-th row of the grid current (clamped to the rows shown).
    void goShown(int shown);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_navigator = nullptr;
    QList<QAbstractButton*> m_moves;
    QLabel* m_rowsRead = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTableView* m_grid = nullptr;
    RowTableModel* m_model = nullptr;
    RowStream* m_stream = nullptr;
    int m_current = -1;
};
