// A fast local page server for the watcher benchmarks, so that the server is never what
// limits the client being measured. Listens on 127.0.0.1, prints its port, and answers
//   GET /page/N  with a body of N bytes,
//   GET /post/I  with a body of 16 to 24 KiB that depends on I,
// each with Content-Length and "Connection: close", then closes the connection. One thread
// per connection; it runs until its standard input closes.
//
// Given a host count N, it listens on 127.0.0.1 to 127.0.0.N on one port, each address a host
// of its own, and when its standard input closes prints for each host the requests it had and
// the smallest time between two of them, in milliseconds, on standard error:
//   HOST REQUESTS SMALLEST_GAP_MS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::vector<char> Filler(1 << 20, 'x');

// When each host had its requests, by the address they came to.
std::mutex arrivalsLock;
std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> arrivals;

void recordArrival(int fd)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length);
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, host, sizeof host);
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> lock(arrivalsLock);
    arrivals[host].push_back(now);
}

void printSpacing()
{
    const std::lock_guard<std::mutex> lock(arrivalsLock);
    for (auto &[host, times] : arrivals) {
        std::sort(times.begin(), times.end());
        double smallest = -1;
        for (size_t i = 1; i < times.size(); ++i) {
            const double gap =
                std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count();
            smallest = smallest < 0 ? gap : std::min(smallest, gap);
        }
        std::fprintf(stderr, "%s %zu %.1f\n", host.c_str(), times.size(), smallest);
    }
}

int listenOn(in_addr_t host, int port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 1024) != 0) {
        std::perror("bench_pageserver");
        std::exit(1);
    }
    return listener;
}

// Only a server of several hosts keeps the arrivals; the plain one runs as it always did.
bool countArrivals = false;

long long bodySizeFor(const std::string &target)
{
    if (target.rfind("/page/", 0) == 0)
        return std::atoll(target.c_str() + 6);
    if (target.rfind("/post/", 0) == 0)
        return 16 * 1024 + (std::atoll(target.c_str() + 6) * 7919) % (8 * 1024 + 1);
    return 0;
}

bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

void serve(int fd)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            close(fd);
            return;
        }
        request.append(buffer, size_t(got));
    }
    if (countArrivals)
        recordArrival(fd);
    const size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    long long remaining = bodySizeFor(target);
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                               std::to_string(remaining) + "\r\nConnection: close\r\n\r\n";
    bool ok = sendAll(fd, header.data(), header.size());
    while (ok && remaining > 0) {
        const size_t piece = size_t(std::min<long long>(remaining, (long long)Filler.size()));
        ok = sendAll(fd, Filler.data(), piece);
        remaining -= (long long)piece;
    }
    close(fd);
}

void acceptOn(int listener)
{
    for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd >= 0)
            std::thread(serve, fd).detach();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const int hosts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    countArrivals = argc > 1;
    std::vector<int> listeners{listenOn(INADDR_LOOPBACK, 0)};
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listeners.front(), reinterpret_cast<sockaddr *>(&address), &length);
    const int port = ntohs(address.sin_port);
    for (int host = 2; host <= hosts; ++host)
        listeners.push_back(listenOn(INADDR_LOOPBACK + host - 1, port));
    std::printf("%d\n", port);
    std::fflush(stdout);

    std::thread([] {
        char byte;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
        if (countArrivals)
            printSpacing();
        std::exit(0);
    }).detach();
    for (size_t i = 1; i < listeners.size(); ++i)
        std::thread(acceptOn, listeners[i]).detach();
    acceptOn(listeners.front());
}
