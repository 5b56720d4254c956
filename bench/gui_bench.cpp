// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and word-list timings of the real windows, headless, every start a fresh process,
// against `LC_ALL=C sort --parallel=1` of the same two files measured in the same run.
//
// Usage:
//   gui_bench                       generated pairs of 100,000 and 400,000 records a file
//   gui_bench --records N [N ...]   generated pairs of N records a file
//   gui_bench --folder DIR [A B]    the data files of slots A and B (default 1 and 3) in DIR,
//                                   with the language configuration files DIR holds
//   --runs R                        starts of each kind, the best counts (default 3)
//   --x                             instead, on the X server of DISPLAY (Xvfb): the start to
//                                   the last damage of the whole window's first paint, with
//                                   the floor (empty files + cat) and the sort, unpinned and
//                                   pinned to CPU 0, and keys to pixels from an X client
//                                   (XTest to Damage); medians of R
//
// For each pair: the time from creating the process to a usable main window, under the shared
// identity (the files are only read) and a non-shared one (both files are rewritten), with
// both files sorted and unsorted. Then, in one more start: the wildcard searches from Enter
// in the search dialog to the list shown, swaps of the languages, typed letters to the entry
// shown (each up to the first paint of the list that shows the result; median and largest of
// several, and when the handler is done), the 8th letter of mistyped words to the box painted
// and to the similar words shown, and the peak memory beside the files' size plus
// what an empty window takes once it is at rest (its speech engines started). The same
// commands then run without the finding indexes, from the same kind of start, and their peak
// is set against the one with them: once from a first start of the files and once from the
// index of them that the cache holds. For scale, the start of the window on empty files,
// which no loading can undercut, is printed too.
//
// The generated pairs are those of generated_lists.h (and of make_word_lists).

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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
#include "app/translation_search.h"
#include "child_process.h"
#include "generated_lists.h"
#include "program/plugin_library.h"
#include "search/search_dialog.h"
#include "window_bench.h"
#ifdef KALM_BENCH_X
#include <atomic>
#include <thread>

#include "x_damage.h"
#endif

namespace {

namespace fs = std::filesystem;
using kalm::bench::Clock;
using kalm::bench::Configuration;
using kalm::bench::GeneratedList;
using kalm::bench::KilobytesOf;
using kalm::bench::PaintClock;
using kalm::bench::QuietMessages;
using kalm::bench::WriteLines;

// Identities: the shared one reads the files only, any other name rewrites them.
constexpr const char* SharedProgram = "kalmviewende";
constexpr const char* OwnProgram = "wordlistende";

const char* const SearchPatterns[] = {"*tion", "h?use", "[a-c]*ing"};

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- word lists

std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---------------------------------------------------------------- the child: one start

// The median and the largest of some times.
struct Spread {
    double median = 0;
    double most = 0;
};

Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    spread.median = values[values.size() / 2];
    spread.most = values.back();
    return spread;
}

// Lets the windows paint what the last step changed.
void Settle() { QApplication::processEvents(); }

// One command measured several times: to the list shown and to the handler's end.
struct CommandTimes {
    std::vector<double> shown;
    std::vector<double> done;

    void Add(const PaintClock& clock) {
        shown.push_back(clock.ShownMs());
        done.push_back(MillisecondsSince(clock.Started()));
    }
    void Print(const std::string& name, const std::string& extra) const {
        const Spread toShown = SpreadOf(shown);
        const Spread toDone = SpreadOf(done);
        std::printf("%s %.3f %.3f %.3f %.3f %s\n", name.c_str(), toShown.median, toShown.most,
                    toDone.median, toDone.most, extra.c_str());
    }
};

