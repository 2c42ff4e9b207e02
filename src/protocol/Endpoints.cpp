// The callers' protocol as one table.
#include "protocol/Endpoints.h"

#include <array>

namespace banko::protocol {

namespace {

constexpr std::array kWriteItems{FormItem{"item1", Field::status}, FormItem{"item2", Field::lastNumber},
                                 FormItem{"item3", Field::gameNo}, FormItem{"item4", Field::timeText},
                                 FormItem{"item5", Field::playerMessage}};
// An update carries the message where a write carries the time.
constexpr std::array kUpdateItems{FormItem{"item1", Field::status}, FormItem{"item2", Field::lastNumber},
                                  FormItem{"item3", Field::gameNo}, FormItem{"item4", Field::playerMessage}};
// The game number is item3 in every post that needs the secret, the deletions included.
constexpr std::array kDeletionItems{FormItem{"item3", Field::gameNo}};
constexpr std::array kPollItems{FormItem{"item1", Field::gameNo}};
constexpr std::array kCardItems{FormItem{"card", Field::cardSerial}};

constexpr std::array kEndpoints{
    EndpointSpec{Endpoint::write, "BankoWrite.php", "POST", kWriteItems, SecretPlace::firstField,
                 ReplyMeaning::storedIsOne},
    EndpointSpec{Endpoint::update, "BankoUpdate.php", "POST", kUpdateItems, SecretPlace::firstField,
                 ReplyMeaning::storedIsOne},
    EndpointSpec{Endpoint::deleteGame, "BankoDelete.php", "POST", kDeletionItems, SecretPlace::firstField,
                 ReplyMeaning::storedIsOne},
    EndpointSpec{Endpoint::deletePlayers, "BankoDeleteInfo.php", "POST", kDeletionItems, SecretPlace::firstField,
                 ReplyMeaning::storedIsOne},
    // The form stays as older servers read it; the header tells a hall's poll from the default hall's.
    EndpointSpec{Endpoint::poll, "BankoGet.php", "POST", kPollItems, SecretPlace::headerIfSent,
                 ReplyMeaning::playerRecords},
    // Newer than the rest, so the secret goes where no form log or cache keeps it.
    EndpointSpec{Endpoint::card, "BankoCard.php", "POST", kCardItems, SecretPlace::header, ReplyMeaning::cardRows},
};

constexpr bool inEndpointOrder() {
    for (std::size_t i = 0; i < kEndpoints.size(); ++i)
        if (static_cast<std::size_t>(kEndpoints[i].endpoint) != i) return false;
    return true;
}
static_assert(inEndpointOrder(), "specOf() finds an endpoint's entry by its value");

}  // namespace

std::span<const EndpointSpec> endpoints() { return kEndpoints; }

const EndpointSpec& specOf(Endpoint endpoint) { return kEndpoints[static_cast<std::size_t>(endpoint)]; }

std::string pathOf(Endpoint endpoint) {
    std::string path(kPathPrefix);
    path += specOf(endpoint).file;
    return path;
}

std::optional<Endpoint> endpointAt(std::string_view path) {
    if (!path.starts_with(kPathPrefix)) return std::nullopt;
    path.remove_prefix(kPathPrefix.size());
    for (const EndpointSpec& spec : kEndpoints)
        if (path == spec.file) return spec.endpoint;
    return std::nullopt;
}

}  // namespace banko::protocol
