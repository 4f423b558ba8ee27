#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the program itself (PIAOBAO_EXE, set by the test's build), as a script would:
// its exit code and what it wrote on stdout and stderr.
struct ProgramRun {
    int exitCode = -1; // -1 when it crashed or did not end
    QString out, err;
};

inline ProgramRun RunProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PIAOBAO_EXE), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
