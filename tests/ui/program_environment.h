#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/app_environment.h"

namespace velmora::testing {

// The whole program's environment in a test: its files in `folder`, the
// server reached through the access `makeServer` makes, at `url` and then at
// `fallbackUrl`.
inline AppEnvironment programEnvironment(const std::filesystem::path& folder,
                                         decltype(AppEnvironment::makeServerAccess) makeServer,
                                         std::string url = "http://primary.invalid/",
                                         std::string fallbackUrl = "http://fallback.invalid/")
{
    AppEnvironment environment;
    environment.programFile = folder / "velmora";
    environment.workingDirectory = folder;
    environment.configDirectory = folder / "config";
    environment.primaryServerUrl = std::move(url);
    environment.fallbackServerUrl = std::move(fallbackUrl);
    environment.makeServerAccess = std::move(makeServer);
    return environment;
}

}  // namespace velmora::testing
