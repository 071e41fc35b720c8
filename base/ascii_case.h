#pragma once

#include <string_view>

namespace velmora {

// Letter case of ASCII letters only; other bytes (UTF-8 included) compare as
// they are.
char asciiLower(char c);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

}  // namespace velmora
