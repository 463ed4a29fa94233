/*
 * LineEntryPanel lets the user find a product and enter one document line's quantity, price and
 * discount, then emits saveRequested with the assembled LineValues, or cancelled. One class serves
 * two screens: Kind::Open (the entry screen, with EntryText captions and a product-name label) and
 * Kind::Settled (the edit screen, with EditText captions and its own code and name fields).
 * setupFor supplies the object names and captions, and most methods branch on m_kind. The caller
 * sets the mode and projects, then starts an entry with startAdding or startChanging. Searching,
 * list clicks and the Enter keys set m_product and the figures, and save checks them against stock
 * before emitting. lineFields and lineRows turn document lines into grid rows.
 */
#include "lineentry.h"

#include "database.h"
#include "dialogs.h"
#include "edittexts.h"
#include "entrytexts.h"
#include "gridview.h"
#include "linetexts.h"
#include "numbermask.h"
#include "rowtablemodel.h"
#include "screenparts.h"
#include "stock.h"
#include "thaitext.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using TradingQueries::ListOrder;

// What the panel shows on each screen: object names (tests find the controls by them) and
// captions.
struct LineEntryPanel::Setup {
    // Object names.
    QString panel;
    QString search;
    QString byCode;
    QString byName;
    // Object name of the product grid; tests find it under this name.
    QString list;
    QString project;
    QString available;
    QString quantity;
    QString quantityLabel;
    QString price;
    QString discount;
    QString amount;
    // Captions.
    QString searchText;
    QString searchBy;
    QString byCodeText;
    QString byNameText;
    QString classes;
    QStringList classNames;
    QString codeColumn;
    QString nameColumn;
    QString projectText;
    QString availableText;
    QString priceText;
    QString discountText;
    QString amountText;
    QString saveText;
    QString cancelText;
    QString refreshText; // empty: no refresh button
    // Pixel width given to the list's first (code) column by the constructor.
    int codeColumnWidth = 0;
};

// Kind::Open gets the entry screen's object names and texts. Every other kind falls through to the
// edit screen's set below, so tests must look for the names of the kind they build.
LineEntryPanel::Setup LineEntryPanel::setupFor(Kind kind)
{
    if (kind == Kind::Open) {
        return {.panel = u"lineEntryPage"_s,
                .search = u"searchText"_s,
                .byCode = u"byCode"_s,
                .byName = u"byName"_s,
                .list = u"productList"_s,
                .project = u"project"_s,
                .available = u"available"_s,
                .quantity = u"quantity"_s,
                .quantityLabel = u"quantityLabel"_s,
                .price = u"price"_s,
                .discount = u"discountRate"_s,
                .amount = u"amount"_s,
                .searchText = EntryText::searchText(),
                .searchBy = EntryText::searchBy(),
                .byCodeText = EntryText::byCode(),
                .byNameText = EntryText::byName(),
                .classes = EntryText::productClass(),
                .classNames = {EntryText::class0(), EntryText::class1(), EntryText::class2()},
                .codeColumn = EntryText::colCode(),
                .nameColumn = EntryText::colName(),
                .projectText = EntryText::project(),
                .availableText = EntryText::available(),
                .priceText = EntryText::unitPrice(),
                .discountText = EntryText::discountRate(),
                .amountText = EntryText::amount(),
                .saveText = EntryText::save(),
                .cancelText = EntryText::cancel(),
                .refreshText = EntryText::refresh(),
                .codeColumnWidth = 130};
    }
    return {.panel = u"lineEntry"_s,
            .search = u"searchEdit"_s,
            .byCode = u"searchByCode"_s,
            .byName = u"searchByName"_s,
            .list = u"productView"_s,
            .project = u"projectCombo"_s,
            .available = u"availableEdit"_s,
            .quantity = u"qtyEdit"_s,
            .quantityLabel = u"qtyLabel"_s,
            .price = u"priceEdit"_s,
            .discount = u"discEdit"_s,
            .amount = u"amountEdit"_s,
            .searchText = EditText::searchText(),
            .searchBy = EditText::searchBy(),
            .byCodeText = EditText::byCode(),
            .byNameText = EditText::byName(),
            .classes = EditText::productClass(),
            .classNames = EditText::classNames(),
            .codeColumn = EditText::code(),
            .nameColumn = EditText::name(),
            .projectText = EditText::project(),
            .availableText = EditText::available(),
            .priceText = EditText::price(),
            .discountText = EditText::discount(),
            .amountText = EditText::amount(),
            .saveText = EditText::save(),
            .cancelText = EditText::cancel(),
            .refreshText = {},
            .codeColumnWidth = 110};
}

