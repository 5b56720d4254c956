// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look-up of text selected in other applications: a watch over the desktop's selection
// (the X11 primary selection) that hands each new selection made elsewhere to the window.
// The selection comes through a small interface, so that a test can feed it changes.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace kalm::gui {

// Where the selected text comes from.
class SelectionSource {
public:
    virtual ~SelectionSource() = default;
    // Whether the desktop gives programs a selection at all.
    virtual bool Supported() const = 0;
    // The text selected now.
    virtual QString Text() const = 0;
    // Whether the selection is this program's own (made in one of its windows).
    virtual bool Ours() const = 0;
    // `changed` runs on every change of the selection, until the source goes.
    virtual void Watch(std::function<void()> changed) = 0;
};

// The desktop's selection, through QClipboard::Selection.
std::unique_ptr<SelectionSource> DesktopSelection();

class SelectionLookup : public QObject {
    Q_OBJECT
public:
    // `lookUp` gets each new selection made elsewhere while the look-up is on, unchecked.
    SelectionLookup(std::function<void(const QString&)> lookUp, QObject* parent);

    // Watches `source` from now on in place of the desktop's selection (for tests).
    void SetSource(std::unique_ptr<SelectionSource> source);
    // Turning it on takes the selection of that moment as seen: only later ones count.
    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    bool Supported() const { return m_source->Supported(); }

private:
    void SelectionChanged();

    std::function<void(const QString&)> m_lookUp;
    std::unique_ptr<SelectionSource> m_source;
    bool m_on = false;
    QString m_last;  // the selection last seen, so a repeated notice looks nothing up again
};

}  // namespace kalm::gui
