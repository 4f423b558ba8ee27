#pragma once
#include <QString>

// Passwords are kept only as argon2id hashes (libsodium's crypto_pwhash_str).
namespace PasswordHash {
QString Hash(const QString& password); // empty on failure (out of memory)
// The hash of the empty password the first account of a new database starts with,
// made once when this program was written: hashing takes a noticeable moment, which a
// first start would otherwise spend before its first window. It is no secret (the
// password is empty by design) and is replaced by a fresh hash and salt as soon as
// the password is changed.
QString EmptyPasswordHash();
bool Verify(const QString& hash, const QString& password);
// Tests hash at the cheapest cost libsodium allows, so a fixture of ten accounts costs
// nothing; the program itself never calls this and keeps the interactive cost.
void UseCheapestCostForTests();
}
