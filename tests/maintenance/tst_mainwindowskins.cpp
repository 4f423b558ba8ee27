// The skin menu, window state, exit backup and chosen backup folder on the real main
// window, across restarts (a restart is a new TfrmMain on the same Data folder).
#include "app/appsetup.h"
#include "app/tfrmmain.h"
#include "core/texttone.h"
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "delivery/deliveryeditor.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "maintenance/skincatalog.h"
#include "maintenance/skinlayer.h"
#include "maintenance/skinmenu.h"
#include "maintenance/tfrmdatabasebackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <cmath>
#include <memory>

namespace {

// Name of the ini section that all settings in these tests use.
const QString kMain = QStringLiteral("Main");

// Clicks an item of a menu the way a user does: open the menu, click the item.
void clickItem(QMenu* menu, QAction* item)
{
    // The popup is at a fixed point; the test waits until it is exposed so actionGeometry refers
    // to the drawn menu.
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // A triggered item closes the menu asynchronously, so QTRY keeps polling until it is hidden.
    QTRY_VERIFY(!menu->isVisible());
}

// The ticked items of the skin menu, in menu order.
QStringList tickedItems(QMenu* menu)
{
    // Counts the master switch along with the skin items, so a result holding the switch plus one
    // skin means the skinned look is on.
    QStringList list;
    for (QAction* a : menu->actions())
        if (a->isChecked())
            list << a->text();
    return list;
}

// The contrast a field's text has as drawn: the field's colour is the commonest inside
// its frame, the text's the pixel that stands furthest from it.
double drawnContrast(QWidget* field, QString* colours)
{
    // The grab is in device pixels, so the 4-pixel frame inset is scaled: at a ratio of 1.5 that
    // is qCeil(6.0) = 6 pixels off each side.
    const QImage image = field->grab().toImage();
    const int frame = qCeil(4 * image.devicePixelRatio());
    const QRect inside = image.rect().adjusted(frame, frame, -frame, -frame);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    // Starts from a key that may be absent (count 0); the loop then takes the colour with the
    // highest count as the field's ground.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // The contrast of a colour with itself is 1, so a field drawn in a single colour returns 1
    // with ink equal to the ground.
    double best = 1;
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = TextTone::Contrast(QColor(it.key()), QColor(background));
        if (ratio > best) {
            best = ratio;
            ink = it.key();
        }
    }
    *colours = QColor(ink).name() + QStringLiteral(" on ") + QColor(background).name();
    return best;
}

QStringList backupsIn(const QString& folder)
{
    // Only files named like backups, sorted by name; since the name holds the date and time, this
    // is also time order.
    return QDir(folder).entryList({QStringLiteral("Data_*.bak")}, QDir::Files, QDir::Name);
}

// A window with every part a skin colours: menu bar, buttons, fields, a grid with a
// selected row, a group box and the two title-bar items.
class Specimen : public QMainWindow
{
public:
    QMenu* menu = nullptr;
    QTableWidget* grid = nullptr;

