// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "program/app_files.h"
#include "program/identity.h"
#include "program/slots.h"
#include "platform/errors.h"
#include "platform/text_file.h"

namespace kalm {

namespace {

// Decides which folder the program works in and fills a new one with sample files.
// GatherFolderFacts reads the environment and the disk, ChooseProgramFolder turns those facts into
// a choice, and LayOutFolder creates the chosen folder and copies the samples in. Folder strings
// end in a slash throughout, so file names are simply appended. System errors during the layout
// are thrown with the path they concern.
constexpr std::string_view SampleFolderBelowPrefix = "share/kalmview/sample/";

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string Absolute(const std::string& path, const std::string& currentDir) {
    return WithSlash(MakeAbsolutePath(path, currentDir.empty() ? "/" : currentDir));
}

// "/usr/bin/" gives "/usr/share/kalmview/sample/".
std::string SamplesBeside(const std::string& programDir) {
    // The trailing slash goes first, so that rfind finds the one before the last folder name. For
    // "/" nothing is left and the prefix stays "/".
    std::string prefix = programDir;
    if (!prefix.empty()) prefix.pop_back();
    const size_t slash = prefix.rfind('/');
    prefix = slash == std::string::npos ? std::string("/") : prefix.substr(0, slash + 1);
    return prefix + std::string(SampleFolderBelowPrefix);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HoldsLanguageFile(const std::string& folder) {
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (FileExists(ConfigFilePath(folder, slot))) return true;
    }
    return false;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string HomeFolder() {
    // A HOME that is set but empty counts as unset; the user database is asked next, and an empty
    // result means no home is known.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Reads errno, so nothing that could change it may run between the failed call and this one.
[[noreturn]] void Fail(const std::string& path) { throw IoErrorFromErrno(errno, path); }

void CreateFolders(const std::string& folder) {
    // The search starts at 1 to skip the root's slash. Only parts that end before a slash are
    // made: "/home/a/" makes "/home" and "/home/a", while without its last slash "a" would be left
    // out.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) Fail(part);
        // EEXIST also comes when a plain file has the name, so the kind is checked. errno is set
        // by hand because a successful stat does not set it.
        if (!IsFolder(part)) {
            errno = ENOTDIR;
            Fail(part);
        }
    }
}

mode_t NewFileMode() {
    // The mask can only be read by setting another, so it is put back at once. A mask of 022 gives
    // mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Copies `from` to `to` unless `to` exists: the copy is written beside it under a temporary
// name and then linked into place, which fails rather than replace a file that appeared in
// the meantime. Returns whether it copied.
bool CopyIfMissing(const std::string& from, const std::string& folder, const std::string& name) {
    const std::string to = folder + name;
    if (FileExists(to)) return false;
    const std::string bytes = ReadFileBytes(from);
    // In the same folder, because a hard link cannot cross file systems. mkstemp fills in the X's
    // in place.
    std::string temporary = folder + "." + name + ".kalmtmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) Fail(to);
    // mkstemp makes the file with mode 0600; this gives it the mode of an ordinarily created file.
    int failure = ::fchmod(fd, NewFileMode()) == 0 ? 0 : errno;
    for (size_t done = 0; failure == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, so the loop goes on from `done`. A write of
        // nothing counts as EIO, or the loop would never end.
        if (n <= 0) failure = n < 0 ? errno : EIO;
        if (n > 0) done += static_cast<size_t>(n);
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    bool linked = false;
    if (failure == 0) {
        linked = ::link(temporary.c_str(), to.c_str()) == 0;
        // EEXIST means another process made the file first: that file is kept and the result is
        // false, not an error.
        if (!linked && errno != EEXIST) failure = errno;
    }
    ::unlink(temporary.c_str());
    if (failure != 0) throw IoErrorFromErrno(failure, to);
    return linked;
}

}  // namespace

FolderChoice ChooseProgramFolder(const FolderFacts& facts) {
    FolderChoice choice;
    choice.SampleFolder = !facts.BundledSamples.empty() ? facts.BundledSamples
                          : facts.ProgramDirHoldsFiles  ? facts.ProgramDir
                                                        : std::string();
    // An option given as empty still hides the variable, and the default rules below then apply.
    const std::string named = facts.FolderOption ? *facts.FolderOption : facts.FolderVariable;
    if (!named.empty()) {
        choice.Kind = FolderKind::Named;
        choice.Folder = Absolute(named, facts.CurrentDir);
    } else {
        const bool installed = !facts.BundledSamples.empty() && !facts.ProgramDirHoldsFiles;
        // The data base folder must be absolute; a relative XDG_DATA_HOME is ignored.
        const std::string dataHome = facts.XdgDataHome.starts_with('/') ? facts.XdgDataHome
                                     : !facts.Home.empty() ? WithSlash(facts.Home) + ".local/share"
                                                           : std::string();
        // With samples in /usr/share/kalmview/sample/, no language file in /usr/bin/ and home
        // /home/a, the choice is /home/a/.local/share/kalmview/, even if /usr/bin/ is writable.
        // Without any data base folder the program's own folder is taken, writable or not.
        if ((facts.ProgramDirWritable && !installed) || dataHome.empty()) {
            choice.Kind = FolderKind::Portable;
            choice.Folder = facts.ProgramDir;
        } else {
            choice.Kind = FolderKind::PerUser;
            choice.Folder = Absolute(WithSlash(dataHome) + "kalmview", "/");
        }
    }
    // A folder must not be copied onto itself; LayOutFolder takes an empty SampleFolder as nothing
    // to copy.
    if (choice.SampleFolder == choice.Folder) choice.SampleFolder.clear();
    return choice;
}

bool IsSampleFileName(std::string_view name) {
    // "Kalmoria." fills indexes 0 to 8, so "Kalmoria.C01" has its letter at 9 and its slot at 11.
    // The slot is one digit, which holds only while LanguageCount is at most 9.
    if (name.size() == 12 && name.starts_with("Kalmoria.") && (name[9] == 'C' || name[9] == 'D') &&
        name[10] == '0' && name[11] >= '1' && name[11] <= '0' + LanguageCount) {
        return true;
    }
    return name.size() > 4 && name.ends_with(".tsv") && !name.starts_with('.');
}

std::string GuardPath(const FolderChoice& choice, std::string_view startPath,
                      std::string_view programFile) {
    // Otherwise the path combines the chosen folder with the bare start name, so starts with
    // different folders get different paths. The result need not name an existing file.
    if (choice.Kind == FolderKind::Portable) return std::string(programFile);
    const size_t slash = startPath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? startPath : startPath.substr(slash + 1);
    return choice.Folder + std::string(name);
}

FolderFacts GatherFolderFacts(const std::string& startPath,
                              const std::optional<std::string>& folderOption) {
    FolderFacts facts;
    facts.ProgramDir = DirectoryOf(startPath);
    facts.ProgramDirWritable = ::access(facts.ProgramDir.c_str(), W_OK) == 0;
    facts.ProgramDirHoldsFiles = HoldsLanguageFile(facts.ProgramDir);
    // Beside the path it was started by, or beside the file itself when that was a link.
    char resolved[PATH_MAX];
    std::vector<std::string> programDirs{facts.ProgramDir};
    if (::realpath(startPath.c_str(), resolved) != nullptr) {
        programDirs.push_back(DirectoryOf(resolved));
    }
    for (const std::string& dir : programDirs) {
        if (IsFolder(SamplesBeside(dir))) {
            facts.BundledSamples = SamplesBeside(dir);
            break;
        }
    }
    facts.FolderOption = folderOption;
    facts.FolderVariable = Variable("KALMVIEW_FOLDER");
    facts.XdgDataHome = Variable("XDG_DATA_HOME");
    facts.Home = HomeFolder();
    char cwd[PATH_MAX];
    // On failure CurrentDir stays empty, and Absolute then resolves relative paths from "/".
    if (::getcwd(cwd, sizeof cwd) != nullptr) facts.CurrentDir = cwd;
    return facts;
}

std::vector<std::string> LayOutFolder(const FolderChoice& choice) {
    std::vector<std::string> copied;
    if (choice.Kind == FolderKind::Portable) return copied;
    CreateFolders(choice.Folder);
    // One language file is enough to stop the copying, so sample tables deleted later do not come
    // back.
    if (choice.SampleFolder.empty() || HoldsLanguageFile(choice.Folder)) return copied;
    DIR* dir = ::opendir(choice.SampleFolder.c_str());
    if (dir == nullptr) Fail(choice.SampleFolder);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsSampleFileName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // Language files last: they mark the folder as laid out, so an interrupted first start
    // is finished by the next one.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool aConfig = a.starts_with("Kalmoria.C");
        const bool bConfig = b.starts_with("Kalmoria.C");
        // When just one of the two is a language file, the other sorts first: "Kalmoria.D01",
        // "a.tsv", "Kalmoria.C01".
        return aConfig != bConfig ? bConfig : a < b;
    });
    for (const std::string& name : names) {
        const std::string from = choice.SampleFolder + name;
        if (!FileExists(from)) continue;
        // Lists only files really copied, not those already there. An exception here ends the
        // layout, leaving earlier copies in place for the next start to skip.
        if (CopyIfMissing(from, choice.Folder, name)) copied.push_back(name);
    }
    return copied;
}

}  // namespace kalm
