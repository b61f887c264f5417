// The server's RCON port on the loopback address: one client at a time, served as a game server serves it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tcp_connection.h"

struct RconAnswer {
  int32_t request_id;
  int32_t n;  // the number the answer was sent with, as RconSendMessage takes it
  std::string text;
};

// What a command line gets from the server: its answers, none when no command of that name is registered.
using RconDispatch = std::function<std::vector<RconAnswer>(const std::string& line, int32_t request_id)>;

class RconPort {
 public:
  RconPort(std::unique_ptr<TcpListener> listener, std::string password)
      : listener_(std::move(listener)), password_(std::move(password)) {}

  uint16_t Port() const { return listener_->Port(); }

  // Waits up to `seconds` for one client and serves it until it closes: the password checked, each command
  // dispatched and answered with the request's id, an empty response echoed. What happened, a line a step, goes to
  // `said`; false when no client came.
  bool ServeOneClient(int seconds, const RconDispatch& dispatch, const std::function<void(const std::string&)>& said);

 private:
  std::unique_ptr<TcpListener> listener_;
  std::string password_;
};
