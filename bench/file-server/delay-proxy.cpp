// SPDX-License-Identifier: GPL-3.0-or-later
// A network round trip on the loopback: a TCP proxy that hands every piece of data on to
// the other side half the given round trip after it arrived, in each direction. Pieces are
// delayed, not held back behind one another, so that many requests in flight overlap as
// they do on a real network; the order within a connection is kept.
//
// Usage: delay-proxy LISTEN_PORT TARGET_PORT ROUND_TRIP_US
// Listens on 127.0.0.1:LISTEN_PORT and connects every client to 127.0.0.1:TARGET_PORT.
// Runs in the foreground until it is killed.

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

long oneWayNs = 0;

timespec deadlineFromNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long ns = now.tv_nsec + oneWayNs;
    return {now.tv_sec + ns / 1000000000, ns % 1000000000};
}

struct Piece {
    timespec due;
    std::vector<char> data; // empty: the sender has closed its side
};

// One direction of one connection: what was read from one socket, waiting for its time
// to be written to the other.
class Direction {
public:
    Direction(int from, int to) : from_(from), to_(to) {}

    void read()
    {
        for (;;) {
            std::vector<char> data(64 * 1024);
            const ssize_t got = recv(from_, data.data(), data.size(), 0);
            data.resize(got > 0 ? static_cast<size_t>(got) : 0);
            push({deadlineFromNow(), std::move(data)});
            if (got <= 0)
                return;
        }
    }

    void write()
    {
        for (;;) {
            const Piece piece = pop();
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &piece.due, nullptr) != 0) {
            }
            if (piece.data.empty()) {
                shutdown(to_, SHUT_WR);
                return;
            }
            if (!sendAll(piece.data)) {
                // The receiver is gone: stop the sender too, so that reading ends.
                shutdown(to_, SHUT_RDWR);
                shutdown(from_, SHUT_RDWR);
            }
        }
    }

private:
    bool sendAll(const std::vector<char> &data)
    {
        for (size_t sent = 0; sent < data.size();) {
            const ssize_t put = send(to_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            sent += static_cast<size_t>(put);
        }
        return true;
    }

    void push(Piece piece)
    {
        {
            const std::lock_guard lock(mutex_);
            pieces_.push_back(std::move(piece));
        }
        arrived_.notify_one();
    }

    Piece pop()
    {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return !pieces_.empty(); });
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        return piece;
    }

    int from_;
    int to_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Piece> pieces_;
};

// Both sockets of a connection; they are closed when the last of its four threads ends.
struct Connection {
    Connection(int client, int server) : client(client), server(server), up(client, server), down(server, client) {}
    ~Connection()
    {
        close(client);
        close(server);
    }
    int client;
    int server;
    Direction up;
    Direction down;
};

void noDelay(int socket)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void serve(int client, int targetPort)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(targetPort);
    if (server == -1 || connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        std::perror("delay-proxy: connect");
        if (server != -1)
            close(server);
        close(client);
        return;
    }
    noDelay(client);
    noDelay(server);
    const auto connection = std::make_shared<Connection>(client, server);
    std::thread([connection] { connection->up.read(); }).detach();
    std::thread([connection] { connection->up.write(); }).detach();
    std::thread([connection] { connection->down.read(); }).detach();
    std::thread([connection] { connection->down.write(); }).detach();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: delay-proxy LISTEN_PORT TARGET_PORT ROUND_TRIP_US\n", stderr);
        return 2;
    }
    const int listenPort = std::atoi(argv[1]);
    const int targetPort = std::atoi(argv[2]);
    oneWayNs = std::atol(argv[3]) * 1000 / 2;
    // The default slack of 50 microseconds would lengthen every short wait noticeably;
    // the threads inherit this setting.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback(listenPort);
    if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(listener, 16) != 0) {
        std::perror("delay-proxy: listen");
        return 1;
    }
    for (;;) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client != -1)
            serve(client, targetPort);
    }
}
