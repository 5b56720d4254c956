#pragma once
// The absolute path a program was started by: what its identity and its instance guard are
// named after.

#include <string>
#include <string_view>

namespace kalm {

// The absolute start path of the program started as `argv0` (a path, or a name looked up in
// PATH), falling back to /proc/self/exe when that path cannot be found.
std::string StartPath(const char* argv0);

// `path` made absolute against `currentDir` without touching the file system: "." parts and
// repeated "/" go, ".." and links stay as written. Pure.
std::string MakeAbsolutePath(std::string_view path, std::string_view currentDir);

}  // namespace kalm
