/*
 * Edits the lines of settled documents for the trading mode held in the shared state. The editor
 * has three states. In Browsing it steps through document numbers with the editor's prefix, which
 * stream into a list, and shows each document's lines and totals. In Finding it picks a document
 * by number. In Entering a LineEntryPanel adds or changes one line. Every add, change or delete
 * first asks for confirmation when the document already has payments. Saves and deletes go through
 * runWithHandler, and lock errors get their own warning. The shared settledEditorOpen flag is
 * raised on construction and lowered exactly once, in closeEvent or else in the destructor.
 */
#include "settleddocumenteditor.h"

#include "dialogs.h"
#include "edittexts.h"
#include "gridview.h"
#include "lineentry.h"
#include "numbering.h"
#include "numbermask.h"
#include "payments.h"
#include "paymenttexts.h"
#include "printdocument.h"
#include "productfinderscreen.h"
#include "rowstream.h"
#include "rowtablemodel.h"
#include "screenactivation.h"
#include "screenparts.h"
#include "screenregistry.h"
#include "sharedhandlers.h"
#include "thaitext.h"
#include "tradingqueries.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Table and record locks both lead to the same "locked" warning after a failed write.
bool isLock(const StoreError& e)
{
    return e.code == StoreCode::TableLocked || e.code == StoreCode::RecordLocked;
}

TradingMode sharedMode()
{
    // A mode code that Trading cannot read falls back to the flat-rate sale mode.
    return Trading::modeFromCode(sharedState().tradingMode).value_or(TradingMode::SaleFlatRate);
}

} // namespace

SettledDocumentEditor::SettledDocumentEditor(QWidget* parent)
    : QWidget(parent), m_mode(sharedMode()), m_model(m_db, m_mode)
{
    // m_flagRaised records that this instance owns the flag, so only one of closeEvent and the
    // destructor lowers it.
    sharedState().settledEditorOpen = true;
    m_flagRaised = true;
    setObjectName(u"Tedit_fill"_s);
    // Default printing; tests can replace the hook.
    m_printHook = [](const QString& documentNo, TradingMode mode, QWidget* parent) {
        printDocument(documentNo, mode, parent);
    };
    // The window title is set after the UI is built and is extended with the establishment name on
    // first activation.
    buildUi();
    setWindowTitle(EditText::caption(m_mode));
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, &SettledDocumentEditor::formActivate);
}

SettledDocumentEditor::~SettledDocumentEditor()
{
    // Closing the main window destroys its children without closing them first.
    if (m_flagRaised)
        sharedState().settledEditorOpen = false;
}

// ---- layout ----

void SettledDocumentEditor::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    // The heading stays visible in every state; the toolbar and pages below change with setState.
    layout->addWidget(buildHeading());
    m_toolbar = buildToolbar();
    layout->addWidget(m_toolbar);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(u"pages"_s);
    m_linesPage = buildLinesPage();
    m_findPage = buildFindPage();
    m_pages->addWidget(m_linesPage);
    m_pages->addWidget(m_findPage);
    layout->addWidget(m_pages, 1);
    // Both stay hidden until formActivate calls setState, which decides which of them each state
    // shows.
    m_linePanel->hide();
    m_lineButtons->hide();
    resize(900, 640);
}

QWidget* SettledDocumentEditor::buildHeading()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Framed read-only labels for the current document's number, date and the current line's
    // party.
    auto value = [box](const QString& objectName) {
        auto* label = new QLabel(box);
        label->setObjectName(objectName);
        label->setMinimumWidth(140);
        label->setFrameShape(QFrame::StyledPanel);
        return label;
    };
    m_documentNoValue = value(u"billNoValue"_s);
    m_dateValue = value(u"billDateValue"_s);
    m_partyValue = value(u"partyValue"_s);
    row->addWidget(new QLabel(EditText::documentNumber(), box));
    row->addWidget(m_documentNoValue);
    row->addWidget(new QLabel(EditText::date(), box));
    row->addWidget(m_dateValue);
    row->addWidget(new QLabel(EditText::party(), box));
    row->addWidget(m_partyValue);
    row->addStretch();
    return box;
}

