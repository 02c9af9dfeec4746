/*
 * Gathers stateless helpers for geometry, text, dates, files and pictures. Text is handled as
 * UTF-8 and cut only between code points, by way of one table of byte offsets. A screenshot runs
 * from a time-based name through a search for a free counter and a read of the back buffer to the
 * JPEG writer. Pictures bound for an archive are decoded to B,G,R,A rows first, then packed into a
 * record. Both JPEG paths share one error handler that jumps back to the caller's setjmp, so that
 * point must be set before any other libjpeg call that can fail.
 */
#include "shell/FunctionsUnit.h"

#include "platform/Archive.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"
#include "shell/RandomUnit.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <numbers>

TIntPoint MakePoint(int x, int y) {
    return {x, y};
}
TIntRect MakeRect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}
TClipRange MakeClipRange(double top, double bottom) {
    return {top, bottom};
}

double Distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

double AngleDeg(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double d = std::hypot(dx, dy);
    if (d == 0) return 0;
    // The arcsine gives only the steepness, 0 to 90, and the signs then pick the quadrant: dx -1,
    // dy 1 gives 45 and so 135, while dx -1, dy -1 gives 225. The min keeps a rounded ratio just
    // above 1 from turning into NaN.
    const double a = std::asin(std::min(1.0, std::fabs(dy) / d)) * 180.0 / std::numbers::pi;
    if (dx > 0) return dy > 0 ? a : -a;
    // A vertical line comes here too, as dx is 0: down gives 180 - 90 = 90 and up gives 180 + 90 =
    // 270, not -90.
    return dy > 0 ? 180.0 - a : 180.0 + a;
}

double AngleRad(double x1, double y1, double x2, double y2) {
    return AngleDeg(x1, y1, x2, y2) * std::numbers::pi / 180.0;
}

platform::Point2f QuadBezierPoint(platform::Point2f p0, platform::Point2f p1, platform::Point2f p2,
                                  double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
    return {static_cast<float>(a * p0.x + b * p1.x + c * p2.x),
            static_cast<float>(a * p0.y + b * p1.y + c * p2.y)};
}

std::vector<TIntPoint> BuildEmitterLine(TIntPoint from, TIntPoint to, double density) {
    std::vector<TIntPoint> points;
    // Written as a negation so that a NaN density is refused along with zero and negative ones.
    if (!(density > 0)) return points;
    const double n = std::nearbyint(Distance(from.X, from.Y, to.X, to.Y) * density);
    if (n < 1) return points;
    // The cap is applied while the number is still a double, so a huge count cannot overflow the
    // conversion to int.
    const int count = static_cast<int>(std::min(n, 1000.0));
    // One step is 360 / 256 = 1.40625 degrees. An angle of -45 gives step -32; the remainder keeps
    // its sign in C++, so 256 is added to reach 224, which is 315 degrees.
    int k = static_cast<int>(std::nearbyint(AngleDeg(from.X, from.Y, to.X, to.Y) / 1.40625)) % 256;
    if (k < 0) k += 256;
    const double angle = k * 1.40625 * std::numbers::pi / 180.0;
    // Neighbouring points lie 1 / density apart. A horizontal line of length 10 at density 0.5
    // gets 5 points at offsets 0, 2, 4, 6 and 8, so the end point itself is not among them.
    const float stepX = static_cast<float>(std::cos(angle) / density);
    const float stepY = static_cast<float>(std::sin(angle) / density);
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<int>(std::nearbyint(from.X + i * stepX)),
                          static_cast<int>(std::nearbyint(from.Y + i * stepY))});
    return points;
}

void ShuffleIntegers(TIntegerArray& values) {
    const int n = static_cast<int>(values.size());
    if (n < 2) return;
    // Random is called once per entry, each time with the full count n, so a list of n entries
    // uses exactly n draws. Another shuffle scheme would give other orders from the same draws.
    for (int i = 0; i < n; ++i)
        std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(Random(n))]);
}

