#include "printing/printdelivery.h"

namespace Printing {
void PrintDelivery(QWidget* parent, const QString& deliveryNo, const QString& templateName, bool preview) {}
}
