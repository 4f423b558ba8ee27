#pragma once
#include "core/secondarywindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The block the backup and restore windows share: an explanation across the top, a
// path row with a picker, the result line, and the action button, "打开备份目录" and
// "退出" in one row at the bottom. Each window fills in its texts and its action.
class DatabaseFileWindow : public SecondaryWindow
{
    Q_OBJECT
public:
    enum class Kind { Backup, Restore };
    DatabaseFileWindow(Kind kind, QWidget* parent = nullptr);

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLineEdit* edtPath = nullptr;
    QToolButton* imgSelect = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnClose = nullptr;

public Q_SLOTS:
    void btnOpenClick();
    void btnCloseClick();

protected:
    QPushButton* actionButton() const { return m_action; }

private:
    QPushButton* m_action = nullptr;
};
