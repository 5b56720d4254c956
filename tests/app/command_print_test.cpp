// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "kalmview --print WORD" and "--print WORD --suggest" on the real executable, with no
// display: what they print and their exit codes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/windowless_run.h"

namespace {

// The directory comes in as a compile-time string and is joined to "/app/" as one literal; the
// closing slash lets a bare file name be appended directly.
const QString FixtureDir = QStringLiteral(KALM_TEST_DATA_DIR "/app/");

// Opening for writing empties an existing file, and a short write counts as failure. The local
// QFile closes on return, which flushes its buffer, so a program started afterwards reads the
// complete file.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// One folder with word lists, settings and a link to the program is built once and shared by the
// rows of prints(). The grammar test builds its own folder, because its settings differ from row
// to row.
class CommandPrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    using Run = kalm::test::WindowlessRun;

    // The folder is a parameter, not m_dir, so that the grammar test can run the program in its
    // own folder through the same path.
    static Run Print(const QString& folder, const QStringList& arguments) {
        return kalm::test::RunWithoutDisplay(folder, arguments);
    }

private slots:
    // Qt Test calls this once before the test functions, and a failure here keeps them from
    // running on a half-built folder.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        for (const char* file : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"})
            QVERIFY(QFile::copy(FixtureDir + file, Path(QString::fromLatin1(file))));
        // LangA=1 and LangB=2 choose the pair the rows below rely on: English headwords such as
        // "bird" with Dutch translations such as "vogel".
        QVERIFY(
            Write(Path("Kalmduoennl.INI"), "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"));
        // A link puts the built executable under this name beside the settings and the word lists
        // without copying it.
        QVERIFY(QFile::link(QStringLiteral(KALM_PROGRAM), Path("kalmviewennl")));
    }

    // The exit codes follow one scheme: 0 when something was printed as asked, 1 when nothing
    // matched, 2 when the arguments were refused.
    void prints_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out");    // the whole output, or its start when `holds`
        QTest::addColumn<QByteArray>("holds");  // also in the output
        QTest::addColumn<QByteArray>("err");    // in the error stream
        QTest::newRow("accents and case ignored, UTF-8 out")
            << QStringList{"--print", "CAFE"} << 0
            << QByteArray("caf\xC3\xA9\nnoun:-\n    caf\xC3\xA9\nCategories:-\n") << QByteArray()
            << QByteArray();
        // The noun and the verb are separate entries under one headword. `out` pins the beginning
        // and `holds` the end, from the last noun translation to the categories, so the lines
        // between may vary.
        QTest::newRow("headword of two entries")
            << QStringList{"--print", "bank"} << 0 << QByteArray("bank\nnoun:-\n    bank\n")
            << QByteArray("    debt\nverb:-\n    vertrouwen\nCategories:-\n") << QByteArray();
        // This row also covers the form with an equals sign, where word and option are one
        // argument.
        QTest::newRow("no row") << QStringList{"--print=zebra"} << 1 << QByteArray() << QByteArray()
                                << QByteArray();
        QTest::newRow("word missing") << QStringList{"--print"} << 2 << QByteArray() << QByteArray()
                                      << QByteArray("needs a value");
        QTest::newRow("in translations: the rows of a translation")
            << QStringList{"--print", "vogel", "--in-translations"} << 0
            << QByteArray("bird\nnoun:-\n    vogel\nCategories:-\n") << QByteArray()
            << QByteArray();
        // "oever" is the second translation of "bank". The verb entry does not contain it and is
        // printed all the same, because the match selects the whole row.
        QTest::newRow("in translations: a later translation, every entry of the row")
            << QStringList{"--in-translations", "--print", "OEVER"} << 0
            << QByteArray("bank\nnoun:-\n    bank\n    oever\n")
            << QByteArray("verb:-\n    vertrouwen\n") << QByteArray();
        // "boot" and "brood" both fit b?o*: the question mark takes one letter, the star takes the
        // rest.
        QTest::newRow("in translations: a pattern matches whole keys")
            << QStringList{"--print", "b?o*", "--in-translations"} << 0
            << QByteArray("boat\nnoun:-\n    boot\n") << QByteArray("bread\nnoun:-\n    brood\n")
            << QByteArray();
        QTest::newRow("in translations: a prefix is no match")
            << QStringList{"--print", "voge", "--in-translations"} << 1 << QByteArray()
            << QByteArray() << QByteArray();
        QTest::newRow("in translations: a headword is no translation")
            << QStringList{"--print", "bird", "--in-translations"} << 1 << QByteArray()
            << QByteArray() << QByteArray();
        QTest::newRow("in translations without --print")
            << QStringList{"--in-translations"} << 2 << QByteArray() << QByteArray()
            << QByteArray("--in-translations needs --print WORD");
        // The argument is "kafè", with a wrong first letter and a wrong accent, and the answer
        // must still be "café" in UTF-8.
        QTest::newRow("suggestions, UTF-8 out")
            << QStringList{"--print", "kaf\xC3\xA8", "--suggest"} << 0
            << QByteArray("caf\xC3\xA9\n") << QByteArray() << QByteArray();
        // "bank" is one swap of neighbouring letters away from "bnak"; "bark", "boat" and "book"
        // each differ from it in two places and follow in alphabetical order.
        QTest::newRow("suggestions nearest first")
            << QStringList{"--print", "bnak", "--suggest"} << 0
            << QByteArray("bank\nbark\nboat\nbook\n") << QByteArray() << QByteArray();
        QTest::newRow("no suggestions while a headword starts with the word")
            << QStringList{"--suggest", "--print", "ban"} << 1 << QByteArray() << QByteArray()
            << QByteArray();
        QTest::newRow("nothing near") << QStringList{"--print", "qqqqqqq", "--suggest"} << 1
                                      << QByteArray() << QByteArray() << QByteArray();
        // Without --suggest the standard output stays empty, so a script reading it never mistakes
        // a suggestion for an entry.
        QTest::newRow("no row, suggestions on the error stream")
            << QStringList{"--print", "huose"} << 1 << QByteArray() << QByteArray()
            << QByteArray("house\n");
        QTest::newRow("suggest without print")
            << QStringList{"--suggest"} << 2 << QByteArray() << QByteArray()
            << QByteArray("--suggest needs --print WORD");
        QTest::newRow("suggestions of translations are none")
            << QStringList{"--print", "bank", "--in-translations", "--suggest"} << 2
            << QByteArray() << QByteArray()
            << QByteArray("--suggest and --in-translations cannot be combined");
    }

    void prints() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, holds);
        QFETCH(QByteArray, err);
        const Run run = Print(m_dir.path(), arguments);
        const QByteArray& printed = run.out;
        const QByteArray& errors = run.err;
        // The exit code is checked first, with the error stream as the failure message, since that
        // usually tells why a run ended differently.
        QVERIFY2(run.code == code, errors.constData());
        // An empty `holds` asks for an exact match, so a row with `out` empty too demands that
        // nothing at all is printed.
        if (holds.isEmpty()) {
            QCOMPARE(printed, out);
        } else {
            QVERIFY2(printed.startsWith(out), printed.constData());
            QVERIFY2(printed.contains(holds), printed.constData());
            QVERIFY(!printed.contains("*****"));
        }
        // Every byte array contains the empty one, so a row without `err` places no demand on the
        // error stream.
        QVERIFY2(errors.contains(err), errors.constData());
    }

    // The German sample words, whose nouns hold a gender, with the grammar lines on and off.
    void grammarLinesAsTheSettingSays_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << QByteArray("1") << true;
        QTest::newRow("off") << QByteArray("0") << false;
    }

    void grammarLinesAsTheSettingSays() {
        QFETCH(QByteArray, setting);
        QFETCH(bool, shown);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir sample(QStringLiteral(KALM_SAMPLE_DATA_DIR));
        for (const QString& file : sample.entryList({QStringLiteral("Kalmoria.*")}, QDir::Files))
            QVERIFY(QFile::copy(sample.filePath(file), folder.filePath(file)));
        // LangA=3 puts German on the headword side and LangB=1 English on the other; `setting`
        // ends the ShowGrammar line.
        QVERIFY(Write(folder.filePath("Kalmduoennl.INI"),
                      "[Kalmduoennl]\r\nLang=1\r\nLangA=3\r\nLangB=1\r\n[Kalmviewennl]\r\n"
                      "ShowGrammar=" +
                          setting + "\r\n"));
        QVERIFY(QFile::link(QStringLiteral(KALM_PROGRAM), folder.filePath("kalmviewennl")));
        const Run run = Print(folder.path(), {QStringLiteral("--print"), QStringLiteral("haus")});
        QVERIFY2(run.code == 0, run.err.constData());
        QVERIFY2(run.out.startsWith("Haus\n"), run.out.constData());
        // Comparing with `shown` covers both rows: the gender line must be there for 1 and missing
        // for 0.
        QCOMPARE(run.out.contains("    Gender: neuter\n"), shown);
    }
};

// This main creates no GUI application, so the test itself can run without a display, like the
// program it starts.
QTEST_GUILESS_MAIN(CommandPrintTest)
#include "command_print_test.moc"
