/*
 * Sets up the program's main window. It builds the menu bar and its right-hand corner items, puts
 * the delivery page in the centre, and gives that page its print, export and send handlers and its
 * receivables callbacks. Each menu item is routed by its caption to one handler per menu group,
 * which either shows a secondary window made by CreateWindows or runs an action. The window's
 * place and maximized state come from the Main settings section when the window is built, and are
 * written back on resize and close. FormShow runs on the first show only, and closing can be
 * refused while note edits are unsaved.
 */
#include "app/tfrmmain.h"

#include "delivery/deliveryeditor.h"
#include "delivery/deliverylist.h"
#include "receivables/receivableswindows.h"
#include "maintenance/tfrmdatabaseconnection.h"

#include "core/datafolder.h"
#include "core/adohelper.h"
#include "core/storage.h"
#include "core/notechannel.h"
#include "core/globalhelper.h"
#include "core/myhelper.h"
#include "core/screenfit.h"
#include "core/secondarywindow.h"
#include "delivery/tfrmdeliveryno.h"
#include "maintenance/openbackupfolder.h"
#include "maintenance/skinmenu.h"
#include "maintenance/tfrmdatabasebackup.h"
#include "maintenance/tfrmdatabaserestore.h"
#include "maintenance/tfrmhelp.h"
#include "masterdata/tfrmbaseform.h"
#include "masterdata/tfrmcustomer.h"
#include "masterdata/tfrmimportcustomer.h"
#include "masterdata/tfrmimportproduct.h"
#include "masterdata/tfrmproduct.h"
#include "masterdata/tfrmproductunit.h"
#include "masterdata/tfrmremark.h"
#include "printing/printdelivery.h"
#include "printing/sendnotedialog.h"
#include "printing/tfrmprintsetting.h"
#include "printing/tfrmtemplate.h"
#include "stats/tfrmstatdelivery.h"
#include "stats/tfrmstatsale.h"
#include "users/tfrmuser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

namespace {
// Settings section that holds the window rectangle and state, the backup folder and the HomePage
// address.
const QString kMain = QStringLiteral("Main");

// The publisher's address is the HomePage setting. None is built in: an address of our
// own invention could lead anywhere. Only web addresses are opened, never a file or a
// program a setting might name.
void openHomePage()
{
    // A missing key and a value of only spaces both end up empty, so both get the "not set"
    // message.
    const QString text = IniHelper::ReadString(kMain, QStringLiteral("HomePage"), QString()).trimmed();
    const QUrl address = QUrl::fromUserInput(text); // "www.example.com" → http://www.example.com
    const bool web = address.isValid() && !address.host().isEmpty()
                     && (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"));
    // The hint names the settings file in native separators, and both the empty and the invalid
    // message end with it.
    const QString where = QStringLiteral("请在 %1 的 [Main] 中填写 HomePage=网址（以 http:// 或 https:// 开头）。")
                              .arg(QDir::toNativeSeparators(DataPaths::ConfigFile()));
    if (text.isEmpty()) {
        GlobalHelper::ShowInfo(QStringLiteral("尚未设置软件官网地址。\r\r") + where);
        return;
    }
    if (!web) {
        GlobalHelper::ShowInfo(QStringLiteral("软件官网地址无效：%1\r\r").arg(text) + where);
        return;
    }
    // When nothing opens the address, it is shown in full so the user can copy it into a browser.
    if (!GlobalHelper::shell().openUrl(address))
        GlobalHelper::ShowInfo(QStringLiteral("无法打开网页：%1\r\r没有找到可以打开它的浏览器，请把这个地址复制到浏览器中打开。")
                                   .arg(address.toString()));
}
}

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Default size; FormCreate replaces it with the remembered rectangle or bounds it to the
    // screen.
    resize(1180, 760);
    // Menus come first because FormCreate restores the skin through skinMenu, which buildMenus
    // creates.
    buildMenus();
    page = new DeliveryPage(this);
    page->setObjectName(QStringLiteral("page"));
    // The preview flag is passed through, so one handler serves both preview and direct print.
    page->setPrintHandler([this](const QString& no, const QString& templateName, bool preview) {
        Printing::PrintDelivery(this, no, templateName, preview);
    });
    // toPdf picks the export dialog for the selected numbers; otherwise they are all printed.
    page->setPrintManyHandler([this](const QStringList& numbers, const QString& templateName, bool toPdf) {
        if (toPdf)
            Printing::ExportDeliveriesWithDialog(this, numbers, templateName);
        else
            Printing::PrintDeliveries(this, numbers, templateName);
    });
    page->setSendHandler([this](const QString& no, const QString& templateName) {
        Printing::SendToCustomer(this, no, templateName);
    });
    // The editor's credit warning and the list's balance line are taken from the receivables
    // functions, so the delivery page is not tied to that code.
    page->editor()->setCreditCheck(&Receivables::CreditWarning);
    page->list()->setBalanceLine(&Receivables::BalanceLine);
    setCentralWidget(page);
    // Runs after the page is the central widget, so the restored geometry applies to the finished
    // window.
    FormCreate();
    // Needs page, its editor and its list to exist, so it must come after they are built.
    followOtherWorkstations();
}

