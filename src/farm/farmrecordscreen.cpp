/*
 * Runs a screen that shows one animal at a time, taken from the product rows with pro_type '0',
 * together with that animal's records from the table its FarmRecordDefinition names, and lets the
 * user add, edit and delete those records. Activation resets the screen, reads the animals and the
 * code list, and makes the first animal current. setCurrentAnimal then shows the animal, reads its
 * records and rebuilds its project choice. The state, Normal, Add or Edit, enables either the
 * browse controls or the entry panel, never both. The m_syncing flag stays set while the code
 * refills a model or selects a row, so the grids' row-change handlers do not overwrite the indexes
 * the code has just set. Add and Edit record the animal and the record key when they start, and
 * save writes the record with those values.
 */
#include "farmrecordscreen.h"

#include "datachanges.h"
#include "dialogs.h"
#include "fieldeditor.h"
#include "gridview.h"
#include "listtools.h"
#include "productpicture.h"
#include "screenactivation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// The texts of the farm-record frame, shared by its three screens.
namespace Text
{
const QString refresh = u"Refresh"_s;
const QString exit = u"เลิก"_s;
const QString exitHint = u"เลิกการทำงาน"_s;
const QString search = u"?"_s;
const QString add = u"เ&พิ่ม"_s;
const QString edit = u"แ&ก้ไข"_s;
const QString remove = u"&ลบ"_s;
const QString cancel = u"&ยกเลิก"_s;
const QString save = u"&บันทึก"_s;

const QString animalCode = u"รหัส"_s;
const QString animalName = u"ชื่อ"_s;
const QString animalType = u"ประเภท"_s;
const QString animalBirth = u"ว.ด.ป.เกิด"_s;
const QString animalSex = u"เพศ"_s;
const QString animalColor = u"ลักษณะ"_s;
// These are the items of the sex box. The box never opens its list, and showAnimal writes the
// stored SEX text straight into the box, so a stored value outside these items is still shown.
const QStringList sexes = {u"ผู้"_s, u"เมีย"_s, u"กระเทย"_s, u"ไม่ระบุ"_s};

const QString project = u"โครงการ"_s;
const QString sortBy = u"  จัดเรียงโดย  "_s;
const QString byCode = u"รหัส"_s;
const QString byName = u"ชื่อ"_s;
const QString codeSearch = u"ข้อมูลที่ต้องการค้นหา"_s;
const QString codeTitle = u"รหัส"_s;

const QString searchPrompt = u"พิมพ์รายการที่ค้นหา"_s;
const QString searchBy = u"ค้นหาโดย"_s;
const QString ok = u"ตกลง"_s;

const QString askDelete = u"ต้องการลบข้อมูลนี้ ?"_s;
// The record being edited was deleted meanwhile (another window or workstation).
const QString goneOnEdit = u"Record ถูกลบ โดยผู้ใช้คนอื่น . ข้อมูลจะถูกปรับปรุง ให้เป็นปัจจุบัน"_s;
} // namespace Text

// Statements of the frame that do not depend on the record table.
namespace Sql
{
// The row index of this list is m_animal, and the navigator and the search page move through it in
// pro_no order.
const QString animals = u"select * from product where pro_type = '0' order by pro_no"_s;
const QString typeName = u"select animal_name from t_animal where animal_no = :q_t_no"_s;
// coalesce turns a null proj_no into an empty code, so animals without a project give a single
// empty entry. Because of the order, that entry sorts first and becomes the default choice.
const QString animalProjects = u"select distinct coalesce(proj_no, '') as proj_no from instock "
                               "where accessory_no = :p_accessory_no order by 1"_s;
const QString projectName = u"select proj_name from project where proj_no = :q_t_no"_s;
// When several projects share the name, this order puts the lowest proj_no first, and that is the
// project a typed name resolves to.
const QString projectByName = u"select proj_no, proj_name from project where proj_name = :q_t_name "
                              "order by proj_name, proj_no"_s;
} // namespace Sql

// The picture label has this fixed size, and the animal display's three rows of fields sit beside
// it.
const QSize kPictureBox(160, 120);

// A box that shows a value and offers a list, but never lets the value be changed.
class ShowBox final : public QComboBox
{
public:
    // The box is editable only so that it can show any text, including a value that matches none
    // of the items. The read-only line edit and NoInsert stop the user from changing that text or
    // adding it to the list.
    explicit ShowBox(QWidget* parent = nullptr) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setReadOnly(true);
    }
    // An empty override means the drop-down list never opens.
    void showPopup() override {}

protected:
    // Ignoring wheel and key events stops them from stepping the current index, and it passes
    // these events on to the parent.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// Creates a read-only line for showing a value. ClickFocus keeps Tab from stopping on it, but a
// click can still focus it to select text.
QLineEdit* displayLine(const QString& objectName, QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(objectName);
    line->setReadOnly(true);
    line->setFocusPolicy(Qt::ClickFocus);
    return line;
}

} // namespace

// The three models must exist before buildWindow, because the grids are built on them. applyState
// comes last because it touches the buttons and the entry panel, and for the starting Normal state
// it hides the panel. m_animals always has the PRO_NO and PRO_NAME columns that the search page
// reads. m_codes has the definition's code and name columns.
FarmRecordScreen::FarmRecordScreen(FarmRecordDefinition definition, QWidget* parent)
    : QWidget(parent), m_def(std::move(definition))
{
    setObjectName(m_def.screen);
    setWindowTitle(m_def.title);
    setAttribute(Qt::WA_DeleteOnClose);
    m_activation = new ScreenActivation(this);
    connect(m_activation, &ScreenActivation::activated, this, &FarmRecordScreen::activate);
    m_animals = new RowTableModel({{.field = u"PRO_NO"_s, .title = Text::animalCode},
                                   {.field = u"PRO_NAME"_s, .title = Text::animalName}},
                                  this);
    m_records = new RowTableModel(m_def.recordColumns, this);
    m_codes = new RowTableModel({{.field = m_def.codeColumn, .title = Text::codeTitle},
                                 {.field = m_def.nameColumn, .title = m_def.nameTitle}},
                                this);
    buildWindow();
    applyState();
}

