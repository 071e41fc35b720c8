#pragma once

#include <string_view>

namespace velmora {

// The bundled velmora-server's TEST key pair (data/keys/). Its private half is
// public, so a signature made with it proves nothing to a build that trusts
// another key.
std::string_view bundledTestPrivateKeyPem();
std::string_view bundledTestPublicKeyPem();

}  // namespace velmora
