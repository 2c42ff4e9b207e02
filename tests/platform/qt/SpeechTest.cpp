// Tests of the speech path: espeak-ng rendered to WAV files, the queue's order, the click.
#include <gtest/gtest.h>

#include <QMediaDevices>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <future>

#include "QtTestSupport.h"
#include "platform/qt/EspeakSpeech.h"
#include "platform/qt/EspeakSynthesizer.h"
#include "platform/qt/QtAudioPlayer.h"
#include "platform/qt/QtSystemSound.h"
#include "platform/qt/WavFileSink.h"

namespace banko {
namespace {

using namespace std::chrono_literals;

// Reads a mono 16-bit PCM WAV file by walking its chunks; empty samples when it is not one.
struct Wav {
    // Fields stay 0 when there is no fmt chunk. samples holds only the 16-bit values of the data
    // chunk.
    int sampleRate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// Little-endian read of `bytes` bytes starting at `at`, taking the highest byte first; for
// example, bytes 0x10 then 0x27 give 0x2710 = 10000. s.at throws when the read runs past the end.
uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
    return v;
}

Wav readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    // Too short, or missing the RIFF/WAVE tags: the empty Wav is returned, and the callers'
    // assertions then fail on it.
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return wav;
    // The RIFF size field counts everything after its own first 8 bytes.
    EXPECT_EQ(le(data, 4, 4), data.size() - 8) << "RIFF size";
    // Each chunk is a 4-byte id, a 4-byte size and then its payload. Chunks other than fmt and
    // data are skipped.
    for (size_t at = 12; at + 8 <= data.size();) {
        const std::string id = data.substr(at, 4);
        const uint32_t size = le(data, at + 4, 4);
        if (id == "fmt ") {
            // A format tag of 1 means PCM. Channels are at +10, the rate at +12 and the bits per
            // sample at +22, with the byte rate and block align in between.
            EXPECT_EQ(le(data, at + 8, 2), 1u) << "PCM";
            wav.channels = static_cast<int>(le(data, at + 10, 2));
            wav.sampleRate = static_cast<int>(le(data, at + 12, 4));
            wav.bits = static_cast<int>(le(data, at + 22, 2));
        } else if (id == "data") {
            EXPECT_LE(at + 8 + size, data.size()) << "data chunk runs past the file";
            // Bounded by both the chunk size and the file size, so a truncated file gives fewer
            // samples instead of a read past the end.
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < data.size(); i += 2) {
                // Casting to int16_t restores the sign: 0xFFFF becomes -1.
                wav.samples.push_back(static_cast<int16_t>(le(data, i, 2)));
            }
        }
        // Chunks are padded to an even length: a size of 5 moves on to at + 14.
        at += 8 + size + (size & 1);
    }
    return wav;
}

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    // Zero for an empty clip, so there is no division by zero.
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

int peak(const std::vector<int16_t>& s) {
    int p = 0;
    // abs is taken in int so that -32768 does not overflow.
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// Each language writes into its own temporary directory, so the sink must hold exactly one file
// per case.
TEST(EspeakSpeechTest, SpeaksTheNumberCallInEachLanguageToAWavFile) {
    struct Case {
        std::string language;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"da", "Nummer 42 . Nummer 42"},
        {"nb", "Antall 42 . Antall 42"},
        {"en", "Number 42 . Number 42"},
    };
    std::vector<std::vector<int16_t>> rendered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        auto sink = std::make_shared<WavFileSink>(dir.path().toStdString());
        {
            // waitUntilIdle must succeed within 60 s, and the speech is destroyed before its file
            // is read.
            EspeakSpeech speech(c.language, sink);
            speech.speak(c.text);
            ASSERT_TRUE(speech.waitUntilIdle(60s));
        }
        ASSERT_EQ(sink->files().size(), 1u);
        const Wav wav = readWav(sink->files()[0]);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bits, 16);
        ASSERT_GT(wav.sampleRate, 8000);
        // Four words and a pause: well over a second of sound, and loud enough to hear.
        EXPECT_GT(wav.samples.size(), static_cast<size_t>(wav.sampleRate));
        EXPECT_GT(peak(wav.samples), 4000);
        EXPECT_GT(rms(wav.samples), 300.0);
        rendered.push_back(wav.samples);
    }
    ASSERT_EQ(rendered.size(), 3u);
    // Each voice is expected to render different samples, which shows that the language really
    // changed the voice.
    EXPECT_NE(rendered[0], rendered[1]);
    EXPECT_NE(rendered[0], rendered[2]);
    EXPECT_NE(rendered[1], rendered[2]);
}

TEST(EspeakSpeechTest, ChoosesTheVoiceForTheDeviceLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"da", "da"}, {"nb", "nb"}, {"en", "en"}, {"sv", "da"}, {"nn", "da"}, {"C", "da"}, {"", "da"}};
    for (const auto& [language, voice] : cases) EXPECT_EQ(espeakVoiceFor(language), voice) << language;
}

