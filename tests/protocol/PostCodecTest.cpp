// A post's fields read back as the server reads them: what each endpoint asks, and every refusal.
#include "protocol/PostCodec.h"

#include <gtest/gtest.h>

#include <string>

#include "form/FormCodec.h"

namespace banko::protocol {
namespace {

// The fields of a body as the server takes them.
FieldMap fieldsOf(const std::string& body) {
    FieldMap fields;
    for (auto& [name, value] : parseFormBody(body)) fields.emplace(std::move(name), std::move(value));
    return fields;
}

std::string refusalOf(Endpoint endpoint, const std::string& body) {
    auto decoded = decode(endpoint, fieldsOf(body));
    const FieldError* error = std::get_if<FieldError>(&decoded);
    return error ? error->message : "(accepted)";
}

TEST(PostCodec, EachEndpointReadsBackWhatTheCallerSent) {
    const GameRecord sent{.status = "Spil i gang · række",
                          .lastNumber = "00",
                          .gameNo = "654321",
                          .timeText = "Nyt spil",
                          .playerMessage = "a=b&c"};
    auto read = [&](Endpoint endpoint) {
        auto decoded = decode(endpoint, fieldsOf(formBody(encode(endpoint, sent, "s"))));
        EXPECT_TRUE(std::holds_alternative<Command>(decoded));
        return std::get<Command>(decoded);
    };
    EXPECT_EQ(std::get<WriteRecord>(read(Endpoint::write)).record, sent);
    GameRecord withoutTime = sent;
    withoutTime.timeText.clear();
    EXPECT_EQ(std::get<UpdateRecord>(read(Endpoint::update)).record, withoutTime);
    EXPECT_EQ(std::get<DeleteRecord>(read(Endpoint::deleteGame)).gameNo, "654321");
    EXPECT_EQ(std::get<DeletePlayerRecords>(read(Endpoint::deletePlayers)).gameNo, "654321");
    EXPECT_EQ(std::get<ReadPlayerRecords>(read(Endpoint::poll)).gameNo, "654321");

    // A card request carries the serial alone: its secret goes in the header, never in the form.
    const FormFields card = encode(Endpoint::card, PostValues{.record = sent, .cardSerial = "0012-3"}, "s");
    EXPECT_EQ(formBody(card), "card=0012-3");
    auto decoded = decode(Endpoint::card, fieldsOf(formBody(card)));
    ASSERT_TRUE(std::holds_alternative<Command>(decoded));
    EXPECT_EQ(std::get<LookUpCard>(std::get<Command>(decoded)).serial, "0012-3");
}

struct Refusal {
    Endpoint endpoint;
    std::string body;
    std::string message;
};

class PostRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PostRefusal, NamesTheFieldAtFault) {
    EXPECT_EQ(refusalOf(GetParam().endpoint, GetParam().body), GetParam().message) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PostRefusal,
    ::testing::Values(
        // Every item must be there, in any order, and the secret is not the codec's business.
        Refusal{Endpoint::write, "item1=S&item2=5&item3=123456&item4=t", "missing field item5"},
        Refusal{Endpoint::write, "item5=m&item4=t&item3=123456&item2=5&item1=S", "(accepted)"},
        Refusal{Endpoint::update, "item1=S&item2=5&item4=m", "missing field item3"},
        Refusal{Endpoint::update, "item1=S&item2=5&item3=123456", "missing field item4"},
        Refusal{Endpoint::deleteGame, "secretWord=x", "missing field item3"},
        Refusal{Endpoint::poll, "", "missing field item1"},
        Refusal{Endpoint::card, "serial=0012-3", "missing field card"},
        // Texts must be UTF-8; the first item at fault is named.
        Refusal{Endpoint::write, "item1=%FF&item2=5&item3=123456&item4=t&item5=%C0%AF", "item1 is not UTF-8 text"},
        Refusal{Endpoint::update, "item1=S&item2=5&item3=123456&item4=%ED%A0%80", "item4 is not UTF-8 text"},
        // The game number is checked before the last number.
        Refusal{Endpoint::write, "item1=S&item2=91&item3=12345&item4=t&item5=m",
                "item3 must be a six-digit game number"},
        Refusal{Endpoint::deletePlayers, "item3=123456' OR '1'='1", "item3 must be a six-digit game number"},
        Refusal{Endpoint::poll, "item1=1234567", "item1 must be a six-digit game number"},
        Refusal{Endpoint::write, "item1=S&item2=91&item3=123456&item4=t&item5=m",
                "item2 must be empty, 00 or a number from 1 to 90"},
        Refusal{Endpoint::update, "item1=S&item2=05&item3=123456&item4=m",
                "item2 must be empty, 00 or a number from 1 to 90"},
        Refusal{Endpoint::update, "item1=S&item2=&item3=123456&item4=m", "(accepted)"},
        Refusal{Endpoint::deleteGame, "item3=000000&item2=banana", "(accepted)"}));

}  // namespace
}  // namespace banko::protocol
