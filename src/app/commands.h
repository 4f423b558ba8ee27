/*
 * Declares the option table and the entry points for running the program as a command instead of
 * the windows. main asks IsHeadless about the raw arguments before QApplication exists, so it can
 * pick the offscreen platform first. It then has AddOptions put every Options member on one parser
 * and parses the arguments. It answers --help and --version itself. Last, it hands the parser, the
 * same Options and the chosen data folder to Run. Options only describes the flags; which command
 * runs, and how its values are checked, is decided in Run.
 */
#pragma once
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// The command-line forms of the window actions other systems and scripts need. Each
// runs without a display, writes its result on stdout and the Chinese message on
// stderr, and ends with 0 (done), 1 (refused) or 2 (wrong usage). Each calls the same
// logic function as the window.
namespace Commands {

// Each member is a QCommandLineOption made from its names, its bilingual help text and, when it
// takes a value, the placeholder that --help shows for it. help, version, numberGaps,
// repairSearch, setupServer and upload have no placeholder, so they are plain switches.
struct Options {
    // main checks this right after parsing and before any data folder is chosen, so help is
    // printed without touching the data.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示帮助 / show this help")};
    // Prints the program name and QApplication's version string, then ends with 0.
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本 / show the version")};
    // When set, its value replaces DataPaths::DefaultDataFolder() for both the windows and every
    // command.
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("数据目录（默认：程序旁可写的 Data 目录，否则 ~/.local/share/piaobao/Data） / "
                                           "the Data folder (default: Data beside the program when writable, "
                                           "else ~/.local/share/piaobao/Data)"),
                            QStringLiteral("DIR")};
    // ExportPdf takes the numbers as a list: one number goes to the single-note export, and more
    // go to one combined PDF.
    QCommandLineOption exportPdf{QStringLiteral("export-pdf"),
                                 QStringLiteral("把送货单导出为 PDF 后退出（需 --out）；可给多个单号，写入同一个 PDF / "
                                                "write stored notes as one PDF"),
                                 QStringLiteral("NOTE_NO")};
    // Takes one number. --dpi and --copy are checked against their ranges before anything is
    // drawn, and each written picture's path is printed on its own line.
    QCommandLineOption exportPng{QStringLiteral("export-png"),
                                 QStringLiteral("把送货单的一联导出为每页一张 PNG 图片（需 --out 文件夹） / "
                                                "write one copy of a stored note as PNG pages"),
                                 QStringLiteral("NOTE_NO")};
    // Shared by three commands: a PDF file, a PNG folder, or a statement file. For a statement, a
    // .pdf or .xlsx ending in any letter case picks the format, and any other ending is a usage
    // error.
    QCommandLineOption out{QStringLiteral("out"),
                           QStringLiteral("导出的 PDF 文件，或 PNG 图片的文件夹 / the PDF file, or the folder for PNG pages"),
                           QStringLiteral("FILE")};
    QCommandLineOption exportStatement{QStringLiteral("export-statement"),
                                       QStringLiteral("把客户对账单导出为 PDF 或工作簿（需 --from、--to、--out FILE.pdf 或 FILE.xlsx） / "
                                                      "write a customer's statement of account"),
                                       QStringLiteral("CUSTOMER")};
    // With --to, this is read strictly as yyyy-MM-dd. A missing or malformed date, or a first day
    // after the last, is a usage error rather than an empty period. --find-notes needs neither
    // date, but once either is given both must be valid.
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("起始日期（对账单、单号缺号） / first day"), QStringLiteral("yyyy-MM-dd")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("截止日期（对账单、单号缺号） / last day"), QStringLiteral("yyyy-MM-dd")};
    // Must parse as a whole number between Printing::kMinSendDpi and Printing::kMaxSendDpi;
    // anything else is a usage error.
    QCommandLineOption dpi{QStringLiteral("dpi"), QStringLiteral("PNG 图片的分辨率（默认 150） / PNG resolution"),
                           QStringLiteral("N")};
    // Any value other than 1, 2 or 3, including text that is not a number, is a usage error.
    QCommandLineOption copy{QStringLiteral("copy"),
                            QStringLiteral("导出第几联（1-3，默认 2 客户联） / which labelled copy"), QStringLiteral("N")};
    // When no name is given and the template folder holds none to default to, the command says so
    // and ends with 1.
    QCommandLineOption templateName{QStringLiteral("template"),
                                    QStringLiteral("打印模板名称（默认：主窗口所选模板） / the print template"),
                                    QStringLiteral("NAME")};
    QCommandLineOption newNote{QStringLiteral("new-note"),
                               QStringLiteral("从 JSON 文件保存一张新送货单，输出其单号；开单人为 --user 的用户，"
                                              "未给出时为 admin（标准错误输出会说明） / store a new note from JSON, print its "
                                              "number; made by --user, else by admin (said on stderr)"),
                               QStringLiteral("FILE.json")};
    // With one number, the note's existence is checked first so a plain not-found message can be
    // given. The outcome is recorded against every number given, whether it printed or not.
    QCommandLineOption print{QStringLiteral("print"),
                             QStringLiteral("按打印设置（份数、联、方向）把送货单送到打印机，不显示窗口；打印机接受作业才算成功 / "
                                            "print a stored note with the print settings, no window"
                                            "（可给多个单号，一个打印作业 / several numbers: one job）"),
                             QStringLiteral("NOTE_NO")};
    QCommandLineOption printer{QStringLiteral("printer"),
                               QStringLiteral("--print 用的打印机（默认：该模板上次用的打印机，否则默认打印机） / "
                                              "the printer for --print"),
                               QStringLiteral("NAME")};
    // Needs both --from and --to. The missing numbers go to stdout one per line, and the totals go
    // to stderr.
    QCommandLineOption numberGaps{QStringLiteral("number-gaps"),
                                  QStringLiteral("列出 --from 至 --to 送货日期内送货单号的缺号，每行一个 / "
                                                 "list the note numbers missing between --from and --to")};
    // Filling and committing happen in one write transaction; if either fails, the command ends
    // with a message and prints no count on stdout.
    QCommandLineOption repairSearch{QStringLiteral("repair-search"),
                                    QStringLiteral("为没有查找文字的送货单（如其他程序写入的）建立查找文字并重建本机数据库的查找索引，输出建立的张数 / "
                                                   "give every note without a search text one, make the embedded file's"
                                                   " search index again, print how many")};
    QCommandLineOption user{QStringLiteral("user"),
                            QStringLiteral("执行命令的帐号（默认 admin）：--new-note 以它开单；数据库服务器上每个命令都以它登录，"
                                           "密码取自 PGPASSWORD、~/.pgpass 或服务文件，从不取自 Config.ini / "
                                           "the account a command runs as (default admin); on a server its password "
                                           "comes from PGPASSWORD, ~/.pgpass or a service file"),
                            QStringLiteral("NAME")};
    QCommandLineOption setupServer{QStringLiteral("setup-server"),
                                   QStringLiteral("在 Config.ini 所指的数据库服务器上建立或升级数据表、用户组和权限（--user 为数据库所有者；"
                                                  "标准输入的第一行若有内容，即为 admin 帐号的新密码） / make or upgrade "
                                                  "schema, roles and grants on the server, connecting as --user OWNER")};
    QCommandLineOption addUser{QStringLiteral("add-user"),
                               QStringLiteral("由 --user 指定的管理员增加帐号（需 --role；密码从标准输入读取） / "
                                              "an administrator adds an account; its password is read from stdin"),
                               QStringLiteral("NAME")};
    QCommandLineOption role{QStringLiteral("role"), QStringLiteral("--add-user 的用户权限：管理员 或 普通用户 / the new account's role"),
                            QStringLiteral("管理员|普通用户")};
    QCommandLineOption realName{QStringLiteral("real-name"),
                                QStringLiteral("--add-user 的真实姓名（默认同用户名） / the new account's real name"),
                                QStringLiteral("TEXT")};
    QCommandLineOption upload{QStringLiteral("upload-to-server"),
                              QStringLiteral("把数据目录中的 Data.db 上传到 Config.ini 中设置的空数据库服务器 / "
                                             "copy Data.db into the configured, empty server database")};
    QCommandLineOption importCustomers{QStringLiteral("import-customers"),
                                       QStringLiteral("从工作簿导入客户，输出已保存、重复和失败的行数 / "
                                                      "import customers from a workbook, print the counts"),
                                       QStringLiteral("FILE")};
    QCommandLineOption importProducts{QStringLiteral("import-products"),
                                      QStringLiteral("从工作簿导入产品，输出已保存、重复和失败的行数 / "
                                                     "import products from a workbook, print the counts"),
                                      QStringLiteral("FILE")};
    QCommandLineOption exportCustomers{QStringLiteral("export-customers"),
                                       QStringLiteral("把全部客户导出为工作簿（导入模板的列，可改后再导入），输出条数 / "
                                                      "write every customer to a workbook in the import template's columns"),
                                       QStringLiteral("FILE.xlsx")};
    QCommandLineOption exportProducts{QStringLiteral("export-products"),
                                      QStringLiteral("把全部产品导出为工作簿（导入模板的列，可改后再导入），输出条数 / "
                                                     "write every product to a workbook in the import template's columns"),
                                      QStringLiteral("FILE.xlsx")};
    QCommandLineOption findNotes{QStringLiteral("find-notes"),
                                 QStringLiteral("查找送货单：单号、客户、联系人、产品、备注或金额的任意一部分，可加 --from、--to；"
                                                "每行输出一个单号 / list the numbers of the notes that contain TEXT"),
                                 QStringLiteral("TEXT")};
};

// main calls this before parsing, so the parser knows every member of options.
void AddOptions(QCommandLineParser& parser, const Options& options);
// Whether the arguments ask for a command rather than the windows.
bool IsHeadless(int argc, char* argv[]);
// Runs the command the arguments name; the exit code.
int Run(const QCommandLineParser& parser, const Options& options, const QString& dataFolder);
// main returns this directly when parsing fails, passing the parser's error text.
int UsageError(const QString& message);
// What --help prints: bilingual headings, then every option the parser holds.
QString HelpText(const QCommandLineParser& parser);

} // namespace Commands
