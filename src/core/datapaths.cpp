#include "core/datapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& folderRef()
{
    static QString folder;
    return folder;
}
}

namespace DataPaths {

void SetDataFolder(const QString& folder)
{
    folderRef() = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString ProgramFolder()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString DefaultDataFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Data"));
}

QString DataFolder()
{
    if (folderRef().isEmpty())
        SetDataFolder(DefaultDataFolder());
    return folderRef();
}

QString DatabaseFile() { return QDir(DataFolder()).filePath(QStringLiteral("Data.db")); }
QString ConfigFile() { return QDir(DataFolder()).filePath(QStringLiteral("Config.ini")); }
QString TemplateFolder() { return QDir(DataFolder()).filePath(QStringLiteral("Template")); }

} // namespace DataPaths
