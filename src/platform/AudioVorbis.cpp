/*
 * Connects libvorbis to byte vectors in memory, in both directions. The callbacks let
 * libvorbisfile treat a MemoryCursor as a file; VorbisStream keeps such a cursor open and decodes
 * piece by piece as the mixer asks, while DecodeVorbis runs one to the end in a single call.
 * EncodeVorbis goes the other way: samples pass through analysis into packets, packets into Ogg
 * pages, and pages are appended to the result.
 */
#include "platform/AudioVorbis.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct MemoryCursor {
    SharedBytes bytes;
    std::size_t at = 0;
};

// Follows fread: only whole items are copied and their number is returned, so 0 means the end.
// `at` never exceeds the size, which keeps the subtraction from wrapping.
std::size_t ReadMem(void* dst, std::size_t size, std::size_t count, void* user) {
    auto* c = static_cast<MemoryCursor*>(user);
    if (size == 0) return 0;
    const std::size_t left = c->bytes->size() - c->at;
    const std::size_t n = std::min(count, left / size);
    std::memcpy(dst, c->bytes->data() + c->at, n * size);
    c->at += n * size;
    return n;
}

int SeekMem(void* user, ogg_int64_t offset, int whence) {
    auto* c = static_cast<MemoryCursor*>(user);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(c->at);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(c->bytes->size());
    const ogg_int64_t to = base + offset;
    // The position just past the last byte is allowed, since the library seeks to the end to learn
    // the size. A refused seek leaves the cursor where it was.
    if (to < 0 || to > static_cast<ogg_int64_t>(c->bytes->size())) return -1;
    c->at = static_cast<std::size_t>(to);
    return 0;
}

long TellMem(void* user) {
    return static_cast<long>(static_cast<MemoryCursor*>(user)->at);
}

// The close callback is null because there is no file to close; the cursor's shared pointer
// releases the bytes.
constexpr ov_callbacks kMemoryCallbacks = {ReadMem, SeekMem, nullptr, TellMem};

// The library keeps a pointer to cursor_ inside file_, so an open object must stay at its address;
// OpenVorbisStream therefore builds it on the heap.
class VorbisStream final : public AudioStream {
public:
    ~VorbisStream() override {
        if (open_) ov_clear(&file_);
    }

    int Open(SharedBytes bytes) {
        cursor_.bytes = std::move(bytes);
        const int rc = ov_open_callbacks(&cursor_, &file_, nullptr, 0, kMemoryCallbacks);
        if (rc != 0) return rc;
        // Set before the format check, so that a stream rejected below is still cleared by the
        // destructor.
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        // The mixer does not resample streams, so another rate would play at the wrong speed and
        // pitch.
        if (!info || info->rate != kAudioRate || info->channels < 1 || info->channels > 2) return OV_EIMPL;
        channels_ = info->channels;
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        // A negative total is an error code and is stored as length 0, which also switches off the
        // clamp in Seek.
        length_ = total > 0 ? static_cast<std::uint64_t>(total) : 0;
        return 0;
    }

    std::size_t Read(float* stereo, std::size_t frames) override {
        std::size_t done = 0;
        // One library call may return fewer frames than asked for, so this repeats until the
        // request is met or the stream ends. A short result therefore means the end or a decoding
        // error.
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long n = ov_read_float(
                &file_, &pcm, static_cast<int>(std::min<std::size_t>(frames - done, 4096)), &section);
            // A hole is a gap in the data, after which decoding can go on; other negative codes
            // end the read.
            if (n == OV_HOLE) continue;
            if (n <= 0) break;
            for (long i = 0; i < n; ++i) {
                const float l = pcm[0][i];
                const float r = channels_ > 1 ? pcm[1][i] : l;
                stereo[2 * (done + static_cast<std::size_t>(i))] = l;
                stereo[2 * (done + static_cast<std::size_t>(i)) + 1] = r;
            }
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    bool Seek(std::uint64_t frame) override {
        if (length_ > 0) frame = std::min(frame, length_);
        return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0;
    }

    std::uint64_t Tell() const override {
        // ov_pcm_tell takes a non-const pointer, hence the cast in a const method.
        const ogg_int64_t t = ov_pcm_tell(const_cast<OggVorbis_File*>(&file_));
        return t > 0 ? static_cast<std::uint64_t>(t) : 0;
    }

    std::uint64_t Length() const override { return length_; }

private:
    MemoryCursor cursor_;
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 1;
    std::uint64_t length_ = 0;
};

} // namespace

std::unique_ptr<AudioStream> OpenVorbisStream(SharedBytes bytes, int* error) {
    if (!bytes) {
        if (error) *error = OV_EFAULT;
        return nullptr;
    }
    auto stream = std::make_unique<VorbisStream>();
    const int rc = stream->Open(std::move(bytes));
    if (error) *error = rc;
    if (rc != 0) return nullptr;
    return stream;
}

std::optional<DecodedPcm> DecodeVorbis(const std::vector<std::uint8_t>& bytes, int* error) {
    // The cursor's pointer gets a deleter that does nothing, so the caller's vector is borrowed
    // without being copied or freed.
    MemoryCursor cursor;
    // The decoder reads through the cursor only for the length of this call.
    cursor.bytes = SharedBytes(&bytes, [](const std::vector<std::uint8_t>*) {});
    OggVorbis_File file{};
    const int rc = ov_open_callbacks(&cursor, &file, nullptr, 0, kMemoryCallbacks);
    if (error) *error = rc;
    if (rc != 0) return std::nullopt;
    const vorbis_info* info = ov_info(&file, -1);
    DecodedPcm out;
    if (!info || info->channels < 1 || info->channels > 2) {
        ov_clear(&file);
        if (error) *error = OV_EIMPL;
        return std::nullopt;
    }
    // Unlike the streaming path, this one accepts other sample rates and reports the rate in the
    // format, so the caller must take it into account.
    out.format = {info->channels, static_cast<int>(info->rate), 16};
    char buffer[10240];
    for (;;) {
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. `n` counts bytes,
        // not frames.
        const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        out.data.insert(out.data.end(), buffer, buffer + n);
    }
    ov_clear(&file);
    return out;
}

// Gives an empty vector for an unsupported channel count or when the encoder refuses the settings;
// valid settings with no samples still produce the headers.
std::vector<std::uint8_t> EncodeVorbis(std::span<const float> samples, int channels, float quality,
                                       int serial) {
    std::vector<std::uint8_t> out;
    if (channels < 1 || channels > 2) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kAudioRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_page og;
    ogg_packet op;
    auto putPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        // A Vorbis stream must begin with these three packets in this order. Flushing, rather than
        // waiting for full pages, makes the audio start on a fresh page.
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        while (ogg_stream_flush(&os, &og) != 0) putPage(og);
    }
    // Leftover samples that do not fill a frame are dropped: 5 stereo samples make 2 frames.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min(kChunk, frames - at);
        // Writing zero frames tells the encoder that the input is over, so it releases its last
        // blocks. 10000 frames go in as 4096, 4096, 1808 and then 0.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder wants one array per channel, so the interleaved input is split here.
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] =
                        samples[(at + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // The encoder buffers input, so one chunk may yield no block or several; all that are
        // ready are drained before more is written.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    putPage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Once the end has been signalled `n` stays 0, so this flushes what remains and stops the
        // loop even if no page carried the end mark.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) putPage(og);
            eos = true;
        }
    }
    // Released in reverse order of setup, because the block refers to the DSP state and that to
    // `vi`.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace platform
