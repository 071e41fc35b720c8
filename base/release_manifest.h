#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class Ed25519PrivateKey;
class Ed25519PublicKey;

// What a vendor vouches for about one release file. Published beside the file
// as a short signed text:
//
//   velmora-release 1
//   program Velmora
//   version 1.16
//   length 3145728
//   sha256 <64 lowercase hex digits>
//   key <16 hex digits: the signing key's id>
//   signature <128 lowercase hex digits>
//
// Lines end in LF only. The Ed25519 signature covers every byte before the
// "signature" line, its own line end included.
struct ReleaseManifest {
    std::string program;
    std::string version;
    std::int64_t length = 0;
    std::string sha256;  // the 32 digest bytes
};

inline constexpr std::size_t kMaxManifestBytes = 4096;

// The signed text; empty when a value cannot be written (a program or version
// that is empty, not UTF-8, holds a control character or begins or ends with
// a blank; a negative length; a digest that is not 32 bytes).
std::string signManifest(const ReleaseManifest& manifest, const Ed25519PrivateKey& key);

enum class ManifestStatus {
    Valid,
    Malformed,     // not a manifest of this form
    Unsigned,      // no signature line
    OtherKey,      // signed, but by another key than the one given
    BadSignature,  // the signature is cut short or does not match
};

struct ManifestReading {
    ManifestStatus status = ManifestStatus::Malformed;
    ReleaseManifest manifest;  // only with Valid
    std::string detail;        // why, in a few words, when not Valid
};

// Reads a manifest and checks its signature against the key. Nothing of its
// content is trusted unless the status is Valid.
ManifestReading readManifest(std::string_view text, const Ed25519PublicKey& key);

}  // namespace velmora
