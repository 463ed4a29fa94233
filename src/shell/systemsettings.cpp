/*
 * Shows and saves the single farmsys row as groups of radio buttons (SettingChoice) and line
 * edits, each found again by its column name. readRow loads the first row into m_row, and showRow
 * copies it into the controls. storeRow gathers every control into named parameters, checks the
 * prefixes and print offsets, updates the row by its OF_ID through runWithHandler, and reads it
 * back to take the skin number. The screen also watches its top-level window so that the restart
 * notice appears once, whether the screen or that window is closed.
 */
#include "systemsettings.h"

#include "dialogs.h"
#include "sharedhandlers.h"
#include "thaitext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString title = u" ข้อมูลอ้างอิง ระบบการทำงาน"_s;
const QString closing = u"ต้องปิดโปรแกรมนี้ก่อน เมื่อเปิดขึ้นมาใหม่ค่าที่แก้ไขจึงจะมีผล..."_s;
const QString shortPrefix = u"รหัสนำหน้าใบรับ / ใบคืน ไม่ครบ 4 หลัก..."_s;
const QString prefixGroup = u"  รหัสนำหน้าใบสำคัญ  ( จำนวน 4 หลัก )  "_s;
const QString sample = u"-00001"_s;
const QString top = u"ตั้งระยะการพิมพ์กั้นบน ( 0 - 50 )"_s;
const QString left = u"ตั้งระยะการพิมพ์กั้นซ้าย ( 0 - 30 )"_s;
const QString port = u"PORT ลิ้นชักเก็บเงิน (1 หรือ 2)"_s;

QString notAWholeNumber(const QString& text)
{
    return u"'%1' is not a valid whole number (SKIN1 of farmsys)."_s.arg(text);
}
QString tooLong(const QString& name, int width)
{
    return u"ข้อมูล \"%1\" ยาวเกินไป เก็บได้ไม่เกิน %2 ตัวอักษร"_s.arg(name).arg(width);
}
} // namespace Text

// Stored prefix width: each sale prefix must have exactly this many characters, and no prefix may
// have more.
constexpr int kPrefixLength = 4;
// Room for blanks typed around a prefix; they are taken off before it is checked and stored.
constexpr int kPrefixEntry = 8;

const QStringList kLayouts = {u"แบบที่ 1 ( กระดาษยาว 8.5 * 5.5 นิ้ว)"_s,
                              u"แบบที่ 2 ( กระดาษยาว 8.8 * 11 นิ้ว)"_s,
                              u"แบบที่ 3 ( ลูกค้าสั่งทำ)"_s};
// Sales may also print the 80 mm counter receipt ("3").
const QStringList kSaleLayouts = kLayouts + QStringList{u"แบบที่ 4 ( ใบเสร็จ 80 มม.)"_s};

// The prefixes in the order shown, with their captions.
struct PrefixSpec
{
    const char16_t* column;
    const char16_t* caption;
    bool checked; // the sale prefixes must have four characters
};
constexpr PrefixSpec kPrefixes[] = {
    {u"PREFIX3", u"นำเข้า NO VAT", false},
    {u"PREFIX4", u"นำเข้า VAT", false},
    {u"PREFIX1", u"จำหน่าย NO VAT", true},
    {u"PREFIX2", u"จำหน่าย VAT", true},
    {u"PREFIX5", u"รับ / จ่ายชำระเงิน", false},
};

// Every parameter is ":p" plus the lower-case column, which is how storeRow builds the names; the
// update touches only the row whose OF_ID was read last.
const QString kUpdate =
    u"update farmsys set prn_preview = :pprn_preview, view5 = :pview5, view1 = :pview1, "
    "prn_logo = :pprn_logo, prn_top = :pprn_top, prn_left = :pprn_left, "
    "com_port = :pcom_port, prefix3 = :pprefix3, prefix4 = :pprefix4, prefix1 = :pprefix1, "
    "prefix2 = :pprefix2, prefix5 = :pprefix5, bill_default = :pbill_default, skin1 = :pskin1 "
    "where of_id = :pof_id"_s;

QString shownNumber(const QVariant& v)
{
    // A null column shows as an empty field; any other value goes through a double, so a stored 12
    // or 12.0 shows as "12".
    return v.isNull() ? QString() : QString::number(v.toDouble());
}

} // namespace

