#include "core/filereplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// The process's umask, read without changing it (umask() can only be read by setting
// it, which would give files made by other threads meanwhile the wrong mode).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    return 022;
}
#endif

// A file put in place by a rename keeps the mode of what it was written as: a
// temporary file, private to its owner. It is given the mode of the file it replaces,
// or the one any new file gets (0666 less the umask), so that an export is not
// unreadable for the other users of a shared folder.
void givePermissions(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    Q_UNUSED(from);
    Q_UNUSED(to);
#else
    const QByteArray target = QFile::encodeName(to);
    struct stat st;
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : mode_t(0666 & ~currentUmask());
    ::chmod(QFile::encodeName(from).constData(), mode);
#endif
}

} // namespace

namespace FileReplace {

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // Not QSaveFile: on Linux it writes an unnamed file and puts it in place in two
    // steps, so a reader can find the target missing for a moment (seen with two
    // threads writing Config.ini). A named temporary file renamed over the target is
    // one step.
    const QFileInfo target(path);
    QString temp;
    QFile file;
    for (int attempt = 0; attempt < 16 && !file.isOpen(); ++attempt) {
        temp = target.absoluteDir().filePath(QStringLiteral(".%1.%2.%3.tmp")
                                                 .arg(target.fileName())
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        file.setFileName(temp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && QFileInfo::exists(temp))
            continue;
        if (!file.isOpen()) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    if (!file.isOpen()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString why = file.errorString();
    file.close();
    if (!written) {
        QFile::remove(temp);
        if (error)
            *error = why;
        return false;
    }
    if (!RenameOver(temp, path, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool SyncToDisk(const QString& path, QString* error)
{
#ifdef Q_OS_WIN
    // Windows flushes only through a handle that may write.
    const std::wstring name = path.toStdWString();
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool ok = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::system_category().message(int(GetLastError())));
    return ok;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::generic_category().message(errno));
        return false;
    }
    return true;
#endif
}


bool RenameOver(const QString& from, const QString& to, QString* error)
{
    if (!SyncToDisk(from, error))
        return false;
    givePermissions(from, to);
    // std::filesystem takes the names as UTF-16 and replaces the target in one step
    // (rename on POSIX, MoveFileEx with replacing on Windows).
    std::error_code failure;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            failure);
    if (failure) {
        if (error)
            *error = QString::fromLocal8Bit(failure.message());
        return false;
    }
    return true;
}

} // namespace FileReplace
