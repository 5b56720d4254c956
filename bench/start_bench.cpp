// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the real windows on a folder's two data files that are in order, with and
// without the load index an earlier start left in the cache folder, against the floor (the
// same program on empty files plus `cat` of both files) and `LC_ALL=C sort --parallel=1` of
// both files, all measured in the same run, each unpinned and pinned to one CPU
// (`taskset -c 0`). Every start is a fresh process; the median of the runs counts.
//
// Usage: start_bench --folder DIR [A B] [--runs R] [--cpu C] [--unsorted]
//   DIR holds the language configuration files and the data files of slots A and B (default
//   1 and 3), such as a `kalmimport --freedict` folder. The files are first put in the
//   program's own order by starts that rewrite them.
//   --unsorted: DIR's files are taken as they are, out of order, and copied afresh before each
//   start (a non-shared start rewrites them sorted); rounds of the sort of both files, a
//   shared and a non-shared start, unpinned, and the peak memory (VmHWM, the window at rest)
//   of each start beyond that of a start on empty files, against the files' size; for scale,
//   a shared start of the files as the non-shared one sorted them, without an index.
//   --cpu C: the pinned rows run on CPU C (default 0; another one where other pinned work
//   shares the machine).
//
// The end point is inside the process: the main window exposed and its first events handled,
// on the platform QT_QPA_PLATFORM names (offscreen when unset, so without a window system;
// under Xvfb, `QT_QPA_PLATFORM=xcb` counts the X set-up in the floor as in the starts).
// `gui_bench --x` measures the same starts to the X server's last damage.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/entry.h"
#include "app/main_window.h"
#include "app/translation_search.h"
#include "child_process.h"
#include "program/plugin_library.h"
#include "window_bench.h"