QWidget* SettledDocumentEditor::buildToolbar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_navigator = new QWidget(bar);
    m_navigator->setObjectName(u"navigator"_s);
    auto* nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    // Each row pairs a caption and object name with the slot its button triggers, so the four
    // navigator buttons are built in one loop.
    const struct {
        const char16_t* text;
        const char16_t* name;
        void (SettledDocumentEditor::*slot)();
    } moves[] = {{u"|<", u"firstButton", &SettledDocumentEditor::goFirst},
                 {u"<", u"priorButton", &SettledDocumentEditor::goPrior},
                 {u">", u"nextButton", &SettledDocumentEditor::goNext},
                 {u">|", u"lastButton", &SettledDocumentEditor::goLast}};
    for (const auto& move : moves) {
        auto* button = new QToolButton(m_navigator);
        button->setObjectName(QString::fromUtf16(move.name));
        button->setText(QString::fromUtf16(move.text));
        button->setMinimumWidth(28);
        connect(button, &QToolButton::clicked, this, move.slot);
        nav->addWidget(button);
    }
    row->addWidget(m_navigator);
    m_findButton = newButton(u"findButton"_s, EditText::find(), bar);
    connect(m_findButton, &QPushButton::clicked, this, &SettledDocumentEditor::openFind);
    auto* printButton = newButton(u"printButton"_s, EditText::print(), bar);
    connect(printButton, &QPushButton::clicked, this, &SettledDocumentEditor::print);
    auto* exitButton = newButton(u"exitButton"_s, EditText::exit(), bar);
    connect(exitButton, &QPushButton::clicked, this, &SettledDocumentEditor::exitScreen);
    row->addWidget(m_findButton);
    row->addWidget(printButton);
    row->addStretch();
    row->addWidget(exitButton);
    return bar;
}

QWidget* SettledDocumentEditor::buildLinesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    using Format = RowTableModel::Format;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QString money = EditText::moneyMask();
    const QStringList titles = EditText::lineColumns();
    // Field names here must match those lineFields and lineRows produce when loadLines refills the
    // model.
    m_linesModel = new RowTableModel({{u"documentNo"_s, titles.at(0)},
                                      {u"date"_s, titles.at(1), Format::Date},
                                      {u"productName"_s, titles.at(2)},
                                      {u"quantity"_s, titles.at(3), Format::Number, right},
                                      {u"price"_s, titles.at(4), Format::Mask, right, money},
                                      {u"discountRate"_s, titles.at(5), Format::Number, right},
                                      {u"total"_s, titles.at(6), Format::Mask, right, money},
                                      {u"openFlag"_s, titles.at(7)}},
                                     page);
    m_linesView = newGrid(u"linesView"_s, m_linesModel, page);
    m_linesView->setColumnWidth(0, 110);
    m_linesView->setColumnWidth(2, 230);
    // Moving the selection in the lines grid refreshes the party and project shown for the current
    // line.
    connect(m_linesView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentLine(); });
    layout->addWidget(m_linesView, 1);

    m_lineButtons = new QWidget(page);
    m_lineButtons->setObjectName(u"lineButtons"_s);
    auto* buttons = new QHBoxLayout(m_lineButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_addButton = newButton(u"addButton"_s, EditText::add(), m_lineButtons);
    m_editButton = newButton(u"editButton"_s, EditText::edit(), m_lineButtons);
    m_deleteButton = newButton(u"deleteButton"_s, EditText::remove(), m_lineButtons);
    auto* refreshButton = newButton(u"refreshButton"_s, EditText::refresh(), m_lineButtons);
    connect(m_addButton, &QPushButton::clicked, this, &SettledDocumentEditor::addLine);
    connect(m_editButton, &QPushButton::clicked, this, &SettledDocumentEditor::editLine);
    connect(m_deleteButton, &QPushButton::clicked, this, &SettledDocumentEditor::deleteLine);
    connect(refreshButton, &QPushButton::clicked, this, &SettledDocumentEditor::refresh);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(refreshButton);
    buttons->addStretch();

    // Totals beside the line buttons.
    auto figure = [page](const QString& objectName) {
        auto* label = new QLabel(page);
        label->setObjectName(objectName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(110);
        label->setFrameShape(QFrame::StyledPanel);
        return label;
    };
    m_totalValue = figure(u"totalValue"_s);
    m_afterDiscountValue = figure(u"afterDiscountValue"_s);
    m_vatValue = figure(u"vatValue"_s);
    m_grandTotalValue = figure(u"grandTotalValue"_s);
    m_vatLabel = new QLabel(EditText::vat(), page);
    m_vatLabel->setObjectName(u"vatLabel"_s);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_lineButtons);
    totals->addStretch();
    totals->addWidget(new QLabel(EditText::total(), page));
    totals->addWidget(m_totalValue);
    totals->addWidget(new QLabel(EditText::afterDiscount(), page));
    totals->addWidget(m_afterDiscountValue);
    totals->addWidget(m_vatLabel);
    totals->addWidget(m_vatValue);
    totals->addWidget(new QLabel(EditText::grandTotal(), page));
    totals->addWidget(m_grandTotalValue);
    layout->addLayout(totals);

    auto* frame = new QGroupBox(page);
    frame->setObjectName(u"linePanel"_s);
    // The settled-kind panel that edits one line. saveRequested leads to writeLine and cancelled
    // to cancel.
    m_lineEntry = new LineEntryPanel(m_db, LineEntryPanel::Kind::Settled, frame);
    m_lineEntry->setMode(m_mode);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_lineEntry);
    connect(m_lineEntry, &LineEntryPanel::saveRequested, this, &SettledDocumentEditor::writeLine);
    connect(m_lineEntry, &LineEntryPanel::cancelled, this, &SettledDocumentEditor::cancel);
    m_linePanel = frame;
    layout->addWidget(m_linePanel);
    return page;
}

