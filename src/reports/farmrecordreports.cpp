/*
 * Defines two families of farm-record report screens on top of ReportScreen. Each concrete class
 * configures its family entirely through a Setup value, built in an immediately invoked lambda and
 * passed to the base constructor. The code-based family adds a code box, a pick list and a sort
 * choice; its buildQuery joins the table's select, a where clause chosen by variant() and the
 * chosen sort order. The date-range family adds two dates and a run button, and binds :mbegin and
 * :mend into a complete statement. The date-based death report also adds a button that charts the
 * rows already listed, month by month.
 */
#include "farmrecordreports.h"

#include "chartdata.h"
#include "chartpanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Texts shared by the farm-record reports.
namespace Text {
const QString projectCodeLabel = u"รหัสโครงการ ที่ต้องการค้นหา"_s;
const QString animalCode = u"รหัสสัตว์ - พืช"_s;
const QString animalName = u"ชื่อสัตว์ - พืช"_s;
const QString projectCode = u"รหัสโครงการ"_s;
const QString projectName = u"ชื่อโครงการ"_s;
const QString subTitleCode = u"รหัสโครงการ  "_s;
const QString subTitleName = u"   ชื่อโครงการ  "_s;
const QString run = u"ประมวลผล"_s;

const QString headCode = u"รหัสสัตว์-พืช"_s;
const QString headName = u"ชื่อสัตว์-พืช"_s;
const QString headQty = u"จำนวน"_s;
const QString headUnit = u"หน่วยนับ"_s;
const QString headIll = u"ชื่อโรคที่ป่วย"_s;
const QString headIllBegin = u"วันที่ป่วย"_s;
const QString headIllEnd = u"วันที่หายป่วย"_s;
const QString headDeadDate = u"วันที่ตาย"_s;

const QString titleVaccination = u"รายงานการให้วัคซีน-ปุ๋ย"_s;
const QString titleIllness = u"รายงานการป่วย"_s;
const QString titleDeath = u"รายงานการตาย"_s;
} // namespace Text

// These names link each pick list to the one that pickListFor() returns for the current variant,
// so the two must stay identical.
const QString kAnimals = u"animals"_s;
const QString kProjects = u"projects"_s;

// Printed widths (the page holds 196 mm).
constexpr double kCode = 28;
constexpr double kName = 48;
constexpr double kRecord = 50;
constexpr double kDate = 30;
constexpr double kQty = 20;

// Both helpers build a ReportColumn with the given alignment. Plain brace entries elsewhere keep
// the column's default alignment.
ReportColumn centred(const QString& field, const QString& heading, double width)
{
    return {field, heading, width, Qt::AlignHCenter};
}

ReportColumn right(const QString& field, const QString& heading, double width)
{
    return {field, heading, width, Qt::AlignRight};
}

// The columns of the vaccination, illness and death lists.
QList<ReportColumn> vaccinationColumns(const QString& vaccineHeading, const QString& dateHeading)
{
    return {{u"accessory_no"_s, Text::headCode, kCode},
            {u"m_accessory_name"_s, Text::headName, kName},
            {u"vac_name"_s, vaccineHeading, kRecord},
            centred(u"vac_date"_s, dateHeading, kDate),
            right(u"vac_qty"_s, Text::headQty, kQty),
            right(u"vac_unit"_s, Text::headUnit, kQty)};
}

// Here the end date is right-aligned, while the begin date is centred like the dates in the other
// lists.
QList<ReportColumn> illColumns()
{
    return {{u"accessory_no"_s, Text::headCode, kCode},
            {u"m_accessory_name"_s, Text::headName, kName},
            {u"ill_name"_s, Text::headIll, kName},
            centred(u"ill_begin_date"_s, Text::headIllBegin, kDate),
            right(u"ill_end_date"_s, Text::headIllEnd, kDate)};
}

// The name field is a parameter because the date-based death statement supplies accessory_name
// itself, while the code-based death report uses m_accessory_name from its lookup.
QList<ReportColumn> deadColumns(const QString& nameField, const QString& kindHeading)
{
    return {{u"accessory_no"_s, Text::headCode, kCode},
            {nameField, Text::headName, kName},
            {u"dead_name"_s, kindHeading, kRecord},
            centred(u"dead_date"_s, Text::headDeadDate, kDate),
            right(u"dead_qty"_s, Text::headQty, kQty),
            right(u"dead_unit"_s, Text::headUnit, kQty)};
}

