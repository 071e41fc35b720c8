#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Cuts a text at every occurrence of a separator, scanning from the left.
// Each piece before a separator is an element (so adjacent separators give an
// empty element); the rest after the last separator is an element only when
// it is not empty; an empty text gives no elements. Texts are UTF-8, so a
// separator never matches inside a multi-byte character.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

// The first `count` pieces splitText would cut, handed to visit as views of
// the text, for texts read too often to copy: true when the text has that
// many pieces and visit returned true for each (it is not called after a
// false). The separator must not be empty.
template <typename Visit>
bool visitFirstPieces(std::string_view text, std::string_view separator, std::size_t count, Visit&& visit)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = text.find(separator, start);
        std::string_view piece;
        if (at != std::string_view::npos) {
            piece = text.substr(start, at - start);
            start = at + separator.size();
        } else if (start < text.size()) {
            piece = text.substr(start);
            start = text.size();
        } else {
            return false;
        }
        if (!visit(piece)) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora
