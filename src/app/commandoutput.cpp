#include "app/commandoutput.h"

#include "core/adohelper.h"

#include <cstdio>

namespace CommandOutput {

void Out(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

int Say(const QString& message, int code)
{
    // Messages made for boxes separate their lines with CR; a terminal wants LF.
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputs("\n", stderr);
    return code;
}

void ReportDataErrors()
{
    ADOHelper::SetErrorReporter([](const QString& report) { Say(report); });
}

} // namespace CommandOutput
