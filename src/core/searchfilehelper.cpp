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
        // The ending is matched without regard to letter case (Big.TPL is a template)
        // and only at the very end is it taken off (a.tpl-copy.tpl is "a.tpl-copy").
        if (!endingFilter.isEmpty() && !entry.endsWith(endingFilter, Qt::CaseInsensitive))
            continue;
        if (withoutEnding && !endingFilter.isEmpty())
            names << entry.left(entry.size() - endingFilter.size());
        else if (withoutEnding)
            names << entry.left(entry.size() - entry.right(4).size());
        else
            names << entry;
    }
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace SearchFileHelper
