/*
 * Decodes bytes of a Windows code page to text. It tries Qt's decoder first, then the Windows
 * conversion functions, and finally Latin-1.
 */
#include "core/codepage.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {
QByteArray qtName(int codePage)
{
    // 936 and 54936 both use Qt's GB18030 decoder. Any other page is looked up by its "windows-"
    // name, for example "windows-1252".
    return codePage == 936 || codePage == 54936 ? QByteArrayLiteral("GB18030") : "windows-" + QByteArray::number(codePage);
}

#ifdef Q_OS_WIN
// 936 is read as GB18030 (54936) where the system has it (Windows does; Wine has GBK only).
UINT windowsPage(int codePage)
{
    if (codePage == 936 && ::IsValidCodePage(54936))
        return 54936;
    return UINT(codePage);
}
#endif
}

namespace CodePage {

bool Available(int codePage)
{
    if (QStringDecoder(qtName(codePage)).isValid())
        return true;
#ifdef Q_OS_WIN
    return ::IsValidCodePage(windowsPage(codePage)) != 0;
#else
    return false;
#endif
}

QString Decode(const QByteArray& bytes, int codePage)
{
    QStringDecoder decoder(qtName(codePage));
    if (decoder.isValid())
        return decoder.decode(bytes);
#ifdef Q_OS_WIN
    // An empty input would make MultiByteToWideChar report failure, so empty text is returned
    // directly.
    if (bytes.isEmpty())
        return QString();
    const UINT page = windowsPage(codePage);
    // The first call only measures the output length in UTF-16 units. The second call fills a
    // string of exactly that size.
    const int length = ::MultiByteToWideChar(page, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    if (length > 0) {
        QString text(length, Qt::Uninitialized);
        ::MultiByteToWideChar(page, 0, bytes.constData(), int(bytes.size()), reinterpret_cast<wchar_t*>(text.data()),
                              length);
        return text;
    }
#endif
    // Reached when neither decoder knows the page, or when the Windows conversion returned no
    // length.
    return QString::fromLatin1(bytes);
}

} // namespace CodePage
