/*
 * Implements the product report screens on ReportScreen. ProductReport adds a name search box,
 * "show all", a sort choice and a per-class print title to its subclasses. ProductStockReport
 * lists one class's products, and each streamed row gets its remaining quantity from balances read
 * once per run. ProjectStockReport lists product–project pairs; the store computes movement sums
 * per pair, and each row combines them with the opening quantity. FeedUseReport lists one
 * project's feed purchase lines, picked through a project pick list, with each line's share of its
 * document and running totals under the grid.
 */
#include "productreports.h"
#include "chartdata.h"
#include "chartpanel.h"
#include "numbermask.h"
#include "schema.h"
#include "sqlbuild.h"
#include "storeerror.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString searchLabel = u"ชื่อที่ต้องการค้นหา"_s;
const QString searchHint = u"( กด Enter )"_s;
const QString showAll = u"ดูรายการทั้งหมด"_s;
const QString sortCode = u"รหัส"_s;
const QString sortName = u"ชื่อ"_s;
const QString sortProject = u"โครงการ"_s;
const QString printProject = u"พิมพ์โครงการ"_s;

const QString code = u"รหัส"_s;
const QString name = u"ชื่อ"_s;
const QString projectCode = u"รหัสโครงการ"_s;
const QString remaining = u"จำนวนคงเหลือ"_s;
const QString unitPrinted = u"หน่วย"_s;
const QString unit = u"หน่วยนับ"_s;
const QString buyPrice = u"ราคาซื้อ"_s;
const QString salePrice = u"ราคาขาย"_s;

const QString useCodeLabel = u"รหัสโครงการที่ต้องการค้นหา"_s;
const QString find = u"ค้น"_s;
const QString run = u"ประมวลผล"_s;
const QString searchBy = u"  ค้นหาโดย  "_s;
const QString projectName = u"ชื่อโครงการ"_s;
const QString found = u"รายการที่ค้นหา"_s;
const QString sum = u"รวม"_s;
const QString tax = u"ภาษี"_s;
const QString grand = u"รวมทั้งสิ้น"_s;
} // namespace Text

// The money mask: thousands grouped, always two decimals.
const QString kMoney = u"##,###,##0.00"_s;
const QString kProjects = u"projects"_s;
const ReportFont kEstablishmentFont{u"CordiaUPC"_s, 12};
const ReportFont kUnderlinedHeading{u"EucrosiaUPC"_s, 14, true, true};
const ReportFont kSummaryFont{u"EucrosiaUPC"_s, 14, true};

// CUT_STOCK values: "0" is a product kept without stock, and "1" is one whose stock is counted;
// any other value leaves the quantity columns null.
const QString kFlagNoStock = u"0"_s;
const QString kFlagStock = u"1"_s;

// A right-aligned column, used for the number columns.
ReportColumn right(const QString& field, const QString& heading, double width)
{
    return {field, heading, width, Qt::AlignRight};
}

} // namespace

// ---------------------------------------------------------------------------------------------

ProductReport::ProductReport(const ReportScreenDefinition& definition,
                             const QMap<QString, QString>& titles,
                             const QList<ReportSortOption>& sorts, QWidget* parent)
    : ReportScreen(definition, parent), m_titles(titles)
{
    // The widgets placed by placeInRow() go on this row in order: label, box, hint, "show all",
    // and then the sort choice.
    addCriteriaRow();
    auto* label = new QLabel(Text::searchLabel, this);
    label->setObjectName(u"searchLabel"_s);
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(u"searchBox"_s);
    // About eighteen wide letters of room in the current font.
    m_searchBox->setMinimumWidth(m_searchBox->fontMetrics().horizontalAdvance(u"M"_s) * 18);
    label->setBuddy(m_searchBox);
    auto* hint = new QLabel(Text::searchHint, this);
    hint->setObjectName(u"searchHint"_s);
    auto* all = new QPushButton(Text::showAll, this);
    all->setObjectName(u"showAllButton"_s);
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_searchBox),
                            static_cast<QWidget*>(hint), static_cast<QWidget*>(all)})
        placeInRow(widget);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &ProductReport::search);
    connect(all, &QPushButton::clicked, this, &ProductReport::showAll);
    addSortChoice(sorts);

    // Clicking a row copies its text into the search box (clickedText()), ready for a narrower
    // search.
    connect(resultGrid(), &QTableView::clicked, this,
            [this](const QModelIndex& index) { rowClicked(index.row()); });
}

