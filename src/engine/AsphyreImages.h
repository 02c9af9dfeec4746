#pragma once
// Filling the image list from an archive's image records, optionally advancing the loading screen.
//
// The loaders work on any archive with the TASDb calls: UpdateOnce(), RecordCount(), RecordKey(index),
// RecordType(index) (1 = image), IndexOf(key) and ReadStream(key, bytes).
#include "platform/Archive.h"
#include "platform/Image.h"
#include "shell/LogUnit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Items loaded so far in the current load, and the number of records of every archive opened for it.
extern int LoadedImageCounter;
extern int ArchiveRecordTotal;
// Shows one loading frame at the given percentage; the loading screen sets it. It re-enters the frame
// loop.
extern std::function<void(int percent)> ShowLoadingProgressHook;

// loaded / total x 100 + 3, to the nearest integer (halves to even), at most 100.
int LoadingPercent(int loaded, int total);
// One more item loaded: the counter goes up and the loading screen shows the new percentage.
void AdvanceLoadingProgress();

constexpr int kImageRecordKind = 1;

template <class Archive>
bool LoadImageRecord(platform::ImageList& images, const std::string& key, Archive& archive, int quality,
                     int alpha) {
    (void)quality; // every image is kept at full quality with full alpha
    (void)alpha;
    if (!archive.UpdateOnce()) return false;
    const int index = archive.IndexOf(key);
    if (index < 0 || static_cast<int>(archive.RecordType(index)) != kImageRecordKind) return false;
    std::vector<std::uint8_t> bytes;
    if (!archive.ReadStream(key, bytes)) return false;
    platform::Image::Reloader reload;
    if constexpr (std::is_same_v<Archive, platform::Archive>) {
        // Read from the file again (not through this archive object, which may be gone by then).
        reload = [file = archive.FileName(), key](std::vector<std::uint8_t>& record) {
            platform::Archive again;
            again.OpenMode = platform::opReadOnly;
            again.SetFileName(file);
            return again.Update() && again.ReadStream(key, record);
        };
    }
    return images.AddFromRecord(key, std::move(bytes), std::move(reload)) != nullptr;
}

template <class Archive>
bool LoadFromArchiveWithProgress(platform::ImageList& images, Archive& archive, bool advance) {
    if (!archive.UpdateOnce()) return false;
    const int count = archive.RecordCount();
    for (int index = 0; index < count; ++index) {
        if (static_cast<int>(archive.RecordType(index)) != kImageRecordKind) continue;
        if (advance) AdvanceLoadingProgress();
        const std::string key = archive.RecordKey(index);
        if (!LoadImageRecord(images, key, archive, 2, 2)) {
            WriteLog("Image record \"" + key + "\" could not be loaded", 0);
            return false;
        }
    }
    return true;
}

template <class Archive> bool LoadFromArchive(platform::ImageList& images, Archive& archive) {
    return LoadFromArchiveWithProgress(images, archive, false);
}
