#pragma once
#include <QDateTime>
#include <QString>

// Fills a Data folder with a large, realistic database for benchmarks: products,
// customers, units, remarks, a few accounts and years of delivery notes whose amounts
// are computed exactly as the program computes them.
namespace DataGenerator {

struct Options {
    QString dataFolder;
    int notes = 100000;
    int products = 50000;
    int customers = 10000;
    int years = 3;          // notes spread over this many years up to "now"
    quint64 seed = 20160524;
    QDateTime now;          // invalid: Clock::Now()
};

struct Result {
    int notes = 0;
    qint64 lines = 0;
    int products = 0;
    int customers = 0;
    qint64 milliseconds = 0;
};

// Makes the Data folder through the program's own code and fills it in one
// transaction. Refuses a database that already holds notes. On failure *error holds
// the reason.
bool Generate(const Options& options, Result* result, QString* error);

} // namespace DataGenerator
