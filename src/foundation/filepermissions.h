#pragma once

#include <QString>

// The farm's files are for the farm's accounts only: the working folder is readable and
// writable by its owner and group (0770), the database, its backups and copies by owner and
// group (0660); other accounts get no access. Each returns false when the permissions could not
// be set (the caller decides whether that stops it).
bool restrictFolderPermissions(const QString& path);
bool restrictFilePermissions(const QString& path);
