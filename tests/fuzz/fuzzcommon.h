#pragma once
// What every fuzz target shares: the entry points libFuzzer calls, a scratch folder
// for inputs the readers only take as files, and the Qt application some of them need.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace FuzzCommon {

// A folder that lives as long as the process, in memory where the system has one, so
// that writing an input as a file each round costs little.
inline QString ScratchFolder()
{
    static QTemporaryDir* dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto* d = QDir(shm).exists() && QFileInfo(shm).isWritable()
                      ? new QTemporaryDir(shm + QStringLiteral("/piaobao-fuzz-XXXXXX"))
                      : new QTemporaryDir();
        return d;
    }();
    return dir->path();
}

// Writes the input to a file of the scratch folder; its path.
inline QString AsFile(const QByteArray& bytes, const QString& name)
{
    const QString path = QDir(ScratchFolder()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace FuzzCommon
