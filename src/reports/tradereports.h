#pragma once

#include "document.h"
#include "reportscreen.h"
#include "tradingmode.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

// The trading reports (purchases and sales, taxes): lines of settled documents with their VAT.

namespace TradeReports
{

// The mode of a document. A settled one is told by the fifth character of its number; a number
// whose digit names no mode of the direction counts as the direction's VAT mode, so its lines'
// own rates apply. An open document (provisional number) is told by its lines' TAX_STATUS: "0"
// is the flat-rate mode.
TradingMode documentMode(const QString& billNo, bool sale, const QString& taxStatus = {});

// The first and last document dates in `headerTable` (fields "first" and "last"), from the ends
// of its date index.
SqlStatement historyBounds(const QString& headerTable);
// A period that covers more than an eighth of the documents' dates from `first` to `last`: read
// faster in the lines' own order than through the date index.
bool isWidePeriod(const QDate& first, const QDate& last, const QDate& from, const QDate& to);

// The figures of settled documents as their prints show them (Trading::readFigures), read
// once per document number during a run.
class DocumentFiguresCache
{
public:
    // The figures of `documentNo` read in `mode`; nothing when they could not be read.
    const Trading::DocumentFigures& figures(Database& db, const QString& documentNo, TradingMode mode);
    void clear() { m_figures.clear(); }

private:
    static constexpr qsizetype kKeptDocuments = 4096;
    QHash<QString, Trading::DocumentFigures> m_figures;
};

// The fields of a document's line rows that its figures are worked out from.
struct LineFields {
    QString id;       // the line's number (BILL_ID)
    QString total;    // its TOTAL
    QString rate;     // its TAX_RATE
    QString discount; // the header's discount, on every row
};

// The figures of document `documentNo`, whose lines are `rows` (a RowGrouping's group), as its
// print shows them: worked out from the rows when their line numbers rise (`*fromRows` set),
// else the store's figures through `cache` (two headers under one number repeat the lines; the
// store counts each line once).
Trading::DocumentFigures groupFigures(StreamRows& rows, const LineFields& fields,
                                      const QString& documentNo, TradingMode mode,
                                      DocumentFiguresCache& cache, bool* fromRows = nullptr);

} // namespace TradeReports

// A report screen that prints in two forms: the detailed report from the pattern's print button
// ("รายงาน") and the summary report from a second button beside it. Members keep their screen
// totals and the state of the two buttons with the rows through afterRun().
class TradeReportScreen : public ReportScreen
{
    Q_OBJECT

public:
    enum class PrintVariant { Detailed, Summary };

    // The form being printed: Summary only while the summary button's preview is laid out.
    PrintVariant printVariant() const { return m_printVariant; }
    // The pages as the detailed or the summary button would preview them.
    LaidOutReport layOutVariant(PrintVariant variant);

    QPushButton* reportButton() const { return m_reportButton; }
    QPushButton* summaryButton() const { return m_summaryButton; }

public Q_SLOTS:
    // Previews the summary report.
    void printSummary();

protected:
    TradeReportScreen(ReportScreenDefinition definition, const QString& summaryCaption,
                      QWidget* parent);

private:
    PrintVariant m_printVariant = PrintVariant::Detailed;
    QPushButton* m_reportButton = nullptr;
    QPushButton* m_summaryButton = nullptr;
};

// Lines of settled documents (a header exists) with each line's VAT and its total with VAT,
// purchases (variant "0": g_buy, instock) or sales ("1": g_sale, outstock). On screen: the
// lines and the totals "รวม", "ภาษี", "รวมสุทธิ"; printed: the detailed or the summary report.
// Each line's amount is its part of its document after the document discount, and its VAT its
// part of the document's VAT, so the lines of a document add up to what its print shows.
class TradeLinesReport : public TradeReportScreen
{
    Q_OBJECT

public:
    struct Setup
    {
        ReportScreenDefinition definition; // captions, title by variant set by printSpec()
        QStringList titles;                // printed title for "0" and "1"
        QString nameHeading;               // printed heading of ACCESSORY_NAME
        QString groupName;
        QString groupField;
        bool sumQuantity = false;    // the group footer also sums QTY
        bool ruledHeadings = false;  // headings between two rules, else underlined
        bool documentFooter = false; // the summary footer names its document
    };

    bool isSale() const { return variant() == QStringLiteral("1"); }
    double totalAmount() const { return m_total; }
    double totalVat() const { return m_vat; }

protected:
    TradeLinesReport(const Setup& setup, QWidget* parent);

    // The line statement up to its condition: the header's number, date and discount (as
    // BILL_DISCOUNT) and every line column, the line's own number, date, total and salesperson
    // as BILL_NO_1, BILL_DATE_1, TOTAL_1 and SALE_NO_1; only lines under a document header.
    QString linesSelect() const;
    // The statement reads every line of each document it reads, ordered by document and line:
    // a document's figures are then worked out from its lines as they are read, else read from
    // the store once per document.
    virtual bool readsWholeDocuments() const { return false; }
    QString lineTable() const;
    QString headerTable() const;

    void onFirstActivation() override;
    RowCalculation calculation() override;
    RowGrouping grouping() override;
    void rowsAdded(int first, int count) override;
    void afterRun() override;
    ReportPrintSpec printSpec() override;
    void adjustLayout(ReportDefinition& layout, const ReportPrintSpec& spec) override;

    // The report buttons show exactly while there are rows.
    void updateReportButtons();

private:
    // The totals under the grid (added up as the rows arrive) and the report buttons.
    void showTotals();

    Setup m_setup;
    double m_total = 0;
    double m_vat = 0;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_vatLabel = nullptr;
    QLabel* m_netLabel = nullptr;
};

// Purchases ("0") or sales ("1") of the documents dated within a range, both ends included
// (tradeReportVariant). Runs: "&ประมวลผล" and closing either calendar. Printed grouped by
// document.
class PurchaseSaleReport final : public TradeLinesReport
{
    Q_OBJECT

public:
    explicit PurchaseSaleReport(QWidget* parent = nullptr);

public Q_SLOTS:
    // Sales and purchases a month over the period, in a chart window of its own.
    void showMonthlyChart();

protected:
    bool buildQuery(ReportQuery& query) override;
    bool readsWholeDocuments() const override { return true; }
    void onFirstActivation() override;

private:
    // The history's first and last document dates, read by a stream on the first activation
    // (they only choose how a period is read; until they are there, through the date index).
    RowTableModel* m_bounds = nullptr;
    RowStream* m_boundsStream = nullptr;
};

// Purchase ("0") or sale ("1") lines of one project (projectReportVariant). Runs: Enter in the code
// box, "&ประมวลผล" and "กลับ" on the project list ("ค้นหา"). Printed as one group with the
// project in the sub-title.
class ProjectTradeReport final : public TradeLinesReport
{
    Q_OBJECT

public:
    explicit ProjectTradeReport(QWidget* parent = nullptr);

    QPushButton* runButton() const { return m_runButton; }

protected:
    bool buildQuery(ReportQuery& query) override;
    void onFirstActivation() override;
    void pickListChosen(const QString& list, const QString& code, const QString& name) override;
    ReportPrintSpec printSpec() override;

private:
    QPushButton* m_runButton = nullptr;
};