FarmRecordScreen::~FarmRecordScreen() = default;

// ---------------------------------------------------------------------------------------------
// Window

void FarmRecordScreen::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    m_toolBar = buildToolBar();
    outer->addWidget(m_toolBar);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(u"pages"_s);
    m_dataPage = buildDataPage();
    m_searchPage = buildSearchPage();
    // Either page is chosen with setCurrentWidget, so the order in which they are added is not
    // relied on.
    m_pages->addWidget(m_dataPage);
    m_pages->addWidget(m_searchPage);
    // In a window lower than the pages need (a small screen) the pages scroll rather than
    // squash their fields and lists below the height they need.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"pageScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_pages);
    outer->addWidget(m_scroll, 1);
    // Wider than the least it needs, for the names in the lists; as high as it needs.
    resize(std::max(980, sizeHint().width()), sizeHint().height());
}

// Works out the size from the pages, the record columns and the tool bar. For example, a data page
// hint 400 high with a hidden panel 200 high and spacing 6 becomes 606 before it is widened to fit
// the search page.
QSize FarmRecordScreen::sizeHint() const
{
    // The data page as it is while adding or editing, with its entry panel, or the search page,
    // below the tool bar: the screen opens at a size that shows either whole.
    QSize page = m_dataPage->sizeHint();
    // While the panel is hidden (the Normal state) the data page's hint leaves it out, so its
    // height and width are added back here.
    if (m_entryPanel->isHidden()) {
        const QSize panel = m_entryPanel->sizeHint();
        page.rheight() += panel.height() + m_dataPage->layout()->spacing();
        page.setWidth(std::max(page.width(), panel.width()));
    }
    page = page.expandedTo(m_searchPage->sizeHint());
    // Room for every column of the records list.
    const int grid = m_recordColumnsWidth + 2 * m_recordGrid->frameWidth()
                     + m_recordGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    page.setWidth(std::max(page.width(), grid));
    const QSize bar = m_toolBar->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    return {std::max(page.width(), bar.width()) + margins.left() + margins.right(),
            bar.height() + layout()->spacing() + page.height() + margins.top()
                + margins.bottom()};
}

QWidget* FarmRecordScreen::buildToolBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(u"toolBar"_s);
    bar->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(2);

    // The four callbacks go to first, prior, next and last. The buttons are kept in m_navigator so
    // that applyState can disable them during an entry.
    m_navigator = addNavigator(
        h, this,
        {[this] { goFirst(); }, [this] { goPrior(); }, [this] { goNext(); }, [this] { goLast(); }});
    h->addSpacing(8);
    m_refreshButton = newToolButton(u"refreshButton"_s, Text::refresh, Text::refresh, this);
    connect(m_refreshButton, &QToolButton::clicked, this, &FarmRecordScreen::refresh);
    h->addWidget(m_refreshButton);
    QToolButton* exit = newToolButton(u"exitButton"_s, Text::exit, Text::exitHint, this);
    connect(exit, &QToolButton::clicked, this, &FarmRecordScreen::exitScreen);
    h->addWidget(exit);
    h->addStretch(1);
    return bar;
}

QWidget* FarmRecordScreen::buildAnimalDisplay()
{
    auto* box = new QFrame(this);
    box->setObjectName(u"animalDisplay"_s);
    box->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(box);
    const QFontMetrics fm(font());

    m_animalCode = displayLine(u"animalCodeEdit"_s, box);
    // Widths come from the font. With an average character width of 7, for example, the code line
    // is 17*7+16 = 135 pixels.
    m_animalCode->setFixedWidth(fm.averageCharWidth() * 17 + 16);
    m_animalName = displayLine(u"animalNameEdit"_s, box);
    m_animalType = displayLine(u"animalTypeEdit"_s, box);
    m_animalBirth = displayLine(u"animalBirthEdit"_s, box);
    m_animalBirth->setFixedWidth(fm.averageCharWidth() * 12 + 16);
    m_animalSex = new ShowBox(box);
    m_animalSex->setObjectName(u"animalSexBox"_s);
    m_animalSex->addItems(Text::sexes);
    m_animalSex->setFocusPolicy(Qt::NoFocus);
    m_animalSex->setFixedWidth(fm.averageCharWidth() * 10 + 40);
    m_animalColor = displayLine(u"animalColorEdit"_s, box);

    m_searchButton = new QToolButton(box);
    m_searchButton->setObjectName(u"searchButton"_s);
    m_searchButton->setText(Text::search);
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    connect(m_searchButton, &QToolButton::clicked, this, &FarmRecordScreen::openProductSearch);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_animalCode);
    codeRow->addWidget(m_searchButton);
    codeRow->addStretch(1);

    // Code, name and type on the left, birth, sex and look on the right, in three rows beside
    // the picture: the entry panel below needs the height.
    int r = 0;
    // r wraps modulo 3. The code, name and type rows fill rows 0 to 2 of column 0, and the next
    // three calls start again at row 0 in column 2.
    auto addRow = [&](int column, const QString& caption, QWidget* w, QLayout* layout = nullptr) {
        auto* label = new QLabel(caption, box);
        grid->addWidget(label, r, column);
        if (layout)
            grid->addLayout(layout, r, column + 1);
        else
            grid->addWidget(w, r, column + 1, Qt::AlignLeft);
        r = (r + 1) % 3;
    };
    addRow(0, Text::animalCode, nullptr, codeRow);
    addRow(0, Text::animalName, m_animalName);
    m_animalName->setMinimumWidth(fm.averageCharWidth() * 40);
    addRow(0, Text::animalType, m_animalType);
    m_animalType->setMinimumWidth(fm.averageCharWidth() * 30);
    addRow(2, Text::animalBirth, m_animalBirth);
    addRow(2, Text::animalSex, m_animalSex);
    addRow(2, Text::animalColor, m_animalColor);
    m_animalColor->setMinimumWidth(fm.averageCharWidth() * 20);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, fm.averageCharWidth() * 2);

    m_picture = new QLabel(box);
    m_picture->setObjectName(u"pictureLabel"_s);
    m_picture->setFixedSize(kPictureBox);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    // The picture spans rows 0 to 2 of column 4, so it stands beside all three rows.
    grid->addWidget(m_picture, 0, 4, 3, 1, Qt::AlignTop | Qt::AlignRight);
    return box;
}

