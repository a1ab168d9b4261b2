/*
 * Provides file-system faults for tests on Linux. RightsEnforced uses raw capget and capset to
 * take the two DAC-overriding capabilities out of the effective set, and its destructor puts them
 * back. FileSizeLimit lowers the soft RLIMIT_FSIZE with SIGXFSZ ignored and restores both
 * afterwards. RunWithFileSizeLimit forks, so that the limit exists only in a child that runs the
 * work and exits with its result.
 */
#include "filefaults.h"

#include <cerrno>
#include <cstdio>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both capability numbers are below 32, so the mask fits the low word of each set and only data[0]
// changes.
constexpr unsigned OverridingRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool ChangeEffective(bool drop)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 has two 32-bit words per set; capget fills both, so capset writes the upper word
    // back unchanged.
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Adding back is limited to what the permitted set still holds; false when either syscall
    // fails.
    if (drop)
        data[0].effective &= ~OverridingRights;
    else
        data[0].effective |= data[0].permitted & OverridingRights;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

RightsEnforced::RightsEnforced()
{
    // A process not running as root is taken as already checked, so it is active without dropping
    // anything.
    if (::geteuid() != 0) {
        m_active = true;
        return;
    }
    m_dropped = ChangeEffective(true);
    m_active = m_dropped;
}

RightsEnforced::~RightsEnforced()
{
    // Only a drop that succeeded is undone.
    if (m_dropped)
        ChangeEffective(false);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    // Ignored, the signal turns into the error EFBIG instead of ending the process.
    sigaction(SIGXFSZ, &ignore, &m_previousAction);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    sigaction(SIGXFSZ, &m_previousAction, nullptr);
}

int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& work)
{
    // Nothing buffered twice: the child would write the parent's pending output again.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int result = 255;
        {
            FileSizeLimit limit(bytes);
            result = work();
        }
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
