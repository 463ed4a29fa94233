#include "storeerror.h"

#include "dialogs.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {
// SQLite primary result codes (the low byte of an extended code).
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kConstraint = 19;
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
