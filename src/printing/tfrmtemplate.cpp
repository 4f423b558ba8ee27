/*
 * Lists the template files in a two-column grid of row number and template name, and opens the
 * template designer on the row that is double-clicked. The grid is bound again on every show and
 * from the refresh button. The name column follows the window width. The designer that was opened
 * is kept in m_designer and returned by designer().
 */
#include "printing/tfrmtemplate.h"

#include "core/combohelper.h"
#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "core/listtablemodel.h"
#include "printing/report/designerwindow.h"
#include "printing/templatedesign.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

TfrmTemplate::TfrmTemplate(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowTitle(QStringLiteral("打印模板"));
    resize(932, 755);

    lbl4 = new QLabel(QStringLiteral("双击下面需要修改的送货单模板，即可打开模板设计器。\n"
                                     "移动模块：选择模块，然后按住Ctrl + 上/下/左/右4个箭头\n"
                                     "修改模块：双击模块，弹出编辑框"),
                      this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    btnOpenFolder = new QPushButton(QStringLiteral("打开模板目录"), this);
    btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    btnRefresh = new QPushButton(QStringLiteral("刷新模板列表"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    sg = new QTableView(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setToolTip(QStringLiteral("双击修改"));
    sgModel = new ListTableModel(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lbl4, 0, 0, 2, 1);
    layout->addWidget(btnOpenFolder, 0, 1, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(btnRefresh, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(sg, 2, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);

    InitGrid();

    connect(sg, &QTableView::doubleClicked, this, &TfrmTemplate::sgDblClick);
    connect(btnOpenFolder, &QPushButton::clicked, this, &TfrmTemplate::btnOpenFolderClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmTemplate::btnRefreshClick);
}

Report::DesignerWindow* TfrmTemplate::designer() const
{
    return m_designer.data();
}

void TfrmTemplate::InitGrid()
{
    sgModel->setColumns({{QStringLiteral("序号"), 60, Qt::AlignHCenter}, {QStringLiteral("模板名称"), 800, Qt::AlignLeft}});
    GlobalHelper::SetupListGrid(sg, sgModel, 30);
    // The names keep the folder's order; sorting would break the row numbers' meaning.
    sg->setSortingEnabled(false);
    // Sets the column widths once before the window is first shown.
    FormResize();
}

void TfrmTemplate::FormShow()
{
    MyHelper::BindTemplateGrid(sgModel);
}

void TfrmTemplate::FormResize()
{
    sg->setColumnWidth(0, 60);
    // The name column gets the width less 60 for the number column and another 30; for example a
    // 900-wide grid gives 810, and qMax keeps it from going below zero.
    sg->setColumnWidth(1, qMax(0, sg->width() - 60 - 30));
}

void TfrmTemplate::resizeEvent(QResizeEvent* event)
{
    SecondaryWindow::resizeEvent(event);
    // The base handler runs first, then the columns are fitted to the new width.
    FormResize();
}

void TfrmTemplate::sgDblClick()
{
    const int row = GlobalHelper::CurrentRow(sg);
    // Without a current row the name is empty, and the designer opens on a blank template.
    const QString name = row >= 0 ? sgModel->cell(row, 1) : QString();
    m_designer = Printing::OpenTemplateDesigner(this, name);
}

void TfrmTemplate::btnOpenFolderClick()
{
    const QString folder = DataPaths::TemplateFolder();
    // A folder that doesn't exist is not opened, and nothing is shown.
    if (QDir(folder).exists())
        GlobalHelper::shell().openFolder(folder);
}

void TfrmTemplate::btnRefreshClick()
{
    MyHelper::BindTemplateGrid(sgModel);
}
