#pragma once

#include "database.h"
#include "registerdefinition.h"
#include "screentools.h"
#include "sharedhandlers.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class FieldEditor;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;
class QToolButton;
class RowTableModel;
class ScreenActivation;

// The register screen: one row of a register at a time in entry fields, with add, edit, delete,
// refresh, cancel and save, a navigator, a search panel and the code check on Enter. The
// members of the register family are this screen configured by a RegisterDefinition.
//
// States are "normal" (browse), "add" and "edit". Each time the window becomes the active
// window the screen goes back to browse on the last row of its list (see activate()).
//
// Members that need more than their fields (pictures, computed values, fixed columns) override
// the protected hooks and add panels and buttons of their own.
class RegisterScreen : public QWidget
{
    Q_OBJECT

public:
    using State = EntryState;

    explicit RegisterScreen(RegisterDefinition definition, QWidget* parent = nullptr);
    ~RegisterScreen() override;

    const RegisterDefinition& definition() const { return m_def; }
    State state() const { return m_state; }
    QString stateText() const { return entryStateText(m_state); }

    int rowCount() const;
    int currentRow() const { return m_current; }
    // The value of `column` in the current row; invalid when there is no row.
    QVariant currentValue(const QString& column) const;

    // The entry fields (the code is the first, the name the second; their editors are named
    // codeEdit and nameEdit, the others by their column).
    FieldEditor* fields() const { return m_fields; }

public Q_SLOTS:
    // The window became the active window (the first showing included).
    void activate();

    void addRow();
    void editRow();
    void deleteRow();
    void refresh();
    void cancel();
    void save();
    void exitScreen();
    void openSearch();
    void closeSearch();
    void goFirst();
    void goPrior();
    void goNext();
    void goLast();

protected:
    // `first` is true on the first activation. The default puts the screen back to browse on
    // the last row (or, for Activation::First, only does so once, on the first row).
    virtual void onActivated(bool first);
    // Shows `row` of the list in the fields; -1 empties them.
    virtual void showRow(int row);
    // Puts each field's value on add into it.
    virtual void clearForAdd();
    // The values of the insert and update, by parameter name. The default converts the saved
    // fields by their kind and refuses numbers and dates that do not convert and texts longer
    // than their column, with a message; false stops the save and nothing is written. Members
    // with extra save columns add their values after calling this.
    virtual bool collectSaveValues(QVariantMap& params);
    // Parameters of the list statement.
    virtual QVariantMap listParameters() const { return {}; }
    // After the state changed (buttons and read-only switches are already set).
    virtual void stateChanged(State previous);

    Database& database() { return m_db; }
    // The value of `column` in `row` of the list; invalid when there is no such row.
    QVariant valueAt(int row, const QString& column) const;
    // Reads the list again; the current row is not moved (call setCurrentRow()).
    bool readList();
    // Makes `row` current (clamped to the list); in browse this shows it.
    void setCurrentRow(int row);
    void showCurrentRow();

    // Puts `panel` beside the fields (to the right of them, before the search panel).
    void addSidePanel(QWidget* panel);
    // Adds `button` to the tool bar before "เลิก", enabled in browse or in add and edit.
    void addToolButton(QAbstractButton* button, bool enabledInBrowse);
    // Puts `button` after the field of `column`, enabled in browse or in add and edit.
    void addFieldButton(const QString& column, QAbstractButton* button, bool enabledInBrowse);

private:
    struct ManagedButton
    {
        QPointer<QAbstractButton> button;
        bool enabledInBrowse = true;
    };

    void buildWindow();
    QWidget* buildToolBar();
    QWidget* buildFields();
    QWidget* buildSearchPanel();
    QTableView* newListView(const QString& objectName);
    // The filter box and export button above a list.
    QWidget* newListBar(QTableView* view, QWidget* parent);
    QToolButton* newManagedButton(const QString& objectName, const QString& text,
                                  const QString& hint, bool enabledInBrowse);
    void manage(QAbstractButton* button, bool enabledInBrowse);

    void setState(State state);
    void applyState();

    bool enterPressed(int field);
    void checkCode();
    // True when another row of the register has the code typed (the message is shown).
    bool codeTaken(const QVariant& key);

    // Runs one change statement; a code list runs it through the shared handlers of
    // `operation`. An edit or delete that finds no row met a row another user deleted
    // meanwhile: the shared handler's message says so.
    bool runChange(RowOperation operation, const QString& sql, const QVariantMap& params);
    // Reads the list again keeping the current row where it was.
    void rereadKeepingRow();
    int findRow(const QString& code, int preferred) const;

    void growToFit();
    QString searchPrompt() const;
    void searchModeChanged();
    void runSearch();
    // Makes the first row whose code or name (as the search is set) begins with the typed text
    // the current row.
    void showFirstMatch();
    void listClicked(const QModelIndex& index, bool searchList);

    RegisterDefinition m_def;
    Database m_db;
    State m_state = State::Normal;
    int m_current = -1;
    int m_anchorRow = -1;
    QVariant m_anchorKey; // the row id of the row being edited
    bool m_syncingViews = false;

    RowTableModel* m_model = nullptr;
    FieldEditor* m_fields = nullptr;
    QList<ManagedButton> m_buttons;
    QHBoxLayout* m_toolLayout = nullptr;
    QHBoxLayout* m_bodyLayout = nullptr;
    QToolButton* m_exitButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QTableView* m_grid = nullptr; // code lists: the list beside the fields
    QWidget* m_searchPanel = nullptr;
    QAbstractButton* m_byCode = nullptr;
    QAbstractButton* m_byName = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QTableView* m_searchList = nullptr;
    QAbstractButton* m_backButton = nullptr;
    ScreenActivation* m_activation = nullptr;
};
