/*
 * Builds and runs the sign-in window: a borderless, always-on-top dialog sized to the primary
 * screen, with a fixed-size panel of painted pictures, a name combo and a password box that
 * resizeEvent keeps centred. showEvent and the connection link both call FormShow, which fills the
 * panel either for a server (its description, the last name used, the connection link) or for the
 * local file (the valid user names). Enter, Esc and clicks on the two pictures reach
 * actLoginExecute or imgExitClick through one event filter and handleKey. actLoginExecute first
 * collects any damage the background page check found. It then hands the name and password to
 * AccountStore::SignIn, and on success stores the account in MyHelper's current-user fields before
 * accepting. ShowLoginForm wraps the whole run.
 */
#include "users/tfrmlogin.h"

#include "core/schema.h"

#include "core/storage.h"
#include "core/combohelper.h"
#include "core/globalhelper.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "users/accountstore.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

// Size of the sign-in panel; the panel frame, its picture label and panelPicture's drawing all use
// it, so changing it resizes all three together.
const QSize kPanelSize(379, 277);

// Paints the panel background once: a vertical blue gradient in a rounded rectangle, a thin
// half-transparent white outline and the title centred near the top. The rectangle is inset by
// half a pixel and shrunk by one so the 1-pixel outline falls on whole pixels inside the pixmap.
QPixmap panelPicture()
{
    QPixmap pix(kPanelSize);
    // The transparent fill keeps the corners outside the rounded rectangle see-through over the
    // window's background.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kPanelSize.height());
    g.setColorAt(0, QColor(38, 110, 178));
    g.setColorAt(1, QColor(18, 62, 118));
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, kPanelSize.width() - 1, kPanelSize.height() - 1), 10, 10);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawPath(path);
    QFont f = p.font();
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 18, kPanelSize.width(), 40), Qt::AlignCenter, QStringLiteral("票宝 · 送货单"));
    return pix;
}

// Paints a label button: a rounded rectangle of the given colour with the text centred in bold
// white. size is the whole pixmap, so the label showing it is given the same size.
QPixmap buttonPicture(const QString& text, const QColor& colour, const QSize& size)
{
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 6, 6);
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pix.rect(), Qt::AlignCenter, text);
    return pix;
}

} // namespace

