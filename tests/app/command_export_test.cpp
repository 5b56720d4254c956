// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "kalmview --export FORMAT OUTPUT [--study]" on the real executable, with no display: the
// files it writes and its exit codes.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/windowless_run.h"

namespace {

// Runs the real program in a temporary folder and checks its exit code, both output streams and
// the files it leaves. initTestCase fills the folder once with dictionary files, settings and a
// study list, and the tests after it share them, so each has to leave the folder usable for the
// next. Most tests are a table of cases plus a function that runs each case. They cover successful
// exports, targets that are not regular files, standard output as the target, and command lines
// that must fail.
const QString FixtureDir = QStringLiteral(KALM_TEST_DATA_DIR "/app/");

// A file that cannot be opened reads as empty, which then fails the check on how the output
// begins.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The POSIX calls below need the path in the file system's own encoding.
    QByteArray NativePath(const QString& name) const { return QFile::encodeName(Path(name)); }

    // lstat does not follow links, so a target replaced by a link would show as one. A missing
    // file gives 0, which equals no file type.
    mode_t TypeOf(const QString& name) const {
        struct stat st {};
        return ::lstat(NativePath(name).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
    }

    using Run = kalm::test::WindowlessRun;

    // The tests pass bare file names as output and look for the results in this same folder.
    Run Export(const QStringList& arguments) {
        return kalm::test::RunWithoutDisplay(m_dir.path(), arguments);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        for (const char* file : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"})
            QVERIFY(QFile::copy(FixtureDir + file, Path(QString::fromLatin1(file))));
        // Selects languages 1 and 2 as the pair, which the study exports below rely on.
        QVERIFY(
            Write(Path("Kalmduoennl.INI"), "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"));
        // The middle line belongs to the reverse pair, 2 to 1, so a study export of the pair 1 to
        // 2 must hold bird and bank but not appel.
        QVERIFY(Write(Path("Kalmduoennl.STUDY"),
                      "1\t2\tbird\t2025-01-03\n2\t1\tappel\t2025-01-01\n1\t2\tbank\t2025-01-02\n"));
        // The link's name is the one the usage text shows in failures_data.
        QVERIFY(QFile::link(QStringLiteral(KALM_PROGRAM), Path("kalmviewennl")));
    }

    void exports_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("begins");
        QTest::addColumn<QByteArray>("holds");
        QTest::addColumn<QByteArray>("lacks");
        // The word apple is in the dictionary but not in the study list, so finding it would mean
        // that --study had no effect.
        QTest::newRow("anki study list")
            << QStringList{"--export", "anki", "study.txt", "--study"} << "study.txt"
            << QByteArray("#separator:tab\n#html:false\n#columns:Headword\t")
            << QByteArray("\nbank\tbank; oever; vertrouwen\t") << QByteArray("apple");
        // Two word types and three translations of bank must come out on one line. Here appel is
        // the forbidden word, from the study line of the reverse pair.
        QTest::newRow("anki-basic study list")
            << QStringList{"--export", "anki-basic", "study-basic.txt", "--study"}
            << "study-basic.txt"
            << QByteArray(
                   "#separator:tab\n#html:false\n#notetype:Basic\n"
                   "#deck:Kalmview::English-Dutch\n#columns:Front\tBack\tTags\n")
            << QByteArray("\nbank (noun, verb)\tbank; oever; vertrouwen\t") << QByteArray("apple");
        // Without --study the export covers the whole list, so apple has to be there; the leading
        // line break pins it to the start of a row.
        QTest::newRow("csv whole list") << QStringList{"--export", "csv", "list.csv"} << "list.csv"
                                        << QByteArray("Headword,Translations,")
                                        << QByteArray("\r\napple,appel,noun,,,") << QByteArray();
        // Puts --study first, to show that it may stand before --export. PDF content is compressed
        // as a rule, so the words are looked for in the extracted text instead.
        QTest::newRow("pdf study list")
            << QStringList{"--study", "--export", "pdf", "study.pdf"} << "study.pdf"
            << QByteArray("%PDF-") << QByteArray() << QByteArray();
    }

    void exports() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QByteArray, begins);
        QFETCH(QByteArray, holds);
        QFETCH(QByteArray, lacks);
        const Run run = Export(arguments);
        QVERIFY2(run.code == 0, run.err.constData());
        QVERIFY(run.out.contains("words exported to " + output.toUtf8()));
        const QByteArray bytes = ReadAll(Path(output));
        QVERIFY2(bytes.startsWith(begins), bytes.left(200).constData());
        // Every byte array contains the empty one, so an empty `lacks` would fail if it were
        // tested; empty expectations are therefore passed over.
        if (!holds.isEmpty()) QVERIFY(bytes.contains(holds));
        if (!lacks.isEmpty()) QVERIFY(!bytes.contains(lacks));
        if (!output.endsWith(".pdf")) return;
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The exit code, the message and the PDF header have been checked by now; only the text
        // checks are skipped.
        if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess extract;
        extract.start(pdftotext, {QStringLiteral("-layout"), Path(output), QStringLiteral("-")});
        QVERIFY(extract.waitForFinished(30000));
        const QString text = QString::fromUtf8(extract.readAllStandardOutput());
        for (const char* word : {"English – Dutch", "bank", "bird", "vogel"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(text));
        // The page number "1 / 1"; the text extractor drops its narrow spaces.
        QVERIFY(QString(text).remove(' ').contains(QStringLiteral("\n1/1\n")));
        QVERIFY(!text.contains(QStringLiteral("apple")));
    }

