// Running the server: settings, site pages, access log, shutdown and HTTPS.
#include "server/ServerFixture.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace banko::server::test {
namespace {

using nlohmann::json;

// What a command prints, with its exit status as std::system gives it.
struct CommandOutput {
    int status = -1;
    std::string text;
};

CommandOutput runCommand(const std::string& command) {
    CommandOutput out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char chunk[512];
    while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) out.text.append(chunk, n);
    out.status = pclose(pipe);
    return out;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class Operation : public ServerFixture {
protected:
    // The server's output when it ends at start, or "" when it starts (it is stopped then).
    std::string refusalAtStart(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), {"--db", dir.file("refused.sqlite")});
        try {
            ServerProcess started(args, env);
            return "";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    }
    std::string makeFile(const std::string& name, const std::string& content) {
        std::ofstream(dir.file(name), std::ios::binary) << content;
        return dir.file(name);
    }
    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(Operation, HealthAndTheShippedPages) {
    auto health = client->get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
    auto info = client->get("/Kuglesalen/Kuglesalen.html");
    EXPECT_EQ(info.status, 200);
    EXPECT_EQ(info.headers["content-type"], "text/html; charset=utf-8");
    EXPECT_NE(info.body.find("Kuglesalen"), std::string::npos);
    auto index = client->get("/");
    EXPECT_EQ(index.status, 200);
    EXPECT_NE(index.body.find("<html"), std::string::npos);
    auto head = client->request("HEAD", "/");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(head.headers["content-length"], std::to_string(index.body.size()));
    EXPECT_EQ(client->get("/healthz").body, "ok") << "the connection stays usable after HEAD";
}

// The players' pages and what they load, each as the type the browser needs (it runs a module
// script only when it comes as JavaScript); the pages hold themselves to their own origin.
TEST_F(Operation, ThePlayersPagesAndTheirAssets) {
    struct Case {
        std::string target;
        std::string contentType;
        std::string contains;
    };
    const std::vector<Case> cases{
        {"/", "text/html; charset=utf-8", "/assets/players.js"},
        {"/index.html", "text/html; charset=utf-8", "/assets/players.js"},
        {"/?game=123456", "text/html; charset=utf-8", "/assets/players.js"},
        {"/tv", "text/html; charset=utf-8", "/assets/tv.js"},
        {"/tv?game=123456", "text/html; charset=utf-8", "/assets/tv.js"},
        {"/assets/players.js", "text/javascript; charset=utf-8", "import"},
        {"/assets/game-follow.js", "text/javascript; charset=utf-8", "EventSource"},
        {"/assets/players.css", "text/css; charset=utf-8", "{"},
    };
    for (const auto& c : cases) {
        auto r = client->get(c.target);
        EXPECT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.headers["content-type"], c.contentType) << c.target;
        EXPECT_NE(r.body.find(c.contains), std::string::npos) << c.target;
        EXPECT_EQ(r.headers["x-content-type-options"], "nosniff") << c.target;
    }
    EXPECT_NE(client->get("/").headers["content-security-policy"].find("default-src 'self'"), std::string::npos);
    for (std::string target : {"/assets/", "/assets/nothing.js", "/assets/Players.js", "/assets/players.JS",
                               "/assets/../index.html", "/assets/%2e%2e/index.html", "/assets/players.js/",
                               "/assets/.players.js", "/assets/players.js%00", "/assets/sub/players.js", "/tv.html",
                               "/assets/players.txt"})
        EXPECT_EQ(client->get(target).status, 404) << target;
}

// The big screen is served in the hall's language (--lang), for its script to speak; the players'
// page is left to each phone, and a hall's own page without a language is served as it is.
TEST_F(Operation, TheBigScreenIsServedInTheHallsLanguage) {
    EXPECT_NE(client->get("/tv").body.find("<html lang=\"da\" data-language=\"hall\">"), std::string::npos);
    startServer({"--lang", "nb"});
    EXPECT_NE(client->get("/tv?game=123456").body.find("<html lang=\"nb\" data-language=\"hall\">"), std::string::npos);
    EXPECT_NE(client->get("/").body.find("<html lang=\"da\">"), std::string::npos);

    std::filesystem::create_directories(dir.file("site"));
    makeFile("site/tv.html", "<!DOCTYPE html><html><p lang=\"da\">Our screen</p></html>");
    startServer({"--lang", "en", "--site-dir", dir.file("site")});
    EXPECT_EQ(client->get("/tv").body, "<!DOCTYPE html><html><p lang=\"da\">Our screen</p></html>");
}

