#include "lineentry.h"

#include "database.h"
#include "dialogs.h"
#include "stock.h"
#include "entrytexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using EntryQueries::Product;

namespace
{

// Figures on this page are in the general decimal form: up to 15 significant digits, no
// grouping.
QString general(double value)
{
    return QString::number(value, 'g', 15);
}

QLineEdit* figureEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

LineEntryPage::LineEntryPage(Database& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(u"lineEntryPage"_s);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"searchText"_s);
    m_search->setMaxLength(50);
    m_productName = new QLabel(this);
    m_productName->setObjectName(u"productName"_s);

    m_listModel = new ListRowsModel<Product>(
        {{EntryText::colCode(), [](const Product& p) { return p.code; }},
         {EntryText::colName(), [](const Product& p) { return p.name; }}},
        this);
    m_list = new QTableView(this);
    m_list->setObjectName(u"productList"_s);
    m_list->setModel(m_listModel);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 130);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(EntryText::searchText(), this));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_productName, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(buildChoices());
    left->addLayout(searchRow);
    left->addWidget(m_list, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(buildFigures(), 2);

    connect(m_search, &QLineEdit::returnPressed, this, &LineEntryPage::findProduct);
    connect(m_list, &QTableView::clicked, this, &LineEntryPage::pickProduct);
    connect(m_project, &QComboBox::activated, this, &LineEntryPage::projectChanged);
    connect(m_quantity, &QLineEdit::returnPressed, this, &LineEntryPage::quantityEntered);
    connect(m_price, &QLineEdit::returnPressed, this, [this] { m_discount->setFocus(); });
    connect(m_discount, &QLineEdit::returnPressed, this, &LineEntryPage::discountEntered);
    connect(m_amount, &QLineEdit::returnPressed, this, [this] { m_save->setFocus(); });
}

QWidget* LineEntryPage::buildChoices()
{
    auto* box = new QWidget(this);
    auto* searchBy = new QGroupBox(EntryText::searchBy(), box);
    m_byCode = new QRadioButton(EntryText::byCode(), searchBy);
    m_byCode->setObjectName(u"byCode"_s);
    m_byName = new QRadioButton(EntryText::byName(), searchBy);
    m_byName->setObjectName(u"byName"_s);
    m_byCode->setChecked(true);
    auto* searchLayout = new QHBoxLayout(searchBy);
    searchLayout->addWidget(m_byCode);
    searchLayout->addWidget(m_byName);
    connect(m_byCode, &QRadioButton::clicked, this, &LineEntryPage::searchByChanged);
    connect(m_byName, &QRadioButton::clicked, this, &LineEntryPage::searchByChanged);

    auto* classes = new QGroupBox(EntryText::productClass(), box);
    m_classes = new QButtonGroup(this);
    auto* classLayout = new QHBoxLayout(classes);
    const QStringList captions{EntryText::class0(), EntryText::class1(), EntryText::class2()};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions.at(i), classes);
        b->setObjectName(u"class%1"_s.arg(i));
        m_classes->addButton(b, i);
        classLayout->addWidget(b);
    }
    m_classes->button(0)->setChecked(true);
    connect(m_classes, &QButtonGroup::idClicked, this, &LineEntryPage::classChanged);

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(searchBy);
    layout->addWidget(classes, 1);
    return box;
}

QWidget* LineEntryPage::buildFigures()
{
    auto* box = new QWidget(this);
    m_project = new QComboBox(box);
    m_project->setObjectName(u"project"_s);
    m_project->setMinimumContentsLength(18);
    m_availableLabel = new QLabel(EntryText::available(), box);
    m_availableEdit = figureEdit(u"available"_s, box);
    m_availableEdit->setReadOnly(true);
    m_quantityLabel = new QLabel(box);
    m_quantityLabel->setObjectName(u"quantityLabel"_s);
    m_quantity = figureEdit(u"quantity"_s, box);
    m_price = figureEdit(u"price"_s, box);
    m_discount = figureEdit(u"discountRate"_s, box);
    m_amount = figureEdit(u"amount"_s, box);
    m_amount->setReadOnly(true); // always the product of the three figures above

    m_save = new QPushButton(EntryText::save(), box);
    m_save->setObjectName(u"saveButton"_s);
    m_save->setAutoDefault(false);
    auto* cancelButton = new QPushButton(EntryText::cancel(), box);
    cancelButton->setObjectName(u"cancelButton"_s);
    auto* refresh = new QPushButton(EntryText::refresh(), box);
    refresh->setObjectName(u"refreshButton"_s);
    connect(m_save, &QPushButton::clicked, this, &LineEntryPage::save);
    connect(cancelButton, &QPushButton::clicked, this, &LineEntryPage::cancel);
    connect(refresh, &QPushButton::clicked, this, &LineEntryPage::cancel);

    auto* form = new QFormLayout;
    form->addRow(EntryText::project(), m_project);
    form->addRow(m_availableLabel, m_availableEdit);
    form->addRow(m_quantityLabel, m_quantity);
    form->addRow(EntryText::unitPrice(), m_price);
    form->addRow(EntryText::discountRate(), m_discount);
    form->addRow(EntryText::amount(), m_amount);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(cancelButton);
    buttons->addWidget(refresh);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    return box;
}

