#pragma once
#include <QString>

// How every command answers: its result on standard output, the Chinese message on
// standard error (one line per line, never a box), and the exit code.
namespace CommandOutput {

// The text as it is, on standard output.
void Out(const QString& text);
// The message on standard error (line ends made LF); returns `code` (1: refused).
int Say(const QString& message, int code = 1);
// Wrong usage: the message and exit code 2.
inline int Usage(const QString& message) { return Say(message, 2); }
// Failures of the data layer go to standard error instead of a box.
void ReportDataErrors();

} // namespace CommandOutput
