/*
 * Maps the font family names that templates use onto installed families through QFont
 * substitutions. For each group of names, the first installed candidate is chosen; a group with no
 * installed candidate gets no substitution.
 */
#include "printing/report/reportfonts.h"

#include <QFont>
#include <QFontDatabase>

namespace Report {

QString FirstInstalledFamily(const QStringList& families)
{
    // Matching ignores case, but the caller's spelling is returned.
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : families)
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}

QString SymbolFallbackFamily()
{
    // Looked up once, on the first call, and kept for the rest of the process.
    static const QString family = FirstInstalledFamily({QStringLiteral("Symbola")});
    return family;
}

void InstallFontSubstitutions()
{
    const QString song = FirstInstalledFamily({QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
    const QString kai = FirstInstalledFamily({QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")});
    const QString hei = FirstInstalledFamily({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
    const QString arial = FirstInstalledFamily({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    // Every alias in a group, including the "@" names, maps to the same installed family.
    for (const char* name : {"宋体", "新宋体", "@宋体", "@新宋体", "SimSun", "NSimSun"})
        if (!song.isEmpty())
            QFont::insertSubstitution(QString::fromUtf8(name), song);
    for (const char* name : {"楷体", "@楷体", "楷体_GB2312", "KaiTi"})
        if (!kai.isEmpty())
            QFont::insertSubstitution(QString::fromUtf8(name), kai);
    for (const char* name : {"黑体", "@黑体", "SimHei", "微软雅黑"})
        if (!hei.isEmpty())
            QFont::insertSubstitution(QString::fromUtf8(name), hei);
    if (!arial.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Arial"), arial);
}

} // namespace Report
