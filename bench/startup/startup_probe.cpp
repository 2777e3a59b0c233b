// Starts a program on the current X display and reports when its windows came up and, after a
// settling time, the proportional set size (PSS) of the program's whole process tree.
//
//   startup_probe <settle-seconds> <program> [arguments...]
//
// Prints one line: first_window_ms=<ms> ready_ms=<ms> unpainted_ms=<ms> pss_kib=<KiB>
// processes=<n>, then one line per process of the tree (pid, PSS, command), so a reader can see
// where the memory goes.
//   - first_window_ms: from the start to the first window being mapped;
//   - ready_ms: from the start to the largest window (the program's main window) being on
//     screen with its contents painted;
//   - unpainted_ms: the longest time a window of at least MinimumWindowSize on each side spent on
//     screen still black, not yet painted by the program.
// A window counts as painted once fewer than half of eight rows across it, evenly spaced, are
// black on the screen (90 % of their pixels or more): another window over part of it, as the
// splash is, leaves it unpainted still.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Smaller windows (tool tips, menus) are left out of the painting figures.
constexpr int MinimumWindowSize = 150;
// How often the screen is looked at while the windows come up.
constexpr int SampleIntervalMs = 2;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A top-level window seen mapped, and when it was first seen painted.
struct ShownWindow
{
    double mappedMs = 0;
    double paintedMs = -1;
    int area = 0;
};

constexpr int SampledRows = 8;

// How many of the sampled rows across the window are black as the screen shows it now; -1 when
// the window is gone or too small to count.
int blackRows(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, int *area)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return -1;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    if (!origin)
        return -1;
    const int x = origin->dst_x;
    const int y = origin->dst_y;
    std::free(origin);
    *area = width * height;
    if (width < MinimumWindowSize || height < MinimumWindowSize)
        return -1;

    int blackRows = 0;
    for (int sample = 1; sample <= SampledRows; ++sample) {
        const int row = height * sample / (SampledRows + 1);
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y + row), static_cast<uint16_t>(width), 1, ~0u),
            nullptr);
        if (!image)
            return -1;
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
        const int count = xcb_get_image_data_length(image) / 4;
        int black = 0;
        for (int i = 0; i < count; ++i)
            black += (pixels[i] & 0xffffff) == 0;
        blackRows += count > 0 && black * 10 >= count * 9;
        std::free(image);
    }
    return blackRows;
}

struct Process
{
    int parent = 0;
    std::string command;
};

std::map<int, Process> allProcesses()
{
    std::map<int, Process> processes;
    DIR *proc = opendir("/proc");
    while (dirent *entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // The command may hold spaces and brackets: the fields after it follow the last ')'.
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        Process process;
        rest >> state >> process.parent;
        process.command = line.substr(open + 1, close - open - 1);
        processes[pid] = process;
    }
    closedir(proc);
    return processes;
}

long pssKib(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value;
            return value;
        }
        rollup.ignore(1 << 12, '\n');
    }
    return 0;
}

std::set<int> tree(int root)
{
    const std::map<int, Process> processes = allProcesses();
    std::set<int> members{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, process] : processes) {
            if (!members.count(pid) && members.count(process.parent)) {
                members.insert(pid);
                grew = true;
            }
        }
    }
    return members;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <settle-seconds> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const int settleSeconds = std::atoi(argv[1]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("no X display\n", stderr);
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[2], argv + 2);
        std::perror("exec");
        _exit(127);
    }

    // Watches the windows come up until the settling time is over.
    double firstWindowMs = -1;
    std::map<xcb_window_t, ShownWindow> windows;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    const auto settled = started + std::chrono::seconds(settleSeconds);
    while (Clock::now() < settled) {
        poll(&watch, 1, SampleIntervalMs);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                const double now = millisecondsSince(started);
                if (firstWindowMs < 0)
                    firstWindowMs = now;
                windows[map->window] = ShownWindow{now, -1, 0};
            } else if (type == XCB_UNMAP_NOTIFY) {
                // A window taken down before it was painted (a reparenting window manager's
                // stand-in) counts for nothing.
                const auto *unmap = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
                const auto found = windows.find(unmap->window);
                if (found != windows.end() && found->second.paintedMs < 0)
                    windows.erase(found);
            }
            std::free(event);
        }
        for (auto &[window, shown] : windows) {
            if (shown.paintedMs >= 0)
                continue;
            const int black = blackRows(connection, screen->root, window, &shown.area);
            if (black >= 0 && black * 2 < SampledRows)
                shown.paintedMs = millisecondsSince(started);
        }
    }
    double readyMs = -1;
    double unpaintedMs = 0;
    int largest = 0;
    for (const auto &[window, shown] : windows) {
        if (shown.area < MinimumWindowSize * MinimumWindowSize)
            continue;
        const double painted = shown.paintedMs >= 0 ? shown.paintedMs : millisecondsSince(started);
        unpaintedMs = std::max(unpaintedMs, painted - shown.mappedMs);
        if (shown.area > largest) {
            largest = shown.area;
            readyMs = shown.paintedMs;
        }
    }

    const std::map<int, Process> processes = allProcesses();
    long total = 0;
    std::vector<std::string> lines;
    for (const int pid : tree(child)) {
        const long pss = pssKib(pid);
        total += pss;
        const auto found = processes.find(pid);
        lines.push_back("  " + std::to_string(pid) + " " + std::to_string(pss) + " KiB " +
                        (found == processes.end() ? "" : found->second.command));
    }
    std::printf("first_window_ms=%.1f ready_ms=%.1f unpainted_ms=%.1f pss_kib=%ld processes=%zu\n",
                firstWindowMs, readyMs, unpaintedMs, total, lines.size());
    for (const std::string &line : lines)
        std::printf("%s\n", line.c_str());

    kill(-child, SIGTERM);
    sleep(1);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return firstWindowMs < 0 ? 1 : 0;
}
