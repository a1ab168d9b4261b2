#pragma once
// Real file-system faults for tests, without mounting anything: rights that bite also for the super-user,
// and a full disk as far as this process can tell.

#include <functional>
#include <signal.h>
#include <sys/resource.h>

// While it lives, file rights are checked for this thread even when it runs as root: the capabilities
// that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave its effective set and come back after.
class RightsEnforced
{
public:
    RightsEnforced();
    ~RightsEnforced();
    RightsEnforced(const RightsEnforced&) = delete;
    RightsEnforced& operator=(const RightsEnforced&) = delete;
    // False when the rights still do not bite (root without a way to drop the capabilities).
    bool Active() const { return m_active; }

private:
    bool m_active = false;
    bool m_dropped = false;
};

// While it lives, no file of this process may grow beyond the given size: a write beyond it fails with
// EFBIG, as a write to a full disk fails with ENOSPC.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    struct sigaction m_previousAction
    {
    };
};

// Runs work in a child process (fork) under a FileSizeLimit of the given size, so the limit holds for that
// process alone and nothing else of the test (its log, other files) meets it. Returns the child's exit code,
// which is work's result (0 to 255), or -1 when the child did not end normally. work must not use the test
// macros: the child ends with _exit and reports by its result only.
int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& work);
