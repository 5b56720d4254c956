// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the print plugin offers: the print preview of a sheet, with its printer. The plugin
// links Qt Print Support; the program loads it only when a list is first printed, so the
// start never waits for that module. It sees only Qt's own types: what goes on the pages
// is painted by the program, through `paint`.

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace kalm::gui {

struct PrintJob {
    QString DocumentName;
    // Sets the pages up on the printer, before its resolution is set to Resolution.
    std::function<void(QPagedPaintDevice&)> SetUpPages;
    int Resolution = 0;
    // Paints the whole document onto the printer, each time the preview asks for it.
    std::function<void(QPagedPaintDevice&)> Paint;
};

// The name of the function the plugin exports, and its type: shows the preview (object name
// PrintPreview) of `job`, modal to `parent`, and returns when it is closed.
inline constexpr char ShowPrintPreviewName[] = "KalmShowPrintPreview";
using ShowPrintPreviewFunction = void (*)(QWidget* parent, const PrintJob& job);

}  // namespace kalm::gui
