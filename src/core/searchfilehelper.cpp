#include "core/searchfilehelper.h"

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <algorithm>

namespace SearchFileHelper {

QStringList SearchFiles(const QString& folder, bool withoutEnding, const QString& endingFilter)
{
    QStringList names;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return names;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& entry : entries) {
        const QString ending = entry.right(4);
        if (!endingFilter.isEmpty() && ending != endingFilter)
            continue;
        if (withoutEnding) {
            QString name = entry;
            const int at = name.indexOf(ending, 0, Qt::CaseInsensitive);
            name.remove(at, ending.length());
            names << name;
        } else {
            names << entry;
        }
    }
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace SearchFileHelper
