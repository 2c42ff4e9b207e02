// Every storage call of a batch fails in turn: no post is answered "1" that was not committed,
// and a failed batch leaves the store as it was.
#include "server/ServerFixture.h"
#include "server/support/FaultInjectingStore.h"
#include "server/store/RouterRig.h"
#include "server/store/StoreKinds.h"

#include <algorithm>
#include <set>

namespace banko::server::test {
namespace {

// The caller's posts come from this machine: the built-in secret is taken from nowhere else.
Request post(const std::string& endpoint, std::string body) { return {"POST", kSpille + endpoint, std::move(body), "127.0.0.1"}; }
Request claim(const std::string& gameNo, const std::string& name) {
    Request request{"POST", "/api/games/" + gameNo + "/claims", R"({"name":")" + name + R"("})", "192.0.2.1"};
    request.contentType = "application/json";
    return request;
}
Request health() { return {"GET", "/healthz", "", "192.0.2.1"}; }

// What the store holds of the games the posts touch.
struct Contents {
    std::vector<std::optional<GameRecord>> games;
    std::vector<Shout> shouts;
    bool operator==(const Contents&) const = default;
};

Contents contentsOf(GameStore& store) {
    Contents c;
    for (const char* gameNo : {"123456", "222222", "333333"}) c.games.push_back(snapshotOf(store, gameNo).game);
    c.shouts = shoutsOf(store, "123456");
    return c;
}

bool succeeded(const std::optional<Reply>& reply) {
    return reply && ((reply->status == 200 && reply->body == "1") || reply->status == 201);
}

const std::vector<Request> seed{
    post("BankoWrite.php", writeBody("Spil", "5", "123456", "20:00:00", "")),
    post("BankoWrite.php", writeBody("Spil", "8", "333333", "20:00:00", "")),
    claim("123456", "Bo"),
};

// One of each kind of stored post, as a caller and players send them in the same second.
const std::vector<Request> batch{
    post("BankoWrite.php", writeBody("Spil", "17", "123456", "20:01:05", "Hej")),
    post("BankoUpdate.php", updateBody("Spil", "17", "123456", "Kaffe")),
    post("BankoWrite.php", writeBody("Nyt spil", "00", "222222", "Nyt spil", "")),
    post("BankoDelete.php", deleteBody("333333")),
    post("BankoDeleteInfo.php", deleteBody("123456")),
    claim("123456", "Anna"),
};
// begin, one apply per post, commit.
const std::size_t callsPerAttempt = batch.size() + 2;

template <class Kind>
class StoreSweep : public ::testing::Test {
protected:
    // A fresh store holding the seed, reached through faulty.
    void SetUp() override { reset(); }
    void reset() {
        rig.reset();
        faulty.reset();
        store = stores.fresh();
        faulty = std::make_unique<FaultInjectingStore>(*store);
        rig = std::make_unique<RouterRig>(*faulty);
        for (const auto& reply : rig->exchange(seed)) ASSERT_TRUE(succeeded(reply));
        rig->changed.clear();
    }

    Kind stores;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<FaultInjectingStore> faulty;
    std::unique_ptr<RouterRig> rig;
};

TYPED_TEST_SUITE(StoreSweep, StoreKinds);

// The store stops answering at call n of the batch and stays down, as with a full disk: the
// batch is retried post by post, and every post is answered 503 with nothing stored. Once n
// is past the batch's last call, the batch goes through whole.
TYPED_TEST(StoreSweep, AStoreThatFailsFromTheNthCallOnStoresNothingAndAnswers503) {
    std::size_t n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 50u) << "the batch never went through";
        this->reset();
        const Contents before = contentsOf(*this->store);
        this->faulty->failFrom(this->faulty->calls() + n);
        auto replies = this->rig->exchange(batch);
        if (std::all_of(replies.begin(), replies.end(), succeeded)) break;

        for (std::size_t i = 0; i < replies.size(); ++i) {
            ASSERT_TRUE(replies[i].has_value()) << "n=" << n << ", post " << i << " got no answer";
            EXPECT_EQ(replies[i]->status, 503) << "n=" << n << ", post " << i;
            EXPECT_NE(replies[i]->body, "1");
        }
        EXPECT_EQ(contentsOf(*this->store), before) << "n=" << n;
        EXPECT_TRUE(this->rig->changed.empty()) << "n=" << n << ": nothing changed, nothing to publish";
        // The health check sees it, and sees the store come back.
        EXPECT_EQ(this->rig->exchange({health()})[0]->status, 503) << "n=" << n;
        this->faulty->heal();
        EXPECT_EQ(this->rig->exchange({health()})[0]->body, "ok") << "n=" << n;
    }
    EXPECT_EQ(n, callsPerAttempt) << "every call of the batch failed once";
    EXPECT_EQ(this->rig->changed, (std::vector<GameKey>{key("123456"), key("222222"), key("333333")}));
}

// Passing faults: one call of the shared transaction fails, so each post is retried alone,
// and one of those retries fails too. The posts answered "1" (or 201) are exactly the ones
// stored: the store ends as if only they had been sent, and only their games are published.
TYPED_TEST(StoreSweep, PassingFaultsStoreExactlyThePostsAnsweredOne) {
    std::size_t mixed = 0;
    for (std::size_t first = 0; first < callsPerAttempt; ++first) {
        // The retries follow the failed call: begin, apply and commit for each post.
        for (std::size_t second = first + 1; second <= first + 3 * batch.size(); ++second) {
            this->reset();
            std::size_t base = this->faulty->calls();
            this->faulty->failAt({base + first, base + second});
            auto replies = this->rig->exchange(batch);

            std::vector<Request> stored;
            for (std::size_t i = 0; i < replies.size(); ++i) {
                ASSERT_TRUE(replies[i].has_value());
                if (succeeded(replies[i])) stored.push_back(batch[i]);
                else EXPECT_EQ(replies[i]->status, 503) << first << "/" << second << ", post " << i;
            }
            mixed += !stored.empty() && stored.size() < batch.size();

            auto referenceStore = this->stores.fresh();
            RouterRig reference(*referenceStore);
            reference.exchange(seed);
            reference.changed.clear();
            reference.exchange(stored);
            ASSERT_EQ(contentsOf(*this->store), contentsOf(*referenceStore)) << first << "/" << second;
            std::set<GameKey> published(this->rig->changed.begin(), this->rig->changed.end());
            EXPECT_EQ(published, std::set<GameKey>(reference.changed.begin(), reference.changed.end()))
                << first << "/" << second;
        }
    }
    EXPECT_GT(mixed, 0u) << "some batches must end with posts both stored and refused";
}

// The store takes the batch's commit, but its answer is lost and cannot be looked up (the
// database went away during COMMIT): no post is answered "1", and the batch is not tried again,
// which would call its numbers twice. Whatever the store then holds has the batch once.
TYPED_TEST(StoreSweep, ACommitWhoseOutcomeIsUnknownIsNeitherAnsweredOneNorRetried) {
    this->faulty->loseCommitAnswer(this->faulty->calls() + callsPerAttempt - 1);
    auto replies = this->rig->exchange(batch);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        ASSERT_TRUE(replies[i].has_value()) << "post " << i;
        EXPECT_EQ(replies[i]->status, 503) << "post " << i;
    }
    auto referenceStore = this->stores.fresh();
    RouterRig reference(*referenceStore);
    reference.exchange(seed);
    reference.exchange(batch);
    EXPECT_EQ(contentsOf(*this->store), contentsOf(*referenceStore));
}

}  // namespace
}  // namespace banko::server::test
