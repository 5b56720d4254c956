#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "languages/language_slots.h"

namespace kalm::gui {

namespace {

QTranslator* g_installed = nullptr;
int g_installedSlot = 1;  // Qt speaks English until told otherwise

}  // namespace

void FollowInterfaceLanguage(int slot) {
    if (slot == g_installedSlot) return;
    if (g_installed != nullptr) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
        g_installed = nullptr;
    }
    g_installedSlot = slot;
    const std::string_view code = LanguageSlot(slot).code;
    if (slot < 1 || code.empty() || code == "en") return;
    auto* translator = new QTranslator;
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(code.data(), code.size());
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    g_installed = translator;
}

}  // namespace kalm::gui
