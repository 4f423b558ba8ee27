#include "app/commands.h"

#include "app/appsetup.h"
#include "app/commandoutput.h"
#include "app/notecommands.h"
#include "core/storage.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/serversetup.h"
#include "core/myhelper.h"
#include "core/schema.h"
#include "delivery/noteimport.h"
#include "maintenance/databasecopy.h"
#include "masterdata/importmarker.h"
#include "masterdata/masterdataexport.h"
#include "masterdata/importrunner.h"
#include "users/accountstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

int runCommand(const QCommandLineParser& parser, const Commands::Options& o, const QString& dataFolder);

void writeOut(const QString& text) { CommandOutput::Out(text); }
int refuse(const QString& message) { return CommandOutput::Say(message); }

int newNote(const QString& file, const QString& userName, bool userGiven)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("无法读取送货单文件：%1").arg(file));
    // A note is a few kilobytes; anything far larger is not one.
    if (in.size() > 16 * 1024 * 1024)
        return refuse(QStringLiteral("送货单文件过大：%1").arg(file));
    const QByteArray json = in.readAll();
    const QString maker = NoteImport::MakerOf(userName);
    if (maker.isNull())
        return refuse(QStringLiteral("用户“%1”不存在或已失效，送货单没有保存。").arg(userName));
    // The note's log names who made it.
    MyHelper::CurrentRealName = maker;
    QString number, message;
    if (!NoteImport::StoreJsonNote(json, maker, &number, &message))
        return refuse(message);
    writeOut(number + QLatin1Char('\n'));
    // The caller learns the new note's number only from this line: one that cannot be
    // written is a failure, said with the number on the other channel.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return refuse(QStringLiteral("送货单已保存，单号 %1，但单号无法写到标准输出（%2）。")
                          .arg(number, FileReplace::Reason(errno)));
    if (!message.isEmpty())
        refuse(message); // stored; the running number could not advance
    // Not asked for by name, the note is still someone's: the caller learns whose.
    if (!userGiven)
        refuse(QStringLiteral("未指定 --user：送货单 %1 以用户 %2（%3）的名义保存。").arg(number, userName, maker));
    return 0;
}

// The account a command runs as: --user, else the client library's PGUSER on a
// server, else admin.
QString commandUser(const QCommandLineParser& parser, const Commands::Options& o)
{
    if (parser.isSet(o.user))
        return parser.value(o.user);
    if (Storage::ConfiguredForServer() && !qEnvironmentVariableIsEmpty("PGUSER"))
        return qEnvironmentVariable("PGUSER");
    return QStringLiteral("admin");
}

// On a server every command connects as its account; the password comes from the client
// library's usual places, never from Config.ini.
bool connectAs(const QString& user, QString* error)
{
    if (!Storage::ConfiguredForServer())
        return true;
    if (!Schema::ConnectServer(user, QString(), error))
        return false;
    return true;
}

// Echo of what is typed at the terminal (console) on standard input, off and back on.
// Whether standard input is a terminal at all: a pipe or file gets no prompt.
#ifdef Q_OS_WIN
struct QuietInput {
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    bool terminal = ::_isatty(::_fileno(stdin)) != 0 && ::GetConsoleMode(in, &saved);
    void quiet() { ::SetConsoleMode(in, saved & ~DWORD(ENABLE_ECHO_INPUT)); }
    void restore() { ::SetConsoleMode(in, saved); }
};
#else
struct QuietInput {
    termios saved{};
    bool terminal = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    void quiet()
    {
        termios q = saved;
        q.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &q);
    }
    void restore() { ::tcsetattr(STDIN_FILENO, TCSANOW, &saved); }
};
#endif

// One line from standard input, without its line end; typed unseen at a terminal.
QString readSecretLine(const QString& prompt)
{
    QuietInput input;
    if (input.terminal) {
        std::fputs(prompt.toUtf8().constData(), stderr);
        std::fflush(stderr);
        input.quiet();
    }
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (input.terminal) {
        input.restore();
        std::fputs("\n", stderr);
    }
    return QString::fromStdString(line);
}

int setupServer(const QString& owner)
{
    DbEngine::ServerSettings settings = DbEngine::ReadServerSettings();
    settings.userId = owner;
    QString error;
    const QString password = readSecretLine(QStringLiteral("admin 帐号的新密码（直接回车则不改）："));
    QStringList report;
    const bool ok = ServerSetup::RunAs(settings, password.trimmed().isEmpty() ? nullptr : &password, &report, &error);
    for (const QString& line : report)
        refuse(line);
    if (!ok)
        return refuse(QStringLiteral("建立数据库失败，服务器上的数据库没有改变：%1").arg(error));
    writeOut(QStringLiteral("已建立：%1（版本 %2）\n").arg(DbEngine::Describe(settings)).arg(ServerSetup::kVersion));
    return 0;
}

