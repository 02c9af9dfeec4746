/*
 * Keeps the shared loading counters and reports progress to the loading screen's hook.
 */
#include "engine/AsphyreImages.h"

#include "engine/EngineMath.h"

#include <algorithm>

int LoadedImageCounter = 0;
int ArchiveRecordTotal = 0;
std::function<void(int percent)> ShowLoadingProgressHook;

int LoadingPercent(int loaded, int total) {
    // Nothing counted to load: the load is as good as done.
    if (total <= 0) return 100;
    // 10 of 200 gives 5 + 3 = 8; the cap matters once the 3 would push past 100.
    const double percent = RoundToEven(double(loaded) / double(total) * 100.0 + 3.0);
    return static_cast<int>(std::min(percent, 100.0));
}

void AdvanceLoadingProgress() {
    ++LoadedImageCounter;
    if (ShowLoadingProgressHook)
        ShowLoadingProgressHook(LoadingPercent(LoadedImageCounter, ArchiveRecordTotal));
}
