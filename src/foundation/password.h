#pragma once

#include <QString>

// Account passwords are kept as Argon2id hash strings, never in clear.
namespace Password {
// The hash string of `password`; empty if hashing failed (out of memory).
QString hash(const QString& password);
// True when `password` matches `stored`.
bool verify(const QString& password, const QString& stored);
// Always false, after as much work as verify() against a real hash: a login name that has no
// account is refused no faster than a wrong password.
bool verifyWithoutAccount(const QString& password);
} // namespace Password