bool ProductReport::search()
{
    // Searches with the box's text, not the full list.
    return runAs(false);
}

bool ProductReport::showAll()
{
    // The box is emptied, so a later sort click that searches finds no stale text.
    m_searchBox->clear();
    return runAs(true);
}

bool ProductReport::runAs(bool all)
{
    // m_all is set before the run and reset after it unless sorts keep the form, so it only holds
    // for the run it was set for.
    m_all = all;
    const bool ok = runQuery();
    // A later sort click either keeps this form or searches with the box's text.
    if (!m_sortKeepsForm)
        m_all = false;
    return ok;
}

QString ProductReport::searchPattern() const
{
    // Text such as " cow " becomes "%cow%", which with `like` matches anywhere in the field; an
    // empty box gives "%%", which matches every non-null value.
    return u"%"_s + m_searchBox->text().trimmed() + u"%"_s;
}

void ProductReport::rowClicked(int row)
{
    // Clicks outside the rows read so far are ignored.
    if (row < 0 || row >= rowCount())
        return;
    m_searchBox->setText(clickedText(record(row)));
    m_searchBox->setFocus();
}

ReportPrintSpec ProductReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    // The title follows the class: with variant "1" the feed register title is used. An unknown
    // class gets the first title, or the base title when no titles were given.
    spec.title = m_titles.value(variant(), m_titles.isEmpty() ? spec.title : m_titles.first());
    return spec;
}

void ProductReport::adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec)
{
    for (const ReportColumn& column : spec.columns) {
        // Heading elements are named after the lowercased field, so "PRO_NO" gives "head_pro_no";
        // fields with no heading element are skipped.
        if (ReportElement* heading = layout.element(u"head_"_s + column.field.toLower()))
            heading->setFont(kUnderlinedHeading);
    }
    // The establishment's name heads every page; the footer keeps the page number and the date
    // of printing.
    if (ReportBand* header = layout.band(u"header"_s)) {
        const QString name =
            database().value(u"select of_name from orbitsys order by of_id limit 1"_s).toString();
        const QMarginsF margins = layout.margins();
        // Printable width between the margins; the name box takes its left third and is 5 high at
        // the top of the header.
        const double width = layout.paperSizeMm().width() - margins.left() - margins.right();
        header->addText(u"establishment"_s, {0, 0, width / 3, 5}, name.trimmed())
            .setFont(kEstablishmentFont);
    }
}

// ---------------------------------------------------------------------------------------------

ProductStockReport::ProductStockReport(QWidget* parent)
    : ProductReport(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_product"_s;
              d.variantCode = &SharedState::productClassVariant;
              d.captions = {{u"0"_s, u" รายงานทะเบียนสัตว์"_s},
                            {u"1"_s, u" รายงานทะเบียนอาหารสัตว์"_s},
                            {u"2"_s, u" รายงานทะเบียนสินค้า อื่น ๆ"_s}};
              d.title = u"รายงานทะเบียนสัตว์"_s;
              d.columns = {{u"PRO_NO"_s, Text::code, 30},
                           {u"PRO_NAME"_s, Text::name, 66},
                           right(u"m_qty"_s, Text::remaining, 32),
                           {u"PRO_UNIT"_s, Text::unitPrinted, 20, Qt::AlignHCenter},
                           right(u"PRO_BPRICE"_s, Text::buyPrice, 24),
                           right(u"PRO_SPRICE"_s, Text::salePrice, 24)};
              d.gridColumns = {{u"PRO_NO"_s, Text::code, 30},
                               {u"PRO_NAME"_s, Text::name, 70},
                               right(u"m_qty"_s, u"จำนวน"_s, 24),
                               {u"PRO_UNIT"_s, Text::unit, 20},
                               right(u"PRO_BPRICE"_s, Text::buyPrice, 24),
                               right(u"PRO_SPRICE"_s, Text::salePrice, 24)};
              return d;
          }(),
          {{u"0"_s, u"รายงานทะเบียนสัตว์"_s},
           {u"1"_s, u"รายงานทะเบียนอาหารสัตว์"_s},
           {u"2"_s, u"รายงานทะเบียนสินค้า อื่น ๆ"_s}},
          {{Text::sortCode, u" order by pro_no"_s},
           {Text::sortName, u" order by pro_name collate thai, pro_no"_s}},
          parent)
{
    auto* chart = new QPushButton(u"กราฟคงเหลือ"_s, this);
    chart->setObjectName(u"chartButton"_s);
    connect(chart, &QPushButton::clicked, this, &ProductStockReport::showStockChart);
    addBarButton(chart);
}

