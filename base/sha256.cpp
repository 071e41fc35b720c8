/*
 * Wraps an OpenSSL EVP digest context. The constructor starts SHA-256, update feeds pieces in and
 * finish ends the digest. The ok flag in Context is shared by all three, so a failure at any step
 * makes later updates do nothing and makes finish return an empty string.
 */
#include "base/sha256.h"

#include <openssl/evp.h>

namespace velmora {

struct Sha256::Context {
    // EVP_MD_CTX_free runs when the Sha256 goes; a failed EVP_MD_CTX_new leaves this null, which
    // the constructor turns into ok = false.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    bool ok = false;
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>())
{
    m_context->ok = m_context->ctx && EVP_DigestInit_ex(m_context->ctx.get(), EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes)
{
    if (m_context->ok && !bytes.empty()) {
        m_context->ok = EVP_DigestUpdate(m_context->ctx.get(), bytes.data(), bytes.size()) == 1;
    }
}

std::string Sha256::finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m_context->ok || EVP_DigestFinal_ex(m_context->ctx.get(), digest, &length) != 1) {
        m_context->ok = false;
        return {};
    }
    // Cleared after a successful finish too, so a second call returns empty instead of finalizing
    // the context again.
    m_context->ok = false;
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string sha256(std::string_view bytes)
{
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

std::string lowerHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

std::string sha256Hex(std::string_view bytes)
{
    return lowerHex(sha256(bytes));
}

}  // namespace velmora
