#pragma once

#include <QString>
#include <QUrl>

// Opening pages and web addresses with the desktop's default program for them. A failure is
// reported in an error box and the program goes on.
namespace OpenExternal {

// The absolute path of `relativePath` of the working folder (the current folder); empty, after
// an error box naming the file, when there is no such file.
QString existingLocalFile(const QString& relativePath);

// Opens `relativePath` (relative to the working folder, the current folder) with the default
// program for its kind. A missing file is reported and nothing is opened.
bool localFile(const QString& relativePath);

// Opens a web address in the default browser.
bool url(const QUrl& address);

} // namespace OpenExternal
