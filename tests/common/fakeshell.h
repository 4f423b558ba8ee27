#pragma once
#include "core/adohelper.h"
#include "core/globalhelper.h"

#include <QStringList>
#include <QTemporaryDir>

// Stands in for message boxes, pickers and the desktop: records what the program
// showed or asked for and answers from queues the test fills. Installed for its
// lifetime; also catches the data layer's error reports.
class FakeShell : public GlobalHelper::Shell
{
public:
    FakeShell()
    {
        GlobalHelper::SetShell(this);
        ADOHelper::SetErrorReporter([this](const QString& report) { errors << report; });
    }
    ~FakeShell() override
    {
        GlobalHelper::SetShell(nullptr);
        ADOHelper::SetErrorReporter([](const QString&) {});
    }

    void showInfo(const QString& text) override { infos << text; }
    bool showConfirm(const QString& text, bool defaultNo = false) override
    {
        confirms << text;
        confirmDefaultsNo << defaultNo;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    void showError(const QString& text) override { errors << text; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override
    {
        filters << filter;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString& filter) override
    {
        filters << filter;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString existingFolder(QWidget*, const QString&, const QString&) override
    {
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    bool openFolder(const QString& path) override
    {
        openedFolders << path;
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url.toString();
        return urlOpens;
    }
    bool startCalculator() override
    {
        ++calculatorStarts;
        return calculatorAvailable;
    }
    void quit() override { ++quits; }

    QStringList infos, confirms, errors, filters, openedFolders, openedUrls;
    QList<bool> confirmDefaultsNo; // for each question, whether 否 was its default
    QList<bool> confirmAnswers;
    QStringList fileAnswers, folderAnswers;
    int calculatorStarts = 0;
    bool calculatorAvailable = true;
    bool urlOpens = true; // false: no browser took the address
    int quits = 0;
};
