#include "core/networkfilesystem.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace {

QAtomicInt& overrideValue()
{
    static QAtomicInt value(-1);
    return value;
}

// The path itself when it exists, else the nearest folder above it that does.
QString existingPath(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    for (int guard = 0; guard < 256 && !info.exists(); ++guard) {
        const QString up = info.absolutePath();
        if (up == info.absoluteFilePath())
            break;
        info = QFileInfo(up);
    }
    return info.absoluteFilePath();
}

#if defined(Q_OS_LINUX)
// mountinfo writes blanks and a few other characters of a mount point as \ooo.
QString unescapeMountPoint(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QFile::decodeName(out);
}

// The type of the file system the path lies on, from the mount whose point is the
// longest leading part of the path.
QString mountTypeOf(const QString& path)
{
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return QString();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QString bestPoint;
    QString bestType;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QString point = unescapeMountPoint(fields.at(4));
        const bool covers = point == QLatin1String("/") || canonical == point
                            || canonical.startsWith(point + QLatin1Char('/'));
        // Equal points: the later mount is the one on top.
        if (covers && point.size() >= bestPoint.size()) {
            bestPoint = point;
            bestType = QString::fromLatin1(fields.at(separator + 1));
        }
    }
    return bestType;
}
#endif

bool askSystem(const QString& path)
{
    const QString existing = existingPath(path);
#if defined(Q_OS_WIN)
    const QString native = QDir::toNativeSeparators(existing);
    // \\server\share\…, also as \\?\UNC\server\share\…; but \\?\C:\… is a local disk.
    if (native.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        return true;
    if (native.startsWith(QLatin1String("\\\\")) && !native.startsWith(QLatin1String("\\\\?\\"))
        && !native.startsWith(QLatin1String("\\\\.\\")))
        return true;
    const QString local = native.startsWith(QLatin1String("\\\\?\\")) ? native.mid(4) : native;
    if (local.size() < 2 || local.at(1) != QLatin1Char(':'))
        return false;
    const std::wstring root = (local.left(2) + QLatin1Char('\\')).toStdWString();
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#elif defined(Q_OS_LINUX)
    struct statfs fs;
    if (::statfs(QFile::encodeName(existing).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB (the old smbfs)
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2 and later (the smb3 type of newer kernels)
    case 0x01021997UL: // 9p (virtual machines' shared folders, WSL)
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x00C36400UL: // Ceph
    case 0x73757245UL: // Coda
    case 0x564CUL:     // NCP
    case 0x47504653UL: // GPFS
        return true;
    case 0x65735546UL: // FUSE: local ones (NTFS and exFAT disks, encrypted folders) too
        return NetworkFileSystem::IsNetworkFuseType(mountTypeOf(existing));
    default:
        return false;
    }
#else
    Q_UNUSED(existing);
    return false;
#endif
}

} // namespace

namespace NetworkFileSystem {

bool IsNetworkFuseType(const QString& type)
{
    // Only the FUSE file systems known to reach another computer count; "fuseblk"
    // (ntfs-3g, exfat on a disk) and the encrypted or overlay folders are local.
    static const QStringList network = {QStringLiteral("sshfs"),      QStringLiteral("rclone"),
                                        QStringLiteral("gvfsd-fuse"), QStringLiteral("s3fs"),
                                        QStringLiteral("davfs"),      QStringLiteral("curlftpfs"),
                                        QStringLiteral("smbnetfs"),   QStringLiteral("glusterfs"),
                                        QStringLiteral("goofys"),     QStringLiteral("gcsfuse")};
    if (!type.startsWith(QLatin1String("fuse.")))
        return false;
    return network.contains(type.mid(5));
}

bool IsOnNetwork(const QString& path)
{
    const int forced = overrideValue().loadRelaxed();
    if (forced >= 0)
        return forced == 1;
    const QByteArray environment = qgetenv("PIAOBAO_NETWORK_FS");
    if (environment == "1")
        return true;
    if (environment == "0")
        return false;
    return askSystem(path);
}

void SetOverride(int network) { overrideValue().storeRelaxed(network < 0 ? -1 : (network ? 1 : 0)); }

} // namespace NetworkFileSystem
