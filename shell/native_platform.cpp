/*
 * Starts a program detached, with an explicit argument vector. On Windows the UTF-8 strings are
 * converted to UTF-16 and joined into one command line, each argument quoted so the child's
 * splitting gets it back. Elsewhere posix_spawn runs the program with the current environment, in
 * a new session where the flag exists. Both report only whether the start succeeded; the child is
 * neither waited on nor tracked.
 */
#include "shell/native_platform.h"

#include <chrono>
#include <ctime>

#include "base/calendar.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/types.h>
extern char** environ;
#endif

namespace velmora {

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty()) {
        return {};
    }
    // The first call measures the UTF-16 length; the second fills a buffer of exactly that size.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), size);
    return text;
}

// Quotes one argument so that the program's start-up code splits it back out
// unchanged.
void appendQuoted(std::wstring& line, const std::wstring& argument)
{
    // A non-empty argument with no blank or quote goes in as it is; an empty argument becomes a
    // pair of quotes.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Backslashes matter only before a quote: there they are doubled and one more escapes
            // the quote, so a\"b becomes "a\\\"b"; elsewhere they are copied as they are.
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    // Trailing backslashes are doubled so that they do not escape the closing quote.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

}  // namespace

bool NativeProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::wstring path = wide(program);
    std::wstring line;
    appendQuoted(line, path);
    for (const std::string& argument : arguments) {
        line += L' ';
        appendQuoted(line, wide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The path is given both as the application name and as the first quoted item of the command
    // line; DETACHED_PROCESS gives the child no share in this process's console.
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Both handles are closed at once because the child is not waited on.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

#else

bool NativeProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into texts, which stays unchanged from here on, so the pointers remain valid
    // through the spawn call.
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
#ifdef POSIX_SPAWN_SETSID
    // Its own session: the program outlives this one and its terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
#endif
    pid_t child = 0;
    // The program is run by its path, with no PATH search; posix_spawn returns 0 on success.
    const int result = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return result == 0;
}

#endif

}  // namespace velmora
