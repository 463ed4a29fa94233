#include "settleddocumenteditor.h"

#include "dialogs.h"
#include "numbering.h"
#include "numbermask.h"
#include "printdocument.h"
#include "screenregistry.h"
#include "sharedhandlers.h"
#include "stock.h"
#include "productfinderscreen.h"
#include "thaitext.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Every fixed text of the screen.
namespace Text
{
QString caption(TradingMode mode)
{
    switch (mode) {
    case TradingMode::SaleFlatRate:
        return u" แก้ไขการจำหน่าย No VAT ... สำหรับ "_s;
    case TradingMode::SaleVat:
        return u" แก้ไขการจำหน่าย VAT ... สำหรับ "_s;
    case TradingMode::PurchaseFlatRate:
        return u" แก้ไขการนำเข้า No VAT ... สำหรับ "_s;
    case TradingMode::PurchaseVat:
        return u" แก้ไขการนำเข้า VAT ... สำหรับ "_s;
    }
    return {};
}
const QString qtySale = u"จำนวนจำหน่าย"_s;
const QString qtyPurchase = u"จำนวนนำเข้า"_s;

const QString billNo = u"เลขใบสำคัญ"_s;
const QString date = u"วันที่"_s;
const QString party = u"รหัสผู้ขาย"_s;
const QString find = u"ค้นหาเลขที่ใบสำคัญ"_s;
const QString print = u"พิมพ์ใบสำคัญ"_s;
const QString exit = u"เ&ลิก"_s;

const QStringList lineColumns = {u"เลขที่ใบสำคัญ"_s, u"วันที่"_s, u"ชื่ออุปกรณ์"_s,
                                 u"จำนวน"_s,         u"ราคา/หน่วย"_s, u"ลด %"_s,
                                 u"รวม"_s,           u"Paid"_s};
const QString add = u"เ&พิ่ม"_s;
const QString edit = u"แ&ก้ไข"_s;
const QString remove = u"ล&บ"_s;
const QString refresh = u"&Refresh"_s;
const QString total = u"รวม"_s;
const QString afterDiscount = u"หลังส่วนลด"_s;
const QString vat = u"ภาษี"_s;
const QString grandTotal = u"รวมทั้งสิ้น"_s;

const QString searchText = u"รายการที่ค้นหา"_s;
const QString searchBy = u"  ค้นหาโดย  "_s;
const QString byCode = u"รหัส"_s;
const QString byName = u"ชื่อ"_s;
const QString classes = u"  ประเภทสินค้า    "_s;
const QStringList classNames = {u"1 สัตว์-พืช"_s, u"2 อาหาร-ปุ๋ย"_s, u"3 อื่น ๆ"_s};
const QString code = u"รหัส"_s;
const QString name = u"ชื่อ"_s;
const QString project = u"สำหรับโครงการ"_s;
const QString available = u"จำนวนที่มี"_s;
const QString price = u"ราคาหน่วยละ"_s;
const QString discount = u"ลด %"_s;
const QString amount = u"เป็นเงิน"_s;
const QString save = u"บัน&ทึก"_s;
const QString cancel = u"&ยกเลิก"_s;

const QString findNumber = u"เลขใบสำคัญที่ต้องการค้นหา"_s;
const QString numbers = u"เลขใบสำคัญ"_s;
const QString back = u"กลับ"_s;

const QString notEnough = u"จำนวนไม่พอ... "_s;
const QString locked =
    u"ยังไม่สามารถบันทึกได้ตอนนี้ มี USER อื่น กำลัง Lock ข้อมูลอยู่ สักครู่ .. ลองใหม่..."_s;
const QString askDelete = u"ต้องการลบข้อมูลนี้ ?"_s;
const QString lineNotFound = u"ไม่พบข้อมูลนี้..."_s;

// Refusals of our own: nothing is written.
const QString noProduct = u"ยังไม่ได้เลือกสินค้า กรุณาค้นหาหรือเลือกสินค้าจากรายการก่อนบันทึก"_s;
QString codeMismatch(const QString& typed)
{
    return u"รหัส \"%1\" ไม่ตรงกับสินค้าที่เลือก กรุณาค้นหาหรือเลือกสินค้าจากรายการก่อนบันทึก"_s.arg(
        typed);
}
const QString noStockSetting =
    u"สินค้านี้ยังไม่ได้กำหนดการตัดสต็อกในทะเบียนสินค้า จึงบันทึกลงเอกสารไม่ได้"_s;
const QString quantityNotPositive = u"จำนวนต้องมากกว่า 0"_s;
const QString priceNegative = u"ราคาหน่วยละต้องไม่ติดลบ"_s;
const QString discountOutOfRange = u"ลด % ต้องอยู่ระหว่าง 0 ถึง 100"_s;
QString notANumber(const QString& text)
{
    return u"'%1' is not a valid floating point value"_s.arg(text);
}
} // namespace Text

