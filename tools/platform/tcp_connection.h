// A TCP connection with a time limit on every wait, and a listener on the loopback address: what an RCON client and
// the stand-in's RCON port need of the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TcpConnection {
 public:
  enum class Received { kBytes, kClosed, kTimedOut, kFailed };

  // A connection to host:port within `seconds`; none, and why in words, when there is none.
  static std::unique_ptr<TcpConnection> Open(const std::string& host, uint16_t port, int seconds, std::string& problem);

  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  ~TcpConnection();

  // False when the bytes could not all be sent.
  bool Send(std::string_view bytes);
  // Appends what arrives within the time limit.
  Received Receive(std::string& bytes);

 private:
  friend class TcpListener;
  TcpConnection(std::intptr_t socket, int seconds) : socket_(socket), seconds_(seconds) {}
  std::intptr_t socket_;
  int seconds_;
};

// A port on 127.0.0.1 only, taking one connection at a time.
class TcpListener {
 public:
  // Port 0: any free one (Port() says which). None, and why, when the port cannot be had.
  static std::unique_ptr<TcpListener> OnLoopback(uint16_t port, std::string& problem);

  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  ~TcpListener();

  uint16_t Port() const { return port_; }
  // The next client within `seconds`, its waits limited to `seconds` too; none when no client came.
  std::unique_ptr<TcpConnection> Accept(int seconds);

 private:
  TcpListener(std::intptr_t socket, uint16_t port) : socket_(socket), port_(port) {}
  std::intptr_t socket_;
  uint16_t port_;
};
