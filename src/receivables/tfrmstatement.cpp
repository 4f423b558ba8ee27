/*
 * Builds one customer's statement for a period and sends it to a preview, the printer, a PDF or an
 * Excel workbook. It can also write a PDF for every customer with activity in the period, and it
 * opens the statement template in the designer. makeStatement turns the form into a
 * Receivables::Statement and writes its sums to the summary label. prepared makes sure the
 * template file exists, loads it and fills it through StatementPrint::DataOf. The export buttons
 * share exportStatement and statementName, which suggest a file named after the customer and
 * period.
 */
#include "receivables/tfrmstatement.h"

#include "receivables/customerbox.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/globalhelper.h"
#include "core/hintlabel.h"
#include "core/listfind.h"
#include "core/listtablemodel.h"
#include "core/myhelper.h"
#include "core/money.h"
#include "printing/report/designerwindow.h"
#include "printing/report/layout.h"
#include "printing/report/previewwindow.h"
#include "printing/report/reportprinter.h"
#include "printing/report/reportxml.h"
#include "printing/sendnote.h"
#include "receivables/statementprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

TfrmStatement::TfrmStatement(QWidget* parent) : SecondaryWindow(parent)
{
    setObjectName(QStringLiteral("TfrmStatement"));
    setWindowTitle(QStringLiteral("客户对账单"));
    cbCustomer = CustomerBox::Make(this, "cbCustomer");
    deFrom = new QDateEdit(this);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deFrom->setCalendarPopup(true);
    deFrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    deTo = new QDateEdit(this);
    deTo->setObjectName(QStringLiteral("deTo"));
    deTo->setCalendarPopup(true);
    deTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExportPdf = new QPushButton(QStringLiteral("导出PDF"), this);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    btnExportXlsx = new QPushButton(QStringLiteral("导出Excel"), this);
    btnExportXlsx->setObjectName(QStringLiteral("btnExportXlsx"));
    btnExportAll = new QPushButton(QStringLiteral("全部导出"), this);
    btnExportAll->setObjectName(QStringLiteral("btnExportAll"));
    btnExportAll->setToolTip(QStringLiteral("期间内有往来的每位客户各导出一份 PDF"));
    btnDesign = new QPushButton(QStringLiteral("设计模板"), this);
    btnDesign->setObjectName(QStringLiteral("btnDesign"));
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客户名称:"), cbCustomer);
    auto* period = new QHBoxLayout;
    period->addWidget(deFrom);
    period->addWidget(new QLabel(QStringLiteral("至"), this));
    period->addWidget(deTo);
    period->addStretch(1);
    form->addRow(QStringLiteral("对账期间:"), period);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPreview, btnPrint, btnExportPdf, btnExportXlsx, btnExportAll, btnDesign})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblSummary);
    layout->addLayout(buttons);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmStatement::btnPreviewClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmStatement::btnPrintClick);
    connect(btnExportPdf, &QPushButton::clicked, this, &TfrmStatement::btnExportPdfClick);
    connect(btnExportXlsx, &QPushButton::clicked, this, &TfrmStatement::btnExportXlsxClick);
    connect(btnExportAll, &QPushButton::clicked, this, &TfrmStatement::btnExportAllClick);
    connect(btnDesign, &QPushButton::clicked, this, &TfrmStatement::btnDesignClick);
}

void TfrmStatement::FormShow()
{
    // The customer list is refilled on every show, but the period is set only on the first.
    CustomerBox::Fill(cbCustomer, false);
    if (!deFrom->property("set").toBool()) {
        // Last month.
        const QDate thisMonth(Clock::Now().date().year(), Clock::Now().date().month(), 1);
        // The period runs from the 1st of the previous month to the day before this month's 1st.
        // In January, addMonths(-1) reaches December of the year before. In March, the end falls
        // on the last day of February, the 28th or 29th.
        deFrom->setDate(thisMonth.addMonths(-1));
        deTo->setDate(thisMonth.addDays(-1));
        deFrom->setProperty("set", true);
    }
}

