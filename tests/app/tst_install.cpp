#include "app/appicon.h"
#include "app/tfrmmain.h"
#include "common/fakeshell.h"
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "users/tfrmlogin.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

// The program as an installed package meets it: --help and --version on a terminal
// without a display, the first start of a copy under /usr or of a portable copy, the
// icon, and the help menu's way to the Data folder.
class TestInstall : public QObject
{
    Q_OBJECT
private:
    // A terminal session: no display of any kind, and no offscreen platform from CTest.
    static QProcessEnvironment withoutDisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        return env;
    }

private Q_SLOTS:
    void versionAndHelpWithoutDisplay()
    {
        for (const char* option : {"--version", "-v"}) {
            const ProgramRun run = RunProgramAt(QStringLiteral(PIAOBAO_EXE), {QString::fromLatin1(option)}, withoutDisplay());
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(QRegularExpression(QStringLiteral("^piaobao V\\d{8}\\n$")).match(run.out).hasMatch(), qPrintable(run.out));
        }
        for (const char* option : {"--help", "-h"}) {
            const ProgramRun run = RunProgramAt(QStringLiteral(PIAOBAO_EXE), {QString::fromLatin1(option)}, withoutDisplay());
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.out.contains(QStringLiteral("用法 / Usage: piaobao")), qPrintable(run.out));
            QVERIFY(run.out.contains(QStringLiteral("选项 / Options:")));
        }
    }

    // Each option with its description, however Qt wraps it: the description names
    // the option in Chinese and in English, and the options other systems use are there.
    void everyOptionInBothLanguages()
    {
        const ProgramRun run = RunProgram({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.mid(run.out.indexOf(QStringLiteral("选项 / Options:"))).split('\n').mid(1);
        QMap<QString, QString> described; // "--name" → the whole description
        QString current;
        // Option lines start two blanks in; a wrapped description goes on much further in,
        // and may itself begin with an option's name.
        const QRegularExpression optionLine(QStringLiteral("^  (?:-\\w, )?(--[\\w-]+)(?: <[^>]+>)?\\s*(.*)$"));
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = optionLine.match(line);
            if (m.hasMatch()) {
                current = m.captured(1);
                described[current] = m.captured(2);
            } else if (!current.isEmpty()) {
                described[current] += QLatin1Char(' ') + line.trimmed();
            }
        }
        for (const char* name : {"--help", "--version", "--data", "--export-pdf", "--export-png", "--new-note", "--user",
                                 "--upload-to-server", "--import-customers", "--import-products", "--export-customers", "--export-products", "--out", "--template"})
            QVERIFY2(described.contains(QString::fromLatin1(name)), name);
        const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        const QRegularExpression english(QStringLiteral(" / .*[A-Za-z]{3,}"));
        for (auto it = described.cbegin(); it != described.cend(); ++it) {
            QVERIFY2(it.value().contains(chinese), qPrintable(it.key() + ": " + it.value()));
            QVERIFY2(it.value().contains(english), qPrintable(it.key() + ": " + it.value()));
        }
        // The manual page the package installs documents every option --help lists.
        QFile manual(QStringLiteral(PIAOBAO_MANUAL));
        QVERIFY2(manual.open(QIODevice::ReadOnly), PIAOBAO_MANUAL);
        const QString page = QString::fromUtf8(manual.readAll()).remove(QStringLiteral("\\"));
        for (auto it = described.cbegin(); it != described.cend(); ++it)
            QVERIFY2(page.contains(it.key()), qPrintable(it.key() + QStringLiteral(" 不在手册页 piaobao.1 中")));
    }

    // A copy of the executable in a package's layout (metadata in ../share) keeps its
    // data in the user's data location, even when it could write beside itself, as
    // root can; a portable copy makes Data beside itself. Both on their first start.
    void firstStartMakesTheDataFolder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed under usr") << true;
        QTest::newRow("portable copy") << false;
    }

    void firstStartMakesTheDataFolder()
    {
        QFETCH(bool, installed);
#ifdef Q_OS_WIN
        // The user's folder there is the system's %APPDATA%, which HOME does not move.
        if (installed)
            QSKIP("the installed layout under usr/ is the Debian package's");
#endif
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath("usr/bin") && dir.mkpath("home"));
        const QString program = dir.filePath("usr/bin/piaobao");
        QVERIFY(QFile::copy(QStringLiteral(PIAOBAO_EXE), program));
        if (installed) {
            QVERIFY(dir.mkpath("usr/share/metainfo"));
            QVERIFY(QFile::copy(QFINDTESTDATA("../../packaging/" + DataPaths::ApplicationId() + ".metainfo.xml"),
                                dir.filePath("usr/share/metainfo/" + DataPaths::ApplicationId() + ".metainfo.xml")));
        }
        QFile note(dir.filePath("note.json"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(R"({"customer":"甲","date":"2026-12-13 09:30:00","lines":[{"product":"货品","unit":"个","quantity":"2","price":"1.10"}]})");
        note.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.filePath("home"));
        env.remove("XDG_DATA_HOME");
        const ProgramRun run = RunProgramAt(program, {"--new-note", note.fileName()}, env);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(!run.out.trimmed().isEmpty());

        const QString user = dir.filePath("home/.local/share/piaobao/Data");
        const QString beside = dir.filePath("usr/bin/Data");
        QCOMPARE(QFileInfo::exists(user + "/Data.db"), installed);
        QCOMPARE(QFileInfo::exists(beside + "/Data.db"), !installed);
        QVERIFY(QFileInfo::exists((installed ? user : beside) + "/Config.ini"));
    }

    void oneIconForEveryWindow()
    {
#ifdef Q_OS_WIN
        if (!QImageReader::supportedImageFormats().contains("svg"))
            QSKIP("this Qt has no SVG image plug-in (the Windows build so far)");
#endif
        AppIcon::Install();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // Drawn, not an empty frame: the middle of the note is opaque.
        const QImage image = icon.pixmap(QSize(64, 64)).toImage();
        QCOMPARE(image.size(), QSize(64, 64));
        QCOMPARE(qAlpha(image.pixel(32, 32)), 255);

        TestDataFolder data;
        QVERIFY(data.ok());
        TfrmLogin login;
        TfrmMain main;
        QCOMPARE(login.windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(main.windowIcon().cacheKey(), icon.cacheKey());
    }

    void helpMenuShowsAndOpensTheDataFolder()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        MyHelper::CurrentRealName = QStringLiteral("张三");
        MyHelper::CurrentPower = QStringLiteral("管理员");
        FakeShell shell;
        TfrmMain main;
        QAction* entry = nullptr;
        for (QAction* action : main.mniHelper->actions())
            if (action->text() == QStringLiteral("数据目录"))
                entry = action;
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(shell.infos.size(), 1);
        QVERIFY2(shell.infos.first().contains(QDir::toNativeSeparators(data.path())), qPrintable(shell.infos.first()));
        QCOMPARE(shell.openedFolders, QStringList{DataPaths::DataFolder()});
        QVERIFY(shell.errors.isEmpty());

        // Backups go beside the Data folder unless a folder was chosen.
        main.show();
        QCOMPARE(MyHelper::BackupFolder, QDir(data.root()).filePath(QStringLiteral("沃岚票宝自由版（备份目录）")));
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
