// The print button's alternation between asking for the dialog and dismissing it, and the
// information page in the browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller/support/CallerHarness.h"

namespace banko {
namespace {

using test::LaunchedCaller;

// Each test gets a fresh fake platform and a caller launched on it. p is declared before c, so it
// is constructed first and c can be built from it.
class PrintAndInfoTest : public ::testing::Test {
protected:
    FakePlatform p;
    LaunchedCaller c{p};
};

// Presses alternate: the first presents one job for the bundled PDF after checking its path once,
// the second only dismisses, and the third presents again. presentedJobs goes 1, 1, 2 while
// dismissCount goes 0, 1.
TEST_F(PrintAndInfoTest, PressesAlternateBetweenTheDialogAndItsDismissal) {
    c.press(tag::print);
    EXPECT_TRUE(c.g().boolPrintShown);
    ASSERT_EQ(p.printController.presentedJobs.size(), 1u);
    const PrintJob& job = p.printController.presentedJobs[0];
    EXPECT_EQ(job.documentPath, "/app/Bankoplader.pdf");
    EXPECT_EQ(job.jobName, "Bankoplader.pdf");
    EXPECT_EQ(job.outputType, 1);
    EXPECT_FALSE(job.showsNumberOfCopies);
    EXPECT_EQ(p.printController.checkedPaths, std::vector<std::string>{"/app/Bankoplader.pdf"});
    EXPECT_EQ(p.printController.dismissCount, 0);

    c.press(tag::print);
    EXPECT_FALSE(c.g().boolPrintShown);
    EXPECT_EQ(p.printController.dismissCount, 1);
    EXPECT_EQ(p.printController.presentedJobs.size(), 1u);

    c.press(tag::print);
    EXPECT_EQ(p.printController.presentedJobs.size(), 2u);

    // Nothing else follows from printing: no text, no speech, no post.
    EXPECT_TRUE(p.synth.spoken.empty());
    EXPECT_TRUE(p.http.exchanges.empty());
    // The info text still holds index 4 of the Danish text table, so printing left it alone.
    EXPECT_EQ(c.g().strInfoText, "Velkommen til KUGLESALEN");
}

// Once calling has started, no press opens the dialog: print, start, print, print, print leaves
// boolPrintShown false, dismissCount at 3 and only the job from before the start presented.
TEST_F(PrintAndInfoTest, WhileCallingEveryPressOnlyDismisses) {
    c.press(tag::print);
    c.press(tag::startPause);
    // boolPrintShown is still true after the start, so this press dismisses; the next two dismiss
    // as well even though the flag is already false.
    c.press(tag::print);
    EXPECT_FALSE(c.g().boolPrintShown);
    EXPECT_EQ(p.printController.dismissCount, 1);
    c.press(tag::print);
    c.press(tag::print);
    EXPECT_FALSE(c.g().boolPrintShown);
    EXPECT_EQ(p.printController.dismissCount, 3);
    EXPECT_EQ(p.printController.presentedJobs.size(), 1u);
}

// startPause alternates start and pause; only the starts (first and third press) call
// closedForCalling, counting 1 then 2.
TEST_F(PrintAndInfoTest, EveryStartClosesThePrintDialogAndNothingElseDoes) {
    c.press(tag::print);
    ASSERT_EQ(p.printController.presentedJobs.size(), 1u);
    EXPECT_EQ(p.printController.closedForCallingCount, 0);
    c.press(tag::startPause);  // start
    EXPECT_EQ(p.printController.closedForCallingCount, 1);
    c.press(tag::startPause);  // pause
    EXPECT_EQ(p.printController.closedForCallingCount, 1);
    c.press(tag::startPause);  // start again
    EXPECT_EQ(p.printController.closedForCallingCount, 2);
    // The print button's own alternation is left as it was.
    EXPECT_EQ(p.printController.dismissCount, 0);
    // The flag set by the first print press survives both starts.
    EXPECT_TRUE(c.g().boolPrintShown);
}

// With the pool emptied after a start, the next startPause press changes nothing observable: the
// game keeps running, the image stays, and nothing is closed, posted or spoken.
TEST_F(PrintAndInfoTest, ARefusedStartLeavesThePrintDialogAlone) {
    // The last number is drawn; the game still runs until the next tick finds the pool empty.
    c.press(tag::startPause);
    c.g().arrAllNumbers.clear();
    // The counts are taken after the first start, so only what the second press adds is compared.
    const int closed = p.printController.closedForCallingCount;
    const size_t requests = p.http.exchanges.size();
    const size_t spoken = p.synth.spoken.size();

    c.press(tag::startPause);
    EXPECT_EQ(p.printController.closedForCallingCount, closed);
    EXPECT_TRUE(c.g().boolRunning);
    EXPECT_EQ(c.image(102), "BankoStart2");
    EXPECT_EQ(p.http.exchanges.size(), requests);
    EXPECT_EQ(p.synth.spoken.size(), spoken);
}

// In both cases no job is presented, yet boolPrintShown still toggles true then false and the
// second press counts one dismissal.
TEST_F(PrintAndInfoTest, AMissingOrUnprintableDocumentShowsNothingButStillAlternates) {
    const struct {
        bool present;
        bool printable;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& doc : cases) {
        // Each case builds its own platform and caller, because the fixture's pair is launched
        // with the document present and printable.
        FakePlatform q;
        if (!doc.present) q.device.resources.clear();
        q.printController.printable = doc.printable;
        LaunchedCaller caller(q);
        caller.press(tag::print);
        EXPECT_TRUE(caller.g().boolPrintShown);
        EXPECT_TRUE(q.printController.presentedJobs.empty());
        // The printability check runs only when the document exists: one checked path when
        // present, none when missing.
        EXPECT_EQ(q.printController.checkedPaths.size(), doc.present ? 1u : 0u);
        caller.press(tag::print);
        EXPECT_FALSE(caller.g().boolPrintShown);
        EXPECT_EQ(q.printController.dismissCount, 1);
    }
}

// The page is always asked of the browser; with browser.available false, asked grows to 2 but
// opened stays at 1, and no speech or post follows.
TEST_F(PrintAndInfoTest, TheInfoPageOpensOnTheSiteWhenABrowserCanOpenIt) {
    c.press(tag::infoPage);
    const std::string page = "https://site.test/Kuglesalen/Kuglesalen.html";
    EXPECT_EQ(p.browser.asked, std::vector<std::string>{page});
    EXPECT_EQ(p.browser.opened, std::vector<std::string>{page});

    p.browser.available = false;
    c.press(tag::infoPage);
    EXPECT_EQ(p.browser.asked.size(), 2u);
    EXPECT_EQ(p.browser.opened.size(), 1u);
    EXPECT_TRUE(p.synth.spoken.empty());
    EXPECT_TRUE(p.http.exchanges.empty());
}

}  // namespace
}  // namespace banko
