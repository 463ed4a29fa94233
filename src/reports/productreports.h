#pragma once

#include "reportscreen.h"
#include "stock.h"
#include "tradereports.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// The product and stock reports: the product register of one class (productClassVariant: "0"
// animals and plants, "1" feed and fertilizer, "2" other goods) with the quantity in stock,
// and the feed and fertilizer bought for one project.
//
// Stock figures come from the grouped balances of the trading model, read once per run; a
// product with CUT_STOCK "0" keeps no stock and shows 0, one with a flag other than "0" or
// "1" shows no figure.

// The two product register reports. Criteria: a name search box (Enter runs the search),
// "ดูรายการทั้งหมด" (empties the box and lists every product of the class), a sort choice. A
// click on a result row copies a value of the row into the search box.
class ProductReport : public ReportScreen
{
    Q_OBJECT

public:
    QLineEdit* searchBox() const { return m_searchBox; }

public Q_SLOTS:
    // Enter in the search box: the products whose text matches the trimmed box text.
    bool search();
    // "ดูรายการทั้งหมด".
    bool showAll();

protected:
    ProductReport(const ReportScreenDefinition& definition, const QMap<QString, QString>& titles,
                  const QList<ReportSortOption>& sorts, QWidget* parent);

    // Whether the statement lists every product (after "ดูรายการทั้งหมด") rather than the
    // products matching the box.
    bool listsAll() const { return m_all; }
    // A sort click keeps the form of the last search or show-all (true), or always searches
    // with the box's text (false).
    void setSortKeepsForm(bool keeps) { m_sortKeepsForm = keeps; }
    // "%" + the trimmed box text + "%".
    QString searchPattern() const;
    // The value of a clicked row that goes into the search box.
    virtual QString clickedText(const ReportRow& row) const = 0;

    ReportPrintSpec printSpec() override;
    // Headings underlined; the page footer is a single rule.
    void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec) override;

private:
    bool runAs(bool all);
    void rowClicked(int row);

    QMap<QString, QString> m_titles;
    QLineEdit* m_searchBox = nullptr;
    bool m_all = false;
    bool m_sortKeepsForm = false;
};

// One line per product of the class with its stock over all projects.
class ProductStockReport final : public ProductReport
{
    Q_OBJECT

public:
    explicit ProductStockReport(QWidget* parent = nullptr);

public Q_SLOTS:
    // The current product's balance after each day it moved, in a chart window of its own.
    void showStockChart();

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    QString clickedText(const ReportRow& row) const override;
};

// One line per product of the class and project it was bought for, with what came in, went
// out, died and remains in that project. "พิมพ์โครงการ", shown while the rows are sorted by
// project, previews the same report.
class ProjectStockReport final : public ProductReport
{
    Q_OBJECT

public:
    explicit ProjectStockReport(QWidget* parent = nullptr);

    QPushButton* projectPrintButton() const { return m_projectPrint; }

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    QString clickedText(const ReportRow& row) const override;

private:
    QPushButton* m_projectPrint = nullptr;
};

// The feed and fertilizer bought for one project (purchase lines of class "1"), with the sum of
// their amounts, the tax on them and the grand total under the grid and at the end of the print.
// Each line counts its part of its document after the document discount; VAT is that part of the
// document's VAT, so only lines of VAT documents carry any.
class FeedUseReport final : public ReportScreen
{
    Q_OBJECT

public:
    explicit FeedUseReport(QWidget* parent = nullptr);

    struct Totals {
        double sum = 0;
        double tax = 0;
        double grand() const { return sum + tax; }
    };
    const Totals& totals() const { return m_totals; }

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    void rowsAdded(int first, int count) override;
    void afterRun() override;
    ReportPrintSpec printSpec() override;
    void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec) override;

private:
    void showTotals();

    Totals m_totals;
    QButtonGroup* m_searchBy = nullptr;
    QLabel* m_sumValue = nullptr;
    QLabel* m_taxValue = nullptr;
    QLabel* m_grandValue = nullptr;
};
