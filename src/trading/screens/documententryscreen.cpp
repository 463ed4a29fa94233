#include "documententryscreen.h"

#include "dialogs.h"
#include "lineentry.h"
#include "numbering.h"
#include "numbermask.h"
#include "printdocument.h"
#include "screenactivation.h"
#include "screenregistry.h"
#include "sharedstate.h"
#include "cashdrawerport.h"
#include "entrytexts.h"
#include "tradingtexts.h"
#include "thaitext.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using EntryQueries::Party;

namespace
{

const QString kLogoFile = u"my_logo.jpg"_s;
constexpr int kLogoHeight = 56;

QString masked(double value)
{
    return FormatMask(value, EntryText::totalsMask());
}

QString general(double value)
{
    return QString::number(value, 'g', 15);
}

QLineEdit* readOnlyEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* button(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QTableView* grid(const QString& objectName, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// The drawer picture: a cash drawer seen from the front.
QIcon drawerIcon()
{
    QPixmap pixmap(40, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(2, 4, 36, 24), 3, 3);
    p.setBrush(QColor(235, 235, 240));
    p.drawRect(QRectF(6, 14, 28, 11));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(15, 18, 10, 3));
    p.setPen(QColor(20, 110, 40));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(QRectF(2, 4, 36, 10), Qt::AlignCenter, u"฿"_s);
    return QIcon(pixmap);
}

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

DocumentEntryScreen::DocumentEntryScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Tfill"_s);
    sharedState().entryScreenOpen = true;
    m_print = [this](const QString& billNo, TradingMode mode) {
        printDocument(billNo, mode, this);
    };

    m_lineEntry = new LineEntryPage(m_db, this);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(u"pages"_s);
    m_pages->addWidget(buildLinesPage());
    m_pages->addWidget(buildSearchPage());
    m_pages->addWidget(m_lineEntry);

    auto* heading = new QHBoxLayout;
    heading->addWidget(buildParty(), 3);
    heading->addWidget(buildDocument(), 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addLayout(heading);
    layout->addWidget(m_pages, 1);

    connect(m_lineEntry, &LineEntryPage::saveRequested, this, &DocumentEntryScreen::writeLine);
    connect(m_lineEntry, &LineEntryPage::cancelled, this, &DocumentEntryScreen::lineEntryCancelled);
    setLineButtonsVisible(false);
    resize(980, 640);
    // Every activation reads the settings; the first one that succeeds sets the screen up.
    auto* activation = new ScreenActivation(this);
    connect(activation, &ScreenActivation::activated, this, &DocumentEntryScreen::formActivate);
}

DocumentEntryScreen::~DocumentEntryScreen()
{
    // Closing the main window destroys its children without closing them first.
    lowerFlag();
}

void DocumentEntryScreen::lowerFlag()
{
    sharedState().entryScreenOpen = false;
}

QWidget* DocumentEntryScreen::buildToolBar()
{
    auto* bar = new QWidget(this);
    auto* holdButton = button(u"holdButton"_s, EntryText::hold(), bar);
    auto* settleButton = button(u"settleButton"_s, EntryText::settle(), bar);
    // The layout's print button stays hidden: the screen offers no reprint (the edit screen
    // prints settled documents).
    auto* printButton = button(u"printButton"_s, EntryText::print(), bar);
    printButton->hide();
    auto* exitButton = button(u"exitButton"_s, EntryText::exit(), bar);
    auto* drawer = new QToolButton(bar);
    drawer->setObjectName(u"drawerButton"_s);
    drawer->setIcon(drawerIcon());
    drawer->setIconSize(QSize(40, 32));
    drawer->setAutoRaise(true);
    drawer->setToolTip(EntryText::drawerHint());
    m_logo = new QLabel(bar);
    m_logo->setObjectName(u"logo"_s);
    m_logo->setFixedHeight(kLogoHeight);

    connect(holdButton, &QPushButton::clicked, this, &DocumentEntryScreen::hold);
    connect(settleButton, &QPushButton::clicked, this, &DocumentEntryScreen::settle);
    connect(exitButton, &QPushButton::clicked, this, &DocumentEntryScreen::exitScreen);
    connect(drawer, &QToolButton::clicked, this, &DocumentEntryScreen::openDrawer);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holdButton);
    layout->addWidget(settleButton);
    layout->addWidget(printButton);
    layout->addWidget(exitButton);
    layout->addStretch();
    layout->addWidget(drawer);
    layout->addWidget(m_logo);
    return bar;
}

QWidget* DocumentEntryScreen::buildParty()
{
    auto* box = new QGroupBox(this);
    m_partyCodeLabel = new QLabel(box);
    m_partyCodeLabel->setObjectName(u"partyCodeLabel"_s);
    m_partyNameLabel = new QLabel(box);
    m_partyNameLabel->setObjectName(u"partyNameLabel"_s);
    m_partyCode = new QLineEdit(box);
    m_partyCode->setObjectName(u"partyCode"_s);
    m_partyCode->setMaxLength(10);
    auto* searchButton = button(u"searchButton"_s, EntryText::search(), box);
    m_partyName = readOnlyEdit(u"partyName"_s, box);
    m_partyAddress1 = readOnlyEdit(u"partyAddress1"_s, box);
    m_partyAddress2 = readOnlyEdit(u"partyAddress2"_s, box);
    m_partyPhone = readOnlyEdit(u"partyPhone"_s, box);

    for (QLineEdit* e : {m_partyCode, m_partyName, m_partyAddress1, m_partyAddress2, m_partyPhone})
        e->installEventFilter(this);
    connect(searchButton, &QPushButton::clicked, this, &DocumentEntryScreen::searchParty);

    auto* layout = new QGridLayout(box);
    layout->addWidget(m_partyCodeLabel, 0, 0);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_partyCode);
    codeRow->addWidget(searchButton);
    codeRow->addStretch();
    layout->addLayout(codeRow, 0, 1);
    layout->addWidget(m_partyNameLabel, 1, 0);
    layout->addWidget(m_partyName, 1, 1);
    layout->addWidget(new QLabel(EntryText::address(), box), 2, 0);
    layout->addWidget(m_partyAddress1, 2, 1);
    layout->addWidget(m_partyAddress2, 3, 1);
    layout->addWidget(new QLabel(EntryText::phone(), box), 4, 0);
    layout->addWidget(m_partyPhone, 4, 1);
    return box;
}

