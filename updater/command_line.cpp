/*
 * Turns the updater's argument list into UpdaterArguments. A lone argument containing a blank or a
 * quote is first split by splitCommandLine. Five positional values then fill the named fields in
 * order, and any further values are collected as the program's own arguments.
 */
#include "updater/command_line.h"

#include "base/command_line.h"

namespace velmora {

std::vector<std::string> splitCommandLine(std::string_view text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char c : text) {
        // A quote toggles grouping and starts an argument even when nothing is inside, so "" gives
        // an empty argument and a"b c"d gives the single argument ab cd.
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

std::optional<UpdaterArguments> readUpdaterArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> values = arguments;
    // Splitting happens only when there is exactly one value and it holds a blank or a quote;
    // several values are taken as already split.
    if (values.size() == 1 && values.front().find_first_of(" \t\"") != std::string::npos) {
        values = splitCommandLine(values.front());
    }
    UpdaterArguments read;
    const auto into = [](std::string& field) {
        return [&field](const std::string& value) {
            field = value;
            return std::string();
        };
    };
    const std::string missing = "fewer than five values";
    Command command;
    command.positional("软件名", into(read.softwareName), missing)
        .positional("当前版本", into(read.currentVersion), missing)
        .positional("新版本", into(read.newVersion), missing)
        .positional("下载地址", into(read.downloadUrl), missing)
        .positional("程序文件名", into(read.programFileName), missing)
        .rest([&read](const std::string& value) {
            read.programArguments.push_back(value);
            return std::string();
        });
    // Any reading failure, such as fewer than five values, gives no arguments; its message is
    // dropped.
    if (!readCommandLine(command, values)) {
        return std::nullopt;
    }
    return read;
}

}  // namespace velmora