// A choice bound to one column: a titled group of radio buttons, the n-th storing "n". A stored
// value that is none of them leaves every button unchecked and is written back unchanged.
class SettingChoice final : public QGroupBox
{
public:
    SettingChoice(const QString& column, const QString& title, const QStringList& choices,
                  Qt::Orientation orientation, QWidget* parent)
        : QGroupBox(title, parent), m_column(column)
    {
        // For example, BILL_DEFAULT gives "bill_defaultGroup", and its radios are
        // "bill_defaultRadio0" onward.
        setObjectName(column.toLower() + u"Group"_s);
        m_buttons = new QButtonGroup(this);
        QBoxLayout* layout = orientation == Qt::Vertical
                                 ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                 : static_cast<QBoxLayout*>(new QHBoxLayout(this));
        for (qsizetype i = 0; i < choices.size(); ++i) {
            auto* radio = new QRadioButton(choices.at(i), this);
            radio->setObjectName(u"%1Radio%2"_s.arg(column.toLower()).arg(i));
            // A button's id is its index, which is also the text stored for it.
            m_buttons->addButton(radio, int(i));
            layout->addWidget(radio);
        }
        // Only a horizontal row gets a trailing stretch, which keeps its buttons packed to the
        // left.
        if (orientation == Qt::Horizontal)
            layout->addStretch(1);
    }

    QString column() const { return m_column; }

    void setValue(const QString& stored)
    {
        m_stored = stored;
        bool ok = false;
        const int id = stored.toInt(&ok);
        // The round trip refuses a text that parses to a number but does not print back the same:
        // "01" gives 1, but 1 prints as "1", so no button is checked and "01" is kept as stored.
        QAbstractButton* match = ok && QString::number(id) == stored ? m_buttons->button(id) : nullptr;
        if (match) {
            match->setChecked(true);
            return;
        }
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while every button is cleared.
        m_buttons->setExclusive(false);
        for (QAbstractButton* b : m_buttons->buttons())
            b->setChecked(false);
        m_buttons->setExclusive(true);
    }

    QString value() const
    {
        const int id = m_buttons->checkedId();
        return id < 0 ? m_stored : QString::number(id);
    }

    void setEditable(bool editable)
    {
        for (QAbstractButton* b : m_buttons->buttons())
            b->setEnabled(editable);
    }

private:
    QString m_column;
    QString m_stored;
    QButtonGroup* m_buttons = nullptr;
};

SystemSettings::SystemSettings(QWidget* parent)
    : SettingsScreen(u"TRef_Sys_Farm"_s, Text::title, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);

    const auto choice = [this](const QString& column, const QString& title,
                               const QStringList& choices, Qt::Orientation orientation) {
        auto* c = new SettingChoice(column, title, choices, orientation, this);
        m_choices.append(c);
        return c;
    };
    const auto lineFor = [this](const QString& column, int maxLength, int chars) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(column.toLower() + u"Edit"_s);
        edit->setMaxLength(maxLength);
        // With an average character of 7 pixels, 8 characters give 7 * (8 + 2) + 16 = 86 pixels.
        edit->setFixedWidth(fontMetrics().averageCharWidth() * (chars + 2) + 16);
        // Lines are found later by object name alone, so each column should appear only once among
        // them.
        m_lines.append(edit);
        return edit;
    };

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(choice(u"PRN_PREVIEW"_s, u"การพิมพ์ใบสำคัญ"_s,
                                 {u"บนกระดาษเปล่า"_s, u"บนแบบฟอร์ม"_s}, Qt::Horizontal));
    leftColumn->addWidget(choice(u"BILL_DEFAULT"_s, u"   แบบใบสำคัญ  "_s,
                                 {u"ใบส่งสินค้า (เหมาจ่าย)"_s,
                                  u"ใบเสร็จ/ใบกำกับภาษี (มูลค่าเพิ่ม)"_s,
                                  u"เอกสารชุด (มูลค่าเพิ่ม)"_s},
                                 Qt::Vertical));
    leftColumn->addWidget(
        choice(u"VIEW5"_s, u"   รูปแบบใบสำคัญ ซื้อ / นำเข้า  "_s, kLayouts, Qt::Vertical));
    leftColumn->addWidget(
        choice(u"VIEW1"_s, u"   รูปแบบใบสำคัญการ ขาย / จำหน่าย  "_s, kSaleLayouts, Qt::Vertical));
    leftColumn->addStretch(1);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(buildPrefixes());
    rightColumn->addWidget(choice(u"PRN_LOGO"_s, u"การพิมพ์โลโก้"_s,
                                  {u"ไม่พิมพ์"_s, u"พิมพ์"_s}, Qt::Horizontal));
    auto* numbers = new QGridLayout;
    // Each row holds the column, its caption, the most characters that can be typed and the
    // characters the width is sized for; the offsets allow 12 characters, the port one.
    const struct
    {
        QString column;
        QString caption;
        int maxLength;
        int chars;
    } lines[] = {{u"PRN_TOP"_s, Text::top, 12, 8},
                 {u"PRN_LEFT"_s, Text::left, 12, 8},
                 {u"COM_PORT"_s, Text::port, 1, 2}};
    int row = 0;
    for (const auto& l : lines) {
        QLineEdit* edit = lineFor(l.column, l.maxLength, l.chars);
        auto* label = new QLabel(l.caption, this);
        label->setBuddy(edit);
        numbers->addWidget(label, row, 0);
        numbers->addWidget(edit, row, 1, Qt::AlignLeft);
        ++row;
    }
    numbers->setColumnStretch(2, 1);
    rightColumn->addLayout(numbers);
    // The skin is kept in the row but not offered.
    SettingChoice* skin =
        choice(u"SKIN1"_s, u"  รูปแบบ Skin  "_s, {u"1"_s, u"2"_s, u"3"_s}, Qt::Horizontal);
    // Hidden but still in m_choices, so its stored value is loaded by showRow and written back by
    // storeRow.
    skin->hide();
    rightColumn->addWidget(skin);
    rightColumn->addStretch(1);

    auto* content = new QHBoxLayout;
    content->addLayout(leftColumn, 1);
    content->addLayout(rightColumn, 1);
    body()->addLayout(content, 1);

    // Now that every field exists, this sets the buttons and makes the fields read-only for
    // browse.
    setState(State::Normal);
}

