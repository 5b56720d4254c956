// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text colours that read on any palette: a colour chosen for the design is kept where it
// reads on its background and gives way to one of the palette's own otherwise.

#include <QColor>
#include <QPalette>

class QWidget;

namespace kalm::gui {

// `designed` where it reaches the readable contrast on `background`, else the nearest to it
// on the way to whichever of the palette's text and background colours reads best there.
QColor ReadableColour(const QColor& designed, const QColor& background, const QPalette& palette);

// The contrast ratio of `first` and `second`.
double Contrast(const QColor& first, const QColor& second);

// Gives `widget` the text colour `designed`, or the palette's where that does not read on the
// window colour behind it.
void SetTextColour(QWidget& widget, const QColor& designed);

}  // namespace kalm::gui
