// Single instance: an exclusive POSIX record lock on a file named after the instance.
// Record locks are not inherited by fork(), so the child processes SDL forks for its
// message boxes never keep it; the system frees it when this process dies.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl_platform.h"

namespace {

std::string lockPath(const char* name)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/" + name + ".lock";
    const char* temp = std::getenv("TMPDIR");
    std::string dir = (temp && *temp) ? temp : "/tmp";
    // A shared temp folder: one lock per user, as the system's session-local name is.
    return dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

bool SdlPlatformImpl::LockInstance(const char* name)
{
    const std::string path = lockPath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Without a lock file there is no guard; the viewer still runs.
        std::fprintf(stderr, "cannot open lock file %s\n", path.c_str());
        return true;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) != 0) {
        const int err = errno;
        close(fd);
        if (err == EACCES || err == EAGAIN)
            return false;
        return true;
    }
    lockFd = fd;
    return true;
}

void SdlPlatformImpl::UnlockInstance()
{
    if (lockFd >= 0)
        close(lockFd);  // closing the descriptor drops the record lock
    lockFd = -1;
}