void ProductStockReport::showStockChart()
{
    // The chart is drawn for the current row only; with none, nothing opens.
    if (currentRow() < 0)
        return;
    const QString code = value(currentRow(), u"PRO_NO"_s).toString();
    const StoreResult<QList<QPair<QDate, double>>> balances =
        ChartData::stockOverTime(database(), code);
    // A failed read is reported, and no window opens.
    if (!balances.ok()) {
        reportError(balances.error);
        return;
    }
    ChartPanel::openWindow(
        Charts::stockOverTime(value(currentRow(), u"PRO_NAME"_s).toString().trimmed(),
                              balances.value),
        this, u"stockChart"_s);
}

bool ProductStockReport::buildQuery(ReportQuery& query)
{
    // Both forms keep to the screen's class and add the chosen sort; the searching form also
    // filters on the name pattern.
    if (listsAll()) {
        query.sql = u"select * from product where pro_type = :mpro_type"_s + sortOrder();
        query.params = {{u":mpro_type"_s, variant()}};
    } else {
        query.sql = u"select * from product where pro_name like :mspr_name "
                    "and pro_type = :mpro_type"_s
                    + sortOrder();
        query.params = {{u":mspr_name"_s, searchPattern()}, {u":mpro_type"_s, variant()}};
    }
    return true;
}

RowCalculation ProductStockReport::calculation()
{
    // The balances are read again with each run, once for all rows, when the first stocked
    // product comes.
    struct Balances {
        bool read = false;
        QHash<QString, double> byProduct;
    };
    // Every copy of the lambda shares this one object, so the balances are read at most once per
    // calculation() call.
    auto balances = std::make_shared<Balances>();
    const QString productClass = variant();
    return [balances, productClass](StreamRow& row) {
        const QString flag = row.text(u"CUT_STOCK"_s);
        QVariant qty;
        if (flag == kFlagNoStock) {
            qty = 0.0;
        } else if (flag == kFlagStock) {
            if (!balances->read) {
                // The flag is set before reading, so a failed read is not repeated for each later
                // row.
                balances->read = true;
                const StoreResult<QHash<QString, double>> read =
                    Stock::productBalances(row.database(), productClass);
                if (!read.ok())
                    row.fail(read.error);
                balances->byProduct = read.value;
            }
            const auto found = balances->byProduct.constFind(row.text(u"PRO_NO"_s));
            // A stocked product missing from the balances keeps a null quantity.
            if (found != balances->byProduct.cend())
                qty = *found;
        }
        row.set(u"m_qty"_s, qty);
    };
}

QString ProductStockReport::clickedText(const ReportRow& row) const
{
    // The name goes into the box because the search matches names.
    return reportField(row, u"PRO_NAME"_s).toString();
}

// ---------------------------------------------------------------------------------------------

