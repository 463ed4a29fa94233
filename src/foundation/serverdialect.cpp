#include "serverdialect.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace ServerDialect {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Replacement of a whole word outside quotes, compared without regard to case.
QString replacementOf(QStringView word)
{
    if (word.compare(u"like", Qt::CaseInsensitive) == 0)
        return u"ilike"_s;
    if (word.compare(u"ifnull", Qt::CaseInsensitive) == 0)
        return u"coalesce"_s;
    return {};
}

int stateNumber(const QString& state)
{
    bool ok = false;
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
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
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
            const bool parameter = i > 0 && sql.at(i - 1) == u':';
            const QString replaced = parameter ? QString() : replacementOf(word);
            if (replaced.isEmpty())
                out += word;
            else
                out += replaced;
            i = j;
            continue;
        }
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
    e.text = sqlError.databaseText().trimmed();
    if (e.text.isEmpty())
        e.text = sqlError.text().trimmed();
    if (e.text.startsWith(u"ERROR:"_s))
        e.text = e.text.mid(6).trimmed();
    if (e.text.isEmpty())
        e.text = u"Unknown database error"_s;
    if (state == u"55P03")
        e.code = StoreCode::RecordLocked;
    else if (state == u"40001" || state == u"40P01")
        e.code = StoreCode::TableLocked;
    else if (state.startsWith(u"23"_s) || state == u"22001")
        e.code = StoreCode::Constraint;
    return e;
}

QString sqlState(const StoreError& error)
{
    if (error.nativeCode <= 0)
        return {};
    return QString::number(error.nativeCode, 36).toUpper().rightJustified(5, u'0');
}

bool isSerializationFailure(const StoreError& error)
{
    const QString state = sqlState(error);
    return state == u"40001" || state == u"40P01";
}

bool needsPassword(const StoreError& error)
{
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