namespace {

namespace fs = std::filesystem;
using kalm::bench::Clock;

// Identities: the shared one reads the files only, any other name rewrites them.
constexpr const char* SharedProgram = "kalmviewende";
constexpr const char* OwnProgram = "wordlistende";

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// main() up to a usable window; prints when that was (steady clock, nanoseconds) and the
// peak memory, `atRest` after a second and a half more, once the speech engines have started
// (as an empty window's memory is taken). The finding indexes are not gathered: their memory
// has a goal of its own.
int RunStart(int argc, char** argv, const std::string& programPath, bool atRest) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    kalm::gui::SetFindIndexesGathered(false);
    QApplication application(argc, argv);
    // The plugins the program would find beside it (speech starts once the window is up).
    kalm::SetPluginFolders({QStringLiteral(KALM_PLUGIN_DIR)});
    kalm::gui::SetApplicationTitle();
    kalm::gui::ShowSplash();
    kalm::gui::TfrmListMenu listMenu(programPath);
    kalm::gui::CreateHiddenWindows(listMenu);
    kalm::gui::SetApplicationHint();
    listMenu.show();
    if (!QTest::qWaitForWindowExposed(&listMenu)) return 1;
    QApplication::processEvents();
    const auto usable = Clock::now().time_since_epoch();
    std::printf("usable %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(usable).count()));
    if (atRest) {
        std::fflush(stdout);
        QTest::qWait(1500);
    }
    std::printf("peak %ld\n", kalm::bench::KilobytesOf("VmHWM:"));
    std::fflush(stdout);
    listMenu.close();
    return 0;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Bench {
public:
    Bench(fs::path root, int runs, int slotA, int slotB, int cpu)
        : m_root(std::move(root)), m_runs(runs), m_slotA(slotA), m_slotB(slotB), m_cpu(cpu) {
        m_self = fs::read_symlink("/proc/self/exe").string();
    }

    void Run(const fs::path& folder);
    // Starts of the folder's files as they are, out of order; see the usage.
    void RunUnsorted(const fs::path& folder);

private:
    // The program folders: "program" with the data files, "empty" for the floor's start.
    fs::path Program(const char* name = "program") const { return m_root / name; }
    fs::path Cache() const { return m_root / "cache"; }
    fs::path DataFile(int slot, const char* folder = "program") const {
        return Program(folder) / ("Kalmoria.D0" + std::to_string(slot));
    }
    std::vector<std::string> Pinned(std::vector<std::string> args, bool pinned) const {
        if (pinned) args.insert(args.begin(), {"/usr/bin/taskset", "-c", std::to_string(m_cpu)});
        return args;
    }
    void PrepareFolder(const fs::path& given, const char* folder = "program");
    void PutFiles(const fs::path& a, const fs::path& b, const char* folder = "program");
    // One start to a usable window, in milliseconds from the process's creation; `peakKb`
    // (if any) receives the child's peak memory, taken with the window at rest.
    double Start(const char* program, bool pinned, long* peakKb = nullptr,
                 const char* folder = "program");
    // The median of `rounds` sorts of both files (the runs when 0).
    double SortBoth(bool pinned, int rounds = 0);
    double CatBoth(bool pinned);

    fs::path m_root;
    int m_runs;
    int m_slotA;
    int m_slotB;
    int m_cpu;
    std::string m_self;
};

void Bench::PutFiles(const fs::path& a, const fs::path& b, const char* folder) {
    fs::copy_file(a, DataFile(m_slotA, folder), fs::copy_options::overwrite_existing);
    fs::copy_file(b, DataFile(m_slotB, folder), fs::copy_options::overwrite_existing);
    fs::remove(Program(folder) / "Kalmoria.EVT");
    fs::remove(Program(folder) / "Kalmoria.SRT");
}

double Bench::Start(const char* program, bool pinned, long* peakKb, const char* folder) {
    std::string output;
    std::vector<std::string> args = {m_self, "--start", (Program(folder) / program).string()};
    if (peakKb != nullptr) args.push_back("rest");
    const kalm::bench::Times times = kalm::bench::Spawn(Pinned(args, pinned), &output);
    const size_t at = output.find("usable ");
    if (at == std::string::npos) std::exit(1);
    const auto usable = Clock::time_point(
        std::chrono::nanoseconds(std::atoll(output.c_str() + at + 7)));
    if (peakKb != nullptr) {
        const size_t peak = output.find("peak ");
        *peakKb = peak == std::string::npos ? -1 : std::atol(output.c_str() + peak + 5);
    }
    return std::chrono::duration<double, std::milli>(usable - times.started).count();
}

double Bench::SortBoth(bool pinned, int rounds) {
    std::vector<double> ms;
    const std::string output = (m_root / "sorted.txt").string();
    for (int run = 0; run < (rounds > 0 ? rounds : m_runs); ++run) {
        double sum = 0;
        for (int slot : {m_slotA, m_slotB}) {
            sum += kalm::bench::Spawn(Pinned({"/usr/bin/env", "LC_ALL=C", "sort", "--parallel=1",
                                              "-o", output, DataFile(slot).string()},
                                             pinned),
                                      nullptr)
                       .wallMs;
        }
        ms.push_back(sum);
    }
    return Median(ms);
}

double Bench::CatBoth(bool pinned) {
    return kalm::bench::Spawn(Pinned({"/bin/sh", "-c", "cat \"$0\" \"$1\" >/dev/null",
                                      DataFile(m_slotA).string(), DataFile(m_slotB).string()},
                                     pinned),
                              nullptr)
        .wallMs;
}

void Row(const std::string& measure, double ms, const char* referenceName, double reference,
         double target) {
    const double ratio = ms / reference;
    std::printf("  %-44s %8.1f ms  %-6s %8.1f ms %6.2fx  <= %.1fx %s\n", measure.c_str(), ms,
                referenceName, reference, ratio, target, ratio <= target ? "met" : "MISSED");
}

void Bench::PrepareFolder(const fs::path& given, const char* folder) {
    fs::remove_all(Program(folder));
    fs::create_directories(Program(folder));
    for (const auto& entry : fs::directory_iterator(given)) {
        if (entry.path().filename().string().rfind("Kalmoria.C", 0) == 0) {
            fs::copy_file(entry.path(), Program(folder) / entry.path().filename());
        }
    }
    for (const char* program : {SharedProgram, OwnProgram}) {
        WriteText(Program(folder) / program, "");
    }
    for (const std::string identity : {"Kalmduoende", "wordlistendeende"}) {
        WriteText(Program(folder) / (identity + ".INI"),
                  "[" + identity + "]\r\nLang=" + std::to_string(m_slotA) + "\r\nLangA=" +
                      std::to_string(m_slotA) + "\r\nLangB=" + std::to_string(m_slotB) + "\r\n");
    }
    setenv("XDG_CACHE_HOME", Cache().c_str(), 1);
}

void Bench::Run(const fs::path& folder) {
    setenv("XDG_CACHE_HOME", Cache().c_str(), 1);
    PrepareFolder(folder, "program");
    PrepareFolder(folder, "empty");
    const fs::path empty = m_root / "empty.txt";
    WriteText(empty, "");
    PutFiles(empty, empty, "empty");

    // The files in the program's own order: starts that rewrite them until one changes
    // nothing more.
    PutFiles(folder / ("Kalmoria.D0" + std::to_string(m_slotA)),
             folder / ("Kalmoria.D0" + std::to_string(m_slotB)));
    int rewrites = 0;
    for (int pass = 0; pass < 4; ++pass) {
        const std::string a = ReadBytes(DataFile(m_slotA));
        const std::string b = ReadBytes(DataFile(m_slotB));
        Start(OwnProgram, false);
        if (ReadBytes(DataFile(m_slotA)) == a && ReadBytes(DataFile(m_slotB)) == b) break;
        ++rewrites;
    }
    const double megabytes =
        (fs::file_size(DataFile(m_slotA)) + fs::file_size(DataFile(m_slotB))) / 1048576.0;
    std::printf(
        "%s: slots %d and %d, %.1f MB together (put in order by %d rewriting starts),"
        " median of %d rounds\n",
        folder.string().c_str(), m_slotA, m_slotB, megabytes, rewrites, m_runs);
    std::printf(
        "  end point: in the process, the main window exposed and its first events"
        " handled, on the %s platform\n",
        qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))
            .toLocal8Bit()
            .constData());
    // From here on the sorted files stay as they are: a copy would change their version and
    // so void the index. Both identities once, so that the index is there.
    Start(SharedProgram, false);
    Start(OwnProgram, false);

