#include "delivery/notenumber.h"

namespace MyHelper {
QString GetNextDeliveryNO() { return QString(); }
}
