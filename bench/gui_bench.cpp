// Start-up and word-list timings of the real windows, headless, on two generated
// dictionaries of 100,000 records each that are already in order.
//
// Reports: time from the program's start to a usable main window, BuildList, the start-word
// step for a typed letter (LocStart and DispWord), a swap of the languages, and peak memory
// beside the size of the two files and the memory an empty Qt window takes.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/list_menu.h"

namespace {

constexpr int RecordCount = 100000;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A word that sorts as its number does: letters a to z as digits, five places.
std::string Word(int n, char first) {
    std::string word(5, 'a');
    for (int i = 4; i >= 0; --i) {
        word[static_cast<size_t>(i)] = static_cast<char>('a' + n % 26);
        n /= 26;
    }
    word[0] = static_cast<char>(first + (word[0] - 'a'));
    return word;
}

// One record in the data file format: headword, word type, categories, six empty or plain
// fields, synonyms, antonyms and the translation groups.
std::string Record(int n, int other) {
    const std::string head = Word(n, 'a');
    std::string groups;
    for (int g = 1; g <= 8; ++g) {
        if (g > 1) groups += '#';
        if (g == other) groups += Word(n, 'a') + "en^" + Word(n + 7, 'a') + "e";
    }
    return head + "`" + std::to_string(1 + n % 12) + "`" + std::to_string(1 + n % 30) + "^" +
           std::to_string(31 + n % 40) + "`````1`" + Word(n + 3, 'a') + "^" + Word(n + 5, 'a') +
           "`" + Word(n + 11, 'a') + "`" + groups;
}

bool WriteFile(const QString& path, const std::vector<std::string>& lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (const std::string& line : lines) {
        file.write(line.data(), static_cast<qint64>(line.size()));
        file.write("\r\n", 2);
    }
    return true;
}

std::vector<std::string> Configuration(const char* a, const char* b) {
    std::vector<std::string> lines = {"FONTCHAR=0",
                                      "FONTNAME=DejaVu Sans",
                                      std::string("LD1,") + a,
                                      std::string("LD2,") + b,
                                      "WT01,noun",
                                      "C01,food"};
    for (int m = 1; m <= 137; ++m)
        lines.push_back("M" + std::to_string(m) + ",text " + std::to_string(m));
    return lines;
}

long KilobytesOf(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<int>(strlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

template <typename Work>
std::pair<double, double> MeanAndMax(int runs, Work work) {
    double total = 0;
    double most = 0;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        work(i);
        const double ms = MillisecondsSince(start);
        total += ms;
        most = std::max(most, ms);
    }
    return {total / runs, most};
}

// The headless platform notes every fixed-size window; those notes are no result.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("propagateSizeHints"))) return;
    if (message.contains(QStringLiteral("XDG_RUNTIME_DIR"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char* argv[]) {
    const Clock::time_point programStart = Clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);

    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const QString dir = folder.path() + "/";
    {
        // Generated in a scope of its own so its memory is gone before the program starts.
        std::vector<std::string> english = {"#R:" + std::to_string(RecordCount)};
        std::vector<std::string> dutch = english;
        for (int n = 0; n < RecordCount; ++n) {
            english.push_back(Record(n, 2));
            dutch.push_back(Record(n, 1));
        }
        if (!WriteFile(dir + "Kalmoria.D01", english) || !WriteFile(dir + "Kalmoria.D02", dutch) ||
            !WriteFile(dir + "Kalmoria.C01", Configuration("English", "Dutch")) ||
            !WriteFile(dir + "Kalmoria.C02", Configuration("Engels", "Nederlands")) ||
            !WriteFile(dir + "kalmviewennl", {})) {
            std::fprintf(stderr, "cannot write the generated files in %s\n", qPrintable(dir));
            return 1;
        }
    }
    const double fileMegabytes =
        (QFile(dir + "Kalmoria.D01").size() + QFile(dir + "Kalmoria.D02").size()) / 1048576.0;
    const double generatedMs = MillisecondsSince(programStart);

    // The program's own clock starts here: the files exist, as they would on disk.
    const Clock::time_point start = Clock::now();
    QApplication application(argc, argv);
    long emptyWindowKb = 0;
    {
        QWidget empty;
        empty.show();
        QApplication::processEvents();
        emptyWindowKb = KilobytesOf("VmRSS:");
    }
    kalm::gui::SetApplicationTitle();
    kalm::gui::ShowSplash();
    const std::string startPath = (dir + "kalmviewennl").toStdString();
    kalm::gui::TfrmListMenu listMenu(startPath);
    kalm::gui::CreateHiddenWindows(listMenu);
    kalm::gui::SetApplicationHint();
    listMenu.show();
    QApplication::processEvents();
    const double usableMs = MillisecondsSince(start);

    const auto buildList = MeanAndMax(5, [&](int) { listMenu.BuildList(); });

    auto* edStart = listMenu.findChild<QLineEdit*>(QStringLiteral("edStart"));
    const char* letters[] = {"a", "b", "c", "d", "e", "f", "z"};
    const auto typed =
        MeanAndMax(7, [&](int i) { edStart->setText(QString::fromLatin1(letters[i])); });
    const auto lastRow = MeanAndMax(3, [&](int i) {
        edStart->setText(i % 2 ? QStringLiteral("fzzzy") : QStringLiteral("fzzzz"));
    });

    auto* btnSwitch = listMenu.findChild<QPushButton*>(QStringLiteral("btnSwitch"));
    const auto swap = MeanAndMax(4, [&](int) { btnSwitch->click(); });

    const long peakKb = KilobytesOf("VmHWM:");
    std::printf("Generated two files of %d records, %.1f MB together, in %.0f ms\n", RecordCount,
                fileMegabytes, generatedMs);
    std::printf("Start to usable window:        %8.1f ms\n", usableMs);
    std::printf("BuildList:                     %8.1f ms mean, %.1f ms max (5 runs)\n",
                buildList.first, buildList.second);
    std::printf("Typed letter (LocStart+DispWord): %5.2f ms mean, %.2f ms max (7 letters)\n",
                typed.first, typed.second);
    std::printf("Start word near the last row:  %8.2f ms mean, %.2f ms max\n", lastRow.first,
                lastRow.second);
    std::printf("Swap:                          %8.1f ms mean, %.1f ms max (4 swaps)\n", swap.first,
                swap.second);
    std::printf(
        "Peak memory:                   %8.1f MB (empty Qt window %.1f MB, files %.1f MB;"
        " limit 3 x files + empty window = %.1f MB)\n",
        peakKb / 1024.0, emptyWindowKb / 1024.0, fileMegabytes,
        3 * fileMegabytes + emptyWindowKb / 1024.0);
    listMenu.close();
    return 0;
}
