#include "maintenance/tfrmdatabaseconnection.h"

#include "core/dbengine.h"
#include "core/globalhelper.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
DbEngine::ServerSettings settingsOf(const TfrmDatabaseConnection& w)
{
    DbEngine::ServerSettings s;
    s.dataSource = w.edtServer->text().trimmed();
    s.database = w.edtDatabase->text().trimmed();
    s.userId = w.edtUser->text().trimmed();
    s.password = w.edtPassword->text();
    return s;
}
} // namespace

TfrmDatabaseConnection::TfrmDatabaseConnection(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据库连接"));
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItem(QStringLiteral("本机数据库（单台电脑使用）"), DbEngine::kSqlite);
    cbKind->addItem(QStringLiteral("数据库服务器 PostgreSQL（多台电脑同时使用）"), DbEngine::kPostgresql);
    edtServer = new QLineEdit(this);
    edtServer->setObjectName(QStringLiteral("edtServer"));
    edtServer->setPlaceholderText(QStringLiteral("例如 192.168.1.10 或 192.168.1.10:5432"));
    edtDatabase = new QLineEdit(this);
    edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    lblMsg = new QLabel(QStringLiteral("提示："), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    btnTest = new QPushButton(QStringLiteral("测试连接"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数据库类型："), cbKind);
    form->addRow(QStringLiteral("服务器："), edtServer);
    form->addRow(QStringLiteral("数据库名称："), edtDatabase);
    form->addRow(QStringLiteral("用户名："), edtUser);
    form->addRow(QStringLiteral("密码："), edtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnTest);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblMsg);
    layout->addLayout(buttons);
    resize(480, 280);

    connect(cbKind, qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmDatabaseConnection::cbKindChange);
    connect(btnTest, &QPushButton::clicked, this, &TfrmDatabaseConnection::btnTestClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDatabaseConnection::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

void TfrmDatabaseConnection::FormShow()
{
    const DbEngine::ServerSettings s = DbEngine::ReadServerSettings();
    edtServer->setText(s.dataSource);
    edtDatabase->setText(s.database);
    edtUser->setText(s.userId);
    edtPassword->setText(s.password);
    const int kind = cbKind->findData(DbEngine::ConfiguredKind());
    cbKind->setCurrentIndex(kind < 0 ? 0 : kind);
    cbKindChange();
    lblMsg->setText(QStringLiteral("提示："));
}

void TfrmDatabaseConnection::cbKindChange()
{
    const bool server = cbKind->currentData().toString() == DbEngine::kPostgresql;
    for (QWidget* w : {static_cast<QWidget*>(edtServer), static_cast<QWidget*>(edtDatabase),
                       static_cast<QWidget*>(edtUser), static_cast<QWidget*>(edtPassword),
                       static_cast<QWidget*>(btnTest)})
        w->setEnabled(server);
}

void TfrmDatabaseConnection::btnTestClick()
{
    QString report;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DbEngine::TestServer(settingsOf(*this), &report);
    QApplication::restoreOverrideCursor();
    lblMsg->setText(QStringLiteral("提示：") + QString(report).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TfrmDatabaseConnection::btnSaveClick()
{
    const QString kind = cbKind->currentData().toString();
    const DbEngine::ServerSettings s = settingsOf(*this);
    if (kind == DbEngine::kPostgresql && s.database.isEmpty()) {
        lblMsg->setText(QStringLiteral("提示：请填写数据库名称。"));
        return;
    }
    QString error;
    if (!DbEngine::WriteServerSettings(kind, s, &error)) {
        lblMsg->setText(QStringLiteral("提示：") + error);
        return;
    }
    m_saved = true;
    if (!m_atStart)
        GlobalHelper::ShowInfo(QStringLiteral("数据库连接已保存，请重新运行程序后生效。"));
    accept();
}
