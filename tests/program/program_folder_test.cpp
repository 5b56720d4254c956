// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/scratch_folder.h"

namespace kalm {
namespace {

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

// Tests where the program keeps its files and how that folder is filled on first use.
// ChooseProgramFolder works purely on a FolderFacts value, so its cases are plain data, while
// GatherFolderFacts collects such facts from real files. The resulting FolderChoice then goes to
// LayOutFolder, which copies samples into a new folder, and to GuardPath, which builds a path from
// the choice, the start path and the real file. Tests that touch the disk work inside a
// ScratchFolder.
struct FolderCase {
    const char* name;
    FolderFacts facts;
    FolderKind kind;
    const char* folder;
    const char* samples;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// Facts of a program in /opt/k/bin/ run by a user whose home is /home/u.
FolderFacts Facts(bool writable, bool holdsFiles, const char* bundled) {
    FolderFacts facts;
    facts.ProgramDir = "/opt/k/bin/";
    facts.ProgramDirWritable = writable;
    facts.ProgramDirHoldsFiles = holdsFiles;
    facts.BundledSamples = bundled;
    facts.Home = "/home/u";
    // Differs from the home folder, so a relative option shows which of the two it was joined to.
    facts.CurrentDir = "/home/learner/here";
    return facts;
}

// Takes the facts by value, so a case alters its own copy. The plain function pointer accepts only
// lambdas that capture nothing.
FolderFacts With(FolderFacts facts, void (*change)(FolderFacts&)) {
    change(facts);
    return facts;
}

constexpr const char* Bundled = "/opt/k/share/kalmview/sample/";
// The home folder plus .local/share, the usual place when XDG_DATA_HOME is not set, and the
// program's own subfolder. Chosen folders end in a slash, since file names are appended directly.
constexpr const char* PerUser = "/home/u/.local/share/kalmview/";

class ChooseProgramFolderTest : public testing::TestWithParam<FolderCase> {};

// SampleFolder is compared for portable choices too: it may be filled there, although LayOutFolder
// then copies nothing.
TEST_P(ChooseProgramFolderTest, GivesKindFolderAndSamples) {
    const FolderCase& c = GetParam();
    const FolderChoice choice = ChooseProgramFolder(c.facts);
    EXPECT_EQ(choice.Kind, c.kind);
    EXPECT_EQ(choice.Folder, c.folder);
    EXPECT_EQ(choice.SampleFolder, c.samples);
}

using K = FolderKind;

// The option comes first, then the variable. Without them the program folder is used if it is
// writable and either holds files already or has no bundled samples beside it; otherwise the
// per-user folder is used. That is why root, who can write to an installed folder, still gets a
// per-user one. Samples come from the bundled folder or, failing that, from a program folder that
// holds files, but never from the chosen folder itself. With neither a home nor an XDG folder, the
// program folder remains, even if read-only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseProgramFolderTest,
    testing::Values(
        FolderCase{"WritablePortableFolder", Facts(true, true, ""), K::Portable, "/opt/k/bin/", ""},
        FolderCase{"WritableEmptyFolderStaysPortable", Facts(true, false, ""), K::Portable,
                   "/opt/k/bin/", ""},
        FolderCase{"InstalledReadOnly", Facts(false, false, Bundled), K::PerUser, PerUser, Bundled},
        FolderCase{"InstalledWritableAsRoot", Facts(true, false, Bundled), K::PerUser, PerUser,
                   Bundled},
        FolderCase{"PortableFolderBesideAnInstallation", Facts(true, true, Bundled), K::Portable,
                   "/opt/k/bin/", Bundled},
        FolderCase{"ReadOnlyPortableFolderCopiesItsOwnFiles", Facts(false, true, ""), K::PerUser,
                   PerUser, "/opt/k/bin/"},
        FolderCase{"ReadOnlyEmptyFolder", Facts(false, false, ""), K::PerUser, PerUser, ""},
        FolderCase{
            "XdgDataHome",
            With(Facts(false, false, Bundled), [](FolderFacts& f) { f.XdgDataHome = "/data/u/"; }),
            K::PerUser, "/data/u/kalmview/", Bundled},
        FolderCase{
            "RelativeXdgDataHomeIgnored",
            With(Facts(false, false, Bundled), [](FolderFacts& f) { f.XdgDataHome = "data"; }),
            K::PerUser, PerUser, Bundled},
        FolderCase{"NoHomeStaysInProgramFolder",
                   With(Facts(false, false, Bundled), [](FolderFacts& f) { f.Home = ""; }),
                   K::Portable, "/opt/k/bin/", Bundled},
        FolderCase{"HomeWithSlash",
                   With(Facts(false, false, Bundled), [](FolderFacts& f) { f.Home = "/home/u/"; }),
                   K::PerUser, PerUser, Bundled},
        FolderCase{"OptionAbsolute",
                   With(Facts(true, true, ""), [](FolderFacts& f) { f.FolderOption = "/d/x"; }),
                   K::Named, "/d/x/", "/opt/k/bin/"},
        FolderCase{"OptionRelativeToCurrentFolder",
                   With(Facts(false, false, Bundled),
                        [](FolderFacts& f) { f.FolderOption = "./lists//french/"; }),
                   K::Named, "/home/learner/here/lists/french/", Bundled},
        FolderCase{
            "Variable",
            With(Facts(false, false, Bundled), [](FolderFacts& f) { f.FolderVariable = "/v/k"; }),
            K::Named, "/v/k/", Bundled},
        FolderCase{"OptionWinsOverVariable",
                   With(Facts(false, false, Bundled),
                        [](FolderFacts& f) {
                            // Set first on purpose: the option has to win because of its rank,
                            // with both values present.
                            f.FolderVariable = "/v/k";
                            f.FolderOption = "/o/k";
                        }),
                   K::Named, "/o/k/", Bundled},
        FolderCase{
            "OptionNamingTheProgramFolderCopiesNothing",
            With(Facts(true, true, ""), [](FolderFacts& f) { f.FolderOption = "/opt/k/bin"; }),
            K::Named, "/opt/k/bin/", ""}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The match is on the exact name pattern and case: D08 is a sample while D00, D09 and d01 are not.
// A bare .tsv has no name before the extension, and a temporary file with .tsv in the middle does
// not end in it.
TEST(ProgramFolder, SampleFileNames) {
    struct {
        const char* name;
        bool sample;
    } const cases[] = {
        {"Kalmoria.C01", true},  {"Kalmoria.D08", true},      {"vocabulary.tsv", true},
        {"Kalmoria.D09", false}, {"Kalmoria.D00", false},     {"Kalmoria.EVT", false},
        {"Kalmoria.SRT", false}, {"Kalmduoennl.INI", false},  {"kalmview", false},
        {".tsv", false},         {".x.tsv.kalmtmp-1", false}, {"Kalmoria.d01", false},
    };
    // The name is added to the message because a failing row would otherwise show only true and
    // false.
    for (const auto& c : cases) EXPECT_EQ(IsSampleFileName(c.name), c.sample) << c.name;
}

// The second argument is the path the program was started by, the third the real file. A portable
// choice uses the real file, so different routes to one program give one guard path.
TEST(ProgramFolder, GuardPathPerProgramFileOrPerFolder) {
    FolderChoice portable{FolderKind::Portable, "/opt/k/", ""};
    EXPECT_EQ(GuardPath(portable, "/opt/k/kalmviewennl", "/opt/k/kalmviewennl"),
              "/opt/k/kalmviewennl");
    // A portable program is named by its file, whatever path led to it.
    EXPECT_EQ(GuardPath(portable, "/opt/k/../k/kalmviewennl", "/opt/k/kalmviewennl"),
              "/opt/k/kalmviewennl");
    EXPECT_EQ(GuardPath(portable, "/link/kalmviewennl", "/opt/k/kalmviewennl"),
              "/opt/k/kalmviewennl");
    // Outside a portable folder the guard lies in the chosen folder, so users with separate
    // folders do not block each other.
    FolderChoice perUser{FolderKind::PerUser, "/home/u/.local/share/kalmview/", ""};
    EXPECT_EQ(GuardPath(perUser, "/usr/bin/kalmview", "/usr/bin/kalmview"),
              "/home/u/.local/share/kalmview/kalmview");
    // The file name comes from the start path: started as kalmviewdenl, the guard is
    // /d/x/kalmviewdenl although the real file is called kalmview.
    FolderChoice named{FolderKind::Named, "/d/x/", ""};
    EXPECT_EQ(GuardPath(named, "/usr/bin/kalmviewdenl", "/usr/lib/kalmview/kalmview"),
              "/d/x/kalmviewdenl");
}

// A sample folder with two language files, a data file, a table and files that are no
// samples.
struct LayOutFixture : testing::Test {
    // Must stay declared before the two paths below, since members are initialized in order and
    // both paths call it.
    ScratchFolder scratch;
    std::string samples = scratch.File("samples") + "/";
    // Several levels deep and not created here, so LayOutFolder has to make the parent folders as
    // well.
    std::string target = scratch.File("home/u/.local/share/kalmview") + "/";

    void SetUp() override {
        std::filesystem::create_directory(samples);
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "words.tsv",
                                 "Kalmduoennl.INI", "Kalmoria.EVT"}) {
            // The content repeats the file name, so a copy can be told from a file that a test
            // wrote itself.
            WriteRaw(samples + name, std::string("sample ") + name);
        }
        ::chmod((samples + "Kalmoria.D01").c_str(), 0444);
    }

