#pragma once
#include "printing/report/textfit.h"

#include <QString>
#include <QStringList>

// Page geometry and PDF text depend on the faces the templates print with. On a machine
// without them (only DejaVu, say) a test of those pages would fail for the machine, not
// for the program: it is skipped with the reason instead. Empty when the faces are there.
inline QString MissingPrintFonts()
{
    Report::InstallFontSubstitutions();
    if (Report::FirstInstalledFamily({QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")}).isEmpty())
        return QStringLiteral("the Chinese faces templates print with are not installed (Debian: fonts-arphic-uming)");
    return QString();
}
