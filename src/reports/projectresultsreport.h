#pragma once

#include "reportscreen.h"

// The results of one project (its code in the code box), or of every project whose time runs
// into a period (the code box empty): heads bought, sold, died and alive, mortality, feed and
// fertilizer, vaccines and medicines, purchases, sales and margin, cost and margin per head
// sold (projectresults.h has the rules). Runs: Enter in the code box, "ประมวลผล" and "กลับ" on
// the project list. Printed across the page, one line a project, with the money summed.
class ProjectResultsReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit ProjectResultsReport(QWidget* parent = nullptr);

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    ReportPrintSpec printSpec() override;
};