void LineEntryPage::setMode(TradingMode mode)
{
    m_mode = mode;
    m_quantityLabel->setText(EntryText::quantityLabel(mode));
}

void LineEntryPage::setProjects(const QList<EntryQueries::CodeName>& projects)
{
    m_project->clear();
    for (const EntryQueries::CodeName& p : projects)
        m_project->addItem(p.name, p.code);
    m_project->setCurrentIndex(projects.isEmpty() ? -1 : 0);
}

QString LineEntryPage::projectCode() const
{
    return m_project->currentIndex() < 0 ? QString(u""_s) : m_project->currentData().toString();
}

QString LineEntryPage::productClass() const
{
    return QString::number(qMax(0, m_classes->checkedId()));
}

void LineEntryPage::setProductClass(const QString& productClass)
{
    bool ok = false;
    const int id = productClass.toInt(&ok);
    if (QAbstractButton* b = m_classes->button(ok ? id : 0))
        b->setChecked(true);
    else
        m_classes->button(0)->setChecked(true);
}

bool LineEntryPage::byCode() const
{
    return m_byCode->isChecked();
}

void LineEntryPage::loadProductList()
{
    StoreError e;
    m_listModel->setRows(EntryQueries::productsOfClass(m_db, productClass(), &e));
    if (e)
        reportError(e);
}

void LineEntryPage::startAdding()
{
    m_billId = 0;
    m_changing.reset();
    // A new line starts without a product: one carried over from the line before would be
    // written without the page showing it.
    m_product.reset();
    m_lineTaxRate = 0;
    m_byCode->setChecked(true);
    setProductClass(u"0"_s);
    m_search->clear();
    setNumber(m_quantity, 0);
    setNumber(m_price, 0);
    setNumber(m_amount, 0);
    setNumber(m_discount, 0);
    m_available = 0;
    setNumber(m_availableEdit, 0);
    loadProductList();
    showProduct();
    m_search->setFocus();
}

void LineEntryPage::startChanging(const DocumentLine& line)
{
    m_billId = line.billId;
    m_changing = line;
    m_byCode->setChecked(true);
    setProductClass(line.accessoryType);
    loadProductList();

    StoreError e;
    std::optional<Product> product = EntryQueries::productByCode(m_db, line.accessoryNo, &e);
    if (e)
        reportError(e);
    if (!product) {
        // Gone from the register: the line's own values stand for it.
        Product p;
        p.code = line.accessoryNo;
        p.name = line.accessoryName;
        p.unit = line.unitName;
        p.type = line.projType;
        p.cutStock = line.stkPost == Stock::kNotTracked ? u"0"_s : u"1"_s;
        p.salePrice = p.buyPrice = line.price;
        product = p;
    }
    m_product = product;
    m_lineTaxRate = line.taxRate;
    const auto& rows = m_listModel->rows();
    m_list->clearSelection();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).code.compare(line.accessoryNo, Qt::CaseInsensitive) == 0) {
            m_list->selectRow(i);
            break;
        }
    }
    m_search->setText(line.accessoryNo);
    m_project->setCurrentIndex(m_project->findData(line.projNo));

    setNumber(m_quantity, line.qty);
    setNumber(m_price, line.price);
    setNumber(m_discount, line.discRate);
    setNumber(m_amount, line.total);
    updateAvailability();
    showProduct();
    m_quantity->setFocus();
}

void LineEntryPage::clearFigures()
{
    m_search->clear();
    m_quantity->clear();
    m_price->clear();
    m_amount->clear();
    m_discount->clear();
    m_availableEdit->clear();
    m_available = 0;
}

void LineEntryPage::takeProduct(const Product& product, double taxRate)
{
    m_product = product;
    m_lineTaxRate = taxRate;
    m_list->clearSelection();
    const auto& rows = m_listModel->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).code == product.code) {
            m_list->selectRow(i);
            break;
        }
    }
    m_search->setText(product.code);
    setNumber(m_quantity, 1);
    setNumber(m_discount, 0);
    setNumber(m_price, product.defaultPrice(m_mode));
    setNumber(m_amount, Trading::lineAmount(1, product.defaultPrice(m_mode), 0));
}

