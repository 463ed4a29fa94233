#include "listtools.h"

#include "dialogs.h"
#include "tableexport.h"
#include "thaitext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString filterHint = u"กรอง..."_s;
const QString exportButton = u"ส่งออก"_s;
const QString exportCsv = u"ส่งออก CSV"_s;
const QString exportXlsx = u"ส่งออก Excel"_s;
const QString csvFiles = u"CSV (*.csv)"_s;
const QString xlsxFiles = u"Excel (*.xlsx)"_s;
const QString until = u"ถึง"_s;
QString failed(const QString& path, const QString& reason)
{
    return u"ส่งออกข้อมูลไม่สำเร็จ: %1\n%2"_s.arg(path, reason);
}
} // namespace Text

// The proxy of a grid: the one sortAndFilter() put there.
QSortFilterProxyModel* proxyOf(const QTableView* view)
{
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    return proxy && proxy->objectName() == u"sortAndFilter"_s ? proxy : nullptr;
}

// Sorting and filtering of a grid whose filter is worked out in slices: a new filter text is
// matched against the rows a slice at a time (at most kSliceMs of the window's loop each), the
// grid keeping the rows of the filter before it until every row is matched; then the new rows
// show at once. A text typed meanwhile starts over from the first row (the one before is
// dropped). A short list is matched within the first slice, so its grid follows each key at
// once. Rows the model appends later are matched as they come.
class SlicedFilterProxy : public QSortFilterProxyModel
{
public:
    explicit SlicedFilterProxy(QObject* parent) : QSortFilterProxyModel(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { matchSlice(); });
    }

    void setSourceModel(QAbstractItemModel* model) override
    {
        QSortFilterProxyModel::setSourceModel(model);
        // Other rows: what was matched no longer holds; a filter being matched starts over.
        const auto forget = [this] {
            m_accepted.clear();
            m_matching.clear();
        };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    }

    void setText(const QString& text)
    {
        m_pending = text;
        m_matching.clear();
        m_timer.stop();
        if (text.isEmpty()) {
            apply({});
            return;
        }
        matchSlice();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_shown.isEmpty() || parent.isValid())
            return true;
        if (row < int(m_accepted.size()))
            return m_accepted.at(row);
        return matches(row, m_shown);
    }

private:
    static constexpr int kSliceMs = 25;

    bool matches(int row, const QString& text) const
    {
        const QAbstractItemModel* model = sourceModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->data(model->index(row, c)).toString().contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    void matchSlice()
    {
        QElapsedTimer clock;
        clock.start();
        const int rows = sourceModel()->rowCount();
        int row = int(m_matching.size());
        while (row < rows) {
            m_matching.push_back(matches(row, m_pending));
            ++row;
            if ((row & 63) == 0 && clock.elapsed() >= kSliceMs) {
                m_timer.start();
                return;
            }
        }
        std::vector<bool> done;
        done.swap(m_matching);
        apply(std::move(done));
    }

    void apply(std::vector<bool> accepted)
    {
        m_shown = m_pending;
        m_accepted = std::move(accepted);
        invalidateFilter();
    }

    QString m_shown;                // the filter the grid shows
    std::vector<bool> m_accepted;   // its rows, as far as matched before it was applied
    QString m_pending;              // the filter being matched
    std::vector<bool> m_matching;   // its rows matched so far
    QTimer m_timer;
};

QString suffix(ExportFormat format)
{
    return format == ExportFormat::Csv ? u".csv"_s : u".xlsx"_s;
}

QString fileDate(const QDate& date)
{
    return FormatThaiDate(date).replace(u'/', u'-');
}

} // namespace

QSortFilterProxyModel* sortAndFilter(QTableView* view)
{
    if (QSortFilterProxyModel* proxy = proxyOf(view))
        return proxy;
    auto* proxy = new SlicedFilterProxy(view);
    proxy->setObjectName(u"sortAndFilter"_s);
    proxy->setSortRole(Qt::EditRole);
    proxy->setSortLocaleAware(true);
    proxy->setSourceModel(view->model());
    view->setModel(proxy);
    // No column sorted until a heading is clicked: the rows keep the model's order.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    return proxy;
}

