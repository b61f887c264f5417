/*
 * Resolves, connects, reads, writes and listens through POSIX sockets, with poll() bounding the
 * waits for a connection, for incoming bytes and for a client. Open tries the resolved addresses
 * in turn and gives the first connected descriptor to a TcpConnection; Accept does the same with a
 * client of the listener. Sockets are non-blocking only while connecting, since Send and Receive
 * count on blocking calls. Each object owns its descriptor and closes it when destroyed.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tcp_connection.h"

namespace {

// Waits up to `seconds` for `events` on the socket: 1 ready, 0 timed out, -1 failed.
int Wait(int socket, short events, int seconds) {
  // poll() counts in milliseconds, so 5 seconds become 5000. It also reports errors and hang-ups
  // that were not asked for, so 1 means the next call will not block, not that it will succeed.
  pollfd one{socket, events, 0};
  for (;;) {
    const int ready = poll(&one, 1, seconds * 1000);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    return ready < 0 ? -1 : ready;
  }
}

// Reads the flags first so that only O_NONBLOCK changes and the others are kept.
bool Blocking(int socket, bool on) {
  const int flags = fcntl(socket, F_GETFL, 0);
  return flags >= 0 && fcntl(socket, F_SETFL, on ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

}  // namespace

std::unique_ptr<TcpConnection> TcpConnection::Open(const std::string& host, uint16_t port, int seconds,
                                                   std::string& problem) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
    problem = "no address is known for " + host;
    return nullptr;
  }
  // The general reason, replaced below when an address gives a more exact one. It stays set even
  // when a later address connects, so success is told by the returned pointer alone.
  problem = "nothing answered at " + host + ":" + std::to_string(port);
  std::unique_ptr<TcpConnection> connection;
  for (addrinfo* at = found; at != nullptr && !connection; at = at->ai_next) {
    const int s = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    if (s < 0) {
      continue;
    }
    bool connected = false;
    // A non-blocking connect() returns at once with EINPROGRESS, which leaves the waiting to Wait
    // and its limit.
    if (Blocking(s, false)) {
      if (connect(s, at->ai_addr, at->ai_addrlen) == 0) {
        connected = true;
      } else if (errno == EINPROGRESS) {
        const int ready = Wait(s, POLLOUT, seconds);
        int error = 0;
        socklen_t size = sizeof error;
        if (ready == 0) {
          problem =
              "no answer from " + host + ":" + std::to_string(port) + " within " + std::to_string(seconds) + " seconds";
        } else if (ready > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
          connected = true;
        } else if (error == ECONNREFUSED) {
          problem = "the connection was refused at " + host + ":" + std::to_string(port) +
                    " (no server listens for RCON there)";
        }
      } else if (errno == ECONNREFUSED) {
        problem = "the connection was refused at " + host + ":" + std::to_string(port) +
                  " (no server listens for RCON there)";
      }
    }
    // Left non-blocking, a full send buffer would make send() fail with EAGAIN, which Send takes
    // for a lost connection.
    if (connected && Blocking(s, true)) {
      connection.reset(new TcpConnection(s, seconds));
    } else {
      close(s);
    }
  }
  freeaddrinfo(found);
  return connection;
}

TcpConnection::~TcpConnection() { close(static_cast<int>(socket_)); }

bool TcpConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send() may take only part: of 10000 bytes with 4000 taken, the next round offers 6000.
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and by default end the
    // process.
    const ssize_t sent = send(static_cast<int>(socket_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

TcpConnection::Received TcpConnection::Receive(std::string& bytes) {
  const int ready = Wait(static_cast<int>(socket_), POLLIN, seconds_);
  if (ready == 0) {
    return Received::kTimedOut;
  }
  if (ready < 0) {
    return Received::kFailed;
  }
  // One call appends at most 4096 bytes, so a 5000-byte message needs two or more calls, and the
  // caller must find where messages end.
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(static_cast<int>(socket_), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return errno == ECONNRESET ? Received::kClosed : Received::kFailed;
    }
    if (got == 0) {
      return Received::kClosed;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    return Received::kBytes;
  }
}

std::unique_ptr<TcpListener> TcpListener::OnLoopback(uint16_t port, std::string& problem) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    problem = std::string("no socket: ") + std::strerror(errno);
    return nullptr;
  }
  const int yes = 1;
  // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // getsockname() writes the bound address back, so a request for port 0 ends with the port the
  // system chose.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    problem = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    close(s);
    return nullptr;
  }
  return std::unique_ptr<TcpListener>(new TcpListener(s, ntohs(address.sin_port)));
}

TcpListener::~TcpListener() { close(static_cast<int>(socket_)); }

std::unique_ptr<TcpConnection> TcpListener::Accept(int seconds) {
  if (Wait(static_cast<int>(socket_), POLLIN, seconds) <= 0) {
    return nullptr;
  }
  // The close-on-exec flag is not inherited from the listening socket, so it is asked for again.
  const int client = accept4(static_cast<int>(socket_), nullptr, nullptr, SOCK_CLOEXEC);
  return client < 0 ? nullptr : std::unique_ptr<TcpConnection>(new TcpConnection(client, seconds));
}
