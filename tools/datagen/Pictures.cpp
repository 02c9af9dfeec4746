/*
 * Collects pictures registered during static initialisation, then renders and stores them from a
 * few threads. Registration must be over before DrawPictures runs, because the workers read the
 * list without a lock. Images are added in whatever order the workers finish them.
 */
#include "Pictures.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace datagen {

namespace {
std::vector<Picture>& PictureList() {
    // Built on first call, so static initialisers in other files can register whatever order they
    // run in.
    static std::vector<Picture> pictures;
    return pictures;
}
} // namespace

int RegisterPicture(const Picture& picture) {
    PictureList().push_back(picture);
    return static_cast<int>(PictureList().size());
}

const std::vector<Picture>& Pictures() {
    return PictureList();
}

std::vector<std::uint8_t> RenderPicture(const Picture& picture) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < picture.patterns; ++i) {
        paint::Canvas canvas(picture.width, picture.height);
        picture.draw(canvas, i);
        const auto bgra = canvas.Bgra();
        all.insert(all.end(), bgra.begin(), bgra.end());
    }
    return all;
}

namespace {
// Pictures are independent: a few workers take them one by one.
void DrawPictures(Context& context) {
    const auto& list = Pictures();
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to one worker only.
        for (std::size_t i = next++; i < list.size(); i = next++) {
            const Picture& p = list[i];
            context.AddImage(p.archive, p.key, p.width, p.height, p.patterns, RenderPicture(p));
        }
    };
    // hardware_concurrency may return 0, which still gives one worker; 6 gives 3, and 16 is capped
    // at 4.
    const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
}
} // namespace
KELVARO_DATAGEN_PRODUCER(DrawPictures);

} // namespace datagen
