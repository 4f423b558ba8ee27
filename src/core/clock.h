#pragma once
#include <QDateTime>

// The one source of "now" for the program, so tests can fix the time.
namespace Clock {
namespace Detail {
inline QDateTime& Fixed()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace Detail

inline QDateTime Now() { return Detail::Fixed().isValid() ? Detail::Fixed() : QDateTime::currentDateTime(); }
// An invalid value returns to the real clock.
inline void SetFixedNow(const QDateTime& now) { Detail::Fixed() = now; }
} // namespace Clock
