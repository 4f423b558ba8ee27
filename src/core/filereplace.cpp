#include "core/filereplace.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace FileReplace {

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary name of its own, syncs it on commit and renames
    // it over the target; it never removes the target first.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

bool syncToDisk(const QString& path, QString* error)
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

} // namespace

bool RenameOver(const QString& from, const QString& to, QString* error)
{
    if (!syncToDisk(from, error))
        return false;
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
