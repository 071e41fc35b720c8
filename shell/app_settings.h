#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"
#include "base/settings_store.h"
#include "base/utf8.h"

namespace velmora {

// One section of a profile (INI) file: "[section]" lines, "key=value" lines.
// The file is stored in GBK; texts are UTF-8 here. Section and key names
// compare without regard to ASCII case. Writing changes only the one line of
// the key (or adds it) and keeps every other byte of the file as it was.
class AppSettings {
public:
    AppSettings(std::filesystem::path file, std::string section);

    // The value, or defaultText when the file, the section or the key is
    // missing or the file cannot be read.
    std::string read(const std::string& key, const std::string& defaultText) const;
    // Writes key=value, creating the file and the section when needed. A
    // failure says why; the file is then left as it was.
    Status write(const std::string& key, const std::string& value) const;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::string m_section;
};

// "配置.ini" in directory.
std::filesystem::path settingsFileIn(const std::filesystem::path& directory);

// The settings file of a run: a "配置.ini" already in the working folder (a
// portable install) is the one read and written; otherwise the one in the
// user's configuration folder.
std::filesystem::path chooseSettingsFile(const std::filesystem::path& workingDirectory,
                                         const std::filesystem::path& configDirectory);

// The program's settings in their file. A write that fails is told once a
// run, through `tell`, naming the file and the reason; the value stays in
// force for the run.
class SettingsFile : public SettingsStore {
public:
    SettingsFile(std::filesystem::path file, std::string section, std::function<void(const std::string&)> tell);

    std::string read(const std::string& key, const std::string& defaultText) const override;
    void write(const std::string& key, const std::string& value) override;

    const std::filesystem::path& path() const { return m_settings.file(); }

private:
    AppSettings m_settings;
    std::function<void(const std::string&)> m_tell;
    bool m_told = false;
};

// Gives the file exactly the hidden attribute (clearing read-only and archive)
// on Windows, whether or not it exists; elsewhere files have no such
// attribute and nothing happens.
void markSettingsFileHidden(const std::filesystem::path& file);

}  // namespace velmora