QWidget* FarmRecordScreen::buildDataPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"dataPage"_s);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(buildAnimalDisplay());

    m_recordGrid = newGrid(u"recordGrid"_s, m_records, this);
    const QFontMetrics gridFont = m_recordGrid->fontMetrics();
    // Each column is sized by its format: dates by the width of a sample date, numbers by 10
    // average characters and other columns by 16. A column is never narrower than its title plus
    // 8, and 16 is then added to every column. For example, with a 7-pixel average, a number
    // column with a 40-pixel title gets max(70, 48)+16 = 86. The total feeds sizeHint.
    for (int c = 0; c < m_def.recordColumns.size(); ++c) {
        const RowTableModel::Column& column = m_def.recordColumns.at(c);
        const int width = column.format == RowTableModel::Format::Date
                              ? gridFont.horizontalAdvance(u"00/00/00000"_s)
                              : gridFont.averageCharWidth() *
                                    (column.format == RowTableModel::Format::Number ? 10 : 16);
        m_recordGrid->setColumnWidth(
            c, std::max(width, gridFont.horizontalAdvance(column.title) + 8) + 16);
        m_recordColumnsWidth += m_recordGrid->columnWidth(c);
    }
    m_recordGrid->setMinimumHeight(120);
    // The records sort, filter and export (listtools.h): m_record is a row of m_records.
    v->addWidget(newListBar(
        m_recordGrid, [this] { return ExportName{.title = windowTitle()}; }, page));
    connect(m_recordGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The handler is skipped while m_syncing is set, so a refill or a row that the
                // code selects does not replace m_record.
                if (!m_syncing && current.isValid())
                    m_record = sourceRow(m_recordGrid, current);
            });
    v->addWidget(m_recordGrid, 1);

    auto* buttons = new QHBoxLayout;
    // Buttons made here never take keyboard focus, so clicking one leaves the focus where it was.
    auto newButton = [&](const QString& objectName, const QString& text,
                         void (FarmRecordScreen::*slot)()) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(objectName);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    m_addButton = newButton(u"addButton"_s, Text::add, &FarmRecordScreen::addRecord);
    m_editButton = newButton(u"editButton"_s, Text::edit, &FarmRecordScreen::editRecord);
    m_deleteButton = newButton(u"deleteButton"_s, Text::remove, &FarmRecordScreen::deleteRecord);
    buttons->addStretch(1);
    v->addLayout(buttons);

    // The panel holds the entry fields on the left and the code picker on the right. applyState
    // shows it only in Add or Edit.
    m_entryPanel = new QFrame(page);
    m_entryPanel->setObjectName(u"entryPanel"_s);
    static_cast<QFrame*>(m_entryPanel)->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(m_entryPanel);
    h->addWidget(buildEntryPanel(), 0, Qt::AlignTop);
    h->addWidget(buildCodePicker(), 1);
    v->addWidget(m_entryPanel);
    return page;
}

QWidget* FarmRecordScreen::buildEntryPanel()
{
    auto* panel = new QWidget(m_entryPanel);
    auto* grid = new QGridLayout(panel);
    const QFontMetrics fm(font());
    int r = 0;

    m_project = new QComboBox(panel);
    m_project->setObjectName(u"projectBox"_s);
    m_project->setEditable(true);
    m_project->setInsertPolicy(QComboBox::NoInsert);
    // A typed name is looked up in the project register; it cannot be longer than a name.
    m_project->lineEdit()->setMaxLength(50);
    m_project->setMinimumWidth(fm.averageCharWidth() * 34);
    // Enter on the box or on its line edit moves the focus to the first field of the Enter order.
    onEnter(m_project, [this] { projectEntered(); });
    onEnter(m_project->lineEdit(), [this] { projectEntered(); });
    auto* projectLabel = new QLabel(Text::project, panel);
    projectLabel->setBuddy(m_project);
    grid->addWidget(projectLabel, r, 0);
    grid->addWidget(m_project, r, 1, Qt::AlignLeft);
    ++r;

    m_fields = new FieldEditor(m_def.table, m_def.fields, this);
    // The handler returns whether Enter was used for moving on. enterPressed returns false for
    // fields outside the order.
    m_fields->setEnterHandler([this](int field) { return enterPressed(field); });
    // layOut places the definition's fields below the project row and returns the next free row,
    // where the buttons go.
    r = m_fields->layOut(grid, r);

    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(Text::cancel, panel);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    m_saveButton = new QPushButton(Text::save, panel);
    m_saveButton->setObjectName(u"saveButton"_s);
    // Enter on a focused button presses it, as the last step of the Enter order expects.
    m_cancelButton->setAutoDefault(true);
    m_saveButton->setAutoDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &FarmRecordScreen::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &FarmRecordScreen::save);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    grid->addLayout(buttons, r, 0, 1, 2);
    // The empty stretching row below the buttons keeps the fields packed at the top of the panel.
    grid->setRowStretch(r + 1, 1);
    return panel;
}