// The accounts window's own check and store, for an administrator named by --user.
int addUser(const QString& name, const QString& role, const QString& realName, const QString& admin)
{
    if (role != MyHelper::kRoleAdmin && role != MyHelper::kRoleUser)
        return Commands::UsageError(QStringLiteral("--role 只能是“管理员”或“普通用户”。"));
    // On the embedded file the command stands for the administrator it names; on a
    // server it is signed in as that administrator, and the server checks.
    if (!Storage::AccountsAreServerLogins()) {
        QStringList powers;
        if (!ADOHelper::ReadColumn(QStringLiteral("select Power from tb_User where lower(UserName) = lower(?) and Status = ?"),
                                   {admin, MyHelper::kStatusValid}, QStringLiteral("Power"), ADOHelper::kAccess, &powers)
            || !powers.contains(MyHelper::kRoleAdmin))
            return refuse(QStringLiteral("只有管理员才能增加用户：“%1”不是有效的管理员帐号。").arg(admin));
    } else if (ServerSetup::PowerOfSession(ADOHelper::Database()) != MyHelper::kRoleAdmin) {
        return refuse(QStringLiteral("只有管理员才能增加用户：“%1”不是管理员。").arg(admin));
    }
    const QString password = readSecretLine(QStringLiteral("新帐号“%1”的密码：").arg(name));
    AccountInput typed{name, realName.isEmpty() ? name : realName, password, password, role, MyHelper::kStatusValid};
    Account account;
    std::optional<QString> stored;
    AccountStore::Field field;
    QString message;
    if (!AccountStore::CollectAccount(typed, true, &account, &stored, &field, &message))
        return refuse(message);
    if (!AccountStore::InsertUser(account, stored.value_or(QString())))
        return refuse(QStringLiteral("增加失败！"));
    writeOut(account.userName + QLatin1Char('\n'));
    return 0;
}

int upload(const QString& user)
{
    QString error;
    if (!Schema::ConnectServer(user, QString(), &error))
        return refuse(error);
    DatabaseCopy::Counts counts;
    if (!DatabaseCopy::UploadToServer(&counts, &error))
        return refuse(QStringLiteral("上传失败，数据库服务器上的数据没有改变：%1").arg(error));
    for (const DatabaseCopy::TableCount& c : counts)
        writeOut(QStringLiteral("%1\t%2\n").arg(c.table).arg(c.rows));
    std::fputs(QStringLiteral("上传完成。把 Config.ini 中的 DatabaseKind 设为 postgresql（或在“数据库连接”中选择数据库服务器）后，"
                              "程序即使用服务器上的数据。\n")
                   .toUtf8()
                   .constData(),
               stderr);
    return 0;
}

// The import the windows run, on its own thread and connection; the file's rows that
// fail do not make the command fail, a file that cannot be read does.
int importWorkbook(ImportJob::Kind kind, const QString& file)
{
    // An earlier import that never finished is named; the window offers to undo it.
    QVector<ImportMarker::Unfinished> unfinished;
    QString listError;
    if (ImportMarker::List(&unfinished, &listError))
        for (const ImportMarker::Unfinished& m : unfinished)
            std::fputs(QStringLiteral("注意：%1\n请在程序窗口中选择撤销或保留这次导入。\n")
                           .arg(ImportMarker::Describe(m))
                           .toUtf8()
                           .constData(),
                       stderr);
    ImportRunner runner;
    if (!runner.start(kind, file))
        return refuse(QStringLiteral("导入未能开始。"));
    runner.wait();
    const ImportRunner::Outcome& outcome = runner.outcome();
    if (!outcome.started || !outcome.saved)
        return refuse(outcome.message);
    if (!outcome.sheetName.isEmpty())
        writeOut(QStringLiteral("从工作表“%1”导入。\n").arg(outcome.sheetName));
    writeOut(QStringLiteral("已保存：%1\n重复：%2\n失败：%3\n")
                 .arg(outcome.counts.saved)
                 .arg(outcome.counts.repeated)
                 .arg(outcome.counts.failed));
    if (!outcome.summary.isEmpty())
        writeOut(outcome.summary + QLatin1Char('\n'));
    return 0;
}

