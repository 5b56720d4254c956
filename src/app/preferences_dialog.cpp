// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preferences_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "app/main_window.h"
#include "app/study_commands.h"
#include "languages/captions.h"
#include "languages/flag_pictures.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "lists/language_choice.h"
#include "lists/zoom.h"
#include "platform/ascii.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "search/update_reply.h"

namespace kalm::gui {

namespace {

// Slots count from 1, so 0, which an item-less combo box yields as its data, is no slot.
bool IsSlot(int slot) { return slot >= 1 && slot <= LanguageCount; }

// The stored form of a switch; LoadPreferences reads it back as a number and takes anything but 0
// as on.
std::string Flag(bool on) { return on ? "1" : "0"; }

// Each setting of the window and the text its value is stored as.
struct PreferenceField {
    Setting setting;
    // Gives the value as the text to be stored. A plain function pointer is enough because the
    // lambdas in the table capture nothing, and it lets the table be constexpr.
    std::string (*stored)(const PreferenceValues& values);
};

// ChangedSettings finds a setting's row by its key, so the order here doesn't matter. A setting
// without a row is not seen as changed, and so is not written by this dialog.
constexpr PreferenceField Fields[] = {
    {Setting::Lang, [](const PreferenceValues& v) { return std::to_string(v.Lang); }},
    {Setting::LangA, [](const PreferenceValues& v) { return std::to_string(v.LangA); }},
    {Setting::LangB, [](const PreferenceValues& v) { return std::to_string(v.LangB); }},
    {Setting::UpdateServer, [](const PreferenceValues& v) { return v.UpdateServer; }},
    {Setting::Zoom, [](const PreferenceValues& v) { return std::to_string(v.Zoom); }},
    {Setting::ShowGrammar, [](const PreferenceValues& v) { return Flag(v.ShowGrammar); }},
    {Setting::LookupSelection, [](const PreferenceValues& v) { return Flag(v.LookupSelection); }},
    {Setting::DesiredRetention,
     [](const PreferenceValues& v) { return std::to_string(v.DesiredRetention); }},
    {Setting::ReviewFuzz, [](const PreferenceValues& v) { return Flag(v.ReviewFuzz); }},
    {Setting::NewCardsPerDay,
     [](const PreferenceValues& v) { return std::to_string(v.NewCardsPerDay); }},
    {Setting::ReviewDirections,
     [](const PreferenceValues& v) { return std::to_string(v.ReviewDirections); }},
    {Setting::ReviewTyping, [](const PreferenceValues& v) { return Flag(v.ReviewTyping); }},
    {Setting::SpeechVoice, [](const PreferenceValues& v) { return v.SpeechVoice; }},
    {Setting::SpeechRate, [](const PreferenceValues& v) { return std::to_string(v.SpeechRate); }},
};

// The settings the main window writes itself when it applies them.
bool AppliedByWindow(Setting setting) {
    // Apply leaves these out of what it writes. A setting added to Fields falls under the default
    // and is written there, unless it is listed here because the window writes it.
    switch (setting) {
        case Setting::Lang:
        case Setting::LangA:
        case Setting::LangB:
        case Setting::Zoom:
        case Setting::ShowGrammar:
        case Setting::LookupSelection:
            return true;
        default:
            return false;
    }
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The labels of the review settings have no messages yet: they show in English.
const char* const FuzzLabel = "Spread the review days a little";
const char* const RetentionLabel = "Desired retention";
const char* const NewCardsLabel = "New cards per day";
const char* const DirectionsLabel = "Cards of a starred word";
const char* const TypingLabel = "Type the answer";

}  // namespace

// Brings every number into the range the controls can show. The order counts: LangB is checked
// against a LangA already put right, and Lang falls back on it. LangA 0 with LangB 1 becomes 1 and
// 2; LangA 3 with LangB 3 becomes 3 and 1. The two lists thus end with different languages.
PreferenceValues Clamped(PreferenceValues v) {
    if (!IsSlot(v.LangA)) v.LangA = 1;
    if (!IsSlot(v.LangB) || v.LangB == v.LangA) v.LangB = v.LangA == 1 ? 2 : 1;
    if (!IsSlot(v.Lang)) v.Lang = v.LangA;
    v.Zoom = ZoomFromSetting(v.Zoom);
    v.SpeechRate = std::clamp(v.SpeechRate, MinSpeechRate, MaxSpeechRate);
    v.DesiredRetention = std::clamp(v.DesiredRetention, MinDesiredRetention, MaxDesiredRetention);
    v.NewCardsPerDay = std::clamp(v.NewCardsPerDay, 0, MaxNewCardsPerDay);
    // A value outside 0 to 2 goes back to 0, both directions, and not to the nearest end as the
    // numbers above do: 7 gives 0, not 2.
    if (v.ReviewDirections < 0 || v.ReviewDirections > 2) v.ReviewDirections = 0;
    return v;
}

std::optional<std::string> UpdateServerFromTyped(std::string_view typed) {
    std::string_view value = TrimBlanks(typed);
    if (value.empty()) return std::string();
    constexpr std::string_view scheme = "http://";
    // The scheme is taken off only when something follows it. Typed alone it stays and goes to the
    // parser, instead of shrinking to an empty text that would look like no server.
    if (value.size() > scheme.size() &&
        EqualsIgnoringAsciiCase(value.substr(0, scheme.size()), scheme))
        value.remove_prefix(scheme.size());
    // A lone "/" is kept for the same reason, and of several closing slashes only the last is
    // removed.
    if (value.size() > 1 && value.back() == '/') value.remove_suffix(1);
    if (!ParseUpdateServer(value)) return std::nullopt;
    return std::string(value);
}

// Compares the stored texts, not the values, and returns the pairs in the order of SettingsTable.
// Both sides should have gone through Clamped: a stored number out of range then isn't taken for a
// change the user made.
std::vector<std::pair<Setting, std::string>> ChangedSettings(const PreferenceValues& before,
                                                             const PreferenceValues& after) {
    std::vector<std::pair<Setting, std::string>> changes;
    for (const SettingInfo& info : SettingsTable) {
        const auto field = std::ranges::find(Fields, info.setting, &PreferenceField::setting);
        // SettingsTable also holds settings this dialog doesn't show; they are passed over.
        if (field == std::end(Fields)) continue;
        std::string value = field->stored(after);
        if (value != field->stored(before)) changes.emplace_back(info.setting, std::move(value));
    }
    return changes;
}

PreferenceValues LoadPreferences() {
    PreferenceValues v;
    v.Lang = ReadIntSetting(Setting::Lang);
    v.LangA = ReadIntSetting(Setting::LangA);
    v.LangB = ReadIntSetting(Setting::LangB);
    v.Zoom = ReadIntSetting(Setting::Zoom);
    v.ShowGrammar = ReadIntSetting(Setting::ShowGrammar) != 0;
    v.LookupSelection = ReadIntSetting(Setting::LookupSelection) != 0;
    // Shown as it would be stored, so that blanks around it alone are no change.
    const std::string server = ReadTextSetting(Setting::UpdateServer);
    // A stored address that can't be used is kept as it stands, so the user sees it and can mend
    // it; until then UpdateServerEdited keeps OK disabled.
    v.UpdateServer = UpdateServerFromTyped(server).value_or(server);
    v.SpeechVoice = ReadTextSetting(Setting::SpeechVoice);
    v.SpeechRate = ReadIntSetting(Setting::SpeechRate);
    v.DesiredRetention = ReadIntSetting(Setting::DesiredRetention);
    v.ReviewFuzz = ReadIntSetting(Setting::ReviewFuzz) != 0;
    v.NewCardsPerDay = ReadIntSetting(Setting::NewCardsPerDay);
    v.ReviewDirections = ReadIntSetting(Setting::ReviewDirections);
    v.ReviewTyping = ReadIntSetting(Setting::ReviewTyping) != 0;
    return Clamped(v);
}

// Writes one setting after another. If WriteSetting throws, the ones before it are already written
// and the rest are not; Apply catches the exception and shows it.
void WritePreferences(const std::vector<std::pair<Setting, std::string>>& changes) {
    for (const auto& [setting, value] : changes) WriteSetting(setting, value);
}

// m_loaded becomes the state that Apply later compares with. It has to be complete before
// BuildControls, which offers its languages even where their files are missing, and the controls
// have to exist before ShowValues fills them.
TfrmPreferences::TfrmPreferences(TfrmListMenu& window) : QDialog(&window), m_window(window) {
    setObjectName(QStringLiteral("frmPreferences"));
    m_loaded = LoadPreferences();
    // What the window shows now counts, also where the start-up chose without writing (an
    // interface language taken from the desktop's locale).
    const AppState& app = App();
    m_loaded.Lang = app.Lang;
    m_loaded.LangA = app.LangA;
    m_loaded.LangB = app.LangB;
    m_loaded.Zoom = window.ListZoom();
    // Where the menu item isn't found, the value read from the settings stays.
    if (auto* grammar = window.findChild<QAction*>(QStringLiteral("ShowGrammar1")))
        m_loaded.ShowGrammar = grammar->isChecked();
    if (auto* lookup = window.findChild<QAction*>(QStringLiteral("LookupSelection1")))
        m_loaded.LookupSelection = lookup->isChecked();
    // Clamped once more, since the window's own values have replaced some of those that
    // LoadPreferences had checked.
    m_loaded = Clamped(m_loaded);
    BuildControls();
    ShowValues(m_loaded);
}

void TfrmPreferences::BuildControls() {
    const int lang = App().Lang;
    auto text = [lang](int message) {
        return SlotText(lang, ShownMessage(Languages(), message, lang));
    };
    setWindowTitle(text(MsgPreferencesCaption));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    // Returns the form inside a new group box. The box is the form's parent and the dialog is the
    // box's, so neither needs deleting by hand.
    auto group = [&](const QString& title, const char* name) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(title);
        layout->addWidget(box);
        return new QFormLayout(box);
    };
    auto named = [](QWidget* control, const char* name, const QString& caption) {
        control->setObjectName(QLatin1String(name));
        control->setAccessibleName(caption);
    };
    auto row = [&](QFormLayout* form, QWidget* control, const char* name, const QString& caption) {
        named(control, name, caption);
        form->addRow(caption, control);
    };
    // `box` is a reference to the member pointer, which is set here. The caption belongs to the
    // check box itself, so the row gets no label of its own.
    auto check = [&](QFormLayout* form, QCheckBox*& box, const char* name, const QString& caption) {
        box = new QCheckBox(caption, this);
        named(box, name, caption);
        form->addRow(box);
    };
    // Offers the languages that have a file, and those in use now even without one, so that
    // ShowValues finds an item for them. The slot is kept as the item's data because skipped slots
    // shift the index: with files for 1, 3 and 4 alone, index 1 is slot 3.
    auto slotCombo = [&](QComboBox*& combo) {
        combo = new QComboBox(this);
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            if (!m_window.LanguageFilesHeld()[slot] && slot != m_loaded.Lang &&
                slot != m_loaded.LangA && slot != m_loaded.LangB)
                continue;
            std::string name = TableLanguageName(Languages(), slot, lang);
            // A slot without a real name shows its number, so the item can still be told from the
            // others.
            if (IsBlank(name) || name == "-") name = std::to_string(slot);
            combo->addItem(QIcon(FlagPicture(slot)), SlotText(lang, name), slot);
        }
    };

