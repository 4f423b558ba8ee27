#pragma once
#include <QString>
#include <QUrl>

class QWidget;

// Everything that would block a test or reach outside the program goes through one
// replaceable Shell: message boxes, file and folder pickers, opening a folder or web
// address, the calculator and quitting. Tests install a Shell that records and answers.
namespace GlobalHelper {

class Shell
{
public:
    virtual ~Shell();
    virtual void showInfo(const QString& text);                // "提示", information, OK
    // "确认", question, Yes/No; an action that cannot be undone has 否 as its default.
    virtual bool showConfirm(const QString& text, bool defaultNo = false);
    virtual void showError(const QString& text);               // data-layer report, application title
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString existingFolder(QWidget* parent, const QString& caption, const QString& dir);
    virtual bool openFolder(const QString& path);
    virtual bool openUrl(const QUrl& url);
    virtual bool startCalculator();
    // Ends the event loop at once: no window is asked to close (a hidden secondary
    // window would refuse), and the main window's close handler does not run.
    virtual void quit();
};

Shell& shell();
// Installs a replacement (the caller keeps ownership); nullptr restores the real one.
void SetShell(Shell* replacement);

// Shows data-layer error reports in the plain box of the Shell.
void InstallErrorReporter();

// Text as a message box shows it: over-long lines cut in the middle, at most 40 lines,
// so no name can make a box taller than the screen.
QString BoxText(const QString& text);
void ShowInfo(const QString& text);
bool ShowConfirm(const QString& text, bool defaultNo = false);

// The application's title, the caption of the data layer's error box.
QString ApplicationTitle();

} // namespace GlobalHelper
