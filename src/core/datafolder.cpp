#include "core/datafolder.h"
#include "core/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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
#ifdef Q_OS_WIN
    // Windows' isWritable() reads the read-only attribute only, which Program Files does
    // not carry: whether a file can be made there is found out by making one.
    if (!info.isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".piaobao-probe-XXXXXX")));
    return probe.open();
#else
    return info.isDir() && info.isWritable();
#endif
}

QString ChooseDataFolder(const QString& programFolder, const QString& userDataFolder, const WritableProbe& canWrite)
{
    const QDir program(programFolder);
    const bool installed = QFileInfo::exists(
        program.filePath(QStringLiteral("../share/metainfo/%1.metainfo.xml").arg(ApplicationId())));
    if (installed)
        return userDataFolder;
    const QString beside = program.filePath(QStringLiteral("Data"));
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
    return QDir::cleanPath(QFileInfo(DataFolder()).absolutePath() + QLatin1Char('/') + kBackupFolderName);
}

QString DatabaseFile() { return QDir(DataFolder()).filePath(QStringLiteral("Data.db")); }
QString ConfigFile() { return QDir(DataFolder()).filePath(QStringLiteral("Config.ini")); }
QString TemplateFolder() { return QDir(DataFolder()).filePath(QStringLiteral("Template")); }

} // namespace DataPaths

// Values are UTF-8 bytes throughout: no character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace {

// The file is read as raw bytes so a missing file is simply empty, and replaced whole
// (FileReplace), so it is never missing or half written, even with two copies running.
// The file as UTF-8. One saved by an editor of Chinese Windows in the system's code page
// is not valid UTF-8: it is read as GB18030 (and is written back as UTF-8).
QByteArray utf8Text(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return bytes;
    return CodePage::Available(936) ? CodePage::Decode(bytes, 936).toUtf8() : bytes;
}

bool load(CSimpleIniA& ini, const QString& path)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    // A file being replaced by another writer can look missing to a lookup that races
    // the rename (seen on Linux with two writers). Taken for absent, a write would then
    // start from nothing and drop every other key: look again before believing it.
    for (int attempt = 0;; ++attempt) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = utf8Text(file.readAll());
            return ini.LoadData(bytes.constData(), size_t(bytes.size())) >= 0;
        }
        if (QFileInfo::exists(path) && attempt >= 3)
            return false; // there, but not readable
        if (attempt >= 20)
            return !QFileInfo::exists(path);
        QThread::usleep(500);
    }
}

// Writers of this process take turns, so two windows writing keys at once both keep
// theirs. Between processes the last write wins.
QMutex& writeTurn()
{
    static QMutex mutex;
    return mutex;
}

bool save(const CSimpleIniA& ini, const QString& path)
{
    std::string out;
    if (ini.Save(out) < 0)
        return false;
    return FileReplace::WriteWhole(path, QByteArray(out.data(), qsizetype(out.size())));
}

bool readRaw(const QString& section, const QString& key, const QString& fileName, QString* value)
{
    CSimpleIniA ini;
    if (!load(ini, IniHelper::ResolveFile(fileName)))
        return false;
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const char* raw = ini.GetValue(s.constData(), k.constData(), nullptr);
    if (!raw)
        return false;
    *value = QString::fromUtf8(raw);
    return true;
}

bool parseInteger(const QString& text, int* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

namespace IniHelper {

QString ResolveFile(const QString& fileName)
{
    if (fileName == kDefaultFile)
        return DataPaths::ConfigFile();
    return fileName;
}

bool ParseBoolText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    int number = 0;
    if (parseInteger(t, &number)) {
        *ok = true;
        return number != 0;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *ok = true;
        return false;
    }
    *ok = false;
    return false;
}

QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                   const QString& fileName)
{
    try {
        QString value;
        return readRaw(section, key, fileName, &value) ? value : defaultValue;
    } catch (...) {
        return QString();
    }
}

int ReadInteger(const QString& section, const QString& key, int defaultValue, const QString& fileName)
{
    try {
        QString text;
        if (!readRaw(section, key, fileName, &text))
            return defaultValue;
        int value = 0;
        return parseInteger(text, &value) ? value : defaultValue;
    } catch (...) {
        return -1;
    }
}

