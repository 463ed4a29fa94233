/*
 * Lists animals or plants of a project by age in days. The base screen adds a project pick box, a
 * day count and a choice of older, equal or younger, which it turns into a birth-date condition
 * and threshold. AgeAndSexReport adds a sex filter and a net quantity per animal from
 * Stock::movements. VaccinationByAgeReport lists vaccination records whose vaccine is, or is not,
 * the one picked. Choosing from a pick list stores the code, shows the name and reruns the query,
 * and printSpec puts the current row's project code and name in the subtitle.
 */
#include "agereports.h"

#include "stock.h"
#include "storeerror.h"
#include "thaitext.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString project = u"โครงการ"_s;
const QString days = u"วัน"_s;
const QString ageTitle = u"   อายุสัตว์ / พืช   "_s;
const QStringList ages = {u"มากกว่า"_s, u"เท่ากับ"_s, u"น้อยกว่า"_s};
const QString projectCode = u"รหัสโครงการ"_s;
const QString projectName = u"ชื่อโครงการ"_s;
const QString projectSearch = u"รหัสโครงการที่ต้องการค้นหา"_s;
const QString subTitleCode = u"รหัสโครงการ  "_s;
const QString subTitleName = u"   ชื่อโครงการ  "_s;
const QString headCode = u"รหัสสัตว์"_s;
const QString headName = u"ชื่อสัตว์"_s;
const QString headDays = u"อายุ/วัน"_s;
const QString headQty = u"จำนวน"_s;

} // namespace Text

// Pick-list names that pickListChosen compares with to tell which list a choice came from.
const QString kProjects = u"projects"_s;
const QString kVaccines = u"vaccines"_s;

const NameLookup kAnimalName = {u"m_accessory_name"_s, u"accessory_no"_s,
                                u"select pro_no, pro_name from product where pro_no = :q_t_no"_s};

} // namespace

// ---------------------------------------------------------------------------------------------

AnimalAgeReport::AnimalAgeReport(const ReportScreenDefinition& definition, int initialAge,
                                 QWidget* parent)
    : ReportScreen(definition, parent)
{
    // The box shows the picked project's name; the code is kept in m_project.
    m_projectBox = addTextBox(u"projectBox"_s, Text::project);
    m_projectBox->setMinimumWidth(m_projectBox->fontMetrics().horizontalAdvance(u"M"_s) * 18);
    addPickButton(u"projectButton"_s, kProjects);
    m_dayBox = addTextBox(u"dayBox"_s, Text::days);
    // Wide enough for about ten digits.
    m_dayBox->setMaximumWidth(m_dayBox->fontMetrics().horizontalAdvance(u"0"_s) * 10);
    addCriteriaRow();
    // initialAge is an index into Text::ages; AgeAndSexReport passes 0 and VaccinationByAgeReport
    // passes 1.
    addChoice(u"age"_s, Text::ageTitle, Text::ages, initialAge);

    PickListDefinition projects;
    projects.name = kProjects;
    // Only projects that appear in instock are offered.
    projects.sql = u"select distinct proj_no as code from instock order by code"_s;
    projects.names = NameLookup::project(QString(), QString());
    projects.codeHeading = Text::projectCode;
    projects.nameHeading = Text::projectName;
    projects.searchLabel = Text::projectSearch;
    projects.prefill = PickListDefinition::Prefill::Name;
    projects.takes = PickListDefinition::Takes::CurrentRow;
    addPickList(projects);
}

void AnimalAgeReport::onFirstActivation()
{
    // Starts the day count at 0, so with "equal" the default selects animals born today.
    m_dayBox->setText(u"0"_s);
}

bool AnimalAgeReport::ageCondition(QString* condition, QDate* threshold)
{
    const QString text = m_dayBox->text();
    bool ok = false;
    // Surrounding blanks are allowed, e.g. " 30 " gives 30. Empty or fractional text fails, so no
    // query is built. With 30 days the threshold is today minus 30.
    const int days = text.trimmed().toInt(&ok);
    if (!ok) {
        reportError(FieldMessage::notAWholeNumber(Text::days, text));
        m_dayBox->setFocus();
        return false;
    }
    *threshold = QDate::currentDate().addDays(-days);
    // Older than N days: born before the threshold; an animal without a birth date never
    // satisfies a comparison.
    static const QStringList pieces = {u" and product.birth < :mbirth"_s,
                                       u" and product.birth = :mbirth"_s,
                                       u" and product.birth > :mbirth"_s};
    *condition = pieces.value(choice(u"age"_s), pieces.first());
    return true;
}

RowCalculation AnimalAgeReport::calculation()
{
    return &AnimalAgeReport::addAge;
}

