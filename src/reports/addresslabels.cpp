/*
 * Selects customer or supplier rows and prints them either as a two-across label sheet or as a
 * numbered address list. Choosing an option reads that option's values from the register into a
 * list model, which is shown in place of the result grid. The from and to bounds are copied from
 * the list's current row, and buildQuery turns them into a range or prefix query for the base
 * screen. The calculation adds the m_ fields that both layouts print. adjustLayout picks the label
 * or list layout from m_print, which the print and lay-out methods set before calling the base and
 * reset to labels afterwards.
 */
#include "addresslabels.h"

#include "gridview.h"
#include "rowtablemodel.h"
#include "storeerror.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString customers = u"ทะเบียนลูกค้า"_s;
const QString suppliers = u"ทะเบียนผู้ขาย"_s;
const QString orderBy = u"เรียงลำดับโดย"_s;
const QStringList options = {u"รหัส"_s, u"ชื่อ"_s, u"จังหวัด"_s, u"-----"_s, u"เกรด"_s};
const QString start = u"เริ่มต้น"_s;
const QString end = u"สิ้นสุด"_s;
const QString search = u"ค้นหา"_s;
const QString build = u"สร้างรายงาน"_s;
const QString showAll = u"แสดงข้อมูลทั้งหมด"_s;
const QString showSelected = u"แสดงเฉพาะข้อมูลที่เลือก"_s;
const QString printLabels = u"พิมพ์ป้ายชื่อ"_s;
const QString addressList = u"รายงาน"_s;
const QString quit = u"เ&ลิก"_s;
const QString deliverTo = u"กรุณาส่ง"_s;
const QString page = u"หน้า "_s;
const QString date = u"วันที่ "_s;
const QString customerTitle = u"รายงานข้อมูลลูกค้า"_s;
const QString supplierTitle = u"รายงานข้อมูลผู้ขาย"_s;

const QString code = u"รหัส"_s;
const QString name = u"ชื่อ"_s;
const QString address = u"ที่อยู่"_s;
const QString address2 = u"ที่อยู่ (ต่อ)"_s;
const QString province = u"จังหวัด"_s;
const QString zip = u"รหัสไปรษณีย์"_s;
const QString kind = u"ประเภท"_s;
const QString grade = u"เกรด"_s;
} // namespace Text

// Label sheet: Letter, two labels across, six down.
constexpr double kMargin = 9.906;
// Sizes are in millimetres, the unit of paperSizeMm used by contentWidth. The label width is both
// the column width given to setColumns and the x of the middle guide lines.
constexpr double kLabelWidth = 97.9;
constexpr double kLabelHeight = 38.6;
constexpr double kSheetHeader = 15.6;
constexpr double kSheetFooter = 11.9;
// Height of one text line. Label field i sits at y = 1 + 7·(i+1), so the four fields fill 8 to 36,
// inside the 38.6 label height.
constexpr double kLine = 7;
// Label fields start 12 in and are 97.9 − 12 − 2 = 83.9 wide.
constexpr double kIndent = 12;
const ReportFont kFont{u"EucrosiaUPC"_s, 14};
const ReportFont kTitleFont{u"EucrosiaUPC"_s, 18};

// The register's column of each option.
const QStringList kOptionFields = {u"CUST_NO"_s, u"CUST_NAME"_s, u"CUST_ADD4"_s, u"CUST_ADD5"_s,
                                   u"CUST_GROUP"_s};

// Letter page with the same margin on all four sides; both layouts start from it.
ReportDefinition letterPage(const QString& title)
{
    ReportDefinition d;
    d.setTitle(title);
    d.setPageSize(QPageSize(QPageSize::Letter));
    d.setMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin));
    return d;
}

double contentWidth(const ReportDefinition& d)
{
    // For Letter (215.9 wide): 215.9 − 2 × 9.906 = 196.088, enough for two 97.9 labels (195.8).
    return d.paperSizeMm().width() - d.margins().left() - d.margins().right();
}

} // namespace

// ---------------------------------------------------------------------------------------------