void MeasureCommands(kalm::gui::TfrmListMenu& listMenu) {
    QWidget* central = listMenu.centralWidget();
    auto* edStart = central->findChild<QLineEdit*>(QStringLiteral("edStart"));
    auto* lbLangA = central->findChild<QListView*>(QStringLiteral("lbLangA"));
    auto* lbLangB = central->findChild<QListView*>(QStringLiteral("lbLangB"));
    auto* btnSwitch = central->findChild<QPushButton*>(QStringLiteral("btnSwitch"));
    auto* btnSearch = central->findChild<QPushButton*>(QStringLiteral("btnSearch"));
    auto rows = [&] { return std::to_string(lbLangA->model()->rowCount()); };
    PaintClock rowsShown(lbLangA->viewport());
    PaintClock entryShown(lbLangB->viewport());

    CommandTimes typed;
    int shownLines = 0;
    for (const char* word : {"house", "table", "zebra", "quiet", "mo", "ab"}) {
        edStart->clear();
        Settle();
        for (const char* c = word; *c != '\0'; ++c) {
            entryShown.Start();
            QTest::keyClick(edStart, *c);
            Settle();
            typed.Add(entryShown);
            shownLines += lbLangB->model()->rowCount();
        }
    }
    edStart->clear();
    Settle();
    typed.Print("typed", std::to_string(shownLines));

    // Words of 8 letters from the list with their 4th and 5th letters swapped: the 8th letter
    // to the box painted, and to the similar words shown under it (found on their own
    // thread). The list is closed before the 8th letter, so that it opens anew.
    auto* lbSuggest = listMenu.findChild<QListView*>(QStringLiteral("lbSuggest"));
    PaintClock letterShown(edStart);
    CommandTimes letters;
    std::vector<double> similarShown;
    const int listed = lbLangA->model()->rowCount();
    for (int r = 0; r < listed && similarShown.size() < 12; r += 997) {
        QString word = lbLangA->model()->index(r, 0).data().toString().toLower();
        const bool plain =
            std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
        if (word.size() != 8 || !plain || word[3] == word[4]) continue;
        std::swap(word[3], word[4]);
        edStart->clear();
        QTest::keyClicks(edStart, word.left(7));
        Settle();
        QTest::keyClick(edStart, Qt::Key_Escape);
        Settle();
        letterShown.Start();
        QTest::keyClick(edStart, word.at(7).toLatin1());
        const double handled = MillisecondsSince(letterShown.Started());
        Settle();
        while (!lbSuggest->isVisible() && MillisecondsSince(letterShown.Started()) < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!lbSuggest->isVisible()) continue;
        similarShown.push_back(MillisecondsSince(letterShown.Started()));
        letters.shown.push_back(letterShown.ShownMs());
        letters.done.push_back(handled);
    }
    edStart->clear();
    Settle();
    const Spread similar = SpreadOf(similarShown);
    letters.Print("letter", std::to_string(similarShown.size()));
    std::printf("similar %.3f %.3f 0 0 %zu\n", similar.median, similar.most, similarShown.size());

    CommandTimes swaps;
    std::string swapRows;
    for (int i = 0; i < 8; ++i) {
        rowsShown.Start();
        btnSwitch->click();
        Settle();
        swaps.Add(rowsShown);
        if (i < 2) swapRows += rows() + " ";
    }
    swaps.Print("swap", swapRows);

    for (const char* pattern : SearchPatterns) {
        CommandTimes searches;
        for (int i = 0; i < 5; ++i) {
            // The dialog is modal: it is answered from inside its own event loop.
            QTimer::singleShot(0, &listMenu, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                auto* field = dialog != nullptr
                                  ? dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"))
                                  : nullptr;
                if (field == nullptr) {
                    std::fprintf(stderr, "the search dialog did not open\n");
                    std::exit(1);
                }
                field->setText(QString::fromLatin1(pattern));
                rowsShown.Start();
                QTest::keyClick(field, Qt::Key_Return);
            });
            btnSearch->click();
            Settle();
            searches.Add(rowsShown);
        }
        searches.Print(std::string("search ") + pattern, rows());
    }
}


// ---------------------------------------------------------------- key to pixels on X

#ifdef KALM_BENCH_X
// The median, the largest and the first of some times.
std::string SpreadText(const std::vector<double>& values) {
    if (values.empty()) return "0 0 0";
    const Spread spread = SpreadOf(values);
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", spread.median, spread.most, values[0]);
    return text;
}

double MsBetween(Clock::time_point from, std::optional<Clock::time_point> to) {
    return to ? std::chrono::duration<double, std::milli>(*to - from).count() : 0.0;
}