bool TfrmStatement::makeStatement(Receivables::Statement* statement)
{
    QString error;
    // On failure the reason is shown, and the summary keeps the text of the last statement made.
    if (!Receivables::MakeStatement(CustomerBox::ByCode(cbCustomer->currentText()), deFrom->date(), deTo->date(), statement, &error)) {
        GlobalHelper::ShowInfo(error);
        return false;
    }
    // The label shows the opening, delivered, received and closing amounts, with closingCapitals
    // in brackets after the closing sum.
    lblSummary->setText(QStringLiteral("期初 %1　送货 %2　收款 %3　期末 %4（%5）")
                            .arg(Money::FormatFenGrouped(statement->openingFen), Money::FormatFenGrouped(statement->deliveredFen),
                                 Money::FormatFenGrouped(statement->receivedFen), Money::FormatFenGrouped(statement->closingFen),
                                 statement->closingCapitals));
    return true;
}

namespace {
// EnsureTemplate runs first, so a missing file is replaced by the shipped template before loading.
// If it cannot be written, error stays empty and the generic message is shown instead.
bool prepared(const Receivables::Statement& statement, Report::PreparedReport* pages)
{
    QString error;
    Report::Template report;
    if (!StatementPrint::EnsureTemplate() || !Report::LoadTemplateFile(StatementPrint::TemplateFile(), &report, &error)) {
        GlobalHelper::ShowInfo(error.isEmpty() ? QStringLiteral("无法读取对账单模板。") : error);
        return false;
    }
    *pages = Report::Prepare(report, StatementPrint::DataOf(statement));
    return true;
}
} // namespace

