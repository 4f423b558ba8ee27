/*
 * Dialog that edits how the program reaches its database: a local database, or a PostgreSQL server
 * with address, database name, encryption mode and root certificate. settingsOf gathers the fields
 * into one ServerSettings, which showTarget describes as the user types, btnTestClick tests,
 * btnSetupClick hands to ServerSetup with the typed owner account, and btnSaveClick writes. The
 * constructor builds and wires the widgets and then calls FormShow to load the stored settings.
 * User name and password are never loaded and are cleared after every test or setup.
 */
#include "maintenance/tfrmdatabaseconnection.h"

#include "core/storage.h"
#include "core/globalhelper.h"
#include "core/serversetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QSqlDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Text fields are trimmed except the password, whose spaces are kept as typed; the SSL mode is the
// combo's item data, not its visible caption.
DbEngine::ServerSettings settingsOf(const TfrmDatabaseConnection& w)
{
    DbEngine::ServerSettings s;
    s.dataSource = w.edtServer->text().trimmed();
    s.database = w.edtDatabase->text().trimmed();
    s.sslMode = w.cbSslMode->currentData().toString();
    s.sslRootCert = w.edtRootCert->text().trimmed();
    s.userId = w.edtUser->text().trimmed();
    s.password = w.edtPassword->text();
    return s;
}

// Caption for each SSL mode value; anything other than disable, prefer or require falls through to
// the verify caption, e.g. verify-full.
QString sslModeText(const QString& mode)
{
    if (mode == QLatin1String("disable"))
        return QStringLiteral("不加密（仅限可信的局域网）");
    if (mode == QLatin1String("prefer"))
        return QStringLiteral("服务器支持时加密（默认）");
    if (mode == QLatin1String("require"))
        return QStringLiteral("必须加密");
    return QStringLiteral("必须加密，并验证服务器证书");
}
} // namespace