QWidget* FarmRecordScreen::buildCodePicker()
{
    auto* panel = new QWidget(m_entryPanel);
    panel->setObjectName(u"codePicker"_s);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    auto* sort = new QGroupBox(Text::sortBy, panel);
    sort->setObjectName(u"sortBox"_s);
    auto* sh = new QHBoxLayout(sort);
    m_sortByCode = new QRadioButton(Text::byCode, sort);
    m_sortByCode->setObjectName(u"sortByCodeRadio"_s);
    m_sortByName = new QRadioButton(Text::byName, sort);
    m_sortByName->setObjectName(u"sortByNameRadio"_s);
    // The list starts in code order, matching the order readCodes first uses.
    m_sortByCode->setChecked(true);
    sh->addWidget(m_sortByCode);
    sh->addWidget(m_sortByName);
    sh->addStretch(1);
    // Only the code radio is connected. In an exclusive pair it toggles whenever either radio is
    // chosen, so each switch reads the code list once.
    connect(m_sortByCode, &QRadioButton::toggled, this, [this] { sortChanged(); });
    v->addWidget(sort);

    auto* label = new QLabel(Text::codeSearch, panel);
    v->addWidget(label);
    m_codeSearch = new QLineEdit(panel);
    m_codeSearch->setObjectName(u"codeSearchEdit"_s);
    // Enter in the search line picks the first code-list row whose code or name begins with the
    // typed text.
    onEnter(m_codeSearch, [this] { pickFromCodeList(false); });
    label->setBuddy(m_codeSearch);
    v->addWidget(m_codeSearch);

    m_codeGrid = newGrid(u"codeGrid"_s, m_codes, this);
    m_codeGrid->setColumnWidth(0, m_codeGrid->fontMetrics().averageCharWidth() * 10);
    m_codeGrid->setMinimumWidth(300);
    m_codeGrid->setMinimumHeight(150);
    connect(m_codeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing && current.isValid())
                    m_code = current.row();
            });
    // What a click does depends on the definition's codeClick: it either picks the row at once or
    // only copies its text into the search line.
    connect(m_codeGrid, &QTableView::clicked, this, &FarmRecordScreen::codeListClicked);
    connect(m_codeGrid, &QTableView::doubleClicked, this, &FarmRecordScreen::codeListDoubleClicked);
    v->addWidget(m_codeGrid, 1);
    return panel;
}

QWidget* FarmRecordScreen::buildSearchPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"searchPage"_s);
    auto* v = new QVBoxLayout(page);

    v->addWidget(new QLabel(Text::searchPrompt, page));
    m_productSearch = new QLineEdit(page);
    m_productSearch->setObjectName(u"productSearchEdit"_s);
    m_productSearch->setMaxLength(50);
    onEnter(m_productSearch, [this] { productSearchEnter(); });
    v->addWidget(m_productSearch);

    auto* modes = new QGroupBox(Text::searchBy, page);
    modes->setObjectName(u"searchByBox"_s);
    auto* mh = new QHBoxLayout(modes);
    m_searchByCode = new QRadioButton(Text::byCode, modes);
    m_searchByCode->setObjectName(u"searchByCodeRadio"_s);
    m_searchByName = new QRadioButton(Text::byName, modes);
    m_searchByName->setObjectName(u"searchByNameRadio"_s);
    m_searchByCode->setChecked(true);
    mh->addWidget(m_searchByCode);
    mh->addWidget(m_searchByName);
    mh->addStretch(1);
    v->addWidget(modes);

    m_productGrid = newGrid(u"productGrid"_s, m_animals, this);
    m_productGrid->setColumnWidth(0, m_productGrid->fontMetrics().averageCharWidth() * 18);
    // Moving the current row here makes that animal current at once, so the data page is already
    // up to date when the user returns. The check against m_animal avoids reading the same animal
    // again.
    connect(m_productGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing && current.isValid() && current.row() != m_animal)
                    setCurrentAnimal(current.row());
            });
    connect(m_productGrid, &QTableView::clicked, this, &FarmRecordScreen::productListClicked);
    v->addWidget(m_productGrid, 1);

    m_okButton = new QPushButton(Text::ok, page);
    m_okButton->setObjectName(u"okButton"_s);
    // autoDefault lets Enter press OK once productSearchEnter has moved the focus to it.
    m_okButton->setAutoDefault(true);
    m_okButton->setMinimumWidth(90);
    connect(m_okButton, &QPushButton::clicked, this, &FarmRecordScreen::confirmProductSearch);
    v->addWidget(m_okButton, 0, Qt::AlignRight);
    return page;
}

// ---------------------------------------------------------------------------------------------
// States

void FarmRecordScreen::setState(State state)
{
    m_state = state;
    applyState();
}

void FarmRecordScreen::applyState()
{
    // Only the Normal state counts as browsing. Add and Edit both show the entry panel and lock
    // the browse controls.
    const bool browse = m_state == State::Normal;
    for (QWidget* w :
         {static_cast<QWidget*>(m_addButton), static_cast<QWidget*>(m_editButton),
          static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_searchButton)})
        w->setEnabled(browse);
    // Nothing may move the current animal away from an entry in progress.
    for (QToolButton* b : std::as_const(m_navigator))
        b->setEnabled(browse);
    m_refreshButton->setEnabled(browse);
    m_entryPanel->setVisible(!browse);
    if (!browse && m_scroll->isVisible()) {
        // On a small screen the pages scroll: the entry panel comes into view once the pages
        // are laid out with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_scroll->ensureWidgetVisible(m_entryPanel, 0, 0);
    }
}

