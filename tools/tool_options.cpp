#include "tools/tool_options.h"

#include <charconv>
#include <iostream>
#include <system_error>
#include <utility>

namespace velmora {

int usageError(std::string_view program, std::string_view message)
{
    std::cerr << program << ": " << message << " (see --help)\n";
    return kToolExitError;
}

bool parseWholeNumber(std::string_view text, std::uint64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

ToolOptions::ToolOptions(std::string program, std::string usage)
    : m_program(std::move(program))
    , m_usage(std::move(usage))
{
}

void ToolOptions::addFlag(std::string name, bool& set)
{
    m_options.push_back({std::move(name), &set, {}});
}

void ToolOptions::addOption(std::string name, ValueHandler take)
{
    m_options.push_back({std::move(name), nullptr, std::move(take)});
}

void ToolOptions::addNumber(std::string name, std::uint64_t least, std::uint64_t most, std::string mustBe,
    std::function<void(std::uint64_t)> take)
{
    ValueHandler read = [name, least, most, mustBe = std::move(mustBe), take = std::move(take)](
                            const std::string& value) -> std::string {
        std::uint64_t number = 0;
        if (!parseWholeNumber(value, number) || number < least || number > most) {
            return name + " must be " + mustBe + ", not \"" + value + "\"";
        }
        take(number);
        return {};
    };
    addOption(std::move(name), std::move(read));
}

const ToolOptions::Option* ToolOptions::find(const std::string& name) const
{
    for (const Option& option : m_options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

std::optional<int> ToolOptions::parse(int argc, char** argv)
{
    bool seenHistory = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (seenHistory) {
                return usageError(m_program,
                    "only one history file may be given, found \"" + m_historyPath + "\" and \"" + arg + "\"");
            }
            m_historyPath = arg;
            seenHistory = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << m_usage;
            return 0;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const Option* option = find(name);
        if (!option) {
            return usageError(m_program, "unknown option \"" + name + "\"");
        }
        if (option->flag) {
            if (hasValue) {
                return usageError(m_program, name + " takes no value");
            }
            *option->flag = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                return usageError(m_program, name + " needs a value");
            }
            value = argv[++i];
        }
        if (const std::string problem = option->take(value); !problem.empty()) {
            return usageError(m_program, problem);
        }
    }
    if (!seenHistory) {
        return usageError(m_program, "no history file given");
    }
    return std::nullopt;
}

}  // namespace velmora