TfrmDatabaseConnection::TfrmDatabaseConnection(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据库连接"));
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    // Item data holds the engine key that FormShow matches against ConfiguredKind and that
    // btnSaveClick writes.
    cbKind->addItem(QStringLiteral("本机数据库（单台电脑使用）"), DbEngine::kSqlite);
    cbKind->addItem(QStringLiteral("数据库服务器 PostgreSQL（多台电脑同时使用）"), DbEngine::kPostgresql);
    edtServer = new QLineEdit(this);
    edtServer->setObjectName(QStringLiteral("edtServer"));
    edtServer->setPlaceholderText(QStringLiteral("例如 192.168.1.10 或 192.168.1.10:5432"));
    edtDatabase = new QLineEdit(this);
    edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
    cbSslMode = new QComboBox(this);
    cbSslMode->setObjectName(QStringLiteral("cbSslMode"));
    // Each mode keeps its value as item data and a description as text, in the order SslModes
    // gives.
    for (const QString& mode : DbEngine::SslModes())
        cbSslMode->addItem(sslModeText(mode), mode);
    edtRootCert = new QLineEdit(this);
    edtRootCert->setObjectName(QStringLiteral("edtRootCert"));
    edtRootCert->setPlaceholderText(QStringLiteral("验证服务器证书时所用的根证书文件（.crt）"));
    btnRootCert = new QPushButton(QStringLiteral("浏览…"), this);
    btnRootCert->setObjectName(QStringLiteral("btnRootCert"));
    lblTarget = new QLabel(this);
    lblTarget->setObjectName(QStringLiteral("lblTarget"));
    lblTarget->setWordWrap(true);
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setPlaceholderText(QStringLiteral("测试用：您的帐号；建立数据库：数据库所有者"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setPlaceholderText(QStringLiteral("不保存"));
    lblMsg = new QLabel(QStringLiteral("提示："), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnSetup = new QPushButton(QStringLiteral("建立/升级数据库"), this);
    btnSetup->setObjectName(QStringLiteral("btnSetup"));
    btnSetup->setToolTip(QStringLiteral("用数据库所有者的用户名和密码，在服务器上建立或升级本程序的数据表、用户组和权限（只需一次）"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数据库类型："), cbKind);
    form->addRow(QStringLiteral("服务器："), edtServer);
    form->addRow(QStringLiteral("数据库名称："), edtDatabase);
    form->addRow(QStringLiteral("加密连接："), cbSslMode);
    auto* rootCert = new QHBoxLayout;
    rootCert->addWidget(edtRootCert, 1);
    rootCert->addWidget(btnRootCert);
    form->addRow(QStringLiteral("根证书："), rootCert);
    form->addRow(QString(), lblTarget);
    form->addRow(QStringLiteral("用户名："), edtUser);
    form->addRow(QStringLiteral("密码："), edtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnTest);
    buttons->addWidget(btnSetup);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblMsg);
    layout->addLayout(buttons);
    resize(560, 360);

    connect(cbKind, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmDatabaseConnection::cbKindChange);
    connect(btnTest, &QPushButton::clicked, this, &TfrmDatabaseConnection::btnTestClick);
    connect(btnSetup, &QPushButton::clicked, this, &TfrmDatabaseConnection::btnSetupClick);
    connect(btnRootCert, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择根证书"), edtRootCert->text(),
                                                          QStringLiteral("证书 (*.crt *.pem *.cer);;所有文件 (*)"));
        if (!file.isEmpty())
            edtRootCert->setText(QDir::toNativeSeparators(file));
    });
    // Keeps the target line current while the server, database, certificate or SSL mode change.
    for (QLineEdit* e : {edtServer, edtDatabase, edtRootCert})
        connect(e, &QLineEdit::textChanged, this, &TfrmDatabaseConnection::showTarget);
    connect(cbSslMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmDatabaseConnection::showTarget);
    // Asks for a new admin password during setup; cancelling and a blank entry both give an empty
    // string, which btnSetupClick turns into leaving it unchanged.
    askAdminPassword = [this]() -> QString {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("建立/升级数据库"),
                                                   QStringLiteral("admin 帐号的新密码（留空则不改）："), QLineEdit::Password,
                                                   QString(), &ok);
        return ok && !text.trimmed().isEmpty() ? text : QString();
    };
    connect(btnSave, &QPushButton::clicked, this, &TfrmDatabaseConnection::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the connections, so the loaded values, the enabled fields and the target line all
    // come from the stored settings.
    FormShow();
}

void TfrmDatabaseConnection::FormShow()
{
    const DbEngine::ServerSettings s = DbEngine::ReadServerSettings();
    edtServer->setText(s.dataSource);
    edtDatabase->setText(s.database);
    // A stored mode the combo does not list selects the last item.
    const int mode = cbSslMode->findData(s.sslMode);
    cbSslMode->setCurrentIndex(mode < 0 ? cbSslMode->count() - 1 : mode);
    edtRootCert->setText(s.sslRootCert);
    // Nothing secret is stored, so nothing is filled in: whoever tests types.
    edtUser->clear();
    edtPassword->clear();
    const int kind = cbKind->findData(DbEngine::ConfiguredKind());
    // An unknown kind falls back to the first item, the local database.
    cbKind->setCurrentIndex(kind < 0 ? 0 : kind);
    // Called directly because setCurrentIndex emits no signal when the index does not change, e.g.
    // when the stored kind is already item 0.
    cbKindChange();
    lblMsg->setText(QStringLiteral("提示："));
    showTarget();
}

void TfrmDatabaseConnection::showTarget()
{
    const DbEngine::ServerSettings s = settingsOf(*this);
    // With verify-full and no certificate file, a second line names the default file libpq reads
    // instead.
    lblTarget->setText(QStringLiteral("将连接：") + DbEngine::DescribeWithTls(s)
                       + (s.sslMode == QLatin1String("verify-full") && s.sslRootCert.isEmpty()
                              ? QStringLiteral("\n（没有指定根证书：使用本机用户的 ~/.postgresql/root.crt）")
                              : QString()));
}

void TfrmDatabaseConnection::cbKindChange()
{
    // Only the server kind uses the address, encryption and account fields and the test and setup
    // buttons; the local kind disables all of them.
    const bool server = cbKind->currentData().toString() == DbEngine::kPostgresql;
    for (QWidget* w : {static_cast<QWidget*>(edtServer), static_cast<QWidget*>(edtDatabase),
                       static_cast<QWidget*>(cbSslMode), static_cast<QWidget*>(edtRootCert),
                       static_cast<QWidget*>(btnRootCert), static_cast<QWidget*>(edtUser),
                       static_cast<QWidget*>(edtPassword), static_cast<QWidget*>(btnTest),
                       static_cast<QWidget*>(btnSetup)})
        w->setEnabled(server);
}

void TfrmDatabaseConnection::btnTestClick()
{
    QString report;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The outcome is shown only through report, with its carriage returns turned into line breaks
    // for the label.
    DbEngine::TestServer(settingsOf(*this), &report);
    QApplication::restoreOverrideCursor();
    // Cleared after each attempt so the password does not stay in the dialog.
    edtPassword->clear();
    lblMsg->setText(QStringLiteral("提示：") + QString(report).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TfrmDatabaseConnection::btnSetupClick()
{
    const DbEngine::ServerSettings s = settingsOf(*this);
    // Setup needs a database name and the owner's user name; the password may be empty.
    if (s.database.isEmpty() || s.userId.isEmpty()) {
        lblMsg->setText(QStringLiteral("提示：请填写数据库名称，以及数据库所有者的用户名和密码。"));
        return;
    }
    const QString adminPassword = askAdminPassword ? askAdminPassword() : QString();
    QString error;
    QStringList report;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A null pointer leaves the admin password as it is; otherwise the typed one is passed.
    const bool ok = ServerSetup::RunAs(s, adminPassword.isEmpty() ? nullptr : &adminPassword, &report, &error);
    QApplication::restoreOverrideCursor();
    edtPassword->clear();
    QString text = ok ? QStringLiteral("提示：已建立/升级 %1。").arg(DbEngine::Describe(s))
                      : QStringLiteral("提示：建立数据库失败，服务器上的数据库没有改变：") + error;
    // The step report, if any, follows the summary line whether setup succeeded or not.
    if (!report.isEmpty())
        text += QLatin1Char('\n') + report.join(QLatin1Char('\n'));
    lblMsg->setText(text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TfrmDatabaseConnection::btnSaveClick()
{
    const QString kind = cbKind->currentData().toString();
    const DbEngine::ServerSettings s = settingsOf(*this);
    // Only a server connection needs a database name; the local kind saves with whatever the
    // fields hold.
    if (kind == DbEngine::kPostgresql && s.database.isEmpty()) {
        lblMsg->setText(QStringLiteral("提示：请填写数据库名称。"));
        return;
    }
    QString error;
    // A write failure keeps the dialog open with the error in the message line.
    if (!DbEngine::WriteServerSettings(kind, s, &error)) {
        lblMsg->setText(QStringLiteral("提示：") + error);
        return;
    }
    // Records that settings were written before the dialog is accepted.
    m_saved = true;
    // At startup the restart notice is skipped; otherwise the user is told the new connection
    // applies after the program is run again.
    if (!m_atStart)
        GlobalHelper::ShowInfo(QStringLiteral("数据库连接已保存，请重新运行程序后生效。"));
    accept();
}
