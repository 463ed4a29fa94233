#include "storeerror.h"

#include "dialogs.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {
// SQLite primary result codes (the low byte of an extended code).
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kConstraint = 19;
constexpr int kReadOnly = 8;
constexpr int kIoError = 10;
constexpr int kFull = 13;

// What the owner can do about a storage failure, said before the engine's own words.
QString storageProblem(int nativeCode)
{
    switch (nativeCode & 0xff) {
    case kFull:
        return u"ดิสก์เต็ม บันทึกข้อมูลไม่ได้ ให้ทำที่ว่างบนดิสก์แล้วลองใหม่"_s;
    case kReadOnly:
        return u"แฟ้มฐานข้อมูลเขียนไม่ได้ (อ่านได้อย่างเดียว) บันทึกข้อมูลไม่ได้ "
               "ให้ตรวจสิทธิ์ของแฟ้มและโฟลเดอร์"_s;
    case kIoError:
        return u"อ่านหรือเขียนดิสก์ไม่ได้ (I/O error) บันทึกข้อมูลไม่ได้ ให้ตรวจดิสก์หรือเครือข่าย"_s;
    default:
        return {};
    }
}
} // namespace

StoreError StoreError::fromSql(const QSqlError& error)
{
    StoreError e;
    if (error.type() == QSqlError::NoError)
        return e;
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    e.nativeCode = ok ? native : 0;
    e.text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (e.text.isEmpty())
        e.text = error.driverText();
    switch (e.nativeCode & 0xff) {
    case kBusy:
        e.code = StoreCode::TableLocked;
        break;
    case kLocked:
        e.code = StoreCode::RecordLocked;
        break;
    case kConstraint:
        e.code = StoreCode::Constraint;
        break;
    default:
        break;
    }
    if (const QString problem = storageProblem(e.nativeCode); !problem.isEmpty())
        e.text = problem + u": "_s + e.text;
    // An error without a numeric code still needs to count as an error.
    if (e.nativeCode == 0 && e.text.isEmpty())
        e.text = u"Unknown database error"_s;
    return e;
}

StoreError StoreError::withCode(int code, const QString& text)
{
    return {code, 0, text};
}

void reportError(const QString& message)
{
    Ask::error(message);
}

void reportError(const StoreError& error)
{
    reportError(error.text);
}
