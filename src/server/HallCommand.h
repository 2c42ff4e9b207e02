// `banko-server hall ...`: adds, lists, changes and removes the halls in a store, with the server running.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace banko::server {

// Runs the hall command args hold (args[0] the program, args[1] "hall"); nothing when they hold
// none. What it prints goes to out (a new secret, once, and the list), its errors to err; the exit
// code. No secret is ever printed but the new one, and no error holds one.
std::optional<int> runHallCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace banko::server