void TfrmMain::followOtherWorkstations()
{
    // One plain line while the server connection is down, never a box: the data layer
    // reopens it on the next statement, or as soon as the server answers again.
    auto showConnection = [this](bool lost) {
        // A lost connection shows with timeout 0, so it stays until it is replaced. The "back"
        // notice replaces only a lost notice still on screen, for 5 s, and leaves any later
        // message alone.
        if (lost)
            showStatus(ConnectionWatch::LostNotice(), 0);
        else if (statusBar()->currentMessage() == ConnectionWatch::LostNotice())
            showStatus(ConnectionWatch::BackNotice(), 5000);
    };
    connect(&ConnectionWatch::instance(), &ConnectionWatch::lostChanged, this, showConnection);
    // While this is true, the data layer sends no error report for reads lost to the server, so
    // the status line is the only place that says it. It is reset when the window is destroyed.
    ConnectionWatch::instance().setNoticeShown(true);
    connect(this, &QObject::destroyed, [] { ConnectionWatch::instance().setNoticeShown(false); });
    // A connection lost before this window existed sent its signal already, so its state is shown
    // here directly.
    if (ConnectionWatch::instance().isLost())
        showConnection(true);
    // Editor notices, such as a note saved under another number, stay for 30 s.
    connect(page->editor(), &DeliveryEditor::notice, this,
            [this](const QString& text) { showStatus(text, 30000); });
    // Owned by the window; its change signal makes the list pick up notes saved by other
    // workstations.
    noteChannel = new NoteChannel(this);
    connect(noteChannel, &NoteChannel::notesChanged, page->list(), &DeliveryList::followOtherWorkstations);
}

void TfrmMain::showStatus(const QString& text, int timeoutMs)
{
    // The status line is made with its first line; made while the window is shown, it is
    // shown by hand.
    statusBar()->show();
    // A timeout of 0 keeps the message until another replaces it.
    statusBar()->showMessage(text, timeoutMs);
}

// Each menu group has one handler that acts on the caption of the clicked item.
void TfrmMain::routeMenu(QMenu* menu, void (TfrmMain::*handler)(QAction*))
{
    // Separators are skipped. The handler compares the action's text, so a caption changed here
    // must be changed in its handler too, or the item silently does nothing.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, handler, action] { (this->*handler)(action); });
}

