/*
 * Builds the window that imports one kind of master data from a workbook the user picks. A Setup
 * configures it: the kind, the captions, the object names, the template path and an optional
 * callback that reloads the list. The import button hands the path to an ImportRunner, whose
 * signals arrive queued on this thread. Started sets the progress bar's range, progress updates
 * the counters and the bar, and finished shows the result and reloads the list. One flag shared by
 * every import window lets only one import run at a time; it is cleared when a run ends or when
 * its window is destroyed mid-run.
 */
#include "masterdata/importwindow.h"

#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "masterdata/masterdataicons.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One import at a time, of either window: two would only wait for each other's lock.
bool& running()
{
    // One flag for every ImportWindow of the process; importRunning() reads it.
    static bool flag = false;
    return flag;
}
}

ImportWindow::ImportWindow(const Setup& setup, QWidget* parent)
    : SecondaryWindow(parent)
    , m_setup(setup)
{
    setWindowTitle(setup.caption);
    resize(642, 455);

    // The empty strings put a blank line between the paragraphs; setup.columnLine describes the
    // columns of this kind.
    lbl1 = new QLabel(QStringList({QStringLiteral("使用说明："), QString(),
                                   QStringLiteral("1、按模板格式整理数据，然后点击导入按钮"), QString(),
                                   QStringLiteral("2、Excel 的第一行作为标题行，默认不导入"), QString(),
                                   setup.columnLine})
                          .join(QLatin1Char('\n')),
                      this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setWordWrap(true);

    // Creates both labels and stores them through the pointer references, so the members are set
    // when it returns.
    auto makeCounter = [this](QLabel*& label, const QString& caption, const char* labelName, QLabel*& counter,
                              const char* counterName) {
        label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        counter = new QLabel(QStringLiteral("0"), this);
        counter->setObjectName(QString::fromLatin1(counterName));
        QFont bold = counter->font();
        bold.setBold(true);
        counter->setFont(bold);
        counter->setMinimumWidth(60);
    };
    makeCounter(lbl2, QStringLiteral("保存成功:"), "lbl2", lblSuccessCount, "lblSuccessCount");
    makeCounter(lbl4, QStringLiteral("保存失败:"), "lbl4", lblFailCount, "lblFailCount");
    makeCounter(lbl3, QStringLiteral("重复数据:"), "lbl3", lblRepeatCount, "lblRepeatCount");
    pbImport = new QProgressBar(this);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    // A range of 0 to 1 rather than 0 to 0, which would turn the bar into a busy indicator before
    // anything has been read.
    pbImport->setRange(0, 1);
    pbImport->setValue(0);
    pbImport->setFormat(QStringLiteral("%v / %m"));
    pbImport->setTextVisible(false); // rows done / rows in the workbook, once there is one

    lblExcel = new QLabel(QStringLiteral("Excel："), this);
    lblExcel->setObjectName(QStringLiteral("lblExcel"));
    edtExcel = new QLineEdit(this);
    edtExcel->setObjectName(setup.pathBoxName);
    lblExcel->setBuddy(edtExcel);
    imgSelectExcel = new QToolButton(this);
    imgSelectExcel->setObjectName(setup.pickerName);
    imgSelectExcel->setIcon(MasterDataIcons::Icon(MasterDataIcons::OpenFile, 24));
    imgSelectExcel->setIconSize(QSize(24, 24));
    imgSelectExcel->setAutoRaise(true);
    imgSelectExcel->setToolTip(setup.pickerHint);

    btnImport = new QPushButton(QStringLiteral("开始导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setMinimumSize(110, 32);
    btnOpenFolder = new QPushButton(QStringLiteral("打开模板目录"), this);
    btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    btnOpenFolder->setMinimumSize(110, 32);

    auto* counters = new QHBoxLayout;
    for (QLabel* l : {lbl2, lblSuccessCount, lbl4, lblFailCount, lbl3, lblRepeatCount})
        counters->addWidget(l);
    counters->addWidget(pbImport, 1);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(lblExcel);
    pathRow->addWidget(edtExcel, 1);
    pathRow->addWidget(imgSelectExcel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnOpenFolder);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(lbl1);
    layout->addStretch();
    layout->addLayout(counters);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);

    setTabOrder(edtExcel, btnImport);
    setTabOrder(btnImport, btnOpenFolder);

    // Parented to the window, but deleted by hand in the destructor so that its thread ends first.
    m_runner = new ImportRunner(this);
    connect(m_runner, &ImportRunner::started, this, &ImportWindow::runnerStarted);
    // Counts arrive only between batches, so the labels show rows that are stored.
    connect(m_runner, &ImportRunner::progress, this,
            [this](int doneRows, int saved, int failed, int repeated) {
                setCounts(saved, failed, repeated);
                pbImport->setValue(doneRows);
            });
    connect(m_runner, &ImportRunner::finished, this, &ImportWindow::runnerFinished);

    FormCreate();
    connect(btnImport, &QPushButton::clicked, this, &ImportWindow::btnImportClick);
    connect(btnOpenFolder, &QPushButton::clicked, this, &ImportWindow::btnOpenFolderClick);
    connect(imgSelectExcel, &QToolButton::clicked, this, &ImportWindow::selectExcel);
}

ImportWindow::~ImportWindow()
{
    // Before the window's parts go: an import cut off by closing the program stores
    // nothing, and its last reports must find no half-destroyed window.
    if (m_runner->isRunning())
        running() = false;
    // The runner's destructor asks the run to stop and waits for its thread, so the import is
    // given up before the labels are destroyed.
    delete m_runner;
}

QString ImportWindow::dlgOpen1Filter()
{
    return QStringLiteral("Excel 2003 (*.xls);;Excel 2007-2010 (*.xlsx);;OpenDocument 表格 (*.ods);;CSV 文件 (*.csv)");
}

bool ImportWindow::importRunning() { return running(); }

void ImportWindow::FormCreate() { edtExcel->setText(QDir::toNativeSeparators(m_setup.templatePath)); }

void ImportWindow::selectExcel()
{
    // The picker opens in the folder of the current path, or in the Data folder when that folder
    // does not exist.
    const QString current = QDir::fromNativeSeparators(edtExcel->text().trimmed());
    const QString folder = QFileInfo(current).absolutePath();
    const QString picked = GlobalHelper::shell()
                               .openFileName(this, m_setup.pickerHint,
                                             QDir(folder).exists() ? folder : DataPaths::DataFolder(),
                                             dlgOpen1Filter())
                               .trimmed();
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!picked.isEmpty())
        edtExcel->setText(QDir::toNativeSeparators(picked));
}

void ImportWindow::btnOpenFolderClick()
{
    const QString folder = DataPaths::DataFolder();
    if (QDir(folder).exists())
        GlobalHelper::shell().openFolder(folder);
}

void ImportWindow::setCounts(int saved, int failed, int repeated)
{
    lblSuccessCount->setText(QString::number(saved));
    lblFailCount->setText(QString::number(failed));
    lblRepeatCount->setText(QString::number(repeated));
}

void ImportWindow::btnImportClick()
{
    // The window stays responsive during an import, so a second press may come.
    if (running())
        return;
    // The counters and the bar are reset before the run, since a run that never begins sends no
    // started signal.
    setCounts(0, 0, 0);
    pbImport->setRange(0, 1);
    pbImport->setValue(0);
    pbImport->setTextVisible(false);
    // Set before the runner starts, so a second press on this window or on the other one returns
    // at once.
    running() = true;
    btnImport->setEnabled(false);
    // The path goes to the runner with forward slashes.
    m_runner->start(m_setup.kind, QDir::fromNativeSeparators(edtExcel->text()));
}

// A '%' in the sheet name is doubled before it goes into the bar's format, so a name such as
// "10%v" shows as written instead of having %v replaced.
void ImportWindow::runnerStarted(int dataRows, const QString& sheetName)
{
    // The sheet read is named: a workbook of several sheets is read from its first visible one.
    pbImport->setFormat(sheetName.isEmpty() ? QStringLiteral("%v / %m")
                                            : QStringLiteral("从工作表“%1”导入 %v / %m").arg(QString(sheetName).replace(QLatin1Char('%'), QStringLiteral("%%"))));
    // At least 1: a workbook with no data rows gets the range 0 to 1 with its text hidden, not a
    // busy bar.
    pbImport->setRange(0, qMax(1, dataRows));
    pbImport->setTextVisible(dataRows > 0);
    Q_EMIT importStarted();
}

void ImportWindow::runnerFinished()
{
    // Read only after the run's thread has ended, so nothing writes to it any more.
    const ImportRunner::Outcome& outcome = m_runner->outcome();
    // Cleared first on every path, so either window may start the next import.
    running() = false;
    btnImport->setEnabled(true);
    // A run that never began: the database was not open, no connection could be made, or the
    // workbook could not be read. The message says which.
    if (!outcome.started) {
        GlobalHelper::ShowInfo(outcome.message);
        Q_EMIT importFinished();
        return;
    }
    if (outcome.cancelled) {
        // Given up: nothing of it is stored, so nothing of it is counted.
        setCounts(0, 0, 0);
        pbImport->setValue(0);
        // Reloaded after a cancel too, because the rows of the stored batches have been deleted
        // again.
        if (m_setup.reloadList)
            m_setup.reloadList();
        Q_EMIT importFinished();
        return;
    }
    setCounts(outcome.counts.saved, outcome.counts.failed, outcome.counts.repeated);
    // Shown full even when a refused batch stopped the run early, since the outcome past this
    // point is final.
    pbImport->setValue(pbImport->maximum());
    if (m_setup.reloadList)
        m_setup.reloadList();
    // A refused batch shows why nothing is stored. Otherwise failed rows and empty formula cells
    // are reported only when the summary holds any.
    if (!outcome.saved)
        GlobalHelper::ShowInfo(outcome.message);
    else if (!outcome.summary.isEmpty())
        GlobalHelper::ShowInfo(outcome.summary);
    Q_EMIT importFinished();
}
