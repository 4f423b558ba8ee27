#include "maintenance/tfrmdatabaserestore.h"

#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/myhelper.h"
#include "maintenance/databasebackup.h"
#include "maintenance/databaserestore.h"
#include "maintenance/openbackupfolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmDatabaseRestore::TfrmDatabaseRestore(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmDatabaseRestore"));
    setWindowTitle(QStringLiteral("还原数据"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(609, 309);

    lbl1 = new QLabel(QStringLiteral("还原数据是指在当前数据意外损坏时，可以使用原先备份的数据进行还原，\n"
                                     "在每次关闭软件时会自动备份一次数据！\n"
                                     "\n"
                                     "注意：还原数据会将当前软件中所有的数据恢复到备份时的状态！请谨慎操作！"),
                      this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2 = new QLabel(QStringLiteral("还原文件："), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    lbl2->setBuddy(edtPath);
    imgSelect = new QToolButton(this);
    imgSelect->setObjectName(QStringLiteral("imgSelect"));
    imgSelect->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    imgSelect->setToolTip(QStringLiteral("选择备份文件"));
    imgSelect->setAutoRaise(true);
    lblMsg = new QLabel(QStringLiteral("提示："), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    btnRestore = new QPushButton(QStringLiteral("还原"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnOpen = new QPushButton(QStringLiteral("打开备份目录"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter in the path box must not start a restore by itself.
    for (QPushButton* b : {btnRestore, btnOpen, btnClose})
        b->setAutoDefault(false);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(lbl2);
    pathRow->addWidget(edtPath, 1);
    pathRow->addWidget(imgSelect);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnRestore, btnOpen, btnClose}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(lbl1);
    layout->addStretch(1);
    layout->addLayout(pathRow);
    layout->addWidget(lblMsg);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(btnRestore, &QPushButton::clicked, this, &TfrmDatabaseRestore::btnRestoreClick);
    connect(imgSelect, &QToolButton::clicked, this, &TfrmDatabaseRestore::imgSelectClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmDatabaseRestore::btnOpenClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmDatabaseRestore::btnCloseClick);
}

QString TfrmDatabaseRestore::ConfirmText()
{
    return QStringLiteral("还原数据会将当前软件中所有的数据恢复到备份时的状态，且不能恢复！\n\n"
                          "先【是】执行操作，选【否】取消操作");
}

void TfrmDatabaseRestore::btnRestoreClick()
{
    if (!MyHelper::IsAdmin()) {
        lblMsg->setText(QStringLiteral("提示：只有管理员才能还原数据 ") + DatabaseBackup::TimeOfDay(Clock::Now()));
        return;
    }
    if (!GlobalHelper::ShowConfirm(ConfirmText()))
        return;
    const QString path = edtPath->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        lblMsg->setText(QStringLiteral("提示：请选择备份文件进行还原 ") + DatabaseBackup::TimeOfDay(Clock::Now()));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DatabaseRestore::Outcome outcome = DatabaseRestore::Restore(path);
    QApplication::restoreOverrideCursor();
    if (!outcome.ok) {
        lblMsg->setText(QStringLiteral("提示：还原数据失败！") + outcome.reason);
        return;
    }
    lblMsg->setText(QStringLiteral("提示："));
    GlobalHelper::ShowInfo(QStringLiteral("提示：还原数据成功，请重新运行程序！"));
    // The restored file must be what the next start opens, not an exit backup's source.
    MyHelper::SkipExitBackup = true;
    GlobalHelper::shell().quit();
}

void TfrmDatabaseRestore::imgSelectClick()
{
    QString dir = MyHelper::BackupFolder;
    if (dir.isEmpty() || !QDir(dir).exists())
        dir.clear();
    const QString file =
        GlobalHelper::shell().openFileName(this, QStringLiteral("选择备份文件"), dir, QStringLiteral("bak (*.bak)"));
    if (file.isEmpty())
        return;
    edtPath->setText(QDir::toNativeSeparators(file.trimmed()));
}

void TfrmDatabaseRestore::btnOpenClick() { Maintenance::OpenBackupFolder(); }

void TfrmDatabaseRestore::btnCloseClick() { hide(); }