// Statements. Names are ordered in Thai dictionary order; the record number settles ties so a
// list always comes in the same order.
const QString kVaccinationSelect = u"select vac_id, accessory_no, vac_no, vac_name, vac_type, vac_date, "
                              "vac_qty, vac_unit, proj_no from vacine"_s;
const QString kIllSelect = u"select ill_id, accessory_no, ill_no, ill_name, ill_type, "
                           "ill_begin_date, ill_end_date, proj_no from ill"_s;
const QString kDeathSelect = u"select dead_id, accessory_no, dead_no, dead_name, dead_type, "
                            "dead_date, dead_qty, dead_unit, proj_no from dead"_s;

// Each sort text begins with a space because it is appended directly after the where clause. The
// trailing id keeps rows with equal names or dates in a fixed order.
const QList<ReportSortOption> kVaccinationSorts = {
    {u"ชื่อวัคซีน"_s, u" order by vac_name collate thai, vac_id"_s},
    {u"วันที่ให้"_s, u" order by vac_date, vac_id"_s}};
// The first option is captioned with the disease name and orders by the disease code.
const QList<ReportSortOption> kIllSorts = {
    {u"ชื่อโรค"_s, u" order by ill_no, ill_id"_s},
    {u"วันที่ป่วย"_s, u" order by ill_begin_date, ill_id"_s}};

} // namespace

// ---------------------------------------------------------------------------------------------

FarmRecordReport::FarmRecordReport(const Setup& setup, QWidget* parent)
    : ReportScreen(setup.definition, parent), m_setup(setup)
{
    // The same code box serves both variants, so only its label changes: the project label for "1"
    // and the animal label from the setup otherwise.
    addCodeBox(variant() == u"1"_s ? Text::projectCodeLabel : setup.animalCodeLabel);
    addPickButton(u"pickButton"_s, QString());
    addSortChoice(setup.sorts);

    PickListDefinition animals;
    animals.name = kAnimals;
    // Every animal or plant bought into stock at least once, each once: the register's
    // products, each looked up in the purchase lines' code index, so the list costs what the
    // register holds, not what the history holds.
    animals.sql = u"select pro_no as code, pro_name as name from product where exists "
                  "(select 1 from instock where instock.accessory_no = product.pro_no "
                  "and instock.proj_type = '0') order by pro_no"_s;
    animals.codeHeading = Text::animalCode;
    animals.nameHeading = Text::animalName;
    animals.searchLabel = setup.animalSearchLabel;
    addPickList(animals);

    PickListDefinition projects;
    projects.name = kProjects;
    // Every project code found on a purchase line, each once.
    projects.sql = u"select distinct proj_no as code from instock order by code"_s;
    // The project statement returns codes only, so names come from the project lookup. The empty
    // strings are passed as this lookup's arguments.
    projects.names = NameLookup::project(QString(), QString());
    projects.codeHeading = Text::projectCode;
    projects.nameHeading = Text::projectName;
    projects.searchLabel = Text::projectCodeLabel;
    addPickList(projects);
}

void FarmRecordReport::onFirstActivation()
{
    // The label is set again from variant() at first activation, so it matches the variant in
    // force when the screen is first used, not only at construction.
    codeLabel()->setText(variant() == u"1"_s ? Text::projectCodeLabel
                                             : m_setup.animalCodeLabel);
}

QString FarmRecordReport::pickListFor() const
{
    return variant() == u"1"_s ? kProjects : kAnimals;
}

// Both conditions bind the same :mproj_no, so one parameter list serves either variant. For
// example, with variant "1", code P01 and the second illness sort, the SQL ends with " where
// proj_no = :mproj_no order by ill_begin_date, ill_id". This always returns true, so an empty code
// still runs and matches only rows whose code is empty.
bool FarmRecordReport::buildQuery(ReportQuery& query)
{
    const QString condition = variant() == u"1"_s ? u" where proj_no = :mproj_no"_s
                                                  : u" where accessory_no = :mproj_no"_s;
    query.sql = m_setup.select + condition + sortOrder();
    // The code as typed.
    query.params = {{u":mproj_no"_s, codeBox()->text()}};
    return true;
}

ReportPrintSpec FarmRecordReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    // Only the by-project variant gets a centred sub-title. It joins the project code text, the
    // code, the name text and the name looked up for that code.
    if (variant() == u"1"_s) {
        // Every row of a by-project list carries the project asked for.
        const QString code = reportField(currentRecord(), u"proj_no"_s).toString();
        spec.subTitleCentre = Text::subTitleCode + code + Text::subTitleName
                              + lookUpName(NameLookup::project(QString(), QString()), code);
    }
    return spec;
}

