// A change of skin with the main window open and every secondary window made, as after
// signing in: the restyling itself (palette and style sheet applied to every widget)
// and the main window's repaint that follows, per skin, against the goal of 0.1 s.
//   piaobao-bench-skin [--runs N]      (run under xvfb-run -a, or QT_QPA_PLATFORM=offscreen)
#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "benchcommon.h"
#include "core/myhelper.h"
#include "maintenance/skincatalog.h"
#include "maintenance/skinlayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("piaobao"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Rounds over all skins (3)."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    AppSetup::InstallLanguageAndFonts(app);
    QTemporaryDir temp;
    QString error;
    if (!AppSetup::PrepareDataFolder(temp.filePath(QStringLiteral("Data")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    MyHelper::CurrentUserName = QStringLiteral("admin");
    MyHelper::CurrentRealName = QStringLiteral("系统管理员");
    MyHelper::CurrentPower = MyHelper::kRoleAdmin;
    MyHelper::SkipExitBackup = true;

    TfrmMain window;
    window.CreateWindows();
    window.show();
    QCoreApplication::processEvents();
    std::printf("widgets in the program: %lld\n", static_cast<long long>(QApplication::allWidgets().size()));

    const QStringList captions = SkinCatalog::Captions();
    QVector<double> restyle, repaint, total;
    for (int run = 0; run < runs; ++run) {
        for (const QString& caption : captions) {
            QElapsedTimer timer;
            timer.start();
            SkinLayer::SetSkinName(SkinCatalog::InternalName(caption));
            const double styled = timer.nsecsElapsed() / 1e6;
            QCoreApplication::processEvents();
            window.repaint();
            const double all = timer.nsecsElapsed() / 1e6;
            restyle << styled;
            repaint << all - styled;
            total << all;
        }
    }
    BenchCommon::PrintTimes("restyle (palette + style sheet)", restyle);
    BenchCommon::PrintTimes("events and main window repaint", repaint);
    BenchCommon::PrintTimes("skin switch, whole", total);
    return 0;
}
