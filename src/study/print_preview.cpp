// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview, built as the print plugin (see print_preview.h).
#include "study/print_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT void KalmShowPrintPreview(QWidget* parent,
                                                   const kalm::gui::PrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.DocumentName);
    job.SetUpPages(printer);
    printer.setResolution(job.Resolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter* target) { job.Paint(*target); });
    preview.exec();
}
