/*
 * Runs the dialog that sends one delivery note to a customer. The constructor fills the controls
 * from the last remembered choice, and the copy labels come from the print settings. Browse only
 * changes the folder text. Send packs the controls into a SendRequest for SendToFolder. Only after
 * a successful write is the choice remembered, the first page put on the clipboard and the folder
 * opened, so a failed send keeps the earlier choice. SendToCustomer turns away an empty note
 * number before it opens the dialog modally.
 */
#include "printing/sendnotedialog.h"

#include "core/globalhelper.h"
#include "printing/printjob.h"
#include "printing/sendnote.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

SendNoteDialog::SendNoteDialog(const QString& deliveryNo, const QString& templateName, QWidget* parent)
    : QDialog(parent), m_deliveryNo(deliveryNo), m_templateName(templateName)
{
    setWindowTitle(QStringLiteral("发送给客户"));
    setObjectName(QStringLiteral("SendNoteDialog"));
    const Printing::SendRequest last = Printing::LastSendChoice();
    const Printing::CopySettings copies = Printing::LoadCopySettings();

    cbCopy = new QComboBox(this);
    cbCopy->setObjectName(QStringLiteral("cbCopy"));
    cbCopy->addItems({copies.lian1, copies.lian2, copies.lian3});
    // The remembered copy runs 1 to 3 and the combo index runs 0 to 2, so a stored copy of 2
    // selects the second label.
    cbCopy->setCurrentIndex(last.copy - 1);
    edtDpi = new QSpinBox(this);
    edtDpi->setObjectName(QStringLiteral("edtDpi"));
    // The range is set before the value because QSpinBox clamps setValue into its range, so a
    // remembered 1000 dpi shows as 600.
    edtDpi->setRange(Printing::kMinSendDpi, Printing::kMaxSendDpi);
    edtDpi->setSingleStep(50);
    edtDpi->setSuffix(QStringLiteral(" dpi"));
    edtDpi->setValue(last.dpi);
    // The folder is kept with forward slashes and shown with native separators; the send step
    // turns it back.
    edtFolder = new QLineEdit(QDir::toNativeSeparators(last.folder), this);
    edtFolder->setObjectName(QStringLiteral("edtFolder"));
    edtFolder->setMinimumWidth(320);
    btnBrowse = new QPushButton(QStringLiteral("浏览…"), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnSend = new QPushButton(QStringLiteral("发送"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edtFolder, 1);
    folderRow->addWidget(btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("送货单："), new QLabel(deliveryNo, this));
    form->addRow(QStringLiteral("联次："), cbCopy);
    form->addRow(QStringLiteral("图片分辨率："), edtDpi);
    form->addRow(QStringLiteral("保存到："), folderRow);
    auto* hint = new QLabel(QStringLiteral("每页保存为一张 PNG 图片，另存一份 PDF；第一页图片会复制到剪贴板，可直接粘贴到聊天窗口。"), this);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    connect(btnBrowse, &QPushButton::clicked, this, &SendNoteDialog::btnBrowseClick);
    connect(btnSend, &QPushButton::clicked, this, &SendNoteDialog::btnSendClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SendNoteDialog::btnBrowseClick()
{
    // An empty answer leaves the typed folder as it was.
    const QString folder = GlobalHelper::shell().existingFolder(this, QStringLiteral("选择保存的文件夹"), edtFolder->text());
    if (!folder.isEmpty())
        edtFolder->setText(QDir::toNativeSeparators(folder));
}

void SendNoteDialog::btnSendClick()
{
    Printing::SendRequest request;
    request.deliveryNo = m_deliveryNo;
    request.templateName = m_templateName;
    // This is the reverse of the constructor's mapping, so index 0 becomes copy 1.
    request.copy = cbCopy->currentIndex() + 1;
    request.dpi = edtDpi->value();
    // Trimming keeps stray spaces out of the path. Converting back to forward slashes stores the
    // folder in the same form LastSendChoice returned it.
    request.folder = QDir::fromNativeSeparators(edtFolder->text().trimmed());
    Printing::SendResult result;
    QString error;
    // On failure the dialog stays open and shows the reason, and RememberSendChoice is not
    // reached.
    if (!Printing::SendToFolder(request, &result, &error)) {
        GlobalHelper::ShowInfo(error);
        return;
    }
    Printing::RememberSendChoice(request);
    // The clipboard may be null, in which case the files are still written and the folder still
    // opens.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(result.firstPage);
    GlobalHelper::shell().openFolder(request.folder);
    accept();
}

namespace Printing {

// With no note number, only a hint is shown. Otherwise the dialog runs modally and its result is
// not used.
void SendToCustomer(QWidget* parent, const QString& deliveryNo, const QString& templateName)
{
    if (deliveryNo.isEmpty()) {
        GlobalHelper::ShowInfo(QStringLiteral("请先在列表中选择一张送货单。"));
        return;
    }
    SendNoteDialog dialog(deliveryNo, templateName, parent);
    dialog.exec();
}

} // namespace Printing