AddressLabelReport::AddressLabelReport(QWidget* parent)
    : ReportScreen(
          [] {
              ReportScreenDefinition d;
              d.screen = u"TCust_Supp_Label"_s;
              // The variant decides both the table and the captions. table() and the window title
              // treat only "1" as suppliers and every other value as customers.
              d.variantCode = &SharedState::productClassVariant;
              d.captions = {{u"0"_s, Text::customers}, {u"1"_s, Text::suppliers}};
              d.title = Text::customers;
              // Both tables are read with the same column names, so these result columns serve
              // either variant.
              d.columns = {{u"CUST_NO"_s, Text::code, 18},
                           {u"CUST_NAME"_s, Text::name, 55},
                           {u"CUST_ADD1"_s, Text::address, 45},
                           {u"CUST_ADD2"_s, Text::address2, 35},
                           {u"CUST_ADD4"_s, Text::province, 28},
                           {u"CUST_ZIP"_s, Text::zip, 20},
                           {u"CUST_ADD5"_s, Text::kind, 12},
                           {u"CUST_GROUP"_s, Text::grade, 12}};
              d.printCaption = Text::printLabels;
              return d;
          }(),
          parent)
{
    setWindowTitle(variant() == u"1"_s ? Text::suppliers : Text::customers);
    addCriteriaRow();

    auto* optionBox = new QGroupBox(Text::orderBy, this);
    optionBox->setObjectName(u"optionGroup"_s);
    auto* optionLayout = new QVBoxLayout(optionBox);
    m_options = new QButtonGroup(optionBox);
    // Each button's id is its index in Text::options, which matches the Option order, so idClicked
    // hands chooseOption an Option value.
    for (int i = 0; i < Text::options.size(); ++i) {
        auto* radio = new QRadioButton(Text::options.at(i), optionBox);
        radio->setObjectName(u"option"_s + QString::number(i));
        // Lets eventFilter show the list when one of the radio buttons receives focus.
        radio->installEventFilter(this);
        m_options->addButton(radio, i);
        optionLayout->addWidget(radio);
    }
    connect(m_options, &QButtonGroup::idClicked, this, &AddressLabelReport::chooseOption);
    placeInRow(optionBox);

    auto* bounds = new QWidget(this);
    bounds->setObjectName(u"bounds"_s);
    auto* grid = new QGridLayout(bounds);
    m_fromBox = new QLineEdit(bounds);
    m_fromBox->setObjectName(u"fromBox"_s);
    m_startButton = new QPushButton(Text::start, bounds);
    m_startButton->setObjectName(u"startButton"_s);
    m_toBox = new QLineEdit(bounds);
    m_toBox->setObjectName(u"toBox"_s);
    m_endButton = new QPushButton(Text::end, bounds);
    m_endButton->setObjectName(u"endButton"_s);
    // Both boxes get at least the width of 18 "M" characters in the box's font.
    const int boxWidth = m_fromBox->fontMetrics().horizontalAdvance(u"M"_s) * 18;
    m_fromBox->setMinimumWidth(boxWidth);
    m_toBox->setMinimumWidth(boxWidth);
    grid->addWidget(m_fromBox, 0, 0);
    grid->addWidget(m_startButton, 0, 1);
    grid->addWidget(m_toBox, 1, 0);
    grid->addWidget(m_endButton, 1, 1);
    placeInRow(bounds);
    connect(m_startButton, &QPushButton::clicked, this, &AddressLabelReport::takeFrom);
    connect(m_endButton, &QPushButton::clicked, this, &AddressLabelReport::takeTo);
    // Enter in the "to" box builds the selection, the same as the build button.
    connect(m_toBox, &QLineEdit::returnPressed, this, &AddressLabelReport::buildSelection);

    auto* actions = new QWidget(this);
    actions->setObjectName(u"actions"_s);
    auto* actionGrid = new QGridLayout(actions);
    // The lambda captures actions and actionGrid by reference, so it can only be used inside this
    // constructor.
    auto addAction = [&](const QString& name, const QString& caption, int r, int c,
                         void (AddressLabelReport::*slot)()) {
        auto* button = new QPushButton(caption, actions);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        actionGrid->addWidget(button, r, c);
    };
    addAction(u"showAllButton"_s, Text::showAll, 0, 0, &AddressLabelReport::showList);
    addAction(u"showSelectedButton"_s, Text::showSelected, 1, 0,
              &AddressLabelReport::showSelection);
    addAction(u"listButton"_s, Text::addressList, 1, 1, &AddressLabelReport::printAddressList);
    // buildSelection returns bool, which does not fit addAction's void slot type, so it is
    // connected here directly.
    auto* build = new QPushButton(Text::build, actions);
    build->setObjectName(u"buildButton"_s);
    connect(build, &QPushButton::clicked, this, &AddressLabelReport::buildSelection);
    actionGrid->addWidget(build, 0, 1);
    placeInRow(actions);

    quitButton()->setText(Text::quit);

    // The list shows in the place of the result grid, which holds the selection.
    m_resultGrid = resultGrid();
    // Created without a model; chooseOption gives it one.
    m_listGrid = newGrid(u"listGrid"_s, nullptr, this);
    addUnderGrid(m_listGrid, 1);
    // Only the name and province options take a clicked value straight into the "to" box, because
    // they search by that text alone. The range options take their bounds through the two buttons.
    connect(m_listGrid, &QTableView::clicked, this, [this] {
        if (m_option == ByName || m_option == ByProvince)
            m_toBox->setText(listCurrentValue());
    });

    // Needs every widget created above. It reads and shows the code list before the window is
    // first seen.
    chooseOption(ByCode);
}

