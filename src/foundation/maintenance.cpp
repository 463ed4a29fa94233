#include "maintenance.h"

#include "filesalvage.h"
#include "schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>
#include <algorithm>
#include <system_error>

using namespace Qt::StringLiterals;

namespace Maintenance {

namespace {

// Findings quoted in the log; the rest are counted.
constexpr int kFindingsShown = 20;

// A name read from the file, as an identifier in a statement.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The companion files of a database in write-ahead-log mode.
QString walOf(const QString& path)
{
    return path + u"-wal"_s;
}
QString shmOf(const QString& path)
{
    return path + u"-shm"_s;
}

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(walOf(path));
    QFile::remove(shmOf(path));
}

// One entry of the file's schema.
struct SchemaEntry
{
    QString type; // table, index, trigger, view
    QString name;
    QString sql;
    int rootPage = 0;
};

// The schema as the file records it, read from its pages; the program's own table definitions
// when that record cannot be read. `indexRoots` receives the root page of every index.
QList<SchemaEntry> readSchema(FileSalvage& file, QList<int>* indexRoots, QStringList* notes)
{
    QList<SchemaEntry> entries;
    bool tables = false;
    for (const FileSalvage::SchemaRow& row : file.schemaRows()) {
        if (row.type == u"index"_s)
            indexRoots->append(row.rootPage);
        if (row.sql.isEmpty() || (row.name.startsWith(u"sqlite_"_s) && row.type != u"table"_s))
            continue;
        if (row.name == u"sqlite_sequence"_s)
            continue;
        entries.append({row.type, row.name, row.sql, row.rootPage});
        tables = tables || row.type == u"table"_s;
    }
    // Tables first, then indexes, then the rest: the order they can be made in.
    std::stable_sort(entries.begin(), entries.end(), [](const SchemaEntry& a, const SchemaEntry& b) {
        const auto rank = [](const QString& t) {
            return t == u"table"_s ? 0 : t == u"index"_s ? 1 : 2;
        };
        return rank(a.type) < rank(b.type);
    });
    if (tables)
        return entries;

    notes->append(u"อ่านรายชื่อตารางในแฟ้มไม่ได้ จึงใช้โครงสร้างตารางของโปรแกรมแทน"_s);
    entries.clear();
    for (const Schema::Table& t : Schema::tables()) {
        QStringList cols;
        for (const Schema::Column& c : t.columns)
            cols << c.name + u' ' + Schema::declaredType(c);
        entries.append({u"table"_s, t.name,
                        u"CREATE TABLE %1 (%2)"_s.arg(t.name, cols.join(u", "_s)), 0});
    }
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& i : t.indexes)
            entries.append({u"index"_s, i.name,
                            u"CREATE INDEX %1 ON %2 (%3)"_s.arg(i.name, t.name,
                                                                 i.columns.join(u", "_s)),
                            0});
    }
    return entries;
}

// The shape of `table` as the rebuilt file has made it.
StoreResult<FileSalvage::TableShape> shapeOf(Database& db, const QString& table, int rootPage)
{
    StoreResult<FileSalvage::TableShape> shape;
    shape.value.name = table;
    shape.value.rootPage = rootPage;
    QSqlQuery q = db.newQuery();
    shape.error = db.exec(q, u"SELECT name, type, pk FROM pragma_table_info(:ptable)"_s,
                          {{u":ptable"_s, table}});
    int keys = 0;
    int key = -1;
    bool integerKey = false;
    while (shape.ok() && q.next()) {
        shape.value.columns << q.value(0).toString();
        if (q.value(2).toInt() > 0) {
            ++keys;
            key = int(shape.value.columns.size()) - 1;
            integerKey = q.value(1).toString().toUpper() == u"INTEGER"_s;
        }
    }
    q.finish();
    if (keys == 1 && integerKey)
        shape.value.rowidColumn = key;
    return shape;
}

