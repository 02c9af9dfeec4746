#pragma once
// The image list: pictures loaded from archive records, each cut into equal patterns that are laid
// row-major into texture pages. Pixels stay on the CPU only for images whose pixels are asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class GpuTexture;

// The 33-byte header that starts every image record, followed by the pixel rows of every pattern
// (pattern after pattern, each patternHeight rows of patternWidth B,G,R,A pixels).
struct ImageRecordHeader {
    std::uint8_t pixelFormat = 5; // the only format: 32-bit B,G,R,A
    std::int32_t patternWidth = 0;
    std::int32_t patternHeight = 0;
    std::int32_t visibleWidth = 0;
    std::int32_t visibleHeight = 0;
    std::int32_t patternCount = 0;
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    std::int32_t textureCount = 0;
};
constexpr std::size_t kImageRecordHeaderSize = 33;
constexpr int kMaxTextureSize = 4096;

std::vector<std::uint8_t> EncodeImageRecordHeader(const ImageRecordHeader& header);
std::optional<ImageRecordHeader> DecodeImageRecordHeader(std::span<const std::uint8_t> bytes);

// Builds an image record from patterns of equal size (each w*h B,G,R,A pixels, row-major).
std::vector<std::uint8_t> BuildImageRecord(int patternWidth, int patternHeight, int patternCount,
                                           std::span<const std::uint8_t> bgraPatterns);

class Image {
public:
    // Reads the image's record again (from its archive) after the image let its own copy go.
    using Reloader = std::function<bool(std::vector<std::uint8_t>& record)>;

    Image(std::string name, const ImageRecordHeader& header, std::vector<std::uint8_t> record,
          Reloader reload = {});
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const std::string& Name() const { return name_; }
    int PatternWidth() const { return header_.patternWidth; }
    int PatternHeight() const { return header_.patternHeight; }
    int VisibleWidth() const { return header_.visibleWidth; }
    int VisibleHeight() const { return header_.visibleHeight; }
    int PatternCount() const { return header_.patternCount; }
    int TextureWidth() const { return pageWidth_; }
    int TextureHeight() const { return pageHeight_; }
    int TextureCount() const { return static_cast<int>(pages_.size()); }
    int PatternsPerPage() const { return columns_ * rows_; }
    int PatternColumns() const { return columns_; }

    // Where a pattern lies: its texture page and its top-left texel in that page.
    struct Placement {
        int page = 0;
        int x = 0;
        int y = 0;
    };
    Placement Place(int pattern) const;

    // B,G,R,A pixels of one pattern (decoded from the record on first use and kept).
    std::span<const std::uint8_t> PatternPixels(int pattern);
    // The pixel (B,G,R,A packed as 0xAARRGGBB) at (x, y) of a pattern; 0 outside it.
    std::uint32_t PixelAt(int pattern, int x, int y);

    // The texture of a page, created on first use. Null when there is no GPU (or it was lost).
    GpuTexture* Page(int page);
    void ReleaseTextures();
    bool Lost() const { return lost_; }
    void SetLost(bool lost) { lost_ = lost; }

private:
    void Decode();

    std::string name_;
    ImageRecordHeader header_;
    // The record as loaded. With a reloader it is let go once every page is on the GPU, so only the images
    // whose pixels are read keep a CPU copy (pixels_).
    std::vector<std::uint8_t> record_;
    Reloader reload_;
    std::vector<std::uint8_t> pixels_; // all patterns, decoded on demand
    int columns_ = 1, rows_ = 1, pageWidth_ = 0, pageHeight_ = 0;
    std::vector<std::unique_ptr<GpuTexture>> pages_;
    bool lost_ = false;
};

// TAsphyreImages: the list of loaded images, looked up without regard to case.
class ImageList {
public:
    Image* Find(std::string_view name) const;
    int IndexOf(std::string_view name) const;
    Image* Item(int index) const;
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds an image from an image record (header + pixels); null, with a log line, when it is damaged.
    Image* AddFromRecord(const std::string& name, std::vector<std::uint8_t> record,
                         Image::Reloader reload = {});
    void Remove(int index);
    void Clear();

    // Device notices: 257 clears, 258 releases textures, 259 re-creates them.
    void HandleNotice(int notice);

private:
    void RebuildIndex();

    std::vector<std::unique_ptr<Image>> images_;
    // Folded name -> the first image of that name: every sprite looks its image up at every draw.
    std::unordered_map<std::string, int> index_;
};

} // namespace platform
