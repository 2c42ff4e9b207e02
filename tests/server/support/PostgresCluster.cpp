// A private PostgreSQL cluster for tests: its own folder, socket and port, stopped and removed at the end.
#include "server/support/PostgresCluster.h"

#include "server/store/postgres/PgConnection.h"
#include "server/support/FreePort.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <libpq-fe.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace banko::server::test {

namespace fs = std::filesystem;
using postgres::PgConnection;

namespace {

constexpr const char* kSuperuser = "banko_test";
constexpr std::string_view kDatabasePrefix = "banko_test_";

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string postgresBinaries() {
    if (const char* bin = std::getenv("BANKO_POSTGRES_BIN")) return bin;
    std::vector<int> versions;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        if (allDigits(name) && fs::exists(entry.path() / "bin" / "initdb"))
            versions.push_back(std::stoi(name));
    }
    if (versions.empty()) throw std::runtime_error("no /usr/lib/postgresql/N/bin/initdb: install Debian's postgresql");
    return "/usr/lib/postgresql/" + std::to_string(*std::max_element(versions.begin(), versions.end())) + "/bin";
}

std::string randomHex(std::size_t bytes) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string hex;
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes; ++i) {
        auto byte = static_cast<unsigned char>(random.get());
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    if (!random) throw std::runtime_error("cannot read /dev/urandom");
    return hex;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// A folder (or file) the cluster's user owns, readable by it alone.
void makeOwned(const std::string& path, bool folder, const std::optional<UserIds>& user) {
    if (folder) {
        if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot create " + path);
    } else {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        close(fd);
    }
    if (user && chown(path.c_str(), user->uid, user->gid) != 0) throw std::runtime_error("cannot give away " + path);
}

}  // namespace

PostgresCluster::PostgresCluster()
    : user_(postgresServiceUser()),
      bin_(postgresBinaries()),
      data_(folder_.file("data")),
      socketFolder_(folder_.file("socket")),
      logFile_(folder_.file("postgres.log")),
      password_(randomHex(16)) {
    // The cluster's user must pass through the test's folder to reach its own.
    if (chmod(folder_.path().c_str(), 0711) != 0) throw std::runtime_error("cannot open " + folder_.path());
    makeOwned(data_, true, user_);
    makeOwned(socketFolder_, true, user_);
    const std::string passwordFile = folder_.file("password");
    makeOwned(passwordFile, false, user_);
    std::ofstream(passwordFile) << password_ << "\n";

    int status = runToEnd({bin_ + "/initdb", "--pgdata=" + data_, "--username=" + std::string(kSuperuser),
                           "--pwfile=" + passwordFile, "--auth-local=trust", "--auth-host=scram-sha-256",
                           "--encoding=UTF8", "--no-locale",
                           // Only the fresh files go unsynced; the running server syncs.
                           "--no-sync"},
                          {user_, logFile_, false, {}});
    fs::remove(passwordFile);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("initdb failed (" + describeStatus(status) + "):\n" + log());
    port_ = freeTcpPort();
    start();
}

PostgresCluster::~PostgresCluster() { stop(PostgresStop::fast); }

void PostgresCluster::start() {
    if (server_) return;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{bin_ + "/postgres", "-D", data_, "-c", "listen_addresses=127.0.0.1", "-c",
                                 "port=" + std::to_string(port_), "-c", "unix_socket_directories=" + socketFolder_,
                                 "-c", "fsync=on", "-c", "synchronous_commit=on", "-c", "full_page_writes=on"},
        ChildOptions{user_, logFile_, true, {}});
    const std::string port = std::to_string(port_);
    const char* keywords[] = {"host", "port", "user", "dbname", "connect_timeout", nullptr};
    const char* values[] = {socketFolder_.c_str(), port.c_str(), kSuperuser, "postgres", "2", nullptr};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQpingParams(keywords, values, 0) != PQPING_OK) {
        if (auto status = server_->ended()) {
            server_.reset();
            throw std::runtime_error("PostgreSQL ended at start (" + describeStatus(*status) + "):\n" + log());
        }
        if (std::chrono::steady_clock::now() > deadline) {
            stop(PostgresStop::immediate);
            throw std::runtime_error("PostgreSQL did not take connections within 60 s:\n" + log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PostgresCluster::stop(PostgresStop mode) {
    if (!server_) return;
    server_->stop(mode == PostgresStop::fast ? SIGINT : SIGQUIT);
    server_.reset();
}

std::string PostgresCluster::url(const std::string& database, unsigned short port) const {
    return "postgresql://" + std::string(kSuperuser) + ":" + password_ + "@127.0.0.1:" +
           std::to_string(port == 0 ? port_ : port) + "/" + database;
}

std::string PostgresCluster::socketUrl(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + percentEncoded(socketFolder_) + "&port=" + std::to_string(port_) +
           "&user=" + kSuperuser;
}

std::string PostgresCluster::createDatabase() {
    start();
    std::string name = std::string(kDatabasePrefix) + std::to_string(++databases_);
    auto admin = PgConnection::open(socketUrl("postgres"));
    if (!admin) throw std::runtime_error(admin.error().message);
    // The name is made here from a counter, never from input.
    if (auto created = admin->execute("CREATE DATABASE " + name); !created)
        throw std::runtime_error(created.error().message);
    return name;
}

void PostgresCluster::dropDatabase(const std::string& name) noexcept {
    // Only names createDatabase() made reach SQL text.
    bool ours = name.starts_with(kDatabasePrefix) && allDigits(std::string_view(name).substr(kDatabasePrefix.size()));
    if (!server_ || !ours) return;
    if (auto admin = PgConnection::open(socketUrl("postgres")))
        (void)admin->execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

std::string PostgresCluster::log() const { return fileTail(logFile_); }

}  // namespace banko::server::test