QWidget* DocumentEntryScreen::buildDocument()
{
    auto* box = new QGroupBox(this);
    m_billNoEdit = readOnlyEdit(u"billNo"_s, box);
    m_date = new QLineEdit(box);
    m_date->setObjectName(u"billDate"_s);
    m_date->setMaxLength(10);
    m_employee = new QComboBox(box);
    m_employee->setObjectName(u"employee"_s);
    m_discount = new QLineEdit(box);
    m_discount->setObjectName(u"discount"_s);
    m_discount->setAlignment(Qt::AlignRight);
    // Enter in the discount shows the totals with it (typing alone does not).
    connect(m_discount, &QLineEdit::returnPressed, this, [this] {
        if (!m_linesModel->rows().isEmpty())
            recomputeTotals();
    });

    auto* form = new QFormLayout(box);
    form->addRow(EntryText::documentNumber(), m_billNoEdit);
    form->addRow(EntryText::date(), m_date);
    form->addRow(EntryText::employee(), m_employee);
    form->addRow(EntryText::discount(), m_discount);
    return box;
}

QWidget* DocumentEntryScreen::buildLinesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"linesPage"_s);
    auto* caption = new QLabel(EntryText::linesPage(), page);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using Column = ListRowsModel<DocumentLine>::Column;
    m_linesModel = new ListRowsModel<DocumentLine>(
        {Column{EntryText::colCode(), [](const DocumentLine& l) { return l.accessoryNo; }},
         Column{EntryText::colItem(), [](const DocumentLine& l) { return l.accessoryName; }},
         Column{EntryText::colProject(), [](const DocumentLine& l) { return l.projNo; }},
         Column{EntryText::colQty(), [](const DocumentLine& l) { return general(l.qty); }, right},
         Column{EntryText::colPrice(), [](const DocumentLine& l) { return masked(l.price); },
                right},
         Column{EntryText::colDisc(), [](const DocumentLine& l) { return general(l.discRate); },
                right},
         Column{EntryText::colTotal(), [](const DocumentLine& l) { return masked(l.total); },
                right}},
        this);
    m_linesGrid = grid(u"linesGrid"_s, m_linesModel, page);
    m_linesGrid->setColumnWidth(0, 110);
    m_linesGrid->setColumnWidth(1, 260);
    m_linesGrid->setColumnWidth(2, 90);
    connect(m_linesGrid, &QTableView::doubleClicked, this, &DocumentEntryScreen::startChanging);

    m_addLine = button(u"addLineButton"_s, EntryText::addLine(), page);
    m_changeLine = button(u"changeLineButton"_s, EntryText::changeLine(), page);
    m_deleteLine = button(u"deleteLineButton"_s, EntryText::deleteLine(), page);
    connect(m_addLine, &QPushButton::clicked, this, &DocumentEntryScreen::startAdding);
    connect(m_changeLine, &QPushButton::clicked, this, &DocumentEntryScreen::startChanging);
    connect(m_deleteLine, &QPushButton::clicked, this, &DocumentEntryScreen::deleteLine);

    auto figure = [page](const QString& objectName) {
        auto* l = new QLabel(page);
        l->setObjectName(objectName);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(140);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    m_total = figure(u"total"_s);
    m_afterDiscount = figure(u"afterDiscount"_s);
    m_vat = figure(u"vat"_s);
    m_grandTotal = figure(u"grandTotal"_s);
    m_vatLabel = new QLabel(EntryText::vat(), page);
    m_vatLabel->setObjectName(u"vatLabel"_s);
    QFont big = m_grandTotal->font();
    big.setBold(true);
    m_grandTotal->setFont(big);

    auto* totals = new QGridLayout;
    totals->addWidget(new QLabel(EntryText::total(), page), 0, 0, Qt::AlignRight);
    totals->addWidget(m_total, 0, 1);
    totals->addWidget(new QLabel(EntryText::afterDiscount(), page), 1, 0, Qt::AlignRight);
    totals->addWidget(m_afterDiscount, 1, 1);
    totals->addWidget(m_vatLabel, 2, 0, Qt::AlignRight);
    totals->addWidget(m_vat, 2, 1);
    totals->addWidget(new QLabel(EntryText::grandTotal(), page), 3, 0, Qt::AlignRight);
    totals->addWidget(m_grandTotal, 3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_addLine, 0, Qt::AlignTop);
    bottom->addWidget(m_changeLine, 0, Qt::AlignTop);
    bottom->addWidget(m_deleteLine, 0, Qt::AlignTop);
    bottom->addStretch();
    bottom->addLayout(totals);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(caption);
    layout->addWidget(m_linesGrid, 1);
    layout->addLayout(bottom);
    return page;
}