    // Per-user, because a portable choice would make LayOutFolder do nothing.
    FolderChoice Choice() const { return FolderChoice{FolderKind::PerUser, target, samples}; }
};

TEST_F(LayOutFixture, NewFolderGetsWritableCopiesOfTheSamplesOnly) {
    const std::vector<std::string> copied = LayOutFolder(Choice());
    // The order is part of the check: language files are copied last. Their presence marks a
    // folder as filled, so if copying stops before them, the next start still adds what is
    // missing.
    const std::vector<std::string> expected{"Kalmoria.D01", "words.tsv", "Kalmoria.C01",
                                            "Kalmoria.C02"};
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Kalmoria.C01", "Kalmoria.C02",
                                                         "Kalmoria.D01", "words.tsv"}));
    EXPECT_EQ(ReadRaw(target + "Kalmoria.D01"), "sample Kalmoria.D01");
    // The source is read-only (mode 0444), so a copy that took over its permissions could not be
    // edited by its owner.
    EXPECT_EQ(::access((target + "Kalmoria.D01").c_str(), W_OK), 0);
}

// The folder has no language file yet, so copying goes ahead, but names already there are skipped
// and left out of the returned list.
TEST_F(LayOutFixture, ExistingFilesAreNeverReplaced) {
    std::filesystem::create_directories(target);
    WriteRaw(target + "Kalmoria.D01", "mine");
    WriteRaw(target + "words.tsv", "my table");
    const std::vector<std::string> copied = LayOutFolder(Choice());
    EXPECT_EQ(copied, (std::vector<std::string>{"Kalmoria.C01", "Kalmoria.C02"}));
    EXPECT_EQ(ReadRaw(target + "Kalmoria.D01"), "mine");
    EXPECT_EQ(ReadRaw(target + "words.tsv"), "my table");
}

