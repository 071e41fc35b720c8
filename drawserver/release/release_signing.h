#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/ed25519_key.h"

namespace velmora::drawserver {

struct ServerOptions;

// The key velmora-server signs with: the PEM file named, else the bundled
// server's test key. usedTestKey tells which.
std::optional<Ed25519PrivateKey> loadSigningKey(const std::string& keyFile, bool& usedTestKey, std::string& error);

// The signed manifest of a release file's bytes.
std::string manifestFor(std::string_view fileBytes, const std::string& program, const std::string& version,
                        const Ed25519PrivateKey& key);

// velmora-server --sign FILE --version V [--update-key KEY.pem] [--program NAME]:
// writes FILE.manifest beside FILE. The exit code; `report` says what was
// written, `error` why nothing was.
int signReleaseFile(const ServerOptions& options, std::string& report, std::string& error);

}  // namespace velmora::drawserver
