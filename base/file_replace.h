#pragma once

#include <filesystem>
#include <string>

namespace velmora {

// Writes `bytes` to a temporary file beside `path` (its name with
// `temporarySuffix` added) and renames that over `path`, so a reader finds
// the old file or the whole new one, never a part. False when it could not,
// with the reason in `whyNot`; the temporary file is gone then.
bool replaceFileContents(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot,
                         const char* temporarySuffix = ".tmp");

}  // namespace velmora