// One language file is enough to stop the copying: Kalmoria.C01 is missing here and is still not
// added. This way a sample the user has deleted does not come back.
TEST_F(LayOutFixture, FolderWithALanguageFileIsLeftAsItIs) {
    std::filesystem::create_directories(target);
    WriteRaw(target + "Kalmoria.C02", "mine");
    EXPECT_EQ(LayOutFolder(Choice()), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(target), std::vector<std::string>{"Kalmoria.C02"});
    // A second start after a first one copies nothing either.
    std::filesystem::remove(target + "Kalmoria.C02");
    // With its only file removed the folder counts as new and gets all four samples; the language
    // files among them make the next call return an empty list.
    EXPECT_EQ(LayOutFolder(Choice()).size(), 4u);
    EXPECT_EQ(LayOutFolder(Choice()), std::vector<std::string>{});
}

// Not even the folder is created, although a sample folder is given.
TEST_F(LayOutFixture, PortableFolderIsNotTouched) {
    EXPECT_EQ(LayOutFolder(FolderChoice{FolderKind::Portable, target, samples}),
              std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(LayOutFixture, FolderThatCannotBeMadeNamesThePart) {
    // A plain file takes the place of the topmost folder to be made, so creation fails there and
    // not at the last part.
    WriteRaw(scratch.File("home"), "a file where a folder should be");
    try {
        LayOutFolder(Choice());
        FAIL() << "no error";
    } catch (const InOutError& error) {
        // The error carries the part that stood in the way, not the full target path, so the
        // message points at what has to be moved.
        EXPECT_EQ(error.fileName(), scratch.File("home"));
    }
}

// Bundled samples are looked for relative to the program: from bin up one level, then
// share/kalmview/sample.
TEST(ProgramFolder, GatheredFactsFindTheBundledSamples) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.File("bin"));
    std::filesystem::create_directories(scratch.File("share/kalmview/sample"));
    WriteRaw(scratch.File("bin/kalmview"), "");
    const FolderFacts facts = GatherFolderFacts(scratch.File("bin/kalmview"), "/x");
    EXPECT_EQ(facts.ProgramDir, scratch.File("bin/"));
    EXPECT_EQ(facts.BundledSamples, scratch.File("share/kalmview/sample/"));
    // The program file itself does not count as a held file; otherwise an installed bin folder
    // would look like a portable one.
    EXPECT_FALSE(facts.ProgramDirHoldsFiles);
    EXPECT_EQ(facts.FolderOption, std::optional<std::string>("/x"));
    // Started through a link elsewhere: the samples beside the file itself.
    std::filesystem::create_directories(scratch.File("elsewhere"));
    std::filesystem::create_symlink(scratch.File("bin/kalmview"), scratch.File("elsewhere/kv"));
    // An empty file will do, so it is the name that makes the folder count as holding files.
    WriteRaw(scratch.File("elsewhere/Kalmoria.C01"), "");
    const FolderFacts linked = GatherFolderFacts(scratch.File("elsewhere/kv"), std::nullopt);
    // The program folder follows the link's place, while the samples are found from the link's
    // target. Resolving the link for both would lose the files kept beside it.
    EXPECT_EQ(linked.ProgramDir, scratch.File("elsewhere/"));
    EXPECT_TRUE(linked.ProgramDirHoldsFiles);
    EXPECT_EQ(linked.BundledSamples, scratch.File("share/kalmview/sample/"));
}

}  // namespace
}  // namespace kalm
