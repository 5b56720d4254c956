// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The index behind "Find in translations", gathered on a worker thread from the records the
// window already holds, so that the start never waits for it.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "lists/translation_index.h"

namespace kalm::gui {

// Whether the window gathers what finding needs in the background (the translations, the
// similar words' keys). Always on in the program; a benchmark turns it off before the window
// is made, to weigh what the gathering holds.
void SetFindIndexesGathered(bool on);
bool FindIndexesGathered();

class TranslationSearch : public QObject {
    Q_OBJECT
public:
    explicit TranslationSearch(QObject* parent = nullptr);
    ~TranslationSearch() override;

    // Starts gathering the translations of the pair `langA`-`langB` unless they are held or
    // being gathered; a gathering for another pair is stopped first.
    void Prepare(int langA, int langB);
    // Stops any gathering and drops the index: the records are about to be loaded anew.
    void Forget();
    // Run on the gathering's thread before it begins: the window lets the similar words'
    // keys be copied first, so that the two never take their memory at the same time.
    void SetWaitBefore(std::function<void()> wait) { m_waitBefore = std::move(wait); }
    // The index of the pair, or null while it is not ready.
    const TranslationIndex* IndexOf(int langA, int langB) const;

signals:
    // The index asked for by Prepare is ready.
    void ready();

private:
    // Stops every gathering and waits for it.
    void Stop();
    // Tells the current gathering to stop and leaves it to end on its own thread: a swap
    // does not wait for it.
    void Retire();

    std::thread m_worker;
    std::function<void()> m_waitBefore;
    std::shared_ptr<std::atomic<bool>> m_cancel;  // the current gathering's
    // Gatherings told to stop, joined once the next index is handed over (or on Stop).
    std::vector<std::thread> m_retired;
    std::shared_ptr<const TranslationIndex> m_index;
    int m_langA = 0;  // the pair asked for
    int m_langB = 0;
    unsigned m_generation = 0;  // which Prepare a finished gathering answers
};

}  // namespace kalm::gui
