// The server's settings, read from the command line and the environment.
#include "server/Options.h"

#include "program/InstalledData.h"
#include "program/ProgramVersion.h"
#include "server/guard/ClientAddress.h"
#include "server/guard/SecretCheck.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace banko::server {
namespace {

// A variable that is set but empty counts as unset, so BANKO_SECRET= falls back like a missing
// one.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// With XDG_DATA_HOME unset or empty and HOME=/home/a, this gives
// /home/a/.local/share/banko/banko.sqlite. With HOME unset as well, it gives
// ./.local/share/banko/banko.sqlite.
std::string defaultDbPathIn() {
    std::string data = envOr("XDG_DATA_HOME", "");
    if (data.empty()) data = envOr("HOME", ".") + "/.local/share";
    return data + "/banko/banko.sqlite";
}

// Splits at the last colon, so "[::1]:8080" gives host ::1 and port 8080. A leading colon, as in
// ":8080", is refused because the host would be empty.
bool parseListen(const std::string& text, Options& o) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string port = text.substr(colon + 1);
    // At most five digits keeps stoul far from overflow. "65536" passes this check and is refused
    // on the next line.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long value = std::stoul(port);
    if (value > 65535) return false;
    // The options are written only after the whole text has passed, so a refused --listen leaves
    // the host and port untouched.
    o.host = host;
    o.port = static_cast<unsigned short>(value);
    return true;
}

// Exit code 2, with the usage text appended after the message.
ParsedOptions failure(std::string message) { return {std::nullopt, 2, std::move(message) + "\n" + usage()}; }

// A count from 1 to 10,000,000, or nothing.
std::optional<std::size_t> count(const std::string& text) {
    // Eight digits at most keeps stoul in range. "99999999" gets through here and is refused
    // below; "0" is refused too.
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    std::size_t value = std::stoul(text);
    if (value < 1 || value > 10'000'000) return std::nullopt;
    return value;
}

// The options that set a cap on connections or streams, and the setting each fills.
std::size_t Options::*capOption(std::string_view name) {
    // Returns a pointer to the member, which the parser writes through. nullptr means the name is
    // not a cap, and the parser's chain of checks goes on.
    if (name == "--max-connections") return &Options::maxConnections;
    if (name == "--max-connections-per-address") return &Options::maxConnectionsPerAddress;
    if (name == "--max-streams-per-address") return &Options::maxStreamsPerAddress;
    return nullptr;
}

// The callers' built-in secret is public, however it was given: it serves this machine's callers
// only. Behind a proxy, over TLS or under a public address the server is meant for others, and a
// proxy makes every client look local; so there the server will not start with it. One line, or
// an empty text when the secret may serve.
std::string publicSecretRefusal(const Options& o) {
    // Any other secret passes every check below.
    if (o.secret != kCallersBuiltInSecret) return {};
    std::string where;
    // Only the first matching reason is named. A non-loopback host is checked before the proxy,
    // TLS and public address.
    if (!isLoopbackAddress(o.host)) where = "to serve " + o.host;
    else if (o.trustProxy) where = "behind a proxy (--trust-proxy)";
    else if (!o.tlsCert.empty()) where = "over TLS (--tls-cert)";
    else if (!o.players.publicUrl.empty()) where = "under a public address (--public-url)";
    else return {};
    return "banko-server: refusing " + where +
           " with the callers' built-in secret, which is public; set BANKO_SECRET or --secret-file\n";
}

}  // namespace

std::string defaultDbPath() { return defaultDbPathIn(); }

