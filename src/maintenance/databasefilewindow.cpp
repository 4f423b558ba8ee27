/*
 * Builds the window shared by backup and restore from one of two text tables. The kind picks the
 * table. The constructor then creates the widgets with fixed object names, lays them out in a
 * window of fixed size, and connects only the open-folder and close buttons. The action button and
 * the picker get no handler here; subclasses reach the action button through actionButton().
 */
#include "maintenance/databasefilewindow.h"

#include "maintenance/openbackupfolder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One window's fixed strings and sizes, held as UTF-8 literals that the constructor turns into
// QString. objectName names the window and actionName names the action button.
struct Texts {
    const char* objectName;
    const char* caption;
    int height; // of the fixed client area, 609 wide
    const char* explanation;
    const char* pathLabel;
    QStyle::StandardPixmap pickerIcon;
    const char* pickerTip;
    const char* actionName;
    const char* actionText;
};

// kBackup and kRestore differ in their texts, their height (317 against 309) and the picker's
// standard icon: a folder icon for choosing the backup directory, an open-file icon for choosing a
// backup file.
const Texts kBackup{"frmDatabaseBackup", "备份数据", 317,
                    "备份数据是将数据生成另一个文件存放，在当前数据意外损坏时，\n可以将备份的数据恢复，备份数据可以将您的损失减少到最小。\n"
                    "在每次关闭软件时会自动备份一次数据！",
                    "备份目录：", QStyle::SP_DirOpenIcon, "选择备份目录", "btnBackup", "备份"};
const Texts kRestore{"frmDatabaseRestore", "还原数据", 309,
                     "还原数据是指在当前数据意外损坏时，可以使用原先备份的数据进行还原，\n在每次关闭软件时会自动备份一次数据！\n\n"
                     "注意：还原数据会将当前软件中所有的数据恢复到备份时的状态！请谨慎操作！",
                     "还原文件：", QStyle::SP_DialogOpenButton, "选择备份文件", "btnRestore", "还原"};

} // namespace

DatabaseFileWindow::DatabaseFileWindow(Kind kind, QWidget* parent)
    : SecondaryWindow(parent)
{
    // Any kind other than Backup gets the restore texts.
    const Texts& t = kind == Kind::Backup ? kBackup : kRestore;
    auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };

    setObjectName(text(t.objectName));
    setWindowTitle(text(t.caption));
    // CustomizeWindowHint keeps only the hints listed, so the window shows a title and a close
    // button with no minimize or maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(609, t.height);

    lbl1 = new QLabel(text(t.explanation), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2 = new QLabel(text(t.pathLabel), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    lbl2->setBuddy(edtPath);
    imgSelect = new QToolButton(this);
    imgSelect->setObjectName(QStringLiteral("imgSelect"));
    imgSelect->setIcon(style()->standardIcon(t.pickerIcon));
    imgSelect->setToolTip(text(t.pickerTip));
    imgSelect->setAutoRaise(true);
    lblMsg = new QLabel(QStringLiteral("提示："), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_action = new QPushButton(text(t.actionText), this);
    m_action->setObjectName(text(t.actionName));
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
    // Each of the three buttons is at least 110 wide, and the stretches on both sides centre the
    // row.
    for (QPushButton* b : {m_action, btnOpen, btnClose}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(lbl1);
    // The stretches above and below the path row and message line share the spare height of the
    // fixed window, which keeps that block in the middle.
    layout->addStretch(1);
    layout->addLayout(pathRow);
    layout->addWidget(lblMsg);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(btnOpen, &QPushButton::clicked, this, &DatabaseFileWindow::btnOpenClick);
    connect(btnClose, &QPushButton::clicked, this, &DatabaseFileWindow::btnCloseClick);
}

void DatabaseFileWindow::btnOpenClick() { Maintenance::OpenBackupFolder(); }

// Hides rather than closes, so the window object and the path typed into it remain.
void DatabaseFileWindow::btnCloseClick() { hide(); }
