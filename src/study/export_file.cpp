// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/export_file.h"

#include <QFile>

#include "platform/write_target.h"
#include "study/pdf_export.h"

namespace kalm::gui {

void WriteExportFile(const ExportFormatInfo& format, const ExportSheet& sheet,
                     const std::string& path) {
    // A null text function marks the format that is painted as a PDF. The path holds file system
    // bytes, hence decodeName to get Qt's string from them.
    if (format.text != nullptr) {
        WriteFileBytes(path, format.text(sheet));
    } else {
        WriteSheetPdf(sheet, QFile::decodeName(QByteArray::fromStdString(path)));
    }
}

}  // namespace kalm::gui