QWidget* DocumentEntryScreen::buildSearchPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"partySearchPage"_s);
    m_searchName = new QLineEdit(page);
    m_searchName->setObjectName(u"searchName"_s);
    m_partyModel =
        new ListRowsModel<Party>({{EntryText::colCode(), [](const Party& p) { return p.code; }},
                                   {EntryText::colName(), [](const Party& p) { return p.name; }}},
                                  this);
    m_partyGrid = grid(u"partyGrid"_s, m_partyModel, page);
    m_partyGrid->setColumnWidth(0, 110);
    m_takeParty = button(u"takePartyButton"_s, EntryText::back(), page);

    connect(m_searchName, &QLineEdit::returnPressed, this, &DocumentEntryScreen::findPartyByName);
    connect(m_partyGrid, &QTableView::clicked, this, &DocumentEntryScreen::partyRowClicked);
    connect(m_partyGrid, &QTableView::doubleClicked, this, &DocumentEntryScreen::partyRowClicked);
    connect(m_takeParty, &QPushButton::clicked, this, &DocumentEntryScreen::takeSelectedParty);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(EntryText::searchName(), page));
    row->addWidget(m_searchName, 1);
    row->addWidget(m_takeParty);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(m_partyGrid, 1);
    return page;
}

QString DocumentEntryScreen::drawerPortName() const
{
    return m_drawerOverride.isEmpty() ? CashDrawerPort::portNameFor(m_comPort) : m_drawerOverride;
}

DocumentEntryScreen::Page DocumentEntryScreen::page() const
{
    return static_cast<Page>(m_pages->currentIndex());
}

void DocumentEntryScreen::showPage(Page page)
{
    m_pages->setCurrentIndex(static_cast<int>(page));
}

// Activation ---------------------------------------------------------------------------------

void DocumentEntryScreen::formActivate()
{
    StoreError e;
    const EntryQueries::EntrySettings settings = EntryQueries::entrySettings(m_db, &e);
    if (e) {
        reportError(e);
        return; // the next activation tries again
    }
    // Every activation: the sale document kind of the settings' third view choice.
    sharedState().printSettings.takeBillDefault(settings.view3);
    if (m_activated)
        return;
    m_comPort = settings.comPort;
    m_activated = firstActivation();
}

