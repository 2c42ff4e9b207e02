// The audio stream's source: the queued clips back to back, then silence to push them out.
#include "platform/qt/ClipFeed.h"

#include <algorithm>
#include <cstring>

namespace banko {
namespace {

// Linear interpolation; speech and clicks need nothing finer.
std::vector<int16_t> resampled(const PcmClip& clip, int rate) {
    // The clip comes back unchanged when its rate already matches, when its rate is not positive,
    // or when it has no samples.
    if (clip.sampleRate == rate || clip.sampleRate <= 0 || clip.samples.empty()) return clip.samples;
    // Going from 22050 to 44100 gives a step of 0.5 and twice the number of samples; output sample
    // 3 sits at 1.5, halfway between source samples 1 and 2.
    const double step = static_cast<double>(clip.sampleRate) / rate;
    const auto count = static_cast<size_t>(static_cast<double>(clip.samples.size()) / step);
    std::vector<int16_t> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto left = static_cast<size_t>(at);
        // Clamped so the final position never reads past the last sample.
        const size_t right = std::min(left + 1, clip.samples.size() - 1);
        const double weight = at - static_cast<double>(left);
        out.push_back(static_cast<int16_t>((1.0 - weight) * clip.samples[left] + weight * clip.samples[right]));
    }
    return out;
}

}  // namespace

// Lead-in and padding are rounded down to even byte counts (1001 becomes 1000) so they hold whole
// 16-bit samples. The device opens itself, unbuffered, so the sink's reads come straight to
// readData.
ClipFeed::ClipFeed(int sampleRate, qint64 leadInBytes, qint64 paddingBytes)
    : sampleRate_(sampleRate), leadInBytes_(leadInBytes & ~qint64{1}), paddingBytes_(paddingBytes & ~qint64{1}) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void ClipFeed::append(const PcmClip& clip) {
    const std::vector<int16_t> samples = resampled(clip, sampleRate_);
    if (samples.empty()) return;
    if (readAt_ > 0) {  // what was read is gone for good; keep the buffer from growing
        samples_.remove(0, readAt_);
        readAt_ = 0;
    }
    // The lead-in is added only when nothing is pending, padding included; a clip that arrives
    // while the padding of the last one is still going gets none.
    if (!hasPending()) samples_.append(QByteArray(leadInBytes_, '\0'));
    samples_.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(samples.size() * 2));
    // Each clip restarts the full padding after it.
    paddingLeft_ = paddingBytes_;
    emit readyRead();
}

void ClipFeed::clear() {
    samples_.clear();
    readAt_ = 0;
    paddingLeft_ = 0;
}

qint64 ClipFeed::readData(char* data, qint64 maxSize) {
    maxSize &= ~qint64{1};  // whole samples only
    // Queued samples go out first, then silence from the padding. With 10 bytes queued, 100 of
    // padding and a 64-byte read, it returns 10 sample bytes and 54 zeros, and leaves 46 bytes of
    // padding. Once both are used up, a read returns 0.
    const qint64 fromClips = std::min(maxSize, samples_.size() - readAt_);
    std::memcpy(data, samples_.constData() + readAt_, static_cast<size_t>(fromClips));
    readAt_ += fromClips;
    const qint64 silence = std::min(maxSize - fromClips, paddingLeft_);
    std::memset(data + fromClips, 0, static_cast<size_t>(silence));
    paddingLeft_ -= silence;
    return fromClips + silence;
}

}  // namespace banko
