#pragma once

#include <string_view>

namespace velmora {

// The PEM text of the Ed25519 public key this build trusts for updates
// (chosen at build time with VELMORA_UPDATE_PUBLIC_KEY).
std::string_view releasePublicKeyPem();

// True when that key is the bundled server's test key.
bool releaseKeyIsTestKey();

}  // namespace velmora
