#pragma once

#include "database.h"
#include "document.h"
#include "sharedstate.h"
#include "tradingmode.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class LineEntryPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class RowStream;
class RowTableModel;

// The document edit screen: pages through the settled documents of one trading mode (or finds
// one by number), adds, changes and deletes their lines, and prints them. Deleting the last
// line of a document deletes its header too. The header itself (date, discount, employee) is
// never changed here.
//
// The mode is the shared tradingMode at creation. While the screen exists the shared
// settledEditorOpen flag is up, so the main window opens no second one. The screen reads its
// lists when it is first activated; the document list is read on a stream of its own, the
// first document shown as soon as it arrives.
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

    // The document list read so far (a copy) and the current document (-1: none).
    QList<DocumentListEntry> documents() const;
    int currentDocument() const { return m_current; }
    QString currentDocumentNo() const;
    // The current document's lines, in BILL_ID order, and the current line (-1: none).
    const QList<DocumentLine>& lines() const { return m_lines; }
    int currentLine() const;
    void setCurrentLine(int row);
    const DocumentTotals& totals() const { return m_totals; }
    // The quantity available for the product on the line panel (the product balance).
    double available() const;

    // What the print command does with the current document; printDocument() unless set
    // (tests set it so that no preview waits).
    using PrintHook =
        std::function<void(const QString& documentNo, TradingMode mode, QWidget* parent)>;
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
    // A change of a document that payments pay: asks whether to go on, naming the payments
    // and their amounts; true at once for an unpaid document.
    bool confirmChangeOfPaidDocument();
    void deleteLine();
    void refresh();
    // Line panel.
    void save();
    void cancel();
    // "พิมพ์ใบสำคัญ" and "เ&ลิก".
    void print();
    void exitScreen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    QWidget* buildHeading();
    QWidget* buildToolbar();
    QWidget* buildLinesPage();
    QWidget* buildFindPage();

    // First activation: captions, prefixes, projects, products, the document list.
    void formActivate(bool first);
    // Which document is current once the list is read again: the first (as soon as it
    // arrives), the last, or the one at the current place (or the last, when fewer remain).
    enum class Select { First, Last, SamePlace };
    void loadDocuments(Select select);
    void documentsArrived();
    void documentsListed();
    int documentCount() const;
    DocumentListEntry documentAt(int index) const;
    void setCurrentDocument(int index);
    void loadLines(int selectLineId = 0);
    void showCurrentLine();
    void recomputeTotals();
    void updateButtons();
    void setState(State state);
    void findDocument();
    void documentClicked(int row);
    // Writes the line the panel checked, for the document's party and employee.
    void writeLine(const LineValues& values, int lineId);

    TradingMode m_mode = TradingMode::SaleFlatRate;
    Database m_db;
    DocumentModel m_model;
    PrintHook m_printHook;
    bool m_flagRaised = false;

    State m_state = State::Browsing;
    QString m_prefix;
    int m_current = -1;
    DocumentListEntry m_currentEntry; // kept while the list is read again
    std::optional<Select> m_selectWhenListed;
    QList<DocumentLine> m_lines;
    DocumentTotals m_totals;

    // The party and employee a line entered on the panel is written for: those of the line
    // current when the entry began.
    QString m_lineParty;
    QString m_lineEmployee;

    // Heading and toolbar.
    QLabel* m_documentNoValue = nullptr;
    QLabel* m_dateValue = nullptr;
    QLabel* m_partyValue = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_navigator = nullptr;
    QPushButton* m_findButton = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_linesPage = nullptr;
    QWidget* m_findPage = nullptr;

    // Lines page.
    QTableView* m_linesView = nullptr;
    RowTableModel* m_linesModel = nullptr;
    QWidget* m_lineButtons = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_totalValue = nullptr;
    QLabel* m_afterDiscountValue = nullptr;
    QLabel* m_vatLabel = nullptr;
    QLabel* m_vatValue = nullptr;
    QLabel* m_grandTotalValue = nullptr;

    // Line panel, in a frame of its own under the lines.
    QWidget* m_linePanel = nullptr;
    LineEntryPanel* m_lineEntry = nullptr;

    // Find page.
    QLineEdit* m_findEdit = nullptr;
    QTableView* m_documentsView = nullptr;
    RowTableModel* m_documentsModel = nullptr;
    RowStream* m_documentsStream = nullptr;
    QPushButton* m_backButton = nullptr;
};

// Adds the document edit screen and the product finder to the screen registry.
void registerEditScreens();
