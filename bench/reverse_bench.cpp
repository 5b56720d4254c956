// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Find in translations" on the real window, headless, every start a fresh process: the
// reverse look-up of a whole word, a prefix pattern and a suffix pattern from the key to the
// list shown; the index work after the start against the start itself; the bytes the index
// and the similar words' keys hold; and the peak memory with the index built against the peak
// before the window is shown (which leaves the window's own memory out; gui_bench weighs the
// indexes against the same commands without them). The reference, measured in the same run,
// is `LC_ALL=C sort --parallel=1` of both data files.
//
// Usage:
//   reverse_bench                 FreeDict eng-deu imported with kalmimport into a temporary
//                                 folder (English in slot 1, German in slot 3); generated
//                                 lists of 400,000 records when it is not installed
//   reverse_bench --folder DIR    the data files of slots 1 and 3 in DIR and its language files
//   --runs R                      starts, the best counts (default 3)

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/main_window.h"
#include "child_process.h"
#include "window_bench.h"
#include "dictionary/store.h"
#include "lists/translation_index.h"
#include "lists/word_list.h"
#include "lists/word_suggestions.h"

namespace {

namespace fs = std::filesystem;
using kalm::bench::Clock;
using kalm::bench::KilobytesOf;
using kalm::bench::PaintClock;
using kalm::bench::QuietMessages;

constexpr const char* Program = "kalmviewende";  // the shared identity: files only read
// Typed into the word box with the mode on: a whole word, a prefix pattern, a suffix pattern.
const char* const Queries[] = {"Haus", "haus*", "*ung"};

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

long long Nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// ---------------------------------------------------------------- the child: one start

int RunStart(int argc, char** argv, const std::string& programPath) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QApplication application(argc, argv);
    kalm::gui::SetApplicationTitle();
    kalm::gui::ShowSplash();
    kalm::gui::TfrmListMenu listMenu(programPath);
    kalm::gui::CreateHiddenWindows(listMenu);
    kalm::gui::SetApplicationHint();
    // Everything the start holds is loaded now; nothing of the index exists before the show.
    const long peakBefore = KilobytesOf("VmHWM:");
    auto* action = listMenu.findChild<QAction*>(QStringLiteral("FindInTranslations1"));
    if (action == nullptr || action->isEnabled()) return 1;
    listMenu.show();
    if (!QTest::qWaitForWindowExposed(&listMenu)) return 1;
    QApplication::processEvents();
    const Clock::time_point usable = Clock::now();
    std::printf("usable %lld\n", Nanoseconds(usable));
    while (!action->isEnabled()) QTest::qWait(1);
    std::printf("ready %.3f\n", MsBetween(usable, Clock::now()));
    std::printf("peakbefore %ld\npeakready %ld\n", peakBefore, KilobytesOf("VmHWM:"));

    QWidget* central = listMenu.centralWidget();
    auto* edStart = central->findChild<QLineEdit*>(QStringLiteral("edStart"));
    auto* lbLangA = central->findChild<QListView*>(QStringLiteral("lbLangA"));
    action->trigger();
    QApplication::processEvents();
    PaintClock shown(lbLangA->viewport());
    for (const char* query : Queries) {
        std::vector<double> times;
        for (int i = 0; i < 7; ++i) {
            edStart->clear();
            QApplication::processEvents();
            shown.Start();
            edStart->setText(QString::fromLatin1(query));
            QApplication::processEvents();
            times.push_back(shown.ShownMs());
        }
        std::sort(times.begin(), times.end());
        std::printf("query %s %.3f %.3f %d\n", query, times[times.size() / 2], times.back(),
                    lbLangA->model()->rowCount());
    }
    // The index work itself, once more on this thread, timed alone.
    const auto start = Clock::now();
    const kalm::TranslationIndex index = kalm::BuildTranslationIndex(1, 3);
    std::printf("build %.3f %zu %zu\n", MsBetween(start, Clock::now()), index.TranslationCount(),
                index.Bytes());
    // The other index the window gathers for finding: the keys of the similar words.
    const kalm::SuggestionIndex keys(1, kalm::BuildWordRows(1, 3, "").RowMap);
    std::printf("keys %zu %zu\n", keys.size(), keys.Bytes());
    std::fflush(stdout);
    listMenu.close();
    return 0;
}

// ---------------------------------------------------------------- the parent

struct Report {
    double usableMs = 0;
    std::map<std::string, std::vector<std::string>> values;
    double Number(const std::string& key, size_t i = 0) const {
        const auto found = values.find(key);
        if (found == values.end() || found->second.size() <= i) return 0;
        return std::atof(found->second[i].c_str());
    }
};

