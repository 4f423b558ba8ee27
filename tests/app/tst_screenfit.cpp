// The program on the most common office laptop screen, 1366×768: the main window, every
// secondary window, the template designer and the dialogs open inside the area left
// by the task bar, and a remembered place counts only while it is on a screen.
#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "common/fakeshell.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "core/screenfit.h"
#include "core/secondarywindow.h"
#include "printing/report/designerwindow.h"
#include "printing/tfrmtemplate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// A 1366×768 screen less the 40 pixels a task bar takes at its foot: the offscreen
// screen has no task bar, so it is made as small as the area a desktop leaves.
const QRect kScreen(0, 0, 1366, 728);

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 “%2” at %3,%4 %5×%6 (smallest %7×%8)")
        .arg(w->metaObject()->className(), w->windowTitle())
        .arg(w->frameGeometry().x())
        .arg(w->frameGeometry().y())
        .arg(w->frameGeometry().width())
        .arg(w->frameGeometry().height())
        .arg(w->minimumSizeHint().width())
        .arg(w->minimumSizeHint().height());
}

void verifyInside(const QWidget* w)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(describe(w)));
    // Not squeezed below what its contents need either.
    QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
             qPrintable(describe(w)));
}
} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kScreen);
        AppSetup::InstallLanguageAndFonts(*qApp); // as the program starts, window fitting included
    }

    void init()
    {
        QString error;
        QDir(m_dir.filePath("Data")).removeRecursively();
        QVERIFY2(AppSetup::PrepareDataFolder(m_dir.filePath("Data"), &error), qPrintable(error));
        MyHelper::CurrentRealName = QStringLiteral("张三");
        MyHelper::CurrentPower = MyHelper::kRoleAdmin;
        MyHelper::SkipExitBackup = true;
    }

    void everyWindowFits()
    {
        FakeShell shell;
        TfrmMain main;
        main.CreateWindows();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        verifyInside(&main);
        for (SecondaryWindow* window : main.findChildren<SecondaryWindow*>()) {
            window->showWindow();
            verifyInside(window);
            window->hide();
        }
        // The template designer, opened from 打印模板.
        main.frmTemplate->showWindow();
        QTableView* grid = main.frmTemplate->findChild<QTableView*>();
        QVERIFY(grid && grid->model()->rowCount() > 0);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        main.frmTemplate->sgDblClick();
        QVERIFY(main.frmTemplate->designer());
        QTRY_VERIFY(main.frmTemplate->designer()->isVisible());
        verifyInside(main.frmTemplate->designer());
        main.frmTemplate->designer()->close();

        // A dialog far too large for the screen is brought inside it.
        QDialog big(&main);
        big.resize(1600, 1000);
        big.move(-300, 500);
        big.show();
        verifyInside(&big);
    }

    // The main window comes back where it was left while that place is on a screen;
    // a place on a screen since unplugged is forgotten.
    void rememberedPlaceOnlyWhileOnAScreen_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << "100,60,1000,600" << true;
        QTest::newRow("on a second monitor, unplugged") << "1500,100,1000,700" << false;
        QTest::newRow("above the screen") << "100,-400,900,600" << false;
        QTest::newRow("no number") << "1,2,x,4" << false;
    }
    void rememberedPlaceOnlyWhileOnAScreen()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, kept);
        FakeShell shell;
        QVERIFY(IniHelper::WriteString("Main", "WindowRect", remembered));
        TfrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        verifyInside(&main);
        if (kept)
            QCOMPARE(main.geometry(), QRect(100, 60, 1000, 600));
        // Closing remembers the place it was left at.
        main.move(120, 80);
        const QRect left = main.normalGeometry();
        QVERIFY(main.close());
        QCOMPARE(IniHelper::ReadString("Main", "WindowRect", QString()),
                 QStringLiteral("%1,%2,%3,%4").arg(left.x()).arg(left.y()).arg(left.width()).arg(left.height()));
    }
};

int main(int argc, char** argv)
{
    // A screen of the laptop's size, whatever the machine's display.
#ifdef Q_OS_WIN
    // The platform's arguments are split at colons: a drive letter would cut the file's
    // name, so the file is named relative to the working folder there.
    QTemporaryDir config(QStringLiteral("screenfit-XXXXXX"));
    const QString file = QStringLiteral("%1/screens.json").arg(QDir::current().relativeFilePath(config.path()));
#else
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("screens.json"));
#endif
    QFile json(file);
    if (!json.open(QIODevice::WriteOnly)
        || json.write(R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":728,)"
                      R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})") < 0
        || !json.flush())
        return 2;
    json.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(file));
    QApplication app(argc, argv);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
