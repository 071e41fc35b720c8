/*
 * Encodes bytes as base64 text through OpenSSL's block encoder.
 */
#include "base/base64.h"

#include <openssl/evp.h>

namespace velmora {

std::string base64Encode(std::string_view bytes)
{
    // Sized for 4 characters per started 3-byte group, so 5 bytes get 8 characters; the text is
    // then cut to the count returned.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(std::size_t(written));
    return text;
}

}  // namespace velmora