TEST_F(Operation, SiteDirReplacesThePagesAndServesNothingElse) {
    std::filesystem::create_directories(dir.file("site"));
    makeFile("site/Kuglesalen.html", "<p>Our own hall</p>");
    makeFile("site/index.html", "<p>Players</p>");
    makeFile("site/private.txt", "not for the web");
    makeFile("outside.html", "outside");
    startServer({"--site-dir", dir.file("site")});
    EXPECT_EQ(client->get("/Kuglesalen/Kuglesalen.html").body, "<p>Our own hall</p>");
    EXPECT_EQ(client->get("/").body, "<p>Players</p>");
    for (std::string target : {"/private.txt", "/site/private.txt", "/../outside.html", "/Kuglesalen/../outside.html",
                               "/Kuglesalen/%2e%2e/outside.html", "/Kuglesalen/Kuglesalen.html/../../outside.html",
                               "/Kuglesalen/private.txt", "//etc/passwd", "/Kuglesalen/Kuglesalen.html%00"}) {
        auto r = client->get(target);
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_EQ(r.body.find("not for the web"), std::string::npos);
        EXPECT_EQ(r.body.find("outside"), std::string::npos);
    }
}

// The browser caller's folder: its page at /caller/ under a policy that lets it compile its
// WebAssembly, each file as the type the browser needs, and nothing else of the folder.
TEST_F(Operation, TheBrowserCallersFilesAndNothingElse) {
    std::filesystem::create_directories(dir.file("site/caller/artwork"));
    makeFile("site/caller/index.html", "<title>caller</title>");
    makeFile("site/caller/banko-caller.wasm", std::string("\0asm\1\0\0\0", 8));
    makeFile("site/caller/manifest.webmanifest", "{}");
    makeFile("site/caller/sw.js", "self.x = 1;");
    makeFile("site/caller/artwork/Reset_Red.svg", "<svg/>");
    makeFile("site/caller/icon-192.png", "png");
    makeFile("site/caller/notes.txt", "not for the web");
    makeFile("site/caller/artwork/deep.js", "not for the web");
    startServer({"--site-dir", dir.file("site")});

    auto moved = client->get("/caller");
    EXPECT_EQ(moved.status, 301);
    EXPECT_EQ(moved.headers["location"], "/caller/");
    auto page = client->get("/caller/");
    EXPECT_EQ(page.body, "<title>caller</title>");
    EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
    EXPECT_NE(page.headers["content-security-policy"].find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos);
    const std::vector<std::pair<std::string, std::string>> types{
        {"/caller/banko-caller.wasm", "application/wasm"},
        {"/caller/manifest.webmanifest", "application/manifest+json"},
        {"/caller/sw.js", "text/javascript; charset=utf-8"},
        {"/caller/artwork/Reset_Red.svg", "image/svg+xml"},
        {"/caller/icon-192.png", "image/png"},
    };
    for (const auto& [target, type] : types) {
        auto r = client->get(target);
        EXPECT_EQ(r.status, 200) << target;
        EXPECT_EQ(r.headers["content-type"], type) << target;
        EXPECT_EQ(r.headers["cache-control"], "no-cache") << target << ": a new version shows at the next load";
    }
    EXPECT_EQ(client->get("/caller/banko-caller.wasm").body.size(), 8u);
    for (std::string target : {"/caller/notes.txt", "/caller/index.html", "/caller/../index.html", "/caller/%2e%2e/x.js",
                               "/caller/artwork/../sw.js", "/caller/artwork/sub/x.svg", "/caller/-x.js", "/caller/.sw.js",
                               "/caller/sw.js/", "/caller/Bankoplader.pdf", "/callers/sw.js"}) {
        auto r = client->get(target);
        EXPECT_GE(r.status, 400) << target;
        EXPECT_EQ(r.body.find("not for the web"), std::string::npos) << target;
    }
}

