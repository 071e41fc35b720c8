/*
 * Signs an update file for release. It loads an Ed25519 key from a PEM file, or the bundled test
 * key when no key file is given, and reads the file. It then builds a manifest of program name,
 * version, length and SHA-256, signs it, and writes it next to the file with a ".manifest" suffix.
 * signReleaseFile returns 0 with a report line on success, or 1 with an error text.
 */
#include "drawserver/release/release_signing.h"

#include <fstream>
#include <sstream>

#include "base/bundled_test_key.h"
#include "base/release_manifest.h"
#include "base/sha256.h"
#include "drawserver/server_options.h"
#include "drawserver/release/update_file.h"

namespace velmora::drawserver {

std::optional<Ed25519PrivateKey> loadSigningKey(const std::string& keyFile, bool& usedTestKey, std::string& error)
{
    // An empty key file name selects the bundled test key, and usedTestKey lets the caller warn
    // about it.
    usedTestKey = keyFile.empty();
    if (usedTestKey) {
        return Ed25519PrivateKey::fromPem(bundledTestPrivateKeyPem(), error);
    }
    std::ifstream in(keyFile, std::ios::binary);
    std::ostringstream pem;
    pem << in.rdbuf();
    // A file that cannot be opened leaves `in` failed, which is reported as unreadable.
    if (!in) {
        error = "cannot read the key file " + keyFile;
        return std::nullopt;
    }
    std::string problem;
    auto key = Ed25519PrivateKey::fromPem(pem.str(), problem);
    if (!key) {
        // The parser's problem is prefixed with the file name; on success `error` is left
        // untouched.
        error = keyFile + ": " + problem;
    }
    return key;
}

std::string manifestFor(std::string_view fileBytes, const std::string& program, const std::string& version,
                        const Ed25519PrivateKey& key)
{
    ReleaseManifest manifest;
    manifest.program = program;
    manifest.version = version;
    manifest.length = static_cast<std::int64_t>(fileBytes.size());
    manifest.sha256 = sha256(fileBytes);
    return signManifest(manifest, key);
}

int signReleaseFile(const ServerOptions& options, std::string& report, std::string& error)
{
    bool testKey = false;
    const auto key = loadSigningKey(options.updateKey, testKey, error);
    if (!key) {
        return 1;
    }
    std::string loadError;
    const auto file = loadUpdateFile(options.signFile, loadError);
    if (!file) {
        error = loadError;
        return 1;
    }
    const std::string manifest = manifestFor(file->bytes, options.programName, options.version, *key);
    // An empty text from signManifest is read as a refusal of the program name or the version.
    if (manifest.empty()) {
        error = "cannot sign: the program name and the version must be UTF-8 text without control characters "
                "or blanks at either end";
        return 1;
    }
    const std::string path = options.signFile + ".manifest";
    {
        // An existing manifest is overwritten. The stream is closed before the check, so a failure
        // during the final flush is reported too.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << manifest;
        out.close();
        if (!out) {
            error = "cannot write " + path;
            return 1;
        }
    }
    report = "wrote " + path + ": " + options.programName + " " + options.version + ", "
        + std::to_string(file->bytes.size()) + " bytes, sha256 " + sha256Hex(file->bytes) + ", key "
        + key->publicKey().keyId() + "\n";
    // A release signed with the test key is accepted only by builds that trust that key, so the
    // report says so.
    if (testKey) {
        report += "signed with the bundled server's TEST key: only a build that trusts the test key accepts it; "
                  "sign a real release with --update-key\n";
    }
    return 0;
}

}  // namespace velmora::drawserver
