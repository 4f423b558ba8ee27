#pragma once
#include "core/secondarywindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "备份数据": backs the database up into the current backup folder on demand, and for
// the main window at every exit; chooses and opens that folder.
class TfrmDatabaseBackup : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseBackup(QWidget* parent = nullptr);

    // The backup operation of the backup button; the main window runs it when it closes.
    // The result goes to the result line only; true when a backup file was written.
    bool Backup(bool silent);

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* edtPath = nullptr;
    QToolButton* imgSelect = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnClose = nullptr;

public Q_SLOTS:
    void btnBackupClick();
    void imgSelectClick();
    void btnOpenClick();
    void btnCloseClick();

protected:
    void FormShow() override;
};