void TfrmMain::buildMenus()
{
    mm1 = menuBar();
    mm1->setObjectName(QStringLiteral("mm1"));

    mniSystem = mm1->addMenu(QStringLiteral("系统功能"));
    mniSystem->setObjectName(QStringLiteral("mniSystem"));
    // Each caption must match a string in mniSystemClick exactly.
    for (const char* caption : {"用户管理", "备份数据", "还原数据", "打开备份目录", "数据库连接"})
        mniSystem->addAction(QString::fromUtf8(caption));
    routeMenu(mniSystem, &TfrmMain::mniSystemClick);

    mniBaseData = mm1->addMenu(QStringLiteral("基础资料"));
    mniBaseData->setObjectName(QStringLiteral("mniBaseData"));
    for (const char* caption : {"客户信息", "产品信息", "产品单位", "送货单号", "备注信息"})
        mniBaseData->addAction(QString::fromUtf8(caption));
    mniBaseData->addSeparator();
    for (const char* caption : {"批量导入客户信息", "批量导入产品信息"})
        mniBaseData->addAction(QString::fromUtf8(caption));
    routeMenu(mniBaseData, &TfrmMain::mniBaseDataClick);

    // Two items of the menu bar itself.
    mniPrintSetting = mm1->addAction(QStringLiteral("打印设置"));
    mniPrintSetting->setObjectName(QStringLiteral("mniPrintSetting"));
    // Routed through mniSystemClick, whose "打印设置" branch matches this action's text.
    connect(mniPrintSetting, &QAction::triggered, this, [this] { mniSystemClick(mniPrintSetting); });
    mniTemplate = mm1->addAction(QStringLiteral("打印模板"));
    mniTemplate->setObjectName(QStringLiteral("mniTemplate"));
    connect(mniTemplate, &QAction::triggered, this, &TfrmMain::mniTemplateClick);

    mniStat = mm1->addMenu(QStringLiteral("销售统计"));
    mniStat->setObjectName(QStringLiteral("mniStat"));
    for (const char* caption : {"单据统计", "销量统计"})
        mniStat->addAction(QString::fromUtf8(caption));
    mniStat->addSeparator();
    // The gap report runs on the delivery list rather than opening a window.
    mniStat->addAction(QStringLiteral("单号缺号"));
    routeMenu(mniStat, &TfrmMain::mniStatClick);

    // Receivables: what customers owe, received money and monthly statements.
    mniAccounts = mm1->addMenu(QStringLiteral("往来账"));
    mniAccounts->setObjectName(QStringLiteral("mniAccounts"));
    for (const char* caption : {"收款登记", "客户余额", "客户对账单"})
        mniAccounts->addAction(QString::fromUtf8(caption));
    routeMenu(mniAccounts, &TfrmMain::mniAccountsClick);

    mniSkin = mm1->addMenu(QStringLiteral("界面样式"));
    mniSkin->setObjectName(QStringLiteral("mniSkin"));
    // Fills the skin menu; the saved skin is applied later in FormCreate.
    skinMenu = new SkinMenu(mniSkin, this);

    mniHelper = mm1->addMenu(QStringLiteral("帮助"));
    mniHelper->setObjectName(QStringLiteral("mniHelper"));
    mniHelper->addAction(QStringLiteral("帮助"));
    mniHelper->addAction(QStringLiteral("数据目录"));
    mniHelper->addSeparator();
    // The caption must match the one mniHelperClick checks before it opens the home page.
    mniHelper->addAction(QStringLiteral("沃岚软件官网"));
    routeMenu(mniHelper, &TfrmMain::mniHelperClick);

    // Qt has no title bar that takes items: the two items sit at the right end of the
    // menu bar instead.
    auto* corner = new QWidget(mm1);
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 8, 0);
    tlbrCalculator = new QToolButton(corner);
    tlbrCalculator->setObjectName(QStringLiteral("tlbrCalculator"));
    tlbrCalculator->setText(QStringLiteral("计算器"));
    tlbrCalculator->setToolTip(QStringLiteral("打开系统计算器"));
    tlbrCalculator->setAutoRaise(true);
    connect(tlbrCalculator, &QToolButton::clicked, this, &TfrmMain::tlbr1Items0Click);
    // The caption only; FormShow appends the signed-in user's name and role.
    tlbrCurrentUser = new QLabel(QStringLiteral("当前用户："), corner);
    tlbrCurrentUser->setObjectName(QStringLiteral("tlbrCurrentUser"));
    cornerLayout->addWidget(tlbrCalculator);
    cornerLayout->addSpacing(12);
    cornerLayout->addWidget(tlbrCurrentUser);
    // Set once here with the short label; FormShow sets it again after the text grows.
    mm1->setCornerWidget(corner, Qt::TopRightCorner);
}

