#pragma once
#include <QString>
#include <QStringList>

// The server's functions that empty a database for a restore (administrators) or check
// it holds no data before an upload, run by the set-up as owner. `definer`: how the
// set-up declares a function that runs with the owner's rights.
namespace ServerCopy {

QStringList Statements(const QString& definer);

} // namespace ServerCopy