bool DocumentEntryScreen::firstActivation()
{
    const QString code = sharedState().tradingMode;
    m_mode = Trading::modeFromCode(code);
    if (!m_mode) {
        reportError(EntryText::badMode().arg(code));
        setEnabled(false);
        return true;
    }
    const TradingMode mode = *m_mode;
    m_model = std::make_unique<DocumentModel>(m_db, mode);
    m_numbering = std::make_unique<Numbering>(m_db);

    StoreError e;
    const QString title = EntryText::modeTitle(mode) + EntryQueries::establishmentName(m_db, &e);
    if (e) {
        reportError(e);
        return false;
    }
    setWindowTitle(title);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setWindowTitle(title);
    m_partyCodeLabel->setText(EntryText::partyCodeLabel(mode));
    m_partyNameLabel->setText(EntryText::partyNameLabel(mode));
    m_lineEntry->setMode(mode);

    showPage(Page::Lines);
    clearDocumentFields();
    clearTotals();
    // A missing logo leaves the place empty.
    QPixmap logo(QDir::current().absoluteFilePath(kLogoFile));
    m_logo->setPixmap(logo.isNull() ? QPixmap()
                                    : logo.scaledToHeight(kLogoHeight, Qt::SmoothTransformation));

    m_vatLabel->setVisible(Trading::isVat(mode));
    m_vat->setVisible(Trading::isVat(mode));

    if (StoreError p = m_numbering->readPrefixes()) {
        reportError(p);
        return false;
    }
    const QList<EntryQueries::CodeName> employees = EntryQueries::employees(m_db, &e);
    if (e) {
        reportError(e);
        return false;
    }
    m_employee->clear();
    for (const EntryQueries::CodeName& emp : employees)
        m_employee->addItem(emp.name, emp.code);
    m_employee->setCurrentIndex(employees.isEmpty() ? -1 : 0);
    const QList<EntryQueries::CodeName> projects = EntryQueries::projects(m_db, &e);
    if (e) {
        reportError(e);
        return false;
    }
    m_lineEntry->setProjects(projects);

    setLineButtonsVisible(false);
    clearPartyFields();
    m_partyCode->setFocus();
    return true;
}

// Party --------------------------------------------------------------------------------------

bool DocumentEntryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event) &&
        (watched == m_partyCode || watched == m_partyName || watched == m_partyAddress1 ||
         watched == m_partyAddress2 || watched == m_partyPhone)) {
        chooseParty();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentEntryScreen::setLineButtonsVisible(bool visible)
{
    m_addLine->setVisible(visible);
    m_changeLine->setVisible(visible);
    m_deleteLine->setVisible(visible);
}

void DocumentEntryScreen::showParty(const Party& party)
{
    m_partyCode->setText(party.code);
    m_partyName->setText(party.name);
    m_partyAddress1->setText(party.add1);
    m_partyAddress2->setText(party.add2.trimmed() + u" "_s + party.add4);
    m_partyPhone->setText(party.tel);
    m_partyName->setCursorPosition(0);
    m_partyAddress1->setCursorPosition(0);
    m_partyAddress2->setCursorPosition(0);
}

void DocumentEntryScreen::clearPartyFields()
{
    for (QLineEdit* e : {m_partyCode, m_partyName, m_partyAddress1, m_partyAddress2, m_partyPhone})
        e->clear();
}

void DocumentEntryScreen::clearDocumentFields()
{
    m_billNoEdit->clear();
    m_date->clear();
    m_discount->clear();
}

void DocumentEntryScreen::chooseParty()
{
    if (!m_model)
        return;
    const QString code = m_partyCode->text();
    if (code.isEmpty())
        return;
    StoreError e;
    const std::optional<Party> found = EntryQueries::party(m_db, *m_mode, code, &e);
    if (e) {
        reportError(e);
        return;
    }
    if (!found) {
        Ask::warning(EntryText::codeNotFound());
        // The party shown before is let go: lines would otherwise go to a party no longer on
        // screen.
        m_lineEntry->clearFigures();
        goIdle();
        return;
    }
    makePartyCurrent(*found);
}

void DocumentEntryScreen::searchParty()
{
    if (!m_model)
        return;
    showPage(Page::PartySearch);
    m_searchName->clear();
    m_searchName->setFocus();
    StoreError e;
    m_partyModel->setRows(EntryQueries::parties(m_db, *m_mode, &e));
    if (e)
        reportError(e);
    if (m_partyModel->rowCount() > 0)
        m_partyGrid->selectRow(0);
}

void DocumentEntryScreen::findPartyByName()
{
    const QString text = m_searchName->text();
    const QList<Party>& rows = m_partyModel->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).name.startsWith(text)) {
            m_partyGrid->selectRow(i);
            m_partyGrid->scrollTo(m_partyModel->index(i, 0));
            m_takeParty->setFocus();
            return;
        }
    }
}