// Writes the rows salvaged for one table into `target`, which already has the table.
QString writeRows(Database& target, const FileSalvage::TableShape& shape,
                  const FileSalvage::TableRows& rows, TableRecovery* r)
{
    QStringList cols;
    QStringList params;
    const bool explicitRowid = shape.rowidColumn < 0;
    if (explicitRowid) {
        cols << u"rowid"_s;
        params << u":prowid"_s;
    }
    for (qsizetype i = 0; i < shape.columns.size(); ++i) {
        cols << quoted(shape.columns.at(i));
        params << u":p%1"_s.arg(i);
    }
    QSqlQuery insert = target.newQuery();
    if (!insert.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoted(shape.name),
                                                              cols.join(u", "_s),
                                                              params.join(u", "_s))))
        return insert.lastError().text();
    for (auto it = rows.rows.cbegin(); it != rows.rows.cend(); ++it) {
        if (explicitRowid)
            insert.bindValue(u":prowid"_s, it.key());
        for (qsizetype i = 0; i < shape.columns.size(); ++i)
            insert.bindValue(params.at(explicitRowid ? i + 1 : i), it.value().at(i));
        if (insert.exec())
            ++r->rows;
        else
            ++r->lost;
    }
    insert.finish();
    return {};
}

// The last values handed out by AUTOINCREMENT columns, so that no row id is given twice.
QString writeSequences(Database& target, const FileSalvage::TableRows& rows)
{
    for (const QVariantList& row : rows.rows) {
        if (row.size() < 2 || row.at(0).toString().isEmpty())
            continue;
        const QVariantMap p{{u":pname"_s, row.at(0).toString()}, {u":pseq"_s, row.at(1)}};
        if (StoreError e = target.exec(
                u"UPDATE sqlite_sequence SET seq = :pseq WHERE name = :pname AND seq < :pseq"_s, p))
            return u"sqlite_sequence: %1"_s.arg(e.text);
        if (StoreError e = target.exec(
                u"INSERT INTO sqlite_sequence (name, seq) SELECT :pname, :pseq WHERE NOT "
                "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = :pname)"_s,
                p))
            return u"sqlite_sequence: %1"_s.arg(e.text);
    }
    return {};
}

// Rows whose table could not be proven go into a table of their own, with the page and cell
// they were read from and their values in the order of the record: "lost_and_found" (with a
// number added when the file has a table of that name).
QString writeUnplaced(Database& target, const QList<SchemaEntry>& schema,
                      const FileSalvage::Result& salvaged, RepairResult& result)
{
    result.unplacedLost = salvaged.unplacedLost;
    if (salvaged.unplaced.isEmpty())
        return {};
    QStringList taken;
    for (const SchemaEntry& s : schema)
        taken << s.name.toLower();
    QString name = u"lost_and_found"_s;
    for (int n = 0; taken.contains(name); ++n)
        name = u"lost_and_found_%1"_s.arg(n);
    qsizetype fields = 0;
    for (const FileSalvage::UnplacedRow& row : salvaged.unplaced)
        fields = std::max(fields, row.values.size());
    QStringList columns{u"pgno INTEGER"_s, u"cell INTEGER"_s, u"id INTEGER"_s,
                        u"nfield INTEGER"_s};
    QStringList params{u":ppgno"_s, u":pcell"_s, u":pid"_s, u":pnfield"_s};
    for (qsizetype i = 0; i < fields; ++i) {
        columns << u"c%1"_s.arg(i);
        params << u":pc%1"_s.arg(i);
    }
    if (StoreError e = target.exec(u"CREATE TABLE %1 (%2)"_s.arg(name, columns.join(u", "_s))))
        return u"%1: %2"_s.arg(name, e.text);
    QSqlQuery insert = target.newQuery();
    if (!insert.prepare(u"INSERT INTO %1 VALUES (%2)"_s.arg(name, params.join(u", "_s))))
        return u"%1: %2"_s.arg(name, insert.lastError().text());
    for (const FileSalvage::UnplacedRow& row : salvaged.unplaced) {
        insert.bindValue(params.at(0), row.page);
        insert.bindValue(params.at(1), row.cell);
        insert.bindValue(params.at(2), row.rowid);
        insert.bindValue(params.at(3), row.values.size());
        for (qsizetype i = 0; i < fields; ++i)
            insert.bindValue(params.at(4 + i),
                             i < row.values.size() ? row.values.at(i) : QVariant());
        if (!insert.exec())
            return u"%1: %2"_s.arg(name, insert.lastError().text());
        ++result.unplaced;
    }
    insert.finish();
    result.lostAndFound = name;
    return {};
}

