#pragma once
#include "core/secondarywindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "还原数据": an administrator replaces the database by a backup file; the program then
// ends, without the exit backup, so the next start works on the restored data.
class TfrmDatabaseRestore : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmDatabaseRestore(QWidget* parent = nullptr);

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* edtPath = nullptr;
    QToolButton* imgSelect = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnClose = nullptr;

    static QString ConfirmText();

public Q_SLOTS:
    void btnRestoreClick();
    void imgSelectClick();
    void btnOpenClick();
    void btnCloseClick();
};