void TfrmMain::FormCreate()
{
    if (skinMenu)
        skinMenu->RestoreSkin();
    SetCaption();
    // The place of the last session, while it is still on a screen (not on a monitor
    // since unplugged); else centred on the primary screen. Kept inside the screen as
    // it is shown (ScreenFit).
    const QRect remembered = readRect(IniHelper::ReadString(kMain, QStringLiteral("WindowRect"), QString()));
    if (ScreenFit::OnAScreen(remembered)) {
        setGeometry(remembered);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The default size is kept but bounded by the free area less 16 by 40: on a 1366×728 area,
        // 1180×760 becomes 1180×688, and it is then centred. With no primary screen, nothing is
        // changed.
        resize(size().boundedTo(area.size() - QSize(16, 40)));
        move(area.center() - rect().center());
    }
    // Maximizing on top of the setGeometry above keeps the remembered rectangle as the normal
    // geometry.
    if (IniHelper::ReadInteger(kMain, QStringLiteral("WindowState"), 0) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QRect TfrmMain::readRect(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // "10,20,800,600" gives QRect(10,20,800,600); "10,20,800" or "a,20,800,600" give a null
    // rectangle. Spaces around the numbers are allowed.
    if (parts.size() != 4)
        return QRect();
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

void TfrmMain::SetCaption() { setWindowTitle(Caption()); }

void TfrmMain::CreateWindows()
{
    frmBaseForm = new TfrmBaseForm(this);
    frmProduct = new TfrmProduct(this);
    frmProductUnit = new TfrmProductUnit(this);
    frmRemark = new TfrmRemark(this);
    frmPrintSetting = new TfrmPrintSetting(this);
    frmUser = new TfrmUser(this);
    frmDeliveryNO = new TfrmDeliveryNO(this);
    // The page is given the delivery-number window as soon as it exists.
    page->setDeliveryNOWindow(frmDeliveryNO);
    frmStatSale = new TfrmStatSale(this);
    frmStatDelivery = new TfrmStatDelivery(this);
    frmTemplate = new TfrmTemplate(this);
    frmCustomer = new TfrmCustomer(this);
    // The import windows take the window they import into, so frmCustomer and frmProduct must be
    // created before them.
    frmImportCustomer = new TfrmImportCustomer(frmCustomer, this);
    frmHelp = new TfrmHelp(this);
    frmImportProduct = new TfrmImportProduct(frmProduct, this);
    frmDatabaseBackup = new TfrmDatabaseBackup(this);
    frmDatabaseRestore = new TfrmDatabaseRestore(this);
    frmReceipt = new TfrmReceipt(this);
    frmBalance = new TfrmBalance(this);
    frmStatement = new TfrmStatement(this);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Later shows, such as restoring from minimized, do not run FormShow again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    // The name and role come from MyHelper and are expected to be set at sign-in, before the first
    // show.
    tlbrCurrentUser->setText(QStringLiteral("当前用户：") + MyHelper::CurrentRealName + QStringLiteral(" [ ")
                             + MyHelper::CurrentPower + QStringLiteral(" ]"));
    // The menu bar sizes its corner when it is set: set it again for the longer text.
    QWidget* corner = mm1->cornerWidget(Qt::TopRightCorner);
    corner->adjustSize();
    mm1->setCornerWidget(corner, Qt::TopRightCorner);
    // Read on show so the "open backup folder" item uses the configured path, or the default
    // folder.
    MyHelper::BackupFolder = IniHelper::ReadString(kMain, QStringLiteral("DatabaseBackupPath"), DataPaths::DefaultBackupFolder());
    page->FormShow();
    // Shown only for a file database on a network share, never for a server connection.
    if (ADOHelper::DataOnNetworkShare())
        showNetworkShareNotice();
}

void TfrmMain::showNetworkShareNotice()
{
    // Any link in the label opens the connection settings; the href value is not checked.
    lblNetworkShare = new QLabel(QStringLiteral("数据文件在网络共享上：多台电脑同时使用时，建议改用数据库服务器模式"
                                                "　<a href=\"connection\">数据库连接设置</a>"),
                                 this);
    lblNetworkShare->setObjectName(QStringLiteral("lblNetworkShare"));
    lblNetworkShare->setTextFormat(Qt::RichText);
    lblNetworkShare->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link goes where the menu entry goes, with its rule for administrators.
    connect(lblNetworkShare, &QLabel::linkActivated, this, [this] {
        // Goes through the menu handler, so only administrators get the connection dialog.
        for (QAction* action : mniSystem->actions())
            if (action->text() == QStringLiteral("数据库连接"))
                mniSystemClick(action);
    });
    // Made while the window is being shown: shown by hand.
    statusBar()->addWidget(lblNetworkShare, 1);
    statusBar()->show();
    lblNetworkShare->show();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Maximizing and restoring change the state without always resizing, so they are recorded here
    // too.
    if (event->type() == QEvent::WindowStateChange)
        FormResize();
    // Coming back to the window is when notes saved meanwhile by another copy on the
    // same database file are looked for.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && noteChannel)
        noteChannel->checkForChanges();
}

void TfrmMain::FormResize()
{
    // Resizes during construction and restore happen before the first show and are not saved, so a
    // stored maximized state is not overwritten.
    if (!m_shown)
        return;
    // A minimized window keeps the stored state from before it was minimized.
    if (isMinimized())
        return;
    // Only the state is saved here; the rectangle is saved at close.
    IniHelper::WriteInteger(kMain, QStringLiteral("WindowState"), isMaximized() ? 1 : 0);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A note typed and not saved is not lost by closing the window.
    if (!page->editor()->mayDiscardEdits()) {
        // The window stays open, and FormClose does not run, so nothing is saved.
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmMain::FormClose()
{
    // The normal geometry, so a maximized window stores its restored place, for example
    // "100,80,1180,760".
    const QRect place = normalGeometry();
    IniHelper::WriteString(kMain, QStringLiteral("WindowRect"),
                           QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()));
    // A server database is backed up on the server, by the office's schedule: a copy of
    // it on every desktop at every close would take long and hold everyone's data.
    if (!MyHelper::SkipExitBackup && frmDatabaseBackup && !DbEngine::IsServer()) {
        // The copy of a large file takes seconds: the window goes first, so closing is
        // not waited on; the process ends when the copy is whole.
        hide();
        // Lets the hide take effect before the copy starts, while keeping clicks and keys out
        // during the backup.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        frmDatabaseBackup->Backup(true);
    }
}

void TfrmMain::showWindow(QWidget* window)
{
    // Null pointers (any click before CreateWindows) do nothing.
    if (auto* secondary = qobject_cast<SecondaryWindow*>(window))
        secondary->showWindow();
    else if (window)
        window->show();
}

void TfrmMain::tlbr1Items0Click()
{
    // When the shell finds no calculator, the user is told to install one.
    if (!GlobalHelper::shell().startCalculator())
        GlobalHelper::ShowInfo(QStringLiteral("没有找到系统计算器，请先安装计算器程序。"));
}

void TfrmMain::mniSystemClick(QAction* item)
{
    const QString caption = item->text();
    if (caption == QStringLiteral("用户管理")) {
        showWindow(frmUser);
    } else if (caption == QStringLiteral("备份数据")) {
        showWindow(frmDatabaseBackup);
    } else if (caption == QStringLiteral("还原数据")) {
        showWindow(frmDatabaseRestore);
    } else if (caption == QStringLiteral("打开备份目录")) {
        // QDir of an empty path means the current directory, which exists, so the empty check is
        // what stops an unset folder from being opened.
        if (QDir(MyHelper::BackupFolder).exists() && !MyHelper::BackupFolder.isEmpty())
            GlobalHelper::shell().openFolder(MyHelper::BackupFolder);
        else
            GlobalHelper::ShowInfo(QStringLiteral("尚未备份，目录不存在！"));
    } else if (caption == QStringLiteral("打印设置")) {
        showWindow(frmPrintSetting);
    } else if (caption == QStringLiteral("数据库连接")) {
        // Only administrators pass; the dialog is modal and lives on the stack until exec returns.
        if (!MyHelper::IsAdmin()) {
            GlobalHelper::ShowInfo(QStringLiteral("只有管理员才能修改数据库连接！"));
            return;
        }
        TfrmDatabaseConnection connection(this);
        connection.exec();
    }
}

void TfrmMain::mniBaseDataClick(QAction* item)
{
    const QString caption = item->text();
    if (caption == QStringLiteral("客户信息"))
        showWindow(frmCustomer);
    else if (caption == QStringLiteral("产品信息"))
        showWindow(frmProduct);
    else if (caption == QStringLiteral("产品单位"))
        showWindow(frmProductUnit);
    else if (caption == QStringLiteral("送货单号"))
        showWindow(frmDeliveryNO);
    else if (caption == QStringLiteral("备注信息"))
        showWindow(frmRemark);
    else if (caption == QStringLiteral("批量导入客户信息"))
        showWindow(frmImportCustomer);
    else if (caption == QStringLiteral("批量导入产品信息"))
        showWindow(frmImportProduct);
}

void TfrmMain::mniStatClick(QAction* item)
{
    const QString caption = item->text();
    if (caption == QStringLiteral("单据统计"))
        showWindow(frmStatDelivery);
    else if (caption == QStringLiteral("销量统计"))
        showWindow(frmStatSale);
    else if (caption == QStringLiteral("单号缺号"))
        page->list()->mniNumberGapsClick();
}

void TfrmMain::mniAccountsClick(QAction* item)
{
    const QString caption = item->text();
    if (caption == QStringLiteral("收款登记"))
        showWindow(frmReceipt);
    else if (caption == QStringLiteral("客户余额"))
        showWindow(frmBalance);
    else if (caption == QStringLiteral("客户对账单"))
        showWindow(frmStatement);
}

void TfrmMain::mniTemplateClick() { showWindow(frmTemplate); }

void TfrmMain::mniHelperClick(QAction* item)
{
    const QString caption = item->text();
    if (caption == QStringLiteral("帮助")) {
        showWindow(frmHelp);
    } else if (caption == QStringLiteral("数据目录")) {
        // The data folder is opened through the maintenance function, not through a window.
        Maintenance::OpenDataFolder();
    } else if (caption == QStringLiteral("沃岚软件官网")) {
        openHomePage();
    }
}
