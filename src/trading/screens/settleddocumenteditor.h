#pragma once

#include "database.h"
#include "document.h"
#include "editqueries.h"
#include "sharedstate.h"
#include "tradingmode.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The document edit screen: pages through the settled documents of one trading mode (or finds
// one by number), adds, changes and deletes their lines, and prints them. Deleting the last
// line of a document deletes its header too. The header itself (date, discount, employee) is
// never changed here.
//
// The mode is the shared tradingMode at creation. While the screen exists the shared
// settledEditorOpen flag is up, so the main window opens no second one.
class SettledDocumentEditor : public QWidget
{
    Q_OBJECT

public:
    enum class State {
        Browsing, // the lines page with the toolbar and the line buttons
        Finding,  // the find page
        Entering  // the line panel, adding or changing a line
    };

    explicit SettledDocumentEditor(QWidget* parent = nullptr);
    ~SettledDocumentEditor() override;

    TradingMode mode() const { return m_mode; }
    State state() const { return m_state; }
    // "add", "edit", or empty when no line is being entered.
    QString lineState() const;

    // The document list and the current document (-1: none).
    const QList<DocumentListEntry>& documents() const { return m_documents; }
    int currentDocument() const { return m_current; }
    QString currentBillNo() const;
    // The current document's lines, in BILL_ID order, and the current line (-1: none).
    const QList<DocumentLine>& lines() const { return m_lines; }
    int currentLine() const;
    void setCurrentLine(int row);
    const DocumentTotals& totals() const { return m_totals; }
    // The quantity available for the product on the line panel (the product balance).
    double available() const { return m_available; }

    // What the print command does with the current document; printDocument() unless set
    // (tests set it so that no preview waits).
    using PrintHook = std::function<void(const QString& billNo, TradingMode mode, QWidget* parent)>;
    void setPrintHook(PrintHook hook) { m_printHook = std::move(hook); }

    // The day lines are saved under: today unless set (tests).
    void setToday(const QDate& day) { m_model.setToday(day); }

public Q_SLOTS:
    // Navigator.
    void goFirst();
    void goPrior();
    void goNext();
    void goLast();
    // "ค้นหาเลขที่ใบสำคัญ" and "กลับ".
    void openFind();
    void closeFind();
    // Line buttons.
    void addLine();
    void editLine();
    void deleteLine();
    void refresh();
    // Line panel.
    void save();
    void cancel();
    // "พิมพ์ใบสำคัญ" and "เ&ลิก".
    void print();
    void exitScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class LineState { None, Add, Edit };

    void buildUi();
    QWidget* buildHeading();
    QWidget* buildToolbar();
    QWidget* buildLinesPage();
    QWidget* buildLinePanel();
    QWidget* buildFindPage();

    // First activation: captions, prefixes, projects, products, the document list.
    void formActivate();
    void loadDocuments();
    void setCurrentDocument(int index);
    void loadLines(int selectBillId = 0);
    void showCurrentLine();
    void recomputeTotals();
    void updateButtons();
    void setState(State state);

    // Line panel.
    void loadProducts(const QString& kind, EditQueries::ProductOrder order);
    void showProductList();
    void selectProductRow(const QString& code);
    void findProduct();
    void pickProduct(int row);
    void takeProduct(const ProductInfo& product);
    void fillAfterFind();
    void showAvailability(const QString& cutStock);
    void classChosen(int id);
    void searchByChosen(int id);
    void findDocument();
    void documentClicked(int row);
    bool readFigure(QLineEdit* field, double* value);
    void recomputeAmount();
    QString projectCode() const;
    void showProject(const QString& code);
    EditQueries::ProductOrder productOrder() const;

    TradingMode m_mode = TradingMode::SaleFlatRate;
    Database m_db;
    DocumentModel m_model;
    PrintHook m_printHook;
    bool m_activated = false;
    bool m_flagRaised = false;

    State m_state = State::Browsing;
    QString m_prefix;
    QList<DocumentListEntry> m_documents;
    int m_current = -1;
    QList<DocumentLine> m_lines;
    DocumentTotals m_totals;
    QList<ProjectInfo> m_projects;

    // The line being entered.
    LineState m_lineState = LineState::None;
    int m_editBillId = 0;
    QString m_editParty;
    QString m_editSaleNo;
    QString m_editProduct; // the code of the line's own product when changing
    QString m_editSn;      // the line's own extra text and class when changing
    QString m_editProjType;
    double m_editStkPost = 0;
    double m_previousQty = 0;
    double m_editPrice = 0;
    double m_editDisc = 0;
    bool m_otherProduct = false; // another product was found while changing
    QList<ProductInfo> m_products;
    std::optional<ProductInfo> m_product;
    double m_available = 0;

    // Heading and toolbar.
    QLabel* m_billNoValue = nullptr;
    QLabel* m_billDateValue = nullptr;
    QLabel* m_partyValue = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_navigator = nullptr;
    QPushButton* m_findButton = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_linesPage = nullptr;
    QWidget* m_findPage = nullptr;

    // Lines page.
    QTableView* m_linesView = nullptr;
    QStandardItemModel* m_linesModel = nullptr;
    QWidget* m_lineButtons = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_totalValue = nullptr;
    QLabel* m_afterDiscountValue = nullptr;
    QLabel* m_vatLabel = nullptr;
    QLabel* m_vatValue = nullptr;
    QLabel* m_grandTotalValue = nullptr;

    // Line panel.
    QWidget* m_linePanel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QButtonGroup* m_searchBy = nullptr;
    QButtonGroup* m_classes = nullptr;
    QTableView* m_productView = nullptr;
    QStandardItemModel* m_productModel = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_projectCombo = nullptr;
    QLabel* m_availableLabel = nullptr;
    QLineEdit* m_availableEdit = nullptr;
    QLabel* m_qtyLabel = nullptr;
    QLineEdit* m_qtyEdit = nullptr;
    QLineEdit* m_priceEdit = nullptr;
    QLineEdit* m_discEdit = nullptr;
    QLineEdit* m_amountEdit = nullptr;
    QPushButton* m_saveButton = nullptr;

    // Find page.
    QLineEdit* m_findEdit = nullptr;
    QTableView* m_documentsView = nullptr;
    QStandardItemModel* m_documentsModel = nullptr;
    QPushButton* m_backButton = nullptr;
};

// Adds the document edit screen and the product finder to the screen registry.
void registerEditScreens();