ProjectStockReport::ProjectStockReport(QWidget* parent)
    : ProductReport(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_product_detail"_s;
              d.variantCode = &SharedState::productClassVariant;
              d.captions = {{u"0"_s, u" รายงานทะเบียนสัตว์-พืช"_s},
                            {u"1"_s, u" รายงานทะเบียนอาหารสัตว์-พืช"_s},
                            {u"2"_s, u" รายงานทะเบียนสินค้า อื่น ๆ"_s}};
              d.title = u"รายงานทะเบียนสัตว์-พืช"_s;
              d.columns = {{u"PRO_NO"_s, u"รหัสสัตว์-พืช"_s, 27},
                           {u"PRO_NAME"_s, u"ชื่อสัตว์-พืช"_s, 51},
                           {u"proj_no"_s, Text::projectCode, 27},
                           right(u"m_qty"_s, Text::remaining, 31),
                           {u"PRO_UNIT"_s, Text::unitPrinted, 16, Qt::AlignHCenter},
                           right(u"PRO_BPRICE"_s, Text::buyPrice, 22),
                           right(u"PRO_SPRICE"_s, Text::salePrice, 22)};
              d.gridColumns = {{u"PRO_NO"_s, Text::code, 26},
                               {u"PRO_NAME"_s, Text::name, 50},
                               {u"proj_no"_s, Text::projectCode, 26},
                               right(u"m_in"_s, u"นำเข้า"_s, 16),
                               right(u"m_out"_s, u"จำหน่าย"_s, 16),
                               right(u"m_dead"_s, u"ตาย"_s, 14),
                               right(u"m_qty"_s, u"คงเหลือ"_s, 16),
                               {u"PRO_UNIT"_s, Text::unit, 18},
                               right(u"PRO_BPRICE"_s, Text::buyPrice, 20),
                               right(u"PRO_SPRICE"_s, Text::salePrice, 20)};
              return d;
          }(),
          {{u"0"_s, u"รายงานทะเบียนสัตว์-พืช"_s},
           {u"1"_s, u"รายงานทะเบียนอาหารสัตว์-พืช"_s},
           {u"2"_s, u"รายงานทะเบียนสินค้า อื่น ๆ"_s}},
          {{Text::sortCode, u" order by pro_no, proj_no"_s},
           {Text::sortName, u" order by name_places.place, instock.proj_no"_s},
           // The same order as by product code, which the project index of the purchase
           // lines gives as it is read.
           {Text::sortProject, u" order by instock.proj_no, instock.accessory_no"_s}},
          parent)
{
    // A sort click repeats the last form, a full list or a search, instead of always searching.
    setSortKeepsForm(true);
    m_projectPrint = new QPushButton(Text::printProject, this);
    m_projectPrint->setObjectName(u"printProjectButton"_s);
    // On the search row, after the sort choice.
    placeInRow(m_projectPrint);
    // The project print button stays hidden until the third sort choice (index 2, by project) is
    // on, and it hides again when that choice is turned off.
    m_projectPrint->setVisible(false);
    connect(m_projectPrint, &QPushButton::clicked, this, &ReportScreen::print);
    // Without that choice button, the print button is never shown.
    if (QAbstractButton* byProject = choiceButton(u"sort"_s, 2))
        connect(byProject, &QAbstractButton::toggled, m_projectPrint, &QWidget::setVisible);
}

