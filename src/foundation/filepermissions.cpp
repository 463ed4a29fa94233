/*
 * Sets Unix-style permissions through QFile: owner and group get read and write, plus execute for
 * folders so they can be entered, while others get nothing. Both return QFile::setPermissions'
 * result.
 */
#include "filepermissions.h"

#include <QFile>

bool restrictFolderPermissions(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                           | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
}

bool restrictFilePermissions(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
}
