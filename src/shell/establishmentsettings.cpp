/*
 * Builds the establishment screen as a grid of line edits, one per entry of kFields, beside a
 * framed logo label, and moves the single orbitsys row between them and the database. readRow
 * selects the table and keeps the first record in m_row, then showRow copies each column into its
 * edit. storeRow checks the name and three identifiers, binds every field's text and runs kUpdate
 * keyed by the OF_ID of m_row through runWithHandler, then reads the row again. The logo is read
 * from the working folder on the first activation and scaled into the label.
 */
#include "establishmentsettings.h"

#include "dialogs.h"
#include "gridview.h"
#include "promptpay.h"
#include "schema.h"
#include "sharedhandlers.h"
#include "taxpartyid.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

namespace Text {
const QString title = u" ข้อมูลอ้างอิง สถานประกอบการ"_s;
const QString noName = u"ไม่มีข้อมูลรหัส ... "_s;
// The hint names the logo file of the working folder, wherever that is.
const QString logoHint = u"นำแฟ้มรูปภาพที่ต้องการ เก็บไว้ที่ "_s;
} // namespace Text

// The fields in Enter-key order; OF_ADD0 is not shown and written back as it was read.
struct FieldSpec
{
    // Column name in orbitsys; lowered, it also forms the edit's object name and its bound
    // parameter (":p" plus the column), which must match a placeholder of kUpdate.
    const char16_t* column;
    const char16_t* label;
    // False keeps the edit in m_fields, so its value is read and written back, but hides it and
    // gives it no label and no grid row.
    bool shown;
};
constexpr FieldSpec kFields[] = {
    {u"OF_NAME", u"ชื่อสถานประกอบการ", true},
    {u"OF_TAXID", u"เลขประจำตัวผู้เสียภาษี", true},
    {u"OF_BRANCH", u"สาขา", true},
    {u"OF_PROMPTPAY", u"พร้อมเพย์", true},
    {u"OF_ADD1", u"ที่อยู่", true},
    {u"OF_ADD2", u"", true},
    {u"OF_ADD4", u"จังหวัด", true},
    {u"OF_ZIP", u"รหัสไปรษณีย์", true},
    {u"OF_TEL", u"โทร.", true},
    {u"OF_FAX", u"แฟกซ์", true},
    {u"OF_EMAIL", u"E-Mail", true},
    {u"OF_ADD0", u"", false},
};

// Each column of kFields, hidden OF_ADD0 included, appears once as a :pof_ placeholder; :pof_id is
// bound separately inside the attempt from the row last read.
const QString kUpdate =
    u"update orbitsys set of_name = :pof_name, of_taxid = :pof_taxid, "
    "of_branch = :pof_branch, of_add0 = :pof_add0, "
    "of_add1 = :pof_add1, of_add2 = :pof_add2, of_add4 = :pof_add4, of_zip = :pof_zip, "
    "of_tel = :pof_tel, of_fax = :pof_fax, of_email = :pof_email, "
    "of_promptpay = :pof_promptpay where of_id = :pof_id"_s;

} // namespace

EstablishmentSettings::EstablishmentSettings(QWidget* parent) : SettingsScreen(u"TRef_Office"_s, Text::title, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout;
    const QFontMetrics fm(font());
    int row = 0;
    for (const FieldSpec& spec : kFields) {
        const QString column = QString::fromUtf16(spec.column);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(column.toLower() + u"Edit"_s);
        // A width of zero or less leaves the edit without a length limit and gives it the wide
        // minimum below.
        const int width = Schema::textWidth(u"orbitsys"_s, column);
        if (width > 0)
            edit->setMaxLength(width);
        // Enter moves to the next field shown.
        onEnter(edit, [this, index = int(m_fields.size())] { focusNext(index); });
        // Short columns get a fixed width: for a width of 8 that is max(8, 10) + 2 = 12 average
        // characters plus 16 pixels, so no edit is narrower than 12 characters; longer or unknown
        // widths get at least 48 characters.
        if (width > 0 && width <= 25)
            edit->setFixedWidth(fm.averageCharWidth() * (std::max(width, 10) + 2) + 16);
        else
            edit->setMinimumWidth(fm.averageCharWidth() * 48);
        // Appended after onEnter captured m_fields.size(), so the captured index is this field's
        // own position in m_fields.
        m_fields.append({column, edit});
        // The hidden field takes no grid row and leaves row unchanged, so no gap appears in the
        // layout.
        if (!spec.shown) {
            edit->hide();
            continue;
        }
        auto* label = new QLabel(QString::fromUtf16(spec.label), this);
        label->setObjectName(column.toLower() + u"Label"_s);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1, Qt::AlignLeft);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // Stretch below the last used row keeps the fields packed at the top of the grid.
    grid->setRowStretch(row, 1);

    m_logoLabel = new QLabel(this);
    m_logoLabel->setObjectName(u"logoLabel"_s);
    m_logoLabel->setFixedSize(200, 150);
    m_logoLabel->setAlignment(Qt::AlignCenter);
    m_logoLabel->setFrameShape(QFrame::StyledPanel);
    // The tooltip shows the full native path where the logo is expected, so the hint matches
    // whichever folder is current.
    m_logoLabel->setToolTip(Text::logoHint
                            + QDir::toNativeSeparators(
                                QDir::current().absoluteFilePath(logoFileName())));

    auto* content = new QHBoxLayout;
    content->addLayout(grid, 1);
    content->addWidget(m_logoLabel, 0, Qt::AlignTop);
    body()->addLayout(content, 1);

    // The screen starts in its normal, non-editing state; a failed read here is reported and
    // leaves the fields empty.
    setState(State::Normal);
    // The list opens with the screen.
    readRow();
}