    Specimen()
    {
        resize(640, 400);
        // Actions: 0 is the switch, 1 the separator, and each skin caption follows from index 2.
        menu = menuBar()->addMenu(QStringLiteral("界面样式"));
        auto* on = menu->addAction(QStringLiteral("美化界面"));
        on->setCheckable(true);
        on->setChecked(true);
        menu->addSeparator();
        for (const QString& caption : SkinCatalog::Captions()) {
            auto* item = menu->addAction(caption);
            item->setCheckable(true);
        }
        // Index 5 is the fourth skin caption ticked, and index 3, the second, is made active, so
        // both the ticked and the hover look are drawn.
        menu->actions().at(5)->setChecked(true);
        menu->setActiveAction(menu->actions().at(3));
        for (const char* caption : {"系统功能", "基础资料", "打印设置", "打印模板", "销售统计", "帮助"})
            menuBar()->addMenu(QString::fromUtf8(caption));
        // The corner widget holds the calculator button and the user label found at the right of
        // the real menu bar.
        auto* corner = new QWidget(menuBar());
        auto* cornerLayout = new QHBoxLayout(corner);
        cornerLayout->setContentsMargins(0, 0, 8, 0);
        auto* calc = new QToolButton(corner);
        calc->setText(QStringLiteral("计算器"));
        calc->setAutoRaise(true);
        cornerLayout->addWidget(calc);
        cornerLayout->addWidget(new QLabel(QStringLiteral("当前用户：系统管理员 [ 管理员 ]"), corner));
        menuBar()->setCornerWidget(corner, Qt::TopRightCorner);

        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        auto* box = new QGroupBox(QStringLiteral("送货单编辑"), central);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->addWidget(new QLabel(QStringLiteral("客户名称："), box));
        auto* combo = new QComboBox(box);
        combo->setEditable(true);
        combo->addItem(QStringLiteral("沃岚商贸有限公司"));
        boxLayout->addWidget(combo, 1);
        auto* edit = new QLineEdit(QStringLiteral("13800000000"), box);
        boxLayout->addWidget(edit);
        auto* check = new QCheckBox(QStringLiteral("打印预览"), box);
        check->setChecked(true);
        boxLayout->addWidget(check);
        layout->addWidget(box);
        grid = new QTableWidget(6, 4, central);
        grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("送货单号"), QStringLiteral("总金额"),
                                         QStringLiteral("客户名称")});
        grid->verticalHeader()->setVisible(false);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        for (int r = 0; r < 6; ++r) {
            grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            grid->setItem(r, 1, new QTableWidgetItem(QStringLiteral("SH1605240%1").arg(r + 1)));
            grid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("%1.00").arg(1200 + r * 35)));
            grid->setItem(r, 3, new QTableWidgetItem(QStringLiteral("客户%1").arg(r + 1)));
        }
        grid->horizontalHeader()->setStretchLastSection(true);
        // Row 2 stays selected; the skin check reads the highlight colour from it.
        grid->selectRow(2);
        layout->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* add = new QPushButton(QStringLiteral("添加送货单"), central);
        add->setDefault(true);
        buttons->addWidget(add);
        buttons->addWidget(new QPushButton(QStringLiteral("预览送货单"), central));
        auto* off = new QPushButton(QStringLiteral("删除送货单"), central);
        // A disabled button is included so the skin's disabled look is in the picture.
        off->setEnabled(false);
        buttons->addWidget(off);
        layout->addLayout(buttons);
        setCentralWidget(central);
    }
};

} // namespace

class TestMainWindowSkins : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noKeysGiveNotesSport();
    void clickingATickedSkinKeepsIt();
    void skinChosenWhileOffShowsWhenOn();
    void unknownSkinTicksNothing();
    void windowStateIsRemembered();
    void everyCloseAfterAChangeLeavesOneBackup();
    void chosenBackupFolderSurvivesARestart();
    void everySkinIsApplied();
    void readOnlyFieldsStayReadable();

private:
    // Made anew in init and released in cleanup, so every test gets its own data folder and shell;
    // the shell goes first.
    std::unique_ptr<TestDataFolder> m_data;
    std::unique_ptr<FakeShell> m_shell;
};

void TestMainWindowSkins::initTestCase()
{
    AppSetup::InstallLanguageAndFonts(*qApp);
}

void TestMainWindowSkins::init()
{
    // A style sheet Qt cannot parse is only warned about, and then not applied.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("stylesheet|style sheet"),
                                            QRegularExpression::CaseInsensitiveOption));
    m_data = std::make_unique<TestDataFolder>();
    QVERIFY(m_data->ok());
    m_shell = std::make_unique<FakeShell>();
    MyHelper::CurrentUserName = QStringLiteral("admin");
    MyHelper::CurrentRealName = QStringLiteral("系统管理员");
    MyHelper::CurrentPower = MyHelper::kRoleAdmin;
    MyHelper::SkipExitBackup = false;
    // The backup folder is set in the ini file before any main window is built, so the windows
    // find it there.
    IniHelper::WriteString(kMain, QStringLiteral("DatabaseBackupPath"), m_data->root() + QStringLiteral("/备份"));
    // The fixed time gives exit backups the name Data_2016_05_24_13：45：09.bak.
    Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(13, 45, 9)));
}

