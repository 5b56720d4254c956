#pragma once
// The flag pictures of the language slots, drawn in code so the program carries no image
// files: United Kingdom, Netherlands, Germany, France, Thailand, (slot 6 shows Thailand's),
// Spain and Italy.

#include <QPixmap>
#include <QSize>

namespace kalm::gui {

// The flag of slot `slot` (1..8) at `size`; an empty picture outside 1..8.
QPixmap FlagPicture(int slot, QSize size = QSize(32, 20));

}  // namespace kalm::gui
