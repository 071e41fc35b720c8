#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace velmora {

// An Ed25519 public key (OpenSSL's EVP interface underneath).
class Ed25519PublicKey {
public:
    // A "PUBLIC KEY" PEM text; none, with the reason, when it holds no
    // Ed25519 key.
    static std::optional<Ed25519PublicKey> fromPem(std::string_view pem, std::string& error);

    bool verify(std::string_view message, std::string_view signature) const;
    // The 32 key bytes.
    std::string rawBytes() const;
    // The first eight bytes of the SHA-256 of the key bytes, as 16 lowercase
    // hex digits: tells keys apart in messages, proves nothing.
    std::string keyId() const;
    std::string toPem() const;

private:
    explicit Ed25519PublicKey(std::shared_ptr<evp_pkey_st> key);
    friend class Ed25519PrivateKey;
    std::shared_ptr<evp_pkey_st> m_key;
};

// An Ed25519 private key, for signing releases.
class Ed25519PrivateKey {
public:
    // A "PRIVATE KEY" PEM text (unencrypted PKCS #8, as `openssl genpkey
    // -algorithm ed25519` writes it).
    static std::optional<Ed25519PrivateKey> fromPem(std::string_view pem, std::string& error);
    static std::optional<Ed25519PrivateKey> generate();

    // The 64 signature bytes; empty when signing failed.
    std::string sign(std::string_view message) const;
    Ed25519PublicKey publicKey() const;
    std::string toPem() const;

private:
    explicit Ed25519PrivateKey(std::shared_ptr<evp_pkey_st> key);
    std::shared_ptr<evp_pkey_st> m_key;
};

}  // namespace velmora
