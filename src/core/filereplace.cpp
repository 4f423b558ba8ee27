#include "core/filereplace.h"

#include <QSaveFile>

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

} // namespace FileReplace
