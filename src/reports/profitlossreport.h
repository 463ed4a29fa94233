#pragma once

#include "database.h"
#include "rowstream.h"

#include <QWidget>

class QChartView;
class QLabel;
class QPieSeries;
class QPushButton;
class ThaiDateEdit;

// Profit and loss over a range of dates, both ends included: purchases against sales, without
// any valuation of stock, as a note on the screen says. The sum of the settled purchase
// documents and of the settled sale documents dated in the range (the header's date), each
// after its document discount and before VAT, and sales less purchases, with a pie of the two
// sums ("ยอดซื้อ" blue, "ยอดขาย" yellow) that prints and saves as PNG and PDF. Only "&ประมวลผล"
// computes; the figures are not printed. Amounts are held in ten-thousandths of a baht.
class ProfitLossReport final : public QWidget
{
    Q_OBJECT

public:
    explicit ProfitLossReport(QWidget* parent = nullptr);

    ThaiDateEdit* fromDate() const { return m_fromDate; }
    ThaiDateEdit* toDate() const { return m_toDate; }
    QPieSeries* series() const { return m_series; }
    QChartView* chartView() const { return m_chartView; }

    qint64 purchases() const { return m_purchases; }
    qint64 sales() const { return m_sales; }
    qint64 profit() const { return m_sales - m_purchases; }

public Q_SLOTS:
    // Computes the three figures and redraws the pie; false when a date did not convert, a
    // statement failed or a computation is still going (the figures stay as they were). The
    // documents are read on a row stream's thread while the window's loop runs; it returns once
    // the figures are there.
    bool process();
    void quit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first activation: the caption, the window's place, an empty pie.
    void firstActivation();
    // The documents dated from..to, one row each: "sale" (1 or 0) and "amount", after the
    // document's discount, in ten-thousandths.
    RowStreamJob figuresJob(const QDate& from, const QDate& to) const;
    void showFigures();
    // The to date becomes the last day of the from date's month.
    void toMonthEnd();

    Database m_db;
    RowTableModel* m_documents = nullptr; // the documents of a run, while it reads
    RowStream* m_stream = nullptr;
    QPushButton* m_runButton = nullptr;
    qint64 m_purchases = 0;
    qint64 m_sales = 0;
    ThaiDateEdit* m_fromDate = nullptr;
    ThaiDateEdit* m_toDate = nullptr;
    QLabel* m_buyLabel = nullptr;
    QLabel* m_saleLabel = nullptr;
    QLabel* m_profitLabel = nullptr;
    QPieSeries* m_series = nullptr;
    QChartView* m_chartView = nullptr;
};