    // Targets that are no regular file: written in place or refused, never renamed over. The
    // device nodes are made in the test's folder, with the numbers of /dev/null, /dev/full and
    // a loop disk.
    void specialTargets_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("message");
        // Device numbers travel through the table as int and are turned back into dev_t at the
        // mknod call.
        const int null = static_cast<int>(::makedev(1, 3));
        const int full = static_cast<int>(::makedev(1, 7));
        const int disk = static_cast<int>(::makedev(7, 0));
        QTest::newRow("csv into a FIFO") << "csv" << int(S_IFIFO) << 0 << 0 << QByteArray();
        QTest::newRow("pdf into a FIFO") << "pdf" << int(S_IFIFO) << 0 << 0 << QByteArray();
        QTest::newRow("csv into a character device")
            << "csv" << int(S_IFCHR) << null << 0 << QByteArray();
        QTest::newRow("pdf into a character device")
            << "pdf" << int(S_IFCHR) << null << 0 << QByteArray();
        // The device opens normally and refuses the data at writing, so this case tests that a
        // late write error still reaches the exit code and the message.
        QTest::newRow("csv into a full device")
            << "csv" << int(S_IFCHR) << full << 2 << QByteArray("Disk full: target");
        QTest::newRow("csv into a folder")
            << "csv" << int(S_IFDIR) << 0 << 2 << QByteArray("Is a folder: target");
        QTest::newRow("pdf into a folder")
            << "pdf" << int(S_IFDIR) << 0 << 2 << QByteArray("Is a folder: target");
        QTest::newRow("anki into a block device")
            << "anki" << int(S_IFBLK) << disk << 2 << QByteArray("Is not a regular file: target");
    }

    void specialTargets() {
        QFETCH(QString, format);
        QFETCH(int, type);
        QFETCH(int, device);
        QFETCH(int, code);
        QFETCH(QByteArray, message);
        const QByteArray target = NativePath(QStringLiteral("target"));
        const mode_t mode = static_cast<mode_t>(type);
        if (mode == S_IFDIR) {
            // Each kind of target has its own call: folder, FIFO, and mknod for the two device
            // types.
            QCOMPARE(::mkdir(target.constData(), 0755), 0);
        } else if (mode == S_IFIFO) {
            QCOMPARE(::mkfifo(target.constData(), 0600), 0);
        } else if (::mknod(target.constData(), mode | 0666, static_cast<dev_t>(device)) != 0) {
            // Folder and FIFO cases need no special rights, so only the device cases are skipped
            // for an ordinary user.
            QSKIP("making device nodes needs root");
        }
        // A FIFO's reader is there before the export and keeps what it is sent in the pipe.
        const int reader = mode == S_IFIFO ? ::open(target.constData(), O_RDONLY | O_NONBLOCK) : -1;
        // Taken with the target in place. The System flag is needed because QDir otherwise leaves
        // out FIFOs and device nodes.
        const QStringList before =
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const Run run = Export({"--export", format, "target"});
        QByteArray piped(4096, '\0');
        // Read only after the program has ended, so the export has to fit into the pipe's buffer;
        // a larger one would block the program in its write.
        const ssize_t got = reader >= 0 ? ::read(reader, piped.data(), piped.size()) : 0;
        if (reader >= 0) ::close(reader);
        const mode_t after = TypeOf(QStringLiteral("target"));
        // The clean-up precedes the checks because a failed QCOMPARE returns at once, and a target
        // left behind would disturb the next case. unlink fails on a folder, and rmdir then
        // removes it.
        if (::unlink(target.constData()) != 0) ::rmdir(target.constData());
        QCOMPARE(run.code, code);
        // Cases that succeed have an empty message, which any error output contains.
        QVERIFY2(run.err.contains(message), run.err.constData());
        // A program that wrote a temporary file and renamed it over the target would leave a
        // regular file here.
        QCOMPARE(after, mode);
        QStringList left =
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        // The target was removed above, so its name is put back for the comparison. Any other
        // difference is a file the export left behind, or one it took away.
        left << QStringLiteral("target");
        left.sort();
        QCOMPARE(left, before);
        if (mode == S_IFIFO)
            QVERIFY(piped.left(got).startsWith(format == "pdf" ? "%PDF-" : "Headword,"));
    }

    // Standard output as the target gets the file alone; the count goes to the error stream.
    void exportToStandardOutput() {
        const Run run = Export({"--export", "csv", "/dev/stdout"});
        QVERIFY2(run.code == 0, run.err.constData());
        // The stream must begin with the header and end with the last row's line break, so a
        // message before or after the data would show.
        QVERIFY2(run.out.startsWith("Headword,Translations,"), run.out.left(200).constData());
        QVERIFY2(run.out.endsWith("\r\n"), run.out.right(200).constData());
        QVERIFY(!run.out.contains("words exported"));
        QVERIFY2(run.err.contains("words exported to /dev/stdout"), run.err.constData());
    }

    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no format")
            << QStringList{"--export"} << QByteArray("option '--export' needs a value");
        // A wrong format must give both the list of valid ones and the usage text, in that order.
        QTest::newRow("unknown format") << QStringList{"--export", "xls", "out.xls"}
                                        << QByteArray(
                                               "unknown export format 'xls' (anki, anki-basic, csv "
                                               "or pdf)\nUsage: kalmviewennl");
        QTest::newRow("unknown option") << QStringList{"--export", "csv", "o.csv", "--quick"}
                                        << QByteArray("unknown option '--quick'");
        // The message has to name the path that could not be written, for the CSV and the PDF
        // export alike.
        QTest::newRow("folder missing")
            << QStringList{"--export", "csv", "/nonexistent-folder/o.csv"}
            << QByteArray("/nonexistent-folder/o.csv");
        QTest::newRow("pdf folder missing")
            << QStringList{"--export", "pdf", "/nonexistent-folder/o.pdf"}
            << QByteArray("/nonexistent-folder/o.pdf");
    }

    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Run run = Export(arguments);
        // Wrong arguments and failed writes share exit code 2.
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
        // Both names are checked in every case. No other test writes them, so finding one means
        // that a refused command line still produced output.
        QVERIFY(!QFile::exists(Path("out.xls")));
        QVERIFY(!QFile::exists(Path("o.csv")));
    }
};

// Supplies main, which runs the private slots in the order they are declared. The .moc include
// belongs here because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(CommandLineTest)
#include "command_export_test.moc"