const QString kMoney = u"##,###,##0.00"_s;

// Numbers on the line panel: the general decimal form, up to 15 significant digits.
QString general(double value)
{
    return QString::number(value, 'g', 15);
}

bool isLock(const StoreError& e)
{
    return e.code == StoreCode::TableLocked || e.code == StoreCode::RecordLocked;
}

QStandardItem* cell(const QString& text, bool number = false)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableView* makeGrid(QStandardItemModel* model, const QString& objectName, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QLineEdit* makeEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

TradingMode sharedMode()
{
    return Trading::modeFromCode(sharedState().tradingMode).value_or(TradingMode::SaleFlatRate);
}

} // namespace

SettledDocumentEditor::SettledDocumentEditor(QWidget* parent)
    : QWidget(parent), m_mode(sharedMode()), m_model(m_db, m_mode)
{
    sharedState().settledEditorOpen = true;
    m_flagRaised = true;
    setObjectName(u"Tedit_fill"_s);
    m_printHook = [](const QString& billNo, TradingMode mode, QWidget* parent) {
        printDocument(billNo, mode, parent);
    };
    buildUi();
    setWindowTitle(Text::caption(m_mode));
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
    m_linePanel->hide();
    m_lineButtons->hide();
    resize(900, 640);
}

QWidget* SettledDocumentEditor::buildHeading()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto value = [box](const QString& objectName) {
        auto* label = new QLabel(box);
        label->setObjectName(objectName);
        label->setMinimumWidth(140);
        label->setFrameShape(QFrame::StyledPanel);
        return label;
    };
    m_billNoValue = value(u"billNoValue"_s);
    m_billDateValue = value(u"billDateValue"_s);
    m_partyValue = value(u"partyValue"_s);
    row->addWidget(new QLabel(Text::billNo, box));
    row->addWidget(m_billNoValue);
    row->addWidget(new QLabel(Text::date, box));
    row->addWidget(m_billDateValue);
    row->addWidget(new QLabel(Text::party, box));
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
    m_findButton = makeButton(Text::find, u"findButton"_s, bar);
    connect(m_findButton, &QPushButton::clicked, this, &SettledDocumentEditor::openFind);
    auto* printButton = makeButton(Text::print, u"printButton"_s, bar);
    connect(printButton, &QPushButton::clicked, this, &SettledDocumentEditor::print);
    auto* exitButton = makeButton(Text::exit, u"exitButton"_s, bar);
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

    m_linesModel = new QStandardItemModel(0, int(Text::lineColumns.size()), page);
    m_linesModel->setHorizontalHeaderLabels(Text::lineColumns);
    m_linesView = makeGrid(m_linesModel, u"linesView"_s, page);
    m_linesView->setColumnWidth(0, 110);
    m_linesView->setColumnWidth(2, 230);
    connect(m_linesView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentLine(); });
    layout->addWidget(m_linesView, 1);

    m_lineButtons = new QWidget(page);
    m_lineButtons->setObjectName(u"lineButtons"_s);
    auto* buttons = new QHBoxLayout(m_lineButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_addButton = makeButton(Text::add, u"addButton"_s, m_lineButtons);
    m_editButton = makeButton(Text::edit, u"editButton"_s, m_lineButtons);
    m_deleteButton = makeButton(Text::remove, u"deleteButton"_s, m_lineButtons);
    auto* refreshButton = makeButton(Text::refresh, u"refreshButton"_s, m_lineButtons);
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
    m_vatLabel = new QLabel(Text::vat, page);
    m_vatLabel->setObjectName(u"vatLabel"_s);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_lineButtons);
    totals->addStretch();
    totals->addWidget(new QLabel(Text::total, page));
    totals->addWidget(m_totalValue);
    totals->addWidget(new QLabel(Text::afterDiscount, page));
    totals->addWidget(m_afterDiscountValue);
    totals->addWidget(m_vatLabel);
    totals->addWidget(m_vatValue);
    totals->addWidget(new QLabel(Text::grandTotal, page));
    totals->addWidget(m_grandTotalValue);
    layout->addLayout(totals);

    m_linePanel = buildLinePanel();
    layout->addWidget(m_linePanel);
    return page;
}