void TestMainWindowSkins::cleanup()
{
    Clock::SetFixedNow(QDateTime());
    MyHelper::SkipExitBackup = false;
    m_shell.reset();
    m_data.reset();
}

void TestMainWindowSkins::noKeysGiveNotesSport()
{
    TfrmMain w;
    // With no settings written, the switch is on and the default skin is ticked.
    QCOMPARE(tickedItems(w.mniSkin), (QStringList{QStringLiteral("美化界面"), QStringLiteral("Notes Sport")}));
    QVERIFY(SkinLayer::IsActive());
    // SkinName is the internal name, with the " (internal)" suffix; EffectiveSkin is the caption
    // in use.
    QCOMPARE(SkinLayer::SkinName(), QStringLiteral("Notes Sport (internal)"));
    QCOMPARE(SkinLayer::EffectiveSkin(), QStringLiteral("Notes Sport"));
    QVERIFY(!qApp->styleSheet().isEmpty());
    // Starting writes nothing.
    QCOMPARE(IniHelper::ReadString(kMain, QStringLiteral("Skin"), QStringLiteral("-")), QStringLiteral("-"));
    // Menu order and names as the menu gives them.
    QStringList captions;
    for (QAction* a : w.mniSkin->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The switch, a separator, then the catalogue's captions in order.
    const QStringList expected = QStringList{QStringLiteral("美化界面"), QStringLiteral("-")} + SkinCatalog::Captions();
    QCOMPARE(captions, expected);
    QCOMPARE(w.skinMenu->mniFrog->text(), QStringLiteral("The Frog"));
    QCOMPARE(w.skinMenu->mniNotesLeather->objectName(), QStringLiteral("mniNotesLeather"));
}

void TestMainWindowSkins::clickingATickedSkinKeepsIt()
{
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Clicking the skin that is already ticked must leave it ticked and still store it in the ini
    // file.
    clickItem(w.mniSkin, w.skinMenu->mniNotesSport);
    QCOMPARE(tickedItems(w.mniSkin), (QStringList{QStringLiteral("美化界面"), QStringLiteral("Notes Sport")}));
    QCOMPARE(IniHelper::ReadString(kMain, QStringLiteral("Skin"), QStringLiteral("-")), QStringLiteral("Notes Sport"));
    // Another skin replaces the tick; the switch keeps its own.
    clickItem(w.mniSkin, w.skinMenu->mniSapphire);
    QCOMPARE(tickedItems(w.mniSkin), (QStringList{QStringLiteral("美化界面"), QStringLiteral("Sapphire")}));
    QCOMPARE(SkinLayer::EffectiveSkin(), QStringLiteral("Sapphire"));
    QCOMPARE(IniHelper::ReadString(kMain, QStringLiteral("Skin"), QString()), QStringLiteral("Sapphire"));
    // Triggered without the menu open (a shortcut, say): the same.
    w.skinMenu->mniUbuntu->trigger();
    QCOMPARE(tickedItems(w.mniSkin), (QStringList{QStringLiteral("美化界面"), QStringLiteral("Ubuntu")}));
    QCOMPARE(SkinLayer::EffectiveSkin(), QStringLiteral("Ubuntu"));
}

void TestMainWindowSkins::skinChosenWhileOffShowsWhenOn()
{
    {
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickItem(w.mniSkin, w.skinMenu->mniActiveSkin);
        QVERIFY(!w.skinMenu->mniActiveSkin->isChecked());
        QVERIFY(!IniHelper::ReadBool(kMain, QStringLiteral("ActiveSkin"), true));
        // Off is the platform's plain look.
        QCOMPARE(SkinLayer::EffectiveSkin(), QString());
        QVERIFY(qApp->styleSheet().isEmpty());
        // With the switch off the application palette must equal the style's standard palette, not
        // be left over from the last skin.
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 QApplication::style()->standardPalette().color(QPalette::Window));

        // A skin picked while off is ticked and stored but not applied.
        clickItem(w.mniSkin, w.skinMenu->mniVista);
        QCOMPARE(tickedItems(w.mniSkin), QStringList{QStringLiteral("Vista")});
        QCOMPARE(SkinLayer::EffectiveSkin(), QString()); // still off
        QCOMPARE(IniHelper::ReadString(kMain, QStringLiteral("Skin"), QString()), QStringLiteral("Vista"));

        clickItem(w.mniSkin, w.skinMenu->mniActiveSkin);
        QCOMPARE(SkinLayer::EffectiveSkin(), QStringLiteral("Vista"));
        // Turning the switch back on applies the stored skin at once; its highlight colour shows
        // in the palette.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(QStringLiteral("#cce8ff")));
    }
    // Restart: the plain look first, then the main window restores Vista.
    SkinLayer::Configure(false, QString());
    {
        TfrmMain w;
        QCOMPARE(tickedItems(w.mniSkin), (QStringList{QStringLiteral("美化界面"), QStringLiteral("Vista")}));
        QCOMPARE(SkinLayer::EffectiveSkin(), QStringLiteral("Vista"));
        // And once more with the switch off.
        clickItem(w.mniSkin, w.skinMenu->mniActiveSkin);
    }
    {
        TfrmMain w;
        QCOMPARE(tickedItems(w.mniSkin), QStringList{QStringLiteral("Vista")});
        QCOMPARE(SkinLayer::EffectiveSkin(), QString());
    }
}

