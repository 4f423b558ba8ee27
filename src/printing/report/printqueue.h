#pragma once
#include <QString>
#include <QStringList>

// The print service behind Qt's printers (CUPS; the spooler on Windows). Qt hands a
// job over when the painter ends and keeps quiet about the answer, so whether the
// queue took the job is asked here: a refused job or a service that is gone must not
// look like a print.
namespace Report::PrintQueue {

// The highest job number the queue has seen (waiting, printing or done); -1 when the
// service cannot be asked.
int NewestJobId(const QString& printerName);

// Right after Qt handed a job for the printer to the service (on this thread): empty
// when the queue took it, *jobId then its number (0 when not known); otherwise the
// reason in Chinese, with the service's own words after it. `jobsBefore` is
// NewestJobId() from before the job.
QString SubmitRefusal(const QString& printerName, int jobsBefore, int* jobId);

// Whether the print service answers at all (no printers and no service: nothing of
// the printing system is running, or it is not installed).
bool ServiceRunning();

// What the queue says about itself ("printer-state-message", e.g. why it refuses
// jobs); empty when nothing or when it cannot be asked.
QString StateMessage(const QString& printerName);

} // namespace Report::PrintQueue
