/*
 * Builds the result page of a report screen: a navigator line (four move buttons, a rows-read
 * label and a cancel button), a list bar, and a grid over a RowTableModel that a RowStream fills.
 * start() resets the current row and hands a job to the stream; as rows arrive the first of them
 * becomes current and the progress line updates, and the stream's finished signal reaches ended(),
 * which reports any error and emits finished(). m_current always holds a row of m_model, while the
 * navigator moves over the rows as the grid shows them after sorting and filtering, converting
 * with shownRow() and sourceRow().
 */
#include "resultview.h"

#include "gridview.h"
#include "rowtablemodel.h"
#include "storeerror.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
namespace Text {
const QString cancel = u"ยกเลิก"_s;
QString rowsRead(qsizetype rows)
{
    return u"อ่านแล้ว %1 รายการ"_s.arg(rows);
}
} // namespace Text
} // namespace

ResultView::ResultView(const QList<ReportColumn>& columns,
                       std::function<ExportName()> exportName, QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_navigator = new QWidget(this);
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    // The button list and the move list pair by index: button i calls move i, so both must keep
    // the order first, prior, next, last.
    const QList<std::pair<QString, QString>> buttons = {{u"firstButton"_s, u"|◀"_s},
                                                        {u"priorButton"_s, u"◀"_s},
                                                        {u"nextButton"_s, u"▶"_s},
                                                        {u"lastButton"_s, u"▶|"_s}};
    const QList<void (ResultView::*)()> moves = {&ResultView::goFirst, &ResultView::goPrior,
                                                 &ResultView::goNext, &ResultView::goLast};
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QToolButton(m_navigator);
        button->setObjectName(buttons.at(i).first);
        button->setText(buttons.at(i).second);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, moves.at(i));
        nav->addWidget(button);
        // updateNavigator() reads m_moves by position and does nothing unless exactly these four
        // buttons are present.
        m_moves.append(button);
    }
    // While a run reads: the rows read so far and a button that stops it.
    m_rowsRead = new QLabel(m_navigator);
    m_rowsRead->setObjectName(u"rowsReadLabel"_s);
    // Hidden until a run starts; showProgress() shows it and the cancel button only while the
    // stream is running.
    m_rowsRead->setVisible(false);
    nav->addWidget(m_rowsRead);
    m_cancelButton = new QPushButton(Text::cancel, m_navigator);
    m_cancelButton->setObjectName(u"cancelRunButton"_s);
    m_cancelButton->setVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &ResultView::cancel);
    nav->addWidget(m_cancelButton);

    QList<RowTableModel::Column> modelColumns;
    for (const ReportColumn& c : columns) {
        RowTableModel::Column column;
        column.field = c.field;
        column.title = c.heading;
        // Values show as they print.
        column.format = c.mask.isEmpty() ? RowTableModel::Format::Text : RowTableModel::Format::Mask;
        column.mask = c.mask;
        column.alignment = horizontalAlignment(c.alignment) | Qt::AlignVCenter;
        modelColumns.append(column);
    }
    m_model = new RowTableModel(modelColumns, this);
    m_stream = new RowStream(m_model, this);
    // m_current is -1 right after start(), so the first batch of a run selects row 0; later
    // batches only refresh the move buttons.
    connect(m_stream, &RowStream::rowsArrived, this, [this] {
        // The first rows get the current row as soon as they show.
        if (m_current < 0)
            setCurrentRow(0);
        else
            updateNavigator();
        showProgress();
    });
    connect(m_stream, &RowStream::finished, this, &ResultView::ended);
    // The model's inserted range is passed on as a first row and a count: rows 10 to 14 give
    // rowsAdded(10, 5).
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                Q_EMIT rowsAdded(first, last - first + 1);
            });
    m_grid = newGrid(u"resultGrid"_s, m_model, this);
    // As wide as printed, and never narrower than the heading (with room for the sort mark).
    const QFontMetrics heading = m_grid->horizontalHeader()->fontMetrics();
    // Each width is the printed width converted from millimetres, raised when the heading needs
    // more: a heading 80 px wide gives at least 108 px.
    for (int i = 0; i < columns.size(); ++i)
        m_grid->setColumnWidth(i, std::max(int(mmToPx(columns.at(i).width)),
                                           heading.horizontalAdvance(columns.at(i).heading) + 28));
    // Sorting, the filter box and export work on the grid: current rows are rows of m_model.
    m_layout->addWidget(newListBar(m_grid, std::move(exportName), this));
    // Sorting and filtering move the current row among the rows shown.
    QAbstractItemModel* gridRows = m_grid->model();
    connect(gridRows, &QAbstractItemModel::layoutChanged, this, &ResultView::updateNavigator);
    connect(gridRows, &QAbstractItemModel::rowsInserted, this, &ResultView::updateNavigator);
    connect(gridRows, &QAbstractItemModel::rowsRemoved, this, &ResultView::updateNavigator);
    connect(gridRows, &QAbstractItemModel::modelReset, this, &ResultView::updateNavigator);
    // The grid reports a shown row; sourceRow() turns it back into a row of m_model before it is
    // stored.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                m_current = sourceRow(m_grid, current);
                updateNavigator();
            });
    // Stretch 1 lets the grid take the page's spare height; lines added later go below it.
    m_layout->addWidget(m_grid, 1);
    updateNavigator();
}

