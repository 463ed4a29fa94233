/*
 * Runs the screen where one party's trading document is entered. The party is chosen by code or
 * from a name search page, and each line is kept open in the store through DocumentModel, with
 * LineEntryPanel as a third stacked page for adding and changing lines. Hold leaves the lines open
 * and returns to an empty screen. Settle checks the header, has the model settle the stored
 * document, prints it, may offer the party's credit and shows a PromptPay code. Nothing works
 * until the first successful activation has created the model. The shared entryScreenOpen flag
 * stays raised from construction until the screen closes or is destroyed.
 */
#include "documententryscreen.h"

#include "cashdrawerport.h"
#include "dialogs.h"
#include "entrytexts.h"
#include "gridview.h"
#include "lineentry.h"
#include "linetexts.h"
#include "numbering.h"
#include "numbermask.h"
#include "payments.h"
#include "paymenttexts.h"
#include "paymentqrwindow.h"
#include "printdocument.h"
#include "promptpay.h"
#include "rowtablemodel.h"
#include "screenactivation.h"
#include "screenparts.h"
#include "screenregistry.h"
#include "sharedhandlers.h"
#include "sharedstate.h"
#include "thaitext.h"
#include "tradingtexts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using TradingQueries::Party;

namespace
{

const QString kLogoFile = u"my_logo.jpg"_s;
constexpr int kLogoHeight = 56;

// Uses the same totals mask as the price and total columns of the lines grid, so the figures below
// the grid match the rows.
QString masked(double value)
{
    return FormatMask(value, EntryText::totalsMask());
}

QLineEdit* readOnlyEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = newLineEdit(objectName, parent);
    edit->setReadOnly(true);
    return edit;
}

// The drawer picture: a cash drawer seen from the front.
QIcon drawerIcon()
{
    // The 40×32 size matches the icon size that buildToolBar gives the drawer button, so the
    // picture is not scaled.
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
    // The baht sign sits in the top band of the drawer body, above the drawer front drawn just
    // before it.
    p.drawText(QRectF(2, 4, 36, 10), Qt::AlignCenter, u"฿"_s);
    return QIcon(pixmap);
}

} // namespace

