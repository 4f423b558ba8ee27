#pragma once
#include <QString>

// Pushes a file's written bytes to the disk before it is renamed into place, so a
// power cut cannot leave a backup or a restored database half on disk.
namespace FileSync {
bool Flush(const QString& path);
}
