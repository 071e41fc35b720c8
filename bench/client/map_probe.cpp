// map_probe: starts a program and reports, from the X server's own events,
// how long after the program's start each of its top-level windows was
// created, mapped, unmapped and destroyed, and when its main window (the
// window of a given size) was mapped for the last time. It can also close
// that window the way a window manager does and time the program's exit.
//
//   map_probe --size WxH --out FILE [--timeout SECONDS] [--quiet MS]
//             [--close map|signal] -- PROGRAM [ARGS...]
//
// The probe becomes PROGRAM (same process id, so the caller's $! is the
// program); a detached watcher, connected to the display before the program
// starts, writes to FILE, after a first line "exec T0" (T0: the start on the
// monotonic clock, in ms, to line up with other timestamps) and
// "watcher PID", one line per event of a top-level window:
//   create MS WIN WxH
//   map MS WIN WxH [popup]
//   unmap MS WIN
//   destroy MS WIN
// Once a window of the wanted size has been mapped and no window has been
// mapped, unmapped or destroyed for --quiet ms (default 1000), it writes
//   maps N           windows of the wanted size mapped so far
//   recreated N      mapped windows destroyed and followed by a new window
//                    of the same size
//   target MS        the last map of a window of the wanted size
//   cpu MAIN WAIT ALL    at that map: the CPU time of the program's main
//                    thread, the time that thread waited for a CPU (run
//                    queue) and the CPU time of all its live threads, in ms
//                    (from /proc/PID/task/*/schedstat)
// With --close it then sends that window WM_DELETE_WINDOW (with "signal",
// once the watcher gets SIGUSR1; with "map", at once, without waiting for
// the quiet time) and writes
//   lifetime MAPS RECREATED  the counts above over the program's whole run
//   close UNMAP EXIT     ms from the request to the window's unmap and to
//                        the program's exit
// Or instead, at any point:
//   timeout          no window of the wanted size within the time limit
//                    (--timeout, 60 s), or no exit within it after a close
//   gone             the program ended first
//   exec-failed      the program could not be started
// MS counts from just before execvp, on the monotonic clock.

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class CloseMode { None, AtMap, OnSignal };

struct Options {
    unsigned wantW = 0;
    unsigned wantH = 0;
    double timeoutMs = 60000;
    double quietMs = 1000;
    CloseMode close = CloseMode::None;
};

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void usage()
{
    std::fprintf(stderr, "usage: map_probe --size WxH --out FILE [--timeout SECONDS] [--quiet MS]"
                         " [--close map|signal] -- PROGRAM [ARGS...]\n");
}

// Nanoseconds on a CPU and waiting for one, from a schedstat file.
bool readSchedstat(const std::string& path, double& runNs, double& waitNs)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    unsigned long long run = 0;
    unsigned long long wait = 0;
    const bool ok = std::fscanf(f, "%llu %llu", &run, &wait) == 2;
    std::fclose(f);
    runNs = double(run);
    waitNs = double(wait);
    return ok;
}

// "cpu MAIN WAIT ALL" of the program now; empty when it is gone.
std::string cpuLine(pid_t program)
{
    const std::string tasks = "/proc/" + std::to_string(program) + "/task/";
    double mainRun = 0;
    double mainWait = 0;
    if (!readSchedstat(tasks + std::to_string(program) + "/schedstat", mainRun, mainWait))
        return {};
    double all = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            double run = 0;
            double wait = 0;
            if (entry->d_name[0] != '.' && readSchedstat(tasks + entry->d_name + "/schedstat", run, wait))
                all += run;
        }
        closedir(dir);
    }
    char line[96];
    std::snprintf(line, sizeof line, "cpu %.1f %.1f %.1f\n", mainRun / 1e6, mainWait / 1e6, all / 1e6);
    return line;
}