QWidget* SettledDocumentEditor::buildLinePanel()
{
    auto* panel = new QGroupBox(this);
    panel->setObjectName(u"linePanel"_s);
    auto* columns = new QHBoxLayout(panel);

    // Left: finding a product.
    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(Text::searchText, panel));
    m_searchEdit = makeEdit(u"searchEdit"_s, panel);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &SettledDocumentEditor::findProduct);
    searchRow->addWidget(m_searchEdit, 1);
    left->addLayout(searchRow);

    auto* choices = new QHBoxLayout;
    auto* searchByBox = new QGroupBox(Text::searchBy, panel);
    auto* searchByRow = new QHBoxLayout(searchByBox);
    m_searchBy = new QButtonGroup(this);
    const QStringList searchNames = {u"searchByCode"_s, u"searchByName"_s};
    const QStringList searchCaptions = {Text::byCode, Text::byName};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(searchCaptions.at(i), searchByBox);
        radio->setObjectName(searchNames.at(i));
        m_searchBy->addButton(radio, i);
        searchByRow->addWidget(radio);
    }
    m_searchBy->button(0)->setChecked(true);
    connect(m_searchBy, &QButtonGroup::idClicked, this, &SettledDocumentEditor::searchByChosen);
    auto* classBox = new QGroupBox(Text::classes, panel);
    auto* classRow = new QHBoxLayout(classBox);
    m_classes = new QButtonGroup(this);
    for (int i = 0; i < Text::classNames.size(); ++i) {
        auto* radio = new QRadioButton(Text::classNames.at(i), classBox);
        radio->setObjectName(u"class%1"_s.arg(i));
        m_classes->addButton(radio, i);
        classRow->addWidget(radio);
    }
    m_classes->button(0)->setChecked(true);
    connect(m_classes, &QButtonGroup::idClicked, this, &SettledDocumentEditor::classChosen);
    choices->addWidget(searchByBox);
    choices->addWidget(classBox, 1);
    left->addLayout(choices);

    m_productModel = new QStandardItemModel(0, 2, panel);
    m_productModel->setHorizontalHeaderLabels({Text::code, Text::name});
    m_productView = makeGrid(m_productModel, u"productView"_s, panel);
    m_productView->setColumnWidth(0, 110);
    m_productView->setMinimumHeight(150);
    connect(m_productView, &QTableView::clicked, this,
            [this](const QModelIndex& index) { pickProduct(index.row()); });
    left->addWidget(m_productView, 1);
    columns->addLayout(left, 3);

    // Right: the line's values.
    auto* form = new QGridLayout;
    int row = 0;
    auto addRow = [&](QLabel* label, QWidget* field) {
        form->addWidget(label, row, 0);
        form->addWidget(field, row, 1);
        ++row;
    };
    m_codeEdit = makeEdit(u"codeEdit"_s, panel);
    m_codeEdit->setMaxLength(15);
    m_nameEdit = makeEdit(u"nameEdit"_s, panel);
    m_nameEdit->setMaxLength(45);
    m_projectCombo = new QComboBox(panel);
    m_projectCombo->setObjectName(u"projectCombo"_s);
    m_availableLabel = new QLabel(Text::available, panel);
    m_availableLabel->setObjectName(u"availableLabel"_s);
    m_availableEdit = makeEdit(u"availableEdit"_s, panel);
    m_availableEdit->setReadOnly(true);
    m_qtyLabel = new QLabel(panel);
    m_qtyLabel->setObjectName(u"qtyLabel"_s);
    m_qtyEdit = makeEdit(u"qtyEdit"_s, panel);
    m_priceEdit = makeEdit(u"priceEdit"_s, panel);
    m_discEdit = makeEdit(u"discEdit"_s, panel);
    m_amountEdit = makeEdit(u"amountEdit"_s, panel);
    m_amountEdit->setReadOnly(true);
    addRow(new QLabel(Text::code, panel), m_codeEdit);
    addRow(new QLabel(Text::name, panel), m_nameEdit);
    addRow(new QLabel(Text::project, panel), m_projectCombo);
    addRow(m_availableLabel, m_availableEdit);
    addRow(m_qtyLabel, m_qtyEdit);
    addRow(new QLabel(Text::price, panel), m_priceEdit);
    addRow(new QLabel(Text::discount, panel), m_discEdit);
    addRow(new QLabel(Text::amount, panel), m_amountEdit);

    // Enter walks availability, quantity, price, discount, then save.
    connect(m_availableEdit, &QLineEdit::returnPressed, m_qtyEdit,
            [this] { m_qtyEdit->setFocus(); });
    connect(m_qtyEdit, &QLineEdit::returnPressed, this, [this] { m_priceEdit->setFocus(); });
    connect(m_priceEdit, &QLineEdit::returnPressed, this, [this] { m_discEdit->setFocus(); });
    connect(m_discEdit, &QLineEdit::returnPressed, this, [this] {
        recomputeAmount();
        m_saveButton->setFocus();
    });

    auto* buttons = new QHBoxLayout;
    m_saveButton = makeButton(Text::save, u"saveButton"_s, panel);
    auto* cancelButton = makeButton(Text::cancel, u"cancelButton"_s, panel);
    connect(m_saveButton, &QPushButton::clicked, this, &SettledDocumentEditor::save);
    connect(cancelButton, &QPushButton::clicked, this, &SettledDocumentEditor::cancel);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(cancelButton);
    form->addLayout(buttons, row, 1);
    form->setRowStretch(row + 1, 1);
    columns->addLayout(form, 2);
    return panel;
}

