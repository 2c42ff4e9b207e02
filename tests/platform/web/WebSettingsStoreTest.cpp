// The browser's settings store: one JSON object, read by kind and saved whole at every write.
#include "platform/web/WebSettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace banko {
namespace {

// The page's storage: keeps what it was given, or refuses.
struct PageStorage {
    // saved keeps every text handed to save, in order. While refuses is set, save answers false
    // and keeps nothing.
    std::vector<std::string> saved;
    bool refuses = false;
    // The lambda captures this, so the PageStorage must outlive every store given its save.
    WebSettingsStore::Save save() {
        return [this](const std::string& text) {
            if (refuses) return false;
            saved.push_back(text);
            return true;
        };
    }
};

TEST(WebSettingsStore, TellsEachKindOfValueApartAsTheDesktopStoreDoes) {
    PageStorage page;
    WebSettingsStore store(
        R"({"text":"123456","ints":[90,1,45],"whole":[3.0,-2],"mixed":[1,"2"],"fraction":[1.5],"number":7,)"
        R"("flag":true,"empty":[],"object":{"a":1},"huge":[18446744073709551615]})",
        page.save());
    using Kind = StoredValue::Kind;
    // 3.0 still counts as a whole number. A string element, a fraction, or 18446744073709551615,
    // which is too big for an int, makes the array mixed. An empty array reads as ints, and a
    // missing key reads differently from any stored value.
    const std::vector<std::pair<std::string, StoredValue>> cases{
        {"text", StoredValue::ofText("123456")}, {"ints", StoredValue::ofInts({90, 1, 45})},
        {"whole", StoredValue::ofInts({3, -2})}, {"empty", StoredValue::ofInts({})},
        {"mixed", StoredValue::mixedArray()},    {"fraction", StoredValue::mixedArray()},
        {"huge", StoredValue::mixedArray()},     {"number", StoredValue::other()},
        {"flag", StoredValue::other()},          {"object", StoredValue::other()},
        {"absent", StoredValue::missing()},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(store.read(key), expected) << key;
    EXPECT_EQ(store.read("absent").kind, Kind::Missing);
    // Reading alone never calls save.
    EXPECT_TRUE(page.saved.empty()) << "reading writes nothing";
}

TEST(WebSettingsStore, AnythingButAJsonObjectHoldsNoKeys) {
    // The texts are empty, not JSON, an array, a string, a cut-off object and null. Each leaves
    // the store empty, so the first write saves an object holding only that key.
    for (const std::string text : {"", "not json", "[1,2]", "\"deGameNO\"", "{\"deGameNO\":\"1234", "null"}) {
        PageStorage page;
        WebSettingsStore store(text, page.save());
        EXPECT_EQ(store.read("deGameNO"), StoredValue::missing()) << text;
        ASSERT_TRUE(store.writeText("deGameNO", "654321")) << text;
        EXPECT_EQ(page.saved.back(), R"({"deGameNO":"654321"})") << text;
    }
}

TEST(WebSettingsStore, EveryWriteSavesTheWholeObjectAndTogetherIsOneSave) {
    PageStorage page;
    WebSettingsStore store(R"({"deGameNO":"123456"})", page.save());
    ASSERT_TRUE(store.writeIntsTogether({{"arrUsedNumbers", {7}}, {"arrAllNumbers", {1, 2}}}));
    ASSERT_EQ(page.saved.size(), 1u);
    // One save carries both keys. The keys in the saved text come out in sorted order, whatever
    // order they were written in.
    EXPECT_EQ(page.saved[0], R"({"arrAllNumbers":[1,2],"arrUsedNumbers":[7],"deGameNO":"123456"})");

    // A store made from what was saved reads the same: the game survives the page.
    WebSettingsStore reloaded(page.saved.back(), page.save());
    EXPECT_EQ(reloaded.read("arrUsedNumbers"), StoredValue::ofInts({7}));
    EXPECT_EQ(reloaded.read("arrAllNumbers"), StoredValue::ofInts({1, 2}));
    EXPECT_EQ(reloaded.read("deGameNO"), StoredValue::ofText("123456"));
}

TEST(WebSettingsStore, ARefusedSaveFailsTheWriteAndChangesNothing) {
    PageStorage page;
    WebSettingsStore store(R"({"arrAllNumbers":[1,2,3]})", page.save());
    page.refuses = true;
    // Each kind of write, single or together, answers false when save refuses.
    EXPECT_FALSE(store.writeInts("arrAllNumbers", {1, 2}));
    EXPECT_FALSE(store.writeText("deGameNO", "123456"));
    EXPECT_FALSE(store.writeIntsTogether({{"arrUsedNumbers", {3}}, {"arrAllNumbers", {1, 2}}}));
    // A refused write leaves the value in memory as it was before that write.
    EXPECT_EQ(store.read("arrAllNumbers"), StoredValue::ofInts({1, 2, 3}));
    EXPECT_EQ(store.read("deGameNO"), StoredValue::missing());

    page.refuses = false;
    ASSERT_TRUE(store.writeText("deGameNO", "123456"));
    EXPECT_EQ(page.saved.back(), R"({"arrAllNumbers":[1,2,3],"deGameNO":"123456"})")
        << "what was refused never comes back with a later write";
}

}  // namespace
}  // namespace banko
