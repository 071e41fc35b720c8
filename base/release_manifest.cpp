/*
 * Writes and reads the signed release manifest. signManifest builds the fixed-order lines and
 * appends an Ed25519 signature over them. readManifest checks the frame, collects each line's
 * value in kNames order, compares the key id, verifies the signature over the bytes before the
 * signature line, and only then parses the length and the digest. isWritableValue holds both sides
 * to the same value rules, and problem packs each refusal with its status and reason.
 */
#include "base/release_manifest.h"

#include <array>
#include <optional>

#include "base/ed25519_key.h"
#include "base/hex.h"
#include "base/sha256.h"
#include "base/utf8.h"

namespace velmora {
namespace {

constexpr std::string_view kFormatLine = "velmora-release 1";
// The lines after the format line must come in exactly this order; values are kept by position, so
// index 4 is the key id and 5 the signature.
constexpr std::array<std::string_view, 6> kNames = {"program", "version", "length", "sha256", "key", "signature"};

bool isWritableValue(std::string_view value)
{
    if (value.empty() || value.front() == ' ' || value.back() == ' ' || !isValidUtf8(value)) {
        return false;
    }
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        // Every byte below 0x20 fails, so a tab or CR is refused too, and so is DEL.
        if (b < 0x20 || b == 0x7F) {
            return false;
        }
    }
    return true;
}

// A decimal without sign or leading zeros, below 2^53.
std::optional<std::int64_t> readLength(std::string_view text)
{
    // Sixteen digits cannot overflow int64 (at most 9999999999999999), and 2^53 = 9007199254740992
    // itself has sixteen, so the size test guards the loop and the range test follows it. A lone
    // "0" passes; "07" does not.
    if (text.empty() || text.size() > 16 || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value >= (std::int64_t(1) << 53)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> readHexBytes(std::string_view text, std::size_t bytes)
{
    if (text.size() != bytes * 2 || !isStrictHex(text)) {
        return std::nullopt;
    }
    return hexDecode(text);
}

ManifestReading problem(ManifestStatus status, std::string detail)
{
    ManifestReading reading;
    reading.status = status;
    reading.detail = std::move(detail);
    return reading;
}

}  // namespace

std::string signManifest(const ReleaseManifest& manifest, const Ed25519PrivateKey& key)
{
    // Applies the same rules to program, version, length and digest that readManifest applies when
    // it reads them.
    if (!isWritableValue(manifest.program) || !isWritableValue(manifest.version) || manifest.length < 0
        || manifest.length >= (std::int64_t(1) << 53) || manifest.sha256.size() != 32) {
        return {};
    }
    std::string text = std::string(kFormatLine) + "\n";
    text += "program " + manifest.program + "\n";
    text += "version " + manifest.version + "\n";
    text += "length " + std::to_string(manifest.length) + "\n";
    text += "sha256 " + lowerHex(manifest.sha256) + "\n";
    text += "key " + key.publicKey().keyId() + "\n";
    // Signs exactly the lines built so far, including the LF after the key line, which is the span
    // readManifest verifies.
    const std::string signature = key.sign(text);
    if (signature.size() != 64) {
        return {};
    }
    return text + "signature " + lowerHex(signature) + "\n";
}

ManifestReading readManifest(std::string_view text, const Ed25519PublicKey& key)
{
    if (text.size() > kMaxManifestBytes) {
        return problem(ManifestStatus::Malformed, "longer than " + std::to_string(kMaxManifestBytes) + " bytes");
    }
    // With a final LF, every find('\n') in the loop below succeeds, so no line runs to npos.
    if (text.empty() || text.back() != '\n') {
        return problem(ManifestStatus::Malformed, "cut off: the last line has no line end");
    }
    // A CR would also fail isWritableValue later; caught here, it gets its own reason.
    if (text.find('\r') != std::string_view::npos) {
        return problem(ManifestStatus::Malformed, "lines must end in LF alone");
    }
    const std::size_t firstEnd = text.find('\n');
    if (text.substr(0, firstEnd) != kFormatLine) {
        return problem(ManifestStatus::Malformed, "not a release manifest (no \"velmora-release 1\" line)");
    }

    std::array<std::string_view, kNames.size()> values{};
    std::size_t signedLength = 0;
    std::size_t position = firstEnd + 1;
    std::size_t index = 0;
    // Each line must be the expected name, one blank and a nonempty value. A mismatch where the
    // signature is due counts as Unsigned rather than Malformed.
    while (position < text.size()) {
        const std::size_t end = text.find('\n', position);
        const std::string_view line = text.substr(position, end - position);
        if (index == kNames.size()) {
            return problem(ManifestStatus::Malformed, "a line after the signature");
        }
        const std::string_view name = kNames[index];
        if (line.substr(0, name.size()) != name || line.size() <= name.size() + 1 || line[name.size()] != ' ') {
            if (name == "signature") {
                return problem(ManifestStatus::Unsigned, "no signature line");
            }
            return problem(ManifestStatus::Malformed, "line " + std::to_string(index + 2) + " is not \""
                                                          + std::string(name) + " <value>\"");
        }
        const std::string_view value = line.substr(name.size() + 1);
        if (!isWritableValue(value)) {
            return problem(ManifestStatus::Malformed, "the " + std::string(name) + " value holds a control "
                                                          "character, stray blanks or bytes that are not UTF-8");
        }
        values[index] = value;
        if (name == "signature") {
            // The signed span ends where this line starts, just after the previous line's LF.
            signedLength = position;
        }
        ++index;
        position = end + 1;
    }
    // index counts the value lines read; after only "program" and "version" it is 2, giving "cut
    // off after 3 lines".
    if (index < kNames.size() - 1) {
        return problem(ManifestStatus::Malformed, "cut off after " + std::to_string(index + 1) + " lines");
    }
    if (index == kNames.size() - 1) {
        return problem(ManifestStatus::Unsigned, "no signature line");
    }

    const std::string_view keyId = values[4];
    // Compared before any verification, so a text from another signer is OtherKey whatever its
    // signature holds.
    if (keyId != key.keyId()) {
        return problem(ManifestStatus::OtherKey,
                       "signed by key " + std::string(keyId) + ", not by the trusted key " + key.keyId());
    }
    const auto signature = readHexBytes(values[5], 64);
    if (!signature) {
        return problem(ManifestStatus::BadSignature, "the signature is not 128 hex digits");
    }
    if (!key.verify(text.substr(0, signedLength), *signature)) {
        return problem(ManifestStatus::BadSignature, "the signature does not match the text");
    }

    // Signed by the trusted key: now the values may be read.
    const auto length = readLength(values[2]);
    const auto digest = readHexBytes(values[3], 32);
    // Length and digest are parsed only after verification; a bad form in a signed text still
    // counts as Malformed.
    if (!length || !digest) {
        return problem(ManifestStatus::Malformed, "the length or the sha256 value is not well formed");
    }
    ManifestReading reading;
    reading.status = ManifestStatus::Valid;
    reading.manifest.program = std::string(values[0]);
    reading.manifest.version = std::string(values[1]);
    reading.manifest.length = *length;
    reading.manifest.sha256 = *digest;
    return reading;
}

}  // namespace velmora