QWidget* SettledDocumentEditor::buildFindPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text::findNumber, page));
    m_findEdit = makeEdit(u"findEdit"_s, page);
    m_findEdit->setMaxLength(11);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &SettledDocumentEditor::findDocument);
    row->addWidget(m_findEdit, 1);
    m_backButton = makeButton(Text::back, u"backButton"_s, page);
    connect(m_backButton, &QPushButton::clicked, this, &SettledDocumentEditor::closeFind);
    row->addWidget(m_backButton);
    layout->addLayout(row);
    m_documentsModel = new QStandardItemModel(0, 1, page);
    m_documentsModel->setHorizontalHeaderLabels({Text::numbers});
    m_documentsView = makeGrid(m_documentsModel, u"documentsView"_s, page);
    connect(m_documentsView, &QTableView::clicked, this,
            [this](const QModelIndex& index) { documentClicked(index.row()); });
    connect(m_documentsView, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { documentClicked(index.row()); });
    layout->addWidget(m_documentsView, 1);
    return page;
}

// ---- activation and the document list ----

void SettledDocumentEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        formActivate();
    }
}

void SettledDocumentEditor::formActivate()
{
    StoreError e;
    const QString establishment = EditQueries::establishmentName(m_db, &e);
    if (e)
        reportError(e);
    setWindowTitle(Text::caption(m_mode) + establishment);
    m_qtyLabel->setText(Trading::isSale(m_mode) ? Text::qtySale : Text::qtyPurchase);

    Numbering numbering(m_db);
    if (StoreError p = numbering.readPrefixes())
        reportError(p);
    m_prefix = numbering.prefix(m_mode);

    m_projects = EditQueries::projects(m_db, &e);
    if (e)
        reportError(e);
    m_projectCombo->clear();
    for (const ProjectInfo& p : m_projects)
        m_projectCombo->addItem(p.name, p.code);

    loadProducts({}, EditQueries::ProductOrder::Table);

    const bool vat = Trading::isVat(m_mode);
    m_vatLabel->setVisible(vat);
    m_vatValue->setVisible(vat);

    loadDocuments();
    setCurrentDocument(m_documents.isEmpty() ? -1 : 0);
    setState(State::Browsing);
}

void SettledDocumentEditor::loadDocuments()
{
    StoreError e;
    const QList<DocumentListEntry> all =
        m_prefix.isEmpty() ? QList<DocumentListEntry>() : m_model.settledDocuments(m_prefix, &e);
    if (e)
        reportError(e);
    // Only this mode's documents: its digit follows the prefix. Another mode may share the
    // prefix, and its documents have other totals and another title.
    const QString digit = Trading::modeCode(m_mode);
    m_documents.clear();
    for (const DocumentListEntry& d : all) {
        if (!Trading::isProvisional(d.billNo) && d.billNo.mid(4, 1) == digit)
            m_documents << d;
    }
    m_documentsModel->removeRows(0, m_documentsModel->rowCount());
    for (const DocumentListEntry& d : std::as_const(m_documents))
        m_documentsModel->appendRow(cell(d.billNo));
}

QString SettledDocumentEditor::currentBillNo() const
{
    return m_current >= 0 && m_current < m_documents.size() ? m_documents.at(m_current).billNo
                                                            : QString();
}

void SettledDocumentEditor::setCurrentDocument(int index)
{
    m_current = index >= 0 && index < m_documents.size() ? index : -1;
    if (m_current >= 0) {
        const DocumentListEntry& d = m_documents.at(m_current);
        m_billNoValue->setText(u"  "_s + d.billNo);
        m_billDateValue->setText(u"  "_s + FormatThaiDate(d.billDate));
        m_documentsView->selectRow(m_current);
    } else {
        m_billNoValue->clear();
        m_billDateValue->clear();
    }
    loadLines();
}

void SettledDocumentEditor::loadLines(int selectBillId)
{
    StoreError e;
    const QString billNo = currentBillNo();
    m_lines = billNo.isEmpty() ? QList<DocumentLine>() : m_model.lines(billNo, u"0"_s, &e);
    if (e)
        reportError(e);
    QSignalBlocker block(m_linesView->selectionModel());
    m_linesModel->removeRows(0, m_linesModel->rowCount());
    int select = m_lines.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const DocumentLine& l = m_lines.at(i);
        m_linesModel->appendRow({cell(l.billNo), cell(FormatThaiDate(l.billDate)),
                                 cell(l.accessoryName), cell(general(l.qty), true),
                                 cell(FormatMask(l.price, kMoney), true),
                                 cell(general(l.discRate), true),
                                 cell(FormatMask(l.total, kMoney), true), cell(l.fgClear)});
        if (selectBillId != 0 && l.billId == selectBillId)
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
    return row >= 0 && row < m_lines.size() ? row : -1;
}