DocumentEntryScreen::DocumentEntryScreen(QWidget* parent) : QWidget(parent)
{
    // The same name is the key under which registerEntryScreen adds the screen to the registry.
    setObjectName(u"Tfill"_s);
    // lowerFlag lowers this flag again in closeEvent and in the destructor.
    sharedState().entryScreenOpen = true;
    // settle calls this with the newly settled number. It is kept as a stored callable rather than
    // a direct call.
    m_print = [this](const QString& documentNo, TradingMode mode) {
        printDocument(documentNo, mode, this);
    };

    m_lineEntry = new LineEntryPanel(m_db, LineEntryPanel::Kind::Open, this);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(u"pages"_s);
    // The order of these pages sets the stack indexes that page() and showPage cast to and from
    // Page. Adding or reordering a page changes what every Page value shows.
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

    connect(m_lineEntry, &LineEntryPanel::saveRequested, this, &DocumentEntryScreen::writeLine);
    connect(m_lineEntry, &LineEntryPanel::cancelled, this,
            &DocumentEntryScreen::lineEntryCancelled);
    // The add, change and delete buttons stay hidden until a party becomes current in
    // makePartyCurrent.
    setLineButtonsVisible(false);
    resize(980, 640);
    // Every activation reads the settings; the first one that succeeds sets the screen up.
    auto* activation = new ScreenActivation(this);
    // formActivate runs on every activation. m_activated keeps the one-time setup from running
    // twice.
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
    auto* holdButton = newButton(u"holdButton"_s, EntryText::hold(), bar);
    auto* settleButton = newButton(u"settleButton"_s, EntryText::settle(), bar);
    // The layout's print button stays hidden: the screen offers no reprint (the edit screen
    // prints settled documents).
    auto* printButton = newButton(u"printButton"_s, EntryText::print(), bar);
    printButton->hide();
    auto* exitButton = newButton(u"exitButton"_s, EntryText::exit(), bar);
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
    // F9 settles from anywhere in the screen, so that a sale needs no mouse.
    auto* settleKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // With this context the key only works while focus is inside this screen, so other screens in
    // the same window keep F9 to themselves.
    settleKey->setContext(Qt::WidgetWithChildrenShortcut);
    // The key clicks the button instead of calling settle, so both take exactly the same path.
    connect(settleKey, &QShortcut::activated, settleButton, &QPushButton::click);
    // F7 shows the PromptPay QR code of the last settled sale again.
    auto* qrKey = new QShortcut(QKeySequence(Qt::Key_F7), this);
    qrKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(qrKey, &QShortcut::activated, this, &DocumentEntryScreen::showPaymentQrAgain);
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
    m_partyCode = newLineEdit(u"partyCode"_s, box);
    m_partyCode->setMaxLength(10);
    auto* searchButton = newButton(u"searchButton"_s, EntryText::search(), box);
    m_partyName = readOnlyEdit(u"partyName"_s, box);
    m_partyAddress1 = readOnlyEdit(u"partyAddress1"_s, box);
    m_partyAddress2 = readOnlyEdit(u"partyAddress2"_s, box);
    m_partyPhone = readOnlyEdit(u"partyPhone"_s, box);

    // Enter in any of the party's fields chooses the party by its code.
    for (QLineEdit* e : {m_partyCode, m_partyName, m_partyAddress1, m_partyAddress2, m_partyPhone})
        onEnter(e, [this] { chooseParty(); });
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
    m_documentNoEdit = readOnlyEdit(u"billNo"_s, box);
    m_date = newLineEdit(u"billDate"_s, box);
    m_date->setMaxLength(10);
    m_employee = new QComboBox(box);
    m_employee->setObjectName(u"employee"_s);
    m_discount = newLineEdit(u"discount"_s, box);
    m_discount->setAlignment(Qt::AlignRight);
    // Enter in the discount shows the totals with it (typing alone does not).
    connect(m_discount, &QLineEdit::returnPressed, this, [this] {
        // With no lines there is no stored document to total, so the totals stay blank.
        if (!m_lines.isEmpty())
            recomputeTotals();
    });

    // Cash is settled and paid at once; credit is owed for the days of its term.
    m_paymentTerms = new QComboBox(box);
    m_paymentTerms->setObjectName(u"paymentTerms"_s);
    m_paymentTerms->addItems({Payments::cashText(), Payments::creditText()});
    m_creditDays = new QSpinBox(box);
    m_creditDays->setObjectName(u"creditDays"_s);
    m_creditDays->setRange(0, Payments::kMaxTermDays);
    m_creditDays->setSuffix(PaymentText::daysSuffix());
    m_creditDays->setEnabled(false);
    // Index 1 is the second item, credit, and only credit has a term to edit. Cash leaves the spin
    // box disabled but keeps its value.
    connect(m_paymentTerms, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_creditDays->setEnabled(index == 1); });
    auto* terms = new QHBoxLayout;
    terms->addWidget(m_paymentTerms);
    terms->addWidget(m_creditDays);

    auto* form = new QFormLayout(box);
    form->addRow(EntryText::documentNumber(), m_documentNoEdit);
    form->addRow(EntryText::date(), m_date);
    form->addRow(EntryText::employee(), m_employee);
    form->addRow(EntryText::discount(), m_discount);
    form->addRow(PaymentText::terms(), terms);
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

    using Format = RowTableModel::Format;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QString mask = EntryText::totalsMask();
    m_linesModel =
        new RowTableModel({{u"productCode"_s, EntryText::colCode()},
                           {u"productName"_s, EntryText::colItem()},
                           {u"project"_s, EntryText::colProject()},
                           {u"quantity"_s, EntryText::colQuantity(), Format::Number, right},
                           {u"price"_s, EntryText::colPrice(), Format::Mask, right, mask},
                           {u"discountRate"_s, EntryText::colDiscount(), Format::Number, right},
                           {u"total"_s, EntryText::colTotal(), Format::Mask, right, mask}},
                          this);
    m_linesGrid = newGrid(u"linesGrid"_s, m_linesModel, page);
    m_linesGrid->setColumnWidth(0, 110);
    m_linesGrid->setColumnWidth(1, 260);
    m_linesGrid->setColumnWidth(2, 90);
    // A double click on a line does the same as the change button, using the row under the current
    // index.
    connect(m_linesGrid, &QTableView::doubleClicked, this, &DocumentEntryScreen::startChanging);

    m_addLine = newButton(u"addLineButton"_s, EntryText::addLine(), page);
    m_changeLine = newButton(u"changeLineButton"_s, EntryText::changeLine(), page);
    m_deleteLine = newButton(u"deleteLineButton"_s, EntryText::deleteLine(), page);
    connect(m_addLine, &QPushButton::clicked, this, &DocumentEntryScreen::startAdding);
    connect(m_changeLine, &QPushButton::clicked, this, &DocumentEntryScreen::startChanging);
    connect(m_deleteLine, &QPushButton::clicked, this, &DocumentEntryScreen::deleteLine);

    // Every total figure is built the same way: right-aligned, framed and at least 140 pixels
    // wide, so the four line up in the grid beside their labels.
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
    m_searchName = newLineEdit(u"searchName"_s, page);
    m_partyModel = new RowTableModel(
        {{u"code"_s, EntryText::colCode()}, {u"name"_s, EntryText::colName()}}, this);
    m_partyGrid = newGrid(u"partyGrid"_s, m_partyModel, page);
    m_partyGrid->setColumnWidth(0, 110);
    m_takeParty = newButton(u"takePartyButton"_s, EntryText::back(), page);

    connect(m_searchName, &QLineEdit::returnPressed, this, &DocumentEntryScreen::findPartyByName);
    // The list follows the typing; Enter then moves on to the take button.
    connect(m_searchName, &QLineEdit::textEdited, this,
            &DocumentEntryScreen::showFirstPartyMatch);
    // Both a click and a double click only copy the row's name into the search field. Taking the
    // party needs the take button.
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
    // A non-empty override wins. Otherwise the port comes from the setting read at first
    // activation, for example "2" gives COM2 on Windows.
    return m_drawerOverride.isEmpty() ? CashDrawerPort::portNameFor(m_drawerPort)
                                      : m_drawerOverride;
}

