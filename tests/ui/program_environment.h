#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/app_environment.h"
#include "shell/board_plan_service.h"

namespace velmora::testing {

// The whole program's environment in a test: its files in `folder`, the
// server reached through the access `makeServer` makes, at `url` and then at
// `fallbackUrl`, and the board's plans.
inline AppEnvironment programEnvironment(const std::filesystem::path& folder,
                                         decltype(AppEnvironment::makeServerAccess) makeServer,
                                         std::string url = "http://primary.invalid/",
                                         std::string fallbackUrl = "http://fallback.invalid/")
{
    AppEnvironment environment;
    environment.programFile = folder / "velmora";
    environment.workingDirectory = folder;
    environment.primaryServerUrl = std::move(url);
    environment.fallbackServerUrl = std::move(fallbackUrl);
    environment.makeServerAccess = std::move(makeServer);
    environment.makePlanService = [](MessageSink& messages, const std::vector<DrawRecord>& history) {
        return std::make_unique<BoardPlanService>(messages, history);
    };
    return environment;
}

}  // namespace velmora::testing