// Records the texts it is given and makes a clip that names the text by its length.
class RecordingSynthesizer : public SpeechSynthesizer {
public:
    // A default shared_future is not valid, so without a gate synthesize runs at once. With a
    // gate, it waits up to 30 s for the gate to open.
    explicit RecordingSynthesizer(std::shared_future<void> gate = {}) : gate_(std::move(gate)) {}
    PcmClip synthesize(const std::string& text) override {
        // The result of wait_for is ignored, so after 30 s synthesis goes on even with the gate
        // still shut.
        if (gate_.valid()) gate_.wait_for(30s);
        // Locked because the test reads texts() while synthesize may be running on another thread,
        // as the busy-synthesizer test shows.
        const std::lock_guard lock(mutex_);
        texts_.push_back(text);
        PcmClip clip;
        // The clip's length equals the text's length, so the sink's lengths show which text each
        // clip came from.
        clip.samples.assign(text.size(), 1000);
        return clip;
    }
    std::vector<std::string> texts() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::shared_future<void> gate_;
    std::mutex mutex_;
    std::vector<std::string> texts_;
};

class RecordingSink : public PcmSink {
public:
    void play(PcmClip clip) override {
        const std::lock_guard lock(mutex_);
        lengths_.push_back(clip.samples.size());
    }
    std::vector<size_t> lengths() {
        const std::lock_guard lock(mutex_);
        return lengths_;
    }

private:
    std::mutex mutex_;
    std::vector<size_t> lengths_;
};

TEST(EspeakSpeechTest, HandsTextsToTheSynthesizerAndClipsToTheSinkInOrder) {
    std::vector<std::string> texts;
    std::vector<size_t> lengths;
    for (int i = 1; i <= 40; ++i) {
        // Adding i dots gives every text its own length; for example, i = 3 gives "Nummer 3..." at
        // 11 characters. Matching lengths therefore proves the order.
        texts.push_back("Nummer " + std::to_string(i) + std::string(static_cast<size_t>(i), '.'));
        lengths.push_back(texts.back().size());
    }
    auto synthesizer = std::make_unique<RecordingSynthesizer>();
    RecordingSynthesizer& recorded = *synthesizer;
    auto sink = std::make_shared<RecordingSink>();
    EspeakSpeech speech(std::move(synthesizer), sink);
    for (const std::string& text : texts) speech.speak(text);
    ASSERT_TRUE(speech.waitUntilIdle(30s));
    EXPECT_EQ(recorded.texts(), texts);
    EXPECT_EQ(sink->lengths(), lengths);
}

TEST(EspeakSpeechTest, SpeakReturnsWhileTheSynthesizerIsBusy) {
    std::promise<void> open;
    auto synthesizer = std::make_unique<RecordingSynthesizer>(open.get_future().share());
    RecordingSynthesizer& recorded = *synthesizer;
    auto sink = std::make_shared<RecordingSink>();
    EspeakSpeech speech(std::move(synthesizer), sink);
    // The synthesizer is held shut: if speak waited for it, this thread would stop here.
    speech.speak("Nummer 7 . Nummer 7");
    speech.speak("Pause");
    // 20 ms cannot be enough while the gate is shut, so the speech is not idle and nothing has
    // been synthesized yet.
    EXPECT_FALSE(speech.waitUntilIdle(20ms));
    EXPECT_TRUE(recorded.texts().empty());
    // Opening the gate lets both queued texts through, in the order they were spoken.
    open.set_value();
    ASSERT_TRUE(speech.waitUntilIdle(30s));
    EXPECT_EQ(recorded.texts(), (std::vector<std::string>{"Nummer 7 . Nummer 7", "Pause"}));
}

TEST(QtSystemSoundTest, Sound1100IsAShortAudibleClickAndOtherSoundsAreSilent) {
    QTemporaryDir dir;
    auto sink = std::make_shared<WavFileSink>(dir.path().toStdString());
    QtSystemSound sound(sink);
    sound.play(1000);
    sound.play(1100);
    // Sound 1000 must write no file, so only the click's file is there.
    ASSERT_EQ(sink->files().size(), 1u);
    const Wav wav = readWav(sink->files()[0]);
    ASSERT_GT(wav.sampleRate, 0);
    EXPECT_GT(peak(wav.samples), 8000);
    // sampleRate / 10 samples is 0.1 s; at 22050 Hz, for example, that is under 2205 samples.
    EXPECT_LT(wav.samples.size(), static_cast<size_t>(wav.sampleRate / 10));  // under 0.1 s
    // It starts and ends quietly, so it does not pop.
    EXPECT_LT(std::abs(wav.samples.front()), 2000);
    EXPECT_LT(std::abs(wav.samples.back()), 2000);
}

class LinesLog : public Log {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Runs with or without an audio device. Without one, three plays must log exactly one line
// containing "silent". With one, nothing is logged.
TEST(QtAudioPlayerTest, SaysOnceWhenThereIsNoOutputAndNeverBlocks) {
    const bool noDevice = QMediaDevices::defaultAudioOutput().isNull();
    LinesLog log;
    {
        QtAudioPlayer player(log);
        EXPECT_EQ(player.hasOutput(), !noDevice);
        for (int i = 0; i < 3; ++i) player.play(clickClip());
        // Lets queued player work run before the player is destroyed.
        QCoreApplication::processEvents();
    }
    if (noDevice) {
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("silent"), std::string::npos);
    } else {
        EXPECT_TRUE(log.lines.empty());
    }
}

}  // namespace
}  // namespace banko