QWidget* SettledDocumentEditor::buildFindPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(EditText::findNumber(), page));
    m_findEdit = newLineEdit(u"findEdit"_s, page);
    // Limits the typed number to 11 characters.
    m_findEdit->setMaxLength(11);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &SettledDocumentEditor::findDocument);
    row->addWidget(m_findEdit, 1);
    m_backButton = newButton(u"backButton"_s, EditText::back(), page);
    connect(m_backButton, &QPushButton::clicked, this, &SettledDocumentEditor::closeFind);
    row->addWidget(m_backButton);
    layout->addLayout(row);
    // Only the number is a visible column; documentAt also reads bill_date and cust_no from the
    // same rows.
    m_documentsModel = new RowTableModel({{u"bill_no"_s, EditText::numbers()}}, page);
    m_documentsView = newGrid(u"documentsView"_s, m_documentsModel, page);
    m_documentsStream = new RowStream(m_documentsModel, this);
    connect(m_documentsStream, &RowStream::rowsArrived, this,
            &SettledDocumentEditor::documentsArrived);
    connect(m_documentsStream, &RowStream::finished, this,
            &SettledDocumentEditor::documentsListed);
    // Single and double clicks both select the document, so one click is enough in the find list.
    connect(m_documentsView, &QTableView::clicked, this,
            [this](const QModelIndex& index) { documentClicked(index.row()); });
    connect(m_documentsView, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { documentClicked(index.row()); });
    layout->addWidget(m_documentsView, 1);
    return page;
}

// ---- activation and the document list ----

void SettledDocumentEditor::formActivate(bool first)
{
    // All setup runs on the first activation only. Each failed read is reported and setup carries
    // on with the result's value.
    if (!first)
        return;
    const StoreResult<QString> establishment = TradingQueries::establishmentName(m_db);
    if (!establishment.ok())
        reportError(establishment.error);
    setWindowTitle(EditText::caption(m_mode) + establishment.value);

    Numbering numbering(m_db);
    if (StoreError p = numbering.readPrefixes())
        reportError(p);
    // With an empty prefix, loadDocuments lists nothing.
    m_prefix = numbering.prefix(m_mode);

    const StoreResult<QList<CodeName>> projects =
        TradingQueries::projects(m_db, TradingQueries::ListOrder::Table);
    if (!projects.ok())
        reportError(projects.error);
    m_lineEntry->setProjects(projects.value);
    m_lineEntry->listProducts({}, TradingQueries::ListOrder::Table);

    // VAT figures show only in VAT modes.
    const bool vat = Trading::isVat(m_mode);
    m_vatLabel->setVisible(vat);
    m_vatValue->setVisible(vat);

    // Clears any document before the list starts streaming in.
    setCurrentDocument(-1);
    loadDocuments(Select::First);
    setState(State::Browsing);
}

