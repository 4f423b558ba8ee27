#pragma once
#include <QByteArray>
#include <QString>

// The one way the program replaces a file: the new bytes go to a temporary file beside
// it (unique to this process), are pushed to the disk, and are renamed over the old
// file. The file is never missing and never half written, whatever moment a kill or a
// power cut comes; two processes writing at once leave one of their versions whole.
namespace FileReplace {
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
}
