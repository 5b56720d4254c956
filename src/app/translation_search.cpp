// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translation_search.h"

#include <QMetaObject>
#include <mutex>

namespace kalm::gui {

TranslationSearch::TranslationSearch(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("TranslationSearch"));
}

TranslationSearch::~TranslationSearch() { Stop(); }

void TranslationSearch::Retire() {
    if (!m_worker.joinable()) return;
    *m_cancel = true;
    m_retired.push_back(std::move(m_worker));
}

void TranslationSearch::Stop() {
    Retire();
    for (std::thread& worker : m_retired) worker.join();
    m_retired.clear();
}

namespace {
std::atomic<bool> findIndexesGathered{true};
// Held by a gathering while it builds.
std::mutex buildingLock;
}  // namespace

void SetFindIndexesGathered(bool on) { findIndexesGathered = on; }

bool FindIndexesGathered() { return findIndexesGathered; }

void TranslationSearch::Prepare(int langA, int langB) {
    if (!FindIndexesGathered()) return;
    if (langA == m_langA && langB == m_langB && (m_index || m_worker.joinable())) return;
    Retire();
    // The old index is let go on the new worker's thread: giving back its pages takes time.
    std::shared_ptr<const TranslationIndex> old = std::move(m_index);
    m_langA = langA;
    m_langB = langB;
    const unsigned generation = ++m_generation;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_worker = std::thread([this, langA, langB, generation, cancel = m_cancel,
                            old = std::move(old), waitBefore = m_waitBefore]() mutable {
        old.reset();
        // A gathering told to stop lets its memory go before the next one takes any.
        const std::lock_guard<std::mutex> hold(buildingLock);
        if (*cancel) return;
        if (waitBefore) waitBefore();
        if (*cancel) return;
        auto index = std::make_shared<const TranslationIndex>(
            BuildTranslationIndex(langA, langB, cancel.get()));
        // Dropped before `hold` lets the next gathering begin.
        if (*cancel) return;
        // Handed over on the window's thread; dropped there if another pair was asked for.
        QMetaObject::invokeMethod(
            this,
            [this, index, generation] {
                if (generation != m_generation) return;
                if (m_worker.joinable()) m_worker.join();
                // Told to stop before this one began, they are done or nearly so.
                for (std::thread& worker : m_retired) worker.join();
                m_retired.clear();
                m_index = index;
                emit ready();
            },
            Qt::QueuedConnection);
    });
}

void TranslationSearch::Forget() {
    Stop();
    m_index.reset();
    m_langA = 0;
    m_langB = 0;
    ++m_generation;
}

const TranslationIndex* TranslationSearch::IndexOf(int langA, int langB) const {
    if (!m_index || m_index->LangA() != langA || m_index->LangB() != langB) return nullptr;
    return m_index.get();
}

}  // namespace kalm::gui
