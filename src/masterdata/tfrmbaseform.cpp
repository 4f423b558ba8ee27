/*
 * Builds the shared frame of the master-data windows: an edit group holding a grid of boxes, the
 * hint label and a right-aligned button row, above a list group with a table bound to a
 * ListTableModel. Derived windows add their boxes through fieldsLayout and bind their own
 * handlers. addFindBox and addExportButton are optional extras and rely on grpCtrl, gbList and the
 * button row that this constructor builds. showRows sends rows through the find box when there is
 * one, so its filter sees every reload.
 */
#include "masterdata/tfrmbaseform.h"

#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/hintlabel.h"
#include "core/listfind.h"
#include "core/listtablemodel.h"
#include "masterdata/listpick.h"
#include "masterdata/masterdataicons.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QStandardPaths>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

TfrmBaseForm::TfrmBaseForm(QWidget* parent)
    : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("frmBaseForm"));
    setWindowTitle(QString());
    resize(932, 755);

    grpCtrl = new QGroupBox(QStringLiteral("编辑"), this);
    grpCtrl->setObjectName(QStringLiteral("grpCtrl"));
    grpCtrl->setFixedHeight(151);

    lblName = new QLabel(QStringLiteral("名称:"), grpCtrl);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(grpCtrl);
    edtName->setObjectName(QStringLiteral("edtName"));
    lblName->setBuddy(edtName);

    lblMsg = new HintLabel(grpCtrl);
    // The timer belongs to lblMsg; this pointer only aliases it.
    tmrAutoHideMsg = lblMsg->tmrAutoHideMsg;

    // Gives the four buttons one look. The icon index goes to imglst1 (0 add, 1 update, 2 delete,
    // 3 clear).
    auto makeButton = [this](const QString& text, const char* name, int icon) {
        auto* button = new QPushButton(imglst1(icon), text, grpCtrl);
        button->setObjectName(QString::fromLatin1(name));
        button->setIconSize(QSize(20, 20));
        button->setMinimumSize(90, 30);
        return button;
    };
    btnAdd = makeButton(QStringLiteral("增加"), "btnAdd", 0);
    btnAdd->setDefault(true);
    btnUpdate = makeButton(QStringLiteral("修改"), "btnUpdate", 1);
    // Update and delete start disabled, since both need a picked row; a window's pick handler
    // enables them.
    btnUpdate->setEnabled(false);
    btnDelete = makeButton(QStringLiteral("删除"), "btnDelete", 2);
    btnDelete->setEnabled(false);
    btnClean = makeButton(QStringLiteral("清空"), "btnClean", 3);

    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(8);
    m_fields->setVerticalSpacing(8);
    m_fields->addWidget(lblName, 0, 0, Qt::AlignRight);
    // The name box spans columns 1-3. Columns 1 and 3 share the stretch, so a wider window widens
    // the boxes.
    m_fields->addWidget(edtName, 0, 1, 1, 3);
    m_fields->setColumnStretch(1, 1);
    m_fields->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    m_buttons = buttons;
    // The leading stretch pushes the buttons to the right edge, in the order clear, delete,
    // update, add.
    buttons->addStretch();
    for (QPushButton* b : {btnClean, btnDelete, btnUpdate, btnAdd})
        buttons->addWidget(b);

    auto* ctrlLayout = new QVBoxLayout(grpCtrl);
    ctrlLayout->addLayout(m_fields);
    ctrlLayout->addWidget(lblMsg);
    ctrlLayout->addStretch();
    ctrlLayout->addLayout(buttons);

    gbList = new QGroupBox(QStringLiteral("记录总数: 0"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    sgList = new QTableView(gbList);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgListModel = new ListTableModel(this);
    GlobalHelper::SetupListGrid(sgList, sgListModel, 30);
    auto* listLayout = new QVBoxLayout(gbList);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(sgList);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(grpCtrl);
    layout->addWidget(gbList, 1);

    setTabOrder(edtName, btnAdd);
    setTabOrder(btnAdd, btnUpdate);
    setTabOrder(btnUpdate, btnDelete);
    setTabOrder(btnDelete, btnClean);
    setTabOrder(btnClean, sgList);

    // This is the base's own FormCreate, which is empty. A derived window's FormCreate is not
    // reached from here, so that window must call it itself.
    FormCreate();
}

QIcon TfrmBaseForm::imglst1(int index)
{
    return MasterDataIcons::Icon(static_cast<MasterDataIcons::Kind>(index));
}

QWidget* TfrmBaseForm::firstField() const { return edtName; }

void TfrmBaseForm::addExportButton(MasterDataExport::Kind kind, const QString& baseName)
{
    m_exportKind = kind;
    m_exportBaseName = baseName;
    btnExport = new QPushButton(QStringLiteral("导出Excel"), grpCtrl);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setMinimumSize(90, 30);
    // Index 0 comes before the stretch, so the export button sits at the left end while the four
    // stay on the right.
    m_buttons->insertWidget(0, btnExport);
    connect(btnExport, &QPushButton::clicked, this, &TfrmBaseForm::exportClick);
}

void TfrmBaseForm::exportClick()
{
    // The proposed path is the documents folder, or home when there is none, then baseName, the
    // current time as _yyyyMMdd_HHmmss and ".xlsx".
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString proposal = QDir(folder).filePath(
        m_exportBaseName + Clock::Now().toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".xlsx"));
    QString file = GlobalHelper::shell().saveFileName(this, QStringLiteral("导出Excel"), proposal,
                                                       QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0) {
        // The dialog confirmed the name as typed, not the completed one.
        file += QStringLiteral(".xlsx");
        // Only the appended name needs this replace question.
        if (QFileInfo::exists(file)
            && !GlobalHelper::ShowConfirm(QStringLiteral("文件“%1”已存在，是否替换？").arg(QDir::toNativeSeparators(file))))
            return;
    }
    int rows = 0;
    QString error;
    // The row count comes back through rows and is shown with the file path; on failure only the
    // error text is shown.
    if (!MasterDataExport::Export(m_exportKind, file, &rows, &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    GlobalHelper::ShowInfo(QStringLiteral("导出成功！共 %1 条。\n%2").arg(QString::number(rows), QDir::toNativeSeparators(file)));
}

void TfrmBaseForm::addFindBox(const QVector<int>& columns, const QString& placeholder, const QString& totalCaption)
{
    m_totalCaption = totalCaption;
    auto* label = new QLabel(QStringLiteral("查找:"), gbList);
    label->setObjectName(QStringLiteral("lblFind"));
    edtFind = new QLineEdit(gbList);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(placeholder);
    edtFind->setToolTip(QStringLiteral("输入任意一部分即可查找 (Ctrl+F)"));
    edtFind->setClearButtonEnabled(true);
    label->setBuddy(edtFind);
    auto* bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(edtFind, 1);
    // The list group's layout is the QVBoxLayout built in the constructor. The bar goes in at
    // index 0, above the table.
    static_cast<QVBoxLayout*>(gbList->layout())->insertLayout(0, bar);
    setTabOrder(sgList, edtFind);
    findList = new ListFind(edtFind, sgListModel, columns, this);
    // The caption always carries the total. While the box is filtering, the count found is
    // appended: a total of 120 with 3 shown reads the caption, 120, then "找到: 3".
    connect(findList, &ListFind::filtered, this, [this](int shown, int total) {
        gbList->setTitle(m_totalCaption + QString::number(total)
                         + (findList->isFiltering() ? QStringLiteral("　找到: %1").arg(shown) : QString()));
    });
    auto* find = new QShortcut(QKeySequence::Find, this);
    // With the window context, Ctrl+F reaches the find box from any widget of this window.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        edtFind->setFocus(Qt::ShortcutFocusReason);
        edtFind->selectAll();
    });
}

void TfrmBaseForm::showRows(QVector<QStringList> rows)
{
    // With a find box the rows go to ListFind for its filter; without one they go straight to the
    // model.
    if (findList)
        findList->setRows(std::move(rows));
    else
        sgListModel->setRows(std::move(rows));
}

void TfrmBaseForm::connectPickSignals(const std::function<void()>& pick)
{
    MasterData::ConnectListPick(sgList, this, pick);
}

void TfrmBaseForm::pressAddOnEnter(QLineEdit* edit)
{
    // Enter in the box clicks 增加, so it runs the same check and insert as the button.
    connect(edit, &QLineEdit::returnPressed, btnAdd, &QPushButton::click);
}

void TfrmBaseForm::showRefusal(const QString& message, QWidget* box)
{
    lblMsg->showMessage(message);
    // For a null box only the message is shown and the focus stays where it is.
    if (box)
        box->setFocus();
}