    QFormLayout* languages = group(text(MsgLanguagesMenu), "gbLanguages");
    slotCombo(cmbLang);
    row(languages, cmbLang, "cmbLang", text(MsgInterfaceMenu));
    slotCombo(cmbLangA);
    row(languages, cmbLangA, "cmbLangA", text(MsgLanguageAMenu));
    slotCombo(cmbLangB);
    row(languages, cmbLangB, "cmbLangB", text(MsgLanguageBMenu));
    // Choosing for one list the language of the other swaps them, as the menu does.
    auto follow = [this](ListSide side) {
        // The box that changed already holds the new choice, so the pair from before is put
        // together from m_shownA or m_shownB and the other box. With 1 and 2 shown, choosing 2 for
        // list A asks ChoosePairLanguage about the pair 1, 2 with 2 chosen for A, and the swap
        // leaves 2 and 1.
        const int langA = cmbLangA->currentData().toInt();
        const int langB = cmbLangB->currentData().toInt();
        const int before = side == ListSide::A ? m_shownA : m_shownB;
        const PairChange change = ChoosePairLanguage(side == ListSide::A ? before : langA,
                                                     side == ListSide::A ? langB : before, side,
                                                     side == ListSide::A ? langA : langB);
        // Setting the indexes below would otherwise call this lambda again in the middle of the
        // swap, with m_shownA and m_shownB still old.
        QSignalBlocker blockA(cmbLangA), blockB(cmbLangB);
        if (change.Changed) {
            cmbLangA->setCurrentIndex(cmbLangA->findData(change.LangA));
            cmbLangB->setCurrentIndex(cmbLangB->findData(change.LangB));
        }
        m_shownA = cmbLangA->currentData().toInt();
        m_shownB = cmbLangB->currentData().toInt();
        NameDirections();
    };
    // Connected only after the boxes are filled: the first item added changes the current index,
    // and NameDirections would then use cmbReviewDirections before it is made.
    connect(cmbLangA, &QComboBox::currentIndexChanged, this, [follow] { follow(ListSide::A); });
    connect(cmbLangB, &QComboBox::currentIndexChanged, this, [follow] { follow(ListSide::B); });

