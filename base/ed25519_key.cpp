/*
 * Wraps OpenSSL EVP_PKEY handles for Ed25519 in shared_ptr, so key objects copy cheaply and a
 * public key made from a private key shares its handle. PEM text is read through a memory BIO by
 * readKey, which caps the size and checks the key type; signing, verifying, raw export and PEM
 * export each call OpenSSL directly. The failure paths clear OpenSSL's error queue of the calling
 * thread and report failure as nullopt, false or an empty string.
 */
#include "base/ed25519_key.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "base/sha256.h"

namespace velmora {
namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::shared_ptr<EVP_PKEY> ownKey(EVP_PKEY* key)
{
    return std::shared_ptr<EVP_PKEY>(key, &EVP_PKEY_free);
}

Bio memoryBio(std::string_view text)
{
    // The BIO reads the caller's bytes in place, so the text must outlive it; the cast to int is
    // why readKey caps the size first.
    return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), &BIO_free);
}

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    // Points into the BIO's own buffer; the string copies the bytes before the BIO is freed.
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// Reads one key with the given PEM reader and checks that it is Ed25519.
template <typename Reader>
std::shared_ptr<EVP_PKEY> readKey(std::string_view pem, Reader reader, const char* kind, std::string& error)
{
    // A cap of 64 KiB, well above a key's PEM text, which also keeps the size within int.
    if (pem.size() > 64 * 1024) {
        error = "the key file is too large to be a key";
        return nullptr;
    }
    Bio bio = memoryBio(pem);
    EVP_PKEY* raw = bio ? reader(bio.get()) : nullptr;
    // Cleared on both outcomes, so a failed read leaves nothing queued.
    ERR_clear_error();
    if (raw == nullptr) {
        error = std::string("no ") + kind + " in PEM form";
        return nullptr;
    }
    auto key = ownKey(raw);
    // A valid PEM key of another type, such as RSA, is refused here.
    if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        error = std::string("the ") + kind + " is not an Ed25519 key";
        return nullptr;
    }
    return key;
}

}  // namespace

Ed25519PublicKey::Ed25519PublicKey(std::shared_ptr<evp_pkey_st> key)
    : m_key(std::move(key))
{
}

std::optional<Ed25519PublicKey> Ed25519PublicKey::fromPem(std::string_view pem, std::string& error)
{
    auto key = readKey(
        pem, [](BIO* bio) { return PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr); }, "public key", error);
    if (!key) {
        return std::nullopt;
    }
    return Ed25519PublicKey(std::move(key));
}

bool Ed25519PublicKey::verify(std::string_view message, std::string_view signature) const
{
    // Ed25519 signatures are exactly 64 bytes; any other length is rejected before OpenSSL is
    // called.
    if (signature.size() != 64) {
        return false;
    }
    MdContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 is one-shot: no digest is named and the whole message goes to a single
    // EVP_DigestVerify call.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size())
            == 1;
    ERR_clear_error();
    return ok;
}

std::string Ed25519PublicKey::rawBytes() const
{
    // Ed25519 public keys are 32 bytes; length returns the count OpenSSL wrote.
    std::string bytes(32, '\0');
    std::size_t length = bytes.size();
    if (EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &length) != 1) {
        ERR_clear_error();
        return {};
    }
    bytes.resize(length);
    return bytes;
}

std::string Ed25519PublicKey::keyId() const
{
    // Eight digest bytes give 16 hex digits.
    return lowerHex(sha256(rawBytes()).substr(0, 8));
}

std::string Ed25519PublicKey::toPem() const
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), m_key.get()) != 1) {
        ERR_clear_error();
        return {};
    }
    return bioText(bio.get());
}

Ed25519PrivateKey::Ed25519PrivateKey(std::shared_ptr<evp_pkey_st> key)
    : m_key(std::move(key))
{
}

std::optional<Ed25519PrivateKey> Ed25519PrivateKey::fromPem(std::string_view pem, std::string& error)
{
    // No passphrase callback: an encrypted key is refused rather than asked for.
    auto key = readKey(
        pem,
        [](BIO* bio) {
            return PEM_read_bio_PrivateKey(
                bio, nullptr, [](char*, int, int, void*) { return 0; }, nullptr);
        },
        "private key", error);
    if (!key) {
        return std::nullopt;
    }
    return Ed25519PrivateKey(std::move(key));
}

std::optional<Ed25519PrivateKey> Ed25519PrivateKey::generate()
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                      &EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    // Keygen runs only after the context is created and initialised; raw stays null when any step
    // fails.
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return Ed25519PrivateKey(ownKey(raw));
}

std::string Ed25519PrivateKey::sign(std::string_view message) const
{
    MdContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Sized for the 64-byte signature; length is set to the bytes actually written.
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get()) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                          reinterpret_cast<const unsigned char*>(message.data()), message.size())
            != 1) {
        ERR_clear_error();
        return {};
    }
    signature.resize(length);
    return signature;
}

Ed25519PublicKey Ed25519PrivateKey::publicKey() const
{
    // The private key object answers every public-key operation as well.
    return Ed25519PublicKey(m_key);
}

std::string Ed25519PrivateKey::toPem() const
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    // No cipher and no passphrase: the key is written unencrypted, in the form fromPem reads back.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), m_key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        ERR_clear_error();
        return {};
    }
    return bioText(bio.get());
}

}  // namespace velmora