// The card document holds every card's check code: the browser caller gets it by a post with the
// callers' secret, never by an address anyone could open.
TEST_F(Operation, TheCardDocumentOnlyForTheCallersSecret) {
    const std::string document = makeFile("cards.pdf", "%PDF-1.4 every code");
    startServer({"--card-document", document});
    const std::string path = "/caller/Bankoplader.pdf";
    EXPECT_EQ(client->get(path).status, 405);
    EXPECT_EQ(client->post(path, "").status, 403);
    EXPECT_EQ(client->post(path, "secretWord=wrong").status, 403);
    auto r = client->post(path, "secretWord=83kwzt5hn6");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "%PDF-1.4 every code");
    EXPECT_EQ(r.headers["content-type"], "application/pdf");
    EXPECT_EQ(r.headers["cache-control"], "no-store");

    startServer({"--card-document", dir.file("missing.pdf")});
    auto none = client->post(path, "secretWord=83kwzt5hn6");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(client->post(path, "secretWord=wrong").status, 403) << "the secret is checked first";
}

TEST_F(Operation, SecretComesFromTheEnvironmentOrAFile) {
    startServer({}, {"BANKO_SECRET=hallsecret1"});
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456")).status, 403) << "the built-in value no longer works";
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456", "hallsecret1")).body, "1");

    std::string file = makeFile("secret", "fromfile22\n");
    startServer({"--secret-file", file}, {"BANKO_SECRET=hallsecret1"});
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456", "hallsecret1")).status, 403);
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456", "fromfile22")).body, "1");
    server->stop(SIGTERM);
    EXPECT_EQ(server->output().find("fromfile22"), std::string::npos) << "the secret is never printed";
}

// Behind --trust-proxy every loopback connection may name its client, so a local process could
// name a new one with each wrong secret and never be slowed down. Naming the proxy's address
// narrows that to the proxy: any other process counts as itself.
TEST_F(Operation, ANamedProxyAloneMayNameTheClient) {
    startServer({"--trust-proxy", "127.0.0.2"}, withHallSecret());
    // Twenty wrong secrets at once, each naming another client; the statuses they got.
    auto guessesVia = [&](const Route& route) {
        std::vector<std::thread> guesses;
        std::vector<int> statuses(20);
        for (int i = 0; i < 20; ++i)
            guesses.emplace_back([&, i] {
                HttpClient own(server->port(), {}, route);
                statuses[i] = own.request("POST", kSpille + "BankoDelete.php", deleteBody("123456", "wrong"),
                                          {{"X-Real-IP", "198.51.100." + std::to_string(i)}}).status;
            });
        for (auto& t : guesses) t.join();
        return statuses;
    };
    auto local = guessesVia(Route{"127.0.0.1", "127.0.0.1"});
    EXPECT_EQ(std::count(local.begin(), local.end(), 403), 5) << "a local process is one client, whatever it names";
    EXPECT_EQ(std::count(local.begin(), local.end(), 429), 15);
    auto proxied = guessesVia(Route{"127.0.0.1", "127.0.0.2"});
    EXPECT_EQ(std::count(proxied.begin(), proxied.end(), 403), 20) << "the proxy's players count as themselves";
}

// Read once, the secret and the card key leave the server's environment, which whatever it
// starts would inherit and /proc shows.
TEST_F(Operation, TheSecretAndTheCardKeyLeaveTheEnvironment) {
    const std::string cardKey = "environment-card-key-0123456789";
    startServer({}, {"BANKO_SECRET=hallsecret1", "BANKO_CARD_KEY=" + cardKey, "BANKO_OTHER=stays"});
    EXPECT_EQ(post("BankoDelete.php", deleteBody("123456", "hallsecret1")).body, "1") << "the secret was read";
    EXPECT_NE(server->output().find("card key loaded"), std::string::npos);
    const std::string environment = readFile("/proc/" + std::to_string(server->pid()) + "/environ");
    EXPECT_NE(environment.find("BANKO_OTHER=stays"), std::string::npos) << "the environment is readable";
    EXPECT_EQ(environment.find("hallsecret1"), std::string::npos);
    EXPECT_EQ(environment.find(cardKey), std::string::npos);
}

