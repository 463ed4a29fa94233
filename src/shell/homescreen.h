#pragma once

#include "homefigures.h"
#include "reportscreen.h"
#include "sharedstate.h"

#include <QDate>
#include <QWidget>

class ChartPanel;
class MainWindow;
class QLabel;
class QPushButton;
class QTableWidget;
class QThread;

// The farm at a glance: what fills the main window's area behind the screens once someone has
// logged in. Levels with the right to see reports get today's and this month's sales and
// purchases against the same period of last month, twelve months of sales against purchases,
// the products to order and the open projects; the others the establishment's name and the
// day only. Each tile opens the screen behind it with the same criteria.
//
// The figures are read on a thread of its own with a connection of its own (each statement
// bound by its period), so the window never waits; they are read again after a settlement, a
// payment or a farm record was saved, and when the last screen closes.
class HomeScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit HomeScreen(MainWindow* main, QWidget* parent = nullptr);
    ~HomeScreen() override;

    // The level logged in (0: nobody, nothing shown); reads the figures.
    void setLevel(int level);
    bool showsFigures() const { return m_full; }
    // The day the figures are read for; today unless a test sets another.
    void setToday(const QDate& today) { m_today = today; }
    QDate today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }

    // The figures last shown (empty before the first reading ended).
    const HomeFigures& figures() const { return m_figures; }
    bool isReading() const { return m_thread != nullptr; }
    ChartPanel* chartPanel() const { return m_chart; }

public Q_SLOTS:
    // Reads the figures again (after the reading going on, when one is).
    void refresh();

Q_SIGNALS:
    // A reading ended and its figures are shown.
    void refreshed();

private:
    struct Reading
    {
        QString establishment;
        HomeFigures figures;
        StoreError error;
    };

    void buildFigures();
    void showReading(const Reading& reading);
    void showTiles();
    // Opens `screen` (its variant set first), then runs it with `criteria`.
    void openReport(const QString& screen, QString SharedState::*variant, const QString& value,
                    const ReportScreen::Criteria& criteria);
    void openTrade(bool sale, const QDate& from, const QDate& to);

    MainWindow* m_main;
    bool m_full = false;
    int m_level = 0;
    QDate m_today;
    QThread* m_thread = nullptr;
    bool m_again = false;
    HomeFigures m_figures;

    QLabel* m_establishment = nullptr;
    QLabel* m_day = nullptr;
    QWidget* m_figuresPanel = nullptr;
    QPushButton* m_salesToday = nullptr;
    QPushButton* m_purchasesToday = nullptr;
    QPushButton* m_salesMonth = nullptr;
    QPushButton* m_purchasesMonth = nullptr;
    QPushButton* m_receivablesPastDue = nullptr;
    QPushButton* m_payablesPastDue = nullptr;
    ChartPanel* m_chart = nullptr;
    QTableWidget* m_reorder = nullptr;
    QTableWidget* m_projects = nullptr;
};
