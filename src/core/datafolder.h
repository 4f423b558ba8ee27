#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Where the program keeps its data. Without --data the Data folder is the one beside
// the executable while that can be written (a portable copy); an installed program
// keeps it in the user's data location instead. --data DIR (and every test) points it
// elsewhere.
namespace DataPaths {
// The name the desktop knows the program by: its desktop entry and metadata files.
inline QString ApplicationId() { return QStringLiteral("com.example.piaobao"); }

void SetDataFolder(const QString& folder);
QString DataFolder();          // absolute, without a trailing separator
QString DatabaseFile();        // DataFolder()/Data.db
QString ConfigFile();          // DataFolder()/Config.ini
QString TemplateFolder();      // DataFolder()/Template
QString ProgramFolder();       // folder of the running executable
QString DefaultDataFolder();   // ChooseDataFolder() for the running program
QString UserDataFolder();      // the user's data location + "/Data", e.g. ~/.local/share/piaobao/Data
// Backups go beside the Data folder, so the two move together.
QString DefaultBackupFolder();

// Whether the current user may make files in a folder.
using WritableProbe = std::function<bool(const QString& folder)>;
bool IsWritableFolder(const QString& folder);
// The Data folder for a run without --data: programFolder/Data when that folder
// exists and can be written, or does not exist yet and programFolder can be written;
// userDataFolder otherwise, and always for an installed copy (one whose desktop
// metadata lies in ../share beside its bin folder), since a package's folders belong
// to the system even when root starts the program.
QString ChooseDataFolder(const QString& programFolder, const QString& userDataFolder,
                         const WritableProbe& canWrite = IsWritableFolder);
}

// The preferences file. Every call opens the file, does one thing and closes it, so a
// value written anywhere is seen by the next read everywhere. Reads never fail loudly:
// a missing file or key gives the default; a failure gives the neutral result
// (ReadString empty, ReadInteger -1, ReadBool false, writes false).
namespace IniHelper {
// The file every caller names; it resolves to Config.ini in the Data folder.
inline const QString kDefaultFile = QStringLiteral("Data\\Config.ini");

QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                   const QString& fileName = kDefaultFile);
int ReadInteger(const QString& section, const QString& key, int defaultValue,
                const QString& fileName = kDefaultFile);
bool ReadBool(const QString& section, const QString& key, bool defaultValue,
              const QString& fileName = kDefaultFile);
bool WriteString(const QString& section, const QString& key, const QString& value,
                 const QString& fileName = kDefaultFile);
bool WriteInteger(const QString& section, const QString& key, int value,
                  const QString& fileName = kDefaultFile);
bool WriteBool(const QString& section, const QString& key, bool value,
               const QString& fileName = kDefaultFile);

// The boolean text rule shared by the number scheme: "-1"/"1"/any non-zero integer and
// "true" are true, "0" and "false" are false; anything else is not a boolean text.
bool ParseBoolText(const QString& text, bool* ok);

QString ResolveFile(const QString& fileName);

// A name from outside (a printer's, a template's) as a key: the characters an INI line
// gives a meaning to, control characters and blanks at either end become %XX, so any
// name reads back as the same key.
QString KeyFor(const QString& name);
}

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

// The reason for a failed system call, in words for the user (core/writereason.cpp).
QString Reason(int errorNumber);
// The same for a Windows error code (GetLastError()); `systemText` is the system's own
// message, shown for a code without words of ours.
QString WindowsReason(unsigned long code, const QString& systemText);
// "无法写入文件：<file>（<why>），原有文件未改动。" — the one sentence every writer shows.
QString Failure(const QString& path, const QString& why);

// Whether bytes are a whole file of their kind: a PDF ends with its trailer, a zip
// (xlsx) with its central directory, a PNG with its IEND chunk. Writers whose library
// hides a failed write check what it produced with these before putting it in place.
bool IsWholePdf(const QByteArray& bytes);
bool IsWholeZip(const QByteArray& bytes);
bool IsWholePng(const QByteArray& bytes);
}
