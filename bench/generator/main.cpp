/*
 * Turns the command line into DataGenerator::Options, runs DataGenerator::Generate once and prints
 * the counts and time it reports. Each count must parse as a whole number of at least 1. A missing
 * --data or a bad count exits with 2, a failed generation exits with 1 and its reason, and success
 * exits with 0.
 */
#include "datagenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("piaobao-generate"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a Data folder with a large test database."));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data folder to make and fill."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption notes(QStringLiteral("notes"), QStringLiteral("Number of notes (100000)."),
                                   QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Number of products (50000)."),
                                      QStringLiteral("N"), QStringLiteral("50000"));
    const QCommandLineOption customers(QStringLiteral("customers"), QStringLiteral("Number of customers (10000)."),
                                       QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Years the notes span (3)."),
                                   QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"),
                                  QStringLiteral("20160524"));
    parser.addOptions({data, notes, products, customers, years, seed});
    parser.process(app);

    // --data has no default, so isSet is the only sign that it was given; the other options fall
    // back to their defaults.
    if (!parser.isSet(data)) {
        std::fprintf(stderr, "piaobao-generate: --data DIR is required\n");
        return 2;
    }
    DataGenerator::Options options;
    options.dataFolder = parser.value(data);
    bool ok = true;
    // Clears the shared flag instead of returning early, so all four counts are read before a
    // single message; for example --years 0 or --notes abc both leave ok false and main stops with
    // 2.
    auto number = [&](const QCommandLineOption& o) {
        bool good = false;
        const int v = parser.value(o).toInt(&good);
        if (!good || v < 1)
            ok = false;
        return v;
    };
    options.notes = number(notes);
    options.products = number(products);
    options.customers = number(customers);
    options.years = number(years);
    options.seed = parser.value(seed).toULongLong();
    if (!ok) {
        std::fprintf(stderr, "piaobao-generate: counts must be positive whole numbers\n");
        return 2;
    }

    // options.now is never set here, so it stays invalid, which the header takes as the current
    // time.
    DataGenerator::Result result;
    QString error;
    if (!DataGenerator::Generate(options, &result, &error)) {
        std::fprintf(stderr, "piaobao-generate: %s\n", qPrintable(error));
        return 1;
    }
    // Milliseconds over 1000.0 give seconds with one decimal, e.g. 12345 ms prints 12.3 s.
    std::printf("notes %d, lines %lld, products %d, customers %d in %.1f s\n", result.notes,
                static_cast<long long>(result.lines), result.products, result.customers, result.milliseconds / 1000.0);
    return 0;
}