void SettledDocumentEditor::setCurrentLine(int row)
{
    if (row >= 0 && row < m_lines.size())
        m_linesView->selectRow(row);
    else
        m_linesView->setCurrentIndex({});
    showCurrentLine();
}

void SettledDocumentEditor::showCurrentLine()
{
    const int row = currentLine();
    if (row < 0) {
        m_partyValue->clear();
        return;
    }
    const DocumentLine& l = m_lines.at(row);
    m_partyValue->setText(u"  "_s + l.custNo);
    if (m_state != State::Entering)
        showProject(l.projNo);
}

void SettledDocumentEditor::recomputeTotals()
{
    QList<LineFigures> figures;
    for (const DocumentLine& l : std::as_const(m_lines))
        figures << LineFigures{l.total, l.taxRate};
    // The stored document discount counts as it does on the printed document.
    double discount = 0;
    const QString billNo = currentBillNo();
    if (!billNo.isEmpty()) {
        StoreError e;
        discount = EditQueries::headerDiscount(m_db, m_mode, billNo, &e);
        if (e)
            reportError(e);
    }
    m_totals = Trading::computeTotals(m_mode, figures, discount);
    m_totalValue->setText(FormatMask(m_totals.total, kMoney));
    m_afterDiscountValue->setText(FormatMask(m_totals.afterDiscount, kMoney));
    m_vatValue->setText(FormatMask(m_totals.vat, kMoney));
    m_grandTotalValue->setText(FormatMask(m_totals.grandTotal, kMoney));
}

void SettledDocumentEditor::updateButtons()
{
    const bool hasLines = !m_lines.isEmpty();
    m_editButton->setVisible(hasLines);
    m_deleteButton->setVisible(hasLines);
    // A new line takes its party and employee from the document's lines.
    m_addButton->setEnabled(hasLines);
}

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

QString SettledDocumentEditor::lineState() const
{
    switch (m_lineState) {
    case LineState::Add:
        return u"add"_s;
    case LineState::Edit:
        return u"edit"_s;
    case LineState::None:
        break;
    }
    return {};
}

// ---- navigator, find, refresh ----

void SettledDocumentEditor::goFirst()
{
    if (!m_documents.isEmpty())
        setCurrentDocument(0);
}

void SettledDocumentEditor::goPrior()
{
    if (m_current > 0)
        setCurrentDocument(m_current - 1);
}

void SettledDocumentEditor::goNext()
{
    if (m_current + 1 < m_documents.size())
        setCurrentDocument(m_current + 1);
}

void SettledDocumentEditor::goLast()
{
    if (!m_documents.isEmpty())
        setCurrentDocument(int(m_documents.size()) - 1);
}

void SettledDocumentEditor::openFind()
{
    if (m_state != State::Browsing)
        return;
    setState(State::Finding);
    m_findEdit->clear();
    m_findEdit->setFocus();
}

void SettledDocumentEditor::findDocument()
{
    const QString text = m_findEdit->text();
    for (int i = 0; i < m_documents.size(); ++i) {
        if (m_documents.at(i).billNo.startsWith(text, Qt::CaseInsensitive)) {
            setCurrentDocument(i);
            m_backButton->setFocus();
            return;
        }
    }
}

void SettledDocumentEditor::documentClicked(int row)
{
    if (row < 0 || row >= m_documents.size())
        return;
    m_findEdit->setText(m_documents.at(row).billNo);
    setCurrentDocument(row);
    m_backButton->setFocus();
}

void SettledDocumentEditor::closeFind()
{
    setState(State::Browsing);
}

void SettledDocumentEditor::refresh()
{
    if (m_state != State::Browsing)
        return;
    loadDocuments();
    setCurrentDocument(int(m_documents.size()) - 1);
}

// ---- the line panel ----

EditQueries::ProductOrder SettledDocumentEditor::productOrder() const
{
    return m_searchBy->checkedId() == 1 ? EditQueries::ProductOrder::Name
                                        : EditQueries::ProductOrder::Code;
}

void SettledDocumentEditor::loadProducts(const QString& kind, EditQueries::ProductOrder order)
{
    StoreError e;
    m_products = EditQueries::products(m_db, kind, order, &e);
    if (e)
        reportError(e);
    showProductList();
}