QString AddressLabelReport::table() const
{
    return variant() == u"1"_s ? u"supply"_s : u"customer"_s;
}

ReportRows AddressLabelReport::listRows() const
{
    // Gives empty rows while no list model exists.
    return m_listModel ? m_listModel->rowMaps() : ReportRows();
}

QString AddressLabelReport::listField() const
{
    // m_option is always clamped to 0..4, so this always names one of the five register columns.
    return kOptionFields.value(m_option);
}

QString AddressLabelReport::listCurrentValue() const
{
    const QModelIndex index = m_listGrid->currentIndex();
    // For ByCode and ByName the two-column model holds both CUST_NO and CUST_NAME, so either field
    // is found. An empty string comes back when no row is current.
    return index.isValid() && m_listModel ? m_listModel->text(index.row(), listField())
                                          : QString();
}

void AddressLabelReport::chooseOption(int option)
{
    // Ids outside the enum are clamped, e.g. 7 becomes ByGrade and −1 becomes ByCode.
    m_option = Option(std::clamp(option, int(ByCode), int(ByGrade)));
    // Checks the button when the call comes from code, as in the constructor, rather than from a
    // click.
    if (QAbstractButton* radio = m_options->button(m_option))
        radio->setChecked(true);
    m_fromBox->clear();
    m_toBox->clear();
    // Code, class and grade use a from/to range. Name and province use only the "to" text as a
    // prefix, so the "from" controls are disabled and the end button shows the search caption.
    const bool range = m_option == ByCode || m_option == ByClass || m_option == ByGrade;
    m_fromBox->setEnabled(range);
    m_startButton->setEnabled(range);
    m_endButton->setText(range ? Text::end : Text::search);

    // The table name is one of two fixed names, chosen by the window's variant.
    static const QStringList statements = {
        u"select cust_no, cust_name from %1 order by cust_no"_s,
        u"select cust_no, cust_name from %1 order by cust_name collate thai, cust_no"_s,
        u"select cust_add4 from %1 group by cust_add4 order by cust_add4 collate thai"_s,
        u"select distinct cust_add5 from %1 order by cust_add5"_s,
        u"select distinct cust_group from %1 order by cust_group"_s};
    // The statements are indexed by Option. On a database error the message is shown, and the list
    // is still replaced with whatever records came back.
    const StoreResult<QList<QSqlRecord>> list =
        database().records(statements.at(m_option).arg(table()));
    if (list.error)
        reportError(list.error);

    QList<RowTableModel::Column> columns;
    // Code and name show both the code and the name. The other options show their single column,
    // captioned with the option's label.
    if (m_option == ByCode || m_option == ByName)
        columns = {{u"CUST_NO"_s, Text::code}, {u"CUST_NAME"_s, Text::name}};
    else
        columns = {{listField(), Text::options.at(m_option)}};
    // The new model is set on the grid before the old one is deleted, so the view never points at
    // a deleted model.
    auto* model = new RowTableModel(columns, this);
    model->setRecords(list.value);
    m_listGrid->setModel(model);
    delete m_listModel;
    m_listModel = model;
    m_listGrid->setColumnWidth(0, 140);
    // Selecting the first row gives takeFrom and takeTo a current value without a click.
    if (!list.value.isEmpty())
        m_listGrid->selectRow(0);
    showList();
    // For the prefix options the cursor goes to the "to" box, the only input they read.
    if (!range)
        m_toBox->setFocus();
}

void AddressLabelReport::takeFrom()
{
    m_fromBox->setText(listCurrentValue());
}

// Returns whether the selection query succeeded.
bool AddressLabelReport::takeTo()
{
    m_toBox->setText(listCurrentValue());
    return buildSelection();
}

bool AddressLabelReport::buildSelection()
{
    // The selection is shown whether or not the query succeeded; the result is passed back to the
    // caller.
    const bool ok = runQuery();
    showSelection();
    return ok;
}

