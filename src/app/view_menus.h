#pragma once
// The View menu (zoom of the lists, grammar lines) and the Go menu (Back and Forward over the
// words shown), with their standard keys.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <string>

class QAction;
class QMenu;
class QMenuBar;

namespace kalm::gui {

// The platform's keys for `key`, or `fallback` where the platform has none.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback);

class ViewMenus : public QObject {
    Q_OBJECT
public:
    // Adds `View1` and `Go1` to `bar` before `before`.
    ViewMenus(QMenuBar* bar, QAction* before, QObject* parent);

    // Captions, with mnemonics, in the interface language `lang`; `taken` holds the menu
    // bar's mnemonic letters and gets these menus' letters.
    void Retranslate(int lang, std::string& taken);
    // Whether `menu` is the View or the Go menu.
    bool Owns(const QMenu* menu) const { return menu == m_view || menu == m_go; }

    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* ZoomReset1 = nullptr;
    QAction* ShowGrammar1 = nullptr;
    QAction* Back1 = nullptr;
    QAction* Forward1 = nullptr;

private:
    QMenu* m_view = nullptr;
    QMenu* m_go = nullptr;
};

}  // namespace kalm::gui
