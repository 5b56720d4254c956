// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/study_commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/linked_file_note.h"
#include "languages/captions.h"
#include "languages/language_slots.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/codepage.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "program/plugin_library.h"
#include "study/export_file.h"
#include "study/export_formats.h"
#include "study/pdf_export.h"
#include "study/print_preview.h"
#include "study/study_pictures.h"
#include "study/study_texts.h"
#include "study/study_window.h"

namespace kalm::gui {

namespace {

// Joins the study list, its star, the exports, the print preview and the speech button to the main
// window, which is reached through the widgets and functions of StudyHost. Changes to the study
// file pass through UpdateStudyFile, which renews m_pairWords, the words of the current language
// pair; the marks, the star and the study window are drawn from that copy, so it must be renewed
// before them. Speech stays disabled until StartSpeech has made the speaker after the first paint.
// The commands do their file work inside Guarded, which turns exceptions into message boxes.
QString Text(StudyText text) {
    const int lang = App().Lang;
    return SlotText(lang, StudyMessage(Languages(), text, lang));
}

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The path in the encoding of file names, the reverse of the decodeName in NoteDamage.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The four blanks that indent a word line of lbLangB.
constexpr std::string_view WordIndent = "    ";

}  // namespace

StudyCommands::StudyCommands(StudyHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("StudyCommands"));
    m_star = m_host.Star;
    m_speak = m_host.Speak;

    // The button belongs to the word box's parent widget, which deletes it, and not to this
    // object.
    m_speakButton = new QPushButton(m_host.WordBox->parentWidget());
    m_speakButton->setObjectName(QStringLiteral("btnSpeak"));
    m_speakButton->setIcon(QIcon(SpeakerPicture()));
    m_speakButton->setFixedSize(QSize(26, 24));
    m_speakButton->setAutoDefault(false);
    // A click leaves the keyboard focus where it was, while Tab still reaches the button.
    m_speakButton->setFocusPolicy(Qt::TabFocus);

    connect(m_speakButton, &QPushButton::clicked, this, [this] { Speak(); });

    // Every rebuild of the left list renews its marks; every change of the shown word or of
    // the selected line renews the star and the speech state.
    connect(m_host.WordList->model(), &QAbstractItemModel::modelReset, this,
            [this] { Guarded([this] { Refresh(); }); });
    // setModel gives a view a new selection model, so both views must have their models before
    // this constructor runs and keep them afterwards, or these connections go silent.
    connect(m_host.WordList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RefreshStarState(), RefreshSpeakState(); });
    connect(m_host.EntryLines->model(), &QAbstractItemModel::modelReset, this,
            [this] { RefreshSpeakState(); });
    connect(m_host.EntryLines->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RefreshSpeakState(); });

    // The speech engines start once the window has been painted, so that neither the loading
    // nor the first paint shares the processor with their start (a speech server, its
    // synthesizers and sound libraries).
    m_speak->setEnabled(false);
    m_speakButton->setEnabled(false);
    m_host.Window->installEventFilter(this);
}

bool StudyCommands::eventFilter(QObject* watched, QEvent* event) {
    // The window's first update request paints it and hands the image to the screen.
    if (watched == m_host.Window && event->type() == QEvent::UpdateRequest &&
        m_host.Window->isVisible()) {
        m_host.Window->removeEventFilter(this);
        // The filter sees the event before the window handles it. The zero timer puts the start
        // off until the event loop turns again, after the paint.
        QTimer::singleShot(0, this, [this] { StartSpeech(); });
    }
    return QObject::eventFilter(watched, event);
}

void StudyCommands::StartSpeech() {
    m_speaker = MakeSpeaker();
    FollowSpeechSettings();
    connect(m_speaker.get(), &Speaker::supportChanged, this, [this] { RefreshSpeakState(); });
    // A support change that came before the connection was made would go unnoticed, so the state
    // is read once by hand.
    RefreshSpeakState();
}

StudyCommands::~StudyCommands() = default;