bool ProjectStockReport::buildQuery(ReportQuery& query)
{
    // One row per product of the class and project it was bought for (any purchase line,
    // posted or not), listed in the chosen order first, so that the first rows come at once:
    // in code order the products in their order, each one's projects through the lines'
    // index; in project order the lines' project index; in name order the class's products
    // placed in the Thai order of their names first (placesTable(); one place for identical
    // rows, which the list shows once), each one's projects sorted on their own. A store
    // orders a distinct list only by what it selects, so the place is selected too
    // (name_place).
    //
    // Each row then gets its own sums, in that order, each a search of a covering index: what
    // came in (posted 2), went out (posted 1) and died in the project, those booked to no
    // project (empty or NULL) in two parts, the NULL part apart; and the opening quantity of
    // the product's first row of the class. No line is held outside the store.
    const Stock::MovementSums own = Stock::movementSums(
        u"bought.accessory_no"_s, u" and proj_no = coalesce(bought.proj_no, '')"_s);
    const Stock::MovementSums none = Stock::movementSums(
        u"bought.accessory_no"_s, u" and proj_no is null and coalesce(bought.proj_no, '') = ''"_s);
    static const QStringList matches = {u" and pro_no like :mspr_name"_s,
                                        u" and pro_name like :mspr_name"_s,
                                        u" and instock.proj_no like :mspr_name"_s};
    // The filter follows the sort choice: code, name or project code. An index outside the three
    // falls back to code, and a full list has no filter.
    const QString match = listsAll() ? QString() : matches.value(choice(u"sort"_s), matches.first());
    QString pairs = u"select distinct instock.accessory_no, instock.proj_no, product.* "_s;
    // Name order: grouping on every product column keeps the lowest rowid of identical rows. These
    // are numbered in Thai name order, then by code, and joined back through rowid.
    if (choice(u"sort"_s) == 1) {
        QStringList columns;
        for (const Schema::Column& c : Schema::table(u"product"_s)->columns)
            columns << c.name;
        query.before = placesTable(
            u"name_places"_s,
            u"SELECT row_number() OVER (ORDER BY pro_name COLLATE thai, pro_no), first_row "
            "FROM (SELECT min(rowid) AS first_row, pro_name, pro_no FROM product "
            "WHERE pro_type = :mpro_type GROUP BY %1) distinct_rows"_s.arg(columns.join(u", "_s)),
            {{u":mpro_type"_s, variant()}});
        // "where 1 = 1" lets the filter, which begins with " and", follow; the class was already
        // applied when the places were built.
        pairs += u", name_places.place as name_place from name_places "
                 "join product on product.rowid = name_places.row_key "
                 "join instock on instock.accessory_no = product.pro_no where 1 = 1"_s;
    } else {
        pairs += u"from product join instock on instock.accessory_no = product.pro_no "
                 "where pro_type = :mpro_type"_s;
    }
    // The ordered distinct pairs become "bought", and each gets six correlated sums, own and none
    // for receipts, issues and deaths.
    query.sql =
        u"select bought.*, %1 as s_in, %2 as s_in_none, %3 as s_out, %4 as s_out_none, "
        "%5 as s_dead, %6 as s_dead_none"_s.arg(own.receipts, none.receipts, own.issues,
                                                  none.issues, own.deaths, none.deaths)
        + u", (select f.pro_total from product f where f.pro_no = bought.accessory_no and "
          "f.pro_type = :mpro_type order by f.rowid limit 1) as s_opening "
          "from ("_s
        + pairs + match + sortOrder() + u") bought"_s;
    query.params = {{u":mpro_type"_s, variant()}};
    // :mspr_name is bound only when a filter uses it.
    if (!listsAll())
        query.params.insert(u":mspr_name"_s, searchPattern());
    return true;
}

RowCalculation ProjectStockReport::calculation()
{
    return [](StreamRow& row) {
        const QString flag = row.text(u"CUT_STOCK"_s);
        QVariant in, out, dead, qty;
        if (flag == kFlagNoStock) {
            in = out = dead = qty = 0.0;
        } else if (flag == kFlagStock) {
            // The part booked to no project in NULL comes first, as the sums group it.
            bool moved = false;
            // Both parts null gives 0 and leaves `moved` false. For example, s_in 5 with s_in_none
            // null gives 5, and 5 with 2 gives 7.
            const auto sum = [&row, &moved](const QString& field) {
                const QVariant none = row.value(field + u"_none"_s);
                const QVariant own = row.value(field);
                moved = moved || !none.isNull() || !own.isNull();
                return none.isNull() ? own.toDouble()
                                     : (own.isNull() ? none.toDouble()
                                                     : none.toDouble() + own.toDouble());
            };
            const Stock::Movements m{sum(u"s_in"_s), sum(u"s_out"_s), sum(u"s_dead"_s)};
            const double opening = row.value(u"s_opening"_s).toDouble();
            // The opening quantity counts in every project of the product.
            in = opening + m.receipts;
            out = m.issues;
            dead = m.deaths;
            qty = moved ? opening + m.net() : opening;
        }
        row.set(u"m_in"_s, in);
        row.set(u"m_out"_s, out);
        row.set(u"m_dead"_s, dead);
        row.set(u"m_qty"_s, qty);
    };
}

QString ProjectStockReport::clickedText(const ReportRow& row) const
{
    // The clicked text comes from the column the current sort searches, so Enter with it finds the
    // same field.
    switch (choice(u"sort"_s)) {
    case 1:
        return reportField(row, u"PRO_NAME"_s).toString();
    case 2:
        return reportField(row, u"proj_no"_s).toString();
    default:
        return reportField(row, u"PRO_NO"_s).toString();
    }
}

// ---------------------------------------------------------------------------------------------