void SettledDocumentEditor::showProductList()
{
    m_productModel->removeRows(0, m_productModel->rowCount());
    for (const ProductInfo& p : std::as_const(m_products))
        m_productModel->appendRow({cell(p.code), cell(p.name)});
}

void SettledDocumentEditor::selectProductRow(const QString& code)
{
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_products.at(i).code.compare(code, Qt::CaseInsensitive) == 0) {
            m_productView->selectRow(i);
            return;
        }
    }
    m_productView->clearSelection();
}

void SettledDocumentEditor::showAvailability(const QString& cutStock)
{
    const bool tracked = cutStock == u"1"_s;
    m_availableLabel->setVisible(tracked);
    m_availableEdit->setVisible(tracked);
}

void SettledDocumentEditor::showProject(const QString& code)
{
    m_projectCombo->setCurrentIndex(code.isEmpty() ? -1 : m_projectCombo->findData(code));
}

QString SettledDocumentEditor::projectCode() const
{
    const int index = m_projectCombo->currentIndex();
    return index < 0 ? QString() : m_projectCombo->itemData(index).toString();
}

void SettledDocumentEditor::addLine()
{
    const int row = currentLine();
    if (m_state != State::Browsing || row < 0)
        return;
    const DocumentLine& l = m_lines.at(row);
    m_lineState = LineState::Add;
    m_editBillId = 0;
    m_editParty = l.custNo;
    m_editSaleNo = l.saleNo;
    m_editProduct.clear();
    m_editSn.clear();
    m_editProjType.clear();
    m_editStkPost = 0;
    m_previousQty = 0;
    m_otherProduct = false;
    m_product.reset();
    m_available = 0;
    setState(State::Entering);
    m_searchBy->button(0)->setChecked(true);
    m_productView->setEnabled(true);
    m_codeEdit->setReadOnly(false);
    m_nameEdit->setReadOnly(false);
    for (QLineEdit* field : {m_searchEdit, m_codeEdit, m_nameEdit, m_availableEdit, m_qtyEdit,
                             m_priceEdit, m_discEdit, m_amountEdit})
        field->clear();
    m_productView->clearSelection();
    m_searchEdit->setFocus();
}

void SettledDocumentEditor::editLine()
{
    const int row = currentLine();
    if (m_state != State::Browsing || row < 0)
        return;
    const int billId = m_lines.at(row).billId;
    // The line as it is now; another workstation may have changed or deleted it.
    StoreError e;
    const QList<DocumentLine> fresh = m_model.lines(currentBillNo(), u"0"_s, &e);
    if (e) {
        reportError(e);
        return;
    }
    auto it = std::find_if(fresh.cbegin(), fresh.cend(),
                           [billId](const DocumentLine& l) { return l.billId == billId; });
    if (it == fresh.cend()) {
        Ask::plain(Text::lineNotFound);
        loadLines();
        return;
    }
    const DocumentLine line = *it;
    m_lineState = LineState::Edit;
    m_editBillId = line.billId;
    m_editParty = line.custNo;
    m_editSaleNo = line.saleNo;
    m_editProduct = line.accessoryNo;
    m_editSn = line.accessorySn;
    m_editProjType = line.projType;
    m_editStkPost = line.stkPost;
    m_previousQty = line.qty;
    m_editPrice = line.price;
    m_editDisc = line.discRate;
    m_otherProduct = false;
    setState(State::Entering);
    m_searchBy->button(0)->setChecked(true);
    m_codeEdit->setReadOnly(true);
    m_nameEdit->setReadOnly(true);

    // The product list of the line's class, positioned on the line's product.
    const int classId = QStringList{u"0"_s, u"1"_s, u"2"_s}.indexOf(line.accessoryType);
    m_classes->button(classId < 0 ? 0 : classId)->setChecked(true);
    loadProducts(classId < 0 ? u"0"_s : line.accessoryType, EditQueries::ProductOrder::Code);
    m_product.reset();
    for (const ProductInfo& p : std::as_const(m_products)) {
        if (p.code.compare(line.accessoryNo, Qt::CaseInsensitive) == 0) {
            m_product = p;
            break;
        }
    }
    if (!m_product) {
        // Put on the document under another class than its own: look in the whole register.
        const QList<ProductInfo> all =
            EditQueries::products(m_db, {}, EditQueries::ProductOrder::Table, &e);
        for (const ProductInfo& p : all) {
            if (p.code.compare(line.accessoryNo, Qt::CaseInsensitive) == 0) {
                m_product = p;
                break;
            }
        }
    }
    if (!m_product) {
        // No longer in the register: the line itself tells what it was.
        ProductInfo p;
        p.code = line.accessoryNo;
        p.name = line.accessoryName;
        p.kind = line.projType;
        p.attrib = line.accessorySn;
        p.unit = line.unitName;
        p.taxRate = line.taxRate;
        p.cutStock = line.stkPost == Stock::kNotTracked ? u"0"_s : u"1"_s;
        m_product = p;
    }
    selectProductRow(line.accessoryNo);

    m_available = Stock::productBalance(m_db, line.accessoryNo, &e);
    if (e)
        reportError(e);
    m_availableEdit->setText(general(m_available));
    showAvailability(m_product->cutStock);
    m_codeEdit->setText(line.accessoryNo);
    m_nameEdit->setText(line.accessoryName);
    showProject(line.projNo);
    m_qtyEdit->setText(general(line.qty));
    m_priceEdit->setText(general(line.price));
    m_discEdit->setText(general(line.discRate));
    recomputeAmount();
    m_searchEdit->clear();
    m_qtyEdit->setFocus();
}