DocumentEntryScreen::Page DocumentEntryScreen::page() const
{
    // This is only valid while the pages keep the order in which the constructor added them.
    return static_cast<Page>(m_pages->currentIndex());
}

void DocumentEntryScreen::showPage(Page page)
{
    m_pages->setCurrentIndex(static_cast<int>(page));
}

// Activation ---------------------------------------------------------------------------------

void DocumentEntryScreen::formActivate()
{
    // The settings are read on every activation, so a failed read only delays the setup until the
    // screen is activated again.
    const StoreResult<TradingQueries::EntrySettings> settings = TradingQueries::entrySettings(m_db);
    if (!settings.ok()) {
        reportError(settings.error);
        return; // the next activation tries again
    }
    // Every activation: the sale document kind of the settings' third view choice.
    sharedState().printSettings.takeBillDefault(settings.value.documentKind);
    // After the first successful setup, an activation only refreshes the print default above.
    if (m_activated)
        return;
    m_drawerPort = settings.value.drawerPort;
    // firstActivation returns true even for an unknown trading mode, because the screen is then
    // disabled and a retry cannot help. It returns false on a store error so the next activation
    // tries again.
    m_activated = firstActivation();
}

bool DocumentEntryScreen::firstActivation()
{
    const QString code = sharedState().tradingMode;
    m_mode = Trading::modeFromCode(code);
    // modeFromCode gives no mode for an unrecognised code. Without a model every action returns at
    // once, and the disabled screen takes no input.
    if (!m_mode) {
        reportError(EntryText::badMode().arg(code));
        setEnabled(false);
        return true;
    }
    const TradingMode mode = *m_mode;
    // The model and numbering are created before the reads that can fail, so a retry after a
    // failed read replaces them with new ones.
    m_model = std::make_unique<DocumentModel>(m_db, mode);
    m_numbering = std::make_unique<Numbering>(m_db);

    const StoreResult<QString> establishment = TradingQueries::establishmentName(m_db);
    if (!establishment.ok()) {
        reportError(establishment.error);
        return false;
    }
    const QString title = EntryText::modeTitle(mode) + establishment.value;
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

    // A StoreError tests true only when it holds an error, so success falls through to the next
    // read.
    if (StoreError p = m_numbering->readPrefixes()) {
        reportError(p);
        return false;
    }
    const StoreResult<QList<CodeName>> employees = TradingQueries::employees(m_db);
    if (!employees.ok()) {
        reportError(employees.error);
        return false;
    }
    m_employee->clear();
    for (const CodeName& emp : employees.value)
        m_employee->addItem(emp.name, emp.code);
    // With no employees nothing is selected, and employeeCode then gives an empty code for lines
    // and headers.
    m_employee->setCurrentIndex(employees.value.isEmpty() ? -1 : 0);
    const StoreResult<QList<CodeName>> projects =
        TradingQueries::projects(m_db, TradingQueries::ListOrder::Code);
    if (!projects.ok()) {
        reportError(projects.error);
        return false;
    }
    m_lineEntry->setProjects(projects.value);

    setLineButtonsVisible(false);
    clearPartyFields();
    m_partyCode->setFocus();
    return true;
}

