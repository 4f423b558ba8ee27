// A fresh start to the sign-in window, against the floor of any Qt program: a bare
// window, a small program of its own (barewindow.cpp). Each is a process, started and
// timed from outside until it says its window is exposed; the program's run makes a new
// Data folder every time, and with --data opens that (large) folder too, interleaved
// with the others.
//   piaobao-bench-startup [--runs N] [--data DIR]
#include "app/appsetup.h"
#include "benchcommon.h"
#include "users/tfrmlogin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

namespace {

// Says "shown" once the window is on the screen, then quits.
class ExposeWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                std::puts("shown");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        }
        return false;
    }
};

int child(int argc, char* argv[], const QString& folder)
{
    QApplication app(argc, argv);
    ExposeWatch watch;
    // What main() does before the sign-in window.
    QApplication::setApplicationName(QStringLiteral("piaobao"));
    AppSetup::InstallLanguageAndFonts(app);
    QString error;
    if (!AppSetup::PrepareDataFolder(folder, &error, nullptr, nullptr, true)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TfrmLogin login;
    login.winId();
    login.windowHandle()->installEventFilter(&watch);
    login.show();
    return app.exec();
}

double timeChild(const QString& executable, const QStringList& arguments)
{
    QProcess process;
    QElapsedTimer t;
    t.start();
    process.start(executable, arguments);
    if (!process.waitForReadyRead(30000))
        return -1;
    const double ms = t.nsecsElapsed() / 1e6;
    process.waitForFinished(30000);
    return process.readAllStandardOutput().contains("shown") || ms > 0 ? ms : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child-program") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each (7)."), QStringLiteral("N"),
                                  QStringLiteral("7"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("A Data folder to open as well."),
                                  QStringLiteral("DIR"));
    parser.addOption(runs);
    parser.addOption(data);
    parser.process(app);
    const int n = qMax(5, parser.value(runs).toInt());
    const QString self = QCoreApplication::applicationFilePath();
    QVector<double> bare, text, program, large;
    for (int i = 0; i < n; ++i) {
        bare << timeChild(QStringLiteral(PIAOBAO_BARE_WINDOW), {});
        text << timeChild(QStringLiteral(PIAOBAO_BARE_WINDOW), {QStringLiteral("--text")});
        QTemporaryDir dir;
        program << timeChild(self, {QStringLiteral("--child-program"), dir.filePath(QStringLiteral("Data"))});
        if (parser.isSet(data))
            large << timeChild(self, {QStringLiteral("--child-program"), parser.value(data)});
    }
    std::printf("start to first window exposed, %d runs each (QT_QPA_PLATFORM=%s)\n", n,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default" : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    BenchCommon::PrintTimes("  bare Qt window", bare);
    BenchCommon::PrintTimes("  bare window, one line of Chinese", text);
    BenchCommon::PrintTimes("  sign-in window, fresh Data folder", program);
    std::printf("  = %.2f x the bare window (medians; target <= 4)\n",
                BenchCommon::Median(program) / std::max(0.001, BenchCommon::Median(bare)));
    std::printf("  = %.2f x the bare window with text (medians)\n",
                BenchCommon::Median(program) / std::max(0.001, BenchCommon::Median(text)));
    if (!large.isEmpty()) {
        BenchCommon::PrintTimes("  sign-in window, the given Data folder", large);
        std::printf("  = %.2f x the bare window, %.2f x the fresh folder (medians; target <= 2 x the bare window)\n",
                    BenchCommon::Median(large) / std::max(0.001, BenchCommon::Median(bare)),
                    BenchCommon::Median(large) / std::max(0.001, BenchCommon::Median(program)));
        std::printf("  = %.2f x the bare window with text (medians)\n",
                    BenchCommon::Median(large) / std::max(0.001, BenchCommon::Median(text)));
    }
    return 0;
}
