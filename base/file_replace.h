#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace velmora {

// Writes `bytes` to a temporary file beside `path` (its name with
// `temporarySuffix` added) and renames that over `path`, so a reader finds
// the old file or the whole new one, never a part. False when it could not,
// with the reason in `whyNot`; the temporary file is gone then.
//
// A path naming something other than a file or a folder (a terminal, a pipe,
// /dev/null) has nothing to replace: the bytes go to it directly.
bool replaceFileContents(const std::filesystem::path& path, const std::string& bytes, std::string& whyNot,
                         const char* temporarySuffix = ".tmp");

// The same for contents too large to gather first: `write` writes them into
// the stream as it goes. A stream that has failed by the time it returns
// counts as a failed write.
bool replaceFileContents(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                         std::string& whyNot, const char* temporarySuffix = ".tmp");

}  // namespace velmora
