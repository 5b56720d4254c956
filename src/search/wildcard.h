#pragma once
// Whole-text wildcard matching with "*", "?" and sets ("[abc]", "[a-c]", "[^a]").

#include <string_view>

namespace kalm {

// True when the whole `subject` matches the whole `pattern`; bytes compared exactly.
// Runs in time polynomial in the lengths, however many "*" the pattern holds.
bool MatchWildcard(std::string_view subject, std::string_view pattern);

}  // namespace kalm