    QFormLayout* view = group(text(MsgViewMenu), "gbView");
    cmbZoom = new QComboBox(this);
    for (int step : ZoomSteps()) {
        // The normal zoom is named by the reset message, the others by their percentage. The step
        // is kept as data, which is what Shown reads.
        cmbZoom->addItem(
            step == NormalZoom ? text(MsgZoomReset) : QString::number(step) + QStringLiteral(" %"),
            step);
    }
    row(view, cmbZoom, "cmbZoom", text(MsgZoomLabel));
    check(view, cbShowGrammar, "cbShowGrammar", text(MsgShowGrammar));
    check(view, cbLookupSelection, "cbLookupSelection", text(MsgLookupSelection));

    // Speech and review, as in the Study menu.
    QFormLayout* study = group(text(MsgStudyMenu), "gbStudy");
    cmbSpeechVoice = new QComboBox(this);
    cmbSpeechVoice->setEditable(true);
    cmbSpeechVoice->addItem(QString());  // the engine's own choice
    // Without the study commands the list holds just the blank entry, but a voice can still be
    // typed.
    if (StudyCommands* commands = m_window.Study()) cmbSpeechVoice->addItems(commands->Voices());
    row(study, cmbSpeechVoice, "cmbSpeechVoice", text(MsgSpeak));
    seSpeechRate = new QSpinBox(this);
    seSpeechRate->setRange(MinSpeechRate, MaxSpeechRate);
    seSpeechRate->setSingleStep(10);
    seSpeechRate->setSuffix(QStringLiteral(" %"));
    row(study, seSpeechRate, "seSpeechRate", text(MsgSpeechRate));

