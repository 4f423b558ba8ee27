#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QLabel;

// "发送给客户": which copy, how sharp and where to; 发送 writes the pictures and the
// PDF, puts the first page on the clipboard, ready to paste into a chat, and opens the
// folder. The choice is remembered for the next note.
class SendNoteDialog : public QDialog
{
    Q_OBJECT
public:
    SendNoteDialog(const QString& deliveryNo, const QString& templateName, QWidget* parent = nullptr);

    QComboBox* cbCopy = nullptr;
    QSpinBox* edtDpi = nullptr;
    QLineEdit* edtFolder = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void btnBrowseClick();
    void btnSendClick();

private:
    QString m_deliveryNo;
    QString m_templateName;
};

namespace Printing {
// The list's and the preview's "发送给客户…".
void SendToCustomer(QWidget* parent, const QString& deliveryNo, const QString& templateName);
}
