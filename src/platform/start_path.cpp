/*
 * Works out the absolute path a program was started by, beginning with argv0. A name holding "/"
 * is taken as a path, any other is looked up in PATH, and the hit is made absolute by text alone,
 * so a link keeps its own name instead of its target's. The link /proc/self/exe is asked when
 * argv0 is null or empty, when nothing was found, or when a relative hit meets an unreadable
 * current directory. An empty result means that this last source failed too.
 */
#include "platform/start_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

namespace kalm {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer was too small; other errors end the search. Doubling from 4096
        // stops after a try with 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// The shell's look-up of a command name without "/": the first executable file in PATH;
// an empty entry means the current directory, a missing PATH the system's default one.
std::optional<std::string> FindInSearchPath(std::string_view name) {
    const char* env = std::getenv("PATH");
    const std::string searchPath = env != nullptr ? env : "/bin:/usr/bin";
    size_t start = 0;
    // With "<=" an empty entry at the very end still counts: for "/bin:" start becomes 5, equal to
    // the size, and "." is tried.
    while (start <= searchPath.size()) {
        size_t colon = searchPath.find(':', start);
        if (colon == std::string::npos) colon = searchPath.size();
        std::string dir = searchPath.substr(start, colon - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        start = colon + 1;
    }
    return std::nullopt;
}

std::string SelfExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        // readlink cuts a long target silently and adds no terminator, so a completely filled
        // buffer may be truncated and is retried at double size.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string MakeAbsolutePath(std::string_view path, std::string_view currentDir) {
    std::string joined = path.starts_with('/') ? std::string(path)
                                               : std::string(currentDir) + "/" + std::string(path);
    std::string result;
    size_t start = 0;
    while (start < joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string_view part = std::string_view(joined).substr(start, slash - start);
        // "./bin//kalmview" against "/home/u" gives "/home/u/bin/kalmview".
        if (!part.empty() && part != ".") {
            result += '/';
            result += part;
        }
        start = slash + 1;
    }
    return result.empty() ? std::string("/") : result;
}

std::string StartPath(const char* argv0) {
    if (argv0 != nullptr && *argv0 != '\0') {
        const std::string_view started(argv0);
        std::optional<std::string> found;
        if (started.find('/') != std::string_view::npos) {
            if (IsRegularFile(std::string(started))) found = std::string(started);
        } else {
            found = FindInSearchPath(started);
        }
        if (found) {
            // A hit can be relative even from PATH: an empty entry yields "./name", which needs
            // the current directory.
            if (found->starts_with('/')) return MakeAbsolutePath(*found, "/");
            if (std::optional<std::string> cwd = CurrentDirectory()) {
                return MakeAbsolutePath(*found, *cwd);
            }
        }
    }
    return SelfExecutablePath();
}

}  // namespace kalm