// Presses keys and buttons from a client of its own and waits for the X server's damage:
// typed letters in the word box, swaps (a click of the swap button) and searches (Enter in
// the search dialog with the pattern typed). Runs beside the window's event loop.
std::string PressKeys(unsigned long window, QPoint swapButton, QPoint searchButton) {
    kalm::bench::ScreenWatch screen;
    constexpr int Quiet = 150;
    // The first key from XTest's own device makes it the keyboard's source, and every client
    // then reads the keymap anew; a keyboard does that when a user switches to it, not at a
    // program's first letter. A Shift pays for that here, given to no window, so that the
    // program's first key is still the first letter.
    screen.Focus(0);
    screen.Key(kalm::bench::ScreenWatch::Special::Shift);
    screen.Focus(window);
    screen.WaitQuiet(400, 2000);
    std::string report;
    std::vector<double> typed;
    bool first = true;
    for (const char* word : {"house", "table", "zebra", "quiet", "mo", "ab"}) {
        // The box is empty at the start, so that the first letter is the first key the word
        // box handles and waits for no other key's handling.
        if (!first) {
            screen.Key('a', true);
            screen.Key(kalm::bench::ScreenWatch::Special::BackSpace);
            screen.WaitQuiet(Quiet);
        }
        first = false;
        for (const char* c = word; *c != '\0'; ++c) {
            screen.Reset();
            const Clock::time_point pressed = screen.Key(*c);
            typed.push_back(MsBetween(pressed, screen.WaitQuiet(Quiet)));
        }
    }
    screen.Key('a', true);
    screen.Key(kalm::bench::ScreenWatch::Special::BackSpace);
    screen.WaitQuiet(Quiet);
    report += "xtyped " + SpreadText(typed) + "\n";
    std::vector<double> swaps;
    for (int i = 0; i < 8; ++i) {
        screen.Reset();
        const Clock::time_point released = screen.Click(swapButton.x(), swapButton.y());
        swaps.push_back(MsBetween(released, screen.WaitQuiet(Quiet)));
    }
    report += "xswap " + SpreadText(swaps) + "\n";
    for (const char* pattern : SearchPatterns) {
        std::vector<double> searches;
        for (int i = 0; i < 5; ++i) {
            screen.Click(searchButton.x(), searchButton.y());
            screen.WaitQuiet(300);
            screen.Key('a', true);
            screen.Type(pattern);
            screen.WaitQuiet(Quiet);
            screen.Reset();
            const Clock::time_point pressed = screen.Key(kalm::bench::ScreenWatch::Special::Return);
            searches.push_back(MsBetween(pressed, screen.WaitQuiet(Quiet)));
            screen.Focus(window);
        }
        report += std::string("xsearch ") + pattern + " " + SpreadText(searches) + "\n";
    }
    return report;
}
#endif

