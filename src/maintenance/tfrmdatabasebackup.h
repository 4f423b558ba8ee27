#pragma once
#include "maintenance/databasefilewindow.h"

class QLabel;
class QPushButton;
class QSpinBox;

// "备份数据": backs the database up into the current backup folder on demand, and for
// the main window at every exit (keeping the last few of those); chooses and opens that
// folder and tells how much room the backups take.
class TfrmDatabaseBackup : public DatabaseFileWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseBackup(QWidget* parent = nullptr);

    // The backup operation of the backup button; the main window runs it when it closes.
    // The result goes to the result line only; true when a backup file was written.
    bool Backup(bool silent);

    QPushButton* btnBackup = nullptr;
    // How many exit backups stay (Config.ini), and the room the backups take.
    QSpinBox* sbExitKeep = nullptr;
    QLabel* lblSpace = nullptr;
    void updateSpace();

public Q_SLOTS:
    void btnBackupClick();
    void imgSelectClick();

protected:
    void FormShow() override;
};
