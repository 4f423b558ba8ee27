/*
 * Hashes and checks passwords in libsodium's argon2id string form, starting the library once on
 * first use. A process-wide flag, set before hashing, lowers the cost of every later hash to the
 * library's minimum; checking reads its cost from the stored string.
 */
#include "core/passwordhash.h"

#include <sodium.h>

namespace {
bool ready()
{
    // A static local, so sodium_init runs once per process; if it fails, every later Hash returns
    // empty and every Verify returns false.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool& cheapest()
{
    static bool cheap = false;
    return cheap;
}
}

namespace PasswordHash {

QString Hash(const QString& password)
{
    if (!ready())
        return QString();
    const QByteArray bytes = password.toUtf8();
    // crypto_pwhash_STRBYTES leaves room for the terminating null, so out reads as a C string
    // below.
    char out[crypto_pwhash_STRBYTES];
    const bool cheap = cheapest();
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()),
                          cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    // The encoded hash is ASCII, so Latin-1 keeps it byte for byte; Verify turns it back with
    // toLatin1.
    return QString::fromLatin1(out);
}

QString EmptyPasswordHash()
{
    return QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$AmomOIHaEJcnksIPy9PxaQ$Z88EAwvoLIVEFH9eEu8AQdnXjXabFoyXHOX0zA9Ad5w");
}

bool Verify(const QString& hash, const QString& password)
{
    if (!ready() || hash.isEmpty())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), quint64(p.size())) == 0;
}

void UseCheapestCostForTests() { cheapest() = true; }

} // namespace PasswordHash
