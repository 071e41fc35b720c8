/*
 * Defines velmora-server's command line. serverCommand builds one option table whose handlers
 * write straight into a ServerOptions, and the same table both parses arguments and prints the
 * help text. parseServerOptions runs the table over the arguments, then applies the one
 * cross-option rule: --sign needs an explicit --version. serverUsage builds the table over a
 * throwaway ServerOptions only to get its help. defaultDbPath picks the store location from the
 * environment.
 */
#include "drawserver/server_options.h"

#include <cstdlib>

#include "base/command_line.h"

namespace velmora::drawserver {
namespace {

// One day in seconds, the largest --interval accepted.
constexpr std::int64_t kMaxInterval = 24 * 60 * 60;

// Digits only and at most ten, so the value stays far inside int64 before the range test. With 1
// to 86400, "300" passes while "0" and "+5" fail. value may be written even when false is
// returned.
bool readInteger(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    if (text.empty() || text.size() > 10) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// "ADDR:PORT", "[V6ADDR]:PORT".
bool readListen(const std::string& text, std::string& address, unsigned short& port)
{
    // rfind takes the port after the last colon, since IPv6 addresses contain colons: "[::1]:8080"
    // gives host "::1" and port 8080.
    const std::size_t colon = text.rfind(':');
    // A colon at the start means there is no host.
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        // A bracketed host needs at least one character inside the brackets.
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false;
    }
    std::int64_t value = 0;
    // The range includes 0, so port 0 is accepted.
    if (!readInteger(text.substr(colon + 1), 0, 65535, value)) {
        return false;
    }
    // Address and port are written only after both parts read, so a bad --listen leaves the
    // defaults in place.
    address = host;
    port = static_cast<unsigned short>(value);
    return true;
}

// A text value; empty is refused with "NAME needs a file name" or "NAME needs a value".
OptionRow textOption(std::string name, std::string valueName, std::string help, std::string& into, bool file,
    bool* given = nullptr)
{
    const std::string empty = name + (file ? " needs a file name" : " needs a value");
    // into and given are held by reference or pointer, so they must outlive the Command. The error
    // text is copied in.
    TakeValue take = [&into, empty, given](const std::string& value) {
        if (value.empty()) {
            return empty;
        }
        into = value;
        if (given != nullptr) {
            *given = true;
        }
        // An empty string means the value was accepted; any other text is the error.
        return std::string();
    };
    return valueOption(std::move(name), std::move(valueName), std::move(help), std::move(take));
}

// versionGiven lets the parse tell an explicit --version apart from the default "1.15".
Command serverCommand(ServerOptions& options, bool& versionGiven)
{
    return Command({
        valueOption("--listen", "ADDR:PORT", "where to listen (default 127.0.0.1:19200)",
            [&options](const std::string& value) {
                if (!readListen(value, options.listenAddress, options.port)) {
                    return "--listen wants ADDR:PORT, for example 127.0.0.1:19200, not \"" + value + "\"";
                }
                return std::string();
            }),
        textOption("--db", "FILE",
            "the draw store (default $XDG_DATA_HOME/velmora/draws.sqlite,\n"
            "else ~/.local/share/velmora/draws.sqlite)",
            options.dbPath, true),
        valueOption("--interval", "SECONDS", "time between draws, 1 to 86400 (default 300)",
            [&options](const std::string& value) {
                std::int64_t seconds = 0;
                if (!readInteger(value, 1, kMaxInterval, seconds)) {
                    return "--interval wants whole seconds from 1 to " + std::to_string(kMaxInterval) + ", not \""
                        + value + "\"";
                }
                options.intervalSeconds = seconds;
                return std::string();
            }),
        textOption("--version", "TEXT", "the newest program version announced by init (default 1.15)",
            options.version, false, &versionGiven),
        textOption("--update-file", "FILE",
            "offer FILE for download at the update address, with a manifest\n"
            "signed for --version",
            options.updateFile, true),
        textOption("--update-key", "KEY.pem",
            "sign update manifests with this Ed25519 private key (default:\n"
            "the bundled server's TEST key, data/keys/)",
            options.updateKey, true),
        textOption("--program", "NAME", "the program a manifest names (default Velmora)", options.programName, false),
        textOption("--import", "FILE", "load draws from a history CSV file before serving", options.importFile, true),
        valueOption("--threads", "N", "network threads (default: one per processor core)",
            [&options](const std::string& value) {
                std::int64_t number = 0;
                if (!readInteger(value, 1, 64, number)) {
                    return "--threads wants a number from 1 to 64, not \"" + value + "\"";
                }
                options.threads = int(number);
                return std::string();
            }),
        helpOption("-h,--help", "show this text"),
        textOption("--sign", "FILE", {}, options.signFile, true),
    });
}

constexpr const char* kUsageHead =
    "Usage: velmora-server [options]\n"
    "Serves PK10 draws to Velmora: the handshake and the functions init, newestdraw and\n"
    "select_draw, the latest period, a web page of the latest draws and an update download.\n"
    "\n";
constexpr const char* kUsageTail =
    "\n"
    "velmora-server --sign FILE --version V [--update-key KEY.pem] [--program NAME]\n"
    "  writes FILE.manifest, the signed description of a release file, and ends\n";
// The column where option descriptions begin in the help text.
constexpr std::size_t kHelpColumn = 23;

}  // namespace

ParsedOptions parseServerOptions(const std::vector<std::string>& args)
{
    ParsedOptions parsed;
    bool versionGiven = false;
    const Result<CommandLineReading> reading = readCommandLine(serverCommand(parsed.options, versionGiven), args);
    if (!reading) {
        parsed.error = reading.failure().message;
    } else if (reading->help) {
        parsed.help = true;
    } else if (!parsed.options.signFile.empty() && !versionGiven) {
        parsed.error = "--sign needs the release's --version";
    }
    return parsed;
}

std::string serverUsage()
{
    // The handlers never run here; the options only let the table be built.
    ServerOptions unused;
    bool versionGiven = false;
    return kUsageHead + serverCommand(unused, versionGiven).optionHelp(kHelpColumn) + kUsageTail;
}

std::optional<std::string> defaultDbPath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is used only when it is an absolute path; an empty or relative value falls
    // through to HOME.
    if (dataHome && dataHome[0] == '/') {
        return std::string(dataHome) + "/velmora/draws.sqlite";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        return std::string(home) + "/.local/share/velmora/draws.sqlite";
    }
    // When neither variable gives a path, there is no default location.
    return std::nullopt;
}

}  // namespace velmora::drawserver
