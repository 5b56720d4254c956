// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A run of an import as kalmimport and the window start it: stopped at every moment it asks,
// it leaves the folder byte for byte as it was; its undo puts back exactly what it replaced,
// and only while no one has changed the files since.

#include "import/import_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dictd_support.h"
#include "gzip_support.h"
#include "platform/scratch_folder.h"
#include "program/app_files.h"
#include "program/program.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const std::string& folder) {
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = test::ReadRaw(entry.path().string());
    return files;
}

// The temporaries of the new files an import has staged in `folder` so far.
int StagedFiles(const std::string& folder) {
    int staged = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        staged += entry.path().filename().string().find(".kalmtmp-") != std::string::npos;
    return staged;
}

// Stops the import the `stopAt`-th time it asks (never when 0), counts the asks, and notes
// how many new files were staged at the last one.
class StopAt : public ImportControl {
public:
    StopAt(int stopAt, std::string folder) : m_stopAt(stopAt), m_folder(std::move(folder)) {}
    bool Cancelled() override {
        m_stagedAtLastAsk = StagedFiles(m_folder);
        return ++m_asked == m_stopAt;
    }
    void Committing() override { m_committed = true; }
    int Asked() const { return m_asked; }
    bool Committed() const { return m_committed; }
    int StagedAtLastAsk() const { return m_stagedAtLastAsk; }

private:
    int m_stopAt;
    std::string m_folder;
    int m_asked = 0;
    bool m_committed = false;
    int m_stagedAtLastAsk = 0;
};

class ImportRunTest : public testing::Test {
public:
    // English from the sample, Dutch from elsewhere, no German, and French without records.
    void SetUp() override {
        ResetProgram();
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.C03", "Kalmoria.C04"})
            fs::copy_file(std::string(KALM_SAMPLE_DATA_DIR) + "/" + name, m_folder.File(name));
        test::WriteRaw(m_folder.File("Kalmoria.D01"),
                       "#R:1\r\n#source: sample\r\napple`1`````````#appel\r\n");
        test::WriteRaw(m_folder.File("Kalmoria.D02"),
                       "#R:1\r\n#source: mixed\r\nappel`1`````````apple\r\n");
        test::WriteRaw(m_folder.File("Kalmoria.D04"), "#R:0\r\n#my own notes\r\n");
        // As a start of the viewer leaves it: the lock file is part of the folder.
        test::WriteRaw(FolderLockPath(Folder()), "");
        test::WriteRaw(m_tables.File("words.tsv"),
                       "en\tnl\tde\tfr\nhouse\thuis\tHaus\tmaison\nbank\toever\tUfer\trive\n");
    }
    void TearDown() override { ResetProgram(); }

    // The folder as SetUp makes it, again.
    void Refill() {
        for (const auto& entry : fs::directory_iterator(m_folder.path())) fs::remove(entry);
        SetUp();
    }

    std::string Folder() const { return m_folder.path() + "/"; }

    ImportRunResult Table(ExistingRecords existing, ImportControl* control) {
        ImportOptions options;
        options.TablePath = m_tables.File("words.tsv");
        options.Folder = m_folder.path();
        options.Existing = existing;
        options.Control = control;
        std::ostringstream out;
        std::ostringstream err;
        return RunTableImport(options, {out, err, ""});
    }

    ImportRunResult Freedict(ImportControl* control) {
        const test::DictdFiles files =
            test::DictdDictionary({"house /x/\nhuis\n", "bank /x/\noever, bank\n"});
        const std::string base = m_tables.File("freedict-eng-nld");
        test::WriteRaw(base + ".index", files.Index);
        test::WriteRaw(base + ".dict.dz", test::Gzip(files.Data));
        FreedictImportOptions options;
        options.Dictionary = base + ".index";
        options.Folder = m_folder.path();
        options.Control = control;
        std::ostringstream out;
        std::ostringstream err;
        return RunFreedictImport(options, {out, err, ""}, nullptr);
    }

    test::ScratchFolder m_folder;
    test::ScratchFolder m_tables;
};

