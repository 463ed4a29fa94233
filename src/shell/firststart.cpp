/*
 * Offers to create the database of a working folder whose store location is a local file that does
 * not exist yet. ensureDatabase checks the StoreLocation, asks the yes/no question built by
 * noDatabaseText, then gathers the first account's name and password through askUser and
 * askPassword, each looping until valid input or cancel. It passes them to WorkingFolder::create
 * under a wait cursor and shows the failure or the success message. Any cancel, refusal or
 * creation problem gives false.
 */
#include "firststart.h"

#include "database.h"
#include "dialogs.h"
#include "storelocation.h"
#include "workingfolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FirstStart {

namespace {

namespace Text {
const QString title = u"สร้างฐานข้อมูล"_s;
const QString user = u"ชื่อผู้ใช้ของบัญชีแรก (ระดับ 1)"_s;
const QString password = u"รหัสผ่านของ %1"_s;
const QString again = u"รหัสผ่านอีกครั้ง"_s;
const QString noUser = u"ต้องมีชื่อผู้ใช้ ไม่เกิน 16 ตัวอักษร"_s;
const QString noPassword = u"ต้องมีรหัสผ่าน"_s;
const QString differ = u"รหัสผ่านทั้งสองครั้งไม่ตรงกัน กรุณาพิมพ์ใหม่"_s;
const QString failed = u"สร้างฐานข้อมูลไม่สำเร็จ : %1"_s;
const QString made = u"สร้างฐานข้อมูลในโฟลเดอร์ %1 แล้ว\nเข้าระบบด้วยชื่อผู้ใช้ %2 และรหัสผ่านที่ตั้งไว้"_s;
} // namespace Text

// The login name of the first account; empty when cancelled.
QString askUser()
{
    // Asks again after each warning; "  bob  " is returned as "bob", while blank input or 17 or
    // more characters is refused.
    for (;;) {
        const std::optional<QString> user = Dialogs::instance().input(Text::title, Text::user,
                                                                      u"admin"_s);
        if (!user)
            return {};
        const QString name = user->trimmed();
        if (!name.isEmpty() && name.size() <= 16)
            return name;
        Ask::warning(Text::noUser);
    }
}

// The password, typed twice alike; empty when cancelled.
QString askPassword(const QString& user)
{
    for (;;) {
        const std::optional<QString> first =
            Dialogs::instance().secret(Text::title, Text::password.arg(user));
        if (!first)
            return {};
        // An empty first entry is refused before the second prompt; cancelling either prompt
        // returns empty, which ensureDatabase treats as a cancel.
        if (first->isEmpty()) {
            Ask::warning(Text::noPassword);
            continue;
        }
        const std::optional<QString> second = Dialogs::instance().secret(Text::title, Text::again);
        if (!second)
            return {};
        // A mismatch asks for both entries again, not only the second.
        if (*first == *second)
            return *first;
        Ask::warning(Text::differ);
    }
}

} // namespace

QString noDatabaseText(const QString& dir)
{
    // The folder is shown absolute with native separators and fills %1 twice, in the sentence and
    // in the admin tool's command.
    const QString folder = QDir::toNativeSeparators(QDir(dir).absolutePath());
    return u"โฟลเดอร์ทำงาน %1 ยังไม่มีฐานข้อมูล (%2)\n\n"
           "ผู้ดูแลระบบสร้างฐานข้อมูลได้ด้วยคำสั่ง\n"
           "agronest-admin create \"%1\" --admin-user admin\n\n"
           "ต้องการสร้างฐานข้อมูลใหม่ในโฟลเดอร์นี้เลยหรือไม่ ?"_s.arg(folder, Database::fileName());
}

bool ensureDatabase(const QString& dir)
{
    const StoreLocation location = StoreLocation::ofFolder(dir);
    // A server, or settings that cannot be read: the first connection reports what is wrong.
    if (!location.error().isEmpty() || location.isServer()
        || QFileInfo::exists(location.filePath()))
        return true;
    if (!Ask::yesNo(noDatabaseText(dir)))
        return false;

    WorkingFolder::Options options;
    options.adminUser = askUser();
    if (options.adminUser.isEmpty())
        return false;
    options.adminPassword = askPassword(options.adminUser);
    if (options.adminPassword.isEmpty())
        return false;
    // The cursor is restored before any message box, so the error or the confirmation is shown
    // with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString problem = WorkingFolder::create(dir, options);
    QApplication::restoreOverrideCursor();
    if (!problem.isEmpty()) {
        Ask::error(Text::failed.arg(problem));
        return false;
    }
    Ask::information(
        Text::made.arg(QDir::toNativeSeparators(QDir(dir).absolutePath()), options.adminUser));
    return true;
}

} // namespace FirstStart
