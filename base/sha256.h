#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// SHA-256 of bytes that arrive in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The 32 digest bytes; the object is spent afterwards.
    std::string finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// The 32 digest bytes of a byte string.
std::string sha256(std::string_view bytes);

// The digest as 64 lowercase hexadecimal digits, as sha256sum prints it.
std::string sha256Hex(std::string_view bytes);
std::string lowerHex(std::string_view bytes);

}  // namespace velmora
