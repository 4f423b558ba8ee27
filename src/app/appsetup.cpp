#include "app/appsetup.h"

#include "core/screenfit.h"

#include "core/datafolder.h"
#include "core/globalhelper.h"
#include "core/schema.h"
#include "masterdata/importtemplates.h"
#include "printing/printeradjust.h"
#include "printing/report/textfit.h"
#include "printing/report/reportprinter.h"
#include "printing/standardtemplates.h"
#include "receivables/statementprint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
#ifdef Q_OS_WIN
// Windows brings its own Chinese fonts (宋体, 微软雅黑). Font files in a "fonts" folder
// beside the program, or in the folder PIAOBAO_FONT_DIR names, are added on top: a
// machine without Chinese fonts prints with those, and the substitutions find them.
void addFontFolders()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))};
    const QString named = qEnvironmentVariable("PIAOBAO_FONT_DIR");
    if (!named.isEmpty())
        folders.append(named);
    const QStringList patterns{QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf")};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(patterns, QDir::Files, QDir::Name))
            QFontDatabase::addApplicationFont(dir.filePath(file));
    }
}
#endif

QString firstInstalled(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : families)
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}
}

namespace AppSetup {

void InstallLanguage(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

void InstallPrintFonts()
{
#ifdef Q_OS_WIN
    addFontFolders();
#endif
    // Template fonts print with installed stand-ins.
    Report::InstallFontSubstitutions();
    // Paper goes through each printer's stored offsets.
    Report::SetPaperAdjustmentLookup(
        [](const QString& printerName) { return Printing::LoadPrinterAdjustment(printerName).paper(); });
}

void InstallWindowLook()
{
    // The window font is set explicitly, or it would depend on the machine's locale.
    const QString ui = firstInstalled({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN"),
                                       QStringLiteral("WenQuanYi Micro Hei")});
    if (!ui.isEmpty()) {
        QFont font(ui);
        font.setPointSize(10);
        QApplication::setFont(font);
        // Emoji typed into names (💡) draw in colour in grids and fields, all alike;
        // left to the system's fallback some came out monochrome and some as boxes.
        const QString emoji = firstInstalled({QStringLiteral("Noto Color Emoji")});
        if (!emoji.isEmpty())
            QFont::insertSubstitution(ui, emoji);
    }
    GlobalHelper::InstallErrorReporter();
    ScreenFit::Install();
}

void InstallLanguageAndFonts(QApplication& app)
{
    InstallLanguage(app);
    InstallPrintFonts();
    InstallWindowLook();
}

bool PrepareDataFolder(const QString& folder, QString* error, bool* serverProblem, bool* damaged, bool largeFileAside)
{
    if (!Schema::PrepareDataFolder(folder, error, serverProblem, damaged, largeFileAside))
        return false;
    WriteStartFiles();
    return true;
}

bool OpenDataFolder(const QString& folder, QString* error)
{
    // A folder used for the first time is made whole at once, whatever the command.
    const bool fresh = !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Config.ini")));
    if (!Schema::PrepareDataFolder(folder, error))
        return false;
    if (fresh)
        WriteStartFiles();
    return true;
}

void WriteStartFiles()
{
    // Missing templates or workbooks do not stop the program; they are written anew
    // at the next start.
    Printing::WriteStandardTemplates(DataPaths::TemplateFolder());
    StatementPrint::EnsureTemplate();
    MasterData::WriteImportTemplates(DataPaths::DataFolder());
}

} // namespace AppSetup