std::string FormatMinSec(int seconds) {
    // Negative times show as 00:00. Minutes are not folded into hours: 3725 seconds gives 62:05.
    if (seconds < 0) seconds = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

namespace {
// Byte offsets of the code points of a UTF-8 text (plus its end).
std::vector<std::size_t> CodePointStarts(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped. A one-byte letter followed
    // by a two-byte one gives 0, 1, 3: the last entry is the end of the text, so the length is the
    // entry count minus one and starts[length] is a valid index.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}
} // namespace

// Any mode other than 1 takes the start of the text. With "abcd" and n = 1, mode 1 gives "d" and
// mode 0 gives "a"; n = 0 gives an empty text in both.
std::string CutString(const std::string& text, int n, int mode) {
    const auto starts = CodePointStarts(text);
    const int length = static_cast<int>(starts.size()) - 1;
    if (n < 0 || n >= length) return text;
    if (mode == 1) return text.substr(starts[static_cast<std::size_t>(length - n)]);
    return text.substr(0, starts[static_cast<std::size_t>(n)]);
}
// Unlike CutString, a count at or beyond the length gives an empty text here, and only zero or
// negative counts return the text whole.
std::string DropLastChars(const std::string& text, int n) {
    const auto starts = CodePointStarts(text);
    const int length = static_cast<int>(starts.size()) - 1;
    if (n <= 0) return text;
    if (n >= length) return {};
    return text.substr(0, starts[static_cast<std::size_t>(length - n)]);
}
std::string DropFirstChars(const std::string& text, int n) {
    const auto starts = CodePointStarts(text);
    const int length = static_cast<int>(starts.size()) - 1;
    if (n <= 0) return text;
    if (n >= length) return {};
    return text.substr(starts[static_cast<std::size_t>(n)]);
}
// Only the space character counts; tabs and line ends stay. A text of nothing but spaces becomes
// empty.
std::string TrimTrailingSpaces(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string{} : text.substr(0, end + 1);
}
bool SameTextTrimmed(const std::string& a, const std::string& b) {
    // Emptiness is judged before trimming, so an empty text and one made only of spaces are
    // different, while "a" and "a  " are the same.
    if (a.empty() && b.empty()) return true;
    if (a.empty() || b.empty()) return false;
    return TrimTrailingSpaces(a) == TrimTrailingSpaces(b);
}

namespace {
void SplitPair(const std::string& text, char separator, std::string& first, std::string& second) {
    const auto at = text.find(separator);
    // Without a separator, find gives npos and substr returns the whole text as the first field,
    // leaving the second empty. ParseFloatPair then turns "2" into x = 2 and y = 1, its fallback.
    first = text.substr(0, at);
    second = at == std::string::npos ? std::string{} : text.substr(at + 1);
}
} // namespace

void ParseFloatPair(const std::string& text, char separator, float& x, float& y) {
    if (text.empty()) return;
    std::string a, b;
    SplitPair(text, separator, a, b);
    // StrToFloatDef wants a decimal comma, so a pair such as "0,5;2" needs a separator other than
    // the comma.
    x = static_cast<float>(StrToFloatDef(a, 1.0));
    y = static_cast<float>(StrToFloatDef(b, 1.0));
}
void ParseIntPair(const std::string& text, char separator, int& x, int& y) {
    if (text.empty()) return;
    std::string a, b;
    SplitPair(text, separator, a, b);
    x = StrToIntDef(a, 0);
    y = StrToIntDef(b, 0);
}

bool HexStrToInt(const std::string& text, std::int64_t& value) {
    std::int64_t sum = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        // Checked before multiplying, as signed overflow is undefined. The largest text that
        // passes is 7 followed by fifteen Fs, which is INT64_MAX.
        if (sum > (INT64_MAX >> 4)) return false;
        sum = sum * 16 + digit;
    }
    // Stored only on success, so a refused text leaves the caller's value alone. An empty text
    // succeeds with 0.
    value = sum;
    return true;
}

std::string FormatDateTimeKind(int kind) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The C calendar counts years from 1900 and months from 0, hence the + 1900 and + 1 below; the
    // month table is indexed by the raw month.
    localtime_r(&now, &local);
    static const char* const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    char buffer[96];
    switch (kind) {
    case 1:
        std::snprintf(buffer, sizeof buffer, "%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%02d:%02d [ %02d %s %04d ]", local.tm_hour, local.tm_min,
                      local.tm_mday, months[local.tm_mon % 12], local.tm_year + 1900);
        break;
    default:
        return {};
    }
    return buffer;
}

int GetSoundClass(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return 0;
    // The dot stays in the extension and the letters are raised to capitals, so "song.Mp3" is
    // compared as ".MP3".
    std::string ext = fileName.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* module : {".MOD", ".XM", ".S3M", ".MTM", ".UMX", ".MO3", ".IT"})
        if (ext == module) return 1;
    if (ext == ".MP3") return 2;
    if (ext == ".OGG") return 3;
    if (ext == ".WAV") return 4;
    return 0;
}

bool DeleteFileSilently(const std::filesystem::path& name) {
    // The error_code form keeps remove from throwing. A file that was not there also gives false,
    // since nothing was removed.
    std::error_code ec;
    return std::filesystem::remove(name, ec) && !ec;
}

void DeleteFolder(const std::filesystem::path& path) {
    WriteLog("Deleting folder: " + path.string(), 1);
    std::error_code ec;
    // The entries are collected first, so that deleting them does not disturb a directory walk
    // still in progress.
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) entries.push_back(entry);
    for (const auto& entry : entries) {
        // Links are removed as links, never followed.
        if (entry.is_symlink(ec) || !entry.is_directory(ec)) {
            DeleteFileSilently(entry.path());
        } else if (entry.path().filename().string().find('.') == std::string::npos) {
            DeleteFolder(entry.path());
        }
    }
    // This removes only an empty folder. If a sub-folder with a dot in its name was passed over,
    // the parent stays as well, and the error is dropped.
    std::filesystem::remove(path, ec);
}

std::string MakeScreenshotName() {
    return FormatDateTimeKind(1) + ".jpg";
}

