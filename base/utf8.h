#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// True when the bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// A path from a UTF-8 text, on every platform.
std::filesystem::path utf8Path(const std::string& text);
// The UTF-8 text of a path.
std::string pathText(const std::filesystem::path& path);

}  // namespace velmora
