// A statement of the program, prepared on each connection it runs on, and the values it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace banko::server::postgres {

// Fixed SQL with $1, $2, ... placeholders; values only ever travel as parameters. Define them as
// constants: `constexpr PgStatement kReadGame{"read_game", "SELECT ... WHERE game_no = $1", 1};`
// A connection prepares a statement the first time it runs it and keeps it for its life, so a
// new connection after a reconnect prepares it again by itself.
struct PgStatement {
    std::string_view name;  // unique within the program
    std::string_view sql;
    int paramCount = 0;
};

// One parameter value, sent as text; std::nullopt is SQL NULL. A NUL byte cannot be sent in text
// and makes the call fail with PgErrorKind::badInput.
class PgValue {
public:
    PgValue(std::string_view text) : text_(std::string(text)) {}
    PgValue(const std::string& text) : text_(text) {}
    PgValue(const char* text) : text_(std::string(text)) {}
    PgValue(std::int64_t number) : text_(std::to_string(number)) {}
    PgValue(int number) : text_(std::to_string(number)) {}
    PgValue(std::nullopt_t) {}

    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};

// One run of a prepared statement with its values, for PgConnection::runAll().
struct PgCall {
    const PgStatement* statement = nullptr;  // a constant of the program
    std::vector<PgValue> values;
};

}  // namespace banko::server::postgres
