#pragma once

#include <string>
#include <string_view>

namespace velmora {

// A CSV field as RFC 4180 writes it: in quotes, each quote doubled, when it
// holds a comma, a quote or a line end; as it is otherwise.
std::string csvField(std::string_view text);
void appendCsvField(std::string& out, std::string_view text);

}  // namespace velmora