// Everything main() does, with the program started as `programPath`; prints when the window
// became usable (steady clock, nanoseconds), the rows shown and the peak memory.
int RunStart(int argc, char** argv, const std::string& programPath, const std::string& mode) {
    // "1bare": the commands without the finding indexes, to weigh what they hold.
    const bool measureCommands = mode == "1" || mode == "1bare";
    if (mode == "1bare") kalm::gui::SetFindIndexesGathered(false);
    const bool idleFirst = mode == "idle";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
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
    Settle();
    const auto usable = Clock::now().time_since_epoch();
    std::printf("usable %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(usable).count()));
    auto* lbLangA = listMenu.centralWidget()->findChild<QListView*>(QStringLiteral("lbLangA"));
    std::printf("rows %d\n", lbLangA->model()->rowCount());
    std::printf("startpeak %ld\n", KilobytesOf("VmHWM:"));
    if (measureCommands) MeasureCommands(listMenu);
#ifdef KALM_BENCH_X
    // On X: a little while for the last paint to reach the server, or the keys from outside.
    if (mode == "xstart") QTest::qWait(400);
    if (mode == "xkeys") {
        QApplication::setCursorFlashTime(0);  // a blinking cursor is damage of its own
        QWidget* central = listMenu.centralWidget();
        auto centre = [central](const char* name) {
            auto* button = central->findChild<QPushButton*>(QString::fromLatin1(name));
            return button->mapToGlobal(button->rect().center());
        };
        std::string report;
        std::thread keys([&, window = listMenu.winId(), swap = centre("btnSwitch"),
                          search = centre("btnSearch")] {
            report = PressKeys(window, swap, search);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        application.exec();
        keys.join();
        std::printf("%s", report.c_str());
    }
#endif
    // What starts after the window is up (the speech engines) counts for a window at rest.
    if (idleFirst) QTest::qWait(1500);
    std::printf("peak %ld\n", KilobytesOf("VmHWM:"));
    std::fflush(stdout);
    listMenu.close();
    return 0;
}

// ---------------------------------------------------------------- the parent

struct ChildReport {
    double usableMs = 0;
    Clock::time_point started{};
    Clock::time_point usable{};
    std::map<std::string, std::vector<std::string>> values;  // first word -> the rest

    double Number(const std::string& key, size_t i = 0) const {
        const auto found = values.find(key);
        if (found == values.end() || found->second.size() <= i) return 0;
        return std::atof(found->second[i].c_str());
    }
};

class Bench {
public:
    Bench(fs::path root, int runs, bool onX)
        : m_root(std::move(root)), m_runs(runs), m_onX(onX) {
        m_self = fs::read_symlink("/proc/self/exe").string();
    }

    // Measures one pair whose unsorted files are `unsortedA` and `unsortedB`; `configs` holds
    // the language configuration files to use.
    void Measure(const std::string& title, int slotA, int slotB, const fs::path& unsortedA,
                 const fs::path& unsortedB, const std::vector<fs::path>& configs);

private:
    fs::path Folder() const { return m_root / m_folderName; }
    fs::path DataFile(int slot) const { return Folder() / ("Kalmoria.D0" + std::to_string(slot)); }
    void PrepareFolder(const std::vector<fs::path>& configs);
    void WriteSettings(int slotA, int slotB);
    void PutFiles(int slotA, int slotB, const fs::path& a, const fs::path& b);
    // `mode`: "0" the start alone, "1" also the commands, "idle" the start and a second and a
    // half at rest.
    ChildReport Start(const char* program, const char* mode, bool pinned = false);
#ifdef KALM_BENCH_X
public:
    // The same pair on the X server: starts to the last damage, and keys to pixels.
    void MeasureOnX(int slotA, int slotB, const fs::path& sortedA, const fs::path& sortedB,
                    const std::vector<fs::path>& configs);

private:
    // One start to the last damage; `inProcessMs` gets the same start's in-process end.
    double XStart(const char* program, bool pinned, double* inProcessMs = nullptr);
#endif
    double BestStart(const char* program, int slotA, int slotB, const fs::path& a,
                     const fs::path& b);
    double SortBoth(const fs::path& a, const fs::path& b);

    fs::path m_root;
    int m_runs;
    bool m_onX;
    std::string m_self;
    // The program folder the starts use: "program", or "empty" for the floor's start.
    std::string m_folderName = "program";
};

void Bench::PrepareFolder(const std::vector<fs::path>& configs) {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    for (const fs::path& config : configs) fs::copy_file(config, Folder() / config.filename());
    // The start path names the identity; it must be a file.
    for (const char* program : {SharedProgram, OwnProgram}) WriteLines(Folder() / program, {});
}

void Bench::WriteSettings(int slotA, int slotB) {
    for (const std::string identity : {"Kalmduoende", "wordlistendeende"}) {
        WriteLines(Folder() / (identity + ".INI"),
                   {"[" + identity + "]", "Lang=" + std::to_string(slotA),
                    "LangA=" + std::to_string(slotA), "LangB=" + std::to_string(slotB)});
    }
}

// The two data files as given, the settings of the pair, and no logs of earlier starts.
void Bench::PutFiles(int slotA, int slotB, const fs::path& a, const fs::path& b) {
    fs::copy_file(a, DataFile(slotA), fs::copy_options::overwrite_existing);
    fs::copy_file(b, DataFile(slotB), fs::copy_options::overwrite_existing);
    WriteSettings(slotA, slotB);
    fs::remove(Folder() / "Kalmoria.EVT");
    fs::remove(Folder() / "Kalmoria.SRT");
}

ChildReport Bench::Start(const char* program, const char* mode, bool pinned) {
    std::string output;
    std::vector<std::string> args = {m_self, "--start", (Folder() / program).string(), mode};
    if (pinned) args.insert(args.begin(), {"/usr/bin/taskset", "-c", "0"});
    const kalm::bench::Times times = kalm::bench::Spawn(args, &output);
    ChildReport report;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "search" || key == "xsearch") {
            std::string pattern;
            words >> pattern;
            key += " " + pattern;
        }
        std::vector<std::string>& rest = report.values[key];
        for (std::string word; words >> word;) rest.push_back(word);
    }
    const auto usable = Clock::time_point(std::chrono::nanoseconds(
        static_cast<long long>(std::atof(report.values["usable"].at(0).c_str()))));
    report.usableMs = std::chrono::duration<double, std::milli>(usable - times.started).count();
    report.started = times.started;
    report.usable = usable;
    return report;
}

double Bench::BestStart(const char* program, int slotA, int slotB, const fs::path& a,
                        const fs::path& b) {
    double best = 1e300;
    for (int run = 0; run < m_runs; ++run) {
        PutFiles(slotA, slotB, a, b);
        best = std::min(best, Start(program, "0").usableMs);
    }
    return best;
}

double Bench::SortBoth(const fs::path& a, const fs::path& b) {
    double best = 1e300;
    const std::string output = (m_root / "sorted.txt").string();
    for (int run = 0; run < m_runs; ++run) {
        const double ms = kalm::bench::SortFile(a.string(), output).wallMs +
                          kalm::bench::SortFile(b.string(), output).wallMs;
        best = std::min(best, ms);
    }
    return best;
}


bool SameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary);
    std::ifstream y(b, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(x), {}) ==
           std::string(std::istreambuf_iterator<char>(y), {});
}

