/*
 * Sets up the project results screen: a project code box with a pick list of projects, a period, a
 * run button and one column for each figure of ProjectResults. buildQuery lists either the single
 * project named in the code box or every project whose time meets the period. For each listed row,
 * calculation runs ProjectResultsReader::read on the row's database and fills the m_ columns.
 * printSpec turns the print landscape, picks its sub-title by the same code-box test and sums five
 * money columns.
 */
#include "projectresultsreport.h"

#include "projectresults.h"
#include "thaidateedit.h"

#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString caption = u"ผลการดำเนินงานโครงการ"_s;
const QString title = u"รายงานผลการดำเนินงานโครงการ"_s;
const QString code = u"รหัสโครงการ (ว่าง = ทุกโครงการในช่วงวันที่)"_s;
const QString period = u"ช่วงเวลาของโครงการ"_s;
const QString run = u"ประมวลผล"_s;
const QString projectCode = u"รหัสโครงการ"_s;
const QString projectName = u"ชื่อโครงการ"_s;
const QString search = u"รหัสโครงการที่ต้องการค้นหา"_s;
const QString sum = u"รวม"_s;
const QString subTitleOne = u"โครงการ %1  %2"_s;
const QString subTitlePeriod = u"โครงการที่ดำเนินงานระหว่างวันที่ %1 ถึง %2"_s;
} // namespace Text

// The pick list's name, shared by the pick button and the list definition so the button opens this
// list.
const QString kProjects = u"projects"_s;
const QString kMoney = u"##,###,##0.00"_s;
const QString kCount = u"#,##0.##"_s;

// Figures are right-aligned and drawn through a mask; only the text columns and the feed text are
// built without this helper.
ReportColumn number(const QString& field, const QString& heading, double width,
                    const QString& mask)
{
    return {field, heading, width, Qt::AlignRight, mask};
}

// A ratio with no value becomes a null variant, so the cell stays empty rather than showing 0.
void setOptional(StreamRow& row, const QString& field, const std::optional<double>& value)
{
    row.set(field, value ? QVariant(*value) : QVariant());
}

} // namespace

ProjectResultsReport::ProjectResultsReport(QWidget* parent)
    : ReportScreen(
          [] {
              ReportScreenDefinition d;
              d.screen = u"Trep_project_result"_s;
              d.captions = {{QString(), Text::caption}};
              d.title = Text::title;
              // Only proj_no and proj_name come from the statement; every m_ field is filled by
              // calculation().
              d.columns = {{u"proj_no"_s, Text::projectCode, 16},
                           {u"proj_name"_s, Text::projectName, 28},
                           number(u"m_bought"_s, u"ซื้อ (ตัว)"_s, 11, kCount),
                           number(u"m_sold"_s, u"ขาย (ตัว)"_s, 11, kCount),
                           number(u"m_died"_s, u"ตาย (ตัว)"_s, 10, kCount),
                           number(u"m_alive"_s, u"คงเหลือ"_s, 11, kCount),
                           number(u"m_mortality"_s, u"อัตราตาย %"_s, 11, u"##0.00"_s),
                           {u"m_feed"_s, u"อาหาร / ปุ๋ย"_s, 22, Qt::AlignRight},
                           number(u"m_feed_cost"_s, u"ค่าอาหาร / ปุ๋ย"_s, 18, kMoney),
                           number(u"m_treatments"_s, u"วัคซีน / ยา (ครั้ง)"_s, 10, kCount),
                           number(u"m_treatment_cost"_s, u"ค่าวัคซีน / ยา"_s, 16, kMoney),
                           number(u"m_purchases"_s, u"ยอดซื้อ"_s, 19, kMoney),
                           number(u"m_sales"_s, u"ยอดขาย"_s, 19, kMoney),
                           number(u"m_margin"_s, u"กำไร - ขาดทุน"_s, 19, kMoney),
                           number(u"m_cost_per_head"_s, u"ต้นทุน / ตัวที่ขาย"_s, 16, kMoney),
                           number(u"m_margin_per_head"_s, u"กำไร / ตัวที่ขาย"_s, 16, kMoney)};
              return d;
          }(),
          parent)
{
    addCodeBox(Text::code);
    addPickButton(u"searchButton"_s, kProjects);
    addDateRange(Text::period, QString(), QString(), false);
    addRunButton(Text::run);

    PickListDefinition projects;
    projects.name = kProjects;
    // The pick list offers every project by code; the code it returns goes into the code box.
    projects.sql = u"select proj_no as code, proj_name as name from project order by proj_no"_s;
    projects.codeHeading = Text::projectCode;
    projects.nameHeading = Text::projectName;
    projects.searchLabel = Text::search;
    projects.rereadOnOpen = true;
    addPickList(projects);
}

