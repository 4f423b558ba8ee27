#pragma once
#include <QWidget>
#include <functional>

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

    // The main window's show steps that concern the editor and the list.
    void FormShow();

private:
    PrintHandler m_print;
};
