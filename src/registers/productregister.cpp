/*
 * Runs the product register for one kind, "0", "1" or "2", taken from the shared state or from the
 * caller. registerDefinition describes the table, the list query and the fields to RegisterScreen,
 * and this class adds what the base does not show. A stacked side panel switches between the
 * picture (with on-hand quantity and age), a chooser of .jpg files, and a type picker. showRow
 * fills these, and the looked-up type name, after the base fills the fields. collectSaveValues
 * checks the birth date, lets the base collect its values, then adds the type code, picture, birth
 * date and fixed columns.
 */
#include "productregister.h"

#include "dialogs.h"
#include "fieldeditor.h"
#include "gridview.h"
#include "numbermask.h"
#include "productpicture.h"
#include "report/reportpreview.h"
#include "rowtablemodel.h"
#include "sharedstate.h"
#include "stock.h"
#include "thaitext.h"
#include "productcard.h"
#include "producttypepicker.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The texts of the product screen.
namespace Text {
const QString titleAnimals = u"ทะเบียนสัตว์"_s;
const QString titleFeed = u"ทะเบียนอาหาร"_s;
const QString titleOther = u"ทะเบียนสินค้า อื่น ๆ"_s;
const QString code = u"รหัส"_s;
const QString name = u"ชื่อ"_s;
const QString searchBy = u"  ค้นหาสัตว์โดย  "_s;
const QString searchPrompt = u"พิมพ์รายการที่ค้นหา"_s;
const QString ok = u"ตกลง"_s;
const QString picture = u"รูป"_s;
const QString catalog = u"Catalog"_s;
const QString pickType = u"?"_s;
const QString onHand = u"จำนวนที่มี"_s;
const QString age = u"อายุ / วัน"_s;
const QString pictureNotFound = u"ไม่พบรูป ..."_s;
const QString usePicture = u"กลับ/ใช้รูปนี้"_s;
const QString cancelPicture = u"กลับ/ยกเลิก"_s;

// The message names the column's width, taken from usePicture.
QString pictureNameTooLong(int width)
{
    return u"ข้อมูล \"รูป\" ยาวเกินไป เก็บได้ไม่เกิน %1 ตัวอักษร"_s.arg(width);
}
} // namespace Text

const QString kTable = u"product"_s;
const QString kType = u"animal"_s;
const QString kBirth = u"birth"_s;
const QString kReorder = u"pro_rorder"_s;
// The one field of the picture chooser's list.
const QString kFile = u"file"_s;

// The fields shown for animals and plants only.
const QStringList kAnimalFields = {u"father"_s, u"mother"_s, kBirth, u"sex"_s};

// Where the picture and the chooser's preview are drawn (4:3, the stand-by picture's shape).
constexpr QSize kPictureBox(240, 180);