bool ProjectResultsReport::buildQuery(ReportQuery& query)
{
    const QString select =
        u"select proj_no, proj_name, proj_beg, proj_end from project "_s;
    // A code in the box wins: the period is then ignored, so even dates that do not convert list
    // that one project.
    const QString code = codeBox()->text().trimmed();
    if (!code.isEmpty()) {
        query.sql = select + u"where proj_no = :mproject"_s;
        query.params = {{u":mproject"_s, code}};
        return true;
    }
    // Every project whose time (its start to its end, open at either side when not given)
    // meets the period.
    QDate from;
    QDate to;
    // A period that does not convert stops the run. With a period, a project is listed when it
    // starts by the period's end and ends no earlier than its start: a project from 1 January to
    // 31 March meets a period from 15 March to 30 April.
    if (!dateRange(&from, &to))
        return false;
    // A from date after the to date is no period: nothing is listed.
    query.sql = select
                + u"where (proj_beg is null or proj_beg <= :mend) "
                  "and (proj_end is null or proj_end >= :mbegin) "_s
                + (from > to ? u"and 1 = 0 "_s : QString()) + u"order by proj_no"_s;
    query.params = {{u":mbegin"_s, from}, {u":mend"_s, to}};
    return true;
}

RowCalculation ProjectResultsReport::calculation()
{
    // One call per listed project; a failed read marks the row failed and leaves its figures
    // unset.
    return [](StreamRow& row) {
        const StoreResult<ProjectResults> read =
            ProjectResultsReader::read(row.database(), row.text(u"proj_no"_s));
        if (!read.ok()) {
            row.fail(read.error);
            return;
        }
        const ProjectResults& r = read.value;
        row.set(u"m_bought"_s, r.headsBought);
        row.set(u"m_sold"_s, r.headsSold);
        row.set(u"m_died"_s, r.headsDied);
        row.set(u"m_alive"_s, r.headsAlive());
        setOptional(row, u"m_mortality"_s, r.mortality());
        row.set(u"m_feed"_s, r.feedText());
        row.set(u"m_feed_cost"_s, r.feedCost);
        row.set(u"m_treatments"_s, r.treatments);
        row.set(u"m_treatment_cost"_s, r.treatmentCost);
        row.set(u"m_purchases"_s, r.purchases);
        row.set(u"m_sales"_s, r.sales);
        row.set(u"m_margin"_s, r.margin());
        setOptional(row, u"m_cost_per_head"_s, r.costPerHeadSold());
        setOptional(row, u"m_margin_per_head"_s, r.marginPerHeadSold());
    };
}

ReportPrintSpec ProjectResultsReport::printSpec()
{
    // The base spec is kept and only the orientation, the sub-title and the sums are changed.
    ReportPrintSpec spec = ReportScreen::printSpec();
    spec.orientation = QPageLayout::Landscape;
    // The same trimmed code test as buildQuery, so the sub-title names the single project or the
    // period as the box reads at print time.
    const QString code = codeBox()->text().trimmed();
    if (!code.isEmpty()) {
        spec.subTitleCentre = Text::subTitleOne.arg(
            code, lookUpName(NameLookup::project(QString(), QString()), code));
    } else {
        spec.subTitleCentre = Text::subTitlePeriod.arg(fromDate()->text(), toDate()->text());
    }
    // Only these five money columns get totals in the summary line; the head counts and the
    // per-head figures are left unsummed.
    for (const QString& field : {u"m_feed_cost"_s, u"m_treatment_cost"_s, u"m_purchases"_s,
                                 u"m_sales"_s, u"m_margin"_s})
        spec.summary << ReportSum(field, kMoney);
    spec.summaryCaption = Text::sum;
    return spec;
}