// Frameless and kept on top, so the window covers the screen once FormCreate sizes it; FormCreate
// runs last, after every child exists.
TfrmLogin::TfrmLogin(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    setStyleSheet(QStringLiteral("#frmLogin { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                 " stop:0 #dfe9f5, stop:1 #9fb8d6); }"));

    imgBackground = new QLabel(this);
    imgBackground->setObjectName(QStringLiteral("imgBackground"));
    imgBackground->setScaledContents(true);

    spnlLoginUI = new QFrame(this);
    spnlLoginUI->setObjectName(QStringLiteral("spnlLoginUI"));
    spnlLoginUI->setFixedSize(kPanelSize);

    // A child of the panel at its origin, so the painted panel lies under the labels and boxes
    // added after it.
    imgLoginUI = new QLabel(spnlLoginUI);
    imgLoginUI->setObjectName(QStringLiteral("imgLoginUI"));
    imgLoginUI->setGeometry(0, 0, kPanelSize.width(), kPanelSize.height());
    imgLoginUI->setPixmap(panelPicture());

    // This is the local-file text; FormShow replaces it with the server description when a server
    // is configured.
    sLabel1 = new QLabel(QStringLiteral("最高管理员: admin   默认无密码"), spnlLoginUI);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setStyleSheet(QStringLiteral("color: white;"));
    sLabel1->setGeometry(60, 70, 280, 22);

    sLabel2 = new QLabel(QStringLiteral("用户名:"), spnlLoginUI);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->setStyleSheet(QStringLiteral("color: white;"));
    sLabel2->setGeometry(60, 108, 60, 26);
    cbUserName = new QComboBox(spnlLoginUI);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    // Editable so that a name not in the list can be typed; NoInsert keeps typed names out of the
    // list, and signing in reads currentText.
    cbUserName->setEditable(true);
    cbUserName->setInsertPolicy(QComboBox::NoInsert);
    cbUserName->setGeometry(125, 108, 190, 28);

    sLabel3 = new QLabel(QStringLiteral("密   码:"), spnlLoginUI);
    sLabel3->setObjectName(QStringLiteral("sLabel3"));
    sLabel3->setStyleSheet(QStringLiteral("color: white;"));
    sLabel3->setGeometry(60, 152, 60, 26);
    edtPWD = new QLineEdit(spnlLoginUI);
    edtPWD->setObjectName(QStringLiteral("edtPWD"));
    edtPWD->setEchoMode(QLineEdit::Password);
    edtPWD->setToolTip(QStringLiteral("初始密码为空"));
    edtPWD->setPlaceholderText(QStringLiteral("初始密码为空"));
    edtPWD->setGeometry(125, 152, 190, 28);

    // Labels showing painted pictures stand in for buttons. A label emits no click, so the event
    // filter installed here turns a left-button release on it into the sign-in or close action.
    imgLogin = new QLabel(spnlLoginUI);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setPixmap(buttonPicture(QStringLiteral("登 录"), QColor(46, 160, 67), QSize(100, 36)));
    imgLogin->setToolTip(QStringLiteral("登录"));
    imgLogin->setCursor(Qt::PointingHandCursor);
    imgLogin->setGeometry(85, 205, 100, 36);
    imgLogin->installEventFilter(this);

    imgExit = new QLabel(spnlLoginUI);
    imgExit->setObjectName(QStringLiteral("imgExit"));
    imgExit->setPixmap(buttonPicture(QStringLiteral("关 闭"), QColor(190, 70, 60), QSize(100, 36)));
    imgExit->setToolTip(QStringLiteral("关闭"));
    imgExit->setCursor(Qt::PointingHandCursor);
    imgExit->setGeometry(200, 205, 100, 36);
    imgExit->installEventFilter(this);

    // On a server: the connection settings, which hold no secret, may be changed here.
    lblConnection = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:white\">数据库连接…</a>"), spnlLoginUI);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    lblConnection->setGeometry(60, 250, 280, 22);
    lblConnection->setAlignment(Qt::AlignCenter);
    lblConnection->hide();
    // After the action opens the connection settings, FormShow runs again so the label names the
    // server now chosen. With no action set the link does nothing, and FormShow keeps it hidden in
    // that case.
    connect(lblConnection, &QLabel::linkActivated, this, [this] {
        if (!m_openConnectionSettings)
            return;
        m_openConnectionSettings();
        FormShow();
    });

    // Enter signs in and Esc ends the program wherever the focus is (key preview).
    for (QWidget* w : {static_cast<QWidget*>(cbUserName), static_cast<QWidget*>(edtPWD)})
        w->installEventFilter(this);
    // While the user types, key presses go to the editable combo's own line edit, so it needs the
    // filter as well as the combo.
    cbUserName->lineEdit()->installEventFilter(this);

    FormCreate();
}

void TfrmLogin::FormCreate()
{
    // Covers the primary screen's full geometry; without a primary screen, an area of 1024 by 768
    // is used.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(0, 0, area.width(), area.height());
}

void TfrmLogin::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The background follows the window's size, and the panel stays centred: in a 1920 by 1080
    // window, the 379 by 277 panel goes to (770, 401).
    imgBackground->setGeometry(rect());
    spnlLoginUI->move((width() - spnlLoginUI->width()) / 2, (height() - spnlLoginUI->height()) / 2);
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the names and the server description are current each time the window
    // appears.
    FormShow();
}

void TfrmLogin::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The page check of a large database file begins once the window is drawn: beside
    // the window's making it took a core the start needed.
    if (!m_drawn) {
        // m_drawn lets only the first paint start the check. The zero-time timer runs it from the
        // event loop after this paint returns.
        m_drawn = true;
        QTimer::singleShot(0, this, [] { Schema::StartAsideCheck(); });
    }
}

