#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Standard base64 (RFC 4648, with "=" padding) of the bytes.
std::string base64Encode(std::string_view bytes);

}  // namespace velmora
