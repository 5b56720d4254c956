// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the study commands, drawn in code: the star that marks a starred word and
// the loudspeaker of btnSpeak.

#include <QPixmap>
#include <QSize>

namespace kalm::gui {

// A gold star; `filled` false gives a transparent picture of the same size, so that marked and
// unmarked rows keep their texts in line.
QPixmap StarPicture(QSize size, bool filled);

QPixmap SpeakerPicture(QSize size = QSize(20, 20));

}  // namespace kalm::gui
