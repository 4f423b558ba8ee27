#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the program itself (PIAOBAO_EXE, set by the test's build), as a script would:
// its exit code and what it wrote on stdout and stderr.
struct ProgramRun {
    int exitCode = -1; // -1 when it crashed or did not end
    QString out, err;
};

// The same for a given copy of the program in a given environment: an installed
// layout, a user's home, a session without a display.
inline ProgramRun RunProgramAt(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(120000);
    // Lines end in CR LF on Windows (the C library's text mode), as a script there reads them.
    const auto text = [](const QByteArray& bytes) {
        QString t = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
        return t;
    };
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            text(process.readAllStandardOutput()), text(process.readAllStandardError())};
}

inline ProgramRun RunProgram(const QStringList& arguments) { return RunProgramAt(QStringLiteral(PIAOBAO_EXE), arguments); }
