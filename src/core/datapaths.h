#pragma once
#include <QString>

// Where the program keeps its data. The Data folder defaults to "Data" beside the
// executable; --data DIR (and every test) points it elsewhere.
namespace DataPaths {
void SetDataFolder(const QString& folder);
QString DataFolder();          // absolute, without a trailing separator
QString DatabaseFile();        // DataFolder()/Data.db
QString ConfigFile();          // DataFolder()/Config.ini
QString TemplateFolder();      // DataFolder()/Template
QString ProgramFolder();       // folder of the running executable
QString DefaultDataFolder();   // ProgramFolder()/Data
}
