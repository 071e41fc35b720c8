// Reply-data decoding on hostile bytes: hexDecode and decryptData must accept
// anything, and the encodings must round-trip.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/cipher.h"

// Fuzzer entry: the first two bytes pick the rand and the rest is the data that every check runs
// on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    // The first two bytes are read big-endian and cut to 0..9999, so bytes 0x01 0x02 give 258.
    const int rand = (bytes[0] << 8 | bytes[1]) % 10000;
    const std::string_view data(reinterpret_cast<const char*>(bytes) + 2, size - 2);

    const std::string decoded = velmora::hexDecode(data);
    // An odd tail digit decodes alone, so n characters give (n+1)/2 bytes; five characters give
    // three.
    if (decoded.size() != (data.size() + 1) / 2) {
        __builtin_trap();
    }
    const std::string text = velmora::decryptData(data, rand);
    if (text.find('\0') != std::string::npos) {
        __builtin_trap();
    }

    if (velmora::hexDecode(velmora::hexEncode(data)) != data) {
        __builtin_trap();
    }
    // decryptData stops at the first zero byte, so only the text before it can round-trip.
    const std::string_view plain = data.substr(0, data.find('\0'));
    if (velmora::decryptData(velmora::encryptData(plain, rand), rand) != plain) {
        __builtin_trap();
    }
    return 0;
}