VaccinationReport::VaccinationReport(QWidget* parent)
    : FarmRecordReport(
          [] {
              Setup s;
              s.definition.screen = u"Trep_vacine"_s;
              // variantCode points at shared state, so the variant that decides between animal and
              // project can be set outside this screen.
              s.definition.variantCode = &SharedState::vaccinationReportVariant;
              s.definition.captions = {{u"0"_s, u" รายงานการให้วัคซีน-ปุ๋ย"_s},
                                       {u"1"_s, u" รายงานการให้วัคซีน-ปุ๋ย (โครงการ)"_s}};
              s.definition.title = Text::titleVaccination;
              s.definition.columns = vaccinationColumns(u"ชื่อวัคซีน-ปุ๋ย"_s, u"วันที่ให้"_s);
              s.definition.lookups = {
                  NameLookup::product(u"m_accessory_name"_s, u"accessory_no"_s)};
              s.select = kVaccinationSelect;
              s.animalCodeLabel = u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s;
              s.animalSearchLabel = u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s;
              s.sorts = kVaccinationSorts;
              return s;
          }(),
          parent)
{
}

IllnessReport::IllnessReport(QWidget* parent)
    : FarmRecordReport(
          [] {
              Setup s;
              s.definition.screen = u"Trep_ill"_s;
              s.definition.variantCode = &SharedState::illnessReportVariant;
              s.definition.captions = {{u"0"_s, u" รายงานสัตว์ - พืช ป่วย"_s},
                                       {u"1"_s, u" รายงานสัตว์ - พืช ป่วย (โครงการ)"_s}};
              s.definition.title = Text::titleIllness;
              s.definition.columns = illColumns();
              s.definition.lookups = {
                  NameLookup::product(u"m_accessory_name"_s, u"accessory_no"_s)};
              s.select = kIllSelect;
              s.animalCodeLabel = u"รหัสสัตว์- พืช ที่ต้องการค้นหา"_s;
              s.animalSearchLabel = u"รหัสสัตว์ - พืช ที่ต้องการค้นหา"_s;
              s.sorts = kIllSorts;
              return s;
          }(),
          parent)
{
}

DeathReport::DeathReport(QWidget* parent)
    : FarmRecordReport(
          [] {
              Setup s;
              s.definition.screen = u"Trep_dead"_s;
              s.definition.variantCode = &SharedState::deathReportVariant;
              s.definition.captions = {{u"0"_s, u" รายงานการตาย"_s},
                                       {u"1"_s, u" รายงานการตาย (โครงการ)"_s}};
              s.definition.title = Text::titleDeath;
              s.definition.columns = deadColumns(u"m_accessory_name"_s, u"ประเภทการตาย"_s);
              s.definition.lookups = {
                  NameLookup::product(u"m_accessory_name"_s, u"accessory_no"_s)};
              s.select = kDeathSelect;
              s.animalCodeLabel = u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s;
              s.animalSearchLabel = u"รหัสสัตว์-พืช ที่ต้องการค้นหา"_s;
              s.sorts = {{u"การตาย"_s, u" order by dead_name collate thai, dead_id"_s},
                         {u"วันที่ตาย"_s, u" order by dead_date, dead_id"_s}};
              return s;
          }(),
          parent)
{
}

// ---------------------------------------------------------------------------------------------

FarmRecordByDateReport::FarmRecordByDateReport(const Setup& setup, QWidget* parent)
    : ReportScreen(setup.definition, parent), m_setup(setup)
{
    addDateRange(setup.dateLabel);
    addSortChoice(setup.sorts);
    addRunButton(Text::run);
}

bool FarmRecordByDateReport::buildQuery(ReportQuery& query)
{
    // When dateRange() fails, false is returned before the query is touched, so nothing runs.
    QDate from;
    QDate to;
    if (!dateRange(&from, &to))
        return false;
    // Whole days: both end dates are included.
    query.sql = m_setup.statement + sortOrder();
    query.params = {{u":mbegin"_s, from}, {u":mend"_s, to}};
    return true;
}

