/*
 * Runs a name-list window over one table. The constructor builds the grid and wires the buttons;
 * FormShow rebuilds the grid and reloads it. Picking a row fills the name box and stores the row's
 * ID in m_pickedId, which Update and Delete act on. Add and Update check the box through
 * NameLists::CollectName first. Every success reloads the list and clears the box.
 */
#include "masterdata/namelistwindow.h"

#include "core/hintlabel.h"
#include "core/listtablemodel.h"
#include "masterdata/namegrid.h"
#include "masterdata/namelists.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

NameListWindow::NameListWindow(const QString& table, const QString& caption, const QString& columnTitle,
                               int columnWidth, QWidget* parent)
    : TfrmBaseForm(parent)
    , m_table(table)
    , m_columnTitle(columnTitle)
    , m_columnWidth(columnWidth)
{
    setWindowTitle(caption);
    // The grid gets its columns already in the constructor, so the model has them before the
    // window is first shown.
    InitGrid();
    connect(btnAdd, &QPushButton::clicked, this, &NameListWindow::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &NameListWindow::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &NameListWindow::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &NameListWindow::btnCleanClick);
    connectPick(this, &NameListWindow::sgListClick);
    pressAddOnEnter(edtName);
}

void NameListWindow::InitGrid()
{
    // These two lists leave the vertical alignment to the grid.
    ListTableModel::Column number{QStringLiteral("序号"), 60, Qt::AlignHCenter};
    // Column 1 carries the row ID that sgListClick reads back as m_pickedId.
    ListTableModel::Column id{QStringLiteral("ID"), -1, Qt::AlignLeft, true};
    ListTableModel::Column name{m_columnTitle, m_columnWidth, Qt::AlignLeft};
    number.vCentre = id.vCentre = name.vCentre = false;
    sgListModel->setColumns({number, id, name});
    GlobalHelper::SetupListGrid(sgList, sgListModel, 30);
}

void NameListWindow::FormShow()
{
    InitGrid();
    reload();
}

void NameListWindow::reload() { MyHelper::FillNameGrid(m_table, sgListModel, gbList); }

bool NameListWindow::CheckInput(bool isNew)
{
    QString message;
    if (NameLists::CollectName(m_table, edtName->text(), isNew, &m_currentName, &message))
        return true;
    showRefusal(message, edtName);
    return false;
}

void NameListWindow::ClearInput() { edtName->clear(); }

void NameListWindow::btnAddClick()
{
    // The message countdown restarts before the check, so a refusal shown later uses the fresh
    // countdown too.
    lblMsg->restartCountdown();
    if (!CheckInput(true))
        return;
    if (MyHelper::InsertName(m_table, m_currentName)) {
        lblMsg->showMessage(QStringLiteral("增加成功！"));
        reload();
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("增加失败！"));
    }
}

void NameListWindow::btnUpdateClick()
{
    lblMsg->restartCountdown();
    if (!CheckInput(false))
        return;
    // m_pickedId is the row last picked in the grid; Update is enabled only after a pick.
    if (MyHelper::UpdateName(m_table, m_pickedId, m_currentName)) {
        lblMsg->showMessage(QStringLiteral("修改成功！"));
        reload();
        // After the rename the picked row is no longer shown in the box, so Update and Delete wait
        // for a new pick.
        btnUpdate->setEnabled(false);
        btnDelete->setEnabled(false);
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("修改失败！"));
    }
}

void NameListWindow::btnDeleteClick()
{
    lblMsg->restartCountdown();
    // Delete reads no input: it acts on the picked ID alone.
    if (MyHelper::DeleteName(m_table, m_pickedId)) {
        lblMsg->showMessage(QStringLiteral("删除成功！"));
        reload();
        btnUpdate->setEnabled(false);
        btnDelete->setEnabled(false);
        ClearInput();
    } else {
        lblMsg->showMessage(QStringLiteral("删除失败！"));
    }
}

void NameListWindow::btnCleanClick() { ClearInput(); }

void NameListWindow::sgListClick()
{
    // A negative row means no row is current, and nothing is picked.
    const int row = GlobalHelper::CurrentRow(sgList);
    if (row < 0)
        return;
    // Column 0 is the ordinal number, column 1 the ID and column 2 the name, as set in InitGrid.
    m_pickedId = sgListModel->cell(row, 1);
    m_currentName = sgListModel->cell(row, 2);
    edtName->setText(m_currentName);
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}
