#pragma once

#include "report/laidoutreport.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QWidget>

class QChart;
class QChartView;
class QPushButton;
struct MonthFigures;

// A chart with its Thai title, axis titles and legend, and the buttons that print it (through
// the report preview, which also saves a PDF), save it as a PNG picture and as a PDF file. The
// printed page is Letter across, the chart filling it under the page header.
class ChartPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit ChartPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // A window of its own over `over` showing `chart`, named `objectName`; it goes when closed.
    static ChartPanel* openWindow(QChart* chart, QWidget* over, const QString& objectName);

    // Shows `chart` (the panel takes it; the one before is deleted).
    void setChart(QChart* chart);
    QChart* chart() const;
    QChartView* view() const { return m_view; }

    // The chart drawn on a picture of `pixels`.
    QImage picture(const QSize& pixels) const;
    // The page a print lays out.
    LaidOutReport layOut() const;
    bool savePng(const QString& path) const;
    bool savePdf(const QString& path) const;

public Q_SLOTS:
    void print();
    void askPng();
    void askPdf();

private:
    QChartView* m_view = nullptr;
};

// The charts of the program, each with its Thai title, axis titles and legend.
namespace Charts {

// The chart's title, legend and axes in the Thai font of the charts; the legend at the foot.
void useThaiFonts(QChart* chart);

// Sales against purchases, a pair of columns a month ("ม.ค. 2569"); amounts in baht.
QChart* monthlyTrade(const QList<MonthFigures>& months);
// Deaths a month, a line a project: months first to last, each project's counts by month.
QChart* deathsPerMonth(const QList<QDate>& months,
                       const QList<QPair<QString, QList<double>>>& projects);
// A product's balance after each day it moved.
QChart* stockOverTime(const QString& productName, const QList<QPair<QDate, double>>& balances);

} // namespace Charts
