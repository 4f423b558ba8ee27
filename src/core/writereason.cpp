// Why a write failed, in the user's words: from the C library's error numbers and, on
// Windows, from the system's error codes (Qt's file errors there are the system's own
// English or localised sentences).
#include "core/datafolder.h"

#include <QString>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace FileReplace {

QString Reason(int errorNumber)
{
    // The C library's numbers, which std::filesystem reports on Windows too.
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("超出了磁盘配额");
#endif
    case EIO: return QStringLiteral("磁盘读写出错");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
    case ENOENT: return QStringLiteral("文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR: return QStringLiteral("该路径是一个文件夹");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EFBIG: return QStringLiteral("文件太大");
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case EBUSY: return QStringLiteral("文件正被其他程序使用");
    case EXDEV: return QStringLiteral("不能跨磁盘移动文件");
    default: break;
    }
    return QStringLiteral("系统错误 %1：%2").arg(errorNumber).arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString WindowsReason(unsigned long code, const QString& systemText)
{
#ifdef Q_OS_WIN
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Reason(ENOSPC);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return Reason(ENOENT);
    case ERROR_ACCESS_DENIED: return Reason(EACCES);
    case ERROR_WRITE_PROTECT: return Reason(EROFS);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return Reason(EBUSY);
    case ERROR_FILENAME_EXCED_RANGE: return Reason(ENAMETOOLONG);
    case ERROR_NOT_SAME_DEVICE: return Reason(EXDEV);
    case ERROR_CRC:
    case ERROR_IO_DEVICE: return Reason(EIO);
    default: break;
    }
#endif
    return QStringLiteral("系统错误 %1：%2").arg(code).arg(systemText);
}

} // namespace FileReplace