// 导出Excel of 客户信息 / 产品信息: the count on stdout.
int exportMasterData(MasterDataExport::Kind kind, const QString& file)
{
    int rows = 0;
    QString error;
    if (!MasterDataExport::Export(kind, file, &rows, &error))
        return refuse(error);
    writeOut(QStringLiteral("已导出 %1 %2：%3\n")
                 .arg(QString::number(rows), kind == MasterDataExport::Kind::Customers ? QStringLiteral("个客户") : QStringLiteral("个产品"),
                      QDir::toNativeSeparators(file)));
    return 0;
}

// The note list's search: reads only, and takes --from and --to as its own range.
int findNotes(const QCommandLineParser& parser, const Commands::Options& o, const QString& dataFolder)
{
    for (const QCommandLineOption* other : {&o.exportPdf, &o.exportPng, &o.exportStatement, &o.newNote, &o.upload,
                                            &o.importCustomers, &o.importProducts, &o.numberGaps, &o.repairSearch, &o.exportCustomers, &o.exportProducts})
        if (parser.isSet(*other))
            return Commands::UsageError(QStringLiteral("--find-notes 不能与其他命令同时使用。"));
    CommandOutput::ReportDataErrors();
    QString error;
    if (!AppSetup::OpenDataFolder(dataFolder, &error))
        return refuse(QStringLiteral("程序无法启动：%1").arg(error));
    if (!connectAs(commandUser(parser, o), &error))
        return refuse(error);
    return NoteCommands::Find(parser.value(o.findNotes), parser.value(o.from), parser.value(o.to));
}

} // namespace

namespace Commands {

void AddOptions(QCommandLineParser& parser, const Options& o)
{
    parser.setApplicationDescription(QStringLiteral("沃岚票宝自由版 — 送货单"));
    parser.addOptions({o.help, o.version, o.data, o.exportPdf, o.exportPng, o.exportStatement, o.from, o.to, o.out,
                       o.templateName, o.dpi, o.copy, o.print, o.printer, o.newNote, o.user, o.upload, o.importCustomers, o.importProducts,
                       o.numberGaps, o.repairSearch, o.setupServer, o.addUser, o.role, o.realName, o.exportCustomers, o.exportProducts});
    parser.addOption(o.findNotes);
}

bool IsHeadless(int argc, char* argv[])
{
    // Only "--data DIR" opens the windows; every other option is a command, or a wrong
    // usage that is answered on the terminal.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 || std::strcmp(argv[i], "-data") == 0) {
            ++i;
            continue;
        }
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            continue;
        return true;
    }
    return false;
}

QString HelpText(const QCommandLineParser& parser)
{
    // Qt's own headings come out in one language; ours are in both, like the options.
    // The option lines are Qt's, so every option added to the parser is listed.
    const QStringList qtLines = parser.helpText().split(QLatin1Char('\n'));
    int first = 0;
    while (first < qtLines.size() && !qtLines.at(first).trimmed().startsWith(QLatin1Char('-')))
        ++first;
    QString text = QStringLiteral(
        "票宝 %1 — 送货单 / delivery notes\n\n"
        "用法 / Usage: piaobao [--data DIR] [命令 / command] [选项 / options]\n"
        "  不带命令时打开窗口；命令不需要显示器，结果写到标准输出，提示写到标准错误。\n"
        "  Without a command the windows open; a command needs no display, writes its result on stdout\n"
        "  and its message on stderr.\n"
        "  退出码 / exit code: 0 完成 / done, 1 拒绝 / refused, 2 用法错误 / wrong usage\n\n"
        "选项 / Options:\n")
                       .arg(QCoreApplication::applicationVersion());
    text += qtLines.mid(first).join(QLatin1Char('\n'));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}

int UsageError(const QString& message)
{
    std::fputs((message + QStringLiteral("\n（piaobao --help 列出全部选项）\n")).toUtf8().constData(), stderr);
    return 2;
}

int Run(const QCommandLineParser& parser, const Options& o, const QString& dataFolder)
{
    const int result = runCommand(parser, o, dataFolder);
    // A result that did not reach standard output (a full disk behind a redirection,
    // a closed pipe) is not a command done.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        refuse(QStringLiteral("结果无法写到标准输出（%1）。").arg(FileReplace::Reason(errno)));
        return 1;
    }
    return result;
}

} // namespace Commands

