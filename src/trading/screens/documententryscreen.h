#pragma once

#include "database.h"
#include "document.h"
#include "entryqueries.h"
#include "listrowsmodel.h"
#include "tradingmode.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LineEntryPage;
class Numbering;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

// The entry screen of sales and purchases: a customer or supplier is chosen, the lines of its
// open document are entered (each written at once under the document's provisional number),
// and the document is held for later or settled, which numbers it, stores its header and
// previews it for printing. It also opens the cash drawer. It works in the trading mode the
// main window set before opening it, and only one entry screen is open at a time.
class DocumentEntryScreen final : public QWidget
{
    Q_OBJECT

public:
    enum class Page { Lines, PartySearch, LineEntry };

    explicit DocumentEntryScreen(QWidget* parent = nullptr);
    ~DocumentEntryScreen() override;

    // Shows a document that was just settled, or again on request. The default opens its print
    // preview and waits until the user closes it.
    using PrintHook = std::function<void(const QString& billNo, TradingMode mode)>;
    void setPrintHook(PrintHook hook) { m_print = std::move(hook); }
    // The device of the cash drawer, instead of the one farmsys.COM_PORT names.
    void setDrawerPortName(const QString& name) { m_drawerOverride = name; }
    QString drawerPortName() const;

    std::optional<TradingMode> mode() const { return m_mode; }
    QString currentParty() const { return m_party.code; }
    QString documentNumber() const { return m_billNo; }
    QString lastSettled() const { return m_lastSettled; }
    Page page() const;
    QList<DocumentLine> lines() const { return m_linesModel->rows(); }
    LineEntryPage* lineEntry() const { return m_lineEntry; }

public Q_SLOTS:
    // The window became the active window (the first showing included).
    void formActivate();

    void chooseParty();
    void searchParty();
    void findPartyByName();
    void takeSelectedParty();
    void startAdding();
    void startChanging();
    void deleteLine();
    void hold();
    void settle();
    void openDrawer();
    void exitScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildToolBar();
    QWidget* buildParty();
    QWidget* buildDocument();
    QWidget* buildLinesPage();
    QWidget* buildSearchPage();
    bool firstActivation();

    void showPage(Page page);
    void setLineButtonsVisible(bool visible);
    void showParty(const EntryQueries::Party& party);
    void clearPartyFields();
    void clearDocumentFields();
    void makePartyCurrent(const EntryQueries::Party& party);
    void goIdle();
    // Reads the party's open lines into the grid; false on a store error (reported).
    bool refreshLines();
    void recomputeTotals();
    void clearTotals();
    QString employeeCode() const;
    void writeLine(const LineValues& values, int billId);
    void lineEntryCancelled();
    void partyRowClicked(const QModelIndex& index);
    void lowerFlag();

    Database m_db;
    std::optional<TradingMode> m_mode;
    std::unique_ptr<DocumentModel> m_model;
    std::unique_ptr<Numbering> m_numbering;
    EntryQueries::Party m_party;
    QString m_billNo;
    QString m_lastSettled;
    QString m_comPort;
    QString m_drawerOverride;
    bool m_activated = false;
    PrintHook m_print;

    QLabel* m_logo = nullptr;
    QLabel* m_partyCodeLabel = nullptr;
    QLabel* m_partyNameLabel = nullptr;
    QLineEdit* m_partyCode = nullptr;
    QLineEdit* m_partyName = nullptr;
    QLineEdit* m_partyAddress1 = nullptr;
    QLineEdit* m_partyAddress2 = nullptr;
    QLineEdit* m_partyPhone = nullptr;
    QLineEdit* m_billNoEdit = nullptr;
    QLineEdit* m_date = nullptr;
    QComboBox* m_employee = nullptr;
    QLineEdit* m_discount = nullptr;
    QStackedWidget* m_pages = nullptr;

    QTableView* m_linesGrid = nullptr;
    ListRowsModel<DocumentLine>* m_linesModel = nullptr;
    QPushButton* m_addLine = nullptr;
    QPushButton* m_changeLine = nullptr;
    QPushButton* m_deleteLine = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_afterDiscount = nullptr;
    QLabel* m_vatLabel = nullptr;
    QLabel* m_vat = nullptr;
    QLabel* m_grandTotal = nullptr;

    QLineEdit* m_searchName = nullptr;
    QTableView* m_partyGrid = nullptr;
    ListRowsModel<EntryQueries::Party>* m_partyModel = nullptr;
    QPushButton* m_takeParty = nullptr;

    LineEntryPage* m_lineEntry = nullptr;
};

// Adds DocumentEntryScreen to the screen registry.
void registerEntryScreen();