// Settled documents whose header and lines did not both survive, one line each.
QStringList incompleteDocuments(Database& db)
{
    struct Kind
    {
        QString header, lines, name;
    };
    const QList<Kind> kinds{{u"g_sale"_s, u"outstock"_s, u"เอกสารขาย"_s},
                            {u"g_buy"_s, u"instock"_s, u"เอกสารซื้อ"_s}};
    QStringList out;
    for (const Kind& k : kinds) {
        QList<QSqlRecord> rows;
        if (db.records(rows, u"SELECT h.bill_no FROM %1 h WHERE h.bill_no <> '' AND NOT EXISTS "
                           "(SELECT 1 FROM %2 l WHERE l.BILL_NO = h.bill_no) ORDER BY 1"_s
                               .arg(k.header, k.lines)))
            continue;
        for (const QSqlRecord& r : rows)
            out << u"%1 เลขที่ %2: มีหัวเอกสาร แต่ไม่มีรายการ"_s.arg(k.name, r.value(0).toString());
        rows.clear();
        if (db.records(rows, u"SELECT DISTINCT l.BILL_NO FROM %2 l WHERE l.BILL_NO <> '' AND NOT "
                           "EXISTS (SELECT 1 FROM %1 h WHERE h.bill_no = l.BILL_NO) ORDER BY 1"_s
                               .arg(k.header, k.lines)))
            continue;
        for (const QSqlRecord& r : rows)
            out << u"%1 เลขที่ %2: มีรายการ แต่ไม่มีหัวเอกสาร"_s.arg(k.name, r.value(0).toString());
    }
    return out;
}

// Writes the readable content of the file at `source` into a new file at `path`. Returns what
// went wrong, empty on success.
QString rebuild(const QString& source, const QString& path, RepairResult& result,
                QStringList* notes)
{
    removeDatabaseFiles(path);
    FileSalvage file;
    if (!file.load(source))
        return u"%1 อ่านไม่ได้"_s.arg(nativePath(source));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return u"%1: %2"_s.arg(nativePath(path), f.errorString());
    }
    Database target(path);
    if (StoreError e = target.tryOpen(Database::Mode::Exclusive))
        return e.text;
    if (StoreError e = target.exec(u"PRAGMA journal_mode = WAL"_s))
        return e.text;

    QList<int> indexRoots;
    const QList<SchemaEntry> schema = readSchema(file, &indexRoots, notes);
    Transaction tx(target);
    if (StoreError e = tx.begin())
        return e.text;
    QList<FileSalvage::TableShape> shapes;
    for (const SchemaEntry& s : schema) {
        if (s.type != u"table"_s)
            continue;
        if (StoreError e = target.exec(s.sql))
            return u"%1: %2"_s.arg(s.name, e.text);
        const StoreResult<FileSalvage::TableShape> shape = shapeOf(target, s.name, s.rootPage);
        if (shape.error)
            return u"%1: %2"_s.arg(s.name, shape.error.text);
        shapes << shape.value;
    }
    // The record of issued row ids is read like any table, but written through the engine.
    FileSalvage::TableShape sequences;
    sequences.name = u"sqlite_sequence"_s;
    sequences.columns = QStringList{u"name"_s, u"seq"_s};
    for (const FileSalvage::SchemaRow& row : file.schemaRows()) {
        if (row.name == sequences.name)
            sequences.rootPage = row.rootPage;
    }
    QList<FileSalvage::TableShape> all = shapes;
    if (sequences.rootPage > 0)
        all << sequences;
    const FileSalvage::Result salvaged = file.salvage(all, indexRoots);
    for (const FileSalvage::TableShape& shape : std::as_const(shapes)) {
        const FileSalvage::TableRows rows = salvaged.tables.value(shape.name);
        TableRecovery r;
        r.table = shape.name;
        r.lost = rows.lostCells;
        for (int page : rows.unreadablePages)
            r.unreadable << QString::number(page);
        if (shape.rootPage == 0)
            r.unreadable << u"?"_s;
        if (QString failure = writeRows(target, shape, rows, &r); !failure.isEmpty())
            return u"%1: %2"_s.arg(shape.name, failure);
        result.tables.append(r);
    }
    if (QString failure = writeSequences(target, salvaged.tables.value(sequences.name));
        !failure.isEmpty())
        return failure;
    if (QString failure = writeUnplaced(target, schema, salvaged, result); !failure.isEmpty())
        return failure;
    // Indexes are built afresh from the rows, never copied.
    for (const SchemaEntry& s : schema) {
        if (s.type == u"table"_s)
            continue;
        if (StoreError e = target.exec(s.sql))
            return u"%1: %2"_s.arg(s.name, e.text);
    }
    // The version of the tables (schemaupgrade.h) lives in the file's header.
    if (StoreError e = target.exec(u"PRAGMA user_version = %1"_s.arg(file.userVersion())))
        return e.text;
    if (StoreError e = tx.commit())
        return e.text;
    const StoreResult<QStringList> check = integrityCheck(target);
    if (check.error)
        return check.error.text;
    if (check.value != QStringList{u"ok"_s})
        return u"แฟ้มที่สร้างใหม่ยังตรวจไม่ผ่าน: %1"_s.arg(check.value.join(u"; "_s));
    result.incomplete = incompleteDocuments(target);
    target.close();
    return {};
}

