#pragma once
#include <QWidget>
#include <functional>

class DeliveryEditor;
class DeliveryList;
class QSplitter;
class TfrmDeliveryNO;

// The working area of the main window: the note editor above ("送货单编辑") and the list
// of stored notes below, with the template choice and the print buttons. Printing
// itself belongs to another part; the main window hands it in as a PrintHandler.
class DeliveryPage : public QWidget
{
    Q_OBJECT
public:
    // Prints (preview false) or previews (true) the note of that number with the template.
    using PrintHandler = std::function<void(const QString& deliveryNo, const QString& templateName, bool preview)>;

    explicit DeliveryPage(QWidget* parent = nullptr);

    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }
    // "发送给客户…" of the list's menu: the note's number and the chosen template.
    using SendHandler = std::function<void(const QString& deliveryNo, const QString& templateName)>;
    void setSendHandler(SendHandler handler) { m_send = std::move(handler); }
    // "打印选中送货单" / "导出选中送货单为 PDF…": several notes in one job or one file.
    using PrintManyHandler = std::function<void(const QStringList& deliveryNos, const QString& templateName, bool toPdf)>;
    void setPrintManyHandler(PrintManyHandler handler) { m_printMany = std::move(handler); }
    // The number scheme window shown by a double click on the number box.
    void setDeliveryNOWindow(TfrmDeliveryNO* window);

    // The main window's show steps that concern the editor and the list.
    void FormShow();

    DeliveryEditor* editor() const { return m_editor; }
    DeliveryList* list() const { return m_list; }

private:
    void print(const QString& deliveryNo, const QString& templateName, bool preview);

    PrintHandler m_print;
    SendHandler m_send;
    PrintManyHandler m_printMany;
    DeliveryEditor* m_editor = nullptr;
    DeliveryList* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
};