    seDesiredRetention = new QSpinBox(this);
    seDesiredRetention->setRange(MinDesiredRetention, MaxDesiredRetention);
    seDesiredRetention->setSuffix(QStringLiteral(" %"));
    row(study, seDesiredRetention, "seDesiredRetention", QString::fromLatin1(RetentionLabel));
    seNewCardsPerDay = new QSpinBox(this);
    seNewCardsPerDay->setRange(0, MaxNewCardsPerDay);
    row(study, seNewCardsPerDay, "seNewCardsPerDay", QString::fromLatin1(NewCardsLabel));
    cmbReviewDirections = new QComboBox(this);
    // The items start without text, and NameDirections fills it in. They are added in the order 0,
    // 1, 2, so index and stored value are the same; ShowValues and Shown count on that.
    for (int directions = 0; directions <= 2; ++directions)
        cmbReviewDirections->addItem(QString(), directions);
    row(study, cmbReviewDirections, "cmbReviewDirections", QString::fromLatin1(DirectionsLabel));
    check(study, cbReviewFuzz, "cbReviewFuzz", QString::fromLatin1(FuzzLabel));
    check(study, cbReviewTyping, "cbReviewTyping", QString::fromLatin1(TypingLabel));

    // The update check's own row, under the groups.
    auto* update = new QFormLayout;
    layout->addLayout(update);
    edUpdateServer = new QLineEdit(this);
    edUpdateServer->setPlaceholderText(QStringLiteral("updates.example.org:8080"));
    row(update, edUpdateServer, "edUpdateServer", text(MsgCheckForUpdate));
    // UpdateServerEdited uses m_buttons, made just below, so the text must not be set before this
    // method ends.
    connect(edUpdateServer, &QLineEdit::textChanged, this, [this] { UpdateServerEdited(); });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("bbPreferences"));
    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    // The shortcut's "&" is taken out, as it is no part of the spoken name.
    ok->setAccessibleName(ok->text().remove(QLatin1Char('&')));
    QPushButton* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setText(text(MsgCancel));
    cancel->setAccessibleName(cancel->text());
    layout->addWidget(m_buttons);
    // accept is virtual, so this runs the override below, which applies the values after closing.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Writes the three directions with the names of the languages the boxes show now, not those of the