// A name beside `path` that no file has yet.
QString freeName(const QString& path, const QString& tag)
{
    const QString stem =
        path + u".%1-%2"_s.arg(tag, QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(walOf(name)); ++n)
        name = stem + u"-%1"_s.arg(n);
    return name;
}

// Copies the database file and its write-ahead log, as they are, to `copy`.
QString keepCopy(const QString& path, const QString& copy)
{
    if (!QFile::copy(path, copy))
        return u"%1 could not be copied to %2."_s.arg(nativePath(path), nativePath(copy));
    // A log without content (as a connection leaves it on opening) carries nothing to keep.
    if (QFileInfo(walOf(path)).size() > 0 && !QFile::copy(walOf(path), walOf(copy))) {
        QFile::remove(copy);
        return u"%1 could not be copied to %2."_s.arg(nativePath(walOf(path)),
                                                     nativePath(walOf(copy)));
    }
    return {};
}

// Puts `rebuilt` in the place of `path`. The old file's log must not meet the new file (its
// pages would be laid over the new ones), so it is moved aside first and back on failure.
QString replaceFile(const QString& rebuilt, const QString& path)
{
    const QString wal = walOf(path);
    const QString walAside = wal + u".old"_s;
    const bool hadWal = QFileInfo::exists(wal);
    std::error_code ec;
    if (hadWal) {
        QFile::remove(walAside);
        std::filesystem::rename(fsPath(wal), fsPath(walAside), ec);
        if (ec)
            return u"%1: %2"_s.arg(nativePath(wal), QString::fromStdString(ec.message()));
    }
    std::filesystem::rename(fsPath(rebuilt), fsPath(path), ec);
    if (ec) {
        if (hadWal)
            std::filesystem::rename(fsPath(walAside), fsPath(wal), ec);
        return u"%1: %2"_s.arg(nativePath(path), QString::fromStdString(ec.message()));
    }
    QFile::remove(walAside);
    QFile::remove(shmOf(path));
    return {};
}