void ResultView::start(RowStreamJob job)
{
    // Clearing the current row makes the first rows that arrive select row 0.
    m_current = -1;
    m_stream->start(std::move(job));
    updateNavigator();
    showProgress();
}

void ResultView::cancel()
{
    m_stream->cancel();
}

bool ResultView::isRunning() const
{
    return m_stream->isRunning();
}

const RowStreamEnd& ResultView::lastEnd() const
{
    return m_stream->lastEnd();
}

void ResultView::showProgress()
{
    const bool running = m_stream->isRunning();
    m_rowsRead->setText(Text::rowsRead(m_stream->rowsRead()));
    m_rowsRead->setVisible(running);
    m_cancelButton->setVisible(running);
}

void ResultView::ended()
{
    showProgress();
    const RowStreamEnd& end = m_stream->lastEnd();
    // A failed statement with no rows clears the grid; when rows were already read they stay and
    // only the error is reported.
    if (end.error) {
        // A statement that failed leaves no rows; a failed look-up leaves the rows read.
        if (end.rows == 0)
            setRows({});
        reportError(end.error);
    }
    // A run that brought no rows leaves m_current at -1; setCurrentRow(0) on an empty model keeps
    // it -1.
    if (m_current < 0)
        setCurrentRow(0);
    updateNavigator();
    Q_EMIT finished();
}

void ResultView::setRows(const ReportRows& rows)
{
    // The new rows replace the old ones; goFirst() then selects the first row as the grid shows
    // it.
    m_model->setRowMaps(rows);
    m_current = -1;
    goFirst();
    updateNavigator();
}

int ResultView::rowCount() const
{
    return m_model->rowCount();
}

QVariant ResultView::value(int row, const QString& field) const
{
    return m_model->value(row, field);
}

ReportRow ResultView::record(int row) const
{
    return m_model->rowMap(row);
}

ReportRows ResultView::rows() const
{
    return m_model->rowMaps();
}

void ResultView::setCurrentRow(int row)
{
    if (rowCount() == 0) {
        m_current = -1;
        updateNavigator();
        return;
    }
    // Out-of-range rows are clamped: row 12 of 10 rows becomes row 9.
    m_current = std::clamp(row, 0, rowCount() - 1);
    selectGridRow(m_grid, m_current);
    updateNavigator();
}

void ResultView::goShown(int shown)
{
    // The navigator walks the rows as the grid shows them (sorted, filtered).
    const int count = m_grid->model()->rowCount();
    if (count == 0) {
        m_current = -1;
        updateNavigator();
        return;
    }
    setCurrentRow(sourceRow(m_grid, std::clamp(shown, 0, count - 1)));
}

void ResultView::updateNavigator()
{
    // Before the grid exists there are no shown rows and no current row.
    const int count = m_grid ? m_grid->model()->rowCount() : 0;
    const int shown = m_grid ? shownRow(m_grid, m_current) : -1;
    const bool any = count > 0;
    if (m_moves.size() != 4)
        return;
    // With no current row shown is -1, so first and prior are disabled while next and last stay
    // enabled when rows are shown.
    m_moves.at(0)->setEnabled(any && shown > 0);
    m_moves.at(1)->setEnabled(any && shown > 0);
    m_moves.at(2)->setEnabled(any && shown < count - 1);
    m_moves.at(3)->setEnabled(any && shown < count - 1);
}

void ResultView::goFirst()
{
    goShown(0);
}

void ResultView::goPrior()
{
    // From no current row, prior asks for shown row -2, which goShown() clamps to 0; next likewise
    // goes to shown row 0.
    goShown(shownRow(m_grid, m_current) - 1);
}

void ResultView::goNext()
{
    goShown(shownRow(m_grid, m_current) + 1);
}

void ResultView::goLast()
{
    goShown(m_grid->model()->rowCount() - 1);
}

QHBoxLayout* ResultView::addLine()
{
    auto* line = new QHBoxLayout;
    m_layout->addLayout(line);
    return line;
}

void ResultView::addWidget(QWidget* widget, int stretch)
{
    // Reparenting gives the view ownership of the widget.
    widget->setParent(this);
    m_layout->addWidget(widget, stretch);
}

QLabel* ResultView::addFigure(QHBoxLayout* line, const QString& objectName,
                              const QString& caption)
{
    auto* label = new QLabel(caption, this);
    // The caption label is named after the value label with "Label" appended ("totalQty" gives
    // "totalQtyLabel") and is its buddy.
    label->setObjectName(objectName + u"Label"_s);
    auto* value = new QLabel(this);
    value->setObjectName(objectName);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFrameShape(QFrame::StyledPanel);
    // Wide enough for a figure as long as "000,000,000.00" plus 12 px of frame and margin.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(u"000,000,000.00"_s) + 12);
    label->setBuddy(value);
    line->addWidget(label);
    line->addWidget(value);
    return value;
}
