// A gtest fixture that owns a running banko-server on a temporary database and a client.
#pragma once

#include "protocol/Endpoints.h"
#include "server/HttpClient.h"
#include "server/ServerProcess.h"
#include "server/support/PostgresEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace banko::server::test {

// The callers' built-in secret, which the server takes from clients on the loopback only.
inline const std::string kSecret = "83kwzt5hn6";
// A hall's own secret, for servers that may not use the public one (behind a proxy, over TLS).
inline const std::string kHallSecret = "hall-secret-7q";
inline std::vector<std::string> withHallSecret() { return {"BANKO_SECRET=" + kHallSecret}; }
inline const std::string kSpille{protocol::kPathPrefix};

// A body as callers built to the letter of the protocol send it: the endpoint's fields in the
// table's order, the texts unescaped.
inline std::string unescapedBody(protocol::Endpoint endpoint, const protocol::GameRecord& record,
                                 const std::string& secret) {
    const protocol::EndpointSpec& spec = protocol::specOf(endpoint);
    std::string body;
    auto add = [&](std::string_view name, const std::string& value) {
        if (!body.empty()) body += '&';
        body.append(name).append("=").append(value);
    };
    if (spec.secret == protocol::SecretPlace::firstField) add(protocol::kSecretField, secret);
    const protocol::PostValues values{.record = record};
    for (const protocol::FormItem& item : spec.items) add(item.name, protocol::valueOf(values, item.field));
    return body;
}
inline std::string writeBody(const std::string& status, const std::string& last, const std::string& gameNo,
                             const std::string& time, const std::string& message, const std::string& secret = kSecret) {
    return unescapedBody(protocol::Endpoint::write, {status, last, gameNo, time, message}, secret);
}
inline std::string updateBody(const std::string& status, const std::string& last, const std::string& gameNo,
                              const std::string& message, const std::string& secret = kSecret) {
    return unescapedBody(protocol::Endpoint::update, {status, last, gameNo, "", message}, secret);
}
inline std::string deleteBody(const std::string& gameNo, const std::string& secret = kSecret) {
    return unescapedBody(protocol::Endpoint::deleteGame, {.gameNo = gameNo}, secret);
}

enum class StoreKind { sqlite, postgres };

// The stores a test binary runs its store-parameterised server tests against: each binary links
// one source file that says (StoresSqlite.cpp, StoresPostgres.cpp).
std::vector<StoreKind> storesUnderTest();

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::postgres ? "postgres" : "sqlite";
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { startServer(); }

    // Where the server keeps its games; a fixture run against several stores says.
    virtual StoreKind storeKind() const { return StoreKind::sqlite; }

    // --db for the fixture's server: a file in the fixture's folder, or a database of the
    // test's own on the binary's PostgreSQL cluster; the same one across restarts.
    std::string database() {
        if (storeKind() == StoreKind::sqlite) return dir.file("banko.sqlite");
        if (!postgres) postgres.emplace(PostgresEnvironment::cluster());
        return postgres->url();
    }

    // (Re)starts the server on the fixture's database with extra arguments, environment and
    // process limits; the client talks to the address it listens on.
    void startServer(std::vector<std::string> args = {}, std::vector<std::string> env = {}, ProcessLimits limits = {}) {
        client.reset();
        server.reset();
        callerSecret = kSecret;
        for (const auto& entry : env)
            if (entry.starts_with("BANKO_SECRET=")) callerSecret = entry.substr(entry.find('=') + 1);
        args.insert(args.begin(), {"--db", database()});
        server = std::make_unique<ServerProcess>(args, env, limits);
        client = std::make_unique<HttpClient>(server->port(), "", Route{server->host(), ""});
    }

    HttpResult post(const std::string& endpoint, const std::string& body) { return client->post(kSpille + endpoint, body); }
    // The caller's posts, with the secret the server was started with.
    HttpResult write(const std::string& status, const std::string& last, const std::string& gameNo, const std::string& time,
                     const std::string& message) {
        return post("BankoWrite.php", writeBody(status, last, gameNo, time, message, callerSecret));
    }
    HttpResult update(const std::string& status, const std::string& last, const std::string& gameNo,
                      const std::string& message) {
        return post("BankoUpdate.php", updateBody(status, last, gameNo, message, callerSecret));
    }

    // The game as the players' API shows it, or nothing when it answers 404.
    std::optional<nlohmann::json> game(const std::string& gameNo) {
        auto r = client->get("/api/games/" + gameNo);
        if (r.status == 404) return std::nullopt;
        EXPECT_EQ(r.status, 200) << r.body;
        return nlohmann::json::parse(r.body);
    }
    std::string players(const std::string& gameNo) { return post("BankoGet.php", "item1=" + gameNo).body; }
    // A player's claim as the page sends it, as JSON; headers go with it (X-Real-IP, say).
    HttpResult claim(const std::string& gameNo, const std::string& body, std::map<std::string, std::string> headers = {},
                     HttpClient* from = nullptr) {
        headers.emplace("Content-Type", "application/json");
        return (from ? *from : *client).request("POST", "/api/games/" + gameNo + "/claims", body, headers);
    }

    // A self-signed certificate for 127.0.0.1 in the fixture's folder; returns {cert, key}.
    std::pair<std::string, std::string> makeCertificate() {
        std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
        std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
        EXPECT_EQ(std::system(make.c_str()), 0);
        return {cert, key};
    }

    TempDir dir;
    std::string callerSecret = kSecret;  // BANKO_SECRET of the last start, else the built-in one
    std::optional<TestDatabase> postgres;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<HttpClient> client;
};

// A server test that runs once for each store the binary tests:
//   INSTANTIATE_TEST_SUITE_P(Stores, Fixture, ::testing::ValuesIn(storesUnderTest()), storeName);
class StoreServerFixture : public ServerFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    StoreKind storeKind() const override { return GetParam(); }
    // For a test of what the store takes no part in (HTTP parsing, TLS): it runs on SQLite only.
    bool repeatsAStoreIndependentTest() const { return storeKind() != StoreKind::sqlite; }
};

}  // namespace banko::server::test
