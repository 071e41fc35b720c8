#pragma once

#include <string_view>

namespace velmora {

// Decimal reading of a version as a single-precision number; an empty or
// non-numeric text is 0.
float versionNumber(std::string_view text);

// True when newest reads as a greater number than current: "1.2" is newer
// than "1.15", "1.100" is not. The update check and the updater's refusal to
// go back to an older version both compare this way.
bool isNewerVersion(std::string_view newest, std::string_view current);

}  // namespace velmora
