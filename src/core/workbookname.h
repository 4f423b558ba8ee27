#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// The name libxlsxwriter opens a workbook under: UTF-8 on Windows, which it turns into
// the wide-character name there (the ANSI code page has no room for Chinese names on
// most machines), the file system's encoding elsewhere.
inline QByteArray WorkbookFileName(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}
