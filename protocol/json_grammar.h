#pragma once

#include <string_view>

namespace velmora {

// True when the text is exactly one JSON value as RFC 8259 writes it, with
// nothing but JSON whitespace around it. Refused, among others, where JsonCpp
// alone would read on: numbers such as +1, 012, 1. and -.5; raw control
// characters inside strings; comments; anything after the value, a NUL
// included; a byte-order mark; bytes that are not UTF-8, and escapes that
// cannot be (a surrogate outside a high-low pair). Containers may nest at
// most maxDepth deep.
bool isStrictJsonText(std::string_view text, int maxDepth = 1000);

}  // namespace velmora