// Party --------------------------------------------------------------------------------------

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
    m_partyAddress1->setText(party.addressLine1);
    // The second address line is trimmed and joined to the province with one space, for example
    // "Main Rd  " and "Chiang Mai" give "Main Rd Chiang Mai".
    m_partyAddress2->setText(party.addressLine2.trimmed() + u" "_s + party.province);
    m_partyPhone->setText(party.phone);
    // Each cursor goes back to the start so that long texts show their beginning rather than their
    // end.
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
    m_documentNoEdit->clear();
    m_date->clear();
    m_discount->clear();
    m_paymentTerms->setCurrentIndex(0);
    m_creditDays->setValue(0);
}

void DocumentEntryScreen::chooseParty()
{
    // m_model exists only after a mode was read, so the *m_mode below always has a value.
    if (!m_model)
        return;
    const QString code = m_partyCode->text();
    if (code.isEmpty())
        return;
    // The code is looked up among the parties of the current trading mode, so the same code can
    // name another party in another mode.
    const StoreResult<std::optional<Party>> found = TradingQueries::party(m_db, *m_mode, code);
    if (!found.ok()) {
        reportError(found.error);
        return;
    }
    if (!found.value) {
        Ask::warning(EntryText::codeNotFound());
        // The party shown before is let go: lines would otherwise go to a party no longer on
        // screen.
        m_lineEntry->clearFigures();
        goIdle();
        return;
    }
    makePartyCurrent(*found.value);
}

void DocumentEntryScreen::searchParty()
{
    if (!m_model)
        return;
    showPage(Page::PartySearch);
    m_searchName->clear();
    m_searchName->setFocus();
    const StoreResult<QList<Party>> parties = TradingQueries::parties(m_db, *m_mode);
    if (!parties.ok())
        reportError(parties.error);
    m_parties = parties.value;
    QList<RowTableModel::Row> rows;
    for (const Party& p : std::as_const(m_parties))
        rows.append({p.code, p.name});
    // Rows are added in the order of m_parties, so a grid row number also indexes m_parties. The
    // lookups that follow depend on this.
    m_partyModel->setRows({u"code"_s, u"name"_s}, std::move(rows));
    if (!m_parties.isEmpty())
        m_partyGrid->selectRow(0);
}