// The fixed size keeps the layout from moving when pictures of other sizes are shown.
QLabel* pictureBox(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setFixedSize(kPictureBox);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Definition

QString ProductRegister::titleOf(const QString& kind)
{
    // Any other kind gets an empty title.
    if (kind == u"0"_s)
        return Text::titleAnimals;
    if (kind == u"1"_s)
        return Text::titleFeed;
    if (kind == u"2"_s)
        return Text::titleOther;
    return {};
}

RegisterDefinition ProductRegister::registerDefinition(const QString& kind)
{
    using Kind = EntryField::Kind;
    RegisterDefinition d;
    d.screen = u"TRef_Part_Pict"_s;
    d.title = titleOf(kind);
    d.table = kTable;
    d.style = RegisterDefinition::Style::Detailed;
    // No code check, no refusal of an empty code, and the kind's list from its first row.
    d.codeCheck = RegisterDefinition::CodeCheck::None;
    d.activation = RegisterDefinition::Activation::First;
    d.checkEmptyCode = false;
    d.showRowWhileEditing = true;
    // :ppro_type is bound by listParameters to the screen's kind, so each kind lists only its own
    // products, ordered by code.
    d.listSql = u" select rowid as row_key, * from product  where pro_type =:ppro_type  order by pro_no "_s;
    d.codeCheckSql = u"select pro_no, pro_name from product"_s;
    d.codeTitle = Text::code;
    d.nameTitle = Text::name;
    d.searchModeTitle = Text::searchBy;
    d.searchPrompt = Text::searchPrompt;
    d.searchCloseText = Text::ok;
    d.searchByCodeFirst = true;
    d.fields = {
        {.column = u"pro_no"_s, .label = u"รหัส"_s, .note = u"( ไม่เกิน 13 หลัก )"_s,
         .inputLimit = 13},
        {.column = u"pro_name"_s, .label = u"ชื่อ"_s},
        // Shows the type's name; the save looks its code up.
        {.column = kType, .label = u"ประเภท"_s, .saved = false},
        {.column = u"pro_unit"_s, .label = u"หน่วยนับ"_s},
        {.column = u"pro_group"_s, .label = u"กลุ่มสินค้า"_s},
        {.column = u"father"_s, .label = u"พ่อพันธุ์"_s},
        {.column = u"mother"_s, .label = u"แม่พันธุ์"_s},
        // Day/month/Christian-era year; converted by the screen's own rule.
        {.column = kBirth, .label = u"ว.ด.ป.เกิด"_s, .note = u"(วว/ดด/คศคศ)"_s, .saved = false},
        {.column = u"sex"_s, .label = u"เพศ"_s, .kind = Kind::List,
         .choices = {u"เมีย"_s, u"ผู้"_s, u"-"_s}},
        {.column = u"color"_s, .label = u"ลักษณะ"_s},
        {.column = u"pro_bprice"_s, .label = u"ราคาซื้อ"_s, .kind = Kind::Number,
         .onAdd = u"0"_s},
        {.column = u"pro_sprice"_s, .label = u"ราคาขาย"_s, .kind = Kind::Number,
         .onAdd = u"0"_s},
        {.column = u"tax_rate"_s, .label = u"อัตราภาษี %"_s, .kind = Kind::Number,
         .onAdd = u"0"_s},
        {.column = u"cut_stock"_s, .label = u"ตัด Stock 0=ไม่ 1= ตัด"_s, .inputLimit = 1,
         .onAdd = u"1"_s},
        // The balance at or below which the home screen lists the product for re-ordering.
        {.column = kReorder, .label = u"จุดสั่งซื้อ"_s, .kind = Kind::Number,
         .onAdd = u"0"_s},
        {.column = u"pro_memo"_s, .label = u"หมายเหตุ"_s, .kind = Kind::Memo},
    };
    // collectSaveValues inserts a parameter for each of these columns, named ":p" plus the column,
    // as in ":panimal" for kType. A column added here needs its parameter added there too.
    d.extraSaveColumns = {u"pro_type"_s,  kType,         u"pro_pict"_s,   kBirth,
                          u"attrib"_s,    u"pro_sp2"_s,  u"pro_sp3"_s,    u"pro_sp4"_s,
                          u"pro_sp5"_s,   u"tax_status"_s, u"warn_term"_s,
                          u"pro_total"_s};
    d.uses = {{u"instock"_s, u"accessory_no"_s}, {u"outstock"_s, u"accessory_no"_s},
              {u"vacine"_s, u"accessory_no"_s},  {u"ill"_s, u"accessory_no"_s},
              {u"dead"_s, u"accessory_no"_s}};
    return d;
}

// ---------------------------------------------------------------------------------------------
// Window

ProductRegister::ProductRegister(QWidget* parent)
    : ProductRegister(sharedState().productRegisterVariant, parent)
{
}

ProductRegister::ProductRegister(const QString& kind, QWidget* parent)
    : RegisterScreen(registerDefinition(kind), parent), m_kind(kind)
{
    // The pages go in as the picture panel, the chooser page, then the type picker. closePages and
    // the page handlers switch between them by widget, not by index.
    m_side = new QStackedWidget;
    m_side->setObjectName(u"sidePanel"_s);
    m_side->addWidget(buildPicturePanel());
    m_side->addWidget(buildPicturePage());
    m_typePicker = new TypePicker;
    connect(m_typePicker, &TypePicker::picked, this, &ProductRegister::typePicked);
    m_side->addWidget(m_typePicker);
    m_side->setCurrentWidget(m_picturePanel);
    addSidePanel(m_side);

    m_pictureButton = newToolButton(u"pictureButton"_s, Text::picture, QString(), this);
    connect(m_pictureButton, &QToolButton::clicked, this, &ProductRegister::choosePicture);
    addToolButton(m_pictureButton, false);
    m_catalogButton = newToolButton(u"catalogButton"_s, Text::catalog, QString(), this);
    connect(m_catalogButton, &QToolButton::clicked, this, &ProductRegister::showCatalog);
    addToolButton(m_catalogButton, true);

    m_typeButton = new QToolButton;
    m_typeButton->setObjectName(u"typeButton"_s);
    m_typeButton->setText(Text::pickType);
    connect(m_typeButton, &QToolButton::clicked, this, &ProductRegister::pickType);
    // The type field is filled from the picker or from a lookup, never typed into directly.
    addFieldButton(kType, m_typeButton, false);

    // A date takes the width of the short fields.
    fields()->widget(kBirth)->setFixedWidth(fields()->widget(u"pro_unit"_s)->maximumWidth());

    // Breeding data, age and card belong to animals and plants.
    const bool animals = m_kind == u"0"_s;
    // This runs after buildPicturePanel, which creates m_ageCaption and m_age. Kinds other than
    // "0" hide the breeding fields, the age and the catalog button.
    for (const QString& column : kAnimalFields)
        fields()->setVisible(column, animals);
    m_ageCaption->setVisible(animals);
    m_age->setVisible(animals);
    m_catalogButton->setVisible(animals);
}

ProductRegister::~ProductRegister() = default;

// Sets m_pictureLabel, m_pictureNameLabel, m_quantity, m_ageCaption and m_age. The constructor
// relies on these existing before it sets their visibility.
QWidget* ProductRegister::buildPicturePanel()
{
    auto* panel = new QFrame;
    panel->setObjectName(u"picturePanel"_s);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    m_pictureLabel = pictureBox(u"pictureLabel"_s);
    v->addWidget(m_pictureLabel, 0, Qt::AlignLeft);
    m_pictureNameLabel = new QLabel;
    m_pictureNameLabel->setObjectName(u"pictureNameLabel"_s);
    m_pictureNameLabel->setAlignment(Qt::AlignCenter);
    m_pictureNameLabel->setFixedWidth(kPictureBox.width());
    v->addWidget(m_pictureNameLabel, 0, Qt::AlignLeft);

    auto* figures = new QGridLayout;
    auto value = [](const QString& objectName) {
        auto* label = new QLabel;
        label->setObjectName(objectName);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(110);
        return label;
    };
    auto* onHand = new QLabel(Text::onHand);
    onHand->setObjectName(u"quantityCaption"_s);
    m_quantity = value(u"quantityLabel"_s);
    m_ageCaption = new QLabel(Text::age);
    m_ageCaption->setObjectName(u"ageCaption"_s);
    m_age = value(u"ageLabel"_s);
    figures->addWidget(onHand, 0, 0);
    figures->addWidget(m_quantity, 0, 1);
    figures->addWidget(m_ageCaption, 1, 0);
    figures->addWidget(m_age, 1, 1);
    // The empty third column takes the spare width, so the two figure columns stay at the left.
    figures->setColumnStretch(2, 1);
    v->addLayout(figures);
    v->addStretch(1);
    m_picturePanel = panel;
    return panel;
}

// The chooser's list has the single kFile column, filled by choosePicture.
QWidget* ProductRegister::buildPicturePage()
{
    auto* page = new QFrame;
    page->setObjectName(u"picturePage"_s);
    page->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(page);
    m_pictureFiles = new RowTableModel({{.field = kFile}}, this);
    m_pictureList = newGrid(u"pictureList"_s, m_pictureFiles, page);
    m_pictureList->horizontalHeader()->hide();
    // The file shown in the preview is the one "กลับ/ใช้รูปนี้" takes, however it was reached.
    connect(m_pictureList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { candidateChosen(current.row()); });
    v->addWidget(m_pictureList, 1);
    m_preview = pictureBox(u"picturePreview"_s);
    v->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    auto* use = new QPushButton(Text::usePicture);
    use->setObjectName(u"usePictureButton"_s);
    connect(use, &QPushButton::clicked, this, &ProductRegister::usePicture);
    auto* cancel = new QPushButton(Text::cancelPicture);
    cancel->setObjectName(u"cancelPictureButton"_s);
    connect(cancel, &QPushButton::clicked, this, &ProductRegister::cancelPicture);
    buttons->addWidget(use);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    m_picturePage = page;
    return page;
}

// Example: "a.jpg" with no such file shows the stand-by picture and the not-found text.
// m_pictureName stays "a.jpg", so the save keeps it.
void ProductRegister::setPicture(const QString& name)
{
    // A missing or unreadable file, and a row without a picture, show the stand-by picture;
    // only the missing file says so in the name line. The name itself is kept for the save.
    m_pictureName = name;
    bool found = false;
    m_picture = ProductPicture::loadOrStandBy(name, &found);
    // An empty name shows an empty name line rather than the not-found text.
    m_pictureNameLabel->setText(found || name.isEmpty() ? name : Text::pictureNotFound);
    ProductPicture::show(m_pictureLabel, m_picture);
}

void ProductRegister::setToolBarEnabled(bool enabled)
{
    // The bar is found among the children by its object name; without one, nothing changes.
    if (auto* bar = findChild<QWidget*>(u"toolBar"_s))
        bar->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Values shown

bool ProductRegister::parseBirth(const QString& text, QDate* date)
{
    // An empty or blank text is a valid "no date": it returns true with a null date. Example:
    // "5/3/2020" gives 5 March 2020. "31/2/2020" matches the form but is not a valid date, and
    // "2020-03-05" does not match; both return false with a null date.
    const QString t = text.trimmed();
    *date = QDate();
    if (t.isEmpty())
        return true;
    static const QRegularExpression form(u"^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"_s);
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    *date = d;
    return true;
}

// A stored value that is not a date is shown as its own text. Example: the date 2020-03-05 shows
// as "05/03/2020".
QString ProductRegister::formatBirth(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QDate d = stored.toDate();
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : stored.toString();
}

// Days from birth to today: born 2024-01-01, on 2024-01-31, gives "30". A birth date after today
// gives a negative count; no date gives an empty text.
QString ProductRegister::ageText(const QVariant& birth, const QDate& today)
{
    const QDate d = birth.isNull() ? QDate() : birth.toDate();
    return d.isValid() ? QString::number(d.daysTo(today)) : QString();
}

// cut_stock "0" shows "0" without reading the stock. "1" shows the balance from Stock. Any other
// value shows nothing. A failed read returns its error in place of a figure.
StoreResult<QString> ProductRegister::quantityText(Database& db, const QString& code,
                                                  const QString& cutStock)
{
    if (cutStock == u"0"_s)
        return u"0"_s;
    // A product counted neither way cannot go on a document; no figure is shown for it.
    if (cutStock != u"1"_s)
        return QString();
    const StoreResult<double> balance = Stock::productBalance(db, code);
    if (!balance.ok())
        return balance.error;
    // A balance of -0.0 compares equal to 0, so it is replaced by 0.0.
    return PlainNumber(balance.value == 0 ? 0.0 : balance.value); // never "-0"
}

void ProductRegister::showRow(int row)
{
    // The base fills the fields first. The lines below then overwrite the type, birth date and
    // reorder level with their shown forms.
    RegisterScreen::showRow(row);
    if (row < 0) {
        setPicture(QString());
        m_quantity->clear();
        m_age->clear();
        return;
    }

    StoreError e;
    const QVariant typeName =
        database().value(u"select animal_name from t_animal where animal_no = :q_t_no"_s,
                         {{u":q_t_no"_s, valueAt(row, kType).toString()}}, &e);
    // A failed lookup is reported, and the type field then shows an empty name.
    if (e)
        reportError(e);
    fields()->setText(kType, typeName.toString());
    fields()->setText(kBirth, formatBirth(valueAt(row, kBirth)));
    // A row written elsewhere may hold no reorder level: it is shown, and saved, as none (0).
    if (valueAt(row, kReorder).isNull())
        fields()->setText(kReorder, u"0"_s);
    setPicture(valueAt(row, u"pro_pict"_s).toString());

    const StoreResult<QString> quantity =
        quantityText(database(), valueAt(row, u"pro_no"_s).toString(),
                     valueAt(row, u"cut_stock"_s).toString());
    if (quantity.error)
        reportError(quantity.error);
    m_quantity->setText(quantity.value);
    m_age->setText(ageText(valueAt(row, kBirth), QDate::currentDate()));
}

void ProductRegister::clearForAdd()
{
    RegisterScreen::clearForAdd();
    // A new product starts with the stand-by picture's name as m_pictureName, so it is saved
    // unless another picture is chosen. Quantity and age show "0".
    setPicture(ProductPicture::standBy());
    m_quantity->setText(u"0"_s);
    m_age->setText(u"0"_s);
}

// ---------------------------------------------------------------------------------------------
// Save

QVariantMap ProductRegister::listParameters() const
{
    return {{u":ppro_type"_s, m_kind}};
}

// The birth date is checked before the base collects its values. A bad date therefore stops the
// save before any other message, and puts the focus on the date.
bool ProductRegister::collectSaveValues(QVariantMap& params)
{
    // The birth date comes first in the fields, so its message comes first too.
    const QString birthText = fields()->text(kBirth);
    QDate birth;
    if (!parseBirth(birthText, &birth)) {
        reportError(FieldMessage::notADate(fields()->field(fields()->indexOf(kBirth)).displayName(),
                                           birthText, u"วว/ดด/คศคศ"_s));
        fields()->focus(kBirth);
        return false;
    }
    if (!RegisterScreen::collectSaveValues(params))
        return false;

    // The type's code: the first type, in name order, whose name is the one shown; empty
    // (not missing) when no type has that name.
    StoreError e;
    // Of several types sharing the shown name, the lowest animal_no is taken. A lookup error stops
    // the save.
    const QVariant type = database().value(
        u"select animal_no from t_animal where animal_name = :q_t_name "
        "order by animal_name, animal_no"_s,
        {{u":q_t_name"_s, fields()->text(kType)}}, &e);
    if (e) {
        reportError(e);
        return false;
    }

    // A null text is saved as an empty string rather than NULL, for the type code and picture name
    // alike. An empty birth date is saved as NULL.
    const auto text = [](const QString& s) { return s.isNull() ? u""_s : s; };
    params.insert(u":ppro_type"_s, m_kind);
    params.insert(u":panimal"_s, text(type.toString()));
    params.insert(u":ppro_pict"_s, text(m_pictureName));
    params.insert(u":pbirth"_s, birth.isValid() ? QVariant(birth) : QVariant());
    // Every save puts these back to their plain values (the reorder level is a field of its own).
    params.insert(u":pattrib"_s, u"-"_s);
    params.insert(u":ppro_sp2"_s, 0.0);
    params.insert(u":ppro_sp3"_s, 0.0);
    params.insert(u":ppro_sp4"_s, 0.0);
    params.insert(u":ppro_sp5"_s, 0.0);
    params.insert(u":ptax_status"_s, u"0"_s);
    params.insert(u":pwarn_term"_s, u"-"_s);
    params.insert(u":ppro_total"_s, 0.0);
    return true;
}

// The argument is not used; the check reads state() itself.
void ProductRegister::stateChanged(State)
{
    // Save and Cancel leave the chooser and the type page; the row shown then brings its
    // picture back.
    if (state() == State::Normal)
        closePages();
}

// Shows the picture panel again and re-enables the toolbar that pickType disabled.
void ProductRegister::closePages()
{
    m_side->setCurrentWidget(m_picturePanel);
    setToolBarEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Picture chooser

void ProductRegister::choosePicture()
{
    // The chooser opens only while adding or editing. Files are listed from the picture folder,
    // readable ones only, sorted by name ignoring case.
    if (state() == State::Normal)
        return;
    const QStringList files =
        QDir(ProductPicture::folder())
            .entryList({u"*.jpg"_s}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QList<RowTableModel::Row> rows;
    for (const QString& file : files)
        rows.append(RowTableModel::Row{file});
    {
        // With signals blocked, refilling and clearing the list does not call candidateChosen.
        // m_candidate stays empty until the user picks a row.
        const QSignalBlocker blocker(m_pictureList->selectionModel());
        m_pictureFiles->setRows({kFile}, rows);
        m_pictureList->selectionModel()->clear();
    }
    m_candidate.clear();
    m_preview->clear();
    // The name line is cleared while choosing; usePicture or cancelPicture writes it again through
    // setPicture.
    m_pictureNameLabel->clear();
    m_side->setCurrentWidget(m_picturePage);
}

void ProductRegister::candidateChosen(int row)
{
    // Only the preview changes here; the shown picture and m_pictureName stay as they were until
    // usePicture.
    m_candidate = m_pictureFiles->text(row, kFile);
    ProductPicture::show(m_preview, ProductPicture::load(m_candidate));
}

void ProductRegister::usePicture()
{
    // Nothing chosen yet: the picture stays what it was.
    if (m_candidate.isEmpty()) {
        cancelPicture();
        return;
    }
    const int width = fields()->columnWidth(u"pro_pict"_s);
    // Example: with a column width of 20, a 25-character file name is refused and the chooser
    // stays open. A width of 0 skips the check.
    if (width > 0 && m_candidate.size() > width) {
        Ask::error(Text::pictureNameTooLong(width));
        return;
    }
    m_side->setCurrentWidget(m_picturePanel);
    setPicture(m_candidate);
}

void ProductRegister::cancelPicture()
{
    m_side->setCurrentWidget(m_picturePanel);
    // Reloads the kept name, which also restores the name line that choosePicture cleared.
    setPicture(m_pictureName);
}

// ---------------------------------------------------------------------------------------------
// Type picker

void ProductRegister::pickType()
{
    if (state() == State::Normal)
        return;
    // An open chooser is cancelled first, so the panel shows the kept picture when the picker
    // closes.
    if (m_side->currentWidget() == m_picturePage)
        cancelPicture();
    m_side->setCurrentWidget(m_typePicker);
    // If the picker cannot start, the panel returns and the toolbar stays enabled. Otherwise the
    // toolbar is disabled until typePicked or closePages.
    if (!m_typePicker->start(database(), fields()->text(kType))) {
        m_side->setCurrentWidget(m_picturePanel);
        return;
    }
    setToolBarEnabled(false);
}

void ProductRegister::typePicked()
{
    // With no row chosen, the type field keeps its text. Focus then moves on to the unit field.
    if (m_typePicker->currentRow() >= 0)
        fields()->setText(kType, m_typePicker->currentName());
    m_side->setCurrentWidget(m_picturePanel);
    setToolBarEnabled(true);
    fields()->focus(u"pro_unit"_s);
}

// ---------------------------------------------------------------------------------------------
// Catalog card

void ProductRegister::showCatalog()
{
    // The card is only for kind "0", and only outside editing, so it shows saved values. It needs
    // a current row.
    if (state() != State::Normal || m_kind != u"0"_s)
        return;
    if (currentRow() < 0)
        return;
    const auto text = [this](const QString& column) { return currentValue(column).toString(); };
    ProductCardData data;
    data.code = text(u"pro_no"_s);
    data.name = text(u"pro_name"_s);
    data.sire = text(u"father"_s);
    data.dam = text(u"mother"_s);
    data.birth = formatBirth(currentValue(kBirth));
    data.age = ageText(currentValue(kBirth), QDate::currentDate());
    data.characteristics = text(u"color"_s);
    data.remarks = text(u"pro_memo"_s);
    // The picture the screen shows for the row: the stand-by one when its file is missing.
    data.picture = m_picture;

    // Wa_DeleteOnClose frees the preview when it is closed. The screen keeps no pointer to it, so
    // several can be open at once.
    auto* preview = new ReportPreview(ProductCard::layOut(data), this);
    preview->setObjectName(u"catalogPreview"_s);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
}