LineEntryPanel::LineEntryPanel(Database& db, Kind kind, QWidget* parent)
    : QWidget(parent), m_db(db), m_kind(kind)
{
    const Setup setup = setupFor(kind);
    setObjectName(setup.panel);

    m_search = newLineEdit(setup.search, this);
    // The column keys "code" and "name" must match the keys listProducts passes to setRows.
    m_listModel =
        new RowTableModel({{u"code"_s, setup.codeColumn}, {u"name"_s, setup.nameColumn}}, this);
    m_list = newGrid(setup.list, m_listModel, this);
    m_list->setColumnWidth(0, setup.codeColumnWidth);

    auto* left = new QVBoxLayout;
    // Only Open panels create m_productName. buildSearchRow checks it for null, and showProduct is
    // reached only on Open paths. Open places the class choices above the search row; the edit
    // panel reverses the order and gives the list a minimum height.
    if (kind == Kind::Open) {
        m_search->setMaxLength(50);
        m_productName = new QLabel(this);
        m_productName->setObjectName(u"productName"_s);
        left->addWidget(buildChoices(setup));
        left->addLayout(buildSearchRow(setup));
    } else {
        left->addLayout(buildSearchRow(setup));
        left->addWidget(buildChoices(setup));
        m_list->setMinimumHeight(150);
    }
    left->addWidget(m_list, 1);

    auto* layout = new QHBoxLayout(this);
    // The stretch factors give the search side three parts of the width and the figures two.
    layout->addLayout(left, 3);
    layout->addWidget(buildFigures(setup), 2);

    // textEdited fires only on the user's typing, not on setText. takeProduct writing the code
    // into the search field therefore does not run showFirstMatch again.
    connect(m_search, &QLineEdit::returnPressed, this, &LineEntryPanel::findProduct);
    connect(m_search, &QLineEdit::textEdited, this, &LineEntryPanel::showFirstMatch);
    connect(m_list, &QTableView::clicked, this, &LineEntryPanel::pickProduct);
    connect(m_searchBy, &QButtonGroup::idClicked, this, &LineEntryPanel::searchByChanged);
    connect(m_classes, &QButtonGroup::idClicked, this, &LineEntryPanel::classChanged);
    // Enter walks the figures and ends on the save button.
    connect(m_price, &QLineEdit::returnPressed, this, [this] { m_discount->setFocus(); });
    // Enter walks the fields of an Open panel as follows. On quantity it resets the price and
    // discount and recomputes. Price moves to discount, discount recomputes and moves to amount,
    // and amount moves to save.
    if (kind == Kind::Open) {
        // QComboBox::activated fires only on the user's choice. showProject in startChanging
        // therefore does not re-read the product.
        connect(m_project, &QComboBox::activated, this, &LineEntryPanel::projectChanged);
        connect(m_quantity, &QLineEdit::returnPressed, this, &LineEntryPanel::quantityEntered);
        connect(m_discount, &QLineEdit::returnPressed, this, &LineEntryPanel::discountEntered);
        connect(m_amount, &QLineEdit::returnPressed, this, [this] { m_save->setFocus(); });
    } else {
        // On the edit panel, Enter moves from available to quantity, then to price and discount.
        // Discount recomputes the amount and moves to save, without resetting any figure.
        connect(m_availableEdit, &QLineEdit::returnPressed, this,
                [this] { m_quantity->setFocus(); });
        connect(m_quantity, &QLineEdit::returnPressed, this, [this] { m_price->setFocus(); });
        connect(m_discount, &QLineEdit::returnPressed, this, [this] {
            recomputeAmount();
            m_save->setFocus();
        });
    }
}

// m_productName is set only for Open panels, before this is called, so the name label joins the
// row only there.
QLayout* LineEntryPanel::buildSearchRow(const Setup& setup)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(setup.searchText, this));
    row->addWidget(m_search, 1);
    if (m_productName)
        row->addWidget(m_productName, 2);
    return row;
}