void Row(const char* measure, double ms, double reference, double target) {
    const double ratio = ms / reference;
    std::printf("  %-46s %8.1f ms %8.1f ms %6.2fx  <= %.1fx %s\n", measure, ms, reference, ratio,
                target, ratio <= target ? "met" : "MISSED");
}

#ifdef KALM_BENCH_X
double Median(std::vector<double> values) { return SpreadOf(std::move(values)).median; }

// One start on the X server: from creating the process to the last damage of the first paint
// of the whole window (the damage that follows the window's own "usable" moment without a
// pause of 150 ms).
double Bench::XStart(const char* program, bool pinned, double* inProcessMs) {
    kalm::bench::ScreenWatch screen;
    screen.Drain();
    screen.Record();
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            screen.Drain();
            screen.Wait(1);
        }
        screen.Drain();
    });
    const ChildReport report = Start(program, "xstart", pinned);
    done = true;
    watch.join();
    Clock::time_point end = report.usable;
    for (const Clock::time_point damage : screen.Recorded()) {
        if (damage <= report.usable) {
            end = damage;
        } else if (damage - end < std::chrono::milliseconds(150)) {
            end = damage;
        } else {
            break;
        }
    }
    if (inProcessMs != nullptr) *inProcessMs = report.usableMs;
    return std::chrono::duration<double, std::milli>(end - report.started).count();
}

// The load index files in the cache folder and when each was written (the toolkit keeps
// caches of its own beside them).
std::map<std::string, fs::file_time_type> CacheFiles(const fs::path& cache) {
    std::map<std::string, fs::file_time_type> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(cache / "kalmview", error)) {
        if (entry.is_regular_file()) files[entry.path().string()] = entry.last_write_time();
    }
    return files;
}

