/*
 * Turns image records, a fixed header followed by raw pixels, into a list searched by name, with
 * textures made on demand. ImageList checks a record before an Image takes it over; the Image
 * works out its page grid at once but uploads a page only when Page is asked for it. Pixels stay
 * in record_ until Decode moves them to pixels_, or until every page is uploaded and a reloader
 * can fetch the record again. The list keeps a name index beside the images, and the two must
 * change together.
 */
#include "platform/Image.h"

#include "platform/Gpu.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Low byte first, whatever the machine's own order: 4096 goes out as 0, 16, 0, 0.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 255));
}

// Does no bounds check, so the caller must make sure that four bytes are there from at onwards.
std::int32_t GetI32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::string Folded(std::string_view name) {
    std::string folded(name);
    // The cast matters: tolower is undefined for negative values other than EOF, and a plain char
    // above 127 may be negative.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// How many patterns fit side by side and one under another in a page of at most kMaxTextureSize.
void PageGrid(const ImageRecordHeader& h, int& columns, int& rows) {
    // For 40 patterns of 1000 x 1000, 4096 / 1000 gives 4 columns and 4 rows; 10 rows are needed,
    // so rows stays 4 and a page holds 16. With 10 patterns, rowsNeeded is 13 / 4 = 3 and rows
    // drops to 3. Both results are at least 1, so callers may divide by their product.
    columns = std::max(1, kMaxTextureSize / std::max(1, h.patternWidth));
    rows = std::max(1, kMaxTextureSize / std::max(1, h.patternHeight));
    columns = std::min(columns, std::max(1, h.patternCount));
    const int rowsNeeded = (std::max(1, h.patternCount) + columns - 1) / columns;
    rows = std::min(rows, rowsNeeded);
}

} // namespace

// One format byte and eight 4-byte numbers make up the 33 bytes; the order here must match the
// offsets in DecodeImageRecordHeader.
std::vector<std::uint8_t> EncodeImageRecordHeader(const ImageRecordHeader& h) {
    std::vector<std::uint8_t> out;
    out.reserve(kImageRecordHeaderSize);
    out.push_back(h.pixelFormat);
    PutI32(out, h.patternWidth);
    PutI32(out, h.patternHeight);
    PutI32(out, h.visibleWidth);
    PutI32(out, h.visibleHeight);
    PutI32(out, h.patternCount);
    PutI32(out, h.textureWidth);
    PutI32(out, h.textureHeight);
    PutI32(out, h.textureCount);
    return out;
}

std::optional<ImageRecordHeader> DecodeImageRecordHeader(std::span<const std::uint8_t> b) {
    // Only the length is checked here; AddFromRecord judges the values.
    if (b.size() < kImageRecordHeaderSize) return std::nullopt;
    ImageRecordHeader h;
    h.pixelFormat = b[0];
    h.patternWidth = GetI32(b, 1);
    h.patternHeight = GetI32(b, 5);
    h.visibleWidth = GetI32(b, 9);
    h.visibleHeight = GetI32(b, 13);
    h.patternCount = GetI32(b, 17);
    h.textureWidth = GetI32(b, 21);
    h.textureHeight = GetI32(b, 25);
    h.textureCount = GetI32(b, 29);
    return h;
}

std::vector<std::uint8_t> BuildImageRecord(int patternWidth, int patternHeight, int patternCount,
                                           std::span<const std::uint8_t> bgraPatterns) {
    ImageRecordHeader h;
    h.patternWidth = patternWidth;
    h.patternHeight = patternHeight;
    h.visibleWidth = patternWidth;
    h.visibleHeight = patternHeight;
    h.patternCount = patternCount;
    int columns = 1, rows = 1;
    PageGrid(h, columns, rows);
    h.textureWidth = columns * patternWidth;
    h.textureHeight = rows * patternHeight;
    // Rounds up so that a partly filled last page counts: 40 patterns at 16 a page give 55 / 16 =
    // 3.
    h.textureCount = (patternCount + columns * rows - 1) / (columns * rows);
    std::vector<std::uint8_t> out = EncodeImageRecordHeader(h);
    out.insert(out.end(), bgraPatterns.begin(), bgraPatterns.end());
    return out;
}