// Starts a streamed read of the document list. `select` is kept until the rows arrive, then
// applied either on the first rows (First) or when the stream finishes (Last, SamePlace).
void SettledDocumentEditor::loadDocuments(Select select)
{
    if (m_prefix.isEmpty()) {
        // No numbers to list.
        m_selectWhenListed.reset();
        setCurrentDocument(-1);
        return;
    }
    m_selectWhenListed = select;
    RowStreamJob job =
        RowStreamJob::reading(m_db.location(), m_model.settledDocumentsStatement(m_prefix));
    // bill_date is read as a date, so documentAt can call toDate on it.
    job.dateFields = {u"bill_date"_s};
    m_documentsStream->start(std::move(job));
}

void SettledDocumentEditor::documentsArrived()
{
    // First is applied as soon as any row arrives, so a document shows before the whole list is
    // read. Resetting it keeps documentsListed from choosing again.
    if (m_selectWhenListed == Select::First && documentCount() > 0) {
        m_selectWhenListed.reset();
        setCurrentDocument(0);
    }
}

void SettledDocumentEditor::documentsListed()
{
    if (m_documentsStream->lastEnd().error)
        reportError(m_documentsStream->lastEnd().error);
    if (!m_selectWhenListed)
        return;
    const Select select = *m_selectWhenListed;
    m_selectWhenListed.reset();
    // -1 when the list came back empty, which setCurrentDocument turns into "no document".
    const int last = documentCount() - 1;
    switch (select) {
    case Select::First:
        setCurrentDocument(last >= 0 ? 0 : -1);
        break;
    case Select::Last:
        setCurrentDocument(last);
        break;
    case Select::SamePlace:
        // Keeps the position, clamped to the shortened list. For example, with current 5 and 5
        // documents left, last is 4 and document 4 is chosen.
        setCurrentDocument(std::min(m_current, last));
        break;
    }
}

int SettledDocumentEditor::documentCount() const
{
    return m_documentsModel->rowCount();
}

DocumentListEntry SettledDocumentEditor::documentAt(int index) const
{
    // Reads the number, date and customer from one row of the document list.
    return {m_documentsModel->text(index, u"bill_no"_s),
            m_documentsModel->value(index, u"bill_date"_s).toDate(),
            m_documentsModel->text(index, u"cust_no"_s)};
}

QList<DocumentListEntry> SettledDocumentEditor::documents() const
{
    QList<DocumentListEntry> all;
    for (int i = 0; i < documentCount(); ++i)
        all.append(documentAt(i));
    return all;
}

QString SettledDocumentEditor::currentDocumentNo() const
{
    // Empty when no document is chosen, which callers take as "nothing to load, total or print".
    return m_current >= 0 ? m_currentEntry.documentNo : QString();
}

void SettledDocumentEditor::setCurrentDocument(int index)
{
    // Any index outside the list becomes -1. This is what goLast and documentsListed rely on when
    // the list is empty.
    m_current = index >= 0 && index < documentCount() ? index : -1;
    if (m_current >= 0) {
        // Caches the entry so the current number survives while the list model is being refilled
        // by a new stream.
        m_currentEntry = documentAt(m_current);
        m_documentNoValue->setText(u"  "_s + m_currentEntry.documentNo);
        m_dateValue->setText(u"  "_s + FormatThaiDate(m_currentEntry.date));
        m_documentsView->selectRow(m_current);
    } else {
        m_currentEntry = {};
        m_documentNoValue->clear();
        m_dateValue->clear();
    }
    loadLines();
}