// Search-by ids are 0 for code and 1 for name; byName() tests for id 1. Class button ids equal
// their index in classNames.
QWidget* LineEntryPanel::buildChoices(const Setup& setup)
{
    auto* box = new QWidget(this);
    auto* searchBy = new QGroupBox(setup.searchBy, box);
    auto* searchLayout = new QHBoxLayout(searchBy);
    m_searchBy = new QButtonGroup(this);
    const QStringList names{setup.byCode, setup.byName};
    const QStringList captions{setup.byCodeText, setup.byNameText};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(captions.at(i), searchBy);
        b->setObjectName(names.at(i));
        m_searchBy->addButton(b, i);
        searchLayout->addWidget(b);
    }
    // Searching starts by code. startAdding and startChanging set this choice again.
    m_searchBy->button(0)->setChecked(true);

    auto* classes = new QGroupBox(setup.classes, box);
    auto* classLayout = new QHBoxLayout(classes);
    m_classes = new QButtonGroup(this);
    for (int i = 0; i < setup.classNames.size(); ++i) {
        auto* b = new QRadioButton(setup.classNames.at(i), classes);
        // Class buttons are named class0, class1 and so on for both kinds.
        b->setObjectName(u"class%1"_s.arg(i));
        m_classes->addButton(b, i);
        classLayout->addWidget(b);
    }
    m_classes->button(0)->setChecked(true);

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(searchBy);
    layout->addWidget(classes, 1);
    return box;
}

// The quantity label stays blank until setMode fills it.
QWidget* LineEntryPanel::buildFigures(const Setup& setup)
{
    auto* box = new QWidget(this);
    m_project = new QComboBox(box);
    m_project->setObjectName(setup.project);
    m_availableLabel = new QLabel(setup.availableText, box);
    m_availableLabel->setObjectName(u"availableLabel"_s);
    m_availableEdit = newLineEdit(setup.available, box);
    m_availableEdit->setReadOnly(true);
    m_quantityLabel = new QLabel(box);
    m_quantityLabel->setObjectName(setup.quantityLabel);
    m_quantity = newLineEdit(setup.quantity, box);
    m_price = newLineEdit(setup.price, box);
    m_discount = newLineEdit(setup.discount, box);
    m_amount = newLineEdit(setup.amount, box);
    m_amount->setReadOnly(true); // always the product of the three figures above

    m_save = newButton(u"saveButton"_s, setup.saveText, box);
    auto* cancelButton = newButton(u"cancelButton"_s, setup.cancelText, box);
    connect(m_save, &QPushButton::clicked, this, &LineEntryPanel::save);
    connect(cancelButton, &QPushButton::clicked, this, &LineEntryPanel::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(cancelButton);
    // Only Open setups carry refresh text. The refresh button runs cancel, just as the cancel
    // button does.
    if (!setup.refreshText.isEmpty()) {
        auto* refresh = newButton(u"refreshButton"_s, setup.refreshText, box);
        connect(refresh, &QPushButton::clicked, this, &LineEntryPanel::cancel);
        buttons->addWidget(refresh);
    }

    auto* form = new QFormLayout;
    // Only the edit panel gets the code and name fields, limited to 15 and 45 characters.
    // afterFinding cuts the product name to the same 45.
    if (m_kind == Kind::Open) {
        m_project->setMinimumContentsLength(18);
        for (QLineEdit* e : {m_availableEdit, m_quantity, m_price, m_discount, m_amount})
            e->setAlignment(Qt::AlignRight);
    } else {
        m_code = newLineEdit(u"codeEdit"_s, box);
        m_code->setMaxLength(15);
        m_name = newLineEdit(u"nameEdit"_s, box);
        m_name->setMaxLength(45);
        form->addRow(setup.codeColumn, m_code);
        form->addRow(setup.nameColumn, m_name);
    }
    form->addRow(setup.projectText, m_project);
    form->addRow(m_availableLabel, m_availableEdit);
    form->addRow(m_quantityLabel, m_quantity);
    form->addRow(setup.priceText, m_price);
    form->addRow(setup.discountText, m_discount);
    form->addRow(setup.amountText, m_amount);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    return box;
}

// setMode must run before an entry, because default prices, tax rates and the stock checks all
// read m_mode.
void LineEntryPanel::setMode(TradingMode mode)
{
    m_mode = mode;
    m_quantityLabel->setText(m_kind == Kind::Open ? EntryText::quantityLabel(mode)
                                                  : EditText::quantityLabel(mode));
}

// Each item shows the project name and carries its code as item data. An empty list leaves nothing
// selected.
void LineEntryPanel::setProjects(const QList<CodeName>& projects)
{
    m_project->clear();
    for (const CodeName& p : projects)
        m_project->addItem(p.name, p.code);
    m_project->setCurrentIndex(projects.isEmpty() ? -1 : 0);
}

// Returns an empty string while no project is selected, otherwise the code stored with the item.
QString LineEntryPanel::projectCode() const
{
    return m_project->currentIndex() < 0 ? QString(u""_s) : m_project->currentData().toString();
}

void LineEntryPanel::showProject(const QString& code)
{
    // An empty code clears the selection. A code not among the items also clears it, since
    // findData then returns -1.
    m_project->setCurrentIndex(code.isEmpty() ? -1 : m_project->findData(code));
}

// Empty while no entry is under way. Otherwise "edit" when a stored line is being changed, and
// "add" when a new one is being entered.
QString LineEntryPanel::lineState() const
{
    if (!m_entering)
        return {};
    return m_changing ? u"edit"_s : u"add"_s;
}

QString LineEntryPanel::productClass() const
{
    // checkedId is -1 when no button is checked, which is taken as class "0". The result is always
    // a button id written as text.
    return QString::number(qMax(0, m_classes->checkedId()));
}

// Text that is not a number selects button 0. So does a number with no button; "7", for example,
// leaves button(7) null and falls to the else branch.
void LineEntryPanel::setProductClass(const QString& productClass)
{
    bool ok = false;
    const int id = productClass.toInt(&ok);
    if (QAbstractButton* b = m_classes->button(ok ? id : 0))
        b->setChecked(true);
    else
        m_classes->button(0)->setChecked(true);
}

bool LineEntryPanel::byName() const
{
    return m_searchBy->checkedId() == 1;
}

// m_products and the grid rows stay index-aligned: row i shows m_products[i]. pickProduct,
// firstMatch and selectListRow rely on this. After a store error, the list is still filled from
// the result's value.
void LineEntryPanel::listProducts(const QString& kind, ListOrder order)
{
    const StoreResult<QList<ProductInfo>> products = TradingQueries::products(m_db, kind, order);
    if (!products.ok())
        reportError(products.error);
    m_products = products.value;
    QList<RowTableModel::Row> rows;
    rows.reserve(m_products.size());
    for (const ProductInfo& p : std::as_const(m_products))
        rows.append({p.code, p.name});
    m_listModel->setRows({u"code"_s, u"name"_s}, std::move(rows));
}

// Codes are compared ignoring case. A code not in the list clears the selection.
void LineEntryPanel::selectListRow(const QString& code)
{
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_products.at(i).code.compare(code, Qt::CaseInsensitive) == 0) {
            m_list->selectRow(i);
            return;
        }
    }
    m_list->clearSelection();
}

