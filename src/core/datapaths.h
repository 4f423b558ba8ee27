#pragma once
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
