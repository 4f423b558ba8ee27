#pragma once
#include <QDateTime>

// The one source of "now" for the program, so tests can fix the time.
namespace Clock {
QDateTime Now();
void SetFixedNow(const QDateTime& now); // an invalid value returns to the real clock
}
