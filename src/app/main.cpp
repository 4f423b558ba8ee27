#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "core/datapaths.h"
#include "printing/printjob.h"
#include "users/tfrmlogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    // Exporting a note to PDF needs no display.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--export-pdf") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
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
    QCommandLineOption exportOption(QStringLiteral("export-pdf"), QStringLiteral("把送货单导出为 PDF 后退出"),
                                    QStringLiteral("NOTE_NO"));
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("导出的 PDF 文件"), QStringLiteral("FILE"));
    QCommandLineOption templateOption(QStringLiteral("template"), QStringLiteral("打印模板名称（默认：主窗口所选模板）"),
                                      QStringLiteral("NAME"));
    parser.addOptions({exportOption, outOption, templateOption});
    parser.process(app);
    const bool exporting = parser.isSet(exportOption);

    const QString folder = parser.isSet(dataOption) ? parser.value(dataOption) : DataPaths::DefaultDataFolder();
    QString error;
    if (!AppSetup::PrepareDataFolder(folder, &error)) {
        if (exporting)
            return Printing::ReportCommandError(QStringLiteral("程序无法启动：%1").arg(error));
        QMessageBox::critical(nullptr, QStringLiteral("沃岚票宝自由版"),
                              QStringLiteral("程序无法启动：\n%1").arg(error));
        return 1;
    }

    if (exporting)
        return Printing::RunExportCommand(parser.value(exportOption), parser.value(outOption),
                                          parser.value(templateOption));

    if (!ShowLoginForm())
        return 0;

    TfrmMain main;
    main.CreateWindows();
    main.show();
    return app.exec();
}
