// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing an export of a sheet to a file, in any format of ExportFormatsTable.

#include <string>

#include "study/export_formats.h"
#include "study/study_rows.h"

namespace kalm::gui {

// Writes `sheet` in `format` to `path` (bytes as the file system takes them) through
// WriteFileBytes: a text format's bytes, or the PDF painted whole in memory first. A PDF needs
// a QGuiApplication. Throws InOutError naming `path`.
void WriteExportFile(const ExportFormatInfo& format, const ExportSheet& sheet,
                     const std::string& path);

}  // namespace kalm::gui
