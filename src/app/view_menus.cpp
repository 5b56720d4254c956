/*
 * Builds the View and Go menus in the menu bar and gives them their captions. The constructor
 * creates the menus and actions with fixed object names and shortcuts, using those names as
 * provisional texts. Retranslate then replaces the visible texts with captions in the chosen
 * language and can run again after each language change, since it touches neither shortcuts nor
 * enabled or checked states.
 */
#include "app/view_menus.h"

#include <QMenu>
#include <QMenuBar>

#include "languages/learner_captions.h"
#include "languages/menu_mnemonic.h"
#include "languages/slot_text.h"

namespace kalm::gui {

namespace {

// The name serves as both first text and object name; only the text changes later, so lookups by
// object name work in every language. An empty `keys` leaves the action without a shortcut.
QAction* AddAction(QMenu* menu, const char* name, QList<QKeySequence> keys) {
    QAction* action = menu->addAction(QString::fromLatin1(name));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    return action;
}

// `bytes` of `lang` as a caption with a mnemonic; the accessible name stays without it.
void SetCaption(QAction* action, int lang, const std::string& bytes, char preferred,
                std::string& taken) {
    const QString text = SlotText(lang, bytes);
    const std::string marked = WithMnemonic(text.toUtf8().toStdString(), preferred, taken);
    action->setText(QString::fromUtf8(marked.data(), static_cast<qsizetype>(marked.size())));
    action->setToolTip(text);
}

void SetCaption(QMenu* menu, int lang, const std::string& bytes, char preferred,
                std::string& taken) {
    const QString text = SlotText(lang, bytes);
    const std::string marked = WithMnemonic(text.toUtf8().toStdString(), preferred, taken);
    menu->setTitle(QString::fromUtf8(marked.data(), static_cast<qsizetype>(marked.size())));
    menu->setAccessibleName(text);
}

}  // namespace

// The platform may define several keys for a standard action, or none; `fallback` is used only
// when there are none, so the result is never empty.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty()) keys << fallback;
    return keys;
}

ViewMenus::ViewMenus(QMenuBar* bar, QAction* before, QObject* parent) : QObject(parent) {
    m_view = new QMenu(QStringLiteral("View"), bar);
    m_view->setObjectName(QStringLiteral("View1"));
    bar->insertMenu(before, m_view);
    // Ctrl+= as well, the same key as Ctrl++ without Shift on most layouts.
    ZoomIn1 = AddAction(m_view, "ZoomIn1",
                        StandardKeys(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus))
                            << QKeySequence(Qt::CTRL | Qt::Key_Equal));
    ZoomOut1 =
        AddAction(m_view, "ZoomOut1",
                  StandardKeys(QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    ZoomReset1 = AddAction(m_view, "ZoomReset1", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_view->addSeparator();
    ShowGrammar1 = AddAction(m_view, "ShowGrammar1", {});
    ShowGrammar1->setCheckable(true);

    m_go = new QMenu(QStringLiteral("Go"), bar);
    m_go->setObjectName(QStringLiteral("Go1"));
    // Inserted before the same action as View, and after it, so the bar reads View, Go, then
    // `before`.
    bar->insertMenu(before, m_go);
    Back1 = AddAction(m_go, "Back1",
                      StandardKeys(QKeySequence::Back, QKeySequence(Qt::ALT | Qt::Key_Left)));
    Forward1 =
        AddAction(m_go, "Forward1",
                  StandardKeys(QKeySequence::Forward, QKeySequence(Qt::ALT | Qt::Key_Right)));
    // Both start disabled, so their shortcuts do nothing until they are enabled.
    Back1->setEnabled(false);
    Forward1->setEnabled(false);
}

// `taken` is shared with the caller for the titles on the bar, while each menu's items start from
// an empty string of their own. So 'G' can be preferred for both ShowGrammar1 and the Go title.
void ViewMenus::Retranslate(int lang, std::string& taken) {
    const LearnerCaptions c = ComposeLearnerCaptions(Languages(), lang);
    SetCaption(m_view, lang, c.ViewMenu, 'V', taken);
    std::string inView;
    SetCaption(ZoomIn1, lang, c.ZoomIn, 'I', inView);
    SetCaption(ZoomOut1, lang, c.ZoomOut, 'O', inView);
    SetCaption(ZoomReset1, lang, c.ZoomReset, 'N', inView);
    SetCaption(ShowGrammar1, lang, c.ShowGrammar, 'G', inView);
    SetCaption(m_go, lang, c.GoMenu, 'G', taken);
    std::string inGo;
    SetCaption(Back1, lang, c.Back, 'B', inGo);
    SetCaption(Forward1, lang, c.Forward, 'F', inGo);
}

}  // namespace kalm::gui