void Bench::MeasureOnX(int slotA, int slotB, const fs::path& sortedA, const fs::path& sortedB,
                       const std::vector<fs::path>& configs) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // A cache folder of the benchmark's own, so that it alone decides when an index is there.
    const fs::path cache = m_root / "cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string output = (m_root / "sorted.txt").string();
    // The floor's start uses a folder of its own with empty files, the others the sorted
    // files, which stay untouched from here on: a copy would change their version and so void
    // the index.
    m_folderName = "empty";
    PrepareFolder(configs);
    const fs::path empty = m_root / "empty.txt";
    WriteLines(empty, {});
    PutFiles(slotA, slotB, empty, empty);
    m_folderName = "program";
    PrepareFolder(configs);
    PutFiles(slotA, slotB, sortedA, sortedB);
    // Both identities once, so that each finds the index the other would leave.
    XStart(SharedProgram, false);
    XStart(OwnProgram, false);
    int indexesRebuilt = 0;

    // Every round measures each kind once, in an order of its own, so that a busy moment of
    // the machine falls on any kind alike.
    enum Kind {
        EmptyStart,
        EmptyPinned,
        Cat,
        Sort,
        SortPinned,
        SharedIndexed,
        OwnIndexed,
        SharedPinned,
        SharedFirst,
        OwnFirst,
        KindCount
    };
    std::vector<double> ms[KindCount];
    std::vector<double> inProcess[KindCount];
    std::mt19937 order(20270101u);
    for (int run = 0; run < m_runs; ++run) {
        std::vector<int> kinds;
        for (int k = 0; k < KindCount; ++k) kinds.push_back(k);
        std::shuffle(kinds.begin(), kinds.end(), order);
        for (const int kind : kinds) {
            double own = 0;
            double x = 0;
            switch (kind) {
                case EmptyStart:
                case EmptyPinned:
                    m_folderName = "empty";
                    x = XStart(SharedProgram, kind == EmptyPinned, &own);
                    m_folderName = "program";
                    break;
                case Cat:
                    x = own =
                        kalm::bench::Spawn({"/bin/sh", "-c", "cat \"$0\" \"$1\" > /dev/null",
                                            DataFile(slotA).string(), DataFile(slotB).string()},
                                           nullptr)
                            .wallMs;
                    break;
                case Sort:
                    x = own = kalm::bench::SortFile(DataFile(slotA).string(), output).wallMs +
                              kalm::bench::SortFile(DataFile(slotB).string(), output).wallMs;
                    break;
                case SortPinned:
                    for (int slot : {slotA, slotB}) {
                        x += kalm::bench::Spawn(
                                 {"/usr/bin/taskset", "-c", "0", "/usr/bin/env", "LC_ALL=C", "sort",
                                  "--parallel=1", "-o", output, DataFile(slot).string()},
                                 nullptr)
                                 .wallMs;
                    }
                    own = x;
                    break;
                case SharedIndexed:
                case SharedPinned:
                case OwnIndexed: {
                    // A start that took the index leaves it as it was.
                    const auto before = CacheFiles(cache);
                    x = XStart(kind == OwnIndexed ? OwnProgram : SharedProgram,
                               kind == SharedPinned, &own);
                    if (CacheFiles(cache) != before) ++indexesRebuilt;
                    break;
                }
                case SharedFirst:
                case OwnFirst: {
                    // A first start after the files changed: no index, which it then writes again.
                    fs::remove_all(cache);
                    x = XStart(kind == SharedFirst ? SharedProgram : OwnProgram, false, &own);
                    break;
                }
            }
            ms[kind].push_back(x);
            inProcess[kind].push_back(own);
        }
    }
    const ChildReport emptyKeys = [&] {
        m_folderName = "empty";
        ChildReport report = Start(SharedProgram, "xkeys");
        m_folderName = "program";
        return report;
    }();
    const ChildReport keys = Start(SharedProgram, "xkeys");
    unsetenv("QT_QPA_PLATFORM");

    auto median = [&](Kind kind) { return Median(ms[kind]); };
    auto own = [&](Kind kind) { return Median(inProcess[kind]); };
    const double floor = median(EmptyStart) + median(Cat);
    const double ownFloor = own(EmptyStart) + median(Cat);
    std::printf(
        "  on the X server, median of %d rounds, each measure once a round in a shuffled"
        " order\n",
        m_runs);
    std::printf(
        "  references: empty files %.1f ms to the last damage, %.1f ms in-process"
        " (pinned %.1f ms); cat of both %.1f ms; LC_ALL=C sort --parallel=1 of both"
        " %.1f ms (pinned %.1f ms)\n",
        median(EmptyStart), own(EmptyStart), median(EmptyPinned), median(Cat), median(Sort),
        median(SortPinned));
    std::printf("  the floor: empty files + cat = %.1f ms to the last damage, %.1f ms in-process\n",
                floor, ownFloor);
    std::printf("  %-46s %11s %11s %7s   %11s %7s\n", "start, both files in order", "last damage",
                "reference", "ratio", "in-process", "ratio");
    auto row = [&](const char* measure, Kind kind, double reference, double ownReference,
                   double target) {
        const double ratio = median(kind) / reference;
        std::printf("  %-46s %8.1f ms %8.1f ms %6.2fx   %8.1f ms %6.2fx  <= %.1fx %s\n", measure,
                    median(kind), reference, ratio, own(kind), own(kind) / ownReference, target,
                    ratio <= target ? "met" : "MISSED");
    };
    row("shared, with the index, against the floor", SharedIndexed, floor, ownFloor, 1.5);
    row("non-shared, with the index, against the floor", OwnIndexed, floor, ownFloor, 1.5);
    row("shared, first start, against the sort", SharedFirst, median(Sort), median(Sort), 0.8);
    row("non-shared, first start, against the sort", OwnFirst, median(Sort), median(Sort), 0.8);
    row("taskset -c 0, shared, index, against sort pinned", SharedPinned, median(SortPinned),
        median(SortPinned), 1.0);
    row("empty files pinned, against the same unpinned", EmptyPinned, median(EmptyStart),
        own(EmptyStart), 1.0);
    if (indexesRebuilt != 0) {
        std::printf("  NOTE: %d of the starts with the index wrote it anew\n", indexesRebuilt);
    }
    std::printf("  %-46s %11s %11s %11s\n", "key to pixels (XTest to Damage)", "median", "max",
                "first");
    auto line = [](const char* measure, const ChildReport& from, const std::string& key,
                   double target) {
        const double most = from.Number(key, 1);
        std::printf("  %-46s %8.2f ms %8.2f ms %8.2f ms  <= %.1f ms %s\n", measure,
                    from.Number(key, 0), most, from.Number(key, 2), target,
                    most <= target ? "met" : "MISSED");
    };
    line("typed letter to entry shown", keys, "xtyped", 4.0);
    line("  the same in an empty window (reference)", emptyKeys, "xtyped", 4.0);
    line("swap (click) to both lists shown", keys, "xswap", 16.7);
    for (const char* pattern : SearchPatterns) {
        const std::string key = std::string("xsearch ") + pattern;
        line((key.substr(1) + ", Enter to list shown").c_str(), keys, key, 16.7);
    }
    std::fflush(stdout);
}
#endif