EstablishmentSettings::~EstablishmentSettings() = default;

QLineEdit* EstablishmentSettings::field(const QString& column) const
{
    // The match ignores case, so "of_name" finds the same edit as "OF_NAME"; an unknown column
    // gives null.
    for (const Field& f : m_fields) {
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return f.edit;
    }
    return nullptr;
}

void EstablishmentSettings::firstActivation()
{
    // The picture is read here rather than in the constructor, so a missing or unreadable file is
    // reported when the screen is first activated.
    loadLogo();
}

void EstablishmentSettings::loadLogo()
{
    const QString path = QDir::current().absoluteFilePath(logoFileName());
    QImageReader reader(path);
    // Auto-transform applies the image's own orientation tag, as camera JPEGs carry, before the
    // picture is scaled.
    reader.setAutoTransform(true);
    m_logo = reader.read();
    // A failed read leaves m_logo null, so logo() returns a null image, the label is emptied and
    // the path with the reader's error is reported.
    if (m_logo.isNull()) {
        m_logoLabel->clear();
        reportError(u"%1: %2"_s.arg(QDir::toNativeSeparators(path), reader.errorString()));
        return;
    }
    // Scaled to the label's 200x150 size inside its frame, keeping the aspect ratio; the full-size
    // image stays in m_logo for logo().
    m_logoLabel->setPixmap(QPixmap::fromImage(m_logo.scaled(
        m_logoLabel->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool EstablishmentSettings::readRow()
{
    QSqlQuery query;
    if (const StoreError e = database().exec(query, u"select * from orbitsys"_s)) {
        reportError(e);
        return false;
    }
    // Only the first row of orbitsys is used; an empty table leaves m_row empty, so hasRow is
    // false and showRow blanks every field.
    m_row = query.next() ? query.record() : QSqlRecord();
    query.finish();
    showRow();
    return true;
}

void EstablishmentSettings::showRow()
{
    for (const Field& f : m_fields)
        f.edit->setText(m_row.isEmpty() ? QString() : m_row.value(f.column).toString());
}

void EstablishmentSettings::setEditable(bool editable)
{
    for (const Field& f : m_fields)
        f.edit->setReadOnly(!editable);
    if (editable && !m_fields.isEmpty())
        m_fields.first().edit->setFocus(Qt::OtherFocusReason);
}

bool EstablishmentSettings::storeRow()
{
    QLineEdit* name = field(u"OF_NAME"_s);
    // Only a name that is blank after trimming is refused; its length is already bounded by the
    // edit's maximum.
    if (name->text().trimmed().isEmpty()) {
        Ask::plain(Text::noName);
        name->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A full tax invoice names the seller by a valid number and its head office or branch.
    const std::pair<const char16_t*, QString (*)(const QString&)> checks[] = {
        {u"OF_TAXID", &TaxPartyId::numberProblem}, {u"OF_BRANCH", &TaxPartyId::branchProblem},
        {u"OF_PROMPTPAY", &PromptPay::identifierProblem}};
    // Each check returns an empty string for acceptable text and otherwise the message to show;
    // the first refusal stops the save with focus on that field.
    for (const auto& [column, check] : checks) {
        QLineEdit* edit = field(QString::fromUtf16(column));
        if (const QString refusal = check(edit->text()); !refusal.isEmpty()) {
            Ask::error(refusal);
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Each field binds under ":p" plus its lowered column, e.g. OF_ZIP as :pof_zip; the hidden
    // OF_ADD0 is bound too, so the value read goes back unchanged.
    QVariantMap params;
    for (const Field& f : m_fields)
        params.insert(u":p"_s + f.column.toLower(), f.edit->text());
    // The QR codes pay to the digits alone.
    params.insert(u":pof_promptpay"_s, PromptPay::normalized(field(u"OF_PROMPTPAY"_s)->text()));

    // OF_ID is taken from m_row when the attempt runs, so the update names the row last read.
    const auto attempt = [this, &params]() -> StoreError {
        params.insert(u":pof_id"_s, m_row.value(u"OF_ID"_s));
        QSqlQuery query;
        if (StoreError e = database().exec(query, kUpdate, params))
            return e;
        // The count is read before finish releases the query; zero means no row had that OF_ID,
        // which becomes the DeletedOnEdit code for the handler.
        const int affected = query.numRowsAffected();
        query.finish();
        // The row was deleted meanwhile.
        if (affected == 0)
            return StoreError::withCode(StoreCode::DeletedOnEdit, QString());
        return {};
    };
    // On failure the handler is given readRow as its reload step; on success the row is read
    // again, so the fields show what the database now holds, including the normalized PromptPay
    // value.
    if (!runWithHandler(RowOperation::Edit, attempt, [this] { readRow(); }))
        return false;
    readRow();
    return true;
}

void EstablishmentSettings::focusNext(int index)
{
    // The next shown field; after the last one the first again.
    const int n = int(m_fields.size());
    // At most n steps: with 12 fields and OF_EMAIL at index 10, step 1 reaches the hidden OF_ADD0
    // at 11 and step 2 wraps to OF_NAME at 0.
    for (int step = 1; step <= n; ++step) {
        QLineEdit* next = m_fields.at((index + step) % n).edit;
        // isHidden tests the field's own flag, so the choice works even while the screen itself is
        // not shown.
        if (!next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
