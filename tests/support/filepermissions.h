#pragma once

// Folders nobody may read, for tests that must hold when they run as root too: root reads every folder
// whatever its permissions say, through two capabilities (overriding read, write and search permissions,
// and reading or searching any folder). These take them away, from a thread or from a child process; a user
// other than root has neither to begin with.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filepermissions {

// For QProcess::setChildProcessModifier, between fork and exec: the capabilities leave the set that exec
// may give, so the program started runs without them. Only async-signal-safe calls.
inline void dropOverrideInChild() {
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// The calling thread, and only it, goes without the capabilities for as long as this lives.
class WithoutOverride {
public:
    WithoutOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutOverride() {
        if (changed_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool changed_ = false;
};

// Whether a folder of these permissions cannot be read by this thread now: false where the test cannot make
// one (then it skips).
inline bool folderIsUnreadable(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd < 0;
}

} // namespace filepermissions