void DocumentEntryScreen::partyRowClicked(const QModelIndex& index)
{
    if (index.isValid() && index.row() < m_partyModel->rows().size())
        m_searchName->setText(m_partyModel->rows().at(index.row()).name);
}

void DocumentEntryScreen::takeSelectedParty()
{
    const QModelIndex current = m_partyGrid->currentIndex();
    if (!m_model || !current.isValid() || current.row() >= m_partyModel->rows().size()) {
        showPage(Page::Lines);
        return;
    }
    StoreError e;
    const std::optional<Party> party =
        EntryQueries::party(m_db, *m_mode, m_partyModel->rows().at(current.row()).code, &e);
    if (e) {
        reportError(e);
        return;
    }
    if (!party) { // deleted from the register meanwhile
        Ask::warning(EntryText::codeNotFound());
        goIdle();
        return;
    }
    makePartyCurrent(*party);
}

void DocumentEntryScreen::makePartyCurrent(const Party& party)
{
    // The party chosen before keeps its open lines, as a hold would.
    m_party = party;
    showParty(party);
    showPage(Page::Lines);
    if (!refreshLines())
        return;
    StoreError e;
    m_billNo = m_model->currentProvisionalNumber(party.code, &e);
    if (e) {
        reportError(e);
        return;
    }
    m_billNoEdit->setText(m_billNo);
    m_date->setText(FormatThaiDate(m_model->today()));
    m_discount->setText(u"0.0"_s);
    if (m_linesModel->rows().isEmpty())
        clearTotals();
    else
        recomputeTotals();
    setLineButtonsVisible(true);
}

void DocumentEntryScreen::goIdle()
{
    showPage(Page::Lines);
    setLineButtonsVisible(false);
    clearDocumentFields();
    clearPartyFields();
    m_party = Party();
    m_billNo.clear();
    m_linesModel->setRows({});
    clearTotals();
    m_partyCode->setFocus();
}

// Lines --------------------------------------------------------------------------------------

bool DocumentEntryScreen::refreshLines()
{
    StoreError e;
    const QList<DocumentLine> rows = m_model->openLines(m_party.code, &e);
    if (e) {
        reportError(e);
        return false;
    }
    const int keep = m_linesGrid->currentIndex().row();
    m_linesModel->setRows(rows);
    if (!rows.isEmpty())
        m_linesGrid->selectRow(qBound(0, keep, int(rows.size()) - 1));
    return true;
}

void DocumentEntryScreen::clearTotals()
{
    for (QLabel* l : {m_total, m_afterDiscount, m_vat, m_grandTotal})
        l->clear();
}

void DocumentEntryScreen::recomputeTotals()
{
    if (!m_model || m_linesModel->rows().isEmpty()) {
        clearTotals();
        return;
    }
    bool ok = false;
    const double discount = m_discount->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(discount)) {
        reportError(EntryText::notANumber().arg(EntryText::discount(), m_discount->text()));
        return;
    }
    StoreError e;
    const DocumentTotals t = m_model->totals(m_billNo, discount, &e);
    if (e) {
        reportError(e);
        return;
    }
    m_total->setText(masked(t.total));
    m_afterDiscount->setText(masked(t.afterDiscount));
    m_vat->setText(masked(t.vat));
    m_grandTotal->setText(masked(t.grandTotal));
}

void DocumentEntryScreen::startAdding()
{
    if (!m_model || m_party.code.isEmpty())
        return;
    showPage(Page::LineEntry);
    m_lineEntry->startAdding();
}

void DocumentEntryScreen::startChanging()
{
    if (!m_model || m_party.code.isEmpty())
        return;
    const QModelIndex current = m_linesGrid->currentIndex();
    if (!current.isValid() || current.row() >= m_linesModel->rows().size())
        return;
    showPage(Page::LineEntry);
    m_lineEntry->startChanging(m_linesModel->rows().at(current.row()));
}