void StudyCommands::SetTexts() {
    const int lang = App().Lang;
    m_speakButton->setAccessibleName(Text(StudyText::Speak));
    ApplySlotFont(m_speakButton, lang);
    if (m_study) m_study->SetTexts(lang);
    // The speech tooltip is text of the interface language too, and it is composed there.
    RefreshSpeakState();
}

std::string StudyCommands::StudyPath() const {
    return StudyFilePath(App().AppDir, App().SettingsIdentity);
}

std::string StudyCommands::LockPath() const {
    return SettingsLockPath(App().AppDir, App().SettingsIdentity);
}

SheetSlots StudyCommands::Slots() const { return {App().LangA, App().LangB, App().Lang}; }

std::vector<StudyWord> StudyCommands::PairWords() {
    // Read afresh on each call, so that changes made to the file from elsewhere are seen. Damage
    // found on the way is only queued, which keeps this usable during a list rebuild.
    const StudyList list = ReadStudyList(StudyPath());
    NoteDamage(list);
    return StudyWordsOfPair(list, App().LangA, App().LangB);
}

void StudyCommands::NoteDamage(const StudyList& list) {
    // A queue that already holds something has its timer running, and that one report will take
    // the new lines along.
    const bool queued = !m_damageToReport.empty();
    for (const StudyLine* line : DamagedLines(list)) {
        // Each damaged text is reported once in the life of this object, however often the file is
        // read again; the same text on another line number stays silent too.
        if (!m_reportedDamage.insert(line->Damaged).second) continue;
        m_damageToReport.push_back(
            QFileInfo(QFile::decodeName(StudyPath().c_str())).fileName().toStdString() + ", line " +
            std::to_string(line->LineNumber) + ": " + line->Damaged);
    }
    // Shown once the running command is over, never in the middle of a list rebuild.
    if (!queued && !m_damageToReport.empty())
        QTimer::singleShot(0, this, &StudyCommands::ReportDamage);
}

void StudyCommands::ReportDamage() {
    if (m_damageToReport.empty()) return;
    QString details;
    // With 10 lines queued, 8 are listed and the dots stand for the other 2.
    const size_t shown = std::min<size_t>(m_damageToReport.size(), 8);
    for (size_t i = 0; i < shown; ++i) details += QStringLiteral("\n") + Utf8(m_damageToReport[i]);
    if (shown < m_damageToReport.size()) details += QStringLiteral("\n...");
    // Emptied before the box is shown: damage noted while it is open then finds an empty queue and
    // starts a report of its own.
    m_damageToReport.clear();
    ShowMessageBox(m_host.Window, "StudyDamageBox", QMessageBox::Warning,
                   Text(StudyText::StudyCaption),
                   Text(StudyText::DamagedLine) + QStringLiteral(":") + details, QMessageBox::Ok);
}

// `change` edits the list and returns whether it altered anything. The list handed back replaces
// m_pairWords without a second read. If the update throws, the lines after it do not run, so the
// copy and the display stay as they were.
void StudyCommands::UpdateStudyFile(const std::function<bool(StudyList&)>& change) {
    const StudyList list = UpdateStudyList(StudyPath(), LockPath(), change);
    NoteDamage(list);
    m_pairWords = StudyWordsOfPair(list, App().LangA, App().LangB);
    RefreshMarks();
    RefreshStarState();
    RefreshStudyWindow();
}

void StudyCommands::Refresh() {
    // The file is read only if there is something to show it in: rows to mark or an existing study
    // window. Otherwise the copy is emptied, and OpenStudyWindow has to read it itself.
    m_pairWords = m_host.Rows().RowCount() > 0 || m_study ? PairWords() : std::vector<StudyWord>{};
    RefreshMarks();
    RefreshStarState();
    RefreshSpeakState();
    RefreshStudyWindow();
}

void StudyCommands::RefreshMarks() {
    // The rows hold headwords in the code page of language A while the study words are UTF-8, so
    // the code page goes along for the comparison.
    m_host.MarkRows(StarredRows(m_host.Rows().Headwords, m_pairWords, CodePageOfSlot(App().LangA)));
}