void AnimalAgeReport::addAge(StreamRow& row)
{
    const QDate birth = row.value(u"birth"_s).toDate();
    // Days from birth to today, e.g. 10 for an animal born ten days ago. The value is null when
    // the birth date is missing or invalid.
    row.set(u"m_day"_s, birth.isValid() ? QVariant(birth.daysTo(QDate::currentDate()))
                                        : QVariant());
}

void AnimalAgeReport::pickListChosen(const QString& list, const QString& code,
                                     const QString& name)
{
    // Only the project list is handled here; subclasses handle their own lists before calling
    // this.
    if (list == kProjects) {
        m_project = code;
        m_projectBox->setText(name);
    }
    // Reruns for any list, including names not matched above.
    runQuery();
}

ReportPrintSpec AnimalAgeReport::printSpec()
{
    ReportPrintSpec spec = ReportScreen::printSpec();
    // Reads the project code from the current record, so the subtitle follows the selected row.
    // Both queries return proj_no.
    const QString code = reportField(currentRecord(), u"proj_no"_s).toString();
    spec.subTitleRight = Text::subTitleCode + code + Text::subTitleName
                         + lookUpName(NameLookup::project(QString(), QString()), code);
    return spec;
}

// ---------------------------------------------------------------------------------------------

AgeAndSexReport::AgeAndSexReport(QWidget* parent)
    : AnimalAgeReport(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_sex_age"_s;
              d.captions = {{QString(), u"  รายงาน เพศ - อายุสัตว์/พืช "_s}};
              d.title = u"รายงานเพศ - อายุสัตว์/พืช"_s;
              d.columns = {{u"accessory_no"_s, Text::headCode, 30},
                           {u"m_accessory_name"_s, Text::headName, 70},
                           {u"m_day"_s, Text::headDays, 25, Qt::AlignHCenter},
                           {u"sex"_s, u"เพศ"_s, 25, Qt::AlignHCenter},
                           {u"m_qty"_s, Text::headQty, 30, Qt::AlignRight}};
              d.lookups = {kAnimalName};
              d.printCaption = u"รายงาน"_s;
              return d;
          }(),
          0, parent)
{
    // The four entries index the sexes list in buildQuery, in the same order.
    addChoice(u"sex"_s, QString(), {u"เมีย"_s, u"ผู้"_s, u"ไม่ระบุ (-)"_s, u"ทั้ง 2 เพศ"_s}, 0);
}

bool AgeAndSexReport::buildQuery(ReportQuery& query)
{
    QString age;
    QDate threshold;
    if (!ageCondition(&age, &threshold))
        return false;
    // The last entry excludes '-', keeping both sexes. value() falls back to the first entry for
    // an index outside 0..3.
    static const QStringList sexes = {u" and product.sex = 'เมีย'"_s, u" and product.sex = 'ผู้'"_s,
                                      u" and product.sex = '-'"_s, u" and product.sex <> '-'"_s};
    // One row per animal and project, however many purchase lines bought it: the number held is
    // the project's, and a second line must not count it twice in the total. Before a project
    // is picked the code is empty and selects the lines booked to no project (empty or NULL).
    query.sql = u"select distinct product.pro_no, product.pro_name, product.birth, product.sex, "
                "instock.accessory_no, instock.proj_no from product, instock "
                "where product.pro_no = instock.accessory_no "
                "and ifnull(instock.proj_no, '') = :mproj_no"_s
                + sexes.value(choice(u"sex"_s), sexes.first())
                + u" and instock.proj_type = '0'"_s + age + u" order by product.pro_no"_s;
    // The threshold is bound as a date, for comparison with product.birth.
    query.params = {{u":mproj_no"_s, projectCode()}, {u":mbirth"_s, threshold}};
    return true;
}

RowCalculation AgeAndSexReport::calculation()
{
    return [](StreamRow& row) {
        addAge(row);
        // Bought - (sold + died) within the project; the opening quantity does not count here.
        const QString project = row.text(u"proj_no"_s);
        // Passing the project restricts the movements to it. A failure is handed to row.fail.
        const StoreResult<Stock::Movements> moved =
            Stock::movements(row.database(), row.text(u"accessory_no"_s), &project);
        if (!moved.ok())
            row.fail(moved.error);
        row.set(u"m_qty"_s, moved.value.net());
    };
}

ReportPrintSpec AgeAndSexReport::printSpec()
{
    ReportPrintSpec spec = AnimalAgeReport::printSpec();
    // Totals m_qty over the rows, with digit grouping and two decimals.
    spec.summary = {{u"m_qty"_s, u"###,###,##0.00"_s}};
    spec.summaryCaption = u"รวม"_s;
    return spec;
}

// ---------------------------------------------------------------------------------------------