Report Start(const std::string& self, const fs::path& folder) {
    std::string output;
    const kalm::bench::Times times =
        kalm::bench::Spawn({self, "--start", (folder / Program).string()}, &output);
    Report report;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "query") {
            std::string query;
            words >> query;
            key += " " + query;
        }
        for (std::string word; words >> word;) report.values[key].push_back(word);
    }
    const auto usable = Clock::time_point(std::chrono::nanoseconds(
        static_cast<long long>(std::atof(report.values["usable"].at(0).c_str()))));
    report.usableMs = MsBetween(times.started, usable);
    return report;
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A generated pair when FreeDict is not installed: English words with German translations
// and the other way round, in order, the German ones from a few stems and endings.
void GeneratePair(const fs::path& folder, int records) {
    std::mt19937 random(20270101u);
    const char* const stems[] = {"haus", "berg", "wal", "stein", "tag", "hand", "zei",   "mei",
                                 "frei", "bau",  "ver", "an",    "ab",  "auf",  "k\xFC", "tr\xE4"};
    const char* const endings[] = {"ung", "keit", "heit", "en", "er", "lich", "chen", ""};
    auto word = [&](bool german) {
        std::string w;
        const int parts = 2 + static_cast<int>(random() % 3);
        for (int i = 0; i < parts; ++i) {
            w += german ? stems[random() % 16] : stems[random() % 11];
        }
        if (german) w += endings[random() % 8];
        return w;
    };
    for (int slot : {1, 3}) {
        std::vector<std::string> lines;
        for (int r = 0; r < records; ++r) {
            std::string line = word(slot == 3) + std::to_string(r) + "`1`````````";
            line += slot == 1 ? "##" : "";
            const int translations = 1 + static_cast<int>(random() % 3);
            for (int t = 0; t < translations; ++t) line += (t ? "^" : "") + word(slot == 1);
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        std::string text = "#R:" + std::to_string(records) + "\r\n";
        for (const std::string& line : lines) text += line + "\r\n";
        WriteFile(folder / ("Kalmoria.D0" + std::to_string(slot)), text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--start") return RunStart(argc, argv, argv[2]);
    fs::path given;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--folder" && i + 1 < argc) {
            given = argv[++i];
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: reverse_bench [--folder DIR] [--runs R]\n");
            return 2;
        }
    }
    char pattern[] = "/tmp/kalm_reverse_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path root = pattern;
    const fs::path folder = root / "program";
    fs::create_directories(folder);
    std::string title;
    if (!given.empty()) {
        for (const auto& entry : fs::directory_iterator(given)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Kalmoria.C", 0) == 0 || name == "Kalmoria.D01" ||
                name == "Kalmoria.D03") {
                fs::copy_file(entry.path(), folder / name);
            }
        }
        title = given.string();
    } else {
        for (int slot = 1; slot <= 8; ++slot) {
            const fs::path from =
                fs::path(KALM_SAMPLE_DATA_DIR) / ("Kalmoria.C0" + std::to_string(slot));
            if (fs::exists(from)) fs::copy_file(from, folder / from.filename());
        }
        if (fs::exists("/usr/share/dictd/freedict-eng-deu.index")) {
            kalm::bench::Spawn({KALM_IMPORT_PROGRAM, "--freedict", "eng-deu", folder.string()},
                               nullptr);
            title = "FreeDict eng-deu imported";
        } else {
            GeneratePair(folder, 400000);
            title = "generated, 400,000 records a file (FreeDict eng-deu not installed)";
        }
    }
    WriteFile(folder / Program, "");
    WriteFile(folder / "Kalmduoende.INI", "[Kalmduoende]\r\nLang=1\r\nLangA=1\r\nLangB=3\r\n");
    const fs::path a = folder / "Kalmoria.D01";
    const fs::path b = folder / "Kalmoria.D03";
    const double fileMb = (fs::file_size(a) + fs::file_size(b)) / 1048576.0;

    double sortMs = 1e300;
    for (int run = 0; run < runs; ++run) {
        const std::string out = (root / "sorted").string();
        sortMs = std::min(sortMs, kalm::bench::SortFile(a.string(), out).wallMs +
                                      kalm::bench::SortFile(b.string(), out).wallMs);
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    Report best;
    for (int run = 0; run < runs; ++run) {
        Report report = Start(self, folder);
        if (run == 0 || report.usableMs < best.usableMs) best = std::move(report);
    }

    std::printf("%s: slots 1 and 3, %.1f MB together\n", title.c_str(), fileMb);
    std::printf("  reference: LC_ALL=C sort --parallel=1 of both files, best of %d: %.1f ms\n",
                runs, sortMs);
    const double indexMb = best.Number("build", 2) / 1048576.0;
    const double keysMb = best.Number("keys", 1) / 1048576.0;
    std::printf("  index: %.0f translations into slot 3, %.1f MB held\n", best.Number("build", 1),
                indexMb);
    std::printf("  similar words: the keys of %.0f rows of slot 1, %.1f MB held\n",
                best.Number("keys"), keysMb);
    std::printf("  both held: %.1f MB, %.2fx the files (the peak with the window: gui_bench)\n",
                indexMb + keysMb, (indexMb + keysMb) / fileMb);
    std::printf("  %-44s %9s %9s %9s\n", "", "measured", "reference", "ratio");
    const double startMs = best.usableMs;
    std::printf("  %-44s %7.1f ms %7.1f ms %8.2fx\n", "start to usable window (best start)",
                startMs, sortMs, startMs / sortMs);
    const double buildMs = best.Number("build");
    std::printf("  %-44s %7.1f ms %7.1f ms %8.2fx  < 1x the start: %s\n",
                "index work (built alone, after the runs)", buildMs, startMs, buildMs / startMs,
                buildMs < startMs ? "met" : "MISSED");
    std::printf("  %-44s %7.1f ms %7.1f ms %8.2fx\n", "usable window to index ready",
                best.Number("ready"), startMs, best.Number("ready") / startMs);
    for (const char* query : Queries) {
        const std::string key = std::string("query ") + query;
        const double most = best.Number(key, 1);
        std::printf("  %-44s %7.2f ms (median %.2f ms, %d rows)  <= 20 ms: %s\n",
                    ("key to list shown, " + std::string(query) + ", max of 7").c_str(), most,
                    best.Number(key, 0), static_cast<int>(best.Number(key, 2)),
                    most <= 20 ? "met" : "MISSED");
    }
    const double before = best.Number("peakbefore") / 1024.0;
    const double ready = best.Number("peakready") / 1024.0;
    std::printf(
        "  %-44s %7.1f MB before the show, %.1f MB with the index: %.2fx the files more; "
        "<= 0.5x %s\n",
        "peak memory", before, ready, (ready - before) / fileMb,
        ready - before <= 0.5 * fileMb ? "met" : "MISSED");
    fs::remove_all(root);
    return 0;
}
