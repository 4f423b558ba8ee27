#include "maintenance/tfrmdatabasebackup.h"

#include "core/clock.h"
#include "core/storage.h"
#include "core/globalhelper.h"
#include "core/datafolder.h"
#include "core/myhelper.h"
#include "maintenance/databasebackup.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QStyle>
#include <QToolButton>

TfrmDatabaseBackup::TfrmDatabaseBackup(QWidget* parent)
    : DatabaseFileWindow(Kind::Backup, parent)
{
    btnBackup = actionButton();
    btnBackup->setDefault(true);
    // Only the picker changes the folder: a typed path would be used by nothing.
    edtPath->setReadOnly(true);

    // Each exit wrote a whole copy and nothing removed old ones: the disk filled.
    auto* keepLabel = new QLabel(QStringLiteral("退出时自动备份保留最近"), this);
    sbExitKeep = new QSpinBox(this);
    sbExitKeep->setObjectName(QStringLiteral("sbExitKeep"));
    sbExitKeep->setRange(0, 999);
    sbExitKeep->setSpecialValueText(QStringLiteral("全部"));
    sbExitKeep->setToolTip(QStringLiteral("0 表示全部保留"));
    keepLabel->setBuddy(sbExitKeep);
    auto* keepRow = new QHBoxLayout;
    keepRow->addWidget(keepLabel);
    keepRow->addWidget(sbExitKeep);
    keepRow->addWidget(new QLabel(QStringLiteral("份（手动备份不会删除）"), this));
    keepRow->addStretch(1);
    lblSpace = new QLabel(this);
    lblSpace->setObjectName(QStringLiteral("lblSpace"));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const int afterPath = layout->indexOf(lblMsg);
    layout->insertLayout(afterPath, keepRow);
    layout->insertWidget(afterPath + 2, lblSpace);
    setFixedSize(width(), height() + 64);
    connect(sbExitKeep, &QSpinBox::valueChanged, this, [this](int keep) {
        if (keep != DatabaseBackup::ExitBackupsKept() && !DatabaseBackup::SetExitBackupsKept(keep))
            GlobalHelper::ShowInfo(QStringLiteral("无法保存设置：配置文件不能写入。"));
    });

    connect(btnBackup, &QPushButton::clicked, this, &TfrmDatabaseBackup::btnBackupClick);
    connect(imgSelect, &QToolButton::clicked, this, &TfrmDatabaseBackup::imgSelectClick);
}

void TfrmDatabaseBackup::FormShow()
{
    edtPath->setText(QDir::toNativeSeparators(MyHelper::BackupFolder));
    sbExitKeep->setValue(DatabaseBackup::ExitBackupsKept());
    updateSpace();
}

void TfrmDatabaseBackup::updateSpace()
{
    lblSpace->setText(DatabaseBackup::SpaceLine(DatabaseBackup::BackupSpace(MyHelper::BackupFolder)));
}

bool TfrmDatabaseBackup::Backup(bool silent)
{
    const QDateTime now = Clock::Now();
    if (!silent)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // The exit's backup (silent) takes the place of the oldest exit backup beyond the
    // number kept; a backup made here is the operator's and stays.
    QString pruneProblem;
    const DatabaseBackup::Outcome outcome =
        silent ? DatabaseBackup::MakeExitBackup(MyHelper::BackupFolder, now, DatabaseBackup::ExitBackupsKept(),
                                                &pruneProblem)
               : DatabaseBackup::MakeBackup(MyHelper::BackupFolder, now);
    if (!silent)
        QApplication::restoreOverrideCursor();
    lblMsg->setText(DatabaseBackup::ResultLine(outcome, now));
    // The line keeps its given wording; the reason is there for whoever looks closer.
    QString tip = outcome.ok || outcome.alreadyExists ? QDir::toNativeSeparators(outcome.file) : outcome.reason;
    if (!pruneProblem.isEmpty())
        tip += QLatin1Char('\n') + pruneProblem;
    lblMsg->setToolTip(tip);
    updateSpace();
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
    updateSpace();
}

