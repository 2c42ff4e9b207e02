// The callers' protocol table, held against the bytes every caller in the halls sends.
#include "protocol/Endpoints.h"

#include <gtest/gtest.h>

#include <string>

#include "form/FormCodec.h"
#include "protocol/PostCodec.h"

namespace banko::protocol {
namespace {

// Each endpoint's path and the body of a post that carries every field, written out as the bytes
// the callers send. They must never change: callers already in the halls send exactly these.
struct Wire {
    // The secret's place defaults to firstField; only the poll and card rows set another place.
    Endpoint endpoint;
    std::string path;
    std::string body;
    ReplyMeaning reply;
    SecretPlace secret = SecretPlace::firstField;
};

// The values hold a space, an ampersand and colons, so the bodies show the form encoding: a space
// becomes +, & becomes %26, and 20:01:05 becomes 20%3A01%3A05.
const PostValues kValues{.record = {.status = "Spil i gang",
                                    .lastNumber = "17",
                                    .gameNo = "123456",
                                    .timeText = "20:01:05",
                                    .playerMessage = "Kaffe & kage"},
                         .cardSerial = "0012-3"};

class EndpointWire : public ::testing::TestWithParam<Wire> {};

TEST_P(EndpointWire, PathBodyAndReplyAreTheCallersOwn) {
    const Wire& wire = GetParam();
    EXPECT_EQ(pathOf(wire.endpoint), wire.path);
    EXPECT_EQ(endpointAt(wire.path), wire.endpoint);
    // With firstField the secret leads the body as secretWord. The poll and card bodies carry no
    // secret at all. Update leaves out the time, so its item4 is the message, and the two deletes
    // send item3 alone.
    EXPECT_EQ(formBody(encode(wire.endpoint, kValues, "83kwzt5hn6")), wire.body);
    // Every endpoint is a POST.
    EXPECT_EQ(specOf(wire.endpoint).method, "POST");
    EXPECT_EQ(specOf(wire.endpoint).reply, wire.reply);
    EXPECT_EQ(specOf(wire.endpoint).secret, wire.secret);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndpointWire,
    ::testing::Values(
        Wire{Endpoint::write, "/Kuglesalen/Spille/BankoWrite.php",
             "secretWord=83kwzt5hn6&item1=Spil+i+gang&item2=17&item3=123456&item4=20%3A01%3A05&item5=Kaffe+%26+kage",
             ReplyMeaning::storedIsOne},
        Wire{Endpoint::update, "/Kuglesalen/Spille/BankoUpdate.php",
             "secretWord=83kwzt5hn6&item1=Spil+i+gang&item2=17&item3=123456&item4=Kaffe+%26+kage",
             ReplyMeaning::storedIsOne},
        Wire{Endpoint::deleteGame, "/Kuglesalen/Spille/BankoDelete.php", "secretWord=83kwzt5hn6&item3=123456",
             ReplyMeaning::storedIsOne},
        Wire{Endpoint::deletePlayers, "/Kuglesalen/Spille/BankoDeleteInfo.php", "secretWord=83kwzt5hn6&item3=123456",
             ReplyMeaning::storedIsOne},
        Wire{Endpoint::poll, "/Kuglesalen/Spille/BankoGet.php", "item1=123456", ReplyMeaning::playerRecords,
             SecretPlace::headerIfSent},
        Wire{Endpoint::card, "/Kuglesalen/Spille/BankoCard.php", "card=0012-3", ReplyMeaning::cardRows,
             SecretPlace::header}));

TEST(Endpoints, OnlyTheTablesPathsNameAnEndpoint) {
    // Only an exact match names an endpoint. Other letter cases, a trailing or doubled slash, a
    // missing .php, a bare file name and an empty path all give nullopt.
    for (const char* path :
         {"/Kuglesalen/Spille/", "/Kuglesalen/Spille/bankowrite.php", "/Kuglesalen/Spille/BankoWrite",
          "/Kuglesalen/Spille/BankoWrite.php/", "/kuglesalen/Spille/BankoWrite.php",
          "/Kuglesalen/Spille//BankoWrite.php", "BankoWrite.php", ""})
        EXPECT_EQ(endpointAt(path), std::nullopt) << path;
    // Six entries, the same six as the rows of the Wire table.
    EXPECT_EQ(endpoints().size(), 6u);
    // specOf must hand back the table's own entry, which is checked by its address, not a copy.
    for (const EndpointSpec& spec : endpoints()) EXPECT_EQ(&specOf(spec.endpoint), &spec);
}

}  // namespace
}  // namespace banko::protocol