void TfrmLogin::FormShow()
{
    if (Storage::ConfiguredForServer()) {
        // Nobody is connected before signing in: the window names the server it will
        // talk to, and offers the name last used here (names are no secret; the list
        // of accounts is the server's).
        sLabel1->setText(QStringLiteral("数据库服务器：") + DbEngine::DescribeWithTls(DbEngine::ReadServerSettings()));
        sLabel1->setToolTip(sLabel1->text());
        cbUserName->clear();
        // The name stored after the last successful server sign-in (see actLoginExecute). The
        // combo is cleared first so that a repeated FormShow does not add the name twice.
        const QString last = IniHelper::ReadString(QStringLiteral("postgresql"), QStringLiteral("LastUser"), QString());
        if (!last.isEmpty())
            cbUserName->addItem(last);
        // The link shows only when an action was set through setConnectionSettingsAction.
        lblConnection->setVisible(static_cast<bool>(m_openConnectionSettings));
        // A server account always has a password of its own.
        edtPWD->setPlaceholderText(QString());
        edtPWD->setToolTip(QString());
        // The server description can be longer than the local hint, so the label spans the panel
        // less 20 pixels on each side and wraps within a 40-pixel height.
        sLabel1->setGeometry(20, 62, kPanelSize.width() - 40, 40);
        sLabel1->setWordWrap(true);
        sLabel1->setAlignment(Qt::AlignCenter);
        // The first start on this PC knows no name yet: the name comes first then.
        if (cbUserName->currentText().isEmpty()) {
            cbUserName->setFocus();
            return;
        }
    } else {
        sLabel1->setText(QStringLiteral("最高管理员: admin   默认无密码"));
        lblConnection->hide();
        // Fills the combo from the local accounts through MyHelper.
        MyHelper::BindValidUserNames(cbUserName);
    }
    // With a name already offered, the password is the next box to fill.
    edtPWD->setFocus();
}

void TfrmLogin::setConnectionSettingsAction(std::function<void()> open) { m_openConnectionSettings = std::move(open); }

void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself use the same handleKey as the filtered ones; any other key
    // gets the dialog's default handling.
    if (handleKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

// Returns true when it used the key: Return and keypad Enter sign in, and Esc rejects the window.
bool TfrmLogin::handleKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        actLoginExecute();
        return true;
    }
    if (key == Qt::Key_Escape) {
        imgExitClick();
        return true;
    }
    return false;
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // While the combo's drop-down list is open, its keys are left alone, so Enter picks an entry
    // and Esc closes the list rather than signing in or ending the window.
    if (event->type() == QEvent::KeyPress && !cbUserName->view()->isVisible()
        && handleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    // A left-button release counts as the click, as with a push button.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == imgLogin) {
            actLoginExecute();
            return true;
        }
        if (watched == imgExit) {
            imgExitClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::actLoginExecute()
{
    // Nobody signs in on pages found damaged: the start leads to a restore instead.
    m_damageFound = Schema::TakeAsideCheckDamage();
    // A non-empty text means damage was found. The dialog is rejected, and ShowLoginForm passes
    // the text on through damageFound.
    if (!m_damageFound.isEmpty()) {
        reject();
        return;
    }
    QString problem;
    // problem is filled only when a server could not be used; a wrong name or password leaves it
    // empty, and the message below depends on that.
    const auto account = AccountStore::SignIn(cbUserName->currentText(), edtPWD->text(), &problem);
    if (!account) {
        // A server that cannot be used is named; a wrong name or password gets the
        // one message that does not tell which of them was wrong.
        GlobalHelper::ShowInfo(problem.isEmpty()
                                   ? QStringLiteral("登录失败，可能存在以下原因：\r\r1、用户名或密码错误；\r2、帐号失效。")
                                   : QStringLiteral("登录失败：") + problem);
        // After a failed attempt the password is cleared but the name is kept.
        edtPWD->clear();
        edtPWD->setFocus();
        return;
    }
    // Only when accounts are server logins is the name remembered, trimmed, for FormShow to offer
    // next time.
    if (Storage::AccountsAreServerLogins())
        IniHelper::WriteString(QStringLiteral("postgresql"), QStringLiteral("LastUser"), cbUserName->currentText().trimmed());
    // The rest of the program reads these globals as the signed-in user; they are set before
    // accept so they already hold when exec returns.
    MyHelper::CurrentUserName = account->userName;
    MyHelper::CurrentRealName = account->realName;
    MyHelper::CurrentPower = account->power;
    accept();
}

void TfrmLogin::imgExitClick() { reject(); }

// Runs the window modally on the stack. damageFound is read after exec whether or not the sign-in
// succeeded, so a plain close hands back an empty text.
bool ShowLoginForm(std::function<void()> openConnectionSettings, QString* damageFound)
{
    TfrmLogin login;
    login.setConnectionSettingsAction(std::move(openConnectionSettings));
    const bool signedIn = login.exec() == QDialog::Accepted;
    if (damageFound)
        *damageFound = login.damageFound();
    return signedIn;
}
