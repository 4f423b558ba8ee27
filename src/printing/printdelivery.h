#pragma once
#include <QString>

class QWidget;

namespace Printing {
// Prints (preview false) or previews (true) a stored note through a template of the
// template folder, in its labelled copies.
void PrintDelivery(QWidget* parent, const QString& deliveryNo, const QString& templateName, bool preview);
}
