#pragma once
#include <QString>

// A start that found the database file damaged or empty: the user is told so before
// signing in (nobody could sign in on it) and is led to 还原数据 from there, since the
// window that restores is otherwise reached only after signing in. An empty file may
// also be put aside for a new, empty database. Returns true when the start should be
// tried again (something was restored or put aside), false to end the program.
namespace DamagedStart {
bool Offer(const QString& message, bool emptyFile);
}
