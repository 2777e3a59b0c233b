// Starts a program on the current X display and reports when its first window was mapped and,
// after a settling time, the proportional set size (PSS) of the program's whole process tree.
//
//   startup_probe <settle-seconds> <program> [arguments...]
//
// Prints one line: first_window_ms=<ms> pss_kib=<KiB> processes=<n>, then one line per process
// of the tree (pid, PSS, command), so a reader can see where the memory goes.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

    double firstWindowMs = -1;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (firstWindowMs < 0) {
        if (poll(&watch, 1, 60000) <= 0)
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && firstWindowMs < 0) {
                firstWindowMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            }
            std::free(event);
        }
    }

    sleep(settleSeconds);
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
    std::printf("first_window_ms=%.1f pss_kib=%ld processes=%zu\n", firstWindowMs, total,
                lines.size());
    for (const std::string &line : lines)
        std::printf("%s\n", line.c_str());

    kill(-child, SIGTERM);
    sleep(1);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return firstWindowMs < 0 ? 1 : 0;
}
