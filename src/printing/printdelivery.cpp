#include "printing/printdelivery.h"

#include "core/globalhelper.h"
#include "printing/printjob.h"
#include "printing/sendnotedialog.h"
#include "printing/report/previewwindow.h"
#include "printing/report/reportprinter.h"

#include <QWidget>

namespace Printing {

void PrintDelivery(QWidget* parent, const QString& deliveryNo, const QString& templateName, bool preview)
{
    PreparedDelivery prepared;
    QString error;
    if (!PrepareDelivery(deliveryNo, templateName, &prepared, &error)) {
        if (!error.isEmpty())
            GlobalHelper::ShowInfo(error);
        return;
    }
    if (preview) {
        auto* window = new Report::PreviewWindow(prepared.report, prepared.copyCount, prepared.title, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setSendHandler([window, deliveryNo, templateName] { SendToCustomer(window, deliveryNo, templateName); });
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    if (!Report::PrintReport(parent, prepared.report, prepared.copyCount, prepared.title, &error) && !error.isEmpty())
        GlobalHelper::ShowInfo(error);
}

} // namespace Printing