int sourceRow(const QTableView* view, const QModelIndex& shown)
{
    if (!shown.isValid())
        return -1;
    if (const QSortFilterProxyModel* proxy = proxyOf(view))
        return proxy->mapToSource(shown).row();
    return shown.row();
}

int sourceRow(const QTableView* view, int shown)
{
    if (shown < 0 || !view->model() || shown >= view->model()->rowCount())
        return -1;
    return sourceRow(view, view->model()->index(shown, 0));
}

int shownRow(const QTableView* view, int row)
{
    if (row < 0)
        return -1;
    if (const QSortFilterProxyModel* proxy = proxyOf(view)) {
        if (row >= proxy->sourceModel()->rowCount())
            return -1;
        return proxy->mapFromSource(proxy->sourceModel()->index(row, 0)).row();
    }
    return view->model() && row < view->model()->rowCount() ? row : -1;
}

QLineEdit* newFilterBox(QTableView* view, QWidget* parent)
{
    QSortFilterProxyModel* proxy = sortAndFilter(view);
    auto* box = new QLineEdit(parent);
    box->setObjectName(view->objectName() + u"Filter"_s);
    box->setPlaceholderText(Text::filterHint);
    box->setClearButtonEnabled(true);
    QObject::connect(box, &QLineEdit::textChanged, proxy, [proxy](const QString& text) {
        static_cast<SlicedFilterProxy*>(proxy)->setText(text);
    });
    return box;
}

QString exportFileName(const ExportName& name, const QDate& today, ExportFormat format)
{
    QString file = name.title.simplified();
    if (name.from.isValid() && name.to.isValid())
        file += u" %1 %2 %3"_s.arg(fileDate(name.from), Text::until, fileDate(name.to));
    file += u" (%1)"_s.arg(fileDate(today));
    for (QChar& c : file) {
        if (u"/\\:*?\"<>|"_s.contains(c) || c.unicode() < 0x20)
            c = u'-';
    }
    return file.trimmed() + suffix(format);
}

bool exportToFile(const QAbstractItemModel& model, const QString& path, ExportFormat format,
                  const QString& sheetName)
{
    std::unique_ptr<TableWriter> writer;
    if (format == ExportFormat::Csv)
        writer = std::make_unique<CsvTableWriter>(path);
    else
        writer = std::make_unique<XlsxTableWriter>(path, sheetName);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = TableExport::exportModel(model, *writer);
    QApplication::restoreOverrideCursor();
    if (!written)
        Ask::error(Text::failed(path, writer->errorText()));
    return written;
}

void exportGrid(QTableView* view, const ExportName& name, ExportFormat format)
{
    const bool csv = format == ExportFormat::Csv;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(view->window(), csv ? Text::exportCsv : Text::exportXlsx,
                       QDir(folder).filePath(exportFileName(name, QDate::currentDate(), format)),
                       csv ? Text::csvFiles : Text::xlsxFiles);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added before the dialog checks for an existing file, so a name typed
    // without it is asked about too.
    dialog.setDefaultSuffix(suffix(format).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportToFile(*view->model(), dialog.selectedFiles().first(), format, name.title);
}

QToolButton* newExportButton(QTableView* view, std::function<ExportName()> name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(view->objectName() + u"Export"_s);
    button->setText(Text::exportButton);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::NoFocus);
    auto* menu = new QMenu(button);
    const QList<std::pair<QString, ExportFormat>> choices = {{Text::exportCsv, ExportFormat::Csv},
                                                             {Text::exportXlsx, ExportFormat::Xlsx}};
    for (const auto& [caption, format] : choices) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(view->objectName() +
                              (format == ExportFormat::Csv ? u"ExportCsv"_s : u"ExportXlsx"_s));
        QObject::connect(action, &QAction::triggered, view,
                         [view, name, format] { exportGrid(view, name(), format); });
    }
    button->setMenu(menu);
    return button;
}

QWidget* newListBar(QTableView* view, std::function<ExportName()> name, QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(view->objectName() + u"Bar"_s);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(newFilterBox(view, bar), 1);
    line->addWidget(newExportButton(view, std::move(name), bar));
    return bar;
}