void StudyCommands::RefreshStarState() {
    const WordListRows& rows = m_host.Rows();
    const int32_t row = m_host.ShownRow();
    // The row may be negative, or lie beyond a list that has become shorter; then the star is
    // disabled and unchecked.
    const bool shown = row >= 0 && row < rows.RowCount();
    m_star->setEnabled(shown);
    bool starred = false;
    if (shown) {
        const std::string headword =
            DecodeToUtf8(CodePageOfSlot(App().LangA), rows.Headwords[static_cast<size_t>(row)]);
        for (const StudyWord& word : m_pairWords) starred = starred || word.Headword == headword;
    }
    m_star->setChecked(starred);
}

void StudyCommands::ToggleStar() {
    Guarded([this] { ToggleShownStar(); });
}

void StudyCommands::ShowStudy() {
    Guarded([this] { OpenStudyWindow(); });
}

void StudyCommands::ExportStudy() { ExportAsked(true); }

void StudyCommands::ExportList() { ExportAsked(false); }

void StudyCommands::PrintList() {
    Guarded([this] { PrintShownList(); });
}

void StudyCommands::ToggleShownStar() {
    const WordListRows& rows = m_host.Rows();
    const int32_t row = m_host.ShownRow();
    if (row < 0 || row >= rows.RowCount()) return;
    const int langA = App().LangA;
    const int langB = App().LangB;
    const std::string headword =
        DecodeToUtf8(CodePageOfSlot(langA), rows.Headwords[static_cast<size_t>(row)]);
    UpdateStudyFile([&](StudyList& list) {
        // Removal is tried first: if it finds the word, the star was on; if not, the word is added
        // with today's date. The list handed in decides, not the tick of m_star, which may be
        // older than the file.
        if (RemoveStudyWord(list, langA, langB, headword)) return true;
        return AddStudyWord(list, StudyWord{langA, langB, headword, TodayIsoDate()});
    });
}

void StudyCommands::OpenStudyWindow() {
    // Made on first use and then kept, so the signals are connected once per window.
    if (!m_study) {
        m_study = new TfrmStudy(m_host.Window);
        connect(m_study, &TfrmStudy::goTo, this,
                [this](const QString& headword) { Guarded([&] { GoTo(headword); }); });
        connect(m_study, &TfrmStudy::removeRequested, this,
                [this](const QStringList& words) { Guarded([&] { RemoveWords(words); }); });
        connect(m_study, &TfrmStudy::clearRequested, this,
                [this] { Guarded([this] { ClearPair(); }); });
        connect(m_study, &TfrmStudy::exportRequested, this, [this] { ExportAsked(true); });
    }
    m_study->SetTexts(App().Lang);
    // Read here because Refresh leaves the copy empty while there are neither rows nor a study
    // window.
    m_pairWords = PairWords();
    RefreshStudyWindow();
    m_study->show();
    m_study->raise();
    m_study->activateWindow();
}

void StudyCommands::RefreshStudyWindow() {
    if (!m_study) return;
    const SheetSlots sheetSlots = Slots();
    const int pageA = CodePageOfSlot(sheetSlots.LangA);
    std::vector<StudyWindowRow> rows;
    rows.reserve(m_pairWords.size());
    for (const StudyWord& word : m_pairWords) {
        const int32_t entry =
            FindHeadwordEntry(sheetSlots.LangA, EncodeFromUtf8(pageA, word.Headword));
        // Entry 0 means that the dictionary does not have the word. Its row then has nothing but
        // the headword and the date, so the learner still sees it and can remove it.
        ExportRow row = entry != 0 ? GroupExportRow(Languages(), sheetSlots, entry) : ExportRow{};
        // The study list's own spelling goes into the row, because the window's signals hand
        // headwords back to GoTo and RemoveWords, which look the word up by that text.
        row.Headword = word.Headword;
        rows.push_back({std::move(row), word.Added});
    }
    m_study->SetRows(rows);
}