void TfrmStatement::btnPreviewClick()
{
    Receivables::Statement statement;
    Report::PreparedReport pages;
    if (!makeStatement(&statement) || !prepared(statement, &pages))
        return;
    // The preview is parented to this window and deletes itself when closed. Each click makes a
    // new one, so several can be open at once.
    auto* window = new Report::PreviewWindow(pages, 1, QStringLiteral("对账单 %1").arg(statement.customerName), this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void TfrmStatement::btnPrintClick()
{
    Receivables::Statement statement;
    Report::PreparedReport pages;
    if (!makeStatement(&statement) || !prepared(statement, &pages))
        return;
    QString error;
    // A failure is reported only when it carries a reason; one without a reason passes silently.
    if (!Report::PrintReport(this, pages, 1, QStringLiteral("对账单 %1").arg(statement.customerName), &error)
        && !error.isEmpty())
        GlobalHelper::ShowInfo(error);
}

namespace {
QString statementName(const Receivables::Statement& s, const QString& ending)
{
    return Printing::SafeFileName(QStringLiteral("对账单_%1_%2_%3")
                                      .arg(s.customerName, s.from.toString(QStringLiteral("yyyyMMdd")),
                                           s.to.toString(QStringLiteral("yyyyMMdd"))))
           + ending;
}

// Asks for the file and writes the statement with `write`, saying how it went.
void exportStatement(QWidget* parent, const Receivables::Statement& statement, const QString& caption,
                     const QString& ending, const QString& filter,
                     const std::function<bool(const Receivables::Statement&, const QString&, QString*, QString*)>& write)
{
    // The suggested path is in the home folder. An empty result means no file was chosen, and
    // nothing is written or shown.
    const QString file = GlobalHelper::shell().saveFileName(parent, caption,
                                                            QDir::home().filePath(statementName(statement, ending)), filter);
    if (file.isEmpty())
        return;
    QString error;
    QString note;
    // Only the Excel writer fills note. The PDF lambda ignores it, so its success message is the
    // path alone.
    if (write(statement, file, &error, &note))
        GlobalHelper::ShowInfo(QStringLiteral("已导出：%1").arg(QDir::toNativeSeparators(file))
                               + (note.isEmpty() ? QString() : QStringLiteral("\n\n") + note));
    else
        GlobalHelper::ShowInfo(error);
}
} // namespace

void TfrmStatement::btnExportPdfClick()
{
    Receivables::Statement statement;
    if (makeStatement(&statement))
        exportStatement(this, statement, QStringLiteral("导出PDF"), QStringLiteral(".pdf"), QStringLiteral("PDF 文件 (*.pdf)"),
                        [](const Receivables::Statement& s, const QString& file, QString* error, QString*) {
                            return StatementPrint::WritePdf(s, file, error);
                        });
}

void TfrmStatement::btnExportXlsxClick()
{
    Receivables::Statement statement;
    if (!makeStatement(&statement))
        return;
    exportStatement(this, statement, QStringLiteral("导出Excel"), QStringLiteral(".xlsx"),
                    QStringLiteral("Excel 工作簿 (*.xlsx)"),
                    [](const Receivables::Statement& s, const QString& file, QString* error, QString* note) {
                        return Receivables::WriteStatementXlsx(s, file, error, note);
                    });
}

void TfrmStatement::btnExportAllClick()
{
    // Writes one PDF per customer with activity in the period into the chosen folder. It calls
    // MakeStatement directly, so the summary label is left alone and no message box appears per
    // customer. Failures are collected and reported once at the end.
    const QString folder = GlobalHelper::shell().existingFolder(this, QStringLiteral("选择保存对账单的文件夹"), QDir::homePath());
    if (folder.isEmpty())
        return;
    const QStringList customers = Receivables::CustomersWithActivity(deFrom->date(), deTo->date());
    QProgressDialog progress(QStringLiteral("正在导出对账单…"), QStringLiteral("取消"), 0, int(customers.size()), this);
    progress.setWindowTitle(QStringLiteral("全部导出"));
    // Window modality keeps this window out of use while the loop runs. The loop checks
    // wasCanceled before each customer, so cancelling stops after the file in hand.
    progress.setWindowModality(Qt::WindowModal);
    int written = 0;
    QStringList failed;
    // taken records every name used in this run, letting UniqueFileName give distinct files to two
    // customers whose safe names coincide.
    QSet<QString> taken;
    for (int i = 0; i < customers.size() && !progress.wasCanceled(); ++i) {
        progress.setValue(i);
        Receivables::Statement statement;
        QString error;
        if (!Receivables::MakeStatement(customers.at(i), deFrom->date(), deTo->date(), &statement, &error)
            || !StatementPrint::WritePdf(statement,
                                         QDir(folder).filePath(Printing::UniqueFileName(
                                             statementName(statement, QString()), QStringLiteral(".pdf"), &taken)),
                                         &error))
            failed << customers.at(i) + QStringLiteral("：") + error;
        else
            ++written;
    }
    // Setting the maximum completes the progress dialog before the summary appears.
    progress.setValue(int(customers.size()));
    QString message = QStringLiteral("已导出 %1 份对账单到：%2").arg(written).arg(QDir::toNativeSeparators(folder));
    if (!failed.isEmpty())
        message += QStringLiteral("\r\r未导出：\r") + failed.mid(0, 10).join(QLatin1Char('\r'));
    GlobalHelper::ShowInfo(message);
}

void TfrmStatement::btnDesignClick()
{
    // The template file is made to exist first, so the designer is handed a path that is there.
    if (!StatementPrint::EnsureTemplate()) {
        GlobalHelper::ShowInfo(QStringLiteral("无法写入对账单模板：%1").arg(QDir::toNativeSeparators(StatementPrint::TemplateFile())));
        return;
    }
    Receivables::Statement statement;
    QString error;
    // When no statement can be made, a placeholder with （客户） as its name and the chosen period
    // still gives the designer data to show.
    if (!Receivables::MakeStatement(CustomerBox::ByCode(cbCustomer->currentText()), deFrom->date(), deTo->date(), &statement, &error)) {
        statement = Receivables::Statement();
        statement.customerName = QStringLiteral("（客户）");
        statement.from = deFrom->date();
        statement.to = deTo->date();
    }
    const Report::DataSets data = StatementPrint::DataOf(statement);
    // data is captured by value, so every re-preparation inside the designer uses the same
    // datasets after this method has returned.
    auto* designer = new Report::DesignerWindow(StatementPrint::TemplateFile(), data,
                                                [data](const Report::Template& report) { return Report::Prepare(report, data); },
                                                this);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
}
