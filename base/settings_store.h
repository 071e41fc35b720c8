#pragma once

#include <string>

namespace velmora {

// Where the user's choices are kept between runs, by key. A failed write is
// the store's to tell the user; the choice stays in force for the run.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored value, or defaultText when there is none.
    virtual std::string read(const std::string& key, const std::string& defaultText) const = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;
};

}  // namespace velmora