    // Every round measures each kind once, in an order of its own, so that a busy moment of
    // the machine falls on any kind alike.
    enum Kind { Empty, Cat, Sort, SharedFirst, SharedIndexed, OwnFirst, OwnIndexed, KindCount };
    std::vector<double> ms[2][KindCount];
    std::mt19937 order(20270101u);
    for (int run = 0; run < m_runs; ++run) {
        std::vector<std::pair<bool, int>> kinds;
        for (const bool pinned : {false, true}) {
            for (int k = 0; k < KindCount; ++k) kinds.emplace_back(pinned, k);
        }
        std::shuffle(kinds.begin(), kinds.end(), order);
        for (const auto& [pinned, kind] : kinds) {
            double took = 0;
            switch (kind) {
                case Empty:
                    took = Start(SharedProgram, pinned, nullptr, "empty");
                    break;
                case Cat:
                    took = CatBoth(pinned);
                    break;
                case Sort:
                    took = SortBoth(pinned, 1);
                    break;
                case SharedFirst:
                case OwnFirst:
                    // A first start after the files changed: no index, which it then leaves again.
                    fs::remove_all(Cache());
                    took = Start(kind == SharedFirst ? SharedProgram : OwnProgram, pinned);
                    break;
                default:
                    took = Start(kind == SharedIndexed ? SharedProgram : OwnProgram, pinned);
                    break;
            }
            ms[pinned ? 1 : 0][kind].push_back(took);
        }
    }
    for (const bool pinned : {false, true}) {
        const auto median = [&](Kind kind) { return Median(ms[pinned ? 1 : 0][kind]); };
        const double floorMs = median(Empty) + median(Cat);
        const double sortMs = median(Sort);
        if (pinned) {
            std::printf("\n pinned to one CPU (taskset -c %d)\n", m_cpu);
        } else {
            std::printf("\n unpinned\n");
        }
        std::printf(
            "  floor: start on empty files %.1f ms + cat of both %.1f ms = %.1f ms;"
            " sort of both %.1f ms\n",
            median(Empty), median(Cat), floorMs, sortMs);
        for (const bool shared : {true, false}) {
            const std::string who = shared ? "shared" : "non-shared";
            const double fresh = median(shared ? SharedFirst : OwnFirst);
            const double cached = median(shared ? SharedIndexed : OwnIndexed);
            Row(who + ", first start (no index)", fresh, "sort", sortMs, pinned ? 1.0 : 0.8);
            Row(who + ", with the index", cached, "floor", floorMs, 1.5);
            if (pinned) Row(who + ", with the index", cached, "sort", sortMs, 1.0);
        }
    }
    std::fflush(stdout);
}