// Rereads the current document's lines and selects the one whose lineId equals `selectLineId`, or
// else the first line; 0 means no preference. For example, with line ids 7, 9 and 12, asking for 9
// selects row 1.
void SettledDocumentEditor::loadLines(int selectLineId)
{
    const QString documentNo = currentDocumentNo();
    StoreResult<QList<DocumentLine>> read;
    // With no current document nothing is read, and the lines come from the result's default
    // value.
    if (!documentNo.isEmpty())
        read = m_model.lines(documentNo, u"0"_s);
    if (!read.ok())
        reportError(read.error);
    m_lines = read.value;
    // Stops refilling the model from firing currentRowChanged against the old lines;
    // setCurrentLine below shows the chosen line once.
    QSignalBlocker block(m_linesView->selectionModel());
    m_linesModel->setRows(lineFields(), lineRows(m_lines));
    int select = m_lines.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (selectLineId != 0 && m_lines.at(i).lineId == selectLineId)
            select = i;
    }
    block.unblock();
    setCurrentLine(select);
    recomputeTotals();
    updateButtons();
}

int SettledDocumentEditor::currentLine() const
{
    const int row = m_linesView->currentIndex().row();
    // Checked against m_lines, so a view index past the loaded lines reads as no line.
    return row >= 0 && row < m_lines.size() ? row : -1;
}

// Selects `row` in the lines grid, or clears the current index when it is out of range, and then
// shows that line.
void SettledDocumentEditor::setCurrentLine(int row)
{
    if (row >= 0 && row < m_lines.size())
        m_linesView->selectRow(row);
    else
        m_linesView->setCurrentIndex({});
    showCurrentLine();
}

// Shows the current line's party in the heading, or clears it when there is no line.
void SettledDocumentEditor::showCurrentLine()
{
    const int row = currentLine();
    if (row < 0) {
        m_partyValue->clear();
        return;
    }
    const DocumentLine& l = m_lines.at(row);
    m_partyValue->setText(u"  "_s + l.party);
    // While Entering, the panel holds the line being edited, so its project must not be
    // overwritten.
    if (m_state != State::Entering)
        m_lineEntry->showProject(l.project);
}

// Works out the document's totals from each line's total and tax rate plus the stored header
// discount, and shows them with the money mask.
void SettledDocumentEditor::recomputeTotals()
{
    QList<LineFigures> figures;
    for (const DocumentLine& l : std::as_const(m_lines))
        figures << LineFigures{l.total, l.taxRate};
    // The stored document discount counts as it does on the printed document.
    double discount = 0;
    const QString documentNo = currentDocumentNo();
    if (!documentNo.isEmpty()) {
        const StoreResult<double> stored = TradingQueries::headerDiscount(m_db, m_mode, documentNo);
        if (!stored.ok())
            reportError(stored.error);
        discount = stored.value;
    }
    m_totals = Trading::computeTotals(m_mode, figures, discount);
    const QString money = EditText::moneyMask();
    m_totalValue->setText(FormatMask(m_totals.total, money));
    m_afterDiscountValue->setText(FormatMask(m_totals.afterDiscount, money));
    m_vatValue->setText(FormatMask(m_totals.vat, money));
    m_grandTotalValue->setText(FormatMask(m_totals.grandTotal, money));
}

// Hides edit and delete, and disables add, when the document has no lines.
void SettledDocumentEditor::updateButtons()
{
    const bool hasLines = !m_lines.isEmpty();
    m_editButton->setVisible(hasLines);
    m_deleteButton->setVisible(hasLines);
    // A new line takes its party and employee from the document's lines.
    m_addButton->setEnabled(hasLines);
}

// One place decides what each state shows. Finding swaps in the find page and keeps only print and
// exit on the toolbar. Entering hides the toolbar, shows the line panel and disables the lines
// grid, so the line being edited cannot change under the panel.
void SettledDocumentEditor::setState(State state)
{
    m_state = state;
    m_pages->setCurrentWidget(state == State::Finding ? m_findPage : m_linesPage);
    m_toolbar->setVisible(state != State::Entering);
    m_navigator->setVisible(state == State::Browsing);
    m_findButton->setVisible(state == State::Browsing);
    m_lineButtons->setVisible(state == State::Browsing);
    m_linePanel->setVisible(state == State::Entering);
    m_linesView->setEnabled(state != State::Entering);
    updateButtons();
}

// Forwarded from the line panel.
QString SettledDocumentEditor::lineState() const
{
    return m_lineEntry->lineState();
}