void SettledDocumentEditor::findProduct()
{
    const QString text = m_searchEdit->text();
    const bool byName = m_searchBy->checkedId() == 1;
    for (int i = 0; i < m_products.size(); ++i) {
        const ProductInfo& p = m_products.at(i);
        if ((byName ? p.name : p.code).startsWith(text, Qt::CaseInsensitive)) {
            m_productView->selectRow(i);
            takeProduct(p);
            break;
        }
    }
    if (m_product)
        fillAfterFind();
}

void SettledDocumentEditor::pickProduct(int row)
{
    if (m_state != State::Entering || row < 0 || row >= m_products.size())
        return;
    takeProduct(m_products.at(row));
    fillAfterFind();
}

void SettledDocumentEditor::takeProduct(const ProductInfo& product)
{
    m_product = product;
    if (m_lineState == LineState::Edit)
        m_otherProduct = product.code.compare(m_editProduct, Qt::CaseInsensitive) != 0;
}

void SettledDocumentEditor::fillAfterFind()
{
    m_codeEdit->setText(m_product->code);
    m_nameEdit->setText(m_product->name.left(45));
    StoreError e;
    m_available = Stock::productBalance(m_db, m_product->code, &e);
    if (e)
        reportError(e);
    m_availableEdit->setText(general(m_available));
    if (m_lineState == LineState::Add) {
        for (QLineEdit* field : {m_qtyEdit, m_priceEdit, m_discEdit, m_amountEdit})
            field->setText(u"0"_s);
    } else {
        m_priceEdit->setText(general(m_editPrice));
        m_discEdit->setText(general(m_editDisc));
        recomputeAmount();
    }
    showAvailability(m_product->cutStock);
    m_qtyEdit->setFocus();
}

void SettledDocumentEditor::classChosen(int id)
{
    loadProducts(QString::number(id), productOrder());
    // The availability belongs to the current product, which the class does not change.
    if (m_product)
        showAvailability(m_product->cutStock);
    else
        showAvailability(m_products.isEmpty() ? QString() : m_products.first().cutStock);
    if (m_product)
        selectProductRow(m_product->code);
}

void SettledDocumentEditor::searchByChosen(int id)
{
    const int classId = m_classes->checkedId();
    loadProducts(QString::number(classId < 0 ? 0 : classId), productOrder());
    if (m_product)
        selectProductRow(m_product->code);
    (id == 1 ? m_nameEdit : m_codeEdit)->setFocus();
}

bool SettledDocumentEditor::readFigure(QLineEdit* field, double* value)
{
    bool ok = false;
    const QString text = field->text().trimmed();
    *value = text.toDouble(&ok);
    if (!ok) {
        reportError(Text::notANumber(field->text()));
        field->setFocus();
    }
    return ok;
}

void SettledDocumentEditor::recomputeAmount()
{
    double qty = 0;
    double price = 0;
    double disc = 0;
    if (!readFigure(m_qtyEdit, &qty) || !readFigure(m_priceEdit, &price)
        || !readFigure(m_discEdit, &disc))
        return;
    m_amountEdit->setText(general(Trading::lineAmount(qty, price, disc)));
}

