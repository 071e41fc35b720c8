#pragma once

#include <optional>
#include <string>

namespace velmora {

// The desktop's dialog for choosing where to save a file.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // The path the user chose (UTF-8), or none when the dialog was cancelled.
    // suggestedName is offered as the file name.
    virtual std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& suggestedName) = 0;
};

}  // namespace velmora