bool ReadBool(const QString& section, const QString& key, bool defaultValue, const QString& fileName)
{
    try {
        QString text;
        if (!readRaw(section, key, fileName, &text))
            return defaultValue;
        int value = 0;
        return parseInteger(text, &value) ? value != 0 : defaultValue;
    } catch (...) {
        return false;
    }
}

bool WriteString(const QString& section, const QString& key, const QString& value, const QString& fileName)
{
    try {
        const QString path = ResolveFile(fileName);
        QMutexLocker turn(&writeTurn());
        if (!QFileInfo(path).absoluteDir().exists())
            return false;
        CSimpleIniA ini;
        if (!load(ini, path))
            return false;
        const QByteArray s = section.toUtf8();
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        if (ini.SetValue(s.constData(), k.constData(), v.constData()) < 0)
            return false;
        return save(ini, path);
    } catch (...) {
        return false;
    }
}

bool WriteInteger(const QString& section, const QString& key, int value, const QString& fileName)
{
    return WriteString(section, key, QString::number(value), fileName);
}

bool WriteBool(const QString& section, const QString& key, bool value, const QString& fileName)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), fileName);
}

QString KeyFor(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char(';') || c == QLatin1Char('#') || c.unicode() < 0x20)
            key += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            key += c;
    }
    if (key.startsWith(QLatin1Char(' ')))
        key.replace(0, 1, QStringLiteral("%20"));
    if (key.endsWith(QLatin1Char(' ')))
        key.replace(key.size() - 1, 1, QStringLiteral("%20"));
    return key;
}

} // namespace IniHelper

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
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

// A name beside the target that no other writer uses: hidden, with the process and a
// random part in it, so a temporary file left by a kill is recognisable and harmless.
QString tempNameFor(const QString& path)
{
    const QFileInfo target(path);
    return target.absoluteDir().filePath(QStringLiteral(".%1.%2.%3.tmp")
                                             .arg(target.fileName())
                                             .arg(QCoreApplication::applicationPid())
                                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

#ifndef Q_OS_WIN
// Makes a new, empty temporary file beside `path`; returns its descriptor or -1.
int createTemp(const QString& path, QString* temp, QString* error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temp = tempNameFor(path);
        const int fd = ::open(QFile::encodeName(*temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno == EEXIST)
            continue;
        if (error)
            *error = FileReplace::Reason(errno);
        return -1;
    }
    if (error)
        *error = FileReplace::Reason(EEXIST);
    return -1;
}

bool writeAll(int fd, const char* data, qint64 size, QString* error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is a full disk all the same.
            if (error)
                *error = FileReplace::Reason(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}
#endif

bool renameInPlace(const QString& from, const QString& to, QString* error)
{
    givePermissions(from, to);
    // std::filesystem takes the names as UTF-16 and replaces the target in one step
    // (rename on POSIX, MoveFileEx with replacing on Windows).
    std::error_code failure;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            failure);
    if (failure) {
        if (!error)
            return false;
        const QString text = QString::fromLocal8Bit(failure.message());
        if (failure.category() == std::generic_category())
            *error = FileReplace::Reason(failure.value());
        else if (failure.category() == std::system_category())
#ifdef Q_OS_WIN
            *error = FileReplace::WindowsReason(DWORD(failure.value()), text);
#else
            *error = FileReplace::Reason(failure.value());
#endif
        else
            *error = text;
        return false;
    }
    return true;
}

} // namespace

namespace FileReplace {

QString Failure(const QString& path, const QString& why)
{
    return QStringLiteral("无法写入文件：%1（%2），原有文件未改动。")
        .arg(QDir::toNativeSeparators(path), why.isEmpty() ? QStringLiteral("原因不明") : why);
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // Not QSaveFile: on Linux it writes an unnamed file and puts it in place in two
    // steps, so a reader can find the target missing for a moment (seen with two
    // threads writing Config.ini), and a failed buffered write can go unreported.
    // A named temporary file, written unbuffered and renamed over the target, is one
    // step and every write's result is seen.
#ifdef Q_OS_WIN
    // QFile's messages are the system's sentences: the code is read right after the call.
    QString temp;
    QFile file;
    DWORD code = 0;
    for (int attempt = 0; attempt < 16 && !file.isOpen(); ++attempt) {
        temp = tempNameFor(path);
        file.setFileName(temp);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        code = ::GetLastError();
        if (!QFileInfo::exists(temp))
            break;
    }
    if (!file.isOpen()) {
        if (error)
            *error = WindowsReason(code, file.errorString());
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    code = ::GetLastError();
    const QString why = written ? QString() : WindowsReason(code, file.errorString());
    file.close();
    if (!written) {
        QFile::remove(temp);
        if (error)
            *error = why;
        return false;
    }
    if (!SyncToDisk(temp, error) || !renameInPlace(temp, path, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
#else
    QString temp;
    const int fd = createTemp(path, &temp, error);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes.constData(), bytes.size(), error);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error)
            *error = Reason(errno);
    }
    // close() can report a write the file system deferred (NFS, some FUSE mounts).
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error)
            *error = Reason(errno);
    }
    if (!ok || !renameInPlace(temp, path, error)) {
        ::unlink(QFile::encodeName(temp).constData());
        return false;
    }
    return true;
#endif
}