Image::Image(std::string name, const ImageRecordHeader& header, std::vector<std::uint8_t> record,
             Reloader reload)
    : name_(std::move(name)), header_(header), record_(std::move(record)), reload_(std::move(reload)) {
    // The grid comes from the pattern size and count, not from the header's texture fields, so
    // Place and Page work with the same numbers.
    PageGrid(header_, columns_, rows_);
    pageWidth_ = columns_ * header_.patternWidth;
    pageHeight_ = rows_ * header_.patternHeight;
    const int perPage = columns_ * rows_;
    pages_.resize(static_cast<std::size_t>((header_.patternCount + perPage - 1) / perPage));
}

// Defined here because deleting the textures in pages_ needs the complete GpuTexture, which the
// header only declares.
Image::~Image() = default;

// With 4 columns, 16 patterns a page and a pattern size of 1000 x 1000, pattern 21 is number 5 on
// page 1, so it lies at x = 1000, y = 1000. The pattern must be from 0 to PatternCount() - 1.
Image::Placement Image::Place(int pattern) const {
    const int perPage = columns_ * rows_;
    const int inPage = pattern % perPage;
    return {pattern / perPage, (inPage % columns_) * header_.patternWidth,
            (inPage / columns_) * header_.patternHeight};
}

void Image::Decode() {
    if (!pixels_.empty()) return;
    if (record_.empty() && reload_) {
        const std::size_t need = kImageRecordHeaderSize + static_cast<std::size_t>(header_.patternWidth) *
                                                              header_.patternHeight * 4 *
                                                              header_.patternCount;
        // The size must match exactly, since PatternPixels computes offsets from the header alone.
        // A failed reading leaves both buffers empty, and the next call tries again.
        if (!reload_(record_) || record_.size() != need) {
            Log("Image \"" + name_ + "\": its record could not be read again");
            record_.clear();
        }
    }
    if (record_.empty()) return;
    pixels_.assign(record_.begin() + kImageRecordHeaderSize, record_.end());
    record_.clear();
    // clear() alone would keep the capacity, leaving a second copy's worth of memory in use.
    record_.shrink_to_fit();
}

// The span points into pixels_ or record_, so it must not be kept across a call that may empty
// that buffer, such as PixelAt or Page.
std::span<const std::uint8_t> Image::PatternPixels(int pattern) {
    if (pattern < 0 || pattern >= header_.patternCount) return {};
    const std::size_t size = static_cast<std::size_t>(header_.patternWidth) * header_.patternHeight * 4;
    if (!pixels_.empty()) return {pixels_.data() + size * pattern, size};
    if (record_.empty()) return {};
    return {record_.data() + kImageRecordHeaderSize + size * pattern, size};
}

std::uint32_t Image::PixelAt(int pattern, int x, int y) {
    if (x < 0 || y < 0 || x >= header_.patternWidth || y >= header_.patternHeight) return 0;
    // Has to come before PatternPixels, which does not call the reloader itself.
    Decode();
    const auto px = PatternPixels(pattern);
    if (px.empty()) return 0;
    const std::size_t at = (static_cast<std::size_t>(y) * header_.patternWidth + x) * 4;
    return static_cast<std::uint32_t>(px[at]) | static_cast<std::uint32_t>(px[at + 1]) << 8 |
           static_cast<std::uint32_t>(px[at + 2]) << 16 | static_cast<std::uint32_t>(px[at + 3]) << 24;
}

