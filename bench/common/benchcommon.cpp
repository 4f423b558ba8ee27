/*
 * Opens the benchmarks' Data folder, filling it with generated notes first when it holds neither
 * Data.db nor Config.ini, and prints run times as sorted median, best and worst. OpenOrGenerate
 * hands every folder, generated or found, to BenchServer::OpenFolder, so a folder whose Config.ini
 * names a server is opened on that server. Median and PrintTimes take their vectors by value and
 * sort only their own copy.
 */
#include "benchcommon.h"
#include "benchserver.h"

#include "core/adohelper.h"
#include "core/schema.h"
#include "datagenerator.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace BenchCommon {

bool OpenOrGenerate(const QString& folder, int notes)
{
    // A folder whose Config.ini names a server (piaobao-bench-upload --keep) is opened
    // there, signed in as the benchmarks' administrator; only an empty folder is filled.
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("Data.db")))
        && !QFile::exists(QDir(folder).filePath(QStringLiteral("Config.ini")))) {
        std::printf("generating %d notes in %s …\n", notes, qPrintable(folder));
        std::fflush(stdout);
        DataGenerator::Options options;
        options.dataFolder = folder;
        options.notes = notes;
        DataGenerator::Result generated;
        QString error;
        if (!DataGenerator::Generate(options, &generated, &error)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(error));
            return false;
        }
        std::printf("generated %d notes, %lld lines in %.1f s\n", generated.notes,
                    static_cast<long long>(generated.lines), generated.milliseconds / 1000.0);
        // Closed after generating, before OpenFolder opens the folder again.
        ADOHelper::Close();
    }
    QString error;
    if (!BenchServer::OpenFolder(folder, &error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(folder), qPrintable(error));
        return false;
    }
    return true;
}

double Median(QVector<double> values)
{
    // No runs give 0 rather than reading past an empty vector.
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // No averaging for an even count: sorted 1, 2, 3, 4 gives size / 2 = 2, so 3, the upper of the
    // two middle values.
    return values.at(values.size() / 2);
}

void PrintTimes(const char* name, QVector<double> ms)
{
    if (ms.isEmpty())
        return;
    std::sort(ms.begin(), ms.end());
    // Same middle as Median: for five runs, the third after sorting.
    std::printf("%-34s median %8.1f ms   best %8.1f ms   worst %8.1f ms\n", name, ms.at(ms.size() / 2), ms.first(),
                ms.last());
    std::fflush(stdout);
}

} // namespace BenchCommon