double SettledDocumentEditor::available() const
{
    return m_lineEntry->available();
}

// ---- navigator, find, refresh ----

void SettledDocumentEditor::goFirst()
{
    if (documentCount() > 0)
        setCurrentDocument(0);
}

void SettledDocumentEditor::goPrior()
{
    if (m_current > 0)
        setCurrentDocument(m_current - 1);
}

void SettledDocumentEditor::goNext()
{
    // With no document chosen (m_current is -1) and a non-empty list, this goes to document 0.
    if (m_current + 1 < documentCount())
        setCurrentDocument(m_current + 1);
}

void SettledDocumentEditor::goLast()
{
    if (documentCount() > 0)
        setCurrentDocument(documentCount() - 1);
}

void SettledDocumentEditor::openFind()
{
    if (m_state != State::Browsing)
        return;
    setState(State::Finding);
    m_findEdit->clear();
    m_findEdit->setFocus();
}

// Selects the first listed number that begins with the typed text, ignoring case, in list order;
// with no match the selection stays as it was.
void SettledDocumentEditor::findDocument()
{
    const QString text = m_findEdit->text();
    for (int i = 0; i < documentCount(); ++i) {
        if (m_documentsModel->text(i, u"bill_no"_s).startsWith(text, Qt::CaseInsensitive)) {
            setCurrentDocument(i);
            m_backButton->setFocus();
            return;
        }
    }
}

void SettledDocumentEditor::documentClicked(int row)
{
    if (row < 0 || row >= documentCount())
        return;
    // Echoes the clicked number into the find field before selecting it.
    m_findEdit->setText(m_documentsModel->text(row, u"bill_no"_s));
    setCurrentDocument(row);
    m_backButton->setFocus();
}

void SettledDocumentEditor::closeFind()
{
    // Returns to the lines page with whatever document the find page selected.
    setState(State::Browsing);
}

void SettledDocumentEditor::refresh()
{
    if (m_state != State::Browsing)
        return;
    // After a refresh, the last document in the list is selected.
    loadDocuments(Select::Last);
}

// ---- lines ----

bool SettledDocumentEditor::confirmChangeOfPaidDocument()
{
    const StoreResult<QList<Payments::PaymentShare>> paid = Payments::paymentsOf(
        m_model.database(), Payments::directionOf(m_model.mode()), currentDocumentNo());
    if (paid.error) {
        reportError(paid.error);
        return false;
    }
    if (paid.value.isEmpty())
        return true;
    QStringList shares;
    double total = 0;
    for (const Payments::PaymentShare& p : paid.value) {
        shares << p.paymentNo + u' ' + FormatMask(p.amount, u"##,###,##0.00"_s);
        total += p.amount;
    }
    return Ask::yesNo(PaymentText::editPaidDocument(shares.join(u", "_s),
                                                    FormatMask(total, u"##,###,##0.00"_s)),
                      Dialogs::Kind::Warning);
}

// A new line copies its party and employee from the selected line, so an empty document cannot
// gain a line here.
void SettledDocumentEditor::addLine()
{
    const int row = currentLine();
    if (m_state != State::Browsing || row < 0 || !confirmChangeOfPaidDocument())
        return;
    const DocumentLine& l = m_lines.at(row);
    m_lineParty = l.party;
    m_lineEmployee = l.employee;
    setState(State::Entering);
    m_lineEntry->startAdding();
}

void SettledDocumentEditor::editLine()
{
    const int row = currentLine();
    if (m_state != State::Browsing || row < 0 || !confirmChangeOfPaidDocument())
        return;
    // The id is captured before the fresh read, and the line is looked up by id rather than by
    // row.
    const int lineId = m_lines.at(row).lineId;
    // The line as it is now; another workstation may have changed or deleted it.
    const StoreResult<QList<DocumentLine>> fresh = m_model.lines(currentDocumentNo(), u"0"_s);
    if (!fresh.ok()) {
        reportError(fresh.error);
        return;
    }
    auto it = std::find_if(fresh.value.cbegin(), fresh.value.cend(),
                           [lineId](const DocumentLine& l) { return l.lineId == lineId; });
    // The line is gone, so the user is told and the grid is reloaded to match the store.
    if (it == fresh.value.cend()) {
        Ask::plain(EditText::lineNotFound());
        loadLines();
        return;
    }
    m_lineParty = it->party;
    m_lineEmployee = it->employee;
    setState(State::Entering);
    m_lineEntry->startChanging(*it);
}

