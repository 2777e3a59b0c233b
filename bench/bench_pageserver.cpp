// A fast local page server for the watcher benchmarks, so that the server is never what
// limits the client being measured. Listens on 127.0.0.1, prints its port, and answers
//   GET /page/N  with a body of N bytes,
//   GET /post/I  with a body of 16 to 24 KiB that depends on I,
// each with Content-Length and "Connection: close", then closes the connection. One thread
// per connection; it runs until its standard input closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::vector<char> Filler(1 << 20, 'x');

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

} // namespace

int main()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 1024) != 0) {
        std::perror("bench_pageserver");
        return 1;
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::thread([] {
        char byte;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
        std::exit(0);
    }).detach();
    for (;;) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd >= 0)
            std::thread(serve, fd).detach();
    }
}
