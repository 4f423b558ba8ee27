#pragma once
#include "maintenance/databasefilewindow.h"

class QPushButton;

// "还原数据": an administrator replaces the database by a backup file; the program then
// ends, without the exit backup, so the next start works on the restored data.
class TfrmDatabaseRestore : public DatabaseFileWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseRestore(QWidget* parent = nullptr);

    QPushButton* btnRestore = nullptr;

    static QString ConfirmText();

public Q_SLOTS:
    void btnRestoreClick();
    void imgSelectClick();
};