bool DocumentEntryScreen::showFirstPartyMatch()
{
    const QString text = m_searchName->text();
    for (int i = 0; i < m_parties.size(); ++i) {
        // Matching is by prefix in list order, and the first hit is taken. For example, with
        // "Sombat" before "Somchai", typing "Som" selects "Sombat".
        if (m_parties.at(i).name.startsWith(text)) {
            m_partyGrid->selectRow(i);
            m_partyGrid->scrollTo(m_partyModel->index(i, 0));
            return true;
        }
    }
    return false;
}

void DocumentEntryScreen::findPartyByName()
{
    if (showFirstPartyMatch())
        m_takeParty->setFocus();
}

void DocumentEntryScreen::partyRowClicked(const QModelIndex& index)
{
    // The bound check covers a grid that still shows rows after m_parties has changed.
    if (index.isValid() && index.row() < m_parties.size())
        m_searchName->setText(m_parties.at(index.row()).name);
}

void DocumentEntryScreen::takeSelectedParty()
{
    const QModelIndex current = m_partyGrid->currentIndex();
    // With no usable selection the screen only returns to the lines page, and the current party
    // stays as it was.
    if (!m_model || !current.isValid() || current.row() >= m_parties.size()) {
        showPage(Page::Lines);
        return;
    }
    // The party is read again by code because the search list may be older than the register.
    const StoreResult<std::optional<Party>> party =
        TradingQueries::party(m_db, *m_mode, m_parties.at(current.row()).code);
    if (!party.ok()) {
        reportError(party.error);
        return;
    }
    if (!party.value) { // deleted from the register meanwhile
        Ask::warning(EntryText::codeNotFound());
        goIdle();
        return;
    }
    makePartyCurrent(*party.value);
}

void DocumentEntryScreen::makePartyCurrent(const Party& party)
{
    // The party chosen before keeps its open lines, as a hold would.
    m_party = party;
    showParty(party);
    showPage(Page::Lines);
    // The open lines are read before the totals below, which decide between blank and computed
    // totals from m_lines.
    if (!refreshLines())
        return;
    // The number shown is the party's provisional one. writeLine may replace it with the number
    // the store actually uses.
    const StoreResult<QString> number = m_model->currentProvisionalNumber(party.code);
    if (!number.ok()) {
        reportError(number.error);
        return;
    }
    m_documentNo = number.value;
    m_documentNoEdit->setText(m_documentNo);
    m_date->setText(FormatThaiDate(m_model->today()));
    // The discount starts at "0.0" so that recomputeTotals and settle can parse it without the
    // cashier typing anything.
    m_discount->setText(u"0.0"_s);
    // Cash unless chosen otherwise; a credit term starts at the party's usual one.
    m_paymentTerms->setCurrentIndex(0);
    const StoreResult<int> term =
        Payments::usualTerm(m_db, Payments::directionOf(*m_mode), party.code);
    // The party's usual term is preset while the terms stay on cash, and it only matters if credit
    // is chosen.
    m_creditDays->setValue(term.value);
    if (m_lines.isEmpty())
        clearTotals();
    else
        recomputeTotals();
    setLineButtonsVisible(true);
    // Enter goes on to the first line.
    m_addLine->setFocus();
}

// Returns the screen to having no party. The lines and totals are emptied on screen only, and
// nothing in the store changes.
void DocumentEntryScreen::goIdle()
{
    showPage(Page::Lines);
    setLineButtonsVisible(false);
    clearDocumentFields();
    clearPartyFields();
    m_party = Party();
    m_documentNo.clear();
    // An empty list also empties m_lines, so the line actions and recomputeTotals treat the screen
    // as having no lines.
    showLines({});
    clearTotals();
    m_partyCode->setFocus();
}