// Runs each time the screen is activated. Any entry is dropped, and the data page, the first
// animal, code order and an empty code search are restored.
void FarmRecordScreen::activate()
{
    // Any entry in progress is given up without a question.
    setState(State::Normal);
    m_pages->setCurrentWidget(m_dataPage);
    readAnimals();
    setCurrentAnimal(0);
    {
        // The blocker keeps sortChanged from running here, so the codes are read only once, by
        // readCodes, and the search line does not take the focus.
        const QSignalBlocker blocker(m_sortByCode);
        m_sortByCode->setChecked(true);
    }
    readCodes();
    m_codeSearch->clear();
}

void FarmRecordScreen::addRecord()
{
    // With no animal current (m_animal is -1), there is nothing to attach a record to.
    if (m_state != State::Normal || m_animal < 0)
        return;
    m_anchorAnimal = currentAnimalCode();
    // An invalid key marks an addition. The key of the new row comes from the insert in save.
    m_anchorKey = QVariant();
    // Clearing m_keepProject stops projectCode from reusing the project of an earlier edit.
    m_keepProject = false;
    // The choice starts on the animal's first project.
    rebuildProjectChoice();
    setState(State::Add);
    // Each field is set by its own onAdd rule.
    fill(&EntryField::onAdd);
    if (sortByName())
        m_sortByCode->setChecked(true); // reads the code list again in code order
    m_codeSearch->clear();
    m_codeSearch->setFocus(Qt::OtherFocusReason);
}

void FarmRecordScreen::editRecord()
{
    if (m_state != State::Normal || m_record < 0)
        return;
    m_anchorAnimal = currentAnimalCode();
    // save updates by this key, so the record stays the target even if the grid's current row
    // moves during the edit.
    m_anchorKey = recordValue(m_def.keyColumn);
    setState(State::Edit);
    m_fields->showRow(m_records, m_record);
    if (sortByName())
        m_sortByCode->setChecked(true);
    const QString code = recordValue(m_def.recordCode).toString();
    // The record's code is matched against the code list without regard to case. If no row
    // matches, the code list keeps its current row.
    for (int i = 0; i < codeCount(); ++i) {
        if (m_codes->text(i, m_def.codeColumn).compare(code, Qt::CaseInsensitive) == 0) {
            m_code = i;
            selectRow(m_codeGrid, i);
            break;
        }
    }
    // showProjectOf also sets the keep-project rule that projectCode applies on save.
    showProjectOf(recordValue(u"proj_no"_s).toString());
    m_codeSearch->clear();
    focusColumn(m_def.focusOnEdit);
}

void FarmRecordScreen::deleteRecord()
{
    if (m_state != State::Normal || m_record < 0)
        return;
    // The key is read before the question, while m_record is still the row the user chose.
    const QVariant key = recordValue(m_def.keyColumn);
    if (!Ask::yesNo(Text::askDelete, Dialogs::Kind::Confirmation))
        return;
    QSqlQuery query;
    const StoreError e =
        m_db.exec(query, m_def.deleteSql(), {{sqlParameter(m_def.keyColumn), key}});
    query.finish();
    if (e) {
        reportError(e);
        return;
    }
    // The same position is kept, or the last row if the list got shorter. For example, deleting
    // index 4 of 5 rows leaves 4 rows, and min(4, 3) selects index 3. An emptied list gives -1,
    // which setCurrentRecordRow keeps as -1.
    const int position = m_record;
    if (readRecords())
        setCurrentRecordRow(std::min(position, recordCount() - 1));
}

// Leaves Add or Edit without writing anything. The animal, its records and the project choice are
// shown again as stored, and the record position is kept where possible.
void FarmRecordScreen::cancel()
{
    if (m_state == State::Normal)
        return;
    setState(State::Normal);
    const int position = m_record;
    showAnimal();
    readRecords();
    setCurrentRecordRow(position);
    // The project box may have been changed during the entry, so it is rebuilt from the animal's
    // projects.
    rebuildProjectChoice();
}

void FarmRecordScreen::save()
{
    if (m_state == State::Normal)
        return;
    // The project is resolved first, so a failing name lookup stops the save before any field is
    // collected.
    const StoreResult<QString> project = projectCode();
    if (project.error) {
        reportError(project.error);
        return;
    }
    QVariantMap params;
    // If collectValues returns false, the save stops with the entry still open.
    if (!m_fields->collectValues(params))
        return;
    // The definition's emptyColumns are bound to empty strings rather than left unbound.
    for (const QString& c : std::as_const(m_def.emptyColumns))
        params.insert(sqlParameter(c), QString(u""_s));
    // The record belongs to the animal noted when the entry started.
    params.insert(sqlParameter(u"accessory_no"_s), m_anchorAnimal);
    params.insert(sqlParameter(u"proj_no"_s), project.value);

    const bool adding = m_state == State::Add;
    if (!adding)
        params.insert(sqlParameter(m_def.keyColumn), m_anchorKey);
    QSqlQuery query;
    if (const StoreError e =
            m_db.exec(query, adding ? m_def.insertSql() : m_def.updateSql(), params)) {
        query.finish();
        reportError(e);
        return;
    }
    // For an addition, the key is the new row's id as the query reports it. For an edit, it is the
    // anchored key.
    const QVariant key = adding ? query.lastInsertId() : m_anchorKey;
    const int affected = query.numRowsAffected();
    query.finish();

    setState(State::Normal);
    // Other screens are told about an insert, or about an update that changed rows. An update that
    // changed nothing sends no notice.
    if (adding || affected > 0)
        DataChanges::notify(DataChanges::Kind::FarmRecord);
    // An update that affected no rows means no record had the anchored key.
    if (!adding && affected == 0) {
        // The record went while it was being edited: nothing was written. Show what is there.
        Ask::warning(Text::goneOnEdit);
        readRecords();
        setCurrentRecordRow(0);
        return;
    }
    if (readRecords()) {
        const int row = findRecord(key);
        // The saved record becomes current. If it is not found, an addition falls back to the last
        // row and an edit to the first.
        setCurrentRecordRow(row >= 0 ? row : adding ? recordCount() - 1 : 0);
    }
}