FeedUseReport::FeedUseReport(QWidget* parent)
    : ReportScreen(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_use_for_project"_s;
              d.captions = {{QString(), u" รายงานการใช้อาหารสัตว์ (สำหรับโครงการ)"_s}};
              d.title = u"รายงานการใช้อาหารสำหรับโครงการ"_s;
              d.columns = {{u"bill_no"_s, u"ใบสำคัญ"_s, 30},
                           {u"bill_date"_s, u"วันที่"_s, 27},
                           {u"proj_no"_s, Text::projectCode, 27},
                           {u"accessory_no"_s, u"รหัสสินค้า"_s, 24},
                           {u"accessory_name"_s, u"ชื่อสินค้า"_s, 42},
                           right(u"qty"_s, u"จำนวน"_s, 18),
                           {u"total"_s, u"เป็นเงิน"_s, 28, Qt::AlignRight, kMoney}};
              return d;
          }(),
          parent)
{
    // The code box takes a project code, the find button opens the "projects" pick list, and the
    // run button runs the report for that code.
    addCodeBox(Text::useCodeLabel);
    QToolButton* find = addPickButton(u"searchButton"_s, kProjects);
    find->setText(Text::find);
    addRunButton(Text::run);

    PickListDefinition projects;
    projects.name = kProjects;
    // The whole project register.
    projects.sql = u"select proj_no as code, proj_name as name from project order by proj_no"_s;
    projects.codeHeading = Text::projectCode;
    projects.nameHeading = Text::projectName;
    projects.searchLabel = Text::found;
    // Enter looks for a code or a name, by the choice below; the found code shows in the box.
    projects.searchBy = PickListDefinition::SearchBy::Code;
    projects.foundCodeIntoSearch = true;
    // The pick page opens with an empty box and hands on the current row, not the typed text.
    projects.prefill = PickListDefinition::Prefill::None;
    projects.takes = PickListDefinition::Takes::CurrentRow;
    addPickList(projects);

    // "  ค้นหาโดย  " on the pick page: what Enter in its search box looks for.
    auto* searchBy = new QGroupBox(Text::searchBy);
    searchBy->setObjectName(u"searchBy"_s);
    auto* options = new QHBoxLayout(searchBy);
    m_searchBy = new QButtonGroup(searchBy);
    const QStringList labels = {Text::projectCode, Text::projectName};
    for (int i = 0; i < labels.size(); ++i) {
        auto* radio = new QRadioButton(labels.at(i), searchBy);
        radio->setObjectName(u"searchBy"_s + QString::number(i));
        // The first radio starts checked, matching the Code search set above.
        radio->setChecked(i == 0);
        m_searchBy->addButton(radio, i);
        options->addWidget(radio);
    }
    options->addStretch(1);
    addToPickPage(kProjects, searchBy);
    // Id 1 (name) searches names and any other id searches codes; the focus goes back to the pick
    // list's search box.
    connect(m_searchBy, &QButtonGroup::idClicked, this, [this](int id) {
        setPickSearchBy(kProjects, id == 1 ? PickListDefinition::SearchBy::Name
                                           : PickListDefinition::SearchBy::Code);
        if (QLineEdit* box = pickSearchBox(kProjects))
            box->setFocus();
    });

    connect(resultGrid(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The clicked row's project goes into the code box, ready for another run.
        if (index.row() < rowCount())
            codeBox()->setText(reportField(record(index.row()), u"proj_no"_s).toString());
    });

    // The totals under the grid.
    QHBoxLayout* totals = addLineUnderGrid();
    totals->addStretch(1);
    m_sumValue = addFigure(totals, u"sumValue"_s, Text::sum);
    totals->addSpacing(12);
    m_taxValue = addFigure(totals, u"taxValue"_s, Text::tax);
    totals->addSpacing(12);
    m_grandValue = addFigure(totals, u"grandValue"_s, Text::grand);
    totals->addSpacing(12);
    showTotals();
}

bool FeedUseReport::buildQuery(ReportQuery& query)
{
    // Totals are cleared and shown before the rows stream in, so the last run's figures do not
    // linger.
    m_totals = {};
    showTotals();
    // The feed and fertilizer lines (class "1") bought for the project, by date and number.
    query.sql = u"select bill_id, bill_no, bill_date, proj_no, cust_no, accessory_no, "
                "accessory_name, accessory_type, qty, price, tax_rate, tax_status, "
                "total as line_total from instock "
                "where proj_no = :mproj_no and proj_type = '1' "
                "order by bill_date, bill_no, bill_id"_s;
    query.params = {{u":mproj_no"_s, codeBox()->text()}};
    return true;
}