// Starts a new line and resets the entry state.
void LineEntryPanel::startAdding()
{
    m_entering = true;
    m_changing.reset();
    m_otherProduct = false;
    // A new line starts without a product: one carried over from the line before would be
    // written without the panel showing it.
    m_product.reset();
    // The rate stays zero until a product is taken.
    m_lineTaxRate = 0;
    m_available = 0;
    m_searchBy->button(0)->setChecked(true);
    // Open resets the class to "0" and the figures to zero, reloads class 0 in code order, and
    // hides the availability, since there is no product. The edit panel unlocks and clears its
    // fields but keeps the list it already shows.
    if (m_kind == Kind::Open) {
        setProductClass(u"0"_s);
        m_search->clear();
        for (QLineEdit* e : {m_quantity, m_price, m_amount, m_discount, m_availableEdit})
            setNumber(e, 0);
        listProducts(productClass(), ListOrder::Code);
        showProduct();
    } else {
        m_code->setReadOnly(false);
        m_name->setReadOnly(false);
        for (QLineEdit* e :
             {m_search, m_code, m_name, m_availableEdit, m_quantity, m_price, m_discount, m_amount})
            e->clear();
        m_list->clearSelection();
    }
    m_search->setFocus();
}

// Open panels ask the register by code directly. On a store error the error is reported and the
// result's value is returned all the same.
std::optional<ProductInfo> LineEntryPanel::registeredProduct(const QString& code)
{
    if (m_kind == Kind::Open) {
        const StoreResult<std::optional<ProductInfo>> found =
            TradingQueries::productByCode(m_db, code);
        if (!found.ok())
            reportError(found.error);
        return found.value;
    }
    // The list of the line's class first; a product put on the document under another class
    // than its own is looked for in the whole register.
    for (const ProductInfo& p : std::as_const(m_products)) {
        if (p.code.compare(code, Qt::CaseInsensitive) == 0)
            return p;
    }
    const StoreResult<QList<ProductInfo>> all =
        TradingQueries::products(m_db, {}, ListOrder::Table);
    if (!all.ok())
        reportError(all.error);
    for (const ProductInfo& p : all.value) {
        if (p.code.compare(code, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

// m_changing keeps a copy of the stored line. save uses it to tell how much of the shown balance
// the line already holds.
void LineEntryPanel::startChanging(const DocumentLine& line)
{
    m_entering = true;
    m_changing = line;
    m_otherProduct = false;
    m_searchBy->button(0)->setChecked(true);
    setProductClass(line.productClass);
    listProducts(productClass(), ListOrder::Code);

    m_product = registeredProduct(line.productCode);
    if (!m_product) {
        // Gone from the register: the line's own values stand for it.
        ProductInfo p;
        p.code = line.productCode;
        p.name = line.productName;
        p.kind = line.productKind;
        p.extraText = line.extraText;
        p.unit = line.unit;
        p.taxRate = line.taxRate;
        // A line posted as not tracked becomes "0" and any other posting "1". Both prices are set
        // to the line's price, so either price the mode picks gives the stored one.
        p.stockTracking = line.postingCode == Stock::kNotTracked ? u"0"_s : u"1"_s;
        p.salePrice = p.buyPrice = line.price;
        m_product = p;
    }
    // The line keeps the rate it was stored with, even if the register's rate has changed since.
    m_lineTaxRate = line.taxRate;
    selectListRow(line.productCode);
    // The project must be shown before updateAvailability, because the Open balance reads
    // projectCode().
    showProject(line.project);
    setNumber(m_quantity, line.quantity);
    setNumber(m_price, line.price);
    setNumber(m_discount, line.discountRate);
    // Open shows the stored total as it is. The edit panel locks the code and name fields and
    // recomputes the amount from the three figures.
    if (m_kind == Kind::Open) {
        m_search->setText(line.productCode);
        setNumber(m_amount, line.total);
        updateAvailability();
        showProduct();
    } else {
        m_code->setReadOnly(true);
        m_name->setReadOnly(true);
        m_code->setText(line.productCode);
        m_name->setText(line.productName);
        updateAvailability();
        recomputeAmount();
        m_search->clear();
    }
    m_quantity->setFocus();
}

// From here on, save and pickProduct do nothing. m_product and the figures are left as they are.
void LineEntryPanel::finish()
{
    m_entering = false;
    m_changing.reset();
}

// Used by cancel on Open panels. The product found is kept, and only the stock figure is reset.
void LineEntryPanel::clearFigures()
{
    for (QLineEdit* e : {m_search, m_quantity, m_price, m_amount, m_discount, m_availableEdit})
        e->clear();
    m_available = 0;
}

// ---- finding a product ----

void LineEntryPanel::takeProduct(const ProductInfo& product, std::optional<double> listTaxRate)
{
    // The product is taken in both kinds. On edit panels the figures are left to afterFinding.
    m_product = product;
    if (m_kind == Kind::Settled) {
        // m_otherProduct is set when the changed line is being moved to another code, ignoring
        // case. save then stops counting the line's old quantity as already in the balance.
        if (m_changing)
            m_otherProduct =
                product.code.compare(m_changing->productCode, Qt::CaseInsensitive) != 0;
        return;
    }
    // Typed in a flat-rate mode the line carries no rate; picked from the list it keeps the
    // product's (flat-rate totals ignore rates either way).
    m_lineTaxRate = listTaxRate ? *listTaxRate : Trading::isVat(m_mode) ? product.taxRate : 0.0;
    m_list->clearSelection();
    // The list row is matched exactly here, case included, unlike selectListRow.
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_products.at(i).code == product.code) {
            m_list->selectRow(i);
            break;
        }
    }
    m_search->setText(product.code);
    // A newly taken product starts at quantity 1 and discount 0, at its default price for the
    // mode.
    setNumber(m_quantity, 1);
    setNumber(m_discount, 0);
    setNumber(m_price, product.defaultPrice(m_mode));
    setNumber(m_amount, Trading::lineAmount(1, product.defaultPrice(m_mode), 0));
}

// Looks a product up in the register by code or by name, and takes it when found.
void LineEntryPanel::findOpen(const QString& text, bool byCode, std::optional<double> listTaxRate)
{
    // Empty text skips the lookup but still refreshes the stock and resets the quantity to 1.
    if (!text.isEmpty()) {
        const StoreResult<std::optional<ProductInfo>> found =
            byCode ? TradingQueries::productByCode(m_db, text)
                   : TradingQueries::productByName(m_db, text);
        // A store error leaves the product and all figures untouched.
        if (!found.ok()) {
            reportError(found.error);
            return;
        }
        // A text that finds nothing shows nothing: the product found before stays current.
        if (found.value)
            takeProduct(*found.value, listTaxRate);
    }
    updateAvailability();
    showProduct();
    // The quantity is selected so that the next keys typed replace it.
    setNumber(m_quantity, 1);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

// Open panels look the text up in the register. Edit panels look in the list already loaded.
void LineEntryPanel::findProduct()
{
    const QString text = m_search->text();
    if (m_kind == Kind::Open) {
        findOpen(text, !byName(), std::nullopt);
        return;
    }
    // If nothing matches, a product taken earlier still goes through afterFinding. On a new line
    // that resets its figures to 0.
    if (const int found = firstMatch(text); found >= 0) {
        m_list->selectRow(found);
        takeProduct(m_products.at(found), std::nullopt);
    }
    if (m_product)
        afterFinding();
}

// Matches by prefix, ignoring case, on the name or the code as the radio buttons choose. Empty
// text matches row 0, so Enter on an empty search on an edit panel takes the first product listed.
int LineEntryPanel::firstMatch(const QString& text) const
{
    for (int i = 0; i < m_products.size(); ++i) {
        const ProductInfo& p = m_products.at(i);
        if ((byName() ? p.name : p.code).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Only highlights the row and scrolls it into view; it does not take the product. Empty text
// clears the highlight.
void LineEntryPanel::showFirstMatch(const QString& text)
{
    const int found = text.isEmpty() ? -1 : firstMatch(text);
    if (found < 0) {
        m_list->clearSelection();
        return;
    }
    m_list->selectRow(found);
    m_list->scrollTo(m_listModel->index(found, 0));
}

// Edit screen: the product found goes into the code and name fields; a new line starts from
// nothing, a changed one keeps its price and discount.
void LineEntryPanel::afterFinding()
{
    // Callers call this only with m_product set.
    m_code->setText(m_product->code);
    m_name->setText(m_product->name.left(45));
    updateAvailability();
    // A changed line keeps its stored price and discount even when another product was found. A
    // new line gets "0" in every figure.
    if (m_changing) {
        setNumber(m_price, m_changing->price);
        setNumber(m_discount, m_changing->discountRate);
        recomputeAmount();
    } else {
        for (QLineEdit* e : {m_quantity, m_price, m_discount, m_amount})
            e->setText(u"0"_s);
    }
    m_quantity->setFocus();
}

// Clicks are ignored outside an entry and on rows beyond the loaded list.
void LineEntryPanel::pickProduct(const QModelIndex& index)
{
    if (!m_entering || !index.isValid() || index.row() >= m_products.size())
        return;
    const ProductInfo row = m_products.at(index.row());
    if (m_kind == Kind::Open) {
        // The search field shows the name or the code, as the radio buttons choose, but the lookup
        // is by code and carries the row's tax rate.
        m_search->setText(byName() ? row.name : row.code);
        // The row names its product by code; a name may be shared by several products.
        findOpen(row.code, true, row.taxRate);
        return;
    }
    takeProduct(row, std::nullopt);
    afterFinding();
}

// Open always lists in code order. The edit panel follows the search-by choice.
void LineEntryPanel::classChanged()
{
    if (m_kind == Kind::Open) {
        listProducts(productClass(), ListOrder::Code);
        return;
    }
    listProducts(productClass(), byName() ? ListOrder::Name : ListOrder::Code);
    // The availability belongs to the current product, which the class does not change.
    if (m_product) {
        showAvailability(m_product->stockTracking);
        selectListRow(m_product->code);
    } else {
        showAvailability(m_products.isEmpty() ? QString() : m_products.first().stockTracking);
    }
}

// Open only clears the search text. The edit panel reorders the list, keeps the current product
// selected, and focuses its name or code field.
void LineEntryPanel::searchByChanged()
{
    if (m_kind == Kind::Open) {
        m_search->clear();
        m_search->setFocus();
        return;
    }
    listProducts(productClass(), byName() ? ListOrder::Name : ListOrder::Code);
    if (m_product)
        selectListRow(m_product->code);
    (byName() ? m_name : m_code)->setFocus();
}

// Runs when the user picks another project.
void LineEntryPanel::projectChanged()
{
    if (m_product) {
        // Read the product again (it may have changed in the register); the line keeps the
        // tax rate it was found or picked with.
        const StoreResult<std::optional<ProductInfo>> again =
            TradingQueries::productByCode(m_db, m_product->code);
        if (!again.ok())
            reportError(again.error);
        else if (again.value)
            m_product = again.value;
    }
    // The stock is read again for the new project, and the quantity goes back to 1. The price and
    // discount are left as they were.
    updateAvailability();
    showProduct();
    setNumber(m_quantity, 1);
    m_quantity->setFocus();
    m_quantity->selectAll();
}

// The entry screen shows the stock of the line's project, the edit screen that of the product.
void LineEntryPanel::updateAvailability()
{
    // The figure stays 0 while no product is taken. On a store error it takes the result's value
    // after reporting the error.
    m_available = 0;
    if (m_product) {
        const StoreResult<double> balance =
            m_kind == Kind::Open ? Stock::projectBalance(m_db, m_product->code, projectCode())
                                 : Stock::productBalance(m_db, m_product->code);
        if (!balance.ok())
            reportError(balance.error);
        m_available = balance.value;
    }
    setNumber(m_availableEdit, m_available);
    // Only edit panels toggle the availability here; Open panels do it in showProduct.
    if (m_kind == Kind::Settled && m_product)
        showAvailability(m_product->stockTracking);
}

// The availability is shown for stock-tracked products only.
void LineEntryPanel::showAvailability(const QString& stockTracking)
{
    // Only "1" counts as tracked. "0", empty or any other text hides both the label and the field.
    const bool tracked = stockTracking == u"1"_s;
    m_availableLabel->setVisible(tracked);
    m_availableEdit->setVisible(tracked);
}

// Open panels only: m_productName exists only there.
void LineEntryPanel::showProduct()
{
    showAvailability(m_product ? m_product->stockTracking : QString());
    m_productName->setText(m_product ? m_product->name : QString());
}

// ---- figures ----

void LineEntryPanel::quantityEntered()
{
    // An unreadable quantity stops here with the error already reported.
    if (!figure(m_quantity, LineText::quantityField()))
        return;
    // A valid quantity resets the discount to 0 and the price to the product's default, or 0
    // without a product. A price typed before Enter on the quantity is therefore overwritten.
    setNumber(m_discount, 0);
    setNumber(m_price, m_product ? m_product->defaultPrice(m_mode) : 0.0);
    if (recomputeAmount())
        m_price->setFocus();
}

void LineEntryPanel::discountEntered()
{
    if (recomputeAmount())
        m_amount->setFocus();
}

// Warns, then focuses the offending field with its text selected so that typing replaces it.
void LineEntryPanel::refuse(const QString& message, QLineEdit* edit)
{
    Ask::warning(message);
    edit->setFocus();
    edit->selectAll();
}

// The text is trimmed and parsed as a plain number without group separators, so "1,000" fails.
// Infinite and NaN results are refused as well.
std::optional<double> LineEntryPanel::figure(QLineEdit* edit, const QString& field)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        return value;
    reportError(FieldMessage::notANumber(field, edit->text()));
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

// Checks run in this order, and the first failure stops with its field focused: quantity above 0,
// price at least 0, discount from 0 to 100 inclusive, then whether the amount fits. Quantity 0 is
// refused and discount 100 passes. An amount too large focuses the quantity.
std::optional<LineEntryPanel::Figures> LineEntryPanel::checkedFigures()
{
    const auto quantity = figure(m_quantity, LineText::quantityField());
    if (!quantity)
        return std::nullopt;
    if (!(*quantity > 0)) {
        refuse(LineText::quantityNotPositive(), m_quantity);
        return std::nullopt;
    }
    const auto price = figure(m_price, LineText::priceField());
    if (!price)
        return std::nullopt;
    if (*price < 0) {
        refuse(LineText::priceNegative(), m_price);
        return std::nullopt;
    }
    const auto discount = figure(m_discount, LineText::discountField());
    if (!discount)
        return std::nullopt;
    if (*discount < 0 || *discount > 100) {
        refuse(LineText::discountOutOfRange(), m_discount);
        return std::nullopt;
    }
    if (!Trading::amountFits(Trading::lineAmount(*quantity, *price, *discount))) {
        refuse(LineText::amountTooLarge(), m_quantity);
        return std::nullopt;
    }
    return Figures{*quantity, *price, *discount};
}

// Parses the figures only, with no range checks: a negative price still gives an amount here. Only
// checkedFigures enforces the ranges.
bool LineEntryPanel::recomputeAmount()
{
    const auto quantity = figure(m_quantity, LineText::quantityField());
    if (!quantity)
        return false;
    const auto price = figure(m_price, LineText::priceField());
    if (!price)
        return false;
    const auto discount = figure(m_discount, LineText::discountField());
    if (!discount)
        return false;
    setNumber(m_amount, Trading::lineAmount(*quantity, *price, *discount));
    return true;
}

// All figures are written through PlainNumber, the same form figure() reads back.
void LineEntryPanel::setNumber(QLineEdit* edit, double value)
{
    edit->setText(PlainNumber(value));
}

// ---- save and cancel ----

void LineEntryPanel::save()
{
    // Ignored outside an entry.
    if (!m_entering)
        return;
    if (!m_product) {
        Ask::warning(LineText::noProduct());
        m_search->setFocus();
        return;
    }
    // Edit screen: the code on the panel is the product the line is saved for; a code typed
    // over it would book the line under a product whose stock was never checked.
    if (m_kind == Kind::Settled &&
        m_code->text().trimmed().compare(m_product->code, Qt::CaseInsensitive) != 0) {
        Ask::warning(EditText::codeMismatch().arg(m_code->text().trimmed()));
        m_search->setFocus();
        return;
    }
    const std::optional<Figures> figures = checkedFigures();
    if (!figures)
        return;
    // The stock setting is read once, and both the checks and the emitted values use this copy.
    const QString stockTracking = m_product->stockTracking;

    LineValues v;
    v.productCode = m_product->code;
    v.project = projectCode();
    v.quantity = figures->quantity;
    v.unit = m_product->unit;
    v.price = figures->price;
    v.discountRate = figures->discountRate;
    v.stockTracking = stockTracking;
    if (m_kind == Kind::Open) {
        // The balance shown already counts the stored line being changed as an issue; the same
        // line of the same product and project may take that quantity again.
        double available = m_available;
        // For example, a shown balance of 5 and a stored issue of 3 of the same product and
        // project give 8 that may be entered. The codes are compared with case, and the posting
        // must be an issue.
        if (m_changing && m_changing->postingCode == Stock::kIssue &&
            m_changing->productCode == m_product->code && m_changing->project == projectCode())
            available += m_changing->quantity;
        if (!Stock::entryQuantityAllowed(m_mode, stockTracking, available, figures->quantity)) {
            refuse(EntryText::notEnough(), m_quantity);
            return;
        }
        // Open lines take the product's name, the class chosen on the panel and an empty extra
        // text. The tax status is empty in VAT modes and "0" otherwise, and the rate is the one
        // fixed when the product was taken.
        v.productName = m_product->name;
        v.productClass = productClass();
        v.extraText = u""_s;
        v.productKind = m_product->kind;
        v.taxStatus = Trading::isVat(m_mode) ? u""_s : u"0"_s;
        v.taxRate = m_lineTaxRate;
    } else {
        // Tracked ("1") and untracked ("0") are the only settings the edit panel accepts.
        if (stockTracking != u"0"_s && stockTracking != u"1"_s) {
            refuse(EditText::noStockSetting(), m_quantity);
            return;
        }
        // The line's earlier quantity is in the balance only while the line is saved for the
        // same product and was posted to stock.
        const bool sameLine = m_changing && !m_otherProduct;
        const bool posted =
            m_changing && m_changing->postingCode == Stock::postingCode(m_mode, u"1"_s);
        // For example, changing a posted line of 4 without moving it to another product passes 4
        // as the earlier quantity. Moving it to another product passes 0.
        const double previous = sameLine && posted ? m_changing->quantity : 0;
        if (!Stock::editQuantityAllowed(m_mode, stockTracking, m_available, previous,
                                        figures->quantity)) {
            refuse(EditText::notEnough() + PlainNumber(m_available), m_quantity);
            return;
        }
        // The name comes from the name field, which is locked only while a line is being changed.
        // The class is the product's kind, unlike on Open panels.
        v.productName = m_name->text();
        v.productClass = m_product->kind;
        // When the line stays on its own product, it keeps its stored extra text and kind.
        v.extraText = sameLine ? m_changing->extraText : m_product->extraText;
        v.productKind = sameLine ? m_changing->productKind : m_product->kind;
        v.taxStatus = u""_s;
        // The rate always comes from the register here, never from m_lineTaxRate.
        v.taxRate = m_product->taxRate;
    }
    // The amount is refreshed from the checked figures before emitting. The entry stays open until
    // the caller calls finish.
    setNumber(m_amount, Trading::lineAmount(v.quantity, v.price, v.discountRate));
    Q_EMIT saveRequested(v, lineId());
}

// Open clears the figures first, and the edit panel leaves its fields as they are. Neither ends
// the entry: m_entering stays set until finish.
void LineEntryPanel::cancel()
{
    if (m_kind == Kind::Open)
        clearFigures();
    Q_EMIT cancelled();
}

// ---- the line grids ----

QStringList lineFields()
{
    // Eleven keys in the order lineRows fills each row. The two must change together.
    return {u"lineId"_s,       u"documentNo"_s, u"date"_s,     u"productCode"_s,
            u"productName"_s,  u"project"_s,    u"quantity"_s, u"price"_s,
            u"discountRate"_s, u"total"_s,      u"openFlag"_s};
}

// One row per line, with the values in lineFields order and the lines in their given order.
QList<QList<QVariant>> lineRows(const QList<DocumentLine>& lines)
{
    QList<QList<QVariant>> rows;
    rows.reserve(lines.size());
    for (const DocumentLine& l : lines) {
        rows.append({l.lineId, l.documentNo, l.date, l.productCode, l.productName, l.project,
                     l.quantity, l.price, l.discountRate, l.total, l.openFlag});
    }
    return rows;
}