Staged::Staged(const QString& target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
}

Staged::~Staged()
{
    if (!m_done && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

bool Staged::Reserve(QString* error)
{
#ifdef Q_OS_WIN
    QFile file;
    DWORD code = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_temp = tempNameFor(m_target);
        file.setFileName(m_temp);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        code = ::GetLastError();
        if (!QFileInfo::exists(m_temp))
            break;
    }
    if (error)
        *error = WindowsReason(code, file.errorString());
    m_temp.clear();
    return false;
#else
    const int fd = createTemp(m_target, &m_temp, error);
    if (fd < 0) {
        m_temp.clear();
        return false;
    }
    ::close(fd);
    return true;
#endif
}

bool Staged::Commit(QString* error)
{
    if (m_temp.isEmpty() || m_done) {
        if (error)
            *error = QStringLiteral("临时文件不存在");
        return false;
    }
    if (!RenameOver(m_temp, m_target, error))
        return false;
    m_done = true;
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
    const DWORD code = ok ? 0 : GetLastError();
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!ok && error)
        *error = WindowsReason(code, QString::fromLocal8Bit(std::system_category().message(int(code))));
    return ok;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = Reason(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    if (!ok && error)
        *error = Reason(why);
    return ok;
#endif
}

bool RenameOver(const QString& from, const QString& to, QString* error)
{
    return SyncToDisk(from, error) && renameInPlace(from, to, error);
}

bool IsWholePdf(const QByteArray& bytes)
{
    // A PDF is read from its end: without the trailer's %%EOF after the cross-reference
    // table a reader cannot find a single page.
    if (!bytes.startsWith("%PDF-"))
        return false;
    const QByteArray tail = bytes.right(1024);
    const int eof = tail.lastIndexOf("%%EOF");
    return eof >= 0 && tail.mid(eof + 5).trimmed().isEmpty() && tail.contains("startxref");
}

bool IsWholeZip(const QByteArray& bytes)
{
    // The end-of-central-directory record (22 bytes plus a comment of at most 64 KB)
    // is the last thing written; an archive cut short has none.
    if (!bytes.startsWith("PK\x03\x04") || bytes.size() < 22)
        return false;
    const qsizetype from = qMax<qsizetype>(0, bytes.size() - 22 - 0xFFFF);
    const qsizetype at = bytes.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (at < from || at + 22 > bytes.size())
        return false;
    const uint commentLength = uint(uchar(bytes.at(at + 20))) | (uint(uchar(bytes.at(at + 21))) << 8);
    return at + 22 + qsizetype(commentLength) == bytes.size();
}

bool IsWholePng(const QByteArray& bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.startsWith(signature) && bytes.endsWith(end);
}

} // namespace FileReplace
