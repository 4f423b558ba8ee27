#pragma once
#include <QString>

#include <functional>
#include <memory>

// Following a job after the print service took it. A queue that is paused, or whose
// printer failed, takes a job and keeps it: nothing comes out, yet the hand-over went
// well. So a print counts only once the service says the job was done (or is being
// sent to the printer); a job still waiting at the end of the watch is said to be
// waiting. The question to the service sits behind PrintJobWatch, one implementation
// per print system.
namespace Report {

struct JobStatus {
    enum class State { Unknown, Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };
    State state = State::Unknown;
    bool printerStopped = false; // the queue itself is paused or its printer failed
    QString printerMessage;      // what the queue says about itself ("缺纸")
};

class PrintJobWatch
{
public:
    virtual ~PrintJobWatch() = default;
    virtual JobStatus status(const QString& printerName, int jobId) = 0;
};

// The CUPS service the printers of this machine belong to.
std::unique_ptr<PrintJobWatch> MakeSystemJobWatch();

// What a job's status means for the print.
struct JobVerdict {
    enum class Kind { Printed, Unfinished, Failed, Undecided };
    Kind kind = Kind::Undecided;
    QString message; // Unfinished, Failed: what to tell the user
};

// `final`: the watch is over, so a job that is still waiting is Unfinished rather than
// Undecided.
JobVerdict JudgeJob(const JobStatus& status, const QString& printerName, bool final);

// Asks `watch` about the job until it is decided or `waitMs` have passed, keeping the
// event loop running between questions so a window stays responsive.
JobVerdict FollowJob(PrintJobWatch& watch, const QString& printerName, int jobId, int waitMs);

// The watch printing uses and how long it follows a job; tests put their own in place.
// An empty factory restores the system's.
using JobWatchFactory = std::function<std::unique_ptr<PrintJobWatch>()>;
void SetJobWatchFactory(JobWatchFactory factory);
std::unique_ptr<PrintJobWatch> MakeJobWatch();
void SetJobWatchTime(int waitMs);
int JobWatchTime();

} // namespace Report