namespace {

int runCommand(const QCommandLineParser& parser, const Commands::Options& o, const QString& dataFolder)
{
    using namespace Commands;
    if (parser.isSet(o.findNotes))
        return findNotes(parser, o, dataFolder);
    const int commands = int(parser.isSet(o.exportPdf)) + int(parser.isSet(o.exportPng))
                         + int(parser.isSet(o.exportStatement)) + int(parser.isSet(o.print)) + int(parser.isSet(o.newNote))
                         + int(parser.isSet(o.upload)) + int(parser.isSet(o.importCustomers))
                         + int(parser.isSet(o.importProducts)) + int(parser.isSet(o.numberGaps)) + int(parser.isSet(o.repairSearch))
                         + int(parser.isSet(o.setupServer)) + int(parser.isSet(o.addUser))
                         + int(parser.isSet(o.exportCustomers)) + int(parser.isSet(o.exportProducts));
    if (commands != 1)
        return UsageError(QStringLiteral("一次只能执行一个命令：--export-pdf、--export-png、--export-statement、--print、--new-note、--upload-to-server、"
                                         "--import-customers、--import-products、--export-customers、--export-products、--number-gaps、--repair-search、"
                                         "--setup-server 或 --add-user。"));
    // No window may open: data-layer failures are written out, not shown.
    CommandOutput::ReportDataErrors();
    if (parser.isSet(o.upload)) {
        // The folder's own Data.db is the source; the server its Config.ini names the target.
        DataPaths::SetDataFolder(dataFolder);
        if (!QFile::exists(DataPaths::DatabaseFile()))
            return refuse(QStringLiteral("数据目录中没有 Data.db：%1").arg(DataPaths::DatabaseFile()));
        return upload(commandUser(parser, o));
    }
    QString error;
    if (!AppSetup::OpenDataFolder(dataFolder, &error))
        return refuse(QStringLiteral("程序无法启动：%1").arg(error));
    // Only what prints or hands out a file needs the templates, workbooks and fonts; a
    // note from a script or a search starts without them.
    if (parser.isSet(o.exportPdf) || parser.isSet(o.exportPng) || parser.isSet(o.print) || parser.isSet(o.exportStatement)) {
        AppSetup::WriteStartFiles();
        AppSetup::InstallPrintFonts();
    }
    if (parser.isSet(o.setupServer)) {
        if (!Storage::ConfiguredForServer())
            return refuse(QStringLiteral("Config.ini 中没有设置数据库服务器（[Main] DatabaseKind=postgresql）。"));
        if (!parser.isSet(o.user))
            return UsageError(QStringLiteral("缺少 --user：数据库所有者（可创建数据库用户）的用户名。"));
        return setupServer(parser.value(o.user));
    }
    if (!connectAs(commandUser(parser, o), &error))
        return refuse(error);
    if (parser.isSet(o.addUser)) {
        if (!parser.isSet(o.role))
            return UsageError(QStringLiteral("缺少 --role 管理员|普通用户"));
        return addUser(parser.value(o.addUser), parser.value(o.role), parser.value(o.realName), commandUser(parser, o));
    }
    if (parser.isSet(o.exportPdf)) {
        if (!parser.isSet(o.out))
            return UsageError(QStringLiteral("缺少 --out FILE.pdf"));
        return NoteCommands::ExportPdf(parser.values(o.exportPdf) + parser.positionalArguments(), parser.value(o.out),
                                       parser.value(o.templateName));
    }
    if (parser.isSet(o.exportPng)) {
        if (!parser.isSet(o.out))
            return UsageError(QStringLiteral("缺少 --out FOLDER"));
        return NoteCommands::ExportPng(parser.value(o.exportPng), parser.value(o.out), parser.value(o.templateName),
                                      parser.value(o.dpi), parser.value(o.copy));
    }
    if (parser.isSet(o.print))
        return NoteCommands::Print(parser.values(o.print) + parser.positionalArguments(), parser.value(o.templateName),
                                   parser.value(o.printer));
    if (parser.isSet(o.exportStatement))
        return NoteCommands::ExportStatement(parser.value(o.exportStatement), parser.value(o.from), parser.value(o.to),
                                             parser.value(o.out));
    if (parser.isSet(o.numberGaps))
        return NoteCommands::NumberGaps(parser.value(o.from), parser.value(o.to));
    if (parser.isSet(o.repairSearch))
        return NoteCommands::RepairSearch();
    if (parser.isSet(o.importCustomers))
        return importWorkbook(ImportJob::Kind::Customers, parser.value(o.importCustomers));
    if (parser.isSet(o.importProducts))
        return importWorkbook(ImportJob::Kind::Products, parser.value(o.importProducts));
    if (parser.isSet(o.exportCustomers))
        return exportMasterData(MasterDataExport::Kind::Customers, parser.value(o.exportCustomers));
    if (parser.isSet(o.exportProducts))
        return exportMasterData(MasterDataExport::Kind::Products, parser.value(o.exportProducts));
    return newNote(parser.value(o.newNote), commandUser(parser, o), parser.isSet(o.user));
}

} // namespace Commands