VaccinationByDateReport::VaccinationByDateReport(QWidget* parent)
    : FarmRecordByDateReport(
          [] {
              Setup s;
              s.definition.screen = u"Trep_vacine_by_date"_s;
              // The by-date screens use a single caption under an empty key, because the
              // vaccination and illness screens set no variant code.
              s.definition.captions = {{QString(), u"  รายงานการให้วัคซีน กำหนดโดยวันที่ ..."_s}};
              s.definition.title = Text::titleVaccination;
              s.definition.columns = vaccinationColumns(u"ชื่อวัคซีน"_s, u"วันที่ให้วัคซีน"_s);
              s.definition.lookups = {
                  NameLookup::product(u"m_accessory_name"_s, u"accessory_no"_s)};
              s.statement = kVaccinationSelect + u" where vac_date between :mbegin and :mend"_s;
              s.dateLabel = u"  วันที่ให้วัคซีน   "_s;
              s.sorts = kVaccinationSorts;
              return s;
          }(),
          parent)
{
}

IllnessByDateReport::IllnessByDateReport(QWidget* parent)
    : FarmRecordByDateReport(
          [] {
              Setup s;
              s.definition.screen = u"Trep_ill_by_date"_s;
              s.definition.captions = {
                  {QString(), u" รายงานสัตว์ - พืช ป่วย กำหนดโดยวันที่ ..."_s}};
              s.definition.title = Text::titleIllness;
              s.definition.columns = illColumns();
              s.definition.lookups = {
                  NameLookup::product(u"m_accessory_name"_s, u"accessory_no"_s)};
              // Only the day the illness began is tested.
              s.statement = kIllSelect + u" where ill_begin_date between :mbegin and :mend"_s;
              s.dateLabel = u" วันที่ป่วย  "_s;
              s.sorts = kIllSorts;
              return s;
          }(),
          parent)
{
}

DeathByDateReport::DeathByDateReport(QWidget* parent)
    : FarmRecordByDateReport(
          [] {
              Setup s;
              s.definition.screen = u"Trep_service_by_date"_s;
              // Unlike the other two date screens, this one reads a variant, and its caption also
              // sits under the empty key.
              s.definition.variantCode = &SharedState::byDateReportVariant;
              s.definition.captions = {{QString(), u" รายงานการตาย กำหนดโดยวันที่"_s}};
              s.definition.title = Text::titleDeath;
              s.definition.columns = deadColumns(u"accessory_name"_s, u"ประเภท"_s);
              // Deaths of animals and plants bought into stock (purchase lines of class "0"),
              // each death once however many purchase lines its animal has; the name is the
              // one on the animal's first purchase line, a column of its own so that the name
              // order can be an expression of it on every store.
              s.statement =
                  u"select dead.dead_id, dead.accessory_no, dead.dead_no, dead.dead_name, "
                  "dead.dead_type, dead.dead_date, dead.dead_qty, dead.dead_unit, dead.proj_no, "
                  "dead.accessory_name from (select dead.*, "
                  "(select instock.accessory_name from instock "
                  "where instock.accessory_no = dead.accessory_no and instock.proj_type = '0' "
                  "order by instock.bill_id limit 1) as accessory_name from dead) dead "
                  "where dead.dead_date between :mbegin and :mend "
                  "and exists (select 1 from instock "
                  "where instock.accessory_no = dead.accessory_no and instock.proj_type = '0')"_s;
              s.dateLabel = u"  วันที่ตาย  "_s;
              s.sorts = {{u"ชื่อ"_s, u" order by accessory_name collate thai, dead.dead_id"_s},
                         {u"วันที่"_s, u" order by dead.dead_date, dead.dead_id"_s}};
              return s;
          }(),
          parent)
{
    // The chart button goes into the screen's button bar and is parented to this screen, so it is
    // deleted with it.
    auto* chart = new QPushButton(u"กราฟรายเดือน"_s, this);
    chart->setObjectName(u"chartButton"_s);
    connect(chart, &QPushButton::clicked, this, &DeathByDateReport::showMonthlyChart);
    addBarButton(chart);
}

// This charts only the rows already in the list, without querying again, so it shows the last run
// together with the dates currently entered. An invalid range does nothing. Each row contributes
// its project, date of death and quantity, and ChartData groups them into months over from..to.
void DeathByDateReport::showMonthlyChart()
{
    QDate from;
    QDate to;
    if (!dateRange(&from, &to))
        return;
    QList<ChartData::DeathRecord> deaths;
    for (int row = 0; row < rowCount(); ++row) {
        deaths.append({value(row, u"proj_no"_s).toString(), value(row, u"dead_date"_s).toDate(),
                       value(row, u"dead_qty"_s).toDouble()});
    }
    const ChartData::DeathsByMonth chart = ChartData::deathsByMonth(deaths, from, to);
    ChartPanel::openWindow(Charts::deathsPerMonth(chart.months, chart.projects), this,
                           u"deathsChart"_s);
}