SystemSettings::~SystemSettings() = default;

QWidget* SystemSettings::buildPrefixes()
{
    auto* group = new QGroupBox(Text::prefixGroup, this);
    group->setObjectName(u"prefixGroup"_s);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const PrefixSpec& p : kPrefixes) {
        const QString column = QString::fromUtf16(p.column);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(column.toLower() + u"Edit"_s);
        // The entry allows kPrefixEntry characters so blanks can be typed, but after trimming
        // storeRow refuses anything longer than kPrefixLength.
        edit->setMaxLength(kPrefixEntry);
        edit->setFixedWidth(fontMetrics().averageCharWidth() * (kPrefixEntry + 2) + 16);
        // The prefix fields join m_lines, so showRow, setEditable and line() treat them like the
        // other lines.
        m_lines.append(edit);
        // The sample is a fixed, read-only text shown after each prefix and kept out of the focus
        // chain.
        auto* sample = new QLineEdit(Text::sample, group);
        sample->setObjectName(column.toLower() + u"Sample"_s);
        sample->setReadOnly(true);
        sample->setFocusPolicy(Qt::NoFocus);
        sample->setFixedWidth(fontMetrics().averageCharWidth() * 8 + 16);
        auto* label = new QLabel(QString::fromUtf16(p.caption), group);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(sample, row, 2);
        ++row;
    }
    grid->setColumnStretch(3, 1);
    return group;
}

QString SystemSettings::closingMessage()
{
    return Text::closing;
}

QString SystemSettings::shortPrefixMessage()
{
    return Text::shortPrefix;
}

QLineEdit* SystemSettings::line(const QString& column) const
{
    // Uses the same naming as lineFor and buildPrefixes: "PREFIX1" looks for "prefix1Edit"; an
    // unknown column gives nullptr.
    const QString name = column.toLower() + u"Edit"_s;
    for (QLineEdit* l : m_lines) {
        if (l->objectName() == name)
            return l;
    }
    return nullptr;
}

QString SystemSettings::value(const QString& column) const
{
    // Lines are searched first, by exact object name; choices are searched next, by column,
    // ignoring case.
    if (QLineEdit* l = line(column))
        return l->text();
    for (const SettingChoice* c : m_choices) {
        if (c->column().compare(column, Qt::CaseInsensitive) == 0)
            return c->value();
    }
    return QString();
}

void SystemSettings::firstActivation()
{
    // The row is read when the window is first activated, not at construction.
    readRow();
}

bool SystemSettings::readRow()
{
    QSqlQuery query;
    if (const StoreError e = database().exec(query, u"select * from farmsys"_s)) {
        reportError(e);
        return false;
    }
    // Only the first row of farmsys is used; an empty table leaves m_row empty, which hasRow
    // reports and showRow shows as blank controls.
    m_row = query.next() ? query.record() : QSqlRecord();
    // finish releases the query's result set before the controls are filled.
    query.finish();
    showRow();
    return true;
}

void SystemSettings::showRow()
{
    const auto stored = [this](const QString& column) {
        // With no row, every control gets a null value: choices clear all their buttons and lines
        // become empty.
        return m_row.isEmpty() ? QVariant() : m_row.value(column);
    };
    for (SettingChoice* c : std::as_const(m_choices))
        c->setValue(stored(c->column()).toString());
    for (QLineEdit* l : std::as_const(m_lines)) {
        // "prn_topEdit" loses its four-letter "Edit" and becomes "PRN_TOP", the column the line
        // shows.
        const QString column = l->objectName().chopped(4).toUpper();
        const QVariant v = stored(column);
        // Only the print offsets go through shownNumber; the prefixes and the port show their
        // stored text.
        l->setText(column.startsWith(u"PRN_"_s) ? shownNumber(v) : v.toString());
    }
}

