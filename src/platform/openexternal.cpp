#include "openexternal.h"

#include "dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace OpenExternal {

bool localFile(const QString& relativePath)
{
    const QFileInfo file(QDir::current(), relativePath);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!file.isFile()) {
        Ask::error(u"ไม่พบแฟ้ม %1"_s.arg(shown));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        Ask::error(u"เปิดแฟ้ม %1 ไม่ได้"_s.arg(shown));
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
