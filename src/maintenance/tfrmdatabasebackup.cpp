#include "maintenance/tfrmdatabasebackup.h"

#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/inihelper.h"
#include "core/myhelper.h"
#include "maintenance/databasebackup.h"
#include "maintenance/openbackupfolder.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmDatabaseBackup::TfrmDatabaseBackup(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmDatabaseBackup"));
    setWindowTitle(QStringLiteral("备份数据"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(609, 317);

    lbl1 = new QLabel(QStringLiteral("备份数据是将数据生成另一个文件存放，在当前数据意外损坏时，\n"
                                     "可以将备份的数据恢复，备份数据可以将您的损失减少到最小。\n"
                                     "在每次关闭软件时会自动备份一次数据！"),
                      this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2 = new QLabel(QStringLiteral("备份目录："), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    // Only the picker changes the folder: a typed path would be used by nothing.
    edtPath->setReadOnly(true);
    lbl2->setBuddy(edtPath);
    imgSelect = new QToolButton(this);
    imgSelect->setObjectName(QStringLiteral("imgSelect"));
    imgSelect->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    imgSelect->setToolTip(QStringLiteral("选择备份目录"));
    imgSelect->setAutoRaise(true);
    lblMsg = new QLabel(QStringLiteral("提示："), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    btnBackup = new QPushButton(QStringLiteral("备份"), this);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnBackup->setDefault(true);
    btnOpen = new QPushButton(QStringLiteral("打开备份目录"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(lbl2);
    pathRow->addWidget(edtPath, 1);
    pathRow->addWidget(imgSelect);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnBackup, btnOpen, btnClose}) {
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

    connect(btnBackup, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnBackupClick);
    connect(imgSelect, &QToolButton::clicked, this, &TfrmDatabaseBackup::imgSelectClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnOpenClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnCloseClick);
}

void TfrmDatabaseBackup::FormShow() { edtPath->setText(QDir::toNativeSeparators(MyHelper::BackupFolder)); }

bool TfrmDatabaseBackup::Backup(bool silent)
{
    const QDateTime now = Clock::Now();
    if (!silent)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const DatabaseBackup::Outcome outcome = DatabaseBackup::MakeBackup(MyHelper::BackupFolder, now);
    if (!silent)
        QApplication::restoreOverrideCursor();
    lblMsg->setText(DatabaseBackup::ResultLine(outcome.ok, now));
    // The line keeps its given wording; the reason is there for whoever looks closer.
    lblMsg->setToolTip(outcome.ok ? QDir::toNativeSeparators(outcome.file) : outcome.reason);
    return outcome.ok;
}

void TfrmDatabaseBackup::btnBackupClick() { Backup(false); }

void TfrmDatabaseBackup::imgSelectClick()
{
    const QString picked =
        GlobalHelper::shell().existingFolder(this, QStringLiteral("选择备份目录"), MyHelper::BackupFolder);
    if (picked.isEmpty())
        return;
    const QString folder = QDir::toNativeSeparators(picked);
    MyHelper::BackupFolder = folder;
    edtPath->setText(folder);
    IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("DatabaseBackupPath"), folder);
}

void TfrmDatabaseBackup::btnOpenClick() { Maintenance::OpenBackupFolder(); }

void TfrmDatabaseBackup::btnCloseClick() { hide(); }