RowCalculation FeedUseReport::calculation()
{
    // One figures object per run, shared by every row of that run.
    auto documents = std::make_shared<TradeReports::DocumentFiguresCache>();
    return [documents](StreamRow& row) {
        // The line's part of its document after the document discount, and its part of the
        // document's VAT: none in a flat-rate document.
        const QString documentNo = row.text(u"bill_no"_s);
        const TradingMode mode =
            TradeReports::documentMode(documentNo, false, row.text(u"tax_status"_s));
        const Trading::LineShare share = documents->figures(row.database(), documentNo, mode)
                                             .share(row.value(u"bill_id"_s).toInt());
        // The grid's total is the line's amount after the document discount; m_grand adds its VAT
        // share.
        row.set(u"total"_s, share.amount);
        row.set(u"m_tax"_s, share.vat);
        row.set(u"m_grand"_s, share.amount + share.vat);
    };
}

void FeedUseReport::rowsAdded(int first, int count)
{
    // Totals grow as each batch of rows arrives, so they follow the stream.
    for (int row = first; row < first + count; ++row) {
        m_totals.sum += value(row, u"total"_s).toDouble();
        m_totals.tax += value(row, u"m_tax"_s).toDouble();
    }
}

void FeedUseReport::afterRun()
{
    // Shows the totals once the run ends.
    showTotals();
}

void FeedUseReport::showTotals()
{
    m_sumValue->setText(FormatMask(m_totals.sum, kMoney));
    m_taxValue->setText(FormatMask(m_totals.tax, kMoney));
    m_grandValue->setText(FormatMask(m_totals.grand(), kMoney));
}

ReportPrintSpec FeedUseReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    // The print summary sums "total"; adjustLayout() adds the tax and grand total beneath it.
    spec.summary = {{u"total"_s, kMoney}};
    spec.summaryCaption = Text::sum;
    return spec;
}

void FeedUseReport::adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec)
{
    Q_UNUSED(spec);
    // Under the sum: the tax and the grand total, each a line of its own, then the closing rule.
    ReportBand* summary = layout.band(u"summary"_s);
    ReportElement* sum = summary ? summary->element(u"sum_total"_s) : nullptr;
    ReportElement* rule = summary ? summary->element(u"summaryRuleBelow"_s) : nullptr;
    // Without the sum element or the rule, the summary is left as it is.
    if (!sum || !rule)
        return;
    constexpr double step = 7;
    const QRectF sumRect = sum->rect();
    // The caption box is 40 wide and ends 2 short of the sum's left edge.
    const QRectF captionRect(sumRect.left() - 42, sumRect.top(), 40, sumRect.height());
    const QList<std::tuple<QString, QString, ReportNumberFn>> lines = {
        {u"m_tax"_s, Text::tax,
         [](const ReportRow& row) { return reportField(row, u"m_tax"_s).toDouble(); }},
        {u"m_grand"_s, Text::grand,
         [](const ReportRow& row) { return reportField(row, u"m_grand"_s).toDouble(); }}};
    double offset = 0;
    for (const auto& [field, caption, value] : lines) {
        // Each line sits 7 below the one before, so tax is at +7 and the grand total at +14. With
        // a band 10 high, the rule ends up at 23.5 and the band grows to 24.
        offset += step;
        summary->addText(field + u"Caption"_s, captionRect.translated(0, offset), caption)
            .setFont(kSummaryFont)
            .setAlignment(Qt::AlignRight);
        summary->addText(u"sum_"_s + field, sumRect.translated(0, offset))
            .setSum(value, ReportSumScope::Report)
            .setMask(kMoney)
            .setFont(kSummaryFont)
            .setAlignment(Qt::AlignRight);
    }
    const double width = layout.paperSizeMm().width() - layout.margins().left()
                         - layout.margins().right();
    const double bottom = summary->height() + offset;
    rule->setLine(QLineF(0, bottom - 0.5, width, bottom - 0.5));
    summary->setHeight(bottom);
}
