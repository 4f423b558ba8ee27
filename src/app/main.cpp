#include "app/appicon.h"
#include "app/appsetup.h"
#include "app/commands.h"
#include "app/damagedstart.h"
#include "app/tfrmmain.h"
#include "app/winconsole.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "core/schema.h"
#include "maintenance/databasebackup.h"
#include "masterdata/unfinishedimport.h"
#include "maintenance/tfrmdatabaseconnection.h"
#include "printing/printjob.h"
#include "users/tfrmlogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    // The command-line forms need no display.
    const bool headless = Commands::IsHeadless(argc, argv);
    if (headless)
        WinConsole::UseParentConsole();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
        // Off screen, Qt reads the fonts of one folder only: the system's, which holds
        // Windows' own Chinese faces (the fonts folder beside the program comes on top).
        if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("WINDIR"))
            qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts")).toLocal8Bit());
#endif
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piaobao"));
    QApplication::setApplicationVersion(QStringLiteral("V20160524"));
    AppSetup::InstallLanguage(app);
    if (!headless) {
        AppIcon::Install();
        AppSetup::InstallPrintFonts();
        AppSetup::InstallWindowLook();
    }

    QCommandLineParser parser;
    Commands::Options options;
    Commands::AddOptions(parser, options);
    if (!parser.parse(QApplication::arguments()))
        return Commands::UsageError(parser.errorText());
    if (parser.isSet(options.help)) {
        std::fputs(Commands::HelpText(parser).toUtf8().constData(), stdout);
        return 0;
    }
    if (parser.isSet(options.version)) {
        std::fputs(QStringLiteral("piaobao %1\n").arg(QApplication::applicationVersion()).toUtf8().constData(), stdout);
        return 0;
    }

    const QString folder = parser.isSet(options.data) ? parser.value(options.data) : DataPaths::DefaultDataFolder();
    if (headless)
        return Commands::Run(parser, options, folder);

    QString error;
    bool serverProblem = false;
    bool damaged = false;
    bool signedIn = false;
    for (;;) {
        while (!AppSetup::PrepareDataFolder(folder, &error, &serverProblem, &damaged, true)) {
            if (damaged) {
                if (!DamagedStart::Offer(error, QFileInfo(DataPaths::DatabaseFile()).size() == 0))
                    return 1;
                continue;
            }
            // A server that cannot be reached is named, then its settings are offered.
            QMessageBox::critical(nullptr, QStringLiteral("沃岚票宝自由版"),
                                  QStringLiteral("程序无法启动：\n%1").arg(QString(error).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
            if (!serverProblem)
                return 1;
            TfrmDatabaseConnection connection;
            connection.setAtStart(true);
            if (connection.exec() != QDialog::Accepted)
                return 1;
        }
        // A large file's pages are checked while the sign-in window stands; damage found
        // by then leads to the restore as at the start.
        QString damageFound;
        signedIn = ShowLoginForm(
            [] {
                TfrmDatabaseConnection connection;
                connection.setAtStart(true);
                connection.exec();
            },
            &damageFound);
        if (damageFound.isEmpty())
            break;
        ADOHelper::Close();
        if (!DamagedStart::Offer(damageFound, false))
            return 1;
    }
    if (!signedIn)
        return 0;

    TfrmMain main;
    main.CreateWindows();
    main.show();
    const QString notice = Schema::TakeStartupNotice();
    if (!notice.isEmpty())
        GlobalHelper::ShowInfo(notice);
    // An exit backup fails with nobody left to read it: it is told now.
    const QString backupFailure = DatabaseBackup::TakeLastFailure();
    if (!backupFailure.isEmpty())
        GlobalHelper::ShowInfo(backupFailure);
    // An import killed midway left part of its rows: named now, with the choice to undo it.
    UnfinishedImport::Offer();
    return app.exec();
}
