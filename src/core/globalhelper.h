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
    virtual bool showConfirm(const QString& text);             // "确认", question, Yes/No
    virtual void showError(const QString& text);               // data-layer report, application title
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString existingFolder(QWidget* parent, const QString& caption, const QString& dir);
    virtual bool openFolder(const QString& path);
    virtual bool openUrl(const QUrl& url);
    virtual bool startCalculator();
    virtual void quit();
};

Shell& shell();
// Installs a replacement (the caller keeps ownership); nullptr restores the real one.
void SetShell(Shell* replacement);

// Shows data-layer error reports in the plain box of the Shell.
void InstallErrorReporter();

void ShowInfo(const QString& text);
bool ShowConfirm(const QString& text);

// The application's title, the caption of the data layer's error box.
QString ApplicationTitle();

} // namespace GlobalHelper
