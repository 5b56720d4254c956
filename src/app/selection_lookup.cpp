// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/selection_lookup.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kalm::gui {

namespace {

class ClipboardSelection : public SelectionSource {
public:
    ClipboardSelection() : m_clipboard(QGuiApplication::clipboard()) {}
    ~ClipboardSelection() override { QObject::disconnect(m_connection); }

    bool Supported() const override { return m_clipboard->supportsSelection(); }
    QString Text() const override { return m_clipboard->text(QClipboard::Selection); }
    bool Ours() const override { return m_clipboard->ownsSelection(); }
    void Watch(std::function<void()> changed) override {
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(m_clipboard, &QClipboard::selectionChanged, m_clipboard,
                                        std::move(changed));
    }

private:
    QClipboard* m_clipboard;
    QMetaObject::Connection m_connection;
};

}  // namespace

std::unique_ptr<SelectionSource> DesktopSelection() {
    return std::make_unique<ClipboardSelection>();
}

SelectionLookup::SelectionLookup(std::function<void(const QString&)> lookUp, QObject* parent)
    : QObject(parent), m_lookUp(std::move(lookUp)) {
    setObjectName(QStringLiteral("SelectionLookup"));
    SetSource(DesktopSelection());
}

void SelectionLookup::SetSource(std::unique_ptr<SelectionSource> source) {
    m_source = std::move(source);
    m_source->Watch([this] { SelectionChanged(); });
    if (m_on) m_last = m_source->Text();
}

void SelectionLookup::SetOn(bool on) {
    if (on && !m_on && m_source->Supported()) m_last = m_source->Text();
    m_on = on;
}

void SelectionLookup::SelectionChanged() {
    // A selection in our own window (the word box, the entry) is no word to look up, and
    // answering it would only feed the watch its own changes.
    if (!m_on || m_source->Ours()) return;
    const QString text = m_source->Text();
    if (text == m_last) return;
    m_last = text;
    m_lookUp(text);
}

}  // namespace kalm::gui
