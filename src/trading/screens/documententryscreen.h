#pragma once

#include "database.h"
#include "document.h"
#include "tradingmode.h"
#include "tradingqueries.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LineEntryPanel;
class Numbering;
class PaymentQrWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QToolButton;
class RowTableModel;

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
    using PrintHook = std::function<void(const QString& documentNo, TradingMode mode)>;
    void setPrintHook(PrintHook hook) { m_print = std::move(hook); }
    // The device of the cash drawer, instead of the one farmsys.COM_PORT names.
    void setDrawerPortName(const QString& name) { m_drawerOverride = name; }
    QString drawerPortName() const;

    std::optional<TradingMode> mode() const { return m_mode; }
    QString currentParty() const { return m_party.code; }
    QString documentNumber() const { return m_documentNo; }
    QString lastSettled() const { return m_lastSettled; }
    // The PromptPay window now open; nullptr when none.
    PaymentQrWindow* paymentQrWindow() const;
    Page page() const;
    const QList<DocumentLine>& lines() const { return m_lines; }
    LineEntryPanel* lineEntry() const { return m_lineEntry; }

public Q_SLOTS:
    // The window became the active window (the first showing included).
    void formActivate();

    void chooseParty();
    void searchParty();
    // Selects the first party whose name begins with the typed text; false when none does.
    bool showFirstPartyMatch();
    void findPartyByName();
    void takeSelectedParty();
    void startAdding();
    void startChanging();
    void deleteLine();
    void hold();
    void settle();
    void openDrawer();
    void exitScreen();
    // The PromptPay window of the last sale settled here (F7); says why when there is none.
    void showPaymentQrAgain();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildToolBar();
    QWidget* buildParty();
    QWidget* buildDocument();
    QWidget* buildLinesPage();
    QWidget* buildSearchPage();
    bool firstActivation();

    void showPage(Page page);
    void setLineButtonsVisible(bool visible);
    void showParty(const TradingQueries::Party& party);
    void clearPartyFields();
    void clearDocumentFields();
    void makePartyCurrent(const TradingQueries::Party& party);
    void goIdle();
    void showLines(const QList<DocumentLine>& lines);
    // Reads the party's open lines into the grid; false on a store error (reported).
    bool refreshLines();
    void recomputeTotals();
    void clearTotals();
    QString employeeCode() const;
    void writeLine(const LineValues& values, int lineId);
    void lineEntryCancelled();
    void partyRowClicked(const QModelIndex& index);
    void lowerFlag();
    void offerCredit(const QString& party);
    // Opens the PromptPay window for the grand total of the last settled sale. NoCode when
    // the establishment has no identifier or nothing is due; Failed after a store error
    // (reported).
    enum class QrOutcome { Shown, NoCode, Failed };
    QrOutcome showPaymentQr();

    Database m_db;
    std::optional<TradingMode> m_mode;
    std::unique_ptr<DocumentModel> m_model;
    std::unique_ptr<Numbering> m_numbering;
    TradingQueries::Party m_party;
    QString m_documentNo;
    QString m_lastSettled;
    QString m_drawerPort; // farmsys.COM_PORT
    QString m_drawerOverride;
    bool m_activated = false;
    PrintHook m_print;
    QPointer<PaymentQrWindow> m_paymentQr;

    QLabel* m_logo = nullptr;
    QLabel* m_partyCodeLabel = nullptr;
    QLabel* m_partyNameLabel = nullptr;
    QLineEdit* m_partyCode = nullptr;
    QLineEdit* m_partyName = nullptr;
    QLineEdit* m_partyAddress1 = nullptr;
    QLineEdit* m_partyAddress2 = nullptr;
    QLineEdit* m_partyPhone = nullptr;
    QLineEdit* m_documentNoEdit = nullptr;
    QLineEdit* m_date = nullptr;
    QComboBox* m_employee = nullptr;
    QLineEdit* m_discount = nullptr;
    QComboBox* m_paymentTerms = nullptr;
    QSpinBox* m_creditDays = nullptr;
    QStackedWidget* m_pages = nullptr;

    QTableView* m_linesGrid = nullptr;
    RowTableModel* m_linesModel = nullptr;
    QList<DocumentLine> m_lines;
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
    RowTableModel* m_partyModel = nullptr;
    QList<TradingQueries::Party> m_parties;
    QPushButton* m_takeParty = nullptr;

    LineEntryPanel* m_lineEntry = nullptr;
};

// Adds DocumentEntryScreen to the screen registry.
void registerEntryScreen();