// Reads the animal list again. The current animal, matched by code, stays current. If it is gone,
// the first animal becomes current.
void FarmRecordScreen::refresh()
{
    if (m_state != State::Normal)
        return;
    // The current animal stays current when it is still in the list.
    const QString code = currentAnimalCode();
    // If the read fails, the screen keeps what it showed.
    if (!readAnimals())
        return;
    int row = 0;
    for (int i = 0; i < animalCount(); ++i) {
        if (m_animals->text(i, u"PRO_NO"_s) == code) {
            row = i;
            break;
        }
    }
    setCurrentAnimal(row);
}

void FarmRecordScreen::exitScreen()
{
    ScreenWindow::close(this);
}

void FarmRecordScreen::goFirst()
{
    if (m_state == State::Normal)
        setCurrentAnimal(0);
}

// The list does not wrap: prior at the first animal and next at the last animal do nothing.
void FarmRecordScreen::goPrior()
{
    if (m_state == State::Normal && m_animal > 0)
        setCurrentAnimal(m_animal - 1);
}

void FarmRecordScreen::goNext()
{
    if (m_state == State::Normal && m_animal + 1 < animalCount())
        setCurrentAnimal(m_animal + 1);
}

void FarmRecordScreen::goLast()
{
    // With no animals, this passes -1, and setCurrentAnimal then leaves no animal current.
    if (m_state == State::Normal)
        setCurrentAnimal(animalCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Lists

int FarmRecordScreen::animalCount() const
{
    return m_animals->rowCount();
}

QVariant FarmRecordScreen::animalValue(const QString& column) const
{
    return m_animals->value(m_animal, column);
}

QString FarmRecordScreen::currentAnimalCode() const
{
    return m_animals->text(m_animal, u"PRO_NO"_s);
}

int FarmRecordScreen::recordCount() const
{
    return m_records->rowCount();
}

QVariant FarmRecordScreen::recordValue(const QString& column) const
{
    return m_records->value(m_record, column);
}

int FarmRecordScreen::codeCount() const
{
    return m_codes->rowCount();
}

// Setting m_syncing around the selection makes the currentRowChanged handlers ignore a row that
// the code chose.
void FarmRecordScreen::selectRow(QTableView* view, int row)
{
    m_syncing = true;
    selectGridRow(view, row);
    m_syncing = false;
}

// Refills the animal list. m_animal is pulled down if the list got shorter, but the display is not
// changed, so callers then call setCurrentAnimal.
bool FarmRecordScreen::readAnimals()
{
    QList<QSqlRecord> rows;
    if (const StoreError e = m_db.records(rows, Sql::animals)) {
        reportError(e);
        return false;
    }
    m_syncing = true;
    m_animals->setRecords(rows);
    m_syncing = false;
    if (m_animal >= animalCount())
        m_animal = animalCount() - 1;
    return true;
}

// Clamps the row into the list. For example, row 7 of 5 animals gives 4, and an empty list gives
// -1. The new animal is then selected and shown.
void FarmRecordScreen::setCurrentAnimal(int row)
{
    const int count = animalCount();
    m_animal = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    selectRow(m_productGrid, m_animal);
    animalChanged();
}

// The order matters: the records are read for the new animal before the first record is selected,
// and the project choice is rebuilt for the same animal.
void FarmRecordScreen::animalChanged()
{
    showAnimal();
    readRecords();
    setCurrentRecordRow(0);
    rebuildProjectChoice();
}

void FarmRecordScreen::showAnimal()
{
    m_animalCode->setText(animalValue(u"PRO_NO"_s).toString());
    m_animalName->setText(animalValue(u"PRO_NAME"_s).toString());
    QString type;
    const QString typeCode = animalValue(u"ANIMAL"_s).toString();
    // The type name is looked up only when an animal is current. With no animal the field stays
    // empty.
    if (m_animal >= 0) {
        StoreError e;
        type = m_db.value(Sql::typeName, {{u":q_t_no"_s, typeCode}}, &e).toString();
        if (e)
            reportError(e);
    }
    m_animalType->setText(type);
    m_animalBirth->setText(
        RowTableModel::cellText(animalValue(u"BIRTH"_s), RowTableModel::Format::Date));
    m_animalSex->setEditText(animalValue(u"SEX"_s).toString());
    m_animalColor->setText(animalValue(u"COLOR"_s).toString());
    // Moving the cursor to 0 makes long values show from their beginning.
    for (QLineEdit* line : {m_animalCode, m_animalName, m_animalType, m_animalBirth, m_animalColor})
        line->setCursorPosition(0);
    setPicture(animalValue(u"PRO_PICT"_s).toString());
}

void FarmRecordScreen::setPicture(const QString& name)
{
    // A missing or unreadable file shows the stand-by picture, without a message.
    ProductPicture::show(m_picture, ProductPicture::loadOrStandBy(name));
}

// Reads the current animal's records. With no animal current, the grid is emptied and the method
// still returns true. m_record is clamped to the new count.
bool FarmRecordScreen::readRecords()
{
    QList<QSqlRecord> rows;
    if (m_animal >= 0) {
        if (const StoreError e =
                m_db.records(rows, m_def.recordsSql(), {{u":ppro_no"_s, currentAnimalCode()}})) {
            reportError(e);
            return false;
        }
    }
    m_syncing = true;
    m_records->setRecords(rows);
    m_syncing = false;
    if (m_record >= recordCount())
        m_record = recordCount() - 1;
    return true;
}

void FarmRecordScreen::setCurrentRecordRow(int row)
{
    const int count = recordCount();
    m_record = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    selectRow(m_recordGrid, m_record);
}

// Compares keys as long long values. An invalid key, as after an addition whose id is not
// reported, finds nothing.
int FarmRecordScreen::findRecord(const QVariant& key) const
{
    if (!key.isValid())
        return -1;
    for (int i = 0; i < recordCount(); ++i) {
        if (m_records->value(i, m_def.keyColumn).toLongLong() == key.toLongLong())
            return i;
    }
    return -1;
}

// Reads the codes in the order the sort radios choose, and makes the first code current, or none
// when the list is empty.
bool FarmRecordScreen::readCodes()
{
    QList<QSqlRecord> rows;
    if (const StoreError e = m_db.records(rows, m_def.codeListSql(sortByName()))) {
        reportError(e);
        return false;
    }
    m_syncing = true;
    m_codes->setRecords(rows);
    m_syncing = false;
    m_code = codeCount() > 0 ? 0 : -1;
    selectRow(m_codeGrid, m_code);
    return true;
}

void FarmRecordScreen::rebuildProjectChoice()
{
    m_project->clear();
    if (m_animal < 0)
        return;
    // All project codes are collected and the query finished before each name is looked up with
    // its own statement.
    QSqlQuery query;
    if (const StoreError e =
            m_db.exec(query, Sql::animalProjects, {{u":p_accessory_no"_s, currentAnimalCode()}})) {
        reportError(e);
        return;
    }
    QStringList codes;
    while (query.next())
        codes << query.value(0).toString();
    query.finish();
    for (const QString& code : std::as_const(codes)) {
        StoreError e;
        const QVariant name = m_db.value(Sql::projectName, {{u":q_t_no"_s, code}}, &e);
        if (e) {
            reportError(e);
            return;
        }
        // Only a project of the register carries its code: an entry without a name stands for
        // no project.
        m_project->addItem(name.toString(), name.isValid() ? QVariant(code) : QVariant());
    }
    // The first entry, in project-code order, becomes the choice. With no entries the box shows
    // nothing.
    m_project->setCurrentIndex(m_project->count() > 0 ? 0 : -1);
}

// ---------------------------------------------------------------------------------------------
// Entry fields

QString FarmRecordScreen::supplied(FieldFill::Source source) const
{
    switch (source) {
    case FieldFill::Source::PickedCode:
        return m_codes->text(m_code, m_def.codeColumn);
    case FieldFill::Source::PickedName:
        return m_codes->text(m_code, m_def.nameColumn);
    case FieldFill::Source::PickedUnit:
        return m_def.unitColumn.isEmpty() ? QString() : m_codes->text(m_code, m_def.unitColumn);
    case FieldFill::Source::OwnerUnit:
        return animalValue(u"PRO_UNIT"_s).toString();
    case FieldFill::Source::Keep:
    case FieldFill::Source::Text:
    case FieldFill::Source::Today:
        break;
    }
    return {};
}

// event selects which fill rule each field applies: onAdd when an entry starts, onPick when a code
// row is taken.
void FarmRecordScreen::fill(FieldFill EntryField::*event)
{
    m_fields->fill(event, [this](FieldFill::Source source) { return supplied(source); });
}

void FarmRecordScreen::focusColumn(const QString& column)
{
    m_fields->focus(column, Qt::OtherFocusReason);
}

void FarmRecordScreen::projectEntered()
{
    if (!m_def.enterOrder.isEmpty())
        focusColumn(m_def.enterOrder.constFirst());
}

// Moves along the definition's Enter order. For example, with the order [a, b, c], Enter in b
// focuses c. Enter in c focuses Save when enterEnd is SaveButton, and otherwise the focus stays.
// Both cases consume Enter.
bool FarmRecordScreen::enterPressed(int field)
{
    // Fields off the Enter order (the remarks) take Enter as a new line.
    const qsizetype step = m_def.enterOrder.indexOf(m_fields->field(field).column);
    if (step < 0)
        return false;
    if (step + 1 < m_def.enterOrder.size())
        focusColumn(m_def.enterOrder.at(step + 1));
    else if (m_def.enterEnd == FarmRecordDefinition::EnterEnd::SaveButton)
        m_saveButton->setFocus(Qt::OtherFocusReason);
    return true;
}

// Resolves the project to save, in this order: a list entry that is still unchanged, the record's
// own project when its name is unchanged, empty text meaning no project, and finally a lookup by
// name. For example, with two projects named X, codes 01 and 07, choosing the entry whose data is
// 07 saves 07, while typing X saves 01.
StoreResult<QString> FarmRecordScreen::projectCode()
{
    const QString text = m_project->currentText();
    // An entry taken from the list stands for its own project, even when another project has
    // the same name.
    const int i = m_project->currentIndex();
    // Comparing the item text with the current text detects a chosen entry that the user has since
    // typed over. An entry without data (no project) falls through to the later rules.
    if (i >= 0 && m_project->itemText(i) == text && m_project->itemData(i).isValid())
        return m_project->itemData(i).toString();
    // An edit that leaves the project as it was keeps the record's project.
    if (m_keepProject && text == m_anchorProjectName)
        return m_anchorProjectCode;
    if (text.isEmpty())
        return QString();
    // A typed name: the first project of that name.
    StoreError e;
    const QVariant code = m_db.value(Sql::projectByName, {{u":q_t_name"_s, text}}, &e);
    if (e)
        return e;
    return code.toString();
}

// Shows a record's project in the box. An entry whose data equals the code is chosen, and an empty
// code matches an entry without data. Otherwise the name is looked up and shown as plain text with
// no entry chosen. The shown name is noted, so that saving without changing it keeps the code.
void FarmRecordScreen::showProjectOf(const QString& code)
{
    m_keepProject = true;
    m_anchorProjectCode = code;
    for (int i = 0; i < m_project->count(); ++i) {
        const QVariant data = m_project->itemData(i);
        if (data.isValid() ? data.toString() == code : code.isEmpty()) {
            m_project->setCurrentIndex(i);
            m_anchorProjectName = m_project->itemText(i);
            return;
        }
    }
    QString name;
    if (!code.isEmpty()) {
        StoreError e;
        name = m_db.value(Sql::projectName, {{u":q_t_no"_s, code}}, &e).toString();
        if (e)
            reportError(e);
    }
    m_project->setCurrentIndex(-1);
    m_project->setEditText(name);
    m_anchorProjectName = name;
}

// ---------------------------------------------------------------------------------------------
// Code list picker

bool FarmRecordScreen::sortByName() const
{
    return m_sortByName->isChecked();
}

// Rereads the codes in the chosen order and restarts the search there.
void FarmRecordScreen::sortChanged()
{
    readCodes();
    m_codeSearch->clear();
    m_codeSearch->setFocus(Qt::OtherFocusReason);
}

// Clicks count only during an entry. In Pick mode the row fills the fields at once. Otherwise its
// code or name, following the sort, goes into the search line for Enter or a double click.
void FarmRecordScreen::codeListClicked(const QModelIndex& index)
{
    if (!index.isValid() || m_state == State::Normal)
        return;
    m_code = index.row();
    if (m_def.codeClick == FarmRecordDefinition::CodeClick::Pick) {
        takeCodeRow();
        return;
    }
    m_codeSearch->setText(
        m_codes->text(m_code, sortByName() ? m_def.nameColumn : m_def.codeColumn));
}

void FarmRecordScreen::codeListDoubleClicked(const QModelIndex& index)
{
    // A double click does nothing in Pick mode, because the first click of it has already taken
    // the row.
    if (!index.isValid() || m_state == State::Normal ||
        m_def.codeClick == FarmRecordDefinition::CodeClick::Pick)
        return;
    m_code = index.row();
    m_codeSearch->setText(
        m_codes->text(m_code, sortByName() ? m_def.nameColumn : m_def.codeColumn));
    pickFromCodeList(true);
}

// Picks a code row from the search text. If no row begins with the text, m_code keeps its previous
// row, and empty text matches the first row.
void FarmRecordScreen::pickFromCodeList(bool keepCurrent)
{
    if (m_state == State::Normal)
        return;
    const QString column = sortByName() ? m_def.nameColumn : m_def.codeColumn;
    const QString text = m_codeSearch->text();
    // The first row that begins with the text; a double-clicked row stays itself even when an
    // earlier row reads the same.
    const bool keep = keepCurrent && m_code >= 0 &&
                      m_codes->text(m_code, column).startsWith(text, Qt::CaseSensitive);
    if (!keep) {
        for (int i = 0; i < codeCount(); ++i) {
            if (m_codes->text(i, column).startsWith(text, Qt::CaseSensitive)) {
                m_code = i;
                break;
            }
        }
    }
    selectRow(m_codeGrid, m_code);
    if (m_code < 0)
        return; // an empty code list: the code and name are typed by hand
    const QString picked = m_codes->text(m_code, column);
    m_codeSearch->setText(picked);

    // The record grid moves to the first record whose code or name, following the sort, begins
    // with the picked text, so earlier entries with the same code come into view.
    const QString recordColumn = sortByName() ? m_def.recordName : m_def.recordCode;
    for (int i = 0; i < recordCount(); ++i) {
        if (m_records->text(i, recordColumn).startsWith(picked, Qt::CaseSensitive)) {
            setCurrentRecordRow(i);
            break;
        }
    }
    takeCodeRow();
}

// Fills the fields by their onPick rules from the current code row, then focuses the definition's
// field for after a pick. With no row current, it does nothing.
void FarmRecordScreen::takeCodeRow()
{
    if (m_code < 0)
        return;
    fill(&EntryField::onPick);
    focusColumn(m_def.focusOnPick);
}

// ---------------------------------------------------------------------------------------------
// Product search page

bool FarmRecordScreen::searchByName() const
{
    return m_searchByName->isChecked();
}

// Opens the search page only when browsing, set to search by code with empty text and the current
// animal selected.
void FarmRecordScreen::openProductSearch()
{
    if (m_state != State::Normal)
        return;
    m_searchByCode->setChecked(true);
    m_productSearch->clear();
    m_pages->setCurrentWidget(m_searchPage);
    selectRow(m_productGrid, m_animal);
    m_productSearch->setFocus(Qt::OtherFocusReason);
}

// Makes the first animal whose code or name, following the mode, begins with the text current. If
// none matches, the current animal stays. The focus then goes to OK, so a second Enter confirms.
void FarmRecordScreen::productSearchEnter()
{
    const QString column = searchByName() ? u"PRO_NAME"_s : u"PRO_NO"_s;
    const QString text = m_productSearch->text();
    for (int i = 0; i < animalCount(); ++i) {
        if (m_animals->text(i, column).startsWith(text, Qt::CaseSensitive)) {
            setCurrentAnimal(i);
            break;
        }
    }
    m_okButton->setFocus(Qt::OtherFocusReason);
}

// The clicked animal becomes current, and its code or name fills the search line.
void FarmRecordScreen::productListClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (index.row() != m_animal)
        setCurrentAnimal(index.row());
    m_productSearch->setText(
        m_animals->text(m_animal, searchByName() ? u"PRO_NAME"_s : u"PRO_NO"_s));
    m_okButton->setFocus(Qt::OtherFocusReason);
}

// The animal is already current, since moving through the list changed it. This only shows its
// text and returns to the data page.
void FarmRecordScreen::confirmProductSearch()
{
    m_productSearch->setText(
        m_animals->text(m_animal, searchByName() ? u"PRO_NAME"_s : u"PRO_NO"_s));
    // The animal chosen stays current: searching again by its name could land on an earlier
    // animal of the same name.
    m_pages->setCurrentWidget(m_dataPage);
}
