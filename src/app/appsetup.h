#pragma once
#include <QString>

class QApplication;

// What every run needs before any window: Chinese dialogs, locale and fonts, the data
// layer's error box, and a ready Data folder.
namespace AppSetup {
// Qt's own buttons and dialogs in Chinese, a zh_CN locale, an explicit window font and
// the template font names mapped onto installed fonts; every window and dialog kept
// inside the screen as it is shown.
void InstallLanguageAndFonts(QApplication& app);
// Makes the Data folder complete (database, configuration, templates, import workbooks)
// and opens the database. On failure *error holds a Chinese message.
// *serverProblem is set when the configured database server could not be used,
// *damaged when the database file is damaged.
bool PrepareDataFolder(const QString& folder, QString* error, bool* serverProblem = nullptr, bool* damaged = nullptr);
}