void AddressLabelReport::showList()
{
    // Tracks which of the two grids occupies the shared place; it is read through isShowingList.
    m_showingList = true;
    m_resultGrid->hide();
    m_listGrid->show();
}

void AddressLabelReport::showSelection()
{
    m_showingList = false;
    m_listGrid->hide();
    m_resultGrid->show();
}

bool AddressLabelReport::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the option group shows the list.
    if (event->type() == QEvent::FocusIn && m_options
        && m_options->buttons().contains(qobject_cast<QAbstractButton*>(watched)))
        showList();
    // Every event, including the focus event handled above, still goes on to the base filter.
    return ReportScreen::eventFilter(watched, event);
}

bool AddressLabelReport::buildQuery(ReportQuery& query)
{
    // table() returns only one of two fixed names, so the only text built into the SQL is that
    // name. Text typed by the user goes in through bound parameters.
    const QString select = u"select * from %1 where "_s.arg(table());
    if (m_option == ByName || m_option == ByProvince) {
        // Names or provinces beginning with the "to" text.
        query.sql = select
                    + (m_option == ByName
                           ? u"cust_name like :mend order by cust_name collate thai, cust_no"_s
                           : u"cust_add4 like :mend order by cust_add4 collate thai, cust_no"_s);
        // A "to" text of "ab" binds "ab%". An empty box binds "%", which matches every non-null
        // value.
        query.params = {{u":mend"_s, m_toBox->text() + u"%"_s}};
        return true;
    }
    // Both bounds included, the smaller first.
    QString begin = m_fromBox->text();
    QString end = m_toBox->text();
    // A case-sensitive comparison swaps reversed bounds. For example, from "C200" and to "C100"
    // become begin "C100" and end "C200".
    if (QString::compare(end, begin, Qt::CaseSensitive) < 0)
        std::swap(begin, end);
    // Only the range options reach this point, because name and province returned above. ByCode's
    // >= and <= include both ends, like between.
    static const QHash<int, QString> conditions = {
        {ByCode, u"cust_no >= :mbegin and cust_no <= :mend order by cust_no"_s},
        {ByClass, u"cust_add5 between :mbegin and :mend order by cust_add5, cust_no"_s},
        {ByGrade, u"cust_group between :mbegin and :mend order by cust_group, cust_no"_s}};
    query.sql = select + conditions.value(m_option);
    query.params = {{u":mbegin"_s, begin}, {u":mend"_s, end}};
    return true;
}

RowCalculation AddressLabelReport::calculation()
{
    // Runs once per selected row and adds the fields that both layouts print.
    return [](StreamRow& row) {
        const QString line1 = row.text(u"CUST_ADD1"_s);
        const QString line2 = row.text(u"CUST_ADD2"_s).trimmed();
        row.set(u"m_name"_s, row.text(u"CUST_NAME"_s));
        row.set(u"m_line1"_s, line1);
        row.set(u"m_line2"_s, line2);
        // For example, a province "X" and ZIP "10200" give "X  10200", with two blanks between
        // them.
        row.set(u"m_line3"_s, row.text(u"CUST_ADD4"_s).trimmed() + u"  "_s
                                  + row.text(u"CUST_ZIP"_s).trimmed());
        // The address list puts both address lines on one line, a blank between them.
        QStringList both;
        // Empty parts are skipped, so " 12 Road " with an empty second line gives "12 Road" and no
        // trailing blank.
        for (const QString& part : {line1.trimmed(), line2}) {
            if (!part.isEmpty())
                both.append(part);
        }
        row.set(u"m_address"_s, both.join(u' '));
    };
}