void TestMainWindowSkins::unknownSkinTicksNothing()
{
    // A skin name that isn't in the catalogue, as might be left in the ini file.
    IniHelper::WriteString(kMain, QStringLiteral("Skin"), QStringLiteral("Office 2007"));
    TfrmMain w;
    QCOMPARE(tickedItems(w.mniSkin), QStringList{QStringLiteral("美化界面")});
    // The unknown name is still carried as the internal name, but it resolves to no effective skin
    // and ticks no item.
    QCOMPARE(SkinLayer::SkinName(), QStringLiteral("Office 2007 (internal)"));
    QCOMPARE(SkinLayer::EffectiveSkin(), QString());
    // Choosing a real skin mends it.
    clickItem(w.mniSkin, w.skinMenu->mniEmerald);
    QCOMPARE(SkinLayer::EffectiveSkin(), QStringLiteral("Emerald"));
}

void TestMainWindowSkins::windowStateIsRemembered()
{
    // 1 in the ini file opens the window maximized.
    IniHelper::WriteInteger(kMain, QStringLiteral("WindowState"), 1);
    {
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isMaximized());
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        // Minimizing doesn't overwrite the stored state, so the window still comes back maximized.
        QCOMPARE(IniHelper::ReadInteger(kMain, QStringLiteral("WindowState"), -1), 1);
        w.showNormal();
        QTRY_VERIFY(!w.isMaximized() && !w.isMinimized());
        // Returning to normal stores 0, which the window built next reads.
        QCOMPARE(IniHelper::ReadInteger(kMain, QStringLiteral("WindowState"), -1), 0);
    }
    TfrmMain again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(!again.isMaximized());
}

void TestMainWindowSkins::everyCloseAfterAChangeLeavesOneBackup()
{
    const QString folder = m_data->root() + QStringLiteral("/备份");
    {
        TfrmMain w;
        // CreateWindows builds the child windows, the backup window among them, so closing runs
        // the exit backup.
        w.CreateWindows();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.close());
    }
    // A server database is backed up on the server, never at a workstation's close.
    if (TestEngine::IsServer()) {
        QVERIFY(backupsIn(folder).isEmpty());
        return;
    }
    QCOMPARE(backupsIn(folder), QStringList{QStringLiteral("Data_2016_05_24_13：45：09.bak")});
    // A session that only looked leaves nothing new: the last copy holds it all.
    Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(13, 47, 0)));
    {
        TfrmMain w;
        w.CreateWindows();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.close());
    }
    QCOMPARE(backupsIn(folder).size(), 1);
    Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(13, 50, 0)));
    {
        TfrmMain w;
        w.CreateWindows();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A row inserted during the session makes the close at 13:50 copy again.
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark(Name) values('加急')")));
        QVERIFY(w.close());
    }
    QCOMPARE(backupsIn(folder).size(), 2);
    // After a restore the program ends without one.
    Clock::SetFixedNow(QDateTime(QDate(2016, 5, 24), QTime(14, 0, 0)));
    {
        TfrmMain w;
        w.CreateWindows();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Remark(Name) values('慢发')")));
        // With SkipExitBackup set, as a restore sets it, the close writes nothing even though data
        // changed.
        MyHelper::SkipExitBackup = true;
        QVERIFY(w.close());
    }
    QCOMPARE(backupsIn(folder).size(), 2);
    QVERIFY(m_shell->infos.isEmpty());
}

