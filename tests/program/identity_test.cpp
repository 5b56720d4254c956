// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/identity.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kalm {
namespace {

namespace fs = std::filesystem;

// Tests how the path a program was started by becomes its identity. StartPath turns the start
// argument into an absolute path without following links, DeriveIdentityFromPath splits that path
// into a folder, a program name, a settings name and two language codes, and CanonicalFilePath
// follows links to the real file. The table-driven suites work on plain strings, while
// StartPathTest builds a scratch folder and changes the current folder and PATH of the whole
// process, which TearDown puts back. DeriveIdentity writes to the shared App() state, so its test
// resets that state before and after.
struct IdentityCase {
    const char* name;
    const char* path;
    const char* appDir;
    const char* appName;
    const char* settingsIdentity;
    const char* codeA;
    const char* codeB;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class DeriveIdentityTest : public testing::TestWithParam<IdentityCase> {};

// The codes are characters 9 to 12 of the file name, taken only if the name is exactly twelve
// characters without a dot or has its dot at position 13. So kalmviewfrit.sh gives fr and it,
// while kalmviewdenlx, thirteen characters without a dot, falls back to en and nl.
TEST_P(DeriveIdentityTest, NameGivesIdentityAndCodes) {
    const IdentityCase& c = GetParam();
    AppState state;
    DeriveIdentityFromPath(c.path, state);
    EXPECT_EQ(state.AppDir, c.appDir);
    EXPECT_EQ(state.AppName, c.appName);
    EXPECT_EQ(state.SettingsIdentity, c.settingsIdentity);
    EXPECT_EQ(state.LangCodeA, c.codeA);
    EXPECT_EQ(state.LangCodeB, c.codeB);
}

// Names that begin with kalmview or kalmquiz, in any case, are reduced to that word with one
// capital plus the codes, and both map to the same Kalmduo settings name. Other names are kept
// whole, extension included, with the codes appended: words.exe becomes words.exeennl, and
// wordlistdenl becomes wordlistdenldenl because its own last four letters are also its codes.
// kalmview.exe has twelve characters too, but its dot rules out reading codes from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeriveIdentityTest,
    testing::Values(IdentityCase{"ViewerWithCodesAndExe", "/opt/k/kalmviewennl.exe", "/opt/k/",
                                 "Kalmviewennl", "Kalmduoennl", "en", "nl"},
                    IdentityCase{"QuizUpperCase", "/opt/k/KALMQUIZDENL.EXE", "/opt/k/",
                                 "Kalmquizdenl", "Kalmduodenl", "de", "nl"},
                    IdentityCase{"ViewerTwelveWithExtension", "/opt/k/kalmview.exe", "/opt/k/",
                                 "Kalmviewennl", "Kalmduoennl", "en", "nl"},
                    IdentityCase{"OtherProgram", "/opt/k/words.exe", "/opt/k/", "words.exeennl",
                                 "words.exeennl", "en", "nl"},
                    IdentityCase{"TwelveNoExtensionGerman", "/opt/k/kalmviewdenl", "/opt/k/",
                                 "Kalmviewdenl", "Kalmduodenl", "de", "nl"},
                    IdentityCase{"TwelveNoExtensionEnglish", "/opt/k/kalmviewennl", "/opt/k/",
                                 "Kalmviewennl", "Kalmduoennl", "en", "nl"},
                    IdentityCase{"TwelveNoExtensionMixedCase", "/h/u/KalmQuizTHEN", "/h/u/",
                                 "Kalmquizthen", "Kalmduothen", "th", "en"},
                    IdentityCase{"DotAtThirteenAnyExtension", "/k/kalmviewfrit.sh", "/k/",
                                 "Kalmviewfrit", "Kalmduofrit", "fr", "it"},
                    IdentityCase{"ThirteenWithoutDot", "/k/kalmviewdenlx", "/k/", "Kalmviewennl",
                                 "Kalmduoennl", "en", "nl"},
                    IdentityCase{"ElevenCharacters", "/k/kalmviewden", "/k/", "Kalmviewennl",
                                 "Kalmduoennl", "en", "nl"},
                    IdentityCase{"PlainViewerName", "/usr/bin/kalmview", "/usr/bin/",
                                 "Kalmviewennl", "Kalmduoennl", "en", "nl"},
                    IdentityCase{"OtherTwelveCarriesCodes", "/k/wordlistdenl", "/k/",
                                 "wordlistdenldenl", "wordlistdenldenl", "de", "nl"},
                    IdentityCase{"TwelveWithDotElsewhere", "/k/kalm.iewdenl", "/k/",
                                 "kalm.iewdenlennl", "kalm.iewdenlennl", "en", "nl"},
                    IdentityCase{"ShortName", "/k/kv", "/k/", "kvennl", "kvennl", "en", "nl"},
                    IdentityCase{"RootFolder", "/kalmviewennl", "/", "Kalmviewennl", "Kalmduoennl",
                                 "en", "nl"}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

struct AbsoluteCase {
    const char* name;
    const char* path;
    const char* currentDir;
    // Spelled out in full, since the comparison is on text: a kept ".." or a doubled slash counts
    // as a difference.
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// AbsoluteCase.
void PrintTo(const AbsoluteCase& c, std::ostream* os) { *os << c.name; }

class MakeAbsolutePathTest : public testing::TestWithParam<AbsoluteCase> {};

// The current folder is passed in as a string, so these cases need no real folders and do not
// depend on where the test runs.
TEST_P(MakeAbsolutePathTest, JoinsAndTidiesWithoutResolving) {
    const AbsoluteCase& c = GetParam();
    EXPECT_EQ(MakeAbsolutePath(c.path, c.currentDir), c.expected);
}

// Single dots and doubled slashes are dropped because they never change which file is meant. ".."
// stays, as in /home/u/../k/kalmview: if /home/u were a link, cutting the text down to
// /home/k/kalmview could name a different file.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeAbsolutePathTest,
    testing::Values(AbsoluteCase{"Absolute", "/opt/k/kalmview", "/home", "/opt/k/kalmview"},
                    AbsoluteCase{"Relative", "bin/kalmview", "/home/u", "/home/u/bin/kalmview"},
                    AbsoluteCase{"DotSlash", "./kalmview", "/home/u", "/home/u/kalmview"},
                    AbsoluteCase{"InnerDotAndDoubleSlash", "/opt//k/./kalmview", "/",
                                 "/opt/k/kalmview"},
                    AbsoluteCase{"DotDotKept", "../k/kalmview", "/home/u", "/home/u/../k/kalmview"},
                    AbsoluteCase{"CurrentDirWithSlash", "kv", "/home/u/", "/home/u/kv"},
                    AbsoluteCase{"RootCurrentDir", "kv", "/", "/kv"}),
    [](const testing::TestParamInfo<AbsoluteCase>& info) { return std::string(info.param.name); });

// StartPath against real files: a folder with a program, a link to it in another folder.
class StartPathTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "kalm-start-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "bin");
        fs::create_directories(m_root / "links");
        m_program = (m_root / "bin" / "kalmviewennl").string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its permissions are set.
        std::ofstream(m_program) << "#!/bin/sh\n";
        // The execute bit matters: the lookup in PATH passes over files without it.
        fs::permissions(m_program, fs::perms::owner_all);
        // The link carries the codes denl and its target ennl, so a result shows whether the
        // link's name or the target's name was used.
        fs::create_symlink(m_program, m_root / "links" / "kalmviewdenl");
        m_oldDir = fs::current_path();
        const char* path = std::getenv("PATH");
        // Copied into a string because the pointer from getenv may no longer be valid once a test
        // calls setenv.
        m_oldPath = path != nullptr ? path : "";
    }
    void TearDown() override {
        // Leave the scratch folder before deleting it; otherwise the process would stand in a
        // folder that no longer exists, and later lookups of the current folder would fail.
        fs::current_path(m_oldDir);
        setenv("PATH", m_oldPath.c_str(), 1);
        fs::remove_all(m_root);
    }