// Asks the panel to save; outside Entering it does nothing.
void SettledDocumentEditor::save()
{
    if (m_state == State::Entering)
        m_lineEntry->save();
}

// Saves the panel's values using the party and employee kept when entering; a non-zero `lineId` is
// an edit and 0 a new line. On success the grid reloads and selects the line whose id the save
// returns.
void SettledDocumentEditor::writeLine(const LineValues& values, int lineId)
{
    LineValues v = values;
    // The employee always comes from the line the entry started from, not from the panel.
    v.employee = m_lineEmployee;
    const QString documentNo = currentDocumentNo();
    StoreResult<int> written;
    const bool saved = runWithHandler(
        lineId != 0 ? RowOperation::Edit : RowOperation::Post,
        [&] {
            written = m_model.saveSettledLine(documentNo, lineId, m_lineParty, v);
            return written.error;
        },
        [this, lineId] { loadLines(lineId); });
    if (!saved) {
        if (isLock(written.error))
            Ask::warning(EditText::locked());
        return; // the panel stays until a save succeeds or the user cancels
    }
    m_lineEntry->finish();
    setState(State::Browsing);
    loadLines(written.value);
    m_editButton->setFocus();
}

// Leaves the panel without saving and restores the current line's display. Focus goes to add when
// there are no lines, otherwise to edit.
void SettledDocumentEditor::cancel()
{
    if (m_state != State::Entering)
        return;
    m_lineEntry->finish();
    setState(State::Browsing);
    showCurrentLine();
    (m_lines.isEmpty() ? m_addButton : m_editButton)->setFocus();
}

// Deletes the selected line after the payment check and a yes/no question.
void SettledDocumentEditor::deleteLine()
{
    const int row = currentLine();
    if (m_state != State::Browsing || row < 0)
        return;
    const int lineId = m_lines.at(row).lineId;
    const QString documentNo = currentDocumentNo();
    if (!confirmChangeOfPaidDocument() || !Ask::yesNo(EditText::askDelete())) {
        recomputeTotals();
        return;
    }
    StoreResult<bool> deleted;
    const bool done = runWithHandler(
        RowOperation::Delete,
        [&] {
            deleted = m_model.deleteSettledLine(lineId, documentNo);
            return deleted.error;
        },
        [this] { loadLines(); });
    if (!done) {
        if (isLock(deleted.error))
            Ask::warning(EditText::locked());
        recomputeTotals();
        return;
    }
    // When the delete also removed the header, the document list is reread keeping the position.
    if (deleted.value) {
        // The header went with its last line: the list closes up on the document.
        loadLines();
        loadDocuments(Select::SamePlace);
    } else {
        loadLines();
        // Keeps the selection at the same row, clamped to the shorter list. For example, deleting
        // row 2 of 3 leaves rows 0 and 1, so row 1 is selected.
        setCurrentLine(std::min(row, int(m_lines.size()) - 1));
    }
}

// ---- print and close ----

void SettledDocumentEditor::print()
{
    const QString documentNo = currentDocumentNo();
    // Nothing prints without a current document or a hook.
    if (documentNo.isEmpty() || !m_printHook)
        return;
    m_printHook(documentNo, m_mode, this);
}

void SettledDocumentEditor::exitScreen()
{
    ScreenWindow::close(this);
}

// Closes this editor's database, lowers the shared flag and clears m_flagRaised so the destructor
// does not lower it again.
void SettledDocumentEditor::closeEvent(QCloseEvent* event)
{
    m_db.close();
    sharedState().settledEditorOpen = false;
    m_flagRaised = false;
    event->accept();
}

void registerEditScreens()
{
    // The registry keys are the screens' object names, set in their constructors.
    ScreenRegistry::add(u"Tedit_fill"_s, [] { return new SettledDocumentEditor; });
    ScreenRegistry::add(u"Tfind_product_code"_s, [] { return new ProductFinderScreen; });
}
