#pragma once
#include <QMainWindow>

class DeliveryPage;
class NoteChannel;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class SkinMenu;
class TfrmBaseForm;
class TfrmCustomer;
class TfrmDatabaseBackup;
class TfrmDatabaseRestore;
class TfrmDeliveryNO;
class TfrmHelp;
class TfrmImportCustomer;
class TfrmImportProduct;
class TfrmPrintSetting;
class TfrmProduct;
class TfrmProductUnit;
class TfrmRemark;
class TfrmStatDelivery;
class TfrmStatSale;
class TfrmReceipt;
class TfrmBalance;
class TfrmStatement;
class TfrmTemplate;
class TfrmUser;

// The main window: caption, the two title-bar items, the menus, and the delivery
// page as its working area. It only wires the parts together.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Creates every secondary window once, in the fixed order, after sign-in.
    void CreateWindows();
    void SetCaption();

    static QString Caption() { return QStringLiteral("沃岚票宝自由版 V20160524"); }

    QMenuBar* mm1 = nullptr;
    QToolButton* tlbrCalculator = nullptr; // title-bar item 0
    QLabel* tlbrCurrentUser = nullptr;     // title-bar item 1
    QMenu* mniSystem = nullptr;
    QMenu* mniBaseData = nullptr;
    QAction* mniPrintSetting = nullptr;
    QAction* mniTemplate = nullptr;
    QMenu* mniStat = nullptr;
    QMenu* mniAccounts = nullptr;
    QMenu* mniSkin = nullptr;
    QMenu* mniHelper = nullptr;
    DeliveryPage* page = nullptr;
    SkinMenu* skinMenu = nullptr;
    // In the status line once per start, when the Data folder lies on a network share:
    // the hint to the server mode, with a link to the connection settings.
    QLabel* lblNetworkShare = nullptr;
    // Word of notes changed by other workstations, for the list.
    NoteChannel* noteChannel = nullptr;

    TfrmBaseForm* frmBaseForm = nullptr;
    TfrmProduct* frmProduct = nullptr;
    TfrmProductUnit* frmProductUnit = nullptr;
    TfrmRemark* frmRemark = nullptr;
    TfrmPrintSetting* frmPrintSetting = nullptr;
    TfrmUser* frmUser = nullptr;
    TfrmDeliveryNO* frmDeliveryNO = nullptr;
    TfrmStatSale* frmStatSale = nullptr;
    TfrmReceipt* frmReceipt = nullptr;
    TfrmBalance* frmBalance = nullptr;
    TfrmStatement* frmStatement = nullptr;
    TfrmStatDelivery* frmStatDelivery = nullptr;
    TfrmTemplate* frmTemplate = nullptr;
    TfrmCustomer* frmCustomer = nullptr;
    TfrmImportCustomer* frmImportCustomer = nullptr;
    TfrmHelp* frmHelp = nullptr;
    TfrmImportProduct* frmImportProduct = nullptr;
    TfrmDatabaseBackup* frmDatabaseBackup = nullptr;
    TfrmDatabaseRestore* frmDatabaseRestore = nullptr;

public Q_SLOTS:
    void tlbr1Items0Click();
    void mniSystemClick(QAction* item);
    void mniBaseDataClick(QAction* item);
    void mniStatClick(QAction* item);
    void mniAccountsClick(QAction* item);
    void mniTemplateClick();
    void mniHelperClick(QAction* item);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void buildMenus();
    void routeMenu(QMenu* menu, void (TfrmMain::*handler)(QAction*));
    static void showWindow(QWidget* window);
    void showNetworkShareNotice();
    // "x,y,width,height" as FormClose writes it; an invalid rectangle otherwise.
    static QRect readRect(const QString& text);
    // The status line's notices (a lost server connection, a note saved under another
    // number) and the list following notes saved elsewhere.
    void followOtherWorkstations();
    void showStatus(const QString& text, int timeoutMs);

    bool m_shown = false;
};
