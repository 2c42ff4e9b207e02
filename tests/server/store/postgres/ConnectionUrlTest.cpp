// Connection URLs: which are taken, and that messages never show their secrets.
#include "server/store/postgres/ConnectionUrl.h"

#include <gtest/gtest.h>

namespace banko::server::postgres {
namespace {

TEST(ConnectionUrl, TakesOnlyPostgresUrls) {
    EXPECT_TRUE(isPostgresUrl("postgresql://db.example/banko"));
    EXPECT_TRUE(isPostgresUrl("postgres://db.example/banko"));
    for (const char* other : {"", "/var/lib/banko/banko.sqlite", "banko.sqlite", "host=db password=x",
                              "postgresql:/db", "POSTGRESQL://db", "mysql://db"})
        EXPECT_FALSE(isPostgresUrl(other)) << other;
}

struct Redaction {
    const char* url;
    const char* shown;
};

TEST(ConnectionUrl, RedactsPasswordsAndNothingElse) {
    const Redaction cases[] = {
        {"postgresql://banko:s3cret@db.example:5432/banko", "postgresql://banko:***@db.example:5432/banko"},
        {"postgres://banko:s3cret@db.example/banko?sslmode=require", "postgres://banko:***@db.example/banko?sslmode=require"},
        {"postgresql://banko@db.example/banko", "postgresql://banko@db.example/banko"},
        {"postgresql://db.example:5432/banko?application_name=node1", "postgresql://db.example:5432/banko?application_name=node1"},
        {"postgresql:///banko?host=%2Frun%2Fbanko&port=5433", "postgresql:///banko?host=%2Frun%2Fbanko&port=5433"},
        {"postgresql://db/banko?user=banko&password=s3cret&sslmode=verify-full",
         "postgresql://db/banko?user=banko&password=***&sslmode=verify-full"},
        {"postgresql://db/banko?sslpassword=s3cret", "postgresql://db/banko?sslpassword=***"},
        {"postgresql://db/banko?PASSWORD=s3cret", "postgresql://db/banko?PASSWORD=***"},
        {"postgresql://u:p%40ss%2Fword@h1:5432,h2:5433/banko", "postgresql://u:***@h1:5432,h2:5433/banko"},
        // Raw '/', '?' and '@' in a password (not percent-encoded, as they should be): hidden whole.
        {"postgresql://u:pa/ss@host/db", "postgresql://u:***@host/db"},
        {"postgresql://u:pa?ss@host/db", "postgresql://u:***@host/db"},
        {"postgresql://u:p@ss@host/db", "postgresql://u:***@host/db"},
        {"postgresql://u:@host/db", "postgresql://u:***@host/db"},
        // Not a URL: nothing can be told apart, so nothing is shown.
        {"host=db password=s3cret", "***"},
        {"/var/lib/banko/banko.sqlite", "***"},
    };
    for (const Redaction& c : cases) {
        std::string shown = redactedUrl(c.url);
        EXPECT_EQ(shown, c.shown) << c.url;
        EXPECT_EQ(shown.find("s3cret"), std::string::npos) << c.url;
    }
}

// libpq quotes what it cannot read of a URL, a password among them: a message about a URL that
// holds one shows none of its quoted parts and none of its secrets, written or decoded.
TEST(ConnectionUrl, RedactsLibpqsMessagesAboutAUrlWithSecrets) {
    struct Case {
        const char* url;
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://banko:s3cret%zzPass@db/banko", R"(invalid percent-encoded token: "s3cret%zzPass")",
         R"(invalid percent-encoded token: "***")"},
        {"postgresql://banko:p@ss%zz@db/banko", R"(invalid percent-encoded token: "p")", R"(invalid percent-encoded token: "***")"},
        {"postgresql://banko:s3cret%40x@db/banko", "password s3cret@x or s3cret%40x", "password *** or ***"},
        {"postgresql://db/banko?password=s3cret&port=x", R"(invalid integer value "x" for connection option "port")",
         R"(invalid integer value "***" for connection option "***")"},
        {"postgresql://banko:s3cret@db/banko", R"(could not translate host name "db" to address)",
         R"(could not translate host name "***" to address)"},
        // Without a secret in the URL nothing needs hiding, and the host's name helps.
        {"postgresql://banko@db/banko", R"(could not translate host name "db" to address)",
         R"(could not translate host name "db" to address)"},
        {"postgresql://banko@db/banko", "FATAL: password authentication failed for user \"banko\"",
         "FATAL: password authentication failed for user \"banko\""},
    };
    for (const Case& c : cases) {
        std::string shown = redactedMessage(c.message, c.url);
        EXPECT_EQ(shown, c.shown) << c.url;
        EXPECT_EQ(shown.find("s3cret"), std::string::npos) << c.url;
    }
}

}  // namespace
}  // namespace banko::server::postgres