namespace {
// The manager must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts
// that pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void JpegFail(j_common_ptr info) {
    // The library expects its error exit not to return, and its default one ends the process. The
    // jump goes back to the setjmp of the function that started the work.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
} // namespace

bool SaveJpeg(const std::filesystem::path& file, std::span<const std::uint8_t> rgba, int width, int height) {
    // The width is widened before multiplying, so the size test cannot wrap in int arithmetic. It
    // guards the copy below, which reads four bytes per pixel.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        WriteLog("Unable to write " + file.string(), 0);
        return false;
    }
    // Zeroed so that jpeg_destroy_compress in the error branch finds no stale memory manager if
    // creation itself fails.
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    // Reached a second time, with a non-zero result, when JpegFail jumps. The pixel buffer is
    // built before this point, so its destructor still runs on return.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        WriteLog("Unable to write " + file.string(), 0);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // come after, or this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 87, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The stream is buffered, so a full disk may show up only when the last bytes are flushed by
    // the close.
    return std::fclose(out) == 0;
}

std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path base(name);
    const std::string stem = base.stem().string(), ext = base.extension().string();
    std::error_code ec;
    // The counter goes between stem and extension: "a.jpg" is tried as a000.jpg, then a001.jpg, up
    // to a999.jpg. When all are taken the empty path tells the caller to give up.
    for (int n = 0; n < 1000; ++n) {
        char counter[8];
        std::snprintf(counter, sizeof counter, "%03d", n);
        auto candidate = folder / (stem + counter + ext);
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
    return {};
}

void TakeScreenshot() {
    WriteLog("Taking screenshot...", 1);
    if (!MainForm || GameOptions.DataFolder.empty()) return;
    const auto folder = platform::ResolveGamePath(GameOptions.DataFolder + "\\ScreenShots");
    std::error_code ec;
    // The error is not looked at here; if the folder cannot be made, opening the file in SaveJpeg
    // fails and is logged there.
    std::filesystem::create_directories(folder, ec);
    const auto file = NextScreenshotFile(folder, MakeScreenshotName());
    if (file.empty()) {
        WriteLog("No free screenshot name in " + folder.string(), 0);
        return;
    }
    const auto pixels = MainForm->Device.ReadBackBuffer();
    SaveJpeg(file, pixels, MainForm->Device.Width(), MainForm->Device.Height());
}

namespace {
// A picture file as straight-alpha B,G,R,A rows.
bool LoadPicture(const std::filesystem::path& file, std::vector<std::uint8_t>& bgra, int& width,
                 int& height) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes and ends here too. The check also covers the
    // signature bytes read below.
    if (bytes.size() < 4) return false;
    if (bytes[0] == 0x89 && bytes[1] == 'P') {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
        // The format is chosen before PNG_IMAGE_SIZE, which works out the buffer size from it. The
        // stride of 0 passed later means rows packed without gaps.
        image.format = PNG_FORMAT_BGRA;
        bgra.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) {
            png_image_free(&image);
            return false;
        }
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        return true;
    }
    if (bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The decoder reads straight from this buffer, so bytes must outlive the whole decompression.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    // JPEG has no alpha, so every byte starts at 255 and the loop overwrites just the three
    // colours, leaving each pixel opaque.
    bgra.assign(static_cast<std::size_t>(width) * height * 4, 255);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on to the next
        // row.
        const std::size_t y = info.output_scanline;
        JSAMPROW rows = row.data();
        jpeg_read_scanlines(&info, &rows, 1);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bgra.data() + (y * width + x) * 4;
            p[0] = row[x * 3 + 2];
            p[1] = row[x * 3 + 1];
            p[2] = row[x * 3];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return width > 0 && height > 0;
}
} // namespace

bool AddImageRecord(platform::Archive& archive, const std::filesystem::path& fileName,
                    const std::string& recordName, int format) {
    std::vector<std::uint8_t> bgra;
    int width = 0, height = 0;
    if (!LoadPicture(fileName, bgra, width, height)) {
        WriteLog("Failed loading image!", 0);
        return false;
    }
    // Only the 32-bit format exists here; any other code is written as it.
    if (format != 5) WriteLog("Image format " + std::to_string(format) + " is stored as 32-bit", 1);
    // Checked after decoding, when the real size is known, and before anything is written to the
    // archive.
    if (width > platform::kMaxTextureSize || height > platform::kMaxTextureSize) {
        WriteLog("Failed loading image!", 0);
        return false;
    }
    auto record = platform::BuildImageRecord(width, height, 1, bgra);
    if (!archive.WriteStream(recordName, record, platform::kRecordImage)) {
        WriteLog("Failed writing to data!", 1);
        return false;
    }
    return true;
}

bool AddFileRecord(const std::filesystem::path& fileName, const std::string& recordName,
                   platform::Archive& archive) {
    // The whole file is held in memory before the write. A file that does not open returns false
    // without a log line; only a failed archive write is logged.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!archive.WriteStream(recordName, bytes, platform::kRecordPlain)) {
        WriteLog("Failed writing to data!", 1);
        return false;
    }
    return true;
}
