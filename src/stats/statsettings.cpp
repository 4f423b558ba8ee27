/*
 * Stores the display style as an integer and each criterion switch as a boolean in section Main
 * through IniHelper; SetShowStyle writes any value, and only ShowStyle checks the range on
 * reading.
 */
#include "stats/statsettings.h"

#include "core/datafolder.h"

namespace {
const QString kMain = QStringLiteral("Main");
}

namespace StatSettings {

int ShowStyle()
{
    const int style = IniHelper::ReadInteger(kMain, kShowStyle, 0);
    return style >= 0 && style < StyleCount ? style : 0;
}

void SetShowStyle(int style) { IniHelper::WriteInteger(kMain, kShowStyle, style); }

bool Switch(const QString& key) { return IniHelper::ReadBool(kMain, key, true); }

void SetSwitch(const QString& key, bool on) { IniHelper::WriteBool(kMain, key, on); }

} // namespace StatSettings
