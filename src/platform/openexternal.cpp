/*
 * Opens local files and web addresses through QDesktopServices, reporting each failure with
 * Ask::error and returning false so the caller can go on; localFile resolves its path through
 * existingLocalFile first, which reports a missing file itself.
 */
#include "openexternal.h"

#include "dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace OpenExternal {

QString existingLocalFile(const QString& relativePath)
{
    // A relative path is resolved against the current folder; QFileInfo keeps an absolute path as
    // given.
    const QFileInfo file(QDir::current(), relativePath);
    if (!file.isFile()) {
        Ask::error(u"ไม่พบแฟ้ม %1"_s.arg(QDir::toNativeSeparators(file.absoluteFilePath())));
        return {};
    }
    return file.absoluteFilePath();
}

bool localFile(const QString& relativePath)
{
    const QString path = existingLocalFile(relativePath);
    if (path.isEmpty())
        return false;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        Ask::error(u"เปิดแฟ้ม %1 ไม่ได้"_s.arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool url(const QUrl& address)
{
    if (!QDesktopServices::openUrl(address)) {
        Ask::error(u"เปิด %1 ไม่ได้"_s.arg(address.toString()));
        return false;
    }
    return true;
}

} // namespace OpenExternal