void Bench::Measure(const std::string& title, int slotA, int slotB, const fs::path& unsortedA,
                    const fs::path& unsortedB, const std::vector<fs::path>& configs) {
    PrepareFolder(configs);
    // The sorted files are what the program itself writes: starts that rewrite them until a
    // start changes nothing more (merged duplicates may need a second one).
    const fs::path sortedA = m_root / "sorted.A";
    const fs::path sortedB = m_root / "sorted.B";
    PutFiles(slotA, slotB, unsortedA, unsortedB);
    for (int pass = 0; pass < 4; ++pass) {
        fs::copy_file(DataFile(slotA), sortedA, fs::copy_options::overwrite_existing);
        fs::copy_file(DataFile(slotB), sortedB, fs::copy_options::overwrite_existing);
        Start(OwnProgram, "0");
        if (SameBytes(DataFile(slotA), sortedA) && SameBytes(DataFile(slotB), sortedB)) break;
    }
    fs::copy_file(DataFile(slotA), sortedA, fs::copy_options::overwrite_existing);
    fs::copy_file(DataFile(slotB), sortedB, fs::copy_options::overwrite_existing);

    const double fileMb = (fs::file_size(sortedA) + fs::file_size(sortedB)) / 1048576.0;
    std::printf("%s: slots %d and %d, %zu and %zu lines, %.1f MB together\n", title.c_str(), slotA,
                slotB, ReadLines(sortedA).size(), ReadLines(sortedB).size(), fileMb);

#ifdef KALM_BENCH_X
    if (m_onX) {
        MeasureOnX(slotA, slotB, sortedA, sortedB, configs);
        return;
    }
#endif
    const double sortSorted = SortBoth(sortedA, sortedB);
    const double sortUnsorted = SortBoth(unsortedA, unsortedB);
    std::printf(
        "  reference: LC_ALL=C sort --parallel=1 of both files, best of %d: sorted %.1f ms,"
        " unsorted %.1f ms\n",
        m_runs, sortSorted, sortUnsorted);
    std::printf("  %-46s %11s %11s %7s\n", "start to usable window", "best", "reference", "ratio");
    Row("both sorted, shared identity", BestStart(SharedProgram, slotA, slotB, sortedA, sortedB),
        sortSorted, 1.0);
    Row("both sorted, non-shared identity (rewrites)",
        BestStart(OwnProgram, slotA, slotB, sortedA, sortedB), sortSorted, 1.2);
    Row("both unsorted, non-shared identity",
        BestStart(OwnProgram, slotA, slotB, unsortedA, unsortedB), sortUnsorted, 1.3);
    Row("both unsorted, shared identity",
        BestStart(SharedProgram, slotA, slotB, unsortedA, unsortedB), sortUnsorted, 1.3);

    // An empty window: the same program on empty data files.
    PrepareFolder(configs);
    const fs::path empty = m_root / "empty";
    WriteLines(empty, {});
    PutFiles(slotA, slotB, empty, empty);
    const double emptyMb = Start(SharedProgram, "idle").Number("peak") / 1024.0;
    double emptyMs = 1e300;
    for (int run = 0; run < m_runs; ++run) {
        emptyMs = std::min(emptyMs, Start(SharedProgram, "0").usableMs);
    }
    std::printf("  %-46s %8.1f ms  (what no file can make faster)\n",
                "for scale: start with empty files", emptyMs);

    PrepareFolder(configs);
    PutFiles(slotA, slotB, sortedA, sortedB);
    const ChildReport commands = Start(SharedProgram, "1");
    std::printf("  %-46s %11s %11s %13s\n", "commands, both sorted, shared identity", "median",
                "max", "handler done");
    auto command = [&commands](const std::string& key, const std::string& measure, double target,
                               const std::string& extra) {
        const double most = commands.Number(key, 1);
        std::printf("  %-46s %8.2f ms %8.2f ms %8.2f ms  <= %.0f ms %s  %s\n", measure.c_str(),
                    commands.Number(key, 0), most, commands.Number(key, 2), target,
                    most <= target ? "met" : "MISSED", extra.c_str());
    };
    command("typed", "typed letter to entry shown", 5,
            "(" + std::to_string(static_cast<int>(commands.Number("rows"))) + " rows)");
    command("letter", "mistyped 8th letter to box painted", 5,
            "(" + std::to_string(static_cast<int>(commands.Number("letter", 4))) + " words)");
    command("similar", "mistyped 8th letter to similar words shown", 10, "");
    command("swap", "swap to list shown", 30,
            "(rows " + commands.values.at("swap").at(4) + " and " +
                commands.values.at("swap").at(5) + ")");
    for (const char* pattern : SearchPatterns) {
        const std::string key = std::string("search ") + pattern;
        command(key, key + ", Enter to list shown", 30,
                "(" + std::to_string(static_cast<int>(commands.Number(key, 4))) + " rows)");
    }
    const double peakMb = commands.Number("peak") / 1024.0;
    std::printf(
        "  %-46s %8.1f MB, files %.1f MB + empty window %.1f MB: %.2fx the files"
        " beyond the empty window; <= 2.0x %s\n",
        "peak memory", peakMb, fileMb, emptyMb, (peakMb - emptyMb) / fileMb,
        peakMb - emptyMb <= 2 * fileMb ? "met" : "MISSED");
    // The same commands without the indexes of finding (translations, similar words), from
    // the same start: the files put anew, so that this start too finds no index of them in
    // the cache (a start from the cache's index holds less, which is no saving of finding).
    PrepareFolder(configs);
    PutFiles(slotA, slotB, sortedA, sortedB);
    const double bareMb = Start(SharedProgram, "1bare").Number("peak") / 1024.0;
    std::printf("  %-46s %8.1f MB without them, %.1f MB with them: %.2fx the files; <= 0.5x %s\n",
                "peak memory of the finding indexes", bareMb, peakMb, (peakMb - bareMb) / fileMb,
                peakMb - bareMb <= 0.5 * fileMb ? "met" : "MISSED");
    // Both once more from the index the starts before left in the cache, as a second start
    // of the same files goes: its own peak is lower, so more of the indexes shows above it.
    const double indexedMb = Start(SharedProgram, "1").Number("peak") / 1024.0;
    const double indexedBareMb = Start(SharedProgram, "1bare").Number("peak") / 1024.0;
    std::printf("  %-46s %8.1f MB without them, %.1f MB with them: %.2fx the files; <= 0.5x %s\n",
                "the same, both started from the cache's index", indexedBareMb, indexedMb,
                (indexedMb - indexedBareMb) / fileMb,
                indexedMb - indexedBareMb <= 0.5 * fileMb ? "met" : "MISSED");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--start") {
        return RunStart(argc, argv, argv[2], argv[3]);
    }
    std::vector<int> counts;
    fs::path folder;
    int slotA = 1;
    int slotB = 3;
    int runs = 3;
    bool onX = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--x") {