// Lines --------------------------------------------------------------------------------------

void DocumentEntryScreen::showLines(const QList<DocumentLine>& lines)
{
    // m_lines and the grid rows are kept parallel, so a grid row number indexes m_lines.
    m_lines = lines;
    m_linesModel->setRows(lineFields(), lineRows(lines));
}

bool DocumentEntryScreen::refreshLines()
{
    const StoreResult<QList<DocumentLine>> open = m_model->openLines(m_party.code);
    if (!open.ok()) {
        reportError(open.error);
        return false;
    }
    // The current row is kept across the reload and clamped to the new size. For example, row 5
    // with 3 lines left selects row 2, and no current row (-1) selects row 0.
    const int keep = m_linesGrid->currentIndex().row();
    showLines(open.value);
    if (!m_lines.isEmpty())
        m_linesGrid->selectRow(qBound(0, keep, int(m_lines.size()) - 1));
    return true;
}

void DocumentEntryScreen::clearTotals()
{
    for (QLabel* l : {m_total, m_afterDiscount, m_vat, m_grandTotal})
        l->clear();
}

void DocumentEntryScreen::recomputeTotals()
{
    if (!m_model || m_lines.isEmpty()) {
        clearTotals();
        return;
    }
    bool ok = false;
    // Text that does not parse, such as "abc", fails here. "inf" parses but is rejected as not
    // finite.
    const double discount = m_discount->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(discount)) {
        reportError(FieldMessage::notANumber(EntryText::discount(), m_discount->text()));
        return;
    }
    // The totals come from the model for the stored document with this discount, not from the
    // figures in the grid.
    const StoreResult<DocumentTotals> totals = m_model->totals(m_documentNo, discount);
    if (!totals.ok()) {
        reportError(totals.error);
        return;
    }
    const DocumentTotals& t = totals.value;
    m_total->setText(masked(t.total));
    m_afterDiscount->setText(masked(t.afterDiscount));
    m_vat->setText(masked(t.vat));
    m_grandTotal->setText(masked(t.grandTotal));
}

void DocumentEntryScreen::startAdding()
{
    // Adding needs a current party, because the line is stored under that party's code.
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
    // The row check also covers a grid whose current row lies beyond the lines read last.
    if (!current.isValid() || current.row() >= m_lines.size())
        return;
    showPage(Page::LineEntry);
    m_lineEntry->startChanging(m_lines.at(current.row()));
}

QString DocumentEntryScreen::employeeCode() const
{
    // An empty code stands for no employee selected. It is never a row's data.
    return m_employee->currentIndex() < 0 ? QString(u""_s) : m_employee->currentData().toString();
}

void DocumentEntryScreen::writeLine(const LineValues& values, int lineId)
{
    showPage(Page::Lines);
    LineValues v = values;
    // The employee is taken from the combo at the moment of saving, not from when the entry page
    // was opened.
    v.employee = employeeCode();
    (void)runUnit([&]() -> StoreError {
        // A nonzero lineId is an existing line being changed. Zero means the panel is adding a new
        // one.
        if (lineId != 0)
            return m_model->changeLine(lineId, v);
        const StoreResult<DocumentModel::AddedLine> added =
            m_model->addLine(m_documentNo, m_party.code, v);
        if (added.ok()) {
            // Another workstation may have started the party's document meanwhile.
            m_documentNo = added.value.documentNo;
            m_documentNoEdit->setText(m_documentNo);
        }
        return added.error;
    });
    // The lines are read again whether or not the unit succeeded, so the grid always shows what
    // the store holds. The totals follow only if that read worked.
    if (refreshLines())
        recomputeTotals();
    m_addLine->setFocus(); // Enter adds the next line
}

void DocumentEntryScreen::lineEntryCancelled()
{
    showPage(Page::Lines);
    m_addLine->setFocus();
}

