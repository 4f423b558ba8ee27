/*
 * Routes every message box, file and folder picker, folder or web address opening, calculator
 * start and quit through a Shell whose default members do the real Qt work. shell() returns the
 * replacement installed by SetShell when there is one, and otherwise a static real Shell, so tests
 * can answer boxes without a window. ShowInfo and ShowConfirm pass their text through BoxText
 * before it reaches the Shell. InstallErrorReporter sends data-layer reports to whichever Shell is
 * current at the moment of each report.
 */
#include "core/globalhelper.h"

#include "core/adohelper.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>

namespace {
// A function-local static keeps the replacement null until SetShell writes through this reference;
// shell() reads it on every call.
GlobalHelper::Shell*& currentRef()
{
    static GlobalHelper::Shell* current = nullptr;
    return current;
}

// Each box is parented to the focused window of the application, or to none when no window has
// focus.
QWidget* boxParent() { return QApplication::activeWindow(); }
}

namespace GlobalHelper {

Shell::~Shell() = default;

void Shell::showInfo(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, boxParent());
    box.exec();
}

bool Shell::showConfirm(const QString& text, bool defaultNo)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    if (defaultNo)
        box.setDefaultButton(QMessageBox::No);
    // Only the Yes button gives true; any other way the box ends counts as no.
    return box.exec() == QMessageBox::Yes;
}

void Shell::showError(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, boxParent());
    box.exec();
}

QString Shell::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Shell::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString Shell::existingFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool Shell::openFolder(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool Shell::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool Shell::startCalculator()
{
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("calc.exe"), {});
#else
    // The desktop's own calculator, whichever is installed.
    const QStringList candidates = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                    QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
                                    QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
    for (const QString& program : candidates) {
        const QString path = QStandardPaths::findExecutable(program);
        // A calculator that is found but fails to start does not end the search: the next
        // candidate is tried.
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    return false;
#endif
}

void Shell::quit() { QCoreApplication::exit(0); }

Shell& shell()
{
    static Shell real;
    // The choice is made on every call, so SetShell(nullptr) takes effect at the next box.
    return currentRef() ? *currentRef() : real;
}

void SetShell(Shell* replacement) { currentRef() = replacement; }

void InstallErrorReporter()
{
    // The lambda looks up shell() when a report arrives, not when it is installed, so a Shell set
    // later still receives reports.
    ADOHelper::SetErrorReporter([](const QString& report) { shell().showError(report); });
}

QString BoxText(const QString& text)
{
    // A box grows with its text: a name of thousands of characters (pasted by mistake,
    // or a hostile file) made one taller than the screen, its buttons out of reach.
    // Each over-long line keeps its start and its end (where a file's ending is).
    constexpr int kMaxLine = 240;
    constexpr int kMaxLines = 40;
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The text is returned unchanged only if it has at most 40 lines and every line has at most
    // 240 characters.
    bool fits = lines.size() <= kMaxLines;
    for (const QString& line : lines)
        fits = fits && line.size() <= kMaxLine;
    if (fits)
        return text;
    for (QString& line : lines)
        if (line.size() > kMaxLine)
            line = line.left(kMaxLine - 60) + QStringLiteral("……") + line.right(58);
    if (lines.size() > kMaxLines) {
        // Keeps 39 lines and adds an ellipsis line, so the result has exactly 40.
        lines = lines.mid(0, kMaxLines - 1);
        lines << QStringLiteral("……");
    }
    // Lines are joined with '\r' whatever endings the text had.
    return lines.join(QLatin1Char('\r'));
}

void ShowInfo(const QString& text) { shell().showInfo(BoxText(text)); }
bool ShowConfirm(const QString& text, bool defaultNo) { return shell().showConfirm(BoxText(text), defaultNo); }

QString ApplicationTitle()
{
    return QStringLiteral("沃岚票宝自由版");
}

} // namespace GlobalHelper
