// The page has no network by design: no connection is ever made from it.
#include "tcp_connection.h"

std::unique_ptr<TcpConnection> TcpConnection::Open(const std::string&, uint16_t, int, std::string& problem) {
  problem = "a web page cannot send a reload: it has no network by design; run qorvelle-check --reload instead";
  return nullptr;
}

// Never made here; the fields are the other platforms'.
TcpConnection::~TcpConnection() { static_cast<void>(socket_ + seconds_); }
bool TcpConnection::Send(std::string_view) { return false; }
TcpConnection::Received TcpConnection::Receive(std::string&) { return Received::kFailed; }

std::unique_ptr<TcpListener> TcpListener::OnLoopback(uint16_t, std::string& problem) {
  problem = "a web page cannot listen";
  return nullptr;
}
TcpListener::~TcpListener() { static_cast<void>(socket_); }
std::unique_ptr<TcpConnection> TcpListener::Accept(int) { return nullptr; }