ReportDefinition AddressLabelReport::labelSheet() const
{
    ReportDefinition d = letterPage(windowTitle());
    // Two columns of label width with no gap: 2 × 97.9 = 195.8, within the 196.088 content width.
    d.setColumns(2, kLabelWidth, 0);
    const double width = contentWidth(d);

    ReportBand& header = d.addBand(ReportBandKind::PageHeader, u"header"_s, kSheetHeader);
    // The page number is right-aligned in the last 40 of the width, starting at x = 156.088.
    header.addSystem(u"page"_s, {width - 40, 4, 40, 8}, ReportSystemField::PageNumber)
        .setPrefix(Text::page)
        .setFont(kFont)
        .setAlignment(Qt::AlignRight);
    // The guides at x = 0 and x = 97.9 mark the left edges of the two label columns, both here and
    // in the footer.
    header.addLine(u"guideLeft"_s, {0, 0, 0, kSheetHeader});
    header.addLine(u"guideMiddle"_s, {kLabelWidth, 0, kLabelWidth, kSheetHeader});

    // Six labels fit down the page: 15.6 + 6 × 38.6 + 11.9 = 259.1, within 279.4 − 2 × 9.906 =
    // 259.588.
    ReportBand& label = d.addBand(ReportBandKind::Detail, u"label"_s, kLabelHeight);
    // A short tick at the top-left corner of each label.
    label.addLine(u"mark"_s, {0, 0, 5, 0});
    label.addText(u"deliverTo"_s, {1, 1, 40, kLine}, Text::deliverTo).setFont(kFont);
    const QStringList fields = {u"m_name"_s, u"m_line1"_s, u"m_line2"_s, u"m_line3"_s};
    const QStringList names = {u"name"_s, u"line1"_s, u"line2"_s, u"line3"_s};
    // The fields are placed at y = 8, 15, 22 and 29.
    for (int i = 0; i < fields.size(); ++i)
        label.addField(names.at(i),
                       {kIndent, 1 + kLine * (i + 1), kLabelWidth - kIndent - 2, kLine},
                       fields.at(i))
            .setFont(kFont);

    ReportBand& footer = d.addBand(ReportBandKind::PageFooter, u"footer"_s, kSheetFooter);
    footer.addLine(u"footGuideLeft"_s, {0, 0, 0, 5});
    footer.addLine(u"footGuideMiddle"_s, {kLabelWidth, 0, kLabelWidth, 5});
    return d;
}

ReportDefinition AddressLabelReport::addressList() const
{
    const QString title = variant() == u"1"_s ? Text::supplierTitle : Text::customerTitle;
    ReportDefinition d = letterPage(title);
    const double width = contentWidth(d);

    ReportBand& header = d.addBand(ReportBandKind::PageHeader, u"header"_s, 16);
    header.addText(u"title"_s, {0, 1, width, 10}, title)
        .setFont(kTitleFont)
        .setAlignment(Qt::AlignHCenter);
    header.addSystem(u"printDate"_s, {width - 60, 2, 60, 8}, ReportSystemField::PrintDate)
        .setPrefix(Text::date)
        .setFont(kFont)
        .setAlignment(Qt::AlignRight);
    header.addLine(u"rule"_s, {0, 13, width, 13});

    // The entry is 3 × 7 + 1 = 22 high and holds three lines at y = 0, 7 and 14.
    ReportBand& entry = d.addBand(ReportBandKind::Detail, u"entry"_s, 3 * kLine + 1);
    // The row number is right-aligned in the first 12; the text lines start at 15.
    entry.addSystem(u"number"_s, {0, 0, 12, kLine}, ReportSystemField::RowNumber)
        .setFont(kFont)
        .setAlignment(Qt::AlignRight);
    const QStringList fields = {u"m_name"_s, u"m_address"_s, u"m_line3"_s};
    const QStringList names = {u"name"_s, u"address"_s, u"line3"_s};
    for (int i = 0; i < fields.size(); ++i)
        entry.addField(names.at(i), {15, kLine * i, width - 15, kLine}, fields.at(i))
            .setFont(kFont);

    // The list repeats the right-aligned page number at the foot of each page.
    d.addBand(ReportBandKind::PageFooter, u"footer"_s, 8)
        .addSystem(u"page"_s, {width - 40, 1, 40, kLine}, ReportSystemField::PageNumber)
        .setPrefix(Text::page)
        .setFont(kFont)
        .setAlignment(Qt::AlignRight);
    return d;
}

void AddressLabelReport::adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec)
{
    Q_UNUSED(spec);
    // The layout is replaced entirely, whatever the base passed in, and the print spec plays no
    // part.
    layout = m_print == Print::Labels ? labelSheet() : addressList();
}

LaidOutReport AddressLabelReport::layOutLabels()
{
    // adjustLayout reads m_print during layOutReport, so it must be set first.
    m_print = Print::Labels;
    return layOutReport();
}

LaidOutReport AddressLabelReport::layOutAddressList()
{
    m_print = Print::AddressList;
    LaidOutReport pages = layOutReport();
    // Reset so that later prints through the base default to the label sheet.
    m_print = Print::Labels;
    return pages;
}

void AddressLabelReport::printLabels()
{
    // Set explicitly in case an earlier call left it otherwise.
    m_print = Print::Labels;
    print();
}

void AddressLabelReport::printAddressList()
{
    // The preview lays its pages out at once; the window's print button stays on the labels.
    m_print = Print::AddressList;
    print();
    m_print = Print::Labels;
}