// main window. For slots 1 and 2 item 1 reads from 1 to 2, item 2 from 2 to 1, and item 0 both
// ways. Needed after each change of m_shownA or m_shownB.
void TfrmPreferences::NameDirections() {
    const int lang = App().Lang;
    auto name = [lang](int slot) {
        return SlotText(lang, TableLanguageName(Languages(), slot, lang));
    };
    const QString a = name(m_shownA);
    const QString b = name(m_shownB);
    cmbReviewDirections->setItemText(0, a + QStringLiteral(" \u2194 ") + b);
    cmbReviewDirections->setItemText(1, a + QStringLiteral(" \u2192 ") + b);
    cmbReviewDirections->setItemText(2, b + QStringLiteral(" \u2192 ") + a);
}

void TfrmPreferences::ShowValues(const PreferenceValues& v) {
    // Between the two calls below the pair may be half old and half new, which the swap rule would
    // take for a choice of the user and answer by changing the other box.
    QSignalBlocker blockA(cmbLangA), blockB(cmbLangB);
    cmbLang->setCurrentIndex(cmbLang->findData(v.Lang));
    cmbLangA->setCurrentIndex(cmbLangA->findData(v.LangA));
    cmbLangB->setCurrentIndex(cmbLangB->findData(v.LangB));
    m_shownA = v.LangA;
    m_shownB = v.LangB;
    cmbZoom->setCurrentIndex(cmbZoom->findData(v.Zoom));
    cbShowGrammar->setChecked(v.ShowGrammar);
    cbLookupSelection->setChecked(v.LookupSelection);
    edUpdateServer->setText(FromUtf8(v.UpdateServer));
    cmbSpeechVoice->setCurrentText(FromUtf8(v.SpeechVoice));
    seSpeechRate->setValue(v.SpeechRate);
    seDesiredRetention->setValue(v.DesiredRetention);
    cbReviewFuzz->setChecked(v.ReviewFuzz);
    seNewCardsPerDay->setValue(v.NewCardsPerDay);
    cmbReviewDirections->setCurrentIndex(v.ReviewDirections);
    cbReviewTyping->setChecked(v.ReviewTyping);
    // Called by hand because the blocked boxes don't report their change.
    NameDirections();
    // Also called by hand: setting an empty text in the empty box sends no textChanged, and OK's
    // state should be settled from the start.
    UpdateServerEdited();
}

void TfrmPreferences::UpdateServerEdited() {
    // OK waits for an address the update check can use (or none).
    const bool usable =
        UpdateServerFromTyped(edUpdateServer->text().toUtf8().toStdString()).has_value();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(usable);
}

