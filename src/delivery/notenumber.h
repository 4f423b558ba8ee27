#pragma once
#include <QString>

namespace MyHelper {
// The number the next new note gets (prefix, optional yyMMdd, running number).
QString GetNextDeliveryNO();
}