QString composeLog(const RepairResult& r, const QStringList& notes, const QString& failure)
{
    QStringList lines;
    lines << u"ตรวจพบความเสียหายในแฟ้มฐานข้อมูล %1:"_s.arg(nativePath(r.path));
    for (qsizetype i = 0; i < r.findings.size() && i < kFindingsShown; ++i)
        lines << u"  "_s + r.findings.at(i);
    if (r.findings.size() > kFindingsShown)
        lines << u"  ... และอีก %1 รายการ"_s.arg(r.findings.size() - kFindingsShown);
    if (!r.originalCopy.isEmpty())
        lines << u"เก็บแฟ้มที่เสียหายไว้เป็น %1"_s.arg(nativePath(r.originalCopy));
    for (const QString& n : notes)
        lines << n;
    if (!failure.isEmpty()) {
        lines << u"สร้างแฟ้มใหม่ไม่ได้: %1"_s.arg(failure)
              << u"แฟ้มฐานข้อมูล %1 ยังคงเดิม ไม่มีการเปลี่ยนแปลง"_s.arg(nativePath(r.path));
        return lines.join(u'\n');
    }
    lines << u"ข้อมูลที่อ่านได้ แยกตามตาราง:"_s;
    for (const TableRecovery& t : r.tables) {
        QString line = u"  %1: เก็บได้ %2 แถว, สูญหาย %3 แถว"_s.arg(t.table).arg(t.rows).arg(t.lost);
        if (!t.unreadable.isEmpty())
            line += u" (อ่านไม่ได้ %1 หน้า แถวในหน้านั้นนับไม่ได้)"_s.arg(t.unreadable.size());
        lines << line;
    }
    if (r.unplaced > 0)
        lines << u"  แถวที่พิสูจน์ไม่ได้ว่าเป็นของตารางใด %1 แถว เก็บไว้ในตาราง %2 "
                 "(หน้า ช่อง และค่าของแต่ละคอลัมน์) ไม่ได้ใส่ลงตารางใด"_s.arg(r.unplaced)
                     .arg(r.lostAndFound);
    if (r.unplacedLost > 0)
        lines << u"  แถวในหน้าที่ไม่รู้ว่าเป็นของตารางใดซึ่งอ่านไม่ได้ %1 แถว"_s.arg(r.unplacedLost);
    if (!r.incomplete.isEmpty()) {
        lines << u"เอกสารที่ไม่ครบ:"_s;
        for (const QString& d : r.incomplete)
            lines << u"  "_s + d;
    }
    if (!r.partial)
        lines << u"ซ่อมเสร็จสมบูรณ์ ไม่มีข้อมูลสูญหาย แฟ้ม %1 เป็นฉบับที่ซ่อมแล้ว"_s.arg(
            nativePath(r.path));
    else if (r.replaced)
        lines << u"ซ่อมได้บางส่วน มีข้อมูลสูญหาย แฟ้มที่ซ่อมแล้วใช้แทน %1 แล้ว"_s.arg(
            nativePath(r.path));
    else
        lines << u"ซ่อมได้บางส่วน มีข้อมูลสูญหาย แฟ้มที่ซ่อมแล้วเก็บไว้เป็น %1 "
                 "ยังไม่ได้ใช้แทน %2"_s.arg(nativePath(r.rebuiltCopy), nativePath(r.path));
    return lines.join(u'\n');
}

// SQLite's codes for a file that is damaged or no database at all.
bool isDamage(const StoreError& e)
{
    const int primary = e.nativeCode & 0xff;
    return primary == 11 || primary == 26;
}

} // namespace

// The farm's accounts (owner and group) read and write; no one else.
void restrictFile(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                    | QFile::WriteGroup);
}

void restrictFolder(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup);
}

StoreError openExclusive(Database& db)
{
    return db.isOpen() ? StoreError() : db.tryOpen(Database::Mode::Exclusive);
}

StoreError compact(Database& db)
{
    if (StoreError e = openExclusive(db))
        return e;
    if (StoreError e = db.exec(u"VACUUM"_s))
        return e;
    // The rewritten pages sit in the log until they are folded back into the file.
    return db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
}

StoreResult<QStringList> integrityCheck(Database& db)
{
    StoreResult<QStringList> lines;
    QSqlQuery q = db.newQuery();
    lines.error = db.exec(q, u"PRAGMA integrity_check"_s);
    while (lines.ok() && q.next())
        lines.value << q.value(0).toString();
    if (lines.ok() && q.lastError().isValid())
        lines.error = StoreError::fromSql(q.lastError());
    q.finish();
    return lines;
}

QString damagedFileMessage(const QString& path, const StoreError& e)
{
    return u"แฟ้มฐานข้อมูล %1 เสียหายหรือไม่ใช่ฐานข้อมูล (%2) ให้ใช้คำสั่งซ่อมแฟ้ม (Repair)"_s
        .arg(nativePath(path), e.text);
}

bool isDamagedFile(const StoreError& e)
{
    return isDamage(e);
}