void StudyCommands::GoTo(const QString& headword) {
    const std::string bytes = SlotBytes(App().LangA, headword);
    // Asks for the rows anew on each call, since the list after ClearSearch is not the one before
    // it. The bytes must match exactly; the first match counts, and -1 means none.
    auto find = [&]() -> int32_t {
        const RowTexts& words = m_host.Rows().Headwords;
        for (size_t r = 0; r < words.size(); ++r) {
            if (words[r] == bytes) return static_cast<int32_t>(r);
        }
        return -1;
    };
    int32_t row = find();
    // A word that the search text hides is shown by dropping the search text.
    if (row < 0 && IsPresent(App().SearchText)) {
        m_host.ClearSearch();
        row = find();
    }
    // The word is not in the full list either. Nothing is shown, but a search text dropped on the
    // way stays dropped.
    if (row < 0) return;
    m_host.ShowRow(row);
    m_host.Window->raise();
    m_host.Window->activateWindow();
}

void StudyCommands::RemoveWords(const QStringList& headwords) {
    const int langA = App().LangA;
    const int langB = App().LangB;
    UpdateStudyFile([&](StudyList& list) {
        bool removed = false;
        for (const QString& word : headwords) {
            // The call stands to the left of the ||, so that it runs for each word; with `removed`
            // first, the removal would stop after the first hit.
            removed = RemoveStudyWord(list, langA, langB, word.toUtf8().toStdString()) || removed;
        }
        return removed;
    });
}

void StudyCommands::ClearPair() {
    const int langA = App().LangA;
    const int langB = App().LangB;
    // The count becomes the answer whether anything changed: 0 means that the pair had no words.
    UpdateStudyFile([&](StudyList& list) { return ClearStudyPair(list, langA, langB) > 0; });
}

ExportSheet StudyCommands::Sheet(bool study) {
    const std::string date = TodayIsoDate();
    // The study sheet reads the file again instead of using m_pairWords. The list sheet takes the
    // rows shown now, so a search text narrows it.
    if (study) return StudySheet(Languages(), Slots(), PairWords(), date);
    return ListSheet(Languages(), Slots(), m_host.Rows().RowMap, date);
}

void StudyCommands::ExportTo(ExportFormat format, const QString& path, bool study) {
    const ExportSheet sheet = Sheet(study);
    WriteExportFile(ExportFormatOf(format), sheet, FileName(path));
    QString done = Text(StudyText::Exported);
    // The count goes in before the file name, so a file name that itself contains "<count>" is
    // left unaltered.
    done.replace(QStringLiteral("<count>"), QString::number(sheet.Rows.size()),
                 Qt::CaseInsensitive);
    done.replace(QStringLiteral("<file>"), QFileInfo(path).fileName(), Qt::CaseInsensitive);
    if (QStatusBar* status = m_host.Window->statusBar()) status->showMessage(done, 10000);
}

void StudyCommands::ExportAsked(bool study) {
    const int lang = App().Lang;
    const auto& formats = ExportFormatsTable;
    QStringList filters;
    // The filters stand in the order of the formats table: an index into one is used as an index
    // into the other below.
    for (const ExportFormatInfo& f : formats) {
        filters << SlotText(lang, ShownMessage(Languages(), f.filterMessage, lang)) +
                       QStringLiteral(" (*.") + Latin1(f.suffix) + ')';
    }
    QFileDialog dialog(
        m_host.Window,
        Text(study ? StudyText::ExportStudy : StudyText::ExportList).remove(QStringLiteral("...")));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(Latin1(formats.front().suffix));
    const QString pair =
        SlotText(App().Lang, TableLanguageName(Languages(), App().LangA, App().Lang)) + '-' +
        SlotText(App().Lang, TableLanguageName(Languages(), App().LangB, App().Lang));
    dialog.selectFile(pair + '.' + Latin1(formats.front().suffix));
    // Keeps the suffix that the dialog adds to a name typed without one in step with the chosen
    // filter.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        if (index >= 0) dialog.setDefaultSuffix(Latin1(formats[static_cast<size_t>(index)].suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    // A filter that is not found gives -1, which becomes 0, the first format.
    const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
    ExportFormat format = formats[static_cast<size_t>(chosen)].format;
    // A typed suffix of another format wins over the chosen filter; the Anki texts share one,
    // so a suffix the chosen format has keeps it.
    const auto hasSuffix = [&](const ExportFormatInfo& f) {
        return QFileInfo(path).suffix().compare(Latin1(f.suffix), Qt::CaseInsensitive) == 0;
    };
    if (!hasSuffix(ExportFormatOf(format))) {
        // The first format in table order with the typed suffix is taken. If none has it, the
        // format of the chosen filter stays and the file keeps the typed name.
        for (const ExportFormatInfo& f : formats) {
            if (hasSuffix(f)) {
                format = f.format;
                break;
            }
        }
    }
    // The sheet is built inside the guard as well, so a failure to read the study file also
    // appears under the export's caption.
    Guarded([&] { ExportTo(format, path, study); }, StudyText::ExportFailed);
}

