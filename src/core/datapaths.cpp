/*
 * Decides and remembers where the program keeps its data, and builds the database, config,
 * template and backup paths from it. The choice lives in one static string: DataFolder() fills it
 * from ChooseDataFolder() on first use unless SetDataFolder() ran before, so --data must be set
 * before any path is asked for.
 */
#include "core/datapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& folderRef()
{
    static QString folder;
    return folder;
}

const QString kBackupFolderName = QStringLiteral("沃岚票宝自由版（备份目录）");
}

namespace DataPaths {

void SetDataFolder(const QString& folder)
{
    // Stored absolute and cleaned, so a relative "Data/" becomes the current folder plus "/Data",
    // with no trailing separator.
    folderRef() = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString ProgramFolder()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

bool IsWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString ChooseDataFolder(const QString& programFolder, const QString& userDataFolder, const WritableProbe& canWrite)
{
    const QDir program(programFolder);
    // For a program in /usr/bin this looks for /usr/share/metainfo/<id>.metainfo.xml.
    const bool installed = QFileInfo::exists(
        program.filePath(QStringLiteral("../share/metainfo/%1.metainfo.xml").arg(ApplicationId())));
    if (installed)
        return userDataFolder;
    const QString beside = program.filePath(QStringLiteral("Data"));
    // An existing Data folder decides alone; a file named Data, not a folder, sends the data to
    // the user folder.
    const bool portable = QFileInfo(beside).isDir() ? canWrite(beside)
                                                    : !QFileInfo::exists(beside) && canWrite(programFolder);
    return portable ? beside : userDataFolder;
}

QString UserDataFolder()
{
    // The application name is set before this is asked, so the location is
    // ~/.local/share/piaobao rather than one named after the executable file.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Data"));
}

QString DefaultDataFolder() { return ChooseDataFolder(ProgramFolder(), UserDataFolder()); }

QString DataFolder()
{
    if (folderRef().isEmpty())
        SetDataFolder(DefaultDataFolder());
    return folderRef();
}

QString DefaultBackupFolder()
{
    // absolutePath() is the Data folder's parent: /opt/app/Data gives /opt/app/ plus the backup
    // folder name.
    return QDir::cleanPath(QFileInfo(DataFolder()).absolutePath() + QLatin1Char('/') + kBackupFolderName);
}

QString DatabaseFile() { return QDir(DataFolder()).filePath(QStringLiteral("Data.db")); }
QString ConfigFile() { return QDir(DataFolder()).filePath(QStringLiteral("Config.ini")); }
QString TemplateFolder() { return QDir(DataFolder()).filePath(QStringLiteral("Template")); }

} // namespace DataPaths