void TestMainWindowSkins::chosenBackupFolderSurvivesARestart()
{
    const QString chosen = QDir::toNativeSeparators(m_data->root() + QStringLiteral("/选定目录"));
    {
        TfrmMain w;
        w.CreateWindows();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        m_shell->folderAnswers << chosen;
        // The picker gets the queued folder, which is then stored through the backup window.
        QTest::mouseClick(w.frmDatabaseBackup->imgSelect, Qt::LeftButton);
        // Clearing the global stands in for the end of the process, so the next window has to read
        // the folder back from the ini file.
        MyHelper::BackupFolder.clear(); // the process ends
        // Skips the exit backup at this window's close so it can't create files or folders in the
        // chosen place; it is turned back on before the restart.
        MyHelper::SkipExitBackup = true;
    }
    MyHelper::SkipExitBackup = false;
    TfrmMain w;
    w.CreateWindows();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(MyHelper::BackupFolder, chosen);
    // Goes through the system menu's handler to open the backup window as a user would.
    w.mniSystemClick(w.mniSystem->actions().at(1)); // "备份数据"
    QCOMPARE(w.frmDatabaseBackup->edtPath->text(), chosen);
    QVERIFY(w.frmDatabaseBackup->isVisible());
    // Set again so the close at the end of the test writes no exit backup.
    MyHelper::SkipExitBackup = true;
}

void TestMainWindowSkins::everySkinIsApplied()
{
    // Set PIAOBAO_SKIN_SHOTS to a folder to look at every skin as a picture.
    const QString shots = qEnvironmentVariable("PIAOBAO_SKIN_SHOTS");
    Specimen specimen;
    specimen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&specimen));
    QList<QImage> looks;
    // The plain look comes first (empty caption, switch off), then every skin caption, so the
    // plain look is compared too.
    for (const QString& caption : QStringList{QString()} + SkinCatalog::Captions()) {
        // The switch is on exactly when there is a caption; EffectiveSkin must then equal that
        // caption, or be empty for the plain look.
        SkinLayer::Configure(!caption.isEmpty(), SkinCatalog::InternalName(caption));
        QCOMPARE(SkinLayer::EffectiveSkin(), caption);
        // Lets the change of style and palette reach the widgets before the grab.
        QApplication::processEvents();
        const QImage window = specimen.grab().toImage();
        // The menu is popped up just below the menu bar, with its third skin item made active so a
        // hovered item is in the picture.
        specimen.menu->popup(specimen.mapToGlobal(QPoint(4, specimen.menuBar()->height())));
        QVERIFY(QTest::qWaitForWindowExposed(specimen.menu));
        specimen.menu->setActiveAction(specimen.menu->actions().at(4));
        const QImage menu = specimen.menu->grab().toImage();
        specimen.menu->hide();

        if (!caption.isEmpty()) {
            SkinCatalog::Look look;
            QVERIFY(SkinCatalog::FindLook(SkinCatalog::InternalName(caption), &look));
            // The selected row shows the skin's selection colour, the menu its own colour.
            const QRect row = specimen.grid->visualRect(specimen.grid->model()->index(2, 1));
            // The sample point is 3 pixels in from the top-right of row 2, column 1, mapped into
            // window coordinates and scaled by the device pixel ratio, since the grab is in device
            // pixels.
            const QPoint inRow = specimen.grid->viewport()->mapTo(&specimen, row.topLeft() + QPoint(row.width() - 3, 3));
            QCOMPARE(QColor(window.pixel(inRow * window.devicePixelRatio())).name(), look.colours.highlight.name());
            // Row 2 near the top middle of the menu must show the menu colour the catalogue gives
            // for the skin.
            QCOMPARE(QColor(menu.pixel(menu.width() / 2, 2)).name(), look.colours.menu.name());
        }
        looks << window;
        if (!shots.isEmpty()) {
            // The sheet has the window on the left, a 10-pixel gap, then the menu, on white, as
            // tall as the taller of the two.
            QImage sheet(window.width() + menu.width() + 10, std::max(window.height(), menu.height()),
                         QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter p(&sheet);
            p.drawImage(0, 0, window);
            p.drawImage(window.width() + 10, 0, menu);
            p.end();
            QDir().mkpath(shots);
            sheet.save(QDir(shots).filePath((caption.isEmpty() ? QStringLiteral("plain") : caption) + QStringLiteral(".png")));
        }
    }
    // Eleven looks, no two alike.
    for (int i = 0; i < looks.size(); ++i)
        for (int j = i + 1; j < looks.size(); ++j)
            QVERIFY(looks.at(i) != looks.at(j));
}

