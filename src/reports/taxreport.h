#pragma once

#include "tradereports.h"

class QLabel;
class QPushButton;

// The purchase-tax ("0") and sales-tax ("1") reports (taxReportVariant): the settled VAT
// documents (mode digit "4" for purchases, "2" for sales) whose header is dated within a range
// of dates, both ends included, one row each in order of date and number, with the party's name,
// the value after the document discount and the VAT, as the document prints them. "ประมวลผล"
// alone runs. On screen: the value total, the tax total and their sum, the same figures as on
// paper; printed: a detailed or a summary reference for the tax books.
class TaxReport final : public TradeReportScreen
{
    Q_OBJECT

public:
    explicit TaxReport(QWidget* parent = nullptr);

    bool isSale() const { return variant() == QStringLiteral("1"); }
    QPushButton* runButton() const { return m_runButton; }

    // Screen totals in ten-thousandths of a baht.
    qint64 valueTotal() const { return m_value; }
    qint64 taxTotal() const { return m_tax; }

protected:
    bool buildQuery(ReportQuery& query) override;
    void onFirstActivation() override;
    RowGrouping grouping() override;
    void rowsAdded(int first, int count) override;
    void afterRun() override;
    ReportPrintSpec printSpec() override;
    void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec) override;

private:
    // The totals under the grid (added up as the rows arrive) and the report buttons.
    void showTotals();

    QPushButton* m_runButton = nullptr;
    qint64 m_value = 0;
    qint64 m_tax = 0;
    QLabel* m_grandLabel = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLabel* m_taxLabel = nullptr;
};
