#pragma once
#include <QByteArray>
#include <QString>

// The one way the program replaces a file: the new bytes go to a temporary file beside
// it (unique to this process), are pushed to the disk, and are renamed over the old
// file. The file is never missing and never half written, whatever moment a kill or a
// power cut comes; two processes writing at once leave one of their versions whole.
namespace FileReplace {
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// For a file written whole beside its target by someone else (a library that writes
// only to a name of its own): pushes `from` to the disk and renames it over `to`, which
// is replaced in one step and never removed first. The file put in place gets the
// permissions of the one it replaces, or those of any new file (0666 less the umask)
// where there was none. Paths keep every character, whatever the system's code page.
// On failure `error` says why and `from` is still there.
bool RenameOver(const QString& from, const QString& to, QString* error = nullptr);
// Pushes a file's written bytes to the disk (before it is renamed into place), so a
// power cut cannot leave it half on disk.
bool SyncToDisk(const QString& path, QString* error = nullptr);
}
