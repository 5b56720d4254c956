// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures, drawn in code: the logo (also the window icon), the search
// picture and the swap picture.

#include <QPixmap>
#include <QSize>

namespace kalm::gui {

QPixmap LogoPicture(QSize size);
QPixmap SearchPicture(QSize size = QSize(20, 20));
QPixmap SwapPicture(QSize size = QSize(32, 24));

}  // namespace kalm::gui
