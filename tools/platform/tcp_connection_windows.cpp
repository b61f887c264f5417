/*
 * Does the socket work through Winsock, with select() bounding the waits for a connection, for
 * incoming bytes and for a client. Open and OnLoopback first make sure Winsock is started, so the
 * objects they return can use it freely. Open connects in non-blocking mode, then sets the socket
 * back to blocking for Send and Receive. Each object owns its socket, kept as an integer, and
 * closes it when destroyed.
 */
#include <winsock2.h>

#include <ws2tcpip.h>
#include <algorithm>

#include "tcp_connection.h"

namespace {

// Winsock started once for the process.
bool Started() {
  // A local static is initialised once even when several threads arrive together. A failed start
  // is remembered as well, and not tried again.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// The class keeps the handle as std::intptr_t, so its header needs no Winsock types; this turns it
// back for each call.
SOCKET Of(std::intptr_t socket) { return static_cast<SOCKET>(socket); }

// Waits up to `seconds` for the socket to be readable (or, `write`, connected): 1 ready, 0 timed out, -1 failed.
int Wait(SOCKET socket, bool write, int seconds) {
  // select() overwrites the sets, leaving in them only the sockets that are ready, so they are
  // built anew on each call.
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(socket, &ready);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  timeval limit{seconds, 0};
  // Winsock ignores the first argument. It reports a failed connect in the third set, not in the
  // write set, so that set is passed only when waiting to connect.
  const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, write ? &failed : nullptr, &limit);
  if (n < 0) {
    return -1;
  }
  if (n == 0) {
    return 0;
  }
  // With n above 0 but the socket missing from `ready`, it must be in `failed`: the connect did
  // not succeed.
  return FD_ISSET(socket, &ready) ? 1 : -1;
}

bool Blocking(SOCKET socket, bool on) {
  // The flag turns non-blocking mode on, so it is the reverse of `on`.
  u_long nonblocking = on ? 0 : 1;
  // FIONBIO's value does not fit the long the call takes; the header's macro makes it so.
  constexpr auto kNonBlocking = static_cast<long>(static_cast<unsigned long>(FIONBIO));
  return ioctlsocket(socket, kNonBlocking, &nonblocking) == 0;
}

}  // namespace

std::unique_ptr<TcpConnection> TcpConnection::Open(const std::string& host, uint16_t port, int seconds,
                                                   std::string& problem) {
  // getaddrinfo() and socket() fail until Winsock is started, so this comes first.
  if (!Started()) {
    problem = "the system's network is not available";
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) {
    problem = "no address is known for " + host;
    return nullptr;
  }
  // The general reason, kept unless an address gives a more exact one. The returned pointer, not
  // this text, tells success.
  problem = "nothing answered at " + host + ":" + std::to_string(port);
  std::unique_ptr<TcpConnection> connection;
  for (addrinfo* at = found; at != nullptr && !connection; at = at->ai_next) {
    const SOCKET s = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
    if (s == INVALID_SOCKET) {
      continue;
    }
    bool connected = false;
    if (Blocking(s, false)) {
      if (connect(s, at->ai_addr, static_cast<int>(at->ai_addrlen)) == 0) {
        // WSAEWOULDBLOCK is the normal answer here: the connect is under way, and Wait bounds it.
        connected = true;
      } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
        const int ready = Wait(s, true, seconds);
        if (ready == 0) {
          problem =
              "no answer from " + host + ":" + std::to_string(port) + " within " + std::to_string(seconds) + " seconds";
        } else if (ready > 0) {
          connected = true;
        } else {
          problem = "the connection was refused at " + host + ":" + std::to_string(port) +
                    " (no server listens for RCON there)";
        }
      }
    }
    // Send and Receive expect a blocking socket. One that did not connect, or cannot be set back,
    // is closed here because no object owns it yet.
    if (connected && Blocking(s, true)) {
      connection.reset(new TcpConnection(static_cast<std::intptr_t>(s), seconds));
    } else {
      closesocket(s);
    }
  }
  freeaddrinfo(found);
  return connection;
}

TcpConnection::~TcpConnection() { closesocket(Of(socket_)); }

bool TcpConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send() takes its length as an int, so each call offers at most 65536 bytes: 100000 go as
    // 65536 and then 34464, or in more rounds when less is taken. An empty text returns true
    // without a call.
    const int sent = send(Of(socket_), bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 65536)), 0);
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

TcpConnection::Received TcpConnection::Receive(std::string& bytes) {
  // A connection closed by the peer counts as readable too, and recv() then gives 0.
  const int ready = Wait(Of(socket_), false, seconds_);
  if (ready == 0) {
    return Received::kTimedOut;
  }
  if (ready < 0) {
    return Received::kFailed;
  }
  char buffer[4096];
  const int got = recv(Of(socket_), buffer, sizeof buffer, 0);
  // A reset by the peer is reported like an orderly close, so callers see one result for a
  // connection that has ended.
  if (got == 0 || (got < 0 && WSAGetLastError() == WSAECONNRESET)) {
    return Received::kClosed;
  }
  if (got < 0) {
    return Received::kFailed;
  }
  bytes.append(buffer, static_cast<std::size_t>(got));
  return Received::kBytes;
}

std::unique_ptr<TcpListener> TcpListener::OnLoopback(uint16_t port, std::string& problem) {
  // Listening may be the first use of the network in the process, so Winsock is started here too.
  if (!Started()) {
    problem = "the system's network is not available";
    return nullptr;
  }
  const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    problem = "no socket";
    return nullptr;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  // getsockname() replaces the requested port in `address` with the bound one, which matters for
  // port 0.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    problem = "cannot listen on 127.0.0.1:" + std::to_string(port);
    closesocket(s);
    return nullptr;
  }
  return std::unique_ptr<TcpListener>(new TcpListener(static_cast<std::intptr_t>(s), ntohs(address.sin_port)));
}

TcpListener::~TcpListener() { closesocket(Of(socket_)); }

std::unique_ptr<TcpConnection> TcpListener::Accept(int seconds) {
  // A timeout and a failed wait both give none. Waiting first keeps accept() from blocking without
  // a limit when no client comes.
  if (Wait(Of(socket_), false, seconds) <= 0) {
    return nullptr;
  }
  const SOCKET client = accept(Of(socket_), nullptr, nullptr);
  return client == INVALID_SOCKET
             ? nullptr
             : std::unique_ptr<TcpConnection>(new TcpConnection(static_cast<std::intptr_t>(client), seconds));
}
