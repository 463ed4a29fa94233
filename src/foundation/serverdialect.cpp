/*
 * Turns the program's SQLite-style statements and errors into what a PostgreSQL server takes and
 * gives. statement() scans the text once, copying quoted text and line comments unchanged and
 * replacing the words like and ifnull found outside them. error() maps a QSqlError's SQLSTATE onto
 * StoreCode values and keeps the state as a base-36 number in nativeCode; sqlState() turns it back
 * into text, and isSerializationFailure() tests it. connectionFailure() reads the driver's words
 * instead, and the remaining functions give fixed texts and the collation names the creation step
 * uses.
 */
#include "serverdialect.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace ServerDialect {
namespace {

bool isWordChar(QChar c)
{
    // Unicode letters and digits count, so a Thai name is scanned as one word.
    return c.isLetterOrNumber() || c == u'_';
}

// Replacement of a whole word outside quotes, compared without regard to case.
QString replacementOf(QStringView word)
{
    // Only whole words match: "likely" is one word and is left alone.
    if (word.compare(u"like", Qt::CaseInsensitive) == 0)
        return u"ilike"_s;
    if (word.compare(u"ifnull", Qt::CaseInsensitive) == 0)
        return u"coalesce"_s;
    return {};
}

// The Thai sentence first, the engine's own words after it for whoever looks after the server.
StoreError withSentence(int code, const QString& sentence, const QString& detail)
{
    // nativeCode starts at 0 and callers set it afterwards. With detail "x" the text is
    // "<sentence>\n(x)", which lostRetryQuestion relies on to split off the sentence.
    return {code, 0, detail.isEmpty() ? sentence : sentence + u"\n("_s + detail + u')'};
}

QString lostSentence()
{
    return u"การเชื่อมต่อกับฐานข้อมูลขาดหายระหว่างทำงาน งานที่ทำอยู่นี้ไม่ได้ถูกบันทึกเลย"_s;
}

// The session ended: the server was shut down or restarted, an administrator ended it, or the
// connection itself failed (class 08).
bool isLostState(const QString& state)
{
    return state.startsWith(u"08"_s) || state == u"57P01" || state == u"57P02"
           || state == u"57P03";
}

int stateNumber(const QString& state)
{
    bool ok = false;
    // A five-character state is read in base 36: "40001" is 4 × 36^4 + 1 = 6718465. Any other
    // length or a character outside 0-9 and A-Z gives 0.
    const int n = state.size() == 5 ? state.toInt(&ok, 36) : 0;
    return ok ? n : 0;
}

} // namespace

QString statement(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A quoted literal or name, with its doubled quotes, goes through unchanged.
            qsizetype j = i + 1;
            // Stops at the closing quote; a doubled quote, as in 'it''s', is stepped over as part
            // of the text.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unclosed quote j reaches n, so the rest of the text is copied and i becomes n
            // + 1, which ends the loop.
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The comment is copied up to the newline; the newline itself is copied on the next
            // pass.
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // A word right after ':' is a bound parameter name, so ":like" stays as it is.
            const bool parameter = i > 0 && sql.at(i - 1) == u':';
            const QString replaced = parameter ? QString() : replacementOf(word);
            if (replaced.isEmpty())
                out += word;
            else
                out += replaced;
            i = j;
            continue;
        }
        // Spaces, punctuation and operators are copied one character at a time.
        out += c;
        ++i;
    }
    return out;
}

StoreError error(const QSqlError& sqlError)
{
    StoreError e;
    if (sqlError.type() == QSqlError::NoError)
        return e;
    const QString state = sqlError.nativeErrorCode();
    e.nativeCode = stateNumber(state);
    // The server's own text is preferred; the driver's text is the fallback, and a leading
    // "ERROR:" (six characters) is stripped.
    e.text = sqlError.databaseText().trimmed();
    if (e.text.isEmpty())
        e.text = sqlError.text().trimmed();
    if (e.text.startsWith(u"ERROR:"_s))
        e.text = e.text.mid(6).trimmed();
    if (e.text.isEmpty())
        e.text = u"Unknown database error"_s;
    // connectionLost() rebuilds the error with the Thai sentence and a nativeCode of 0, so the
    // state's number is put back afterwards.
    if (isLostState(state)) {
        const int native = e.nativeCode;
        e = connectionLost(e.text);
        e.nativeCode = native;
    } else if (state == u"42501") {
        e.code = StoreCode::NoRights;
    } else if (state == u"28000" || state == u"28P01") {
        e.code = StoreCode::LoginRefused;
    } else if (state == u"55P03") {
        e.code = StoreCode::RecordLocked;
    } else if (state == u"40001" || state == u"40P01") {
        e.code = StoreCode::TableLocked;
    } else if (state.startsWith(u"23"_s) || state == u"22001") {
        e.code = StoreCode::Constraint;
    }
    return e;
}

