// Running the server: settings, site pages, access log, shutdown and HTTPS.
#include "server/ServerFixture.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace banko::server::test {
namespace {

using nlohmann::json;

class Operation : public ServerFixture {
protected:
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

TEST_F(Operation, AccessLogHasOneLinePerRequestAndNoSecret) {
    std::string log = dir.file("access.log");
    startServer({"--access-log", log});
    write("Spil", "5", "123456", "20:00:00", "");
    client->get("/healthz");
    client->get("/nothing");
    client->get("/api/games/123456\x01");
    server->stop(SIGTERM);
    std::string text = readFile(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_NE(text.find("POST /Kuglesalen/Spille/BankoWrite.php\" 200"), std::string::npos) << text;
    EXPECT_NE(text.find("GET /nothing\" 404"), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecret), std::string::npos);
    EXPECT_EQ(text.find('\x01'), std::string::npos) << "control bytes are escaped";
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
    for (const char* option : {"--listen", "--db", "--threads", "--secret-file", "--tls-cert", "--tls-key", "--site-dir",
                               "--access-log", "--version"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    for (std::string bad : {"--listen nohost", "--threads 0", "--bogus 1", "--tls-cert only.pem",
                            "--secret-file /nonexistent/secret"}) {
        std::string command = "\"" + serverBinary() + "\" " + bad + " --db " + dir.file("x.sqlite") + " 2>/dev/null";
        int rc = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) != 0) << bad;
    }
}

TEST_F(Operation, ServesHttpsWithTheGivenCertificate) {
    std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                       "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    startServer({"--tls-cert", cert, "--tls-key", key});
    EXPECT_NE(server->output().find("https://127.0.0.1:"), std::string::npos);

    HttpClient tls(server->port(), cert);
    auto stored = tls.post(kSpille + "BankoWrite.php", writeBody("Spil", "7", "123456", "20:00:00", "tls"));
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

}  // namespace
}  // namespace banko::server::test
