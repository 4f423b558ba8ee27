#include "maintenance/tfrmdatabasebackup.h"

#include "core/clock.h"
#include "core/dbengine.h"
#include "core/globalhelper.h"
#include "core/inihelper.h"
#include "core/myhelper.h"
#include "maintenance/databasebackup.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TfrmDatabaseBackup::TfrmDatabaseBackup(QWidget* parent)
    : DatabaseFileWindow(Kind::Backup, parent)
{
    btnBackup = actionButton();
    btnBackup->setDefault(true);
    // Only the picker changes the folder: a typed path would be used by nothing.
    edtPath->setReadOnly(true);
    connect(btnBackup, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnBackupClick);
    connect(imgSelect, &QToolButton::clicked, this, &TfrmDatabaseBackup::imgSelectClick);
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
    lblMsg->setText(DatabaseBackup::ResultLine(outcome, now));
    // The line keeps its given wording; the reason is there for whoever looks closer.
    lblMsg->setToolTip(outcome.ok || outcome.alreadyExists ? QDir::toNativeSeparators(outcome.file) : outcome.reason);
    return outcome.ok;
}

void TfrmDatabaseBackup::btnBackupClick()
{
    // A copy of a server database holds every workstation's data: administrators only.
    if (DbEngine::IsServer() && !MyHelper::IsAdmin()) {
        GlobalHelper::ShowInfo(QStringLiteral("只有管理员才能备份数据库服务器上的数据！"));
        return;
    }
    Backup(false);
}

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