void Bench::RunUnsorted(const fs::path& folder) {
    PrepareFolder(folder);
    const fs::path unsortedA = m_root / "unsorted.A";
    const fs::path unsortedB = m_root / "unsorted.B";
    fs::copy_file(folder / ("Kalmoria.D0" + std::to_string(m_slotA)), unsortedA);
    fs::copy_file(folder / ("Kalmoria.D0" + std::to_string(m_slotB)), unsortedB);
    const double fileMb = (fs::file_size(unsortedA) + fs::file_size(unsortedB)) / 1048576.0;
    std::printf("%s: slots %d and %d as they are, %.1f MB together, median of %d rounds\n",
                folder.string().c_str(), m_slotA, m_slotB, fileMb, m_runs);

    const fs::path empty = m_root / "empty.txt";
    WriteText(empty, "");
    std::vector<double> emptyMb;
    for (int run = 0; run < m_runs; ++run) {
        PutFiles(empty, empty);
        fs::remove_all(Cache());
        long peakKb = 0;
        Start(SharedProgram, false, &peakKb);
        emptyMb.push_back(peakKb / 1024.0);
    }
    const double emptyPeak = Median(emptyMb);

    // Rounds of the sort and both starts in turn, so that the machine's load falls on all.
    // [2]: a shared start of the files as the non-shared start wrote them, sorted.
    std::vector<double> sortMs;
    std::vector<double> startMs[3];
    std::vector<double> peakMb[3];
    const fs::path sortedA = m_root / "sorted.A";
    const fs::path sortedB = m_root / "sorted.B";
    bool rewritten = true;
    const char* programs[2] = {SharedProgram, OwnProgram};
    for (int run = 0; run < m_runs; ++run) {
        PutFiles(unsortedA, unsortedB);
        sortMs.push_back(SortBoth(false, 1));
        for (int k = 0; k < 2; ++k) {
            PutFiles(unsortedA, unsortedB);
            fs::remove_all(Cache());
            long peakKb = 0;
            startMs[k].push_back(Start(programs[k], false, &peakKb));
            peakMb[k].push_back(peakKb / 1024.0);
        }
        // The non-shared start sorted the files on disk: proof that it met them unsorted.
        rewritten = rewritten && ReadBytes(DataFile(m_slotA)) != ReadBytes(unsortedA) &&
                    ReadBytes(DataFile(m_slotB)) != ReadBytes(unsortedB);
        if (run == 0) {
            fs::copy_file(DataFile(m_slotA), sortedA, fs::copy_options::overwrite_existing);
            fs::copy_file(DataFile(m_slotB), sortedB, fs::copy_options::overwrite_existing);
        }
        PutFiles(sortedA, sortedB);
        fs::remove_all(Cache());
        long peakKb = 0;
        startMs[2].push_back(Start(SharedProgram, false, &peakKb));
        peakMb[2].push_back(peakKb / 1024.0);
    }
    const double sort = Median(sortMs);
    std::printf(
        "  sort of both (LC_ALL=C sort --parallel=1) %.1f ms; empty window at rest, peak %.1f MB;"
        " the non-shared starts rewrote both files: %s\n",
        sort, emptyPeak, rewritten ? "yes" : "NO");
    for (int k = 0; k < 3; ++k) {
        const std::string who = k == 0   ? "shared, unsorted"
                                : k == 1 ? "non-shared, unsorted"
                                         : "shared, sorted (no index)";
        if (k < 2) {
            Row(who + ", start", Median(startMs[k]), "sort", sort, 0.8);
        } else {
            std::printf("  %-44s %8.1f ms  (for scale)\n", (who + ", start").c_str(),
                        Median(startMs[k]));
        }
        const double peak = Median(peakMb[k]);
        const double ratio = (peak - emptyPeak) / fileMb;
        std::printf(
            "  %-44s %8.1f MB  beyond the empty window %.1f MB: %.2fx the files"
            "  <= 1.5x %s\n",
            (who + ", peak memory").c_str(), peak, peak - emptyPeak, ratio,
            ratio <= 1.5 ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--start") {
        return RunStart(argc, argv, argv[2], argc == 4 && std::string(argv[3]) == "rest");
    }
    fs::path folder;
    int slotA = 1;
    int slotB = 3;
    int runs = 5;
    bool unsorted = false;
    int cpu = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--unsorted") {
            unsorted = true;
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--cpu" && i + 1 < argc) {
            cpu = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
            if (i + 2 < argc && argv[i + 1][0] != '-') {
                slotA = std::atoi(argv[++i]);
                slotB = std::atoi(argv[++i]);
            }
        } else {
            folder.clear();
            break;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: start_bench --folder DIR [A B] [--runs R] [--cpu C] [--unsorted]\n");
        return 2;
    }
    char pattern[] = "/tmp/kalm_start_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path root = pattern;
    Bench bench(root, runs, slotA, slotB, cpu);
    if (unsorted) {
        bench.RunUnsorted(folder);
    } else {
        bench.Run(folder);
    }
    fs::remove_all(root);
    return 0;
}