    // On Linux this link names the running executable, here the test binary itself, which is what
    // StartPath is expected to fall back to.
    static std::string SelfExe() { return fs::read_symlink("/proc/self/exe").string(); }

    fs::path m_root;
    std::string m_program;
    fs::path m_oldDir;
    std::string m_oldPath;
};

TEST_F(StartPathTest, AbsolutePathIsKept) { EXPECT_EQ(StartPath(m_program.c_str()), m_program); }

// Both spellings are joined to the current folder, and the leading "./" leaves no trace in the
// result.
TEST_F(StartPathTest, RelativePathIsMadeAbsolute) {
    fs::current_path(m_root);
    EXPECT_EQ(StartPath("./bin/kalmviewennl"), m_program);
    EXPECT_EQ(StartPath("bin/kalmviewennl"), m_program);
}

// Following the link here would give the folder bin and the codes ennl. The user's choice of link
// name would then have no effect on the languages.
TEST_F(StartPathTest, SymbolicLinkStaysTheLink) {
    const std::string link = (m_root / "links" / "kalmviewdenl").string();
    EXPECT_EQ(StartPath(link.c_str()), link);
    AppState state;
    DeriveIdentityFromPath(StartPath(link.c_str()), state);
    EXPECT_EQ(state.AppDir, (m_root / "links").string() + "/");
    EXPECT_EQ(state.AppName, "Kalmviewdenl");
}

TEST_F(StartPathTest, BareNameIsLookedUpInPath) {
    const std::string links = (m_root / "links").string();
    const std::string bin = (m_root / "bin").string();
    // The folders are tried from left to right, and one that does not exist is passed over.
    // kalmviewennl is missing from links and so is found in bin, while kalmviewdenl is found in
    // links and stays the link.
    setenv("PATH", ("/nonexistent:" + links + ":" + bin).c_str(), 1);
    EXPECT_EQ(StartPath("kalmviewennl"), m_program);
    EXPECT_EQ(StartPath("kalmviewdenl"), links + "/kalmviewdenl");
}

TEST_F(StartPathTest, EmptyPathEntryMeansCurrentFolder) {
    fs::current_path(m_root / "bin");
    // The colon at the end leaves an empty last entry, which by Unix convention stands for the
    // current folder, here bin.
    setenv("PATH", "/nonexistent:", 1);
    EXPECT_EQ(StartPath("kalmviewennl"), m_program);
}

TEST_F(StartPathTest, FileWithoutExecuteBitIsNotAPathMatch) {
    const std::string plain = (m_root / "links" / "kalmviewplain").string();
    std::ofstream(plain) << "data\n";
    // Replaces the whole permission set, so no execute bit is left for anyone.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    setenv("PATH", (m_root / "links").string().c_str(), 1);
    EXPECT_EQ(StartPath("kalmviewplain"), SelfExe());
}

TEST_F(StartPathTest, UnfoundPathFallsBackToOwnExecutable) {
    const std::string missing = (m_root / "bin" / "missing").string();
    // PATH is narrowed to one known folder so that a program installed on the machine cannot match
    // by accident.
    setenv("PATH", (m_root / "links").string().c_str(), 1);
    EXPECT_EQ(StartPath(missing.c_str()), SelfExe());
    EXPECT_EQ(StartPath("not-anywhere"), SelfExe());
    EXPECT_EQ(StartPath(""), SelfExe());
    // A null argument is accepted and treated like a path that leads nowhere.
    EXPECT_EQ(StartPath(nullptr), SelfExe());
}

// The guard's path is the file itself: "..", a linked folder and a linked name all lead to
// one path; the identity keeps the name the program was started by.
TEST_F(StartPathTest, CanonicalFileOfEveryPathToIt) {
    // The expected value is made canonical too, because the temporary folder may itself be reached
    // through a link.
    const std::string file = fs::canonical(m_program).string();
    fs::create_directory_symlink(m_root / "bin", m_root / "linked");
    // Joining with the path operator does not tidy the result, so the ".." really reaches
    // StartPath.
    const std::string viaDots = (m_root / "links" / ".." / "bin" / "kalmviewennl").string();
    const std::string viaLinkedFolder = (m_root / "linked" / "kalmviewennl").string();
    const std::string viaLinkedName = (m_root / "links" / "kalmviewdenl").string();
    for (const std::string& started : {m_program, viaDots, viaLinkedFolder, viaLinkedName}) {
        EXPECT_EQ(CanonicalFilePath(StartPath(started.c_str())), file) << started;
    }
    // Also checks a relative start, where ".." is resolved from the links folder.
    fs::current_path(m_root / "links");
    EXPECT_EQ(CanonicalFilePath(StartPath("../bin/kalmviewennl")), file);
    AppState state;
    DeriveIdentityFromPath(StartPath(viaLinkedName.c_str()), state);
    EXPECT_EQ(state.AppName, "Kalmviewdenl");
    EXPECT_EQ(state.AppDir, (m_root / "links").string() + "/");
}

// A file that does not exist has no canonical form, so the text comes back unchanged, with its
// ".." still in it.
TEST_F(StartPathTest, CanonicalPathOfAMissingFileIsThePathItself) {
    const std::string missing = (m_root / "links" / ".." / "gone").string();
    EXPECT_EQ(CanonicalFilePath(missing), missing);
}

TEST_F(StartPathTest, DeriveIdentityFillsTheProcessState) {
    // The state is shared by the whole test process; resetting it first keeps values left by an
    // earlier test from passing for results.
    ResetApp();
    DeriveIdentity(m_program.c_str());
    EXPECT_EQ(App().AppDir, (m_root / "bin").string() + "/");
    EXPECT_EQ(App().AppName, "Kalmviewennl");
    EXPECT_EQ(App().SettingsIdentity, "Kalmduoennl");
    // The settings file sits in the program's folder and is named after the settings identity, not
    // the program name, so the viewer and quiz names with equal codes use one file.
    EXPECT_EQ(App().IniFileName, (m_root / "bin").string() + "/Kalmduoennl.INI");
    ResetApp();
}

}  // namespace
// The unnamed namespace has already closed, so this type and its suite are visible to the linker
// and their names must be unique in the test program.
struct SharedIdentityCase {
    const char* name;
    const char* identity;
    bool shared;
};

