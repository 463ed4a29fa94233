#pragma once

#include "database.h"
#include "farmrecorddefinition.h"
#include "screentools.h"

#include <QVariant>
#include <QWidget>

#include <array>

class FieldEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QToolButton;
class RowTableModel;
class ScreenActivation;

// The farm-record frame: the animals and plants of the product register (kind "0") one at a
// time, with their data and picture, and beside the current one its records in one record table,
// which the user adds, edits and deletes. A record names its animal, a code picked from a code
// list and a project picked from the projects on the animal's purchase lines. The vaccination,
// illness and death screens are this frame configured by a FarmRecordDefinition.
//
// States are "normal" (browse), "add" and "edit". Each time the window becomes the active window
// the screen goes back to browse on the first animal (see activate()).
class FarmRecordScreen : public QWidget
{
    Q_OBJECT

public:
    using State = EntryState;

    explicit FarmRecordScreen(FarmRecordDefinition definition, QWidget* parent = nullptr);
    ~FarmRecordScreen() override;

    const FarmRecordDefinition& definition() const { return m_def; }
    State state() const { return m_state; }
    QString stateText() const { return entryStateText(m_state); }

    // Whole: the data page with its entry panel (or the search page) without scrolling.
    QSize sizeHint() const override;

    // The animal list.
    int animalCount() const;
    int currentAnimal() const { return m_animal; }
    QString currentAnimalCode() const;
    void setCurrentAnimal(int row);

    // The current animal's records.
    int recordCount() const;
    int currentRecordRow() const { return m_record; }
    void setCurrentRecordRow(int row);

    // The code list.
    int codeCount() const;
    int currentCodeRow() const { return m_code; }

    // The entry fields (lines and, for remarks, a memo), after the project choice.
    FieldEditor* fields() const { return m_fields; }
    QComboBox* projectChoice() const { return m_project; }

public Q_SLOTS:
    // The window became the active window (the first showing included).
    void activate();

    void addRecord();
    void editRecord();
    void deleteRecord();
    void cancel();
    void save();
    void refresh();
    void exitScreen();
    void goFirst();
    void goPrior();
    void goNext();
    void goLast();

    // The product search page.
    void openProductSearch();
    void confirmProductSearch();

private:
    void buildWindow();
    QWidget* buildToolBar();
    QWidget* buildDataPage();
    QWidget* buildAnimalDisplay();
    QWidget* buildEntryPanel();
    QWidget* buildCodePicker();
    QWidget* buildSearchPage();

    void setState(State state);
    void applyState();

    // Lists.
    bool readAnimals();
    bool readRecords();
    bool readCodes();
    void rebuildProjectChoice();
    void animalChanged();
    void showAnimal();
    void setPicture(const QString& name);
    void selectRow(QTableView* view, int row);
    QVariant animalValue(const QString& column) const; // of the current animal
    QVariant recordValue(const QString& column) const; // of the current record
    int findRecord(const QVariant& key) const;

    // Entry fields.
    QString supplied(FieldFill::Source source) const;
    // Puts into the fields what an event (&EntryField::onAdd, &EntryField::onPick) puts in.
    void fill(FieldFill EntryField::*event);
    void focusColumn(const QString& column);
    void projectEntered();
    bool enterPressed(int field);
    // The project of the entry: the entry taken from the choice, the record's own when left as
    // it was, else the first project of the name typed (empty when none has it).
    StoreResult<QString> projectCode();
    void showProjectOf(const QString& code);

    // Code list picker.
    bool sortByName() const;
    void sortChanged();
    void codeListClicked(const QModelIndex& index);
    void codeListDoubleClicked(const QModelIndex& index);
    void pickFromCodeList(bool keepCurrent);
    void takeCodeRow();

    // Product search page.
    bool searchByName() const;
    void productSearchEnter();
    void productListClicked(const QModelIndex& index);

    FarmRecordDefinition m_def;
    Database m_db;
    State m_state = State::Normal;
    int m_animal = -1;
    int m_record = -1;
    int m_code = -1;
    bool m_syncing = false;

    // The entry anchor: the animal, and for an edit the record's key and the project it had.
    QString m_anchorAnimal;
    QVariant m_anchorKey;
    bool m_keepProject = false;
    QString m_anchorProjectCode;
    QString m_anchorProjectName;

    RowTableModel* m_animals = nullptr;
    RowTableModel* m_records = nullptr;
    RowTableModel* m_codes = nullptr;

    QWidget* m_toolBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_dataPage = nullptr;
    QWidget* m_searchPage = nullptr;
    std::array<QToolButton*, 4> m_navigator{};
    QToolButton* m_refreshButton = nullptr;

    QLineEdit* m_animalCode = nullptr;
    QLineEdit* m_animalName = nullptr;
    QLineEdit* m_animalType = nullptr;
    QLineEdit* m_animalBirth = nullptr;
    QComboBox* m_animalSex = nullptr;
    QLineEdit* m_animalColor = nullptr;
    QLabel* m_picture = nullptr;
    QToolButton* m_searchButton = nullptr;

    QTableView* m_recordGrid = nullptr;
    int m_recordColumnsWidth = 0; // the columns of the records list as laid out
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;

    QWidget* m_entryPanel = nullptr;
    QComboBox* m_project = nullptr;
    FieldEditor* m_fields = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveButton = nullptr;

    QRadioButton* m_sortByCode = nullptr;
    QRadioButton* m_sortByName = nullptr;
    QLineEdit* m_codeSearch = nullptr;
    QTableView* m_codeGrid = nullptr;

    QLineEdit* m_productSearch = nullptr;
    QRadioButton* m_searchByCode = nullptr;
    QRadioButton* m_searchByName = nullptr;
    QTableView* m_productGrid = nullptr;
    QPushButton* m_okButton = nullptr;

    ScreenActivation* m_activation = nullptr;
};
