/*
 * Hashes and checks account passwords with libsodium's Argon2id string functions. Every call first
 * makes sure the library is initialised; if initialisation failed, hash gives an empty string and
 * both checks give false.
 */
#include "password.h"

#include <sodium.h>

namespace Password {

namespace {
bool ready()
{
    // A function-local static, so sodium_init runs only on the first call and its outcome is
    // reused by every later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString hash(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString& password, const QString& stored)
{
    if (!ready() || stored.isEmpty())
        return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray str = stored.toLatin1();
    return crypto_pwhash_str_verify(str.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
           == 0;
}

bool verifyWithoutAccount(const QString& password)
{
    // A hash with the parameters hash() uses, of a password nobody types.
    static const QString stand(
        QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$iQWjKe2ZjO/2YQ34fV98yw$"
                       "UKPdKFZnP+MkeE56l+tCwkPcbP6bKy5cDuD0ByB4VNY"));
    (void)verify(password, stand);
    // The check's outcome is thrown away: only the time it takes matters.
    return false;
}

} // namespace Password
