#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"

namespace zl {

// A session's keys as bytes, which with its tick count make the session
// again: a key with a character code is that code (1 to 255), the Left
// arrow is 0 then 1, a key without a code 0 then 0.
void AppendToKeyRecord(std::string& record, Key key);

// The keys of a record, or none where it is no record (a 0 before anything
// but 0 or 1, or last).
std::optional<std::vector<Key>> KeysOfRecord(std::string_view record);

}  // namespace zl