StoreError connectionFailure(const QSqlError& sqlError, const ServerSettings& server)
{
    QString detail = sqlError.databaseText().trimmed();
    if (detail.isEmpty())
        detail = sqlError.text().trimmed();
    const QString where = server.describe();
    auto says = [&detail](const char* words) {
        return detail.contains(QLatin1StringView(words), Qt::CaseInsensitive);
    };
    // Checked in order and the first match wins. The phrases are compared without case, and "role
    // ... does not exist" needs both parts present.
    if (says("password authentication failed") || says("no password supplied")
        || says("authentication failed") || says("no pg_hba.conf entry")
        || (says("role \"") && says("does not exist")))
        return withSentence(StoreCode::LoginRefused,
                            u"เซิร์ฟเวอร์ฐานข้อมูลไม่ยอมให้เข้าใช้ (%1) ให้ตรวจชื่อผู้ใช้และรหัสผ่าน "
                            "หรือให้ผู้ดูแลเซิร์ฟเวอร์อนุญาตให้ผู้ใช้นี้เข้าใช้ฐานข้อมูล"_s.arg(where),
                            detail);
    if (says("definition of service"))
        return withSentence(StoreCode::ServerUnreachable,
                            u"ไม่พบบริการฐานข้อมูลชื่อ %1 ในแฟ้ม pg_service.conf "
                            "ให้ตรวจชื่อบริการในแฟ้ม server.ini ของโฟลเดอร์ทำงาน"_s.arg(server.service),
                            detail);
    if (says("database \"") && says("does not exist"))
        return withSentence(StoreCode::ServerUnreachable,
                            u"ไม่พบฐานข้อมูลนี้บนเซิร์ฟเวอร์ (%1) ให้ตรวจชื่อฐานข้อมูลในแฟ้ม "
                            "server.ini ของโฟลเดอร์ทำงาน"_s.arg(where),
                            detail);
    // Anything not recognised is reported as a server that cannot be reached.
    return withSentence(StoreCode::ServerUnreachable,
                        u"ติดต่อเซิร์ฟเวอร์ฐานข้อมูลไม่ได้ (%1) ให้ตรวจว่าเซิร์ฟเวอร์ทำงานอยู่ "
                        "และเครือข่ายใช้งานได้ แล้วเปิดโปรแกรมใหม่"_s.arg(where),
                        detail);
}

StoreError connectionLost(const QString& detail)
{
    return withSentence(StoreCode::ConnectionLost, lostSentence(), detail);
}

StoreError noRights(const StoreError& error, const QString& role, const QString& database)
{
    StoreError e = withSentence(StoreCode::NoRights,
                                u"ผู้ใช้ %1 ไม่มีสิทธิ์พอในฐานข้อมูล %2 บนเซิร์ฟเวอร์ "
                                "ให้ผู้ดูแลเซิร์ฟเวอร์กำหนดสิทธิ์ให้ผู้ใช้นี้"_s.arg(role, database),
                                error.text);
    e.nativeCode = error.nativeCode;
    return e;
}

QString lostRetryQuestion(const StoreError& error)
{
    // Only the first line is kept, the Thai sentence without the server's words in parentheses.
    return error.text.section(u'\n', 0, 0) + u" ต้องการลองใหม่อีกครั้งหรือไม่ ?"_s;
}

QString sqlState(const StoreError& error)
{
    if (error.nativeCode <= 0)
        return {};
    // Reverses stateNumber(): 6718465 gives "40001". toUpper() is needed because QString::number
    // writes base-36 letters in lower case, and padding restores a leading zero, as in "08006",
    // lost as a number.
    return QString::number(error.nativeCode, 36).toUpper().rightJustified(5, u'0');
}

bool isSerializationFailure(const StoreError& error)
{
    const QString state = sqlState(error);
    return state == u"40001" || state == u"40P01";
}

bool needsPassword(const StoreError& error)
{
    // Matched with case, unlike the same phrases in connectionFailure().
    return error.text.contains(u"no password supplied"_s)
           || error.text.contains(u"password authentication failed"_s);
}

QString thaiCollation()
{
    return u"thai"_s;
}

QString icuThaiCollation()
{
    return u"th-TH-x-icu"_s;
}

QStringList preparationStatements()
{
    // The ICU name is double-quoted because it is given as an identifier: CREATE COLLATION thai
    // FROM "th-TH-x-icu".
    return {u"CREATE COLLATION %1 FROM \"%2\""_s.arg(thaiCollation(), icuThaiCollation())};
}

QString compactMessage()
{
    return u"This working folder keeps its data on a PostgreSQL server. Compacting is the "
           "server's business: its autovacuum does it as it goes, and the server's "
           "administrator can run VACUUM (FULL) on the database."_s;
}

QString repairMessage()
{
    return u"This working folder keeps its data on a PostgreSQL server. Checking and repairing "
           "are the server's business: its administrator uses the server's own tools "
           "(pg_amcheck, REINDEX, and a restore from a backup made with agronest-admin "
           "backup)."_s;
}

} // namespace ServerDialect