void TestMainWindowSkins::readOnlyFieldsStayReadable()
{
    // The note's totals, the note number and the maker are written by the program only;
    // after every change of skin they must still read as well as any text.
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Fills the editor's read-only fields with sample money values so there is text to measure.
    DeliveryEditor* editor = w.page->editor();
    editor->edtTotalMoney->setText(QStringLiteral("1306.15"));
    editor->edtTotalMoneyBig->setText(QStringLiteral("壹仟叁佰零陆元壹角伍分"));
    const QList<QLineEdit*> fields = {editor->edtTotalMoney, editor->edtTotalMoneyBig, editor->edtDeliveryNO,
                                      editor->edtCreateRealName};
    // A notice in the status line (the network-share one) lies on the bar's own colour.
    auto* notice = new QLabel(QStringLiteral("数据文件在网络共享上：多台电脑同时使用时，建议改用数据库服务器模式"));
    // addWidget reparents the label to the status bar; the stretch of 1 gives it the free width.
    w.statusBar()->addWidget(notice, 1);
    w.statusBar()->show();
    // Coloured lines (the credit warning in red) lie on the window's own ground.
    editor->lblCreditWarning->setText(QStringLiteral("超出信用额度：余额加本单 12,000.00，额度 10,000.00"));
    editor->lblCreditWarning->setVisible(true);
    // The plain look comes last, so switching back from a skin is checked as well.
    for (const QString& caption : SkinCatalog::Captions() + QStringList{QString()}) {
        SkinLayer::Configure(!caption.isEmpty(), SkinCatalog::InternalName(caption));
        QApplication::processEvents();
        for (QLineEdit* field : fields) {
            QVERIFY(field->isReadOnly());
            QString colours;
            const double ratio = drawnContrast(field, &colours);
            // 4.5 is the lowest contrast allowed; a failure names the skin, the field, the colours
            // and the ratio.
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1, %2: %3, contrast %4")
                                                  .arg(caption.isEmpty() ? QStringLiteral("plain") : caption,
                                                       field->objectName(), colours)
                                                  .arg(ratio, 0, 'f', 2)));
        }
        for (QLabel* label : {notice, editor->lblCreditWarning}) {
            // Drawn by the window, so the label lies on what is really behind it.
            const QImage line = w.grab(QRect(label->mapTo(&w, QPoint(0, 0)), label->size())).toImage();
            QLabel drawn;
            // The picture is wrapped in a plain label so drawnContrast can measure it in the same
            // way as a field, frame inset included.
            drawn.setPixmap(QPixmap::fromImage(line));
            drawn.resize(line.size());
            QString colours;
            const double ratio = drawnContrast(&drawn, &colours);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1, %2: %3, contrast %4")
                                                  .arg(caption.isEmpty() ? QStringLiteral("plain") : caption,
                                                       label == notice ? QStringLiteral("status line")
                                                                       : label->objectName(),
                                                       colours)
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }
    // Set so the main window's close at the end writes no exit backup.
    MyHelper::SkipExitBackup = true;
}

QTEST_MAIN(TestMainWindowSkins)
#include "tst_mainwindowskins.moc"
