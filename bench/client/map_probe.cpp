// map_probe: starts a program and reports, from the X server's own events,
// how long after the program's start each of its top-level windows was
// mapped, until a window of a given size appears.
//
//   map_probe --size WxH --out FILE [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// The probe becomes PROGRAM (same process id, so the caller's $! is the
// program); a detached watcher, connected to the display before the program
// starts, writes to FILE one line per top-level map:
//   map MS WxH
// after a first line "exec T0" (T0: the start on the monotonic clock, in ms,
// to line up with other timestamps), and finally one of
//   target MS        a window of the wanted size was mapped MS after exec
//   cpu MAIN WAIT ALL    followed by, at that moment, the CPU time of the
//                    program's main thread, the time that thread waited for
//                    a CPU (run queue), and the CPU time of all its live
//                    threads, in ms (from /proc/PID/task/*/schedstat)
//   timeout          none within the time limit
//   gone             the program ended first
//   exec-failed      the program could not be started
// MS counts from just before execvp, on the monotonic clock.

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void usage()
{
    std::fprintf(stderr, "usage: map_probe --size WxH --out FILE [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
}

// The program is alive and not yet a zombie.
bool alive(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    char buf[512] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* close = std::strrchr(buf, ')');
    return close && close[1] == ' ' && close[2] != 'Z' && close[2] != 'X';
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

void writeCpu(FILE* out, pid_t program)
{
    const std::string tasks = "/proc/" + std::to_string(program) + "/task/";
    double mainRun = 0;
    double mainWait = 0;
    if (!readSchedstat(tasks + std::to_string(program) + "/schedstat", mainRun, mainWait))
        return;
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
    std::fprintf(out, "cpu %.1f %.1f %.1f\n", mainRun / 1e6, mainWait / 1e6, all / 1e6);
}

int watch(xcb_connection_t* conn, int startPipe, pid_t program, unsigned wantW, unsigned wantH, double timeoutMs,
          FILE* out)
{
    double t0 = 0;
    if (read(startPipe, &t0, sizeof t0) != sizeof t0) {
        std::fprintf(out, "exec-failed\n");
        return 1;
    }
    std::fprintf(out, "exec %.1f\n", t0);
    const int xfd = xcb_get_file_descriptor(conn);
    bool pipeOpen = true;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            const double at = nowMs() - t0;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                xcb_get_geometry_reply_t* geo =
                    xcb_get_geometry_reply(conn, xcb_get_geometry(conn, map->window), nullptr);
                if (geo) {
                    std::fprintf(out, "map %.1f %ux%u%s\n", at, unsigned(geo->width), unsigned(geo->height),
                                 map->override_redirect ? " popup" : "");
                    const bool hit = geo->width == wantW && geo->height == wantH && !map->override_redirect;
                    std::free(geo);
                    if (hit) {
                        std::fprintf(out, "target %.1f\n", at);
                        writeCpu(out, program);
                        std::free(event);
                        return 0;
                    }
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(conn)) {
            std::fprintf(out, "error: lost the display connection\n");
            return 1;
        }
        if (nowMs() - t0 > timeoutMs) {
            std::fprintf(out, "timeout\n");
            return 1;
        }
        pollfd fds[2] = {{xfd, POLLIN, 0}, {pipeOpen ? startPipe : -1, POLLIN, 0}};
        poll(fds, 2, 100);
        if (pipeOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            double failed = 0;
            if (read(startPipe, &failed, sizeof failed) == sizeof failed) {
                std::fprintf(out, "exec-failed\n");
                return 1;
            }
            pipeOpen = false;  // closed by exec: the program runs
        }
        if (!pipeOpen && !alive(program)) {
            std::fprintf(out, "gone\n");
            return 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned wantW = 0;
    unsigned wantH = 0;
    const char* outPath = nullptr;
    double timeoutMs = 60000;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        if (arg == "--size") {
            if (std::sscanf(argv[++i], "%ux%u", &wantW, &wantH) != 2) {
                usage();
                return 2;
            }
        } else if (arg == "--out") {
            outPath = argv[++i];
        } else if (arg == "--timeout") {
            timeoutMs = std::atof(argv[++i]) * 1000.0;
        } else {
            usage();
            return 2;
        }
    }
    if (i >= argc || !outPath || wantW == 0 || wantH == 0) {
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
        _exit(watch(conn, startPipe[0], program, wantW, wantH, timeoutMs, out));
    }
    waitpid(child, nullptr, 0);
    close(startPipe[0]);
    std::fclose(out);

    const double t0 = nowMs();
    if (write(startPipe[1], &t0, sizeof t0) != sizeof t0)
        return 2;
    execvp(argv[i], argv + i);
    const double failed = -1;
    const int execErrno = errno;
    if (write(startPipe[1], &failed, sizeof failed) != sizeof failed) {
        // The watcher times out instead.
    }
    std::fprintf(stderr, "map_probe: cannot start %s: %s\n", argv[i], std::strerror(execErrno));
    return 127;
}
