#pragma once
// The parts of a file's path that messages name.

#include <string>
#include <string_view>

namespace kalm {

// The last part of `path`: what follows its last "/", or the whole path without one.
inline std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kalm