RepairResult repair(Database& db, bool replaceOnLoss)
{
    RepairResult r;
    r.path = db.filePath();
    const StoreError opened = openExclusive(db);
    // A file the engine cannot read at all is what repair is for, not a file in use.
    if (opened && !isDamage(opened)) {
        r.error = opened;
        r.log = opened.text;
        return r;
    }
    if (opened) {
        r.findings << opened.text;
    } else {
        // What the log holds belongs in the file before the file is read page by page.
        (void)db.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        const StoreResult<QStringList> check = integrityCheck(db);
        r.findings = check.value;
        if (check.error)
            r.findings << check.error.text;
    }
    // One finding may span several lines.
    r.findings = r.findings.join(u'\n').split(u'\n', Qt::SkipEmptyParts);
    if (r.findings == QStringList{u"ok"_s}) {
        r.findings.clear();
        return r;
    }
    r.damaged = true;

    const QString path = r.path;
    QStringList notes;
    // Nothing is changed before the damaged file is safe in a copy.
    const QString copy = freeName(path, u"damaged"_s);
    if (QString failure = keepCopy(path, copy); !failure.isEmpty()) {
        r.log = composeLog(r, notes, failure);
        return r;
    }
    r.originalCopy = copy;
    restrictFile(copy);

    const QString rebuilt = path + u".tmp"_s;
    QString failure = rebuild(path, rebuilt, r, &notes);
    qint64 kept = 0;
    for (const TableRecovery& t : r.tables) {
        kept += t.rows;
        r.partial = r.partial || t.lost > 0 || !t.unreadable.isEmpty();
    }
    // Rows whose table is not proven are kept, but not where the program reads them.
    r.partial = r.partial || !notes.isEmpty() || r.unplaced > 0 || r.unplacedLost > 0;
    if (failure.isEmpty() && kept == 0 && r.unplaced == 0)
        failure = u"อ่านข้อมูลไม่ได้เลยแม้แต่แถวเดียว"_s;
    if (failure.isEmpty() && r.partial && !replaceOnLoss) {
        // The owner decides; until then the rebuilt file waits beside the original.
        r.rebuiltCopy = freeName(path, u"repaired"_s);
        std::error_code ec;
        std::filesystem::rename(fsPath(rebuilt), fsPath(r.rebuiltCopy), ec);
        if (ec)
            failure = u"%1: %2"_s.arg(nativePath(r.rebuiltCopy),
                                      QString::fromStdString(ec.message()));
        else
            restrictFile(r.rebuiltCopy);
    } else if (failure.isEmpty()) {
        db.close();
        failure = replaceFile(rebuilt, path);
        r.replaced = failure.isEmpty();
        if (r.replaced)
            restrictFile(path);
    }
    if (!failure.isEmpty()) {
        removeDatabaseFiles(rebuilt);
        r.rebuiltCopy.clear();
        // The file is as it was: the copy is not needed.
        removeDatabaseFiles(copy);
        r.originalCopy.clear();
    }
    r.log = composeLog(r, notes, failure);
    if (StoreError e = openExclusive(db); e && r.replaced)
        r.log += u"\n"_s + e.text;
    return r;
}

StoreError adoptRebuilt(Database& db, const QString& rebuilt)
{
    db.close();
    const QString path = db.filePath();
    if (QString failure = replaceFile(rebuilt, path); !failure.isEmpty())
        return StoreError::message(failure);
    restrictFile(path);
    return openExclusive(db);
}

QString backupName(const QString& folder, const QDateTime& when)
{
    const QString stem = QDir(folder).absoluteFilePath(
        u"dat_farm-%1"_s.arg(when.toString(u"yyyyMMdd-HHmmss"_s)));
    QString name = stem + u".ABS"_s;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u"-%1.ABS"_s.arg(n);
    return name;
}

StoreResult<QString> backup(Database& db, const QString& destination)
{
    const QFileInfo info(destination);
    const QString target = info.isDir() ? backupName(destination, QDateTime::currentDateTime())
                                        : info.absoluteFilePath();
    if (QFileInfo::exists(target))
        return StoreError::message(
            u"%1 มีอยู่แล้ว ไม่ได้เขียนทับ"_s.arg(nativePath(target)));
    if (!db.isOpen()) {
        if (StoreError e = db.tryOpen())
            return e;
    }
    // One read transaction: the copy is the database as of one moment, whatever other
    // connections write meanwhile.
    if (StoreError e = db.exec(u"VACUUM INTO :pfile"_s, {{u":pfile"_s, target}})) {
        removeDatabaseFiles(target);
        e.text = u"%1 → %2: %3"_s.arg(nativePath(db.filePath()), nativePath(target), e.text);
        return e;
    }
    Database copy(target);
    StoreError e = copy.tryOpen();
    if (!e)
        e = copy.exec(u"PRAGMA journal_mode = WAL"_s);
    if (!e) {
        const StoreResult<QStringList> check = integrityCheck(copy);
        if (check.error)
            e = check.error;
        else if (check.value != QStringList{u"ok"_s})
            e = StoreError::message(u"สำเนา %1 ตรวจไม่ผ่าน: %2"_s.arg(
                nativePath(target), check.value.join(u"; "_s)));
    }
    copy.close();
    if (e) {
        removeDatabaseFiles(target);
        return e;
    }
    restrictFile(target);
    return target;
}