xcb_atom_t atom(xcb_connection_t* conn, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// What a window manager sends when the user closes a window.
void requestClose(xcb_connection_t* conn, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(conn, "WM_PROTOCOLS");
    message.data.data32[0] = atom(conn, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(conn);
}

struct WindowRecord {
    unsigned width = 0;
    unsigned height = 0;
    bool mapped = false;
};

// Follows the program's top-level windows from the events on the root.
class Watch {
public:
    Watch(xcb_connection_t* conn, pid_t program, const Options& options, double t0, FILE* out)
        : m_conn(conn), m_program(program), m_options(options), m_t0(t0), m_out(out)
    {
    }

    // Returns the watcher's exit code.
    int run(int startPipe, int signals)
    {
        const int xfd = xcb_get_file_descriptor(m_conn);
        const int exitFd = int(syscall(SYS_pidfd_open, m_program, 0));
        bool pipeOpen = true;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                take(event);
                std::free(event);
                if (m_closeSent < 0 && m_options.close == CloseMode::AtMap && m_target != 0)
                    sendClose();
            }
            if (xcb_connection_has_error(m_conn)) {
                std::fprintf(m_out, "error: lost the display connection\n");
                return 1;
            }
            const double now = nowMs() - m_t0;
            if (!m_reported && m_target != 0 && now - m_lastChange >= m_options.quietMs) {
                report();
                if (m_options.close == CloseMode::None)
                    return 0;
            }
            // The limit holds for the start, and again from a close request.
            const bool late = m_closeSent >= 0 ? now - m_closeSent > m_options.timeoutMs
                                               : !m_reported && now > m_options.timeoutMs;
            if (late) {
                std::fprintf(m_out, "timeout\n");
                return 1;
            }
            pollfd fds[4] = {{xfd, POLLIN, 0},
                             {pipeOpen ? startPipe : -1, POLLIN, 0},
                             {m_options.close == CloseMode::OnSignal ? signals : -1, POLLIN, 0},
                             {exitFd, POLLIN, 0}};
            poll(fds, 4, 20);
            if (pipeOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
                double failed = 0;
                if (read(startPipe, &failed, sizeof failed) == sizeof failed) {
                    std::fprintf(m_out, "exec-failed\n");
                    return 1;
                }
                pipeOpen = false;  // closed by exec: the program runs
            }
            if (fds[2].revents & POLLIN) {
                signalfd_siginfo info{};
                if (read(signals, &info, sizeof info) == sizeof info && m_closeSent < 0 && m_target != 0)
                    sendClose();
            }
            if (!pipeOpen && ((fds[3].revents & POLLIN) || (exitFd < 0 && kill(m_program, 0) != 0))) {
                const double at = nowMs() - m_t0;
                if (m_closeSent < 0) {
                    std::fprintf(m_out, "gone\n");
                    return 1;
                }
                if (!m_reported)
                    report();
                std::fprintf(m_out, "lifetime %d %d\n", m_maps, m_recreated);
                std::fprintf(m_out, "close %.1f %.1f\n", m_closedUnmap >= 0 ? m_closedUnmap - m_closeSent : -1.0,
                             at - m_closeSent);
                return 0;
            }
        }
    }

private:
    void take(const xcb_generic_event_t* event)
    {
        const double at = nowMs() - m_t0;
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            m_windows[create->window] = WindowRecord{create->width, create->height, false};
            std::fprintf(m_out, "create %.1f 0x%x %ux%u\n", at, create->window, unsigned(create->width),
                         unsigned(create->height));
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            auto found = m_windows.find(configure->window);
            if (found != m_windows.end()) {
                found->second.width = configure->width;
                found->second.height = configure->height;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            WindowRecord& window = m_windows[map->window];
            window.mapped = true;
            std::fprintf(m_out, "map %.1f 0x%x %ux%u%s\n", at, map->window, window.width, window.height,
                         map->override_redirect ? " popup" : "");
            if (auto destroyed = m_destroyedSizes.find(sizeKey(window)); destroyed != m_destroyedSizes.end()) {
                m_recreated += destroyed->second;
                m_destroyedSizes.erase(destroyed);
            }
            if (window.width == m_options.wantW && window.height == m_options.wantH && !map->override_redirect) {
                ++m_maps;
                m_target = at;
                m_targetWindow = map->window;
                m_cpu = cpuLine(m_program);
            }
            m_lastChange = at;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
            std::fprintf(m_out, "unmap %.1f 0x%x\n", at, unmap->window);
            if (m_closeSent >= 0 && unmap->window == m_targetWindow && m_closedUnmap < 0)
                m_closedUnmap = at;
            m_lastChange = at;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            std::fprintf(m_out, "destroy %.1f 0x%x\n", at, destroy->window);
            auto found = m_windows.find(destroy->window);
            if (found != m_windows.end()) {
                // Helper surfaces that were never shown do not count.
                if (found->second.mapped) {
                    ++m_destroyedSizes[sizeKey(found->second)];
                    m_lastChange = at;
                }
                m_windows.erase(found);
            }
            break;
        }
        default:
            break;
        }
    }

    static std::uint64_t sizeKey(const WindowRecord& window)
    {
        return (std::uint64_t(window.width) << 32) | window.height;
    }

    void report()
    {
        m_reported = true;
        std::fprintf(m_out, "maps %d\nrecreated %d\ntarget %.1f\n%s", m_maps, m_recreated, m_target, m_cpu.c_str());
    }

    void sendClose()
    {
        m_closeSent = nowMs() - m_t0;
        requestClose(m_conn, m_targetWindow);
    }

    xcb_connection_t* m_conn;
    pid_t m_program;
    const Options& m_options;
    double m_t0;
    FILE* m_out;
    std::map<xcb_window_t, WindowRecord> m_windows;
    // Mapped windows destroyed, by size, not yet followed by a new one.
    std::map<std::uint64_t, int> m_destroyedSizes;
    int m_maps = 0;
    int m_recreated = 0;
    double m_target = 0;
    xcb_window_t m_targetWindow = 0;
    std::string m_cpu;
    double m_lastChange = 0;
    bool m_reported = false;
    double m_closeSent = -1;
    double m_closedUnmap = -1;
};

