// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printable vocabulary list: a title with the pair and the date, then two columns
// (headword with its word type | translations), page numbers at the foot. The same painting
// serves the PDF file and the printer.

#include <QString>

#include "study/study_rows.h"

class QPagedPaintDevice;

namespace kalm::gui {

// The pages a sheet is laid out on, the same for a file and for a printer: A4 with its
// margins, at a resolution that paginates alike on every device.
inline constexpr int SheetResolution = 300;
void SetUpSheetPages(QPagedPaintDevice& device);

// Paints `sheet` onto the pages of `device` (a QPdfWriter or a QPrinter); false when the
// device cannot be painted on.
bool PaintSheet(const ExportSheet& sheet, QPagedPaintDevice& device);

// Writes `sheet` as a PDF file to `path` (A4) once the whole document is painted, in the way
// WriteFileStreamed writes any export. Throws InOutError naming `path`.
void WriteSheetPdf(const ExportSheet& sheet, const QString& path);

}  // namespace kalm::gui
