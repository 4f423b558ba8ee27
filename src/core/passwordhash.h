#pragma once
#include <QString>

// Passwords are kept only as argon2id hashes (libsodium's crypto_pwhash_str).
namespace PasswordHash {
QString Hash(const QString& password); // empty on failure (out of memory)
bool Verify(const QString& hash, const QString& password);
}