void SettledDocumentEditor::save()
{
    if (m_state != State::Entering || m_lineState == LineState::None)
        return;
    if (!m_product) {
        Ask::warning(Text::noProduct);
        m_searchEdit->setFocus();
        return;
    }
    // The code on the panel is the product the line is saved for; a code typed over it
    // would book the line under a product whose stock was never checked.
    if (m_codeEdit->text().trimmed().compare(m_product->code, Qt::CaseInsensitive) != 0) {
        Ask::warning(Text::codeMismatch(m_codeEdit->text().trimmed()));
        m_searchEdit->setFocus();
        return;
    }
    double qty = 0;
    double price = 0;
    double disc = 0;
    if (!readFigure(m_qtyEdit, &qty) || !readFigure(m_priceEdit, &price)
        || !readFigure(m_discEdit, &disc))
        return;
    auto refuse = [](const QString& text, QLineEdit* field) {
        Ask::warning(text);
        field->setFocus();
    };
    if (!(qty > 0))
        return refuse(Text::quantityNotPositive, m_qtyEdit);
    if (price < 0)
        return refuse(Text::priceNegative, m_priceEdit);
    if (disc < 0 || disc > 100)
        return refuse(Text::discountOutOfRange, m_discEdit);
    const QString cutStock = m_product->cutStock;
    if (cutStock != u"0"_s && cutStock != u"1"_s)
        return refuse(Text::noStockSetting, m_qtyEdit);

    // The line's earlier quantity is in the balance only while the line is saved for the same
    // product and was posted to stock.
    const bool sameLine = m_lineState == LineState::Edit && !m_otherProduct;
    const bool posted = m_editStkPost == Stock::postingCode(m_mode, u"1"_s);
    const double previous = sameLine && posted ? m_previousQty : 0;
    if (!Stock::editQuantityAllowed(m_mode, cutStock, m_available, previous, qty)) {
        Ask::warning(Text::notEnough + general(m_available));
        m_qtyEdit->setFocus();
        return;
    }

    LineValues v;
    v.accessoryNo = m_product->code;
    v.accessoryName = m_nameEdit->text();
    v.accessoryType = m_product->kind;
    v.accessorySn = sameLine ? m_editSn : m_product->attrib;
    v.projNo = projectCode();
    v.projType = sameLine ? m_editProjType : m_product->kind;
    v.qty = qty;
    v.unitName = m_product->unit;
    v.price = price;
    v.discRate = disc;
    v.taxStatus = u""_s;
    v.taxRate = m_product->taxRate;
    v.cutStock = cutStock;
    v.saleNo = m_editSaleNo;
    m_amountEdit->setText(general(Trading::lineAmount(qty, price, disc)));

    const QString billNo = currentBillNo();
    const int billId = m_lineState == LineState::Edit ? m_editBillId : 0;
    int newBillId = 0;
    StoreError last;
    const bool saved = runWithHandler(
        m_lineState == LineState::Edit ? RowOperation::Edit : RowOperation::Post,
        [&] {
            last = m_model.saveSettledLine(billNo, billId, m_editParty, v, &newBillId);
            return last;
        },
        [this] { loadLines(m_editBillId); });
    if (!saved) {
        if (isLock(last))
            Ask::warning(Text::locked);
        return; // the panel stays until a save succeeds or the user cancels
    }
    m_lineState = LineState::None;
    setState(State::Browsing);
    loadLines(billId != 0 ? billId : newBillId);
    m_editButton->setFocus();
}

void SettledDocumentEditor::cancel()
{
    if (m_state != State::Entering)
        return;
    m_lineState = LineState::None;
    setState(State::Browsing);
    showCurrentLine();
    (m_lines.isEmpty() ? m_addButton : m_editButton)->setFocus();
}

void SettledDocumentEditor::deleteLine()
{
    const int row = currentLine();
    if (m_state != State::Browsing || row < 0)
        return;
    const int billId = m_lines.at(row).billId;
    const QString billNo = currentBillNo();
    if (!Ask::yesNo(Text::askDelete)) {
        recomputeTotals();
        return;
    }
    bool headerDeleted = false;
    StoreError last;
    const bool deleted = runWithHandler(
        RowOperation::Delete,
        [&] {
            last = m_model.deleteSettledLine(billId, billNo, &headerDeleted);
            return last;
        },
        [this] { loadLines(); });
    if (!deleted) {
        if (isLock(last))
            Ask::warning(Text::locked);
        recomputeTotals();
        return;
    }
    if (headerDeleted) {
        // The document is gone: the list closes up on it.
        const int index = m_current;
        loadDocuments();
        setCurrentDocument(std::min(index, int(m_documents.size()) - 1));
    } else {
        loadLines();
        setCurrentLine(std::min(row, int(m_lines.size()) - 1));
    }
}

// ---- print and close ----

void SettledDocumentEditor::print()
{
    const QString billNo = currentBillNo();
    if (billNo.isEmpty() || !m_printHook)
        return;
    m_printHook(billNo, m_mode, this);
}

void SettledDocumentEditor::exitScreen()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void SettledDocumentEditor::closeEvent(QCloseEvent* event)
{
    m_db.close();
    sharedState().settledEditorOpen = false;
    m_flagRaised = false;
    event->accept();
}

void registerEditScreens()
{
    ScreenRegistry::add(u"Tedit_fill"_s, [] { return new SettledDocumentEditor; });
    ScreenRegistry::add(u"Tfind_product_code"_s, [] { return new ProductFinderScreen; });
}
