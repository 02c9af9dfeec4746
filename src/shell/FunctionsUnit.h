#pragma once
// General helpers shared by every screen: geometry, shuffles, text trimming, number parsing, time
// texts, folders, the screenshot and the two archive writes. The mask-point helpers live in Functions.h.
#include "platform/Draw2D.h"
#include "shell/Functions.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Archive;
}

using TIntegerArray = std::vector<std::int32_t>;

struct TIntPoint {
    std::int32_t X = 0, Y = 0;
};
struct TIntRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TClipRange {
    double Top = 0, Bottom = 0;
};

TIntPoint MakePoint(int x, int y);
TIntRect MakeRect(int left, int top, int right, int bottom);
TClipRange MakeClipRange(double top, double bottom);

double Distance(double x1, double y1, double x2, double y2);
// Direction from point 1 to point 2 in degrees, y downwards: 0 right, 90 down, 180 left, 270 up; the
// right half runs from -90 to 90. 0 when the points coincide.
double AngleDeg(double x1, double y1, double x2, double y2);
double AngleRad(double x1, double y1, double x2, double y2);
// (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2, t clamped to 0..1.
platform::Point2f QuadBezierPoint(platform::Point2f p0, platform::Point2f p1, platform::Point2f p2, double t);
// Points from `from` towards `to`, nearest(distance x density) of them (at most 1000), the direction
// quantised to 256 steps.
std::vector<TIntPoint> BuildEmitterLine(TIntPoint from, TIntPoint to, double density);

// Swap entry i with entry Random(n) for every i in order; fewer than 2 entries draw nothing.
void ShuffleIntegers(TIntegerArray& values);
// (Board cells: TCoord3, ShuffleCells and their makers live with the board in MahjongGameUnit.h.)

// "mm:ss", each part below 10 with a leading zero; longer minutes as they are.
std::string FormatMinSec(int seconds);
// The first (mode 0) or last (mode 1) n characters (code points); the whole text when n < 0 or n >= length.
std::string CutString(const std::string& text, int n, int mode);
std::string DropLastChars(const std::string& text, int n);
std::string DropFirstChars(const std::string& text, int n);
std::string TrimTrailingSpaces(const std::string& text);
bool SameTextTrimmed(const std::string& a, const std::string& b);
// Two fields split at the first separator; a field that does not convert gives 1.0 (reals) or 0
// (integers); an empty text leaves x and y as they are. Reals take the decimal comma.
void ParseFloatPair(const std::string& text, char separator, float& x, float& y);
void ParseIntPair(const std::string& text, char separator, int& x, int& y);
bool HexStrToInt(const std::string& text, std::int64_t& value);
// 1: "yyyy_mm_dd_hh_nn_ss", 2: "hh:nn:ss", 3: "hh:nn [ dd mmmm yyyy ]", all local time.
std::string FormatDateTimeKind(int kind);
// 1 tracker module, 2 MP3, 3 Ogg, 4 WAV, 0 anything else, by the extension.
int GetSoundClass(const std::string& fileName);

bool DeleteFileSilently(const std::filesystem::path& name);
// Deletes a folder's files and its sub-folders whose names have no "." , then the folder.
void DeleteFolder(const std::filesystem::path& path);

std::string MakeScreenshotName();
// Writes R,G,B,A rows as a progressive JPEG of quality 87; false (with a log line) on failure.
bool SaveJpeg(const std::filesystem::path& file, std::span<const std::uint8_t> rgba, int width, int height);
// The file name under folder: the name with the first free three-digit counter before its extension.
std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, const std::string& name);
// Saves the back buffer into the screenshot folder of the data folder.
void TakeScreenshot();

// An image record of a picture file (PNG or JPEG), stored under the record name as kind 1.
bool AddImageRecord(platform::Archive& archive, const std::filesystem::path& fileName,
                    const std::string& recordName, int format);
// The file's bytes as a kind-2 record.
bool AddFileRecord(const std::filesystem::path& fileName, const std::string& recordName,
                   platform::Archive& archive);
