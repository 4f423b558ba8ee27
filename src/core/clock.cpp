/*
 * Holds an optional fixed time that Now returns in place of the system clock while that time is
 * valid.
 */
#include "core/clock.h"

namespace {
QDateTime& fixedRef()
{
    static QDateTime fixed;
    return fixed;
}
}

namespace Clock {
QDateTime Now() { return fixedRef().isValid() ? fixedRef() : QDateTime::currentDateTime(); }
void SetFixedNow(const QDateTime& now) { fixedRef() = now; }
}
