// Times the upload of the large database (a Data folder's Data.db) into an empty server
// database, against psql's \copy of the same rows into other empty databases set up the
// same way, in the same run: the same server-side checks and triggers, in one
// transaction, without the program's reading of the file. Once the folder's own rows,
// once with the search texts and last prices the upload derives and writes as well.
//
//   tests/pgcluster.sh start /tmp/pg.info
//   piaobao-bench-upload --pg /tmp/pg.info [--notes 100000] [--data DIR]
#include "benchcommon.h"
#include "benchserver.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/schema.h"
#include "maintenance/databasecopy.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The columns of a table the server holds, as the upload names them.
QStringList columnsOf(const QString& table)
{
    for (const Schema::Table& t : Schema::Tables())
        if (t.name == table) {
            QStringList names;
            for (const Schema::Column& c : t.columns)
                names << c.name;
            return names;
        }
    return {};
}

// One psql session on `database` as the account admin; false with its output on stderr.
bool runPsql(const BenchServer::Server& s, const QString& database, const QString& script, double* seconds)
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), BenchServer::kAdminPassword);
    psql.setProcessEnvironment(env);
    psql.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), s.host,
                                        QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"),
                                        QStringLiteral("admin"), QStringLiteral("-d"), database, QStringLiteral("-f"),
                                        script});
    if (!psql.waitForFinished(-1) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAll().constData());
        return false;
    }
    if (seconds)
        *seconds = timer.nsecsElapsed() / 1e9;
    return true;
}

