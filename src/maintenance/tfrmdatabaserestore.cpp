/*
 * Restores the database from a chosen backup file. The admin check, the confirmation and the file
 * check all come before DatabaseRestore::Restore, and each refusal or failure is shown in lblMsg.
 * imgSelectClick only fills the path box that btnRestoreClick reads. On success the exit backup is
 * skipped and the program quits.
 */
#include "maintenance/tfrmdatabaserestore.h"

#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/myhelper.h"
#include "maintenance/databasebackup.h"
#include "maintenance/databaserestore.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TfrmDatabaseRestore::TfrmDatabaseRestore(QWidget* parent)
    : DatabaseFileWindow(Kind::Restore, parent)
{
    // The restore button is the action button that the DatabaseFileWindow base gives for
    // Kind::Restore.
    btnRestore = actionButton();
    lblMsg->setWordWrap(true);
    // Enter in the path box must not start a restore by itself.
    for (QPushButton* b : {btnRestore, btnOpen, btnClose})
        b->setAutoDefault(false);
    connect(btnRestore, &QPushButton::clicked, this, &TfrmDatabaseRestore::btnRestoreClick);
    connect(imgSelect, &QToolButton::clicked, this, &TfrmDatabaseRestore::imgSelectClick);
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
    if (!GlobalHelper::ShowConfirm(ConfirmText(), true))
        return;
    const QString path = edtPath->text().trimmed();
    // The path is checked only after the user has confirmed, so an empty or missing file is
    // reported after the confirmation dialog.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        lblMsg->setText(QStringLiteral("提示：请选择备份文件进行还原 ") + DatabaseBackup::TimeOfDay(Clock::Now()));
        return;
    }
    // The wait cursor covers only the restore itself and is put back before any message is shown,
    // on failure too.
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
    // A backup folder that is unset or no longer exists leaves the dialog's start folder empty.
    if (dir.isEmpty() || !QDir(dir).exists())
        dir.clear();
    const QString file =
        GlobalHelper::shell().openFileName(this, QStringLiteral("选择备份文件"), dir, QStringLiteral("bak (*.bak)"));
    if (file.isEmpty())
        return;
    edtPath->setText(QDir::toNativeSeparators(file.trimmed()));
}