void LineEntryPage::findBy(const QString& text, bool code, std::optional<double> listTaxRate)
{
    if (!text.isEmpty()) {
        StoreError e;
        const std::optional<Product> found = code ? EntryQueries::productByCode(m_db, text, &e)
                                                  : EntryQueries::productByName(m_db, text, &e);
        if (e) {
            reportError(e);
            return;
        }
        // A text that finds nothing shows nothing: the product found before stays current.
        if (found) {
            // Typed in a flat-rate mode the line carries no rate; picked from the list it
            // keeps the product's (flat-rate totals ignore rates either way).
            const double rate = listTaxRate              ? *listTaxRate
                                : Trading::isVat(m_mode) ? found->taxRate
                                                         : 0.0;
            takeProduct(*found, rate);
        }
    }
    updateAvailability();
    showProduct();
    setNumber(m_quantity, 1);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void LineEntryPage::findProduct()
{
    findBy(m_search->text(), byCode(), std::nullopt);
}

void LineEntryPage::pickProduct(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_listModel->rows().size())
        return;
    const Product row = m_listModel->rows().at(index.row());
    m_search->setText(byCode() ? row.code : row.name);
    // The row names its product by code; a name may be shared by several products.
    findBy(row.code, true, row.taxRate);
}

void LineEntryPage::classChanged()
{
    loadProductList();
}

void LineEntryPage::searchByChanged()
{
    m_search->clear();
    m_search->setFocus();
}

void LineEntryPage::projectChanged()
{
    if (m_product) {
        // Read the product again (it may have changed in the register); the line keeps the
        // tax rate it was found or picked with.
        StoreError e;
        if (const auto again = EntryQueries::productByCode(m_db, m_product->code, &e))
            m_product = again;
        if (e)
            reportError(e);
    }
    updateAvailability();
    showProduct();
    setNumber(m_quantity, 1);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void LineEntryPage::updateAvailability()
{
    m_available = 0;
    if (m_product) {
        StoreError e;
        m_available = Stock::projectBalance(m_db, m_product->code, projectCode(), &e);
        if (e)
            reportError(e);
    }
    setNumber(m_availableEdit, m_available);
}

void LineEntryPage::showProduct()
{
    // The availability is shown for stock-tracked products only.
    const bool tracked = m_product && m_product->cutStock == u"1"_s;
    m_availableLabel->setVisible(tracked);
    m_availableEdit->setVisible(tracked);
    m_productName->setText(m_product ? m_product->name : QString());
}

void LineEntryPage::quantityEntered()
{
    if (!number(m_quantity, m_quantityLabel->text()))
        return;
    setNumber(m_discount, 0);
    setNumber(m_price, m_product ? m_product->defaultPrice(m_mode) : 0.0);
    if (recomputeAmount())
        m_price->setFocus();
}

void LineEntryPage::discountEntered()
{
    if (recomputeAmount())
        m_amount->setFocus();
}

std::optional<double> LineEntryPage::number(QLineEdit* edit, const QString& caption)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        return value;
    reportError(EntryText::notANumber().arg(caption, edit->text()));
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

bool LineEntryPage::recomputeAmount()
{
    const auto qty = number(m_quantity, m_quantityLabel->text());
    if (!qty)
        return false;
    const auto price = number(m_price, EntryText::unitPrice());
    if (!price)
        return false;
    const auto disc = number(m_discount, EntryText::discountRate());
    if (!disc)
        return false;
    setNumber(m_amount, Trading::lineAmount(*qty, *price, *disc));
    return true;
}

void LineEntryPage::setNumber(QLineEdit* edit, double value)
{
    edit->setText(general(value));
}

void LineEntryPage::save()
{
    if (!m_product) {
        Ask::warning(EntryText::noProduct());
        m_search->setFocus();
        return;
    }
    const auto qty = number(m_quantity, m_quantityLabel->text());
    if (!qty)
        return;
    const auto price = number(m_price, EntryText::unitPrice());
    if (!price)
        return;
    const auto disc = number(m_discount, EntryText::discountRate());
    if (!disc)
        return;

    // The balance shown already counts the stored line being changed as an issue; the same
    // line of the same product and project may take that quantity again.
    double available = m_available;
    if (m_changing && m_changing->stkPost == Stock::kIssue &&
        m_changing->accessoryNo == m_product->code && m_changing->projNo == projectCode())
        available += m_changing->qty;
    if (!Stock::entryQuantityAllowed(m_mode, m_product->cutStock, available, *qty)) {
        Ask::warning(EntryText::notEnough());
        m_quantity->setFocus();
        m_quantity->selectAll();
        return;
    }
    setNumber(m_amount, Trading::lineAmount(*qty, *price, *disc));

    LineValues v;
    v.accessoryNo = m_product->code;
    v.accessoryName = m_product->name;
    v.accessoryType = productClass();
    v.accessorySn = u""_s;
    v.projNo = projectCode();
    v.projType = m_product->type;
    v.qty = *qty;
    v.unitName = m_product->unit;
    v.price = *price;
    v.discRate = *disc;
    v.taxStatus = Trading::isVat(m_mode) ? u""_s : u"0"_s;
    v.taxRate = m_lineTaxRate;
    v.cutStock = m_product->cutStock;
    Q_EMIT saveRequested(v, m_billId);
}

void LineEntryPage::cancel()
{
    clearFigures();
    Q_EMIT cancelled();
}