QString DocumentEntryScreen::employeeCode() const
{
    return m_employee->currentIndex() < 0 ? QString(u""_s) : m_employee->currentData().toString();
}

void DocumentEntryScreen::writeLine(const LineValues& values, int billId)
{
    showPage(Page::Lines);
    LineValues v = values;
    v.saleNo = employeeCode();
    if (billId == 0) {
        const DocumentModel::Added added = m_model->addLine(m_billNo, m_party.code, v);
        if (added.error) {
            reportError(added.error);
        } else {
            // Another workstation may have started the party's document meanwhile.
            m_billNo = added.billNo;
            m_billNoEdit->setText(m_billNo);
        }
    } else if (StoreError e = m_model->changeLine(billId, v)) {
        reportError(e);
    }
    if (refreshLines())
        recomputeTotals();
}

void DocumentEntryScreen::lineEntryCancelled()
{
    showPage(Page::Lines);
}

void DocumentEntryScreen::deleteLine()
{
    if (!m_model || m_party.code.isEmpty())
        return;
    const QModelIndex current = m_linesGrid->currentIndex();
    if (current.isValid() && current.row() < m_linesModel->rows().size() &&
        Ask::yesNo(EntryText::askDelete())) {
        if (StoreError e = m_model->deleteLine(m_linesModel->rows().at(current.row()).billId))
            reportError(e);
        refreshLines();
    }
    recomputeTotals();
}

// Hold and settle ----------------------------------------------------------------------------

void DocumentEntryScreen::hold()
{
    if (!m_model)
        return;
    StoreError e;
    const bool hasLines = !m_party.code.isEmpty() && m_model->hold(m_party.code, &e);
    if (e) {
        reportError(e);
        return;
    }
    if (!hasLines) {
        showPage(Page::Lines);
        Ask::warning(EntryText::nothingToHold());
        goIdle();
        return;
    }
    if (!Ask::yesNo(EntryText::askHold()))
        return;
    m_db.close();
    goIdle();
}

void DocumentEntryScreen::settle()
{
    if (!m_model)
        return;
    StoreError e;
    const QList<DocumentLine> open =
        m_party.code.isEmpty() ? QList<DocumentLine>() : m_model->openLines(m_party.code, &e);
    if (e) {
        reportError(e);
        return;
    }
    if (open.isEmpty()) {
        Ask::warning(TradingText::nothingToSettle());
        setLineButtonsVisible(false);
        return;
    }
    if (!Ask::yesNo(EntryText::askSettle()))
        return;

    // Everything the header needs is read and checked before a number is drawn: a number
    // drawn for a settlement that cannot go on would be lost.
    bool ok = false;
    DocumentHeader header;
    header.discount = m_discount->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(header.discount)) {
        reportError(EntryText::notANumber().arg(EntryText::discount(), m_discount->text()));
        m_discount->setFocus();
        return;
    }
    header.saleNo = employeeCode();
    header.billDate = ParseThaiDate(m_date->text()); // shows its own message
    if (header.billDate == ZeroDate()) {
        m_date->setFocus();
        return;
    }

    // The party's open document as stored now (another workstation may have started it).
    const DocumentModel::Settled settled =
        m_model->settle(open.first().billNo, header, *m_numbering);
    if (settled.settled) {
        clearTotals();
        m_lastSettled = settled.billNo;
        m_print(settled.billNo, *m_mode);
    }
    m_db.close();
    goIdle();
}

// Cash drawer and closing --------------------------------------------------------------------

void DocumentEntryScreen::openDrawer()
{
    CashDrawerPort port(drawerPortName());
    if (const QString error = port.open(); !error.isEmpty()) {
        Ask::error(EntryText::drawerFailed().arg(error));
        return;
    }
    if (const QString error = port.kick(); !error.isEmpty()) {
        Ask::error(EntryText::drawerFailed().arg(error));
        return;
    }
    Ask::information(EntryText::drawerOpened());
    port.close();
}

void DocumentEntryScreen::exitScreen()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void DocumentEntryScreen::closeEvent(QCloseEvent* event)
{
    // Open lines stay open.
    m_db.close();
    lowerFlag();
    QWidget::closeEvent(event);
}

void registerEntryScreen()
{
    ScreenRegistry::add(u"Tfill"_s, [] { return new DocumentEntryScreen; });
}
