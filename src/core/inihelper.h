#pragma once
#include <QString>

// The preferences file. Every call opens the file, does one thing and closes it, so a
// value written anywhere is seen by the next read everywhere. Reads never fail loudly:
// a missing file or key gives the default; a failure gives the neutral result
// (ReadString empty, ReadInteger -1, ReadBool false, writes false).
namespace IniHelper {
// The file every caller names; it resolves to Config.ini in the Data folder.
inline const QString kDefaultFile = QStringLiteral("Data\\Config.ini");

QString ReadString(const QString& section, const QString& key, const QString& defaultValue,
                   const QString& fileName = kDefaultFile);
int ReadInteger(const QString& section, const QString& key, int defaultValue,
                const QString& fileName = kDefaultFile);
bool ReadBool(const QString& section, const QString& key, bool defaultValue,
              const QString& fileName = kDefaultFile);
bool WriteString(const QString& section, const QString& key, const QString& value,
                 const QString& fileName = kDefaultFile);
bool WriteInteger(const QString& section, const QString& key, int value,
                  const QString& fileName = kDefaultFile);
bool WriteBool(const QString& section, const QString& key, bool value,
               const QString& fileName = kDefaultFile);

// The boolean text rule shared by the number scheme: "-1"/"1"/any non-zero integer and
// "true" are true, "0" and "false" are false; anything else is not a boolean text.
bool ParseBoolText(const QString& text, bool* ok);

QString ResolveFile(const QString& fileName);

// A name from outside (a printer's, a template's) as a key: the characters an INI line
// gives a meaning to, control characters and blanks at either end become %XX, so any
// name reads back as the same key.
QString KeyFor(const QString& name);
}
