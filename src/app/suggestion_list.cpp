// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/suggestion_list.h"

#include "app/translation_search.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QStringListModel>

#include "languages/slot_text.h"

namespace kalm::gui {

// Offers headwords near what was typed, in a list view laid under the word box. The window's
// thread leaves new rows in a pending place under a lock; a single worker thread builds an index
// from them, searches it for each request and queues the result back to the window's thread for
// showing. A generation number, raised by each request and each close, ties the two sides
// together: a result that carries an older number is dropped.
SuggestionList::SuggestionList(QLineEdit* box, QWidget* parent)
    : QObject(parent),
      m_box(box),
      m_view(new QListView(parent)),
      m_model(new QStringListModel(this)) {
    m_view->setObjectName(QStringLiteral("lbSuggest"));
    m_view->setModel(m_model);
    m_view->setUniformItemSizes(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->hide();
    m_view->installEventFilter(this);
    connect(m_view, &QListView::clicked, this, &SuggestionList::Taken);
    // One thread, so that the index is built before the requests that follow it and no two
    // requests run at once.
    m_worker.setMaxThreadCount(1);
}

// The worker's tasks use this object's members, and m_index would be destroyed before m_worker, so
// the tasks must end first.
SuggestionList::~SuggestionList() { Wait(); }

void SuggestionList::SetRows(int slot, std::vector<int32_t> rowMap) {
    Close();
    m_slot = slot;
    if (!FindIndexesGathered()) return;
    {
        const std::lock_guard<std::mutex> hold(m_pendingLock);
        m_pendingRows = std::move(rowMap);
        m_pendingSlot = slot;
        m_pending = true;
        // Set under the same lock as the rows, so the worker clears it only along with taking the
        // newest ones. With two calls before the worker starts, the first task takes the second
        // call's rows and the second task finds nothing pending.
        m_newerRows = true;
    }
    m_worker.start([this] {
        std::vector<int32_t> rows;
        int rowsSlot = 0;
        {
            const std::lock_guard<std::mutex> hold(m_pendingLock);
            // An earlier start already took the newest rows.
            if (!m_pending) return;
            rows = std::move(m_pendingRows);
            m_pendingRows = {};
            rowsSlot = m_pendingSlot;
            m_pending = false;
            m_newerRows = false;
        }
        // The old rows' keys go first, so that the two are never held at once.
        m_index.reset();
        // Two threads: a list built in the background leaves the other cores to the window,
        // which may be building the next list (a swap) meanwhile.
        auto index = std::make_shared<SuggestionIndex>(rowsSlot, rows, 2, &m_newerRows);
        // An index overtaken by newer rows is not kept; until the next task builds one, m_index
        // stays null and requests end without a result.
        if (!m_newerRows) m_index = std::move(index);
    });
}

void SuggestionList::Request(const std::string& key) {
    const uint64_t generation = ++m_generation;
    m_worker.start([this, generation, key] {
        // Typing on has made this request out of date.
        if (generation != m_generation.load() || !m_index) return;
        std::vector<Suggestion> found = SuggestionsFor(*m_index, key);
        // Widgets may be touched only on the window's thread, so the result travels through its
        // event queue.
        QMetaObject::invokeMethod(
            this,
            [this, generation, found = std::move(found)]() mutable {
                Show(generation, std::move(found));
            },
            Qt::QueuedConnection);
    });
}

void SuggestionList::Show(uint64_t generation, std::vector<Suggestion> found) {
    // Checked again, since a newer request or a close may have come while the result was queued.
    // SetRows closes before it changes m_slot, so a result that passes belongs to the present
    // slot.
    if (generation != m_generation.load()) return;
    if (found.empty()) {
        Close();
        return;
    }
    QStringList texts;
    for (const Suggestion& s : found) texts << SlotText(m_slot, s.Headword);
    m_shown = std::move(found);
    m_model->setStringList(texts);
    ApplySlotFont(m_view, m_slot);
    m_view->setCurrentIndex(m_model->index(0, 0));
    Place();
    m_view->show();
    m_view->raise();
    emit Shown(true);
}

void SuggestionList::Place() {
    QWidget* parent = m_view->parentWidget();
    const QPoint below = m_box->mapTo(parent, QPoint(0, m_box->height()));
    const int rows = m_model->rowCount();
    const int rowHeight = std::max(m_view->sizeHintForRow(0), 1);
    const int frame = 2 * m_view->frameWidth();
    const int width = std::max(m_box->width(), m_view->sizeHintForColumn(0) + frame + 8);
    // With a box 200 wide at x 50, a widest text of 300 and a frame of 2, width is 310; a parent
    // 320 wide cuts it to 270.
    m_view->setGeometry(below.x(), below.y(), std::min(width, parent->width() - below.x()),
                        rows * rowHeight + frame);
}

void SuggestionList::Close() {
    // Raised even when the list is hidden, or a search still running could open it afterwards.
    ++m_generation;
    const bool wasOpen = m_view->isVisible();
    m_view->hide();
    m_model->setStringList({});
    m_shown.clear();
    if (wasOpen) emit Shown(false);
}

bool SuggestionList::IsOpen() const { return m_view->isVisible(); }

// The pointer leads into m_shown, so it holds only until the next Show or Close.
const Suggestion* SuggestionList::Highlighted() const {
    const int current = m_view->currentIndex().row();
    if (!IsOpen() || current < 0 || current >= static_cast<int>(m_shown.size())) return nullptr;
    return &m_shown[static_cast<size_t>(current)];
}

void SuggestionList::Wait() { m_worker.waitForDone(); }

bool SuggestionList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view) return false;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu leaves the list open.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != m_box)
            Close();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !IsOpen()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit Taken();
        return true;
    }
    if (key == Qt::Key_Escape) Close();
    // Without a current row the index is -1, so Up goes back to the box then too.
    if (key == Qt::Key_Escape || (key == Qt::Key_Up && m_view->currentIndex().row() <= 0)) {
        m_box->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void SuggestionList::SetTexts(const QString& name, const QString& hint) {
    m_view->setAccessibleName(name);
    m_view->setAccessibleDescription(hint);
    m_view->setToolTip(hint);
}

}  // namespace kalm::gui