std::string usage() {
    return "Usage: banko-server [options]\n"
           "       banko-server hall add|list|rotate-secret|set-card-key|remove ...  (the halls; hall --help)\n"
           "  --listen HOST:PORT     address to serve on (default 127.0.0.1:8080; port 0 picks one)\n"
           "  --db FILE|URL          SQLite database (default $XDG_DATA_HOME/banko/banko.sqlite,\n"
           "                         or ~/.local/share/banko/banko.sqlite), or PostgreSQL shared by\n"
           "                         several nodes: postgresql://USER@HOST[:PORT]/DATABASE (its\n"
           "                         password in a password file, PGPASSFILE, not in the URL)\n"
           "  --threads N            I/O threads (default: number of cores)\n"
           "  --secret-file FILE     file holding the callers' secretWord (else BANKO_SECRET,\n"
           "                         else the callers' built-in value: on a loopback address only,\n"
           "                         without --trust-proxy, --tls-cert or --public-url)\n"
           "  --tls-cert FILE        PEM certificate chain; with --tls-key serves HTTPS\n"
           "  --tls-key FILE         PEM private key\n"
           "  --site-dir DIR         folder with the pages (index.html, tv.html, Kuglesalen.html) and\n"
           "                         their assets/ (default: site/ next to the program, else\n"
           "                         share/banko/site where it is installed)\n"
           "  --card-document FILE   the card document the browser caller prints, given only to a post\n"
           "                         with the callers' secret (default: Bankoplader.pdf next to the\n"
           "                         program, else in share/banko where it is installed)\n"
           "  --access-log FILE      one line per request to FILE ('-' for standard error)\n"
           "  --sync normal|full     normal: an answered write survives a killed server;\n"
           "                         full: also a power loss, at a higher cost (default normal);\n"
           "                         on PostgreSQL every commit is flushed (synchronous_commit on)\n"
           "  --trust-proxy [ADDR]   behind a proxy: the client address for the limits and the log\n"
           "                         comes from X-Real-IP on connections from ADDR, the proxy's own\n"
           "                         address, or without it from any loopback address (needs a\n"
           "                         secret of the hall's own)\n"
           "  --max-connections N    open connections at most (default: what the open-file limit\n"
           "                         leaves room for)\n"
           "  --max-connections-per-address N\n"
           "                         open connections from one address (IPv6: one /64) at most\n"
"                         (default 1000)\n"
           "  --max-streams-per-address N\n"
           "                         open event streams from one address (IPv6: one /64; behind\n"
           "                         --trust-proxy the player's) at most (default 1000)\n"
           "  --keep-rounds-days N   keep the ended rounds of the games this many days (default 90);\n"
           "                         0 keeps them all\n"
           + playersUsage() +
           "  --version              the version and build\n"
           "  --help                 this text\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    // hardware_concurrency may report 0; max turns that into a single thread.
    o.threads = std::max(1u, std::thread::hardware_concurrency());
    // Without one of its own the hall has the callers' built-in value.
    o.secret = envOr("BANKO_SECRET", std::string(kCallersBuiltInSecret));
    std::string secretFile;
    // Starts at 1, skipping the program's name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Help and version win over every option after them. A bad option before them has already
        // returned its failure.
        if (name == "--help" || name == "-h") return {std::nullopt, 0, usage()};
        if (name == "--version") return {std::nullopt, 0, versionText("banko-server")};
        // The proxy address is optional. The next argument is taken only when canonicalAddress
        // accepts it, so "--trust-proxy --listen ..." leaves --listen to be parsed as an option.
        if (name == "--trust-proxy") {
            o.trustProxy = true;
            // An address after it names the proxy, so that no other process may name a client.
            if (i + 1 < args.size())
                if (auto proxy = canonicalAddress(args[i + 1])) {
                    o.trustedProxy = std::move(*proxy);
                    ++i;
                }
            continue;
        }
        // Every other option needs a value, so an option name at the end fails.
        if (i + 1 >= args.size()) return failure("missing value for " + name);
        // The value is taken as it is, even when it starts with "--".
        const std::string& value = args[++i];
        if (name == "--listen") {
            if (!parseListen(value, o)) return failure("--listen wants HOST:PORT, got " + value);
        } else if (name == "--db") {
            o.dbPath = value;
        } else if (name == "--threads") {
            // One to three digits, excluding 0, so "000" and "1000" fail.
            if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(value) == 0)
                return failure("--threads wants a number from 1 to 999");
            o.threads = static_cast<unsigned>(std::stoul(value));
        } else if (name == "--secret-file") {
            // Only the last --secret-file counts. The file is read after all arguments, so a wrong
            // option is reported before an unreadable file.
            secretFile = value;
        } else if (name == "--tls-cert") {
            o.tlsCert = value;
        } else if (name == "--tls-key") {
            o.tlsKey = value;
        } else if (name == "--site-dir") {
            o.siteDir = value;
        } else if (name == "--card-document") {
            o.cardDocument = value;
        } else if (name == "--access-log") {
            o.accessLog = value;
        } else if (auto caps = capOption(name)) {
            auto number = count(value);
            if (!number) return failure(name + " wants a number from 1 to 10000000");
            // Writes through the member pointer to the cap this option names.
            o.*caps = *number;
        } else if (isPlayersOption(name)) {
            // The players' options keep their own refusal texts; failure adds the usage text to
            // them.
            if (auto refusal = takePlayersOption(name, value, o.players); !refusal.empty()) return failure(refusal);
        } else if (name == "--keep-rounds-days") {
            // Up to five digits (0 to 99999), which always fits in an int; 0 keeps every round.
            if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
                return failure("--keep-rounds-days wants a number of days from 0 (keep all) to 99999");
            o.keepRoundsDays = static_cast<int>(std::stoul(value));
        } else if (name == "--sync") {
            if (value != "normal" && value != "full") return failure("--sync wants normal or full");
            o.sync = value == "full" ? SyncMode::full : SyncMode::normal;
        } else {
            return failure("unknown option " + name);
        }
    }
    // The certificate and the key must come together, or neither.
    if (o.tlsCert.empty() != o.tlsKey.empty()) return failure("--tls-cert and --tls-key go together");
    if (!secretFile.empty()) {
        std::ifstream in(secretFile, std::ios::binary);
        if (!in) return failure("cannot read the secret file " + secretFile);
        std::ostringstream content;
        content << in.rdbuf();
        std::string secret = content.str();
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        // A file holding only line ends counts as empty.
        if (secret.empty()) return failure("the secret file " + secretFile + " is empty");
        o.secret = secret;
    }
    // Checked once the secret file has been read, so a file's own secret lifts the refusal. This
    // exits with 2 but without the usage text.
    if (auto refusal = publicSecretRefusal(o); !refusal.empty()) return {std::nullopt, 2, refusal};
    // The card key is loaded after all arguments, so --card-key-file may come anywhere on the
    // command line.
    if (auto refusal = loadCardKey(o.players); !refusal.empty()) return failure(refusal);
    // Defaults are filled last, only for settings still empty.
    if (o.dbPath.empty()) o.dbPath = defaultDbPathIn();
    if (o.siteDir.empty()) o.siteDir = programData(programDir(), "site").string();
    if (o.cardDocument.empty()) o.cardDocument = programData(programDir(), "Bankoplader.pdf").string();
    return {o, 0, {}};
}

}  // namespace banko::server
