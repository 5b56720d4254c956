// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small list of similar headwords under the word box, shown when no headword starts with
// what was typed. The headwords are found on a thread of its own, so that a typed letter is
// on screen at once and the list follows when it is ready; a request overtaken by a newer
// one is dropped.

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lists/word_suggestions.h"

class QLineEdit;
class QListView;
class QStringListModel;

namespace kalm::gui {

class SuggestionList : public QObject {
    Q_OBJECT
public:
    // The list is a child of `parent`, laid over what lies under `box`.
    SuggestionList(QLineEdit* box, QWidget* parent);
    ~SuggestionList() override;

    QListView* View() const { return m_view; }

    // The rows the headwords come from: the entries `rowMap` of `slot`. Their keys are read
    // in the background at once, so that the first request finds them ready.
    void SetRows(int slot, std::vector<int32_t> rowMap);
    // Looks for the headwords near `key`; the list opens when some are found, and closes
    // when none are.
    void Request(const std::string& key);
    // Closes the list and drops what is still being looked for.
    void Close();
    bool IsOpen() const;
    // The highlighted headword and its row, or nothing when the list is closed.
    const Suggestion* Highlighted() const;
    // Returns once nothing runs in the background: before the store changes.
    void Wait();
    void SetTexts(const QString& name, const QString& hint);

signals:
    // The list opened with the headwords found for the last request, or closed.
    void Shown(bool open);
    // Enter or a click on the highlighted headword.
    void Taken();

protected:
    // The list's own keys: Enter takes, Escape closes, and Escape or Up from the first
    // headword go back to the box. Leaving it for anything but the box closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(uint64_t generation, std::vector<Suggestion> found);
    void Place();

    QLineEdit* m_box;
    QListView* m_view;
    QStringListModel* m_model;
    int m_slot = 0;
    std::vector<Suggestion> m_shown;  // the headwords shown, in their order
    QThreadPool m_worker;
    std::atomic<uint64_t> m_generation{0};
    // The rows whose keys are to be read next: a list rebuilt again before the worker comes
    // to it is read once, as it is now, and a reading overtaken by newer rows stops.
    std::mutex m_pendingLock;
    std::vector<int32_t> m_pendingRows;
    int m_pendingSlot = 0;
    bool m_pending = false;
    std::atomic<bool> m_newerRows{false};
    // Only the worker's one thread touches the index.
    std::shared_ptr<SuggestionIndex> m_index;
};

}  // namespace kalm::gui