void StudyCommands::PrintShownList() {
    // Starts as the bare plugin name and is passed along for the loader to fill in; the message
    // below names the file from it.
    QString tried = QLatin1String(PrintPluginName);
    // The cast is unchecked: the function in the plugin must have exactly the signature of
    // ShowPrintPreviewFunction.
    const auto show = reinterpret_cast<ShowPrintPreviewFunction>(
        LoadPluginFunction(PrintPluginName, ShowPrintPreviewName, &tried));
    if (!show) {
        const int lang = App().Lang;
        QString text = SlotText(lang, ShownMessage(Languages(), MsgNoPrinting, lang));
        text.replace(QStringLiteral("<file>"), QDir::toNativeSeparators(tried));
        ShowMessageBox(m_host.Window, "PrintErrorBox", QMessageBox::Warning,
                       Text(StudyText::Print).remove(QStringLiteral("...")), text, QMessageBox::Ok);
        return;
    }
    const ExportSheet sheet = Sheet(false);
    PrintJob job;
    job.DocumentName = QStringLiteral("Kalmview");
    // The preview paginates exactly as the PDF of the same list.
    job.SetUpPages = [](QPagedPaintDevice& printer) { SetUpSheetPages(printer); };
    job.Resolution = SheetResolution;
    // Holds a reference to the local sheet, so the job must not be painted after this method has
    // returned.
    job.Paint = [&sheet](QPagedPaintDevice& printer) { PaintSheet(sheet, printer); };
    show(m_host.Window, job);
}

// The text to say and the slot of its language: the selected word line of the entry, else the
// shown headword. Slot 0 means that there is nothing to say.
std::pair<QString, int> StudyCommands::SpeechTarget() const {
    const WordListRows& rows = m_host.Rows();
    const int32_t row = m_host.ShownRow();
    if (row < 0 || row >= rows.RowCount()) return {QString(), 0};
    const SheetSlots s = Slots();
    const QModelIndex line = m_host.EntryLines->currentIndex();
    // A view can keep a current line that is no longer selected, so being current is not enough.
    if (line.isValid() && m_host.EntryLines->selectionModel()->isSelected(line)) {
        // The lines are composed again and picked by row number, which holds only while the view
        // shows the same lines in the same order.
        const std::vector<DisplayLine> lines = HeadwordGroupLines(
            Languages(), {s.LangA, s.LangB, s.Lang}, rows.RowMap[static_cast<size_t>(row)]);
        if (line.row() < static_cast<int>(lines.size())) {
            // A line "    house" gives "house" with the line's own slot; one without the four
            // blanks falls through to the headword.
            const DisplayLine& chosen = lines[static_cast<size_t>(line.row())];
            // A grammar line (one with a value) is a label, not a word to say.
            if (chosen.Text.starts_with(WordIndent) && chosen.Value.empty())
                return {SlotText(chosen.Slot, chosen.Text.substr(WordIndent.size())), chosen.Slot};
        }
    }
    return {SlotText(s.LangA, rows.Headwords[static_cast<size_t>(row)]), s.LangA};
}

