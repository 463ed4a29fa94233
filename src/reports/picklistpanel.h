#pragma once

#include "namelookup.h"
#include "report/reporttypes.h"
#include "storelocation.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class RowStream;
class RowTableModel;

// What a pick-list page lists and how its search box and "กลับ" behave.
struct PickListDefinition
{
    enum class Prefill { Code, Name, None };
    enum class Takes { SearchText, CurrentRow };
    enum class SearchBy { Code, Name };

    QString name; // object names: <name>List, <name>Search, <name>Back, <name>Page, <name>Label
    // The statement of the list: its column "code" and, when it gives one, "name" (the columns
    // are named so: "select proj_no as code ..."). Read on a row stream's thread.
    QString sql;
    // Names by code, for statements that give codes only.
    NameLookup names;
    QString codeHeading;
    QString nameHeading;
    QString searchLabel;
    // Enter in the search box moves to the first row whose code (or name, see searchBy)
    // begins with the text (letter case counts) and puts the focus on "กลับ".
    bool searchOnEnter = true;
    // What Enter looks for; PickListPanel::setSearchBy() changes it while the window is open. A
    // row found by its name puts its code into the search box.
    SearchBy searchBy = SearchBy::Code;
    // A row found by its code also puts its whole code into the search box.
    bool foundCodeIntoSearch = false;
    // What opening the page puts into the search box: the current row's code or name, or
    // nothing (an empty box).
    Prefill prefill = Prefill::Code;
    // What "กลับ" hands on: the search box text or the current row.
    Takes takes = Takes::SearchText;
    // The list is read on the first activation; with this, again each time the page opens, so
    // it shows what the registers hold then.
    bool rereadOnOpen = false;
};

// ---------------------------------------------------------------------------------------------
// A pick-list page: a list of codes and names, a search box with its label, "กลับ" (back), and
// widgets of the screen's own between the search line and the list. The list is read by a row
// stream on a thread of its own (read()), so opening a screen or a page never waits for the
// store; its rows show as they arrive and the first becomes the current row. Opening the page
// (open()) reads it again when the definition asks, and fills the search box from the current
// row once the rows are there (unless the user typed meanwhile). "กลับ" emits chosen() with the
// code (the search text, or the current row's code) and its name.
// ---------------------------------------------------------------------------------------------
class PickListPanel : public QWidget
{
    Q_OBJECT

public:
    PickListPanel(const PickListDefinition& definition, const StoreLocation& store,
                  QWidget* parent = nullptr);

    const PickListDefinition& definition() const { return m_def; }
    QLineEdit* searchBox() const { return m_search; }
    // Starts reading the list (a read still going is dropped).
    void read();
    // Prepares the page to be shown: a new read when the definition asks, the search box filled.
    void open();
    // Every row (fields "code" and "name"); a read still going is waited for first.
    ReportRows rows() const;
    // A widget between the search line and the list, below those added before.
    void addWidget(QWidget* widget);
    void setSearchBy(PickListDefinition::SearchBy by) { m_def.searchBy = by; }

Q_SIGNALS:
    void chosen(const QString& code, const QString& name);

private:
    void search();
    void back();
    void prefill();
    int current() const;
    QString text(int row, const QString& field) const;

    PickListDefinition m_def;
    StoreLocation m_store;
    QVBoxLayout* m_layout = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_back = nullptr;
    QTableView* m_list = nullptr;
    RowTableModel* m_model = nullptr;
    RowStream* m_stream = nullptr;
    int m_added = 0;               // widgets the screen added to the page
    bool m_prefillPending = false; // the box is filled when the rows are there
};
