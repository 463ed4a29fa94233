#pragma once

#include "report/laidoutreport.h"
#include "report/reportdefinition.h"
#include "rowtablemodel.h"
#include "storeerror.h"

class Database;
class ReportPreview;
class QWidget;

// The employee list: every employee by name on letter paper, with a running number, code,
// name, telephone and commission.
class EmployeeListReport
{
public:
    EmployeeListReport();

    // Reads the employees and lays the list out, or the store's failure.
    StoreResult<LaidOutReport> layOut(Database& db) const;
    const ReportDefinition& definition() const { return m_def; }

    // The list's statement (every employee, names in Thai dictionary order) and its columns as
    // a table (code, name, telephone, commission), for an export of the list.
    static QString statement();
    static QList<RowTableModel::Column> columns();

    // The menu command: reads the list on a connection of its own, closed once the pages are
    // laid out, and shows the preview without waiting (it deletes itself when closed).
    // Failures go to the application-wide error report and give nullptr.
    static ReportPreview* showPreview(QWidget* parent);

private:
    ReportDefinition m_def;
};