void SystemSettings::setEditable(bool editable)
{
    for (SettingChoice* c : std::as_const(m_choices))
        c->setEditable(editable);
    for (QLineEdit* l : std::as_const(m_lines))
        l->setReadOnly(!editable);
}

bool SystemSettings::storeRow()
{
    QVariantMap params;
    // The prefixes are kept without the blanks around them: they head every document number.
    for (const PrefixSpec& p : kPrefixes) {
        const QString column = QString::fromUtf16(p.column);
        QLineEdit* edit = line(column);
        const QString prefix = edit->text().trimmed();
        // For example, " AB12 " typed for PREFIX1 is kept as "AB12" under ":pprefix1".
        params.insert(u":p"_s + column.toLower(), prefix);
    }
    for (const QString& column : {u"PREFIX1"_s, u"PREFIX2"_s}) {
        // Each sale prefix needs exactly four characters after trimming; "AB1" or an empty prefix
        // is refused, and focus goes back to its field.
        if (params.value(u":p"_s + column.toLower()).toString().size() != kPrefixLength) {
            Ask::plain(Text::shortPrefix);
            line(column)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // The purchase prefixes are not checked for their length, but one longer than the column
    // would not be kept whole.
    for (const PrefixSpec& p : kPrefixes) {
        const QString column = QString::fromUtf16(p.column);
        // This runs over all five prefixes, including the sale ones already known to be four
        // characters long.
        if (params.value(u":p"_s + column.toLower()).toString().size() > kPrefixLength) {
            Ask::error(Text::tooLong(QString::fromUtf16(p.caption), kPrefixLength));
            line(column)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    for (const auto& [column, caption] : {std::pair{u"PRN_TOP"_s, Text::top},
                                          std::pair{u"PRN_LEFT"_s, Text::left}}) {
        const QString text = line(column)->text().trimmed();
        bool ok = text.isEmpty();
        const double number = ok ? 0.0 : text.toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            reportError(FieldMessage::notANumber(caption, line(column)->text()));
            line(column)->setFocus(Qt::OtherFocusReason);
            return false;
        }
        params.insert(u":p"_s + column.toLower(), number);
    }
    // The port is stored as typed, with no trimming and no number check.
    params.insert(u":pcom_port"_s, line(u"COM_PORT"_s)->text());
    for (const SettingChoice* c : std::as_const(m_choices))
        params.insert(u":p"_s + c->column().toLower(), c->value());

    const auto attempt = [this, &params]() -> StoreError {
        // The key comes from the row read last, so the update hits the row that is shown.
        params.insert(u":pof_id"_s, m_row.value(u"OF_ID"_s));
        QSqlQuery query;
        if (StoreError e = database().exec(query, kUpdate, params))
            return e;
        const int affected = query.numRowsAffected();
        query.finish();
        // If no row changed, the row with that OF_ID is gone, and this is reported as a deletion
        // during the edit.
        if (affected == 0)
            return StoreError::withCode(
                StoreCode::DeletedOnEdit,
                u"The settings row was not found; another user may have deleted it."_s);
        return {};
    };
    // A false result from runWithHandler leaves the screen in edit.
    if (!runWithHandler(RowOperation::Post, attempt))
        return false;

    // The stored row, and its skin number as start-up reads it.
    if (!readRow())
        return true;
    const QString skin = m_row.value(u"SKIN1"_s).toString();
    bool ok = false;
    const int number = skin.toInt(&ok);
    // For example, "2" sets m_skin to 2; a text that is not a whole number is reported, and m_skin
    // stays as it was.
    if (ok)
        m_skin = number;
    else
        reportError(Text::notAWholeNumber(skin));
    return true;
}

void SystemSettings::showClosingMessage()
{
    // The screen's own close and its top-level window's close may both arrive; the flag lets only
    // the first one show the notice.
    if (m_closingShown)
        return;
    m_closingShown = true;
    Ask::plain(Text::closing);
}

void SystemSettings::closeEvent(QCloseEvent* event)
{
    showClosingMessage();
    SettingsScreen::closeEvent(event);
}

void SystemSettings::showEvent(QShowEvent* event)
{
    SettingsScreen::showEvent(event);
    // Closing the main window takes its child windows with it without closing them one by one:
    // the message is shown when the main window closes.
    QWidget* top = window();
    // Each show checks the top-level window again in case it has changed, and the filter moves
    // with it; a screen that is its own window needs no filter, since closeEvent covers it.
    if (top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
}

bool SystemSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base filter, so the top-level window still closes.
    if (watched == m_watchedWindow && event->type() == QEvent::Close)
        showClosingMessage();
    return SettingsScreen::eventFilter(watched, event);
}
