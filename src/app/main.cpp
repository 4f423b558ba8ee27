#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "core/datapaths.h"
#include "users/tfrmlogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piaobao"));
    QApplication::setApplicationVersion(QStringLiteral("V20160524"));
    AppSetup::InstallLanguageAndFonts(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("沃岚票宝自由版"));
    parser.addHelpOption();
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("数据目录（默认：程序旁的 Data 目录）"),
                                  QStringLiteral("DIR"));
    parser.addOption(dataOption);
    parser.process(app);

    const QString folder = parser.isSet(dataOption) ? parser.value(dataOption) : DataPaths::DefaultDataFolder();
    QString error;
    if (!AppSetup::PrepareDataFolder(folder, &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("沃岚票宝自由版"),
                              QStringLiteral("程序无法启动：\n%1").arg(error));
        return 1;
    }

    if (!ShowLoginForm())
        return 0;

    TfrmMain main;
    main.CreateWindows();
    main.show();
    return app.exec();
}
