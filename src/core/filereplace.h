#pragma once
#include <QByteArray>
#include <QString>

// The one way the program replaces a file: the new bytes go to a temporary file beside
// it (unique to this process), every write is checked, the file is pushed to the disk
// and only then renamed over the old file. The file is never missing and never half
// written, whatever moment a kill, a full disk or a power cut comes; two processes
// writing at once leave one of their versions whole. On any failure the old file stays
// as it was, the temporary file is removed and `error` says why, in words for the user.
namespace FileReplace {
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// For a library that writes only to a name of its own (the workbook writer, a database's
// VACUUM INTO): a temporary name beside the target, removed again unless Commit() put it
// in place. The library's file is checked by the caller before Commit().
class Staged
{
public:
    explicit Staged(const QString& target);
    ~Staged();
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    // Reserves the temporary name (an empty file the library may overwrite).
    bool Reserve(QString* error = nullptr);
    QString TempPath() const { return m_temp; }
    QString Target() const { return m_target; }
    // Pushes the temporary file to the disk and renames it over the target.
    bool Commit(QString* error = nullptr);

private:
    QString m_target;
    QString m_temp;
    bool m_done = false;
};

// For a file written whole beside its target by someone else: pushes `from` to the disk
// and renames it over `to`, which is replaced in one step and never removed first. The
// file put in place gets the permissions of the one it replaces, or those of any new
// file (0666 less the umask) where there was none. Paths keep every character, whatever
// the system's code page. On failure `error` says why and `from` is still there.
bool RenameOver(const QString& from, const QString& to, QString* error = nullptr);
// Pushes a file's written bytes to the disk (before it is renamed into place), so a
// power cut cannot leave it half on disk.
bool SyncToDisk(const QString& path, QString* error = nullptr);

// The reason for a failed system call, in words for the user.
QString Reason(int errorNumber);
// "无法写入文件：<file>（<why>），原有文件未改动。" — the one sentence every writer shows.
QString Failure(const QString& path, const QString& why);

// Whether bytes are a whole file of their kind: a PDF ends with its trailer, a zip
// (xlsx) with its central directory, a PNG with its IEND chunk. Writers whose library
// hides a failed write check what it produced with these before putting it in place.
bool IsWholePdf(const QByteArray& bytes);
bool IsWholeZip(const QByteArray& bytes);
bool IsWholePng(const QByteArray& bytes);
}
