#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/save_dialog.h"

namespace velmora::testing {

// Answers the save dialog with a path the test sets (none: cancelled).
class RecordingSaveDialog : public SaveDialog {
public:
    std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& suggestedName) override
    {
        captions.push_back(caption);
        suggestedNames.push_back(suggestedName);
        return answer;
    }

    std::optional<std::string> answer;
    std::vector<std::string> captions;
    std::vector<std::string> suggestedNames;
};

}  // namespace velmora::testing
