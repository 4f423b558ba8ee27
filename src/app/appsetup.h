#pragma once
#include <QString>

class QApplication;

// What every run needs before any window: Chinese dialogs, locale and fonts, the data
// layer's error box, and a ready Data folder.
namespace AppSetup {
// Qt's own buttons and dialogs in Chinese and a zh_CN locale: every run.
void InstallLanguage(QApplication& app);
// The template font names mapped onto installed fonts and paper through each printer's
// offsets: every run that prints or draws a note.
void InstallPrintFonts();
// An explicit window font, the data layer's error box, every window and dialog kept
// inside the screen as it is shown: runs with windows only.
void InstallWindowLook();
// All three, for the program with its windows.
void InstallLanguageAndFonts(QApplication& app);
// Makes the Data folder complete (database, configuration, templates, import workbooks)
// and opens the database. On failure *error holds a Chinese message.
// *serverProblem is set when the configured database server could not be used,
// *damaged when the database file is damaged. With `largeFileAside` a large file's page
// check runs beside the sign-in window (Schema::TakeAsideCheckDamage).
bool PrepareDataFolder(const QString& folder, QString* error, bool* serverProblem = nullptr, bool* damaged = nullptr,
                       bool largeFileAside = false);
// Opens the database of the Data folder (made when missing) without writing the
// templates and workbooks, unless the folder is new: for commands that neither print
// nor hand out a workbook.
bool OpenDataFolder(const QString& folder, QString* error);
// The standard and statement templates and the import workbooks, written when missing
// or left empty.
void WriteStartFiles();
}