// Every moment at which the import asks, one run each: stopped there, the folder is as it
// was; the run that is not stopped writes.
TEST_F(ImportRunTest, StoppedAtAnyMomentLeavesEveryFileAsItWas) {
    struct Case {
        const char* name;
        std::function<ImportRunResult(ImportRunTest&, ImportControl*)> run;
        int filesWritten;
    };
    const Case cases[] = {
        {"table replacing",
         [](ImportRunTest& t, ImportControl* c) { return t.Table(ExistingRecords::Replace, c); },
         4},
        {"table merging",
         [](ImportRunTest& t, ImportControl* c) { return t.Table(ExistingRecords::Merge, c); }, 4},
        {"FreeDict", [](ImportRunTest& t, ImportControl* c) { return t.Freedict(c); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Refill();
        const Snapshot before = Take(m_folder.path());
        StopAt count(0, m_folder.path());
        ASSERT_EQ(c.run(*this, &count).Outcome, ImportOutcome::Written);
        ASSERT_TRUE(count.Committed());
        // The last ask comes once every new file is staged, just before the renames.
        EXPECT_EQ(count.StagedAtLastAsk(), c.filesWritten);
        EXPECT_NE(Take(m_folder.path()), before);
        // The moments are counted on a fresh folder each time, as the first run found them.
        const int moments = count.Asked();
        EXPECT_GE(moments, 4);
        for (int stop = 1; stop <= moments; ++stop) {
            SCOPED_TRACE("stopped at moment " + std::to_string(stop));
            Refill();
            StopAt control(stop, m_folder.path());
            EXPECT_EQ(c.run(*this, &control).Outcome, ImportOutcome::Cancelled);
            EXPECT_FALSE(control.Committed());
            EXPECT_EQ(Take(m_folder.path()), before);
        }
    }
}

TEST_F(ImportRunTest, ATableOverRecordsFromElsewhereAsksReplaceOrMerge) {
    const Snapshot before = Take(m_folder.path());
    const ImportRunResult asked = Table(ExistingRecords::Keep, nullptr);
    EXPECT_EQ(asked.Outcome, ImportOutcome::NeedsChoice);
    EXPECT_EQ(asked.KeptLines, std::vector<std::string>{
                                   "Kalmoria.D02 holds 1 record from a FreeDict import, a merge "
                                   "or an edit"});
    EXPECT_EQ(Take(m_folder.path()), before);

    struct Case {
        KeptFilesAnswer answer;
        std::optional<ExistingRecords> existing;
    };
    for (const Case& c : {Case{KeptFilesAnswer::Replace, ExistingRecords::Replace},
                          Case{KeptFilesAnswer::Merge, ExistingRecords::Merge},
                          Case{KeptFilesAnswer::Cancel, std::nullopt}}) {
        EXPECT_EQ(ExistingRecordsFor(c.answer), c.existing);
    }
}

// The undo of an import puts back the files it replaced (from their .bak), the one that held
// no record (from its bytes) and removes the one it made, but only while none has changed.
TEST_F(ImportRunTest, UndoRestoresExactlyOrRefusesWhenAFileChanged) {
    struct Case {
        const char* name;
        const char* changed;  // the file written to after the import, or null
        ImportOutcome outcome;
    };
    const Case cases[] = {
        {"unchanged since", nullptr, ImportOutcome::Written},
        {"a replaced file changed", "Kalmoria.D02", ImportOutcome::Refused},
        {"a made file changed", "Kalmoria.D03", ImportOutcome::Refused},
        {"a backup changed", "Kalmoria.D01.bak", ImportOutcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Refill();
        const Snapshot before = Take(m_folder.path());
        const ImportRunResult imported = Table(ExistingRecords::Replace, nullptr);
        ASSERT_EQ(imported.Outcome, ImportOutcome::Written);
        EXPECT_EQ(imported.Undo.Files.size(), 4u);
        // The .bak of every file that held records is the file as it was.
        for (const char* name : {"Kalmoria.D01", "Kalmoria.D02"})
            EXPECT_EQ(test::ReadRaw(m_folder.File(name) + ".bak"), before.at(name)) << name;
        EXPECT_FALSE(fs::exists(m_folder.File("Kalmoria.D04.bak")));
        if (c.changed != nullptr) {
            test::AwaitNewerChangeTime(m_folder.File(c.changed));
            test::WriteRaw(m_folder.File(c.changed),
                           test::ReadRaw(m_folder.File(c.changed)) + "x\r\n");
        }
        const Snapshot after = Take(m_folder.path());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunImportUndo(imported.Undo, Folder(), {out, err, ""}, nullptr), c.outcome);
        EXPECT_EQ(Take(m_folder.path()), c.outcome == ImportOutcome::Written ? before : after);
    }
}

TEST(DroppedFileTest, KindFollowsTheEndOfTheName) {
    struct Case {
        const char* path;
        DroppedKind kind;
    };
    for (const Case& c :
         {Case{"/home/a/words.tsv", DroppedKind::Table}, Case{"WORDS.CSV", DroppedKind::Table},
          Case{"/usr/share/dictd/freedict-eng-nld.index", DroppedKind::Freedict},
          Case{"freedict-eng-nld.dict.dz", DroppedKind::None}, Case{"notes.txt", DroppedKind::None},
          Case{"tsv", DroppedKind::None}}) {
        EXPECT_EQ(KindOfDroppedFile(c.path), c.kind) << c.path;
    }
}

}  // namespace
}  // namespace kalm