// Reads the controls over a copy of m_loaded, so an address that can't be used leaves the loaded
// one in place. A language box without a current item gives 0, which Clamped replaces.
PreferenceValues TfrmPreferences::Shown() const {
    PreferenceValues v = m_loaded;
    v.Lang = cmbLang->currentData().toInt();
    v.LangA = cmbLangA->currentData().toInt();
    v.LangB = cmbLangB->currentData().toInt();
    v.Zoom = cmbZoom->currentData().toInt();
    v.ShowGrammar = cbShowGrammar->isChecked();
    v.LookupSelection = cbLookupSelection->isChecked();
    const std::optional<std::string> server =
        UpdateServerFromTyped(edUpdateServer->text().toUtf8().toStdString());
    if (server) v.UpdateServer = *server;
    // Trimmed, so that a voice of blanks counts as the empty entry, the engine's own choice.
    v.SpeechVoice = cmbSpeechVoice->currentText().trimmed().toUtf8().toStdString();
    v.SpeechRate = seSpeechRate->value();
    v.DesiredRetention = seDesiredRetention->value();
    v.ReviewFuzz = cbReviewFuzz->isChecked();
    v.NewCardsPerDay = seNewCardsPerDay->value();
    v.ReviewDirections = cmbReviewDirections->currentIndex();
    v.ReviewTyping = cbReviewTyping->isChecked();
    return Clamped(v);
}

void TfrmPreferences::accept() {
    // Read while the dialog is still open. Applying comes after it has closed, so an error box
    // from Apply stands over the main window alone.
    const PreferenceValues after = Shown();
    QDialog::accept();
    Apply(after);
}

// Hands each change to the window as its menus would, then writes what remains. What equals
// m_loaded is left alone.
void TfrmPreferences::Apply(const PreferenceValues& after) {
    const PreferenceValues& before = m_loaded;
    // The pair first, one side at a time as the Languages menu chooses it: a side given the
    // other's language swaps them.
    if (after.LangA != App().LangA) m_window.ChooseListLanguage(ListSide::A, after.LangA);
    // Both sides are compared with App() and not with `before`, since the call for list A may have
    // changed B as well. Going from 1, 2 to 2, 1, the first call swaps both and this one is
    // skipped; going to 2, 3, the swap gives 2, 1 and this call then sets 3.
    if (after.LangB != App().LangB) m_window.ChooseListLanguage(ListSide::B, after.LangB);
    if (after.Lang != before.Lang) m_window.ChooseInterfaceLanguage(after.Lang);
    if (after.Zoom != before.Zoom) m_window.SetListZoom(after.Zoom);
    // Through the menu items, so that their check marks follow.
    for (auto [name, on, was] :
         {std::tuple{"ShowGrammar1", after.ShowGrammar, before.ShowGrammar},
          std::tuple{"LookupSelection1", after.LookupSelection, before.LookupSelection}}) {
        // trigger() flips the item, so it may run only where the wanted state differs; on an equal
        // one it would switch to the opposite.
        if (on == was) continue;
        if (auto* action = m_window.findChild<QAction*>(QLatin1String(name))) action->trigger();
    }
    std::vector<std::pair<Setting, std::string>> rest = ChangedSettings(before, after);
    // The window has written these itself in the calls above, so only the others are left to
    // write.
    std::erase_if(rest, [](const auto& change) { return AppliedByWindow(change.first); });
    try {
        WritePreferences(rest);
        // After the writes, and skipped when one of them throws.
        if (StudyCommands* study = m_window.Study()) study->FollowSpeechSettings();
    } catch (const std::exception& error) {
        const int lang = App().Lang;
        ShowMessageBox(&m_window, "PreferencesErrorBox", QMessageBox::Critical,
                       SlotText(lang, ShownMessage(Languages(), MsgError, lang)),
                       ProgramText(lang, error.what()), QMessageBox::Ok);
    }
}

}  // namespace kalm::gui
