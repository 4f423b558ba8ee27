#pragma once
#include "core/adohelper.h"
#include "core/globalhelper.h"
#include "core/myhelper.h"
#include "delivery/notestore.h"

#include <QCommandLineOption>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <cstdio>

// Answers every box silently so the figures are not held up.
class QuietShell : public GlobalHelper::Shell
{
public:
    void showInfo(const QString& text) override { std::fprintf(stderr, "info: %s\n", qPrintable(text)); }
    bool showConfirm(const QString&, bool) override { return true; }
    void showError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
};

inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The highest note key there is now: what a run stores lies above it.
inline qint64 HighestNoteId()
{
    QSqlQuery q(ADOHelper::Database());
    return q.exec(QStringLiteral("select coalesce(max(ID), 0) from tb_DeliveryMain")) && q.next() ? q.value(0).toLongLong()
                                                                                                : -1;
}

// Leaves the database as it was: deletes only the notes a run stored (keys above
// `highestIdBefore`; keys of deleted notes are never used again) and puts the running
// number back. Never a bound by count: that once took notes a user had stored.
inline void RemoveNotesAbove(qint64 highestIdBefore, const QString& runningNumber)
{
    if (highestIdBefore < 0)
        return;
    QStringList added;
    QSqlQuery q(ADOHelper::Database());
    q.exec(QStringLiteral("select DeliveryNO from tb_DeliveryMain where ID > ") + QString::number(highestIdBefore));
    while (q.next())
        added << q.value(0).toString();
    q.finish();
    QString error;
    if (!added.isEmpty() && !NoteStore::DeleteNotes(added, MyHelper::kRoleAdmin, &error))
        std::fprintf(stderr, "notes of this run not removed: %s\n", qPrintable(error));
    MyHelper::WriteNumberSetting(QStringLiteral("DeliveryNOBeginNum"), runningNumber);
}

// The benchmarks draw off screen unless told otherwise; call before the QApplication.
inline void DrawOffScreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// --data DIR: the Data folder the benchmark opens (made with 100,000 notes when missing).
inline QCommandLineOption DataFolderOption()
{
    return QCommandLineOption(QStringLiteral("data"), QStringLiteral("Data folder (made with 100000 notes when missing)."),
                              QStringLiteral("DIR"), QDir::temp().filePath(QStringLiteral("piaobao-bench/Data")));
}