StoreError restore(const QString& backupFile, const QString& path, QString* keptAs)
{
    if (!QFileInfo(backupFile).isFile())
        return StoreError::message(u"ไม่พบแฟ้มสำรอง %1"_s.arg(nativePath(backupFile)));
    // The backup is checked as a copy beside the database, so that it is never changed itself
    // and its move into place is a rename on one disk.
    const QString incoming = path + u".restoring"_s;
    removeDatabaseFiles(incoming);
    if (!QFile::copy(backupFile, incoming))
        return StoreError::message(u"คัดลอก %1 ไปเป็น %2 ไม่ได้"_s.arg(nativePath(backupFile),
                                                                     nativePath(incoming)));
    {
        Database candidate(incoming);
        StoreError e = candidate.tryOpen(Database::Mode::Exclusive);
        StoreResult<QStringList> check;
        if (!e) {
            check = integrityCheck(candidate);
            e = check.error;
        }
        if (!e && check.value != QStringList{u"ok"_s})
            e = StoreError::message(check.value.join(u"; "_s));
        if (!e)
            e = candidate.exec(u"PRAGMA journal_mode = WAL"_s);
        candidate.close();
        if (e) {
            removeDatabaseFiles(incoming);
            return StoreError::message(u"แฟ้มสำรอง %1 เสียหาย ใช้กู้คืนไม่ได้: %2"_s.arg(
                nativePath(backupFile), e.text));
        }
    }

    if (QFileInfo::exists(path)) {
        Database current(path);
        const StoreError e = current.tryOpen(Database::Mode::Exclusive);
        if (e && !isDamage(e)) {
            removeDatabaseFiles(incoming);
            return StoreError::withCode(
                e.code, u"แฟ้มฐานข้อมูล %1 กำลังถูกใช้งานอยู่ ให้ปิดโปรแกรมทุกเครื่องก่อนกู้คืน (%2)"_s
                            .arg(nativePath(path), e.text));
        }
        // What the log holds goes into the file that is kept.
        if (!e)
            (void)current.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        current.close();
        const QString kept = freeName(path, u"before-restore"_s);
        std::error_code ec;
        std::filesystem::rename(fsPath(path), fsPath(kept), ec);
        if (ec) {
            removeDatabaseFiles(incoming);
            return StoreError::message(u"%1: %2"_s.arg(nativePath(path),
                                                       QString::fromStdString(ec.message())));
        }
        // A log left beside the file belongs to the kept copy, never to the restored file.
        if (QFileInfo(walOf(path)).size() > 0)
            std::filesystem::rename(fsPath(walOf(path)), fsPath(walOf(kept)), ec);
        QFile::remove(walOf(path));
        QFile::remove(shmOf(path));
        restrictFile(kept);
        if (keptAs)
            *keptAs = kept;
    }
    QFile::remove(walOf(incoming));
    QFile::remove(shmOf(incoming));
    std::error_code ec;
    std::filesystem::rename(fsPath(incoming), fsPath(path), ec);
    if (ec)
        return StoreError::message(u"%1: %2"_s.arg(nativePath(path),
                                                   QString::fromStdString(ec.message())));
    restrictFile(path);
    restrictFolder(QFileInfo(path).absolutePath());
    return {};
}

StoreResult<QMap<QString, qint64>> rowCounts(Database& db)
{
    StoreResult<QMap<QString, qint64>> counts;
    QStringList tables;
    QSqlQuery q = db.newQuery();
    counts.error = db.exec(q, u"SELECT name FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s);
    while (counts.ok() && q.next())
        tables << q.value(0).toString();
    q.finish();
    for (const QString& t : std::as_const(tables)) {
        if (!counts.ok())
            break;
        const StoreResult<QVariant> n = db.firstValue(u"SELECT count(*) FROM %1"_s.arg(quoted(t)));
        counts.error = n.error;
        if (n.ok())
            counts.value.insert(t, n.value.toLongLong());
    }
    return counts;
}

} // namespace Maintenance
