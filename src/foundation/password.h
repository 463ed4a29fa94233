#pragma once

#include <QString>

// Account passwords are kept as Argon2id hash strings, never in clear.
namespace Password {
// The hash string of `password`; empty if hashing failed (out of memory).
QString hash(const QString& password);
// True when `password` matches `stored`.
bool verify(const QString& password, const QString& stored);
} // namespace Password