bool parse(int argc, char** argv, Options& options, const char*& outPath, int& programArg)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--size") {
            if (std::sscanf(value, "%ux%u", &options.wantW, &options.wantH) != 2)
                return false;
        } else if (arg == "--out") {
            outPath = value;
        } else if (arg == "--timeout") {
            options.timeoutMs = std::atof(value) * 1000.0;
        } else if (arg == "--quiet") {
            options.quietMs = std::atof(value);
        } else if (arg == "--close") {
            const std::string mode = value;
            if (mode == "map")
                options.close = CloseMode::AtMap;
            else if (mode == "signal")
                options.close = CloseMode::OnSignal;
            else
                return false;
        } else {
            return false;
        }
    }
    programArg = i;
    return i < argc && outPath && options.wantW != 0 && options.wantH != 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    const char* outPath = nullptr;
    int programArg = 0;
    if (!parse(argc, argv, options, outPath, programArg)) {
        usage();
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "map_probe: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int s = 0; s < screenNumber; ++s)
        xcb_screen_next(&screens);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(conn, xcb_change_window_attributes_checked(conn, screens.data->root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::fprintf(stderr, "map_probe: cannot watch the root window\n");
        return 2;
    }
    fcntl(xcb_get_file_descriptor(conn), F_SETFD, FD_CLOEXEC);

    FILE* out = std::fopen(outPath, "w");
    if (!out) {
        std::fprintf(stderr, "map_probe: cannot write %s\n", outPath);
        return 2;
    }
    std::setvbuf(out, nullptr, _IOLBF, 0);
    fcntl(fileno(out), F_SETFD, FD_CLOEXEC);

    int startPipe[2];
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
        std::perror("map_probe: pipe");
        return 2;
    }
    const pid_t program = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("map_probe: fork");
        return 2;
    }
    if (child == 0) {
        // The watcher runs in a grandchild, so that it is nobody's child to
        // reap and the program's process tree stays the program's own.
        const pid_t watcher = fork();
        if (watcher != 0)
            _exit(watcher < 0 ? 1 : 0);
        close(startPipe[1]);
        setsid();
        sigset_t usr1;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        sigprocmask(SIG_BLOCK, &usr1, nullptr);
        const int signals = signalfd(-1, &usr1, SFD_CLOEXEC);
        double t0 = 0;
        if (read(startPipe[0], &t0, sizeof t0) != sizeof t0) {
            std::fprintf(out, "exec-failed\n");
            _exit(1);
        }
        std::fprintf(out, "exec %.1f\nwatcher %d\n", t0, int(getpid()));
        Watch watch(conn, program, options, t0, out);
        _exit(watch.run(startPipe[0], signals));
    }
    waitpid(child, nullptr, 0);
    close(startPipe[0]);
    std::fclose(out);

    const double t0 = nowMs();
    if (write(startPipe[1], &t0, sizeof t0) != sizeof t0)
        return 2;
    execvp(argv[programArg], argv + programArg);
    const double failed = -1;
    const int execErrno = errno;
    if (write(startPipe[1], &failed, sizeof failed) != sizeof failed) {
        // The watcher times out instead.
    }
    std::fprintf(stderr, "map_probe: cannot start %s: %s\n", argv[programArg], std::strerror(execErrno));
    return 127;
}
