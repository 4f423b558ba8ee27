#pragma once
#include "maintenance/databasefilewindow.h"

class QPushButton;

// "备份数据": backs the database up into the current backup folder on demand, and for
// the main window at every exit; chooses and opens that folder.
class TfrmDatabaseBackup : public DatabaseFileWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseBackup(QWidget* parent = nullptr);

    // The backup operation of the backup button; the main window runs it when it closes.
    // The result goes to the result line only; true when a backup file was written.
    bool Backup(bool silent);

    QPushButton* btnBackup = nullptr;

public Q_SLOTS:
    void btnBackupClick();
    void imgSelectClick();

protected:
    void FormShow() override;
};