void StudyCommands::RefreshSpeakState() {
    const auto [text, slot] = SpeechTarget();
    QString why;
    bool ready = false;
    // Without a speaker or a text the button is disabled with an empty tooltip, since there is no
    // fault to explain.
    if (m_speaker && slot != 0 && !text.trimmed().isEmpty()) {
        const QString code = QString::fromLatin1(
            LanguageSlot(slot).code.data(), static_cast<qsizetype>(LanguageSlot(slot).code.size()));
        // A slot without a language code counts as having no voice, and the engine is not asked.
        switch (code.isEmpty() ? SpeechSupport::NoVoice : m_speaker->Support(code)) {
            case SpeechSupport::Ready:
                ready = true;
                m_speechOffered = true;
                break;
            // No reason is given yet; supportChanged brings the next refresh.
            case SpeechSupport::Starting:
                break;
            case SpeechSupport::NoEngine:
                why = Text(StudyText::NoSpeechEngine);
                break;
            case SpeechSupport::Failed: {
                const int lang = App().Lang;
                why = SlotText(lang, ShownMessage(Languages(), MsgSpeechFailed, lang));
                why.replace(QStringLiteral("<reason>"), m_speaker->LastError(),
                            Qt::CaseInsensitive);
                // A failure after Speak was offered is told in the status line too: the
                // learner may have pressed it just now. One found before is in the tooltip.
                if (m_speechOffered) {
                    // Reset so that repeated refreshes do not announce the same failure again; the
                    // next Ready arms it anew.
                    m_speechOffered = false;
                    if (QStatusBar* status = m_host.Window->statusBar()) status->showMessage(why);
                }
                break;
            }
            case SpeechSupport::NoVoice: {
                const int lang = App().Lang;
                const std::string name = TableLanguageName(Languages(), slot, lang);
                why = Text(StudyText::NoVoice);
                why.replace(QStringLiteral("<lang>"), SlotText(lang, name), Qt::CaseInsensitive);
                break;
            }
        }
    }
    const QString tip = ready ? Text(StudyText::SpeakHint) + QStringLiteral(": ") + text : why;
    for (QAction* action : {m_speak}) {
        action->setEnabled(ready);
        action->setToolTip(tip);
        action->setStatusTip(QString());
    }
    m_speakButton->setEnabled(ready);
    m_speakButton->setToolTip(tip);
    m_speakButton->setAccessibleDescription(tip);
}

QStringList StudyCommands::Voices() const {
    return m_speaker ? m_speaker->Voices() : QStringList();
}

void StudyCommands::FollowSpeechSettings() {
    // Does nothing before the speaker exists; StartSpeech calls it again once there is one.
    if (m_speaker) m_speaker->SetStyle(ReadSpeechStyle());
}

void StudyCommands::Speak() {
    const auto [text, slot] = SpeechTarget();
    if (!m_speaker || slot == 0 || text.trimmed().isEmpty()) return;
    const std::string_view code = LanguageSlot(slot).code;
    const QString language = QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    // Asked again at the moment of speaking, because the support may have changed since the last
    // refresh enabled the button.
    if (m_speaker->Support(language) != SpeechSupport::Ready) return;
    // Reading the style before each utterance lets changed settings take effect with the next
    // word.
    FollowSpeechSettings();
    m_speaker->Say(text.trimmed(), language);
}

// Exceptions must not travel through Qt's signal delivery, so work that can throw runs in here.
// What derives from std::exception is caught; other types pass through.
void StudyCommands::Guarded(const std::function<void()>& work, StudyText caption) {
    try {
        work();
    } catch (const std::exception& error) {
        // A true result means that the error has already been dealt with, so no second box
        // follows.
        if (NoteLinkedFileLeft(m_host.Window, error)) return;
        ShowMessageBox(m_host.Window, "StudyErrorBox", QMessageBox::Critical, Text(caption),
                       ProgramText(App().Lang, error.what()), QMessageBox::Ok);
    }
}

}  // namespace kalm::gui
