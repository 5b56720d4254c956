// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of kalmimport: a vocabulary table, or a FreeDict dictionary with
// --freedict, into the data files of a folder.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_run.h"  // EscapeControlBytes

namespace kalm {

// The arguments after the program name. Exit code 0 when the files were written (or
// checked), 1 on faults of the input or of reading and writing, 2 on a usage error.
// `showProgress`: a progress line goes to `err` (a terminal) while a dictionary is read.
// `programPath`: the absolute path kalmimport was started by; the per-user folder of the
// viewer beside it is laid out (as at the viewer's first start) before an import into it.
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     bool showProgress = false, const std::string& programPath = {});

// The text of --help.
std::string ImportHelpText();


}  // namespace kalm
