#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace kalm {

std::string LockFilePathFor(const std::string& path) { return path + ".lock"; }

FileLock::FileLock(const std::string& lockPath) {
    do {
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) throw IoErrorFromErrno(errno, lockPath);
    // flock, not fcntl: its lock belongs to this open file, so two writers inside one process
    // exclude each other too, and closing another descriptor of the file does not drop it.
    int locked;
    do {
        locked = ::flock(m_fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int err = errno;
        ::close(m_fd);
        throw IoErrorFromErrno(err, lockPath);
    }
}

FileLock::~FileLock() {
    // Closing the descriptor releases the lock.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace kalm
