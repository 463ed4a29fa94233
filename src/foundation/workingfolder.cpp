/*
 * Creates a working folder and its store, and prepares an existing store for opening. create
 * checks the options, refuses a folder that already has a database or server settings, makes the
 * folders, restricts permissions and copies support files from resources. For a local store it
 * then builds an SQLite file under a temporary name inside one transaction (tables, schema
 * version, first rows, optional demo data) and renames it into place. For a server store it checks
 * that the server database is empty and uses UTF8, creates the tables and rows in one transaction,
 * and writes the settings file last. prepareForOpening and upgradeStore find the folder's store
 * and run the schema upgrade on it, turning failures into messages.
 */
#include "workingfolder.h"

#include "database.h"
#include "demodata.h"
#include "filepermissions.h"
#include "password.h"
#include "schema.h"
#include "schemaupgrade.h"
#include "serverdialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a file-scope function. create
// calls it before anything is copied from ":/workfolder/".
static void initResources()
{
    Q_INIT_RESOURCE(foundation);
}

namespace WorkingFolder {

namespace {

QString initialRows(Database& db, const Options& options)
{
    // Each row is kept as SQL plus named parameters, so all the rows run through one loop that
    // stops at the first error.
    struct Insert
    {
        QString sql;
        QVariantMap params;
    };
    QList<Insert> rows;
    rows << Insert{u"INSERT INTO orbitsys (OF_NAME, OF_ADD0, OF_ADD1, OF_ADD2, OF_ADD4, OF_ZIP, "
                   "OF_TAXID, OF_TEL, OF_FAX, OF_EMAIL) VALUES (:pof_name, '', :pof_add1, '', "
                   ":pof_add4, '', '', '', '', '')"_s,
                   {{u":pof_name"_s, u"ชื่อฟาร์ม"_s},
                    {u":pof_add1"_s, u"ที่อยู่"_s},
                    {u":pof_add4"_s, u"จังหวัด"_s}}};
    // Print offsets of 10 mm from the top and 8 mm from the left keep the documents' frames
    // (200 mm wide on letter paper) off the paper's edges, where printers cannot print.
    rows << Insert{u"INSERT INTO farmsys (OF_NAME, PREFIX1, PREFIX2, PREFIX3, PREFIX4, PREFIX5, VIEW1, "
                   "VIEW3, VIEW5, BILL_DEFAULT, PRN_PREVIEW, PRN_LOGO, PRN_TOP, PRN_LEFT, TAX_RATE, "
                   "COM_PORT, SKIN1) VALUES ('agroNEST', 'INVN', 'INVV', 'ORDN', 'ORDV', :pprefix5, "
                   "'0', '0', '0', '0', '0', '1', 10, 8, 7, '1', '0')"_s,
                   {{u":pprefix5"_s, Schema::defaultPaymentPrefix()}}};
    const QList<std::pair<QString, QString>> causes = {
        {u"D01"_s, u"ป่วยตาย"_s},        {u"D02"_s, u"อุบัติเหตุ"_s},
        {u"D03"_s, u"ตายแรกคลอด"_s},     {u"D04"_s, u"ถูกสัตว์อื่นทำร้าย"_s},
        {u"D05"_s, u"ภัยธรรมชาติ"_s},     {u"D06"_s, u"ขาดอาหารหรือน้ำ"_s},
        {u"D07"_s, u"คัดทิ้ง"_s},          {u"D08"_s, u"ไม่ทราบสาเหตุ"_s}};
    // One t_dead row for each cause code, D01 to D08.
    for (const auto& [no, name] : causes)
        rows << Insert{u"INSERT INTO t_dead (dead_no, dead_name) VALUES (:pdead_no, :pdead_name)"_s,
                       {{u":pdead_no"_s, no}, {u":pdead_name"_s, name}}};
    const QString hash = Password::hash(options.adminPassword);
    // Hashing is done before any row is executed, so a hashing failure leaves the database without
    // any of these rows.
    if (hash.isEmpty())
        return u"The password could not be hashed."_s;
    // The first account's login name is also used as its display name; its password is stored only
    // as the hash.
    rows << Insert{u"INSERT INTO market (USRNAME, PASSWD, NAME, POSITION, AC1) "
                   "VALUES (:pusrname, :ppasswd, :pname, '', 1)"_s,
                   {{u":pusrname"_s, options.adminUser},
                    {u":ppasswd"_s, hash},
                    {u":pname"_s, options.adminUser}}};
    // The rows run in list order: orbitsys, farmsys, the eight death causes, then the account. The
    // first failing statement's error text is returned and the remaining rows are not run.
    for (const Insert& row : rows) {
        if (StoreError e = db.exec(row.sql, row.params))
            return e.text;
    }
    return {};
}

QString buildDatabase(const QString& path, const Options& options)
{
    // SQLite takes an empty file as a new database; the file is made here on purpose, since
    // connections never create one.
    {
        // Opening for writing creates the file, or empties one that is there. create has already
        // removed any leftover file of this name.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return f.errorString();
    }
    // The log files SQLite makes beside it take the file's permissions.
    if (!restrictFilePermissions(path))
        return u"The permissions of %1 could not be set."_s.arg(QDir::toNativeSeparators(path));
    // The connection is opened only after the permissions are set, so the files SQLite makes next
    // to it start out restricted.
    Database db(path);
    if (StoreError e = db.tryOpen())
        return e.text;
    // Write-ahead logging makes SQLite keep -wal and -shm files beside the database; create
    // removes these too when building fails.
    if (StoreError e = db.exec(u"PRAGMA journal_mode = WAL"_s))
        return e.text;
    Transaction tx(db);
    if (StoreError e = tx.begin())
        return e.text;
    // Every table, the version record and the first rows go into one transaction, and only the
    // commit at the end makes them permanent.
    for (const QString& sql : Schema::createStatements()) {
        if (StoreError e = db.exec(sql))
            return e.text;
    }
    if (StoreError e = SchemaUpgrade::recordVersion(db, SchemaUpgrade::currentVersion()))
        return e.text;
    if (QString err = initialRows(db, options); !err.isEmpty())
        return err;
    if (options.demo) {
        if (QString err = Demo::fillRegisters(db); !err.isEmpty())
            return err;
    }
    if (StoreError e = tx.commit())
        return e.text;
    // The connection is closed before create renames the file into place.
    db.close();
    return {};
}

// The support files of the working folder, copied unless the folder has its own.
QString copySupportFiles(const QDir& folder)
{
    for (const QString& name : supportFiles()) {
        const QString target = folder.absoluteFilePath(name);
        // A file already in the folder is never replaced, so creating again keeps a customised
        // logo or page.
        if (QFileInfo::exists(target))
            continue; // the user's own logo or pages stay
        if (!QFile::copy(u":/workfolder/"_s + name, target))
            return u"%1 could not be written."_s.arg(QDir::toNativeSeparators(target));
        // Files copied out of Qt resources come out read-only, so the owner is given write access
        // here and everyone else read access.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::ReadOther);
    }
    return {};
}

QString createOnServer(const QDir& folder, const Options& options)
{
    // The support files are copied before the server is touched, so a failure on the server can
    // still leave them in the folder.
    if (QString err = copySupportFiles(folder); !err.isEmpty())
        return err;
    // openEmptyServer refuses a database that already has tables, so this path never writes into a
    // database that is in use.
    Database db(StoreLocation::server(options.server));
    if (QString err = openEmptyServer(db); !err.isEmpty())
        return err;
    Transaction tx(db);
    if (StoreError b = tx.begin())
        return b.text;
    if (QString err = createServerTables(db); !err.isEmpty())
        return err;
    if (QString err = initialRows(db, options); !err.isEmpty())
        return err;
    if (options.demo) {
        if (QString err = Demo::fillRegisters(db); !err.isEmpty())
            return err;
    }
    // The numbering row is added inside the same transaction, after any demo data.
    if (QString err = addNumberingRow(db); !err.isEmpty())
        return err;
    if (StoreError c = tx.commit())
        return c.text;
    db.close();
    // The settings file naming the server is written only after the commit, so the folder points
    // at the server only once its tables exist.
    return ServerSettingsFile::write(folder.absolutePath(), options.server);
}

} // namespace

QStringList serverTables(Database& db, StoreError* error)
{
    QList<QSqlRecord> rows;
    // The tables are listed from the current schema only, sorted by name. Any error is passed back
    // through `error` when a pointer is given.
    StoreError e = db.records(rows, u"SELECT table_name FROM information_schema.tables "
                                    "WHERE table_schema = current_schema() ORDER BY 1"_s);
    if (error)
        *error = e;
    QStringList names;
    for (const QSqlRecord& r : rows)
        names << r.value(0).toString();
    return names;
}

QString openEmptyServer(Database& db)
{
    // The server's description is read before opening, so it is there for every message below.
    const QString where = db.location().server().describe();
    if (StoreError e = db.tryOpen())
        return e.text;
    StoreError e;
    const QString encoding = db.value(u"SHOW server_encoding"_s, {}, &e).toString();
    if (e)
        return e.text;
    // Any server encoding other than exactly "UTF8" is refused, and the message names the encoding
    // found.
    if (encoding != u"UTF8")
        return u"%1 stores text as %2; the program needs a database in UTF8 "
               "(CREATE DATABASE ... ENCODING 'UTF8')."_s.arg(where, encoding);
    const QStringList existing = serverTables(db, &e);
    if (e)
        return e.text;
    // At most five table names are quoted, which keeps the message short for a large database.
    if (!existing.isEmpty())
        return u"%1 already holds tables (%2); it is left as it is."_s.arg(
            where, existing.mid(0, 5).join(u", "_s));
    return {};
}

QString createServerTables(Database& db)
{
    // The preparation statements run before the table statements, which are made in their server
    // form.
    QStringList statements = ServerDialect::preparationStatements();
    statements << Schema::createStatements(StoreLocation::Kind::Server);
    for (const QString& sql : statements) {
        if (StoreError e = db.exec(sql))
            return e.text;
    }
    // The version record's error text is the result, so this text is also empty only when
    // recording the version succeeded.
    return SchemaUpgrade::recordVersion(db, SchemaUpgrade::currentVersion()).text;
}

SchemaUpgrade::Outcome upgradeStore(const QString& dir)
{
    const StoreLocation location = StoreLocation::ofFolder(dir);
    // A local folder with no database file gives an empty outcome without opening anything. A
    // server location is always tried.
    if (!location.isServer() && !QFileInfo(location.filePath()).isFile())
        return {};
    Database db(location);
    return SchemaUpgrade::upgrade(db);
}

Opening prepareForOpening(const QString& dir)
{
    const StoreLocation location = StoreLocation::ofFolder(dir);
    // A folder whose store location cannot be worked out gives no problem here; the program
    // carries on.
    if (!location.error().isEmpty())
        return {};
    if (!location.isServer() && !QFileInfo(location.filePath()).isFile())
        return {};
    Database db(location);
    if (const StoreError e = db.tryOpen()) {
        // A server that cannot be reached, or that refuses the user, leaves nothing to work
        // on: the program stops after saying so. A file's error is reported by the first
        // connection of a screen.
        if (location.isServer())
            return {e.text, {}};
        return {};
    }
    const SchemaUpgrade::Outcome out = SchemaUpgrade::upgrade(db);
    // On success the only thing passed on is the notice about duplicate codes.
    if (!out.error)
        return {{}, out.duplicateCodes};
    // A database from a newer version, or a user without the rights to upgrade, gets the upgrade's
    // own message. Any other failure gets the general Thai message that says the old data was not
    // changed.
    if (out.from > SchemaUpgrade::currentVersion() || out.error.code == StoreCode::NoRights)
        return {out.error.text, {}};
    return {u"ปรับโครงสร้างฐานข้อมูลให้เป็นรุ่นปัจจุบันไม่สำเร็จ ข้อมูลเดิมไม่ถูกเปลี่ยนแปลง : %1"_s.arg(
                out.error.text),
            {}};
}

QString addNumberingRow(Database& db)
{
    StoreError e;
    // Only asks whether any row exists. The insert runs only when the query succeeded and found
    // none, so running this twice still leaves one row.
    const bool hasRow = db.value(u"SELECT 1 FROM que LIMIT 1"_s, {}, &e).isValid();
    if (!e && !hasRow)
        e = db.exec(u"INSERT INTO que (QUE_INV_N) VALUES (NULL)"_s);
    return e.text;
}

QStringList supportFiles()
{
    // The paths are relative to the folder; create makes the picture and Product subfolders before
    // these files are copied.
    return {u"my_logo.jpg"_s, u"picture/temp.jpg"_s, u"HB_AgroNEST.html"_s,
            u"Product/product.html"_s, u"agronest10LC.txt"_s};
}

QString create(const QString& dir, const Options& options)
{
    initResources();
    // The checks run before anything on disk is touched: a non-blank login name of at most 16
    // characters and a non-empty password.
    if (options.adminUser.trimmed().isEmpty())
        return u"A login name for the first account is needed."_s;
    if (options.adminUser.size() > 16)
        return u"The login name is longer than 16 characters."_s;
    if (options.adminPassword.isEmpty())
        return u"A password for the first account is needed."_s;

    QDir folder(dir);
    const QString dbPath = folder.absoluteFilePath(Database::fileName());
    const QString settingsPath = folder.absoluteFilePath(ServerSettingsFile::fileName());
    // Both the database file and the server settings file are refused, whichever kind of store is
    // being created.
    for (const QString& path : {dbPath, settingsPath}) {
        if (QFileInfo::exists(path))
            return u"%1 already exists; it is left as it is."_s.arg(QDir::toNativeSeparators(path));
    }
    // mkpath(".") makes the folder itself, including any missing parents.
    if (!folder.mkpath(u"."_s) || !folder.mkpath(u"picture"_s) || !folder.mkpath(u"Product"_s))
        return u"The folder %1 could not be made."_s.arg(QDir::toNativeSeparators(dir));
    if (!restrictFolderPermissions(folder.absolutePath()))
        return u"The permissions of %1 could not be set."_s.arg(QDir::toNativeSeparators(dir));
    // The server path does its own copying of support files and writes no database file.
    if (!options.server.isEmpty())
        return createOnServer(folder, options);

    if (QString err = copySupportFiles(folder); !err.isEmpty())
        return err;

    // Built under another name and moved into place once complete, so a failed creation never
    // leaves a half-made database behind.
    const QString partial = dbPath + u".new"_s;
    // A leftover ".new" file from an earlier attempt is removed first, since buildDatabase would
    // otherwise open it as it is.
    QFile::remove(partial);
    const QString err = buildDatabase(partial, options);
    // On failure the partial file and its WAL companions are removed, so nothing half-built is
    // left beside the real name.
    if (!err.isEmpty()) {
        QFile::remove(partial);
        QFile::remove(partial + u"-wal"_s);
        QFile::remove(partial + u"-shm"_s);
        return err;
    }
    // The target name was checked to be free above; if the rename still fails, the built file is
    // removed rather than left under its temporary name.
    if (!QFile::rename(partial, dbPath)) {
        QFile::remove(partial);
        return u"%1 could not be written."_s.arg(QDir::toNativeSeparators(dbPath));
    }
    return {};
}

} // namespace WorkingFolder