class SharedIdentityTest : public testing::TestWithParam<SharedIdentityCase> {};

// Only the first seven letters decide, compared without regard to case; what follows them is not
// checked.
TEST_P(SharedIdentityTest, StartsWithKalmduoInAnyCase) {
    EXPECT_EQ(IsSharedIdentity(GetParam().identity), GetParam().shared);
}

// The cases sit on both sides of the length limit: kalmduo with exactly seven letters passes,
// Kalmdu with six does not. A leading x shows that the word must stand at the start.
INSTANTIATE_TEST_SUITE_P(Cases, SharedIdentityTest,
                         testing::Values(SharedIdentityCase{"ViewerPair", "Kalmduoennl", true},
                                         SharedIdentityCase{"CapitalLetters", "KALMDUOdefr", true},
                                         SharedIdentityCase{"AloneWithoutCodes", "kalmduo", true},
                                         SharedIdentityCase{"TooShort", "Kalmdu", false},
                                         SharedIdentityCase{"OwnName", "Kalmviewennl", false},
                                         SharedIdentityCase{"NotAtTheStart", "xKalmduoennl", false},
                                         SharedIdentityCase{"Empty", "", false}),
                         [](const testing::TestParamInfo<SharedIdentityCase>& info) {
                             // googletest accepts only letters, digits and underscores here, and a
                             // name may occur once per suite.
                             return std::string(info.param.name);
                         });

}  // namespace kalm
