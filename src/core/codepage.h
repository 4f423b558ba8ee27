#pragma once
#include <QByteArray>
#include <QString>

// Text in a Windows code page: a CSV or Config.ini saved by Chinese Windows (936, read
// as GB18030, its superset) or an old .xls's strings. Qt reads these through ICU; a Qt
// without ICU (the Windows build) has the system's own code pages instead.
namespace CodePage {
bool Available(int codePage);
// Bytes that are no text of the code page become U+FFFD.
QString Decode(const QByteArray& bytes, int codePage);
}