TEST_F(Operation, AccessLogHasOneLinePerRequestAndNoSecret) {
    std::string log = dir.file("access.log");
    startServer({"--access-log", log});
    write("Spil", "5", "123456", "20:00:00", "");
    client->get("/healthz");
    client->get("/nothing");
    client->get("/api/games/123456\x01");
    client->get("/api/games/123456?secretWord=" + kSecret + "&x=1&flag&empty=");
    client->get("/api/games/" + std::string(7000, 'a'));
    client->get("/api/games/S\xC3\xB8ren");
    server->stop(SIGTERM);
    std::string text = readFile(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << text;
    EXPECT_NE(text.find("GET /api/games/123456?secretWord=*&x=*&flag&empty=\" 200"), std::string::npos)
        << "query names stay, values go: " << text;
    EXPECT_NE(text.find("GET /api/games/aaaa"), std::string::npos);
    EXPECT_EQ(text.find(std::string(400, 'a')), std::string::npos) << "a long target is cut";
    EXPECT_NE(text.find("GET /api/games/S\\xc3\\xb8ren\" 400"), std::string::npos) << "bytes from 0x80 up are escaped: " << text;
    EXPECT_EQ(modeOf(log), 0600u);
    EXPECT_NE(text.find("POST /Kuglesalen/Spille/BankoWrite.php\" 200"), std::string::npos) << text;
    EXPECT_NE(text.find("GET /nothing\" 404"), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecret), std::string::npos);
    EXPECT_EQ(text.find('\x01'), std::string::npos) << "control bytes are escaped";
}

