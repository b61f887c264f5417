// --reload HOST:PORT: the check of the file the server reads, then Qorvelle.Reload over RCON, only when the file
// would load; the server's own answer printed with what it means.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modes/rcon_session.h"
#include "options/options.h"

// The environment variable the password may come from.
inline constexpr char kRconPasswordVariable[] = "QORVELLE_RCON_PASSWORD";

// The password from the file --password-file names (its first line), else from the environment; none, and why
// in words that never hold it, when neither gives one.
std::optional<std::string> RconPassword(const Options& o, std::string& problem);

// A connection to the server within the time limit, or none and why.
using RconConnect =
    std::function<std::unique_ptr<rcon::Stream>(const std::string& host, uint16_t port, std::string& problem)>;
// The platform's TCP connection, 10 seconds for each wait.
RconConnect TcpRconConnect();

// Checks the file as CheckFile does and prints that check, then reloads over `connect` when the file would load;
// the exit status: 0 only when the server said it reloaded.
int ReloadServer(const Options& o, const std::vector<std::string>& items, const std::string& password,
                 const RconConnect& connect);
