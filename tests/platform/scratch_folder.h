// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder per test, the real mounts that make writes fail (a tiny tmpfs for a
// full disk and a read-only bind mount: as root, file modes alone do not stop a write), and
// the seam where another program may change a file before a replace renames over it.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_replace.h"

namespace kalm::test {

// Runs `hook` in every atomic replace right before its rename, for as long as it lives: the
// moment another program could save the file the replace is about to replace.
class BeforeRenameSeam {
public:
    explicit BeforeRenameSeam(std::function<void(const std::string&)> hook) {
        SetBeforeRenameHookForTesting(std::move(hook));
    }
    BeforeRenameSeam(const BeforeRenameSeam&) = delete;
    BeforeRenameSeam& operator=(const BeforeRenameSeam&) = delete;
    ~BeforeRenameSeam() { SetBeforeRenameHookForTesting({}); }
};

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kalmview-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The names in `folder`, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes bytes with the standard library, independent of the code under test.
inline void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Waits until a change of `path` would get a later change time than it has now: the clock
// that stamps changes may tick more coarsely than the nanoseconds it gives.
inline void AwaitNewerChangeTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    timespec now{};
    do {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec < st.st_ctim.tv_sec ||
             (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec <= st.st_ctim.tv_nsec));
}

inline std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Moves the test process into a mount namespace of its own once, so that a test that dies
// leaves no mount behind; where that is refused the mounts go to the shared namespace and
// the teardown unmounts them.
inline void EnterPrivateMountNamespace() {
    static const bool done = [] {
        if (::unshare(CLONE_NEWNS) != 0) return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    (void)done;
}

// A mount over a folder for the length of a test. `refused` says why when mounting failed.
class TestMount {
public:
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    ~TestMount() {
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
    }

    // A tmpfs of `size` bytes on `folder`.
    static TestMount Tmpfs(const std::string& folder, size_t size) {
        EnterPrivateMountNamespace();
        TestMount m(folder);
        const std::string options = "size=" + std::to_string(size);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m.m_refused = "mounting a tmpfs was refused: " + std::string(std::strerror(errno));
        } else {
            m.m_mounted = true;
        }
        return m;
    }

    // `folder` bound onto itself and made read-only.
    static TestMount ReadOnlyBind(const std::string& folder) {
        EnterPrivateMountNamespace();
        TestMount m(folder);
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m.m_refused = "a bind mount was refused: " + std::string(std::strerror(errno));
            return m;
        }
        m.m_mounted = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            m.m_refused = "remounting read-only was refused: " + std::string(std::strerror(errno));
        }
        return m;
    }

    bool ok() const { return m_refused.empty(); }
    const std::string& refused() const { return m_refused; }

    TestMount(TestMount&& other) noexcept
        : m_folder(std::move(other.m_folder)),
          m_refused(std::move(other.m_refused)),
          m_mounted(other.m_mounted) {
        other.m_mounted = false;
    }

private:
    explicit TestMount(std::string folder) : m_folder(std::move(folder)) {}

    std::string m_folder;
    std::string m_refused;
    bool m_mounted = false;
};

}  // namespace kalm::test