void DocumentEntryScreen::deleteLine()
{
    if (!m_model || m_party.code.isEmpty())
        return;
    const QModelIndex current = m_linesGrid->currentIndex();
    // The store is only changed after the user confirms. Without a valid row, nothing is asked.
    if (current.isValid() && current.row() < m_lines.size() && Ask::yesNo(EntryText::askDelete())) {
        const int lineId = m_lines.at(current.row()).lineId;
        (void)runUnit([&] { return m_model->deleteLine(lineId); });
        refreshLines();
    }
    // The totals are recomputed even when nothing was deleted, and they are cleared if no lines
    // remain.
    recomputeTotals();
}

// Hold and settle ----------------------------------------------------------------------------

void DocumentEntryScreen::hold()
{
    if (!m_model)
        return;
    bool hasLines = false;
    if (!m_party.code.isEmpty()) {
        // The model holds the party's open lines and reports whether there were any.
        const StoreResult<bool> held = m_model->hold(m_party.code);
        if (!held.ok()) {
            reportError(held.error);
            return;
        }
        hasLines = held.value;
    }
    // Without a party, or when the party has no lines, there is nothing to hold, so the screen
    // warns and returns to idle.
    if (!hasLines) {
        showPage(Page::Lines);
        Ask::warning(EntryText::nothingToHold());
        goIdle();
        return;
    }
    // The hold above is already stored when this question is asked. Answering no only keeps the
    // party on screen.
    if (!Ask::yesNo(EntryText::askHold()))
        return;
    // The connection is closed after a hold, as after a settlement, before the screen goes idle.
    m_db.close();
    goIdle();
}

void DocumentEntryScreen::settle()
{
    if (!m_model)
        return;
    QList<DocumentLine> open;
    if (!m_party.code.isEmpty()) {
        // The lines are read from the store rather than taken from m_lines, because another
        // workstation may have changed them.
        const StoreResult<QList<DocumentLine>> read = m_model->openLines(m_party.code);
        if (!read.ok()) {
            reportError(read.error);
            return;
        }
        open = read.value;
    }
    if (open.isEmpty()) {
        Ask::warning(TradingText::nothingToSettle());
        // With nothing to settle the line buttons are hidden, but the party stays on screen.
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
        reportError(FieldMessage::notANumber(EntryText::discount(), m_discount->text()));
        m_discount->setFocus();
        return;
    }
    header.employee = employeeCode();
    header.date = ParseThaiDate(m_date->text(), EntryText::date()); // shows its own message
    // ParseThaiDate gives the zero date when it cannot read the text and has already told the
    // user, so only the focus moves.
    if (header.date == ZeroDate()) {
        m_date->setFocus();
        return;
    }
    // Credit is the second terms item. The days are passed even for cash.
    header.terms = {m_paymentTerms->currentIndex() == 1, m_creditDays->value()};

    // The party's open document as stored now (another workstation may have started it).
    const DocumentModel::Settled settled =
        m_model->settle(open.first().documentNo, header, *m_numbering);
    // When the settlement does not go through, nothing is printed and m_lastSettled keeps the
    // previous sale, but the screen still closes the connection and goes idle.
    if (settled.settled) {
        clearTotals();
        // F7 uses this number to show the code again after the screen has gone idle.
        m_lastSettled = settled.documentNo;
        // Credit is offered only for credit terms, and this happens before printing, so any
        // applied credit is already stored when the document is read for print.
        if (header.terms.credit)
            offerCredit(m_party.code);
        m_print(settled.documentNo, *m_mode);
    }
    m_db.close();
    goIdle();
    // Once the document has gone to print (its preview is modal and would hide the window),
    // the customer scans the code from the screen.
    if (settled.settled)
        showPaymentQr();
}

