#pragma once

#ifdef _WIN32
// Windows limits no process's file size: a full disk cannot be made there without
// privileges, so the cases built on one run in the Linux suite (kAvailable says so).
class FileSizeLimit
{
public:
    static constexpr bool kAvailable = false;
    explicit FileSizeLimit(long long) {}
};
#else
#include <csignal>
#include <sys/resource.h>

// A disk that fills up part way through a file, without privileges: while it lives the
// process may write files of at most `bytes`; a write past that fails (EFBIG) as one on
// a full disk fails with ENOSPC.
class FileSizeLimit
{
public:
    static constexpr bool kAvailable = true;
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
};
#endif