GpuTexture* Image::Page(int page) {
    if (page < 0 || page >= static_cast<int>(pages_.size()) || lost_) return nullptr;
    auto& slot = pages_[static_cast<std::size_t>(page)];
    // A page made earlier is returned even without a context; a missing one then stays null and is
    // tried again on the next call.
    if (slot || !gpu::Available()) return slot.get();
    const int perPage = columns_ * rows_;
    const int first = page * perPage;
    const int count = std::min(perPage, header_.patternCount - first);
    const int usedColumns = std::min(count, columns_);
    // For the last page of 40 patterns at 16 a page, first is 32 and count is 8, which gives 4
    // columns and 11 / 4 = 2 rows.
    const int usedRows = (count + columns_ - 1) / columns_;
    // Pages are sized to the patterns they hold; the last page of a large image is often smaller.
    const int width = usedColumns * header_.patternWidth;
    const int height = usedRows * header_.patternHeight;
    // Starts as zeros, so cells without a pattern are fully transparent.
    std::vector<std::uint8_t> page_pixels(static_cast<std::size_t>(width) * height * 4, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(header_.patternWidth) * 4;
    for (int i = 0; i < count; ++i) {
        const auto src = PatternPixels(first + i);
        if (src.empty()) continue;
        const int px = (i % columns_) * header_.patternWidth;
        const int py = (i / columns_) * header_.patternHeight;
        for (int row = 0; row < header_.patternHeight; ++row)
            std::memcpy(&page_pixels[(static_cast<std::size_t>(py + row) * width + px) * 4],
                        src.data() + row * rowBytes, rowBytes);
    }
    slot = GpuTexture::Create(width, height, page_pixels.data(), false);
    const bool allUploaded =
        std::all_of(pages_.begin(), pages_.end(), [](const auto& p) { return p != nullptr; });
    // A page that failed to upload is still null here and keeps the record alive. Without a
    // reloader the record is kept too, as nothing could bring it back.
    if (allUploaded && reload_ && pixels_.empty()) {
        record_.clear();
        record_.shrink_to_fit();
    }
    return slot.get();
}

// Only the slots are emptied; their number, and so TextureCount, stays the same.
void Image::ReleaseTextures() {
    for (auto& page : pages_) page.reset();
}

Image* ImageList::Find(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : images_[static_cast<std::size_t>(index)].get();
}

int ImageList::IndexOf(std::string_view name) const {
    const auto it = index_.find(Folded(name));
    return it == index_.end() ? -1 : it->second;
}

void ImageList::RebuildIndex() {
    index_.clear();
    // try_emplace ignores a name already present, so going from front to back lets the first image
    // of a name win.
    for (std::size_t i = 0; i < images_.size(); ++i) index_.try_emplace(Folded(images_[i]->Name()), int(i));
}

Image* ImageList::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return images_[static_cast<std::size_t>(index)].get();
}

Image* ImageList::AddFromRecord(const std::string& name, std::vector<std::uint8_t> record,
                                Image::Reloader reload) {
    const auto header = DecodeImageRecordHeader(record);
    if (!header) {
        Log("Image \"" + name + "\" left out: its record is too short");
        return nullptr;
    }
    const auto& h = *header;
    if (h.pixelFormat != 5 || h.patternWidth <= 0 || h.patternHeight <= 0 || h.patternCount <= 0) {
        Log("Image \"" + name + "\" left out: unknown pixel format or empty pattern");
        return nullptr;
    }
    if (h.patternWidth > kMaxTextureSize || h.patternHeight > kMaxTextureSize) {
        Log("Image \"" + name + "\" left out: larger than the texture limit");
        return nullptr;
    }
    // Worked out in 64 bits: with both sides at most 4096 the product stays below 2^58, while 32
    // bits could wrap and match a wrong size.
    const std::uint64_t need =
        static_cast<std::uint64_t>(h.patternWidth) * h.patternHeight * 4 * h.patternCount;
    // The subtraction cannot wrap, because a record shorter than the header was turned away above.
    if (need != record.size() - kImageRecordHeaderSize) {
        Log("Image \"" + name + "\" left out: its header does not match its size");
        return nullptr;
    }
    images_.push_back(std::make_unique<Image>(name, h, std::move(record), std::move(reload)));
    // A second image of the same name is still added to the list, but only Item reaches it while
    // the first one is there.
    index_.try_emplace(Folded(name), Count() - 1);
    return images_.back().get();
}

void ImageList::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    images_.erase(images_.begin() + index);
    // Every later image has moved down by one, and a duplicate of the removed name may now be the
    // one to find.
    RebuildIndex();
}

void ImageList::Clear() {
    images_.clear();
    index_.clear();
}

void ImageList::HandleNotice(int notice) {
    switch (notice) {
    case 257:
        Clear();
        break;
    case 258:
        // GL keeps its textures through a reset; they only stay unused until the device is back.
        for (auto& image : images_) image->SetLost(true);
        break;
    case 259:
        Log("HandleNotice msgDeviceRecovered");
        // Textures come back on their next use.
        for (auto& image : images_) image->SetLost(false);
        break;
    default:
        break;
    }
}

} // namespace platform