VaccinationByAgeReport::VaccinationByAgeReport(QWidget* parent)
    : AnimalAgeReport(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_day_vacine"_s;
              d.captions = {{QString(), u" รายงานการให้วัคซีน"_s}};
              d.title = u"รายงานอายุสัตว์/พืช และการให้วัคซีน/ปุ๋ย ยาปราบศัตรูพืช"_s;
              // The same columns in two orders: the grid shows age before the vaccine, and the
              // print shows the vaccine first.
              const ReportColumn code{u"accessory_no"_s, Text::headCode, 24};
              const ReportColumn name{u"m_accessory_name"_s, Text::headName, 42};
              const ReportColumn vaccine{u"vac_name"_s, u"ชื่อวัคซีน"_s, 40};
              const ReportColumn days{u"m_day"_s, Text::headDays, 18, Qt::AlignHCenter};
              const ReportColumn date{u"vac_date"_s, u"วันที่ให้วัคซีน"_s, 30, Qt::AlignHCenter};
              const ReportColumn qty{u"vac_qty"_s, Text::headQty, 20, Qt::AlignRight};
              const ReportColumn unit{u"vac_unit"_s, u"หน่วยนับ"_s, 20, Qt::AlignRight};
              d.columns = {code, name, vaccine, days, date, qty, unit};
              d.gridColumns = {code, name, days, vaccine, date, qty, unit};
              d.lookups = {kAnimalName};
              d.printCaption = u"รายงานอายุสัตว์/พืช"_s;
              return d;
          }(),
          1, parent)
{
    addCriteriaRow();
    m_vaccineBox = addTextBox(u"vaccineBox"_s, u"วัคซีน / ปุ๋ย"_s);
    m_vaccineBox->setMinimumWidth(m_vaccineBox->fontMetrics().horizontalAdvance(u"M"_s) * 18);
    addPickButton(u"vaccineButton"_s, kVaccines);
    addChoice(u"use"_s, QString(), {u"ที่ใช้"_s, u"ที่ไม่ใช้"_s}, 0);

    PickListDefinition vaccines;
    vaccines.name = kVaccines;
    // The vaccines found in the vaccination records.
    vaccines.sql = u"select distinct vac_no as code, vac_name as name from vacine order by code"_s;
    vaccines.codeHeading = u"รหัส"_s;
    vaccines.nameHeading = u"ชื่อวัคซีน / ปุ๋ย"_s;
    vaccines.searchLabel = u"รหัสวัคซีน / ปุ๋ย ที่ต้องการค้นหา"_s;
    vaccines.searchOnEnter = false;
    vaccines.takes = PickListDefinition::Takes::CurrentRow;
    addPickList(vaccines);
}

bool VaccinationByAgeReport::buildQuery(ReportQuery& query)
{
    QString age;
    QDate threshold;
    if (!ageCondition(&age, &threshold))
        return false;
    // The choice "not used" (1) selects records of any other vaccine; otherwise only the picked
    // vaccine's records are selected.
    const QString use = choice(u"use"_s) == 1 ? u" and vacine.vac_no <> :mvac_no"_s
                                              : u" and vacine.vac_no = :mvac_no"_s;
    // Each record once, for the animals bought for the project (a purchase line of class "0"),
    // however many purchase lines bought the animal.
    query.sql = u"select vacine.vac_id, vacine.accessory_no, vacine.vac_no, vacine.vac_name, "
                "vacine.vac_date, vacine.vac_qty, vacine.vac_unit, product.pro_no, "
                "product.birth, :mproj_no as proj_no from vacine, product "
                "where product.pro_no = vacine.accessory_no "
                "and exists (select 1 from instock where instock.accessory_no = vacine.accessory_no "
                "and ifnull(instock.proj_no, '') = :mproj_no and instock.proj_type = '0')"_s
                + use + age + u" order by vacine.accessory_no, vacine.vac_date, vacine.vac_id"_s;
    // The project code is also returned as proj_no, so printSpec finds it in the current record.
    query.params = {{u":mproj_no"_s, projectCode()},
                    {u":mvac_no"_s, m_vaccine},
                    {u":mbirth"_s, threshold}};
    return true;
}

void VaccinationByAgeReport::pickListChosen(const QString& list, const QString& code,
                                     const QString& name)
{
    // A vaccine pick is handled and rerun here; any other list goes to the base, which handles
    // projects.
    if (list == kVaccines) {
        m_vaccine = code;
        m_vaccineBox->setText(name);
        runQuery();
        return;
    }
    AnimalAgeReport::pickListChosen(list, code, name);
}

ReportPrintSpec VaccinationByAgeReport::printSpec()
{
    ReportPrintSpec spec = AnimalAgeReport::printSpec();
    // The left subtitle states whether the picked vaccine is used or not used, followed by the
    // name in the vaccine box.
    spec.subTitleLeft =
        (choice(u"use"_s) == 1 ? u"ที่ไม่ใช้ "_s : u"ที่ใช้ "_s) + m_vaccineBox->text();
    return spec;
}
