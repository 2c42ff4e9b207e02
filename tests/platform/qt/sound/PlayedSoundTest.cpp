// The audio player heard through a real sound server: a private PulseAudio with a null sink,
// its monitor recorded. Every clip must be heard in full, through one stream kept open.
#include <gtest/gtest.h>

#include <QMediaDevices>
#include <memory>

#include "../QtTestSupport.h"
#include "PrivatePulseServer.h"
#include "SoundAnalysis.h"
#include "platform/fake/Fakes.h"
#include "platform/qt/EspeakSpeech.h"
#include "platform/qt/EspeakSynthesizer.h"
#include "platform/qt/QtAudioPlayer.h"
#include "platform/qt/QtSystemSound.h"

namespace banko {
namespace {

using test::heardSeconds;
using test::MonitorRecorder;
using test::PrivatePulseServer;

// One server serves the whole suite. Each test gets a new player and a new recorder of the sink's
// monitor at 22050 Hz, mono.
class PlayedSoundTest : public ::testing::Test {
protected:
    // One server for the process: Qt looks the audio devices up once, on first use.
    static void SetUpTestSuite() {
        // Without the tools, server stays null, and every SetUp then skips.
        if (PrivatePulseServer::toolsInstalled()) server = std::make_unique<PrivatePulseServer>();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (server == nullptr) GTEST_SKIP() << "PulseAudio (pulseaudio, pulseaudio-utils) is not installed";
        ASSERT_TRUE(server->error().isEmpty()) << server->error().toStdString();
        // Qt must see the private server's sink as the default output. That holds only if the
        // server is up before Qt first looks up the devices.
        ASSERT_FALSE(QMediaDevices::defaultAudioOutput().isNull()) << "Qt does not see the private server's sink";
        player = std::make_shared<QtAudioPlayer>(log);
        recorder = std::make_unique<MonitorRecorder>(*server, 22050, 1);
    }

    // Records until the player has been quiet for a while after everything was handed over.
    std::vector<int16_t> recordUntilQuiet(double playedSeconds) {
        // The condition is never true, so the loop runs for the full limit: the played length plus
        // 1.5 s, e.g. 0.1 s gives 1600 ms.
        test::spinUntil([] { return false; }, static_cast<int>(playedSeconds * 1000) + 1500);
        return recorder->stop();
    }

    static inline std::unique_ptr<PrivatePulseServer> server;
    FakeLog log;
    std::shared_ptr<QtAudioPlayer> player;
    std::unique_ptr<MonitorRecorder> recorder;
};

// Seconds = samples / rate; for example, 11025 samples at 22050 Hz are 0.5 s.
double lengthOf(const PcmClip& clip) { return static_cast<double>(clip.samples.size()) / clip.sampleRate; }

TEST_F(PlayedSoundTest, TheClickIsHeardInFull) {
    ASSERT_TRUE(recorder->start()) << "parec recorded nothing";
    QtSystemSound sound(player);
    sound.play(1100);
    const PcmClip click = clickClip();
    const std::vector<int16_t> heard = recordUntilQuiet(lengthOf(click));
    const double rendered = heardSeconds(click.samples, click.sampleRate);
    ASSERT_GT(rendered, 0.02);
    // Measured against the heard seconds of the rendered clip, not its raw length. The factor 0.95
    // allows a little loss at the edges.
    EXPECT_GE(heardSeconds(heard, recorder->sampleRate()), 0.95 * rendered);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PlayedSoundTest, EveryUtteranceIsHeardToItsEnd) {
    const std::vector<std::vector<std::string>> cases = {
        {"Nummer 48 . Nummer 48"},
        {"Jeg tier stille"},
        {"Nummer 7 . Nummer 7", "Pause", "Spillet er i gang"},  // queued back to back
    };
    // Each case starts its own recording. The clips are rendered separately first only to learn
    // how much sound to expect.
    for (const auto& texts : cases) {
        SCOPED_TRACE(texts.front());
        ASSERT_TRUE(recorder->start()) << "parec recorded nothing";
        EspeakSynthesizer renderer("da");
        double rendered = 0;
        double played = 0;
        for (const std::string& text : texts) {
            const PcmClip clip = renderer.synthesize(text);
            rendered += heardSeconds(clip.samples, clip.sampleRate);
            played += lengthOf(clip);
        }
        ASSERT_GT(rendered, 0.3) << "espeak-ng rendered no speech";
        {
            // The speech is idle and destroyed before recording goes on, so every clip has been
            // handed to the player.
            EspeakSpeech speech("da", player);
            for (const std::string& text : texts) speech.speak(text);
            ASSERT_TRUE(speech.waitUntilIdle(std::chrono::seconds(20)));
        }
        const std::vector<int16_t> heard = recordUntilQuiet(played);
        EXPECT_GE(heardSeconds(heard, recorder->sampleRate()), 0.95 * rendered);
    }
}

TEST_F(PlayedSoundTest, OneStreamIsOpenedWithThePlayerAndKeptForEveryClip) {
    EXPECT_TRUE(player->hasOutput());
    // Compared by value, so the same stream ids must stay across every click.
    const std::vector<int> before = server->playingStreams();
    ASSERT_EQ(before.size(), 1u) << "the stream opens with the player, before any sound";
    ASSERT_TRUE(recorder->start()) << "parec recorded nothing";
    QtSystemSound sound(player);
    for (int i = 0; i < 3; ++i) {
        sound.play(1100);
        // A 300 ms gap after each click keeps the three bursts apart so they can be counted.
        test::spinUntil([] { return false; }, 300);
        EXPECT_EQ(server->playingStreams(), before) << "after click " << i + 1;
    }
    const std::vector<int16_t> heard = recordUntilQuiet(0.1);
    EXPECT_EQ(test::burstStarts(heard, recorder->sampleRate(), 0.1).size(), 3u) << "three clicks, each heard";
}

}  // namespace
}  // namespace banko