bool writeScript(const QString& file, const QStringList& lines)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') > 0
           && out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("Info file of the test cluster (tests/pgcluster.sh)."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption notesOption(QStringLiteral("notes"), QStringLiteral("Notes in the large database (100000)."),
                                         QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder with a generated database."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption keepOption(QStringLiteral("keep"),
                                        QStringLiteral("Keep the uploaded database and write a Data folder naming it"
                                                       " here, for the other benchmarks on a server."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption uploadOnlyOption(QStringLiteral("upload-only"),
                                              QStringLiteral("Only the upload, no psql floor (with --keep: a server"
                                                             " copy of a large folder for the other benchmarks)."));
    parser.addOptions({pgOption, notesOption, dataOption, keepOption, uploadOnlyOption});
    parser.process(app);
    ADOHelper::SetErrorReporter([](const QString& r) { std::fprintf(stderr, "%s\n", qPrintable(r)); });
    const BenchServer::Server server = BenchServer::Read(parser.value(pgOption));
    if (server.port == 0) {
        std::fprintf(stderr, "give the cluster's info file with --pg\n");
        return 2;
    }

    QTemporaryDir temp;
    QString folder = parser.value(dataOption);
    if (folder.isEmpty())
        folder = temp.filePath(QStringLiteral("Big"));
    if (!BenchCommon::OpenOrGenerate(folder, parser.value(notesOption).toInt()))
        return 1;
    std::printf("database: %.1f MB\n", QFileInfo(DataPaths::DatabaseFile()).size() / 1048576.0);
    ADOHelper::Close();

    const QString tag = QString::number(QCoreApplication::applicationPid());
    const QString uploaded = QStringLiteral("bench_upload_") + tag;
    const QString copied = QStringLiteral("bench_psqlcopy_") + tag;
    const QString copiedAll = QStringLiteral("bench_psqlall_") + tag;
    QString error;
    // Both databases are set up before anything is timed; the folder keeps its file and
    // only names the first one.
    const bool uploadOnly = parser.isSet(uploadOnlyOption);
    for (const QString& database : {uploaded, copied, copiedAll}) {
        if (uploadOnly && database != uploaded)
            continue;
        const QString setup = temp.filePath(database);
        if (!BenchServer::Admin(server, QStringLiteral("CREATE DATABASE ") + database)) {
            return 1;
        }
        BenchServer::WriteConfig(setup, &server, database, true);
        if (!BenchServer::SetUp(server, setup, &error)) {
            std::fprintf(stderr, "set-up: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QString configBackup = temp.filePath(QStringLiteral("Config.ini.bench"));
    const QString config = QDir(folder).filePath(QStringLiteral("Config.ini"));
    QFile::remove(configBackup);
    const bool hadConfig = QFile::copy(config, configBackup);
    BenchServer::WriteConfig(folder, &server, uploaded, false);
    int status = 0;
    DatabaseCopy::Counts counts;
    double uploadSeconds = 0, psqlSeconds = 0;
    {
        DataPaths::SetDataFolder(folder);
        if (!Schema::ConnectServer(QStringLiteral("admin"), BenchServer::kAdminPassword, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            status = 1;
        } else {
            QElapsedTimer timer;
            timer.start();
            if (!DatabaseCopy::UploadToServer(&counts, &error)) {
                std::fprintf(stderr, "upload failed: %s\n", qPrintable(error));
                status = 1;
            }
            uploadSeconds = timer.nsecsElapsed() / 1e9;
            ADOHelper::Close();
        }
    }
    if (status == 0 && uploadOnly)
        std::printf("upload (--upload-to-server)                         %7.2f s\n", uploadSeconds);
    if (status == 0 && !uploadOnly) {
        // The rows the upload sent, read back from the server in text format, go into
        // another database by psql in one transaction as the same account: once the
        // folder's own tables, once with the search texts and last prices the upload
        // derives from them as well.
        QVector<DatabaseCopy::TableCount> tables;
        for (const DatabaseCopy::TableCount& c : counts)
            // Accounts are roles on a server, and the number scheme replaces seed rows.
            if (c.table != QLatin1String("tb_User") && c.table != Schema::kSettingTable && c.rows > 0)
                tables << c;
        const int own = int(tables.size());
        for (const QString& derived : {QStringLiteral("tb_NoteSearch"), QStringLiteral("tb_LastPrice")})
            tables << DatabaseCopy::TableCount{derived, 0};
        QStringList out{QStringLiteral("\\set ON_ERROR_STOP 1")};
        QStringList in{QStringLiteral("\\o /dev/null"), QStringLiteral("begin;"), QStringLiteral("select pb_begin_copy();")};
        QStringList inAll = in;
        for (int i = 0; i < tables.size(); ++i) {
            const QString table = tables.at(i).table;
            const QString file = temp.filePath(table + QStringLiteral(".copy"));
            const QString columns = columnsOf(table).join(QStringLiteral(", "));
            out << QStringLiteral("\\copy (select %1 from %2 order by 1) to '%3'").arg(columns, table, file);
            QStringList lines;
            if (table == Schema::kReceiptTable) {
                // Row security: the server takes no COPY into it, as for the upload.
                lines << QStringLiteral("create temporary table stage (like %1) on commit drop;").arg(table)
                      << QStringLiteral("\\copy stage (%1) from '%2'").arg(columns, file)
                      << QStringLiteral("insert into %1 (%2) select %2 from stage;").arg(table, columns);
            } else {
                lines << QStringLiteral("\\copy %1 (%2) from '%3'").arg(table, columns, file);
            }
            if (i < own)
                in << lines;
            inAll << lines;
        }
        in << QStringLiteral("commit;");
        inAll << QStringLiteral("commit;");
        const QString outScript = temp.filePath(QStringLiteral("out.sql"));
        const QString inScript = temp.filePath(QStringLiteral("in.sql"));
        const QString inAllScript = temp.filePath(QStringLiteral("inall.sql"));
        double psqlAllSeconds = 0;
        if (!writeScript(outScript, out) || !writeScript(inScript, in) || !writeScript(inAllScript, inAll)
            || !runPsql(server, uploaded, outScript, nullptr) || !runPsql(server, copied, inScript, &psqlSeconds)
            || !runPsql(server, copiedAll, inAllScript, &psqlAllSeconds))
            status = 1;
        for (const DatabaseCopy::TableCount& c : counts)
            std::printf("  %-20s %9d rows\n", qPrintable(c.table), c.rows);
        if (status == 0) {
            std::printf("upload (--upload-to-server)                         %7.2f s\n", uploadSeconds);
            std::printf("psql \\copy of the folder's rows                     %7.2f s  (upload %.2f×)\n", psqlSeconds,
                        uploadSeconds / psqlSeconds);
            std::printf("psql \\copy of those and the derived search texts and\n"
                        "  last prices the upload writes too                  %7.2f s  (upload %.2f×)\n",
                        psqlAllSeconds, uploadSeconds / psqlAllSeconds);
        }
    }
    QFile::remove(config);
    if (hadConfig)
        QFile::copy(configBackup, config);
    const bool keep = status == 0 && parser.isSet(keepOption);
    if (keep) {
        QDir().mkpath(parser.value(keepOption));
        BenchServer::WriteConfig(parser.value(keepOption), &server, uploaded, true);
        std::printf("kept: %s names the server database %s\n", qPrintable(parser.value(keepOption)),
                    qPrintable(uploaded));
    }
    for (const QString& database : {uploaded, copied, copiedAll})
        if (!keep || database != uploaded)
            BenchServer::Admin(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    return status;
}