// What the party holds unallocated is offered on its next credit document.
void DocumentEntryScreen::offerCredit(const QString& party)
{
    const Payments::Direction direction = Payments::directionOf(*m_mode);
    const StoreResult<double> credit = Payments::unallocatedCredit(m_db, direction, party);
    // A read error or an amount below kNothing ends the offer without asking. Otherwise the amount
    // is shown with two decimals, for example 1234.5 as "1,234.50".
    if (credit.error || credit.value < Payments::kNothing
        || !Ask::yesNo(PaymentText::offerCredit(FormatMask(credit.value, u"##,###,##0.00"_s))))
        return;
    if (const StoreResult<double> applied = Payments::applyCredit(m_db, direction, party);
        applied.error)
        reportError(applied.error);
}

// PromptPay -----------------------------------------------------------------------------------

PaymentQrWindow* DocumentEntryScreen::paymentQrWindow() const
{
    return m_paymentQr;
}

DocumentEntryScreen::QrOutcome DocumentEntryScreen::showPaymentQr()
{
    // Only a sale mode after a settlement during this screen's life has a code to show.
    if (m_lastSettled.isEmpty() || !m_mode || !Trading::isSale(*m_mode))
        return QrOutcome::NoCode;
    StoreResult<DocumentPrintData> data;
    {
        // A connection of its own: the screen's closes after every settlement.
        Database db;
        // The connection lives only within this block.
        data = DocumentPrint::read(db, m_lastSettled, *m_mode);
    }
    if (!data.ok()) {
        reportError(data.error);
        return QrOutcome::Failed;
    }
    const QVariantMap& est = data.value.establishment;
    const double amount = data.value.totals.grandTotal;
    // The payload is built from the establishment's OF_PROMPTPAY value and the grand total. An
    // empty payload is treated as having no identifier.
    const QString payload = PromptPay::payload(est.value(u"OF_PROMPTPAY"_s).toString(), amount);
    if (payload.isEmpty())
        return QrOutcome::NoCode;
    // Only one code window is kept. The earlier one is closed before a new one replaces the
    // pointer.
    if (m_paymentQr)
        m_paymentQr->close();
    m_paymentQr = new PaymentQrWindow(payload, amount, m_lastSettled,
                                      est.value(u"OF_NAME"_s).toString().trimmed(), this);
    m_paymentQr->show();
    m_paymentQr->raise();
    return QrOutcome::Shown;
}

void DocumentEntryScreen::showPaymentQrAgain()
{
    if (m_lastSettled.isEmpty() || !m_mode || !Trading::isSale(*m_mode)) {
        Ask::information(PaymentQrWindow::noSettledSale());
        return;
    }
    // Failed has already been reported by showPaymentQr. Only NoCode still needs its own message.
    if (showPaymentQr() == QrOutcome::NoCode)
        Ask::information(PaymentQrWindow::noIdentifier());
}

// Cash drawer and closing --------------------------------------------------------------------

void DocumentEntryScreen::openDrawer()
{
    // A new port object is made for each click. Its destructor closes the port on the early
    // returns below.
    CashDrawerPort port(drawerPortName());
    if (const QString error = port.open(); !error.isEmpty()) {
        Ask::error(EntryText::drawerFailed().arg(error));
        return;
    }
    if (const QString error = port.kick(); !error.isEmpty()) {
        Ask::error(EntryText::drawerFailed().arg(error));
        return;
    }
    // The message appears while the port is still open. The port is closed only after the message
    // has been dismissed.
    Ask::information(EntryText::drawerOpened());
    port.close();
}

void DocumentEntryScreen::exitScreen()
{
    ScreenWindow::close(this);
}

void DocumentEntryScreen::closeEvent(QCloseEvent* event)
{
    // Open lines stay open.
    m_db.close();
    // The flag is lowered here and again in the destructor, since the main window can destroy the
    // screen without closing it.
    lowerFlag();
    QWidget::closeEvent(event);
}

void registerEntryScreen()
{
    // The key matches the object name set in the constructor.
    ScreenRegistry::add(u"Tfill"_s, [] { return new DocumentEntryScreen; });
}
