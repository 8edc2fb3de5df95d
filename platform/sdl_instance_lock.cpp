// Single instance: an exclusive POSIX record lock on a file named after the instance, in
// $XDG_RUNTIME_DIR, or in the temp folder when that is unset or cannot hold the lock.
// Record locks are not inherited by fork(), so the child processes SDL forks for its
// message boxes never keep it; the system frees it when this process dies.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl_platform.h"

namespace {

enum class LockOutcome { Taken, HeldElsewhere, Unusable };

// The per-user lock file in the temp folder, shared by every session of this user.
std::string tempLockPath(const char* name)
{
    const char* temp = std::getenv("TMPDIR");
    const std::string dir = (temp && *temp) ? temp : "/tmp";
    return dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

// Opens `path` and takes its record lock; `fd` keeps the descriptor when taken.
LockOutcome lockFile(const std::string& path, int& fd)
{
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return LockOutcome::Unusable;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) == 0)
        return LockOutcome::Taken;
    const int err = errno;
    close(fd);
    fd = -1;
    return err == EACCES || err == EAGAIN ? LockOutcome::HeldElsewhere : LockOutcome::Unusable;
}

}  // namespace

bool SdlPlatformImpl::LockInstance(const char* name)
{
    std::vector<std::string> paths;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        paths.push_back(std::string(runtime) + "/" + name + ".lock");
    paths.push_back(tempLockPath(name));

    for (const std::string& path : paths) {
        switch (lockFile(path, lockFd)) {
        case LockOutcome::Taken: return true;
        case LockOutcome::HeldElsewhere: return false;
        case LockOutcome::Unusable: break;
        }
    }
    // Without any lock file there is no guard; the viewer still runs.
    std::fprintf(stderr, "%s: no usable lock file (%s), running without the single-instance guard\n", name,
                 paths.back().c_str());
    return true;
}

void SdlPlatformImpl::UnlockInstance()
{
    if (lockFd >= 0)
        close(lockFd);  // closing the descriptor drops the record lock
    lockFd = -1;
}