#ifdef KALM_BENCH_X
            onX = true;
#else
            std::fprintf(stderr, "gui_bench was built without the X Damage and XTest libraries\n");
            return 2;
#endif
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
            if (i + 2 < argc && argv[i + 1][0] != '-') {
                slotA = std::atoi(argv[++i]);
                slotB = std::atoi(argv[++i]);
            }
        } else if (arg == "--records") {
            while (i + 1 < argc && argv[i + 1][0] != '-') counts.push_back(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: gui_bench [--records N...] [--folder DIR [A B]] [--runs R] [--x]\n");
            return 2;
        }
    }
    if (counts.empty() && folder.empty()) counts = {100000, 400000};

    char pattern[] = "/tmp/kalm_gui_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path root = pattern;
    Bench bench(root, runs, onX);
    for (int count : counts) {
        const fs::path a = root / "generated.A";
        const fs::path b = root / "generated.B";
        WriteLines(a, GeneratedList(count, 1, 3, 20261221u + count));
        WriteLines(b, GeneratedList(count, 3, 1, 20261222u + count));
        const fs::path configA = root / "Kalmoria.C01";
        const fs::path configB = root / "Kalmoria.C03";
        WriteLines(configA, Configuration("English", 1));
        WriteLines(configB, Configuration("Deutsch", 3));
        bench.Measure("generated, " + std::to_string(count) + " records a file", 1, 3, a, b,
                      {configA, configB});
    }
    if (!folder.empty()) {
        std::vector<fs::path> configs;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("Kalmoria.C", 0) == 0) {
                configs.push_back(entry.path());
            }
        }
        // The unsorted pair: the records of the given files in a fixed random order.
        const fs::path given[2] = {folder / ("Kalmoria.D0" + std::to_string(slotA)),
                                   folder / ("Kalmoria.D0" + std::to_string(slotB))};
        const fs::path shuffled[2] = {root / "shuffled.A", root / "shuffled.B"};
        for (int k = 0; k < 2; ++k) {
            std::vector<std::string> lines = ReadLines(given[k]);
            const auto altIndex = std::find_if(lines.begin(), lines.end(), [](const auto& l) {
                return l.starts_with("#ALTINDEX");
            });
            const auto records = std::stable_partition(
                lines.begin(), altIndex, [](const std::string& l) { return l.starts_with('#'); });
            std::shuffle(records, altIndex, std::mt19937(7));
            WriteLines(shuffled[k], lines);
        }
        bench.Measure(folder.string(), slotA, slotB, shuffled[0], shuffled[1], configs);
    }
    fs::remove_all(root);
    return 0;
}
