#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "languages/language_slots.h"
#include "program/program.h"

namespace kalm::gui {

namespace {

// Which of Qt's translations is installed; the program root owns it, and a translator
// removes itself from the application when it goes.
struct QtTranslationState {
    std::unique_ptr<QTranslator> Installed;
    int Slot = 1;  // Qt speaks English until told otherwise
};

QtTranslationState& QtTranslation() { return TheProgram().Part<QtTranslationState>(); }

}  // namespace

void FollowInterfaceLanguage(int slot) {
    QtTranslationState& state = QtTranslation();
    if (slot == state.Slot) return;
    state.Installed.reset();
    state.Slot = slot;
    const std::string_view code = LanguageSlot(slot).code;
    if (slot < 1 || code.empty() || code == "en") return;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(code.data(), code.size());
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    QCoreApplication::installTranslator(translator.get());
    state.Installed = std::move(translator);
}

}  // namespace kalm::gui
