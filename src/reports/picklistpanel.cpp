/*
 * Shows a searchable two-column list of codes and names, read from a statement on a row stream,
 * and hands back through the chosen signal the code and name the user settles on. open() rereads
 * the list when the definition asks for it and fills the search line from the current row, putting
 * that off until the stream finishes while rows are still arriving; typing or clicking cancels the
 * pending fill. search() moves the selection to the first match, and back() emits the choice.
 */
#include "picklistpanel.h"

#include "gridview.h"
#include "rowstream.h"
#include "rowtablemodel.h"
#include "storeerror.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kBack = u"กลับ"_s;
const QString kCode = u"code"_s;
const QString kName = u"name"_s;
} // namespace

PickListPanel::PickListPanel(const PickListDefinition& definition, const StoreLocation& store,
                             QWidget* parent)
    : QWidget(parent), m_def(definition), m_store(store)
{
    setObjectName(m_def.name + u"Page"_s);
    m_layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(m_def.searchLabel, this);
    label->setObjectName(m_def.name + u"Label"_s);
    m_search = new QLineEdit(this);
    m_search->setObjectName(m_def.name + u"Search"_s);
    label->setBuddy(m_search);
    top->addWidget(label);
    top->addWidget(m_search);
    m_back = new QPushButton(kBack, this);
    m_back->setObjectName(m_def.name + u"Back"_s);
    top->addWidget(m_back);
    top->addStretch(1);
    m_layout->addLayout(top);

    m_model = new RowTableModel({{kCode, m_def.codeHeading}, {kName, m_def.nameHeading}}, this);
    m_list = newGrid(m_def.name + u"List"_s, m_model, this);
    m_list->setColumnWidth(0, 140);
    m_layout->addWidget(m_list, 1);
    m_stream = new RowStream(m_model, this);
    // Selects the first row as soon as there are rows, unless one is already current, so that
    // prefill() and back() have a row to work from.
    connect(m_stream, &RowStream::rowsArrived, this, [this] {
        if (current() < 0 && m_model->rowCount() > 0)
            m_list->selectRow(0);
    });
    connect(m_stream, &RowStream::finished, this, [this] {
        if (m_stream->lastEnd().error)
            reportError(m_stream->lastEnd().error);
        // A fill put off by open() runs once the list is complete.
        if (m_prefillPending)
            prefill();
    });

    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_def.searchOnEnter)
            search();
    });
    // What the user types stays.
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_prefillPending = false; });
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex& index) {
        m_prefillPending = false;
        // A click puts the row's code into the search line and moves the focus to the back button,
        // ready to confirm.
        m_search->setText(text(index.row(), kCode));
        m_back->setFocus();
    });
    connect(m_back, &QPushButton::clicked, this, &PickListPanel::back);
}

void PickListPanel::read()
{
    SqlStatement statement;
    statement.sql = m_def.sql;
    RowStreamJob job = RowStreamJob::reading(m_store, statement);
    // The name column is filled from the code by the definition's lookup; the empty second
    // argument adds no further calculation.
    if (!m_def.names.sql.isEmpty())
        job.calculate = withNames({{kName, kCode, m_def.names.sql}}, {});
    m_stream->start(std::move(job));
}

void PickListPanel::open()
{
    if (m_def.rereadOnOpen)
        read();
    m_prefillPending = m_def.prefill != PickListDefinition::Prefill::None;
    // While rows are still arriving, the current row may not exist yet, so the fill waits for
    // finished.
    if (m_prefillPending && !m_stream->isRunning())
        prefill();
    else
        m_search->clear();
    m_search->setFocus();
}

void PickListPanel::prefill()
{
    m_prefillPending = false;
    const int row = current();
    if (m_def.prefill == PickListDefinition::Prefill::None || row < 0)
        m_search->clear();
    else
        m_search->setText(
            text(row, m_def.prefill == PickListDefinition::Prefill::Code ? kCode : kName));
}

ReportRows PickListPanel::rows() const
{
    if (m_stream->isRunning()) {
        // Waits in a local event loop until the stream ends, so that the caller gets every row.
        QEventLoop loop;
        connect(m_stream, &RowStream::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_model->rowMaps();
}

void PickListPanel::addWidget(QWidget* widget)
{
    widget->setParent(this);
    // After the search line and the widgets added before, above the list.
    ++m_added;
    // Each added widget goes one index past the last one added, after the search line, so they
    // keep their adding order above the list.
    m_layout->insertWidget(m_added, widget);
}

int PickListPanel::current() const
{
    const QModelIndex index = m_list->currentIndex();
    return index.isValid() ? index.row() : -1;
}

QString PickListPanel::text(int row, const QString& field) const
{
    return m_model->text(row, field);
}

void PickListPanel::search()
{
    const QString typed = m_search->text();
    const bool byName = m_def.searchBy == PickListDefinition::SearchBy::Name;
    const QString field = byName ? kName : kCode;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        // Takes the first case-sensitive prefix match; an empty search matches the first row.
        if (text(i, field).startsWith(typed, Qt::CaseSensitive)) {
            m_list->selectRow(i);
            // A search by name always replaces the text with the found code, so back() in
            // SearchText mode takes a code.
            if (byName || m_def.foundCodeIntoSearch)
                m_search->setText(text(i, kCode));
            break;
        }
    }
    m_back->setFocus();
}

void PickListPanel::back()
{
    QString code;
    QString name;
    if (m_def.takes == PickListDefinition::Takes::SearchText) {
        // The typed text is taken as the code even when no row has it; the name then stays empty.
        code = m_search->text();
        for (int i = 0; i < m_model->rowCount(); ++i) {
            if (text(i, kCode) == code) {
                name = text(i, kName);
                break;
            }
        }
    } else if (const int row = current(); row >= 0) {
        code = text(row, kCode);
        name = text(row, kName);
    }
    // In row mode with no current row, both the code and the name are empty.
    Q_EMIT chosen(code, name);
}