// logrotate moves the log away and sends SIGHUP: the server writes on in a new file at the
// old path, and still stops cleanly on SIGTERM. Without an access log SIGHUP is harmless.
TEST_F(Operation, SighupReopensTheAccessLog) {
    std::string log = dir.file("access.log");
    startServer({"--access-log", log});
    client->get("/before-rotation");
    std::filesystem::rename(log, log + ".1");
    ASSERT_EQ(kill(server->pid(), SIGHUP), 0);
    std::string fresh;
    for (int attempt = 0; attempt < 200 && fresh.find("/after-rotation") == std::string::npos; ++attempt) {
        client->get("/after-rotation");
        fresh = readFile(log);
        if (fresh.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(fresh.find("GET /after-rotation\" 404"), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("/before-rotation"), std::string::npos);
    EXPECT_NE(readFile(log + ".1").find("GET /before-rotation\" 404"), std::string::npos);
    int status = server->stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(server->output().find("banko-server stopped"), std::string::npos) << server->output();

    startServer();
    ASSERT_EQ(kill(server->pid(), SIGHUP), 0);
    EXPECT_EQ(client->get("/healthz").body, "ok");
    status = server->stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(server->output().find("banko-server stopped"), std::string::npos) << server->output();
}

// /healthz must not say "ok" while no write reaches the disk; once the disk takes writes
// again it turns back to "ok" by itself, with no caller writing.
TEST_F(Operation, HealthShowsWhetherWritesAreStored) {
    ProcessLimits smallFiles;
    smallFiles.fileSize = 256 * 1024;
    startServer({}, {}, smallFiles);
    EXPECT_EQ(client->get("/healthz").body, "ok");
    // Big writes first, then ever smaller ones, until not even the smallest fits.
    int game = 100000;
    for (std::size_t size : {15000, 2000, 0}) {
        HttpResult last;
        for (int i = 0; i < 200 && (last = update("Spil", "1", std::to_string(game++), std::string(size, 'x'))).body == "1"; ++i) {
        }
        ASSERT_EQ(last.status, 503) << "the file size limit must make writes of " << size << " fail";
    }
    auto failing = client->get("/healthz");
    EXPECT_EQ(failing.status, 503);
    EXPECT_NE(failing.body, "ok");
    EXPECT_EQ(client->request("HEAD", "/healthz").status, 503);

    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(prlimit(server->pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    auto recovered = client->get("/healthz");
    EXPECT_EQ(recovered.status, 200);
    EXPECT_EQ(recovered.body, "ok");
    EXPECT_EQ(update("Spil", "1", "123456", "after").body, "1");
}

// The callers' built-in secret is printed in their documentation: anywhere but on the
// loopback the server will not start with it, nor where it is meant for clients elsewhere:
// behind a proxy (which makes every client look local), over TLS or under a public address.
TEST_F(Operation, TheBuiltInSecretServesTheLoopbackOnly) {
    auto [cert, key] = makeCertificate();
    ASSERT_FALSE(HasFailure());
    const std::string builtInFile = makeFile("public-secret", kSecret + "\n");
    const std::vector<std::vector<std::string>> refused{
        {"--listen", "0.0.0.0:0"},
        {"--listen", "[::]:0"},
        {"--trust-proxy"},
        {"--listen", "[::1]:0", "--trust-proxy"},
        {"--public-url", "https://banko.hall.example"},
        {"--tls-cert", cert, "--tls-key", key},
        {"--trust-proxy", "--secret-file", builtInFile},
    };
    for (const auto& args : refused) {
        std::string refusal = refusalAtStart(args);
        EXPECT_NE(refusal.find("BANKO_SECRET or --secret-file"), std::string::npos) << args[0] << ": " << refusal;
        EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << "one line: " << refusal;
    }
    EXPECT_NE(refusalAtStart({"--trust-proxy"}, {"BANKO_SECRET=" + kSecret}), "") << "the public value, given explicitly";
    EXPECT_EQ(refusalAtStart({"--listen", "0.0.0.0:0"}, {"BANKO_SECRET=hallsecret1"}), "");
    EXPECT_EQ(refusalAtStart({"--listen", "0.0.0.0:0", "--secret-file", makeFile("secret", "fromfile22\n")}), "");
    EXPECT_EQ(refusalAtStart({"--trust-proxy", "--public-url", "https://banko.hall.example", "--tls-cert", cert,
                              "--tls-key", key},
                             {"BANKO_SECRET=hallsecret1"}),
              "");
    EXPECT_EQ(refusalAtStart({"--listen", "127.0.0.2:0"}), "") << "all of 127/8 is the loopback";
}

// The database with its -wal and -shm, new folders on its path and the access log belong
// to the server's user alone, whatever the umask it was started with.
TEST_F(Operation, FilesAreCreatedPrivate) {
    std::string db = dir.file("new/deeper/banko.sqlite"), log = dir.file("access.log");
    mode_t previous = ::umask(022);
    client.reset();
    server = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", db, "--access-log", log});
    ::umask(previous);
    client = std::make_unique<HttpClient>(server->port());
    EXPECT_EQ(write("Spil", "5", "123456", "20:00:00", "").body, "1");
    EXPECT_EQ(modeOf(dir.file("new")), 0700u);
    EXPECT_EQ(modeOf(dir.file("new/deeper")), 0700u);
    for (std::string file : {db, db + "-wal", db + "-shm", log}) EXPECT_EQ(modeOf(file), 0600u) << file;
    bool root = ::geteuid() == 0;
    EXPECT_EQ(server->output().find("running as root") != std::string::npos, root) << server->output();
}

TEST_F(Operation, SigtermClosesIdleConnectionsStopsCleanlyAndKeepsTheData) {
    write("Spil", "5", "123456", "20:00:00", "før stop");
    HttpClient idle(server->port());
    EXPECT_EQ(idle.get("/healthz").body, "ok");  // a kept-alive connection, now idle
    int status = server->stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("banko.sqlite-wal")) &&
                 std::filesystem::file_size(dir.file("banko.sqlite-wal")) > 0)
        << "a clean stop folds the log back into the database";
    startServer();
    EXPECT_EQ(game("123456")->at("message"), "før stop");
}

TEST_F(Operation, CommandLine) {
    std::string help = "\"" + serverBinary() + "\" --help";
    FILE* pipe = popen(help.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[512];
    while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    for (const char* option : {"--listen", "--db", "--threads", "--secret-file", "--tls-cert", "--tls-key", "--site-dir", "--card-document",
                               "--access-log", "--version", "--max-connections", "--max-connections-per-address",
                               "--card-key-file", "BANKO_CARD_KEY", "--lang", "--public-url"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    EXPECT_NE(refusalAtStart({}, {"BANKO_CARD_KEY=tooshort"}).find("too short"), std::string::npos);
    const std::string shortKey = makeFile("short.key", "0123456789\n");
    for (std::string bad : std::vector<std::string>{"--listen nohost", "--threads 0", "--bogus 1", "--tls-cert only.pem",
                            "--secret-file /nonexistent/secret", "--max-connections 0", "--max-connections-per-address x",
                            "--lang sv", "--lang DA", "--public-url ftp://hall.example", "--public-url https://hall.example/x",
                            "--public-url https://", "--card-key-file /nonexistent/card.key", "--card-key-file " + shortKey}) {
        std::string command = "\"" + serverBinary() + "\" " + bad + " --db " + dir.file("x.sqlite") + " 2>/dev/null";
        int rc = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) != 0) << bad;
    }
}

TEST_F(Operation, ServesHttpsWithTheGivenCertificate) {
    auto [cert, key] = makeCertificate();
    ASSERT_FALSE(HasFailure());
    startServer({"--tls-cert", cert, "--tls-key", key}, withHallSecret());
    EXPECT_NE(server->output().find("https://127.0.0.1:"), std::string::npos);

    HttpClient tls(server->port(), cert);
    auto stored = tls.post(kSpille + "BankoWrite.php", writeBody("Spil", "7", "123456", "20:00:00", "tls", callerSecret));
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body, "1");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tls.post(kSpille + "BankoGet.php", "item1=123456").body, "[]");  // kept alive
    EXPECT_EQ(tls.get("/api/games/123456").status, 200);
    EXPECT_EQ(json::parse(tls.get("/api/games/123456").body)["called"], json::parse("[7]"));
    EXPECT_EQ(tls.post(kSpille + "BankoDelete.php", deleteBody("123456", "nope")).status, 403);

    // Plain HTTP on the TLS port gets no answer that a caller could take for "1".
    HttpClient plain(server->port());
    EXPECT_NE(plain.get("/healthz").body, "ok");
    EXPECT_EQ(tls.get("/healthz").body, "ok");
}

// TLS 1.2 offers forward-secret AEAD suites only; TLS 1.3 stays as it is. The client is
// told to allow every suite, so a refusal can only come from the server.
TEST_F(Operation, Tls12OffersForwardSecretAeadSuitesOnly) {
    auto [cert, key] = makeCertificate();
    ASSERT_FALSE(HasFailure());
    startServer({"--tls-cert", cert, "--tls-key", key}, withHallSecret());
    struct Case {
        std::string options;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"-tls1_2 -cipher AES128-SHA:@SECLEVEL=0", false},
        {"-tls1_2 -cipher AES128-GCM-SHA256:@SECLEVEL=0", false},
        {"-tls1_2 -cipher AES256-GCM-SHA384:@SECLEVEL=0", false},
        {"-tls1_2 -cipher ECDHE-RSA-AES128-SHA:@SECLEVEL=0", false},
        {"-tls1_2 -cipher ECDHE-RSA-AES256-SHA384:@SECLEVEL=0", false},
        {"-tls1_2 -cipher DHE-RSA-AES256-GCM-SHA384:@SECLEVEL=0", false},
        {"-tls1_2 -cipher ECDHE-RSA-AES128-GCM-SHA256", true},
        {"-tls1_2 -cipher ECDHE-RSA-AES256-GCM-SHA384", true},
        {"-tls1_2 -cipher ECDHE-RSA-CHACHA20-POLY1305", true},
        {"-tls1_3", true},
    };
    for (const auto& c : cases) {
        auto out = runCommand("openssl s_client -connect 127.0.0.1:" + std::to_string(server->port()) + " " + c.options +
                              " </dev/null");
        bool agreed = out.status == 0 && out.text.find("Cipher is (NONE)") == std::string::npos;
        EXPECT_EQ(agreed, c.accepted) << c.options << "\n" << out.text.substr(0, 400);
    }
}

}  // namespace
}  // namespace banko::server::test
