/*
 * Checks the theme files of the 18 locations and returns each broken rule as a line of text.
 * CheckLevelThemes walks the locations, takes the theme's name from the locations file, gathers
 * image sizes and template names from the archives and hands them to CheckThemeText. There the
 * text becomes an Ini, the leading run of numbered sections is counted, and sections are checked
 * by kind. After that each upgrade step is compared with the sections it adds or removes. Faults
 * are collected instead of thrown, so one run can report many.
 */
#include "ThemeCheck.h"

#include "platform/Archive.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/TextCodec.h"
#include "shell/IniUnit.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace datagen {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for most negative values,
// and bytes above 127 are negative where char is signed.
std::string Fold(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class Ini {
public:
    explicit Ini(const std::string& text) {
        const std::u16string all = platform::Utf8ToUtf16(text);
        std::size_t start = 0;
        // The test is <= so that what follows the last line break becomes a line even when it is
        // empty. At the end start becomes size + 1, which stops the loop.
        while (start <= all.size()) {
            std::size_t end = all.find(u'\n', start);
            if (end == std::u16string::npos) end = all.size();
            std::u16string line = all.substr(start, end - start);
            if (!line.empty() && line.back() == u'\r') line.pop_back();
            lines_.push_back(std::move(line));
            start = end + 1;
        }
    }
    std::optional<std::string> Get(const std::string& section, const std::string& key) const {
        const auto v = FindIniValue(lines_, section, key);
        if (!v) return std::nullopt;
        return platform::Utf16ToUtf8(*v);
    }
    int Int(const std::string& s, const std::string& k, int fallback) const {
        const auto v = Get(s, k);
        return v ? StrToIntDef(*v, fallback) : fallback;
    }
    double Real(const std::string& s, const std::string& k, double fallback) const {
        const auto v = Get(s, k);
        return v ? StrToFloatDef(*v, fallback) : fallback;
    }
    bool Has(const std::string& s, const std::string& k) const { return Get(s, k).has_value(); }
    std::vector<int> List(const std::string& s, const std::string& k) const {
        std::vector<int> list;
        const auto v = Get(s, k);
        if (!v) return list;
        // An empty piece between commas still takes a place, but a trailing comma adds nothing:
        // "1,2," gives two entries. An empty value gives an empty list, just like a missing key.
        std::size_t start = 0;
        while (start < v->size()) {
            std::size_t comma = v->find(',', start);
            if (comma == std::string::npos) comma = v->size();
            list.push_back(StrToIntDef(v->substr(start, comma - start), -999));
            start = comma + 1;
        }
        return list;
    }
    // Numbered section names present in the file.
    std::vector<int> NumberedSections() const {
        std::vector<int> out;
        for (const auto& l : lines_) {
            const std::string s = platform::Utf16ToUtf8(l);
            if (s.size() < 3 || s.front() != '[' || s.back() != ']') continue;
            int n = 0;
            if (TryStrToInt(s.substr(1, s.size() - 2), n)) out.push_back(n);
        }
        return out;
    }
    const std::vector<std::u16string>& Lines() const { return lines_; }

private:
    std::vector<std::u16string> lines_;
};

// The order fixes the kind numbers used below, from AnimClouds 1 to TransformObject 5. The loop in
// KindOf has five as its bound, so it must change with this table.
const char* const kKindKeys[] = {"AnimClouds", "Clouds", "Insects", "Particle", "TransformObject"};

// 0 plain, else 1 + the index of the kind key.
int KindOf(const Ini& ini, const std::string& s) {
    // The first key in table order with a readable number other than -1 decides. A section with
    // Clouds=-1 and Particle=3 is kind 4.
    for (int i = 0; i < 5; ++i) {
        const auto v = ini.Get(s, kKindKeys[i]);
        int n = 0;
        if (v && TryStrToInt(*v, n) && n != -1) return i + 1;
    }
    return 0;
}

// An empty list means shown at every building count.
bool ShownAt(const std::vector<int>& list, int count) {
    return list.empty() || std::find(list.begin(), list.end(), count) != list.end();
}

// The episode's group of building-effect sections.
std::pair<int, int> BnhGroup(int loc) {
    // Inclusive bounds, one row for three locations: loc 7 gives row 2, so 15..23. The row is
    // indexed directly, so loc must lie in 0..17.
    static const int kGroups[6][2] = {{0, 6}, {7, 14}, {15, 23}, {24, 32}, {33, 44}, {45, 56}};
    return {kGroups[loc / 3][0], kGroups[loc / 3][1]};
}

const char* const kRealKeys[] = {
    "ScaleX",     "ScaleY",     "AnimSpeed",  "T_RadiusX",  "T_RadiusY",  "T_Speed",    "UpdateSpeed",
    "AreaX1",     "AreaY1",     "AreaX2",     "AreaY2",     "Speed",      "SpeedX",     "SpeedY",
    "T1_Speed",   "T2_Speed",   "T3_Speed",   "T4_Speed",   "T1_RadiusX", "T2_RadiusX", "T3_RadiusX",
    "T4_RadiusX", "T1_RadiusY", "T2_RadiusY", "T3_RadiusY", "T4_RadiusY"};

} // namespace

std::vector<std::string> CheckThemeText(int loc, int stages, const std::string& text,
                                        const ThemeNames& names) {
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& f) {
        faults.push_back("location " + std::to_string(loc) + ": " + f);
    };
    const Ini ini(text);

    const int shadowed = ini.Int("OPTIONS", "ShadowedBg", 170);
    if (shadowed < 0 || shadowed > 255) fault("ShadowedBg " + std::to_string(shadowed) + " outside 0..255");
    const int maxUpgrade = ini.Int("OPTIONS", "MaxUpgrade", 0);
    if (maxUpgrade != stages)
        fault("MaxUpgrade " + std::to_string(maxUpgrade) + " but " + std::to_string(stages) + " buildings");

    // n becomes the length of the unbroken run of sections 0, 1, 2 and so on that have a usable
    // int; -999 marks an unreadable one and ends the run. With sections 0, 1 and 3, n is 2 and
    // section 3 is reported below. Later checks take 0..n-1 as the sections that exist.
    int n = 0;
    while (ini.Has(std::to_string(n), "int") && ini.Int(std::to_string(n), "int", -999) != -999) ++n;
    for (int s : ini.NumberedSections())
        if (s >= n) fault("section " + std::to_string(s) + " lies after a gap or lacks int");

    // The pointer leads into names.images, which stays unchanged during the check. Null means that
    // there is no such image.
    const auto image = [&](const std::string& key) -> const ThemeImage* {
        const auto it = names.images.find(Fold(key));
        return it == names.images.end() ? nullptr : &it->second;
    };
    const auto needImage = [&](const std::string& s, const std::string& key) {
        const auto v = ini.Get(s, key);
        if (!v || image(*v) == nullptr) fault("section " + s + " " + key + " names no image");
    };
    int backgrounds = 0;
    for (int i = 0; i < n; ++i) {
        const std::string s = std::to_string(i);
        for (const char* k : kRealKeys) {
            // The raw text is tested, not the converted number: 1,5 passes and 1.5 is reported.
            const auto v = ini.Get(s, k);
            if (v && v->find('.') != std::string::npos)
                fault("section " + s + " " + k + " written with a point");
        }
        switch (KindOf(ini, s)) {
        case 0: {
            needImage(s, "ImageName");
            const ThemeImage* img = image(ini.Get(s, "ImageName").value_or(""));
            // A background is shown at every count, starts at or before the top left corner and
            // measures at least 1024 by 768 after scaling. An image of 512 by 384 with both scales
            // at 2 just qualifies.
            if (img && ini.List(s, "Upgrade").empty() && ini.Int(s, "X", 0) <= 0 && ini.Int(s, "Y", 0) <= 0 &&
                img->width * ini.Real(s, "ScaleX", 1) >= 1024 &&
                img->height * ini.Real(s, "ScaleY", 1) >= 768)
                ++backgrounds;
            break;
        }
        case 1:
            needImage(s, "ImageName");
            break;
        case 2:
            needImage(s, "ImageName");
            if (ini.Int(s, "AnimCount", -1) < 1) fault("section " + s + " clouds need AnimCount 1 or more");
            break;
        case 3: {
            const std::string base = ini.Get(s, "ImageName").value_or("");
            // Insects use numbered images: the base name bee with a count of 3 needs bee_1, bee_2
            // and bee_3.
            for (int k = 1; k <= ini.Int(s, "DifferentImagesCount", 1); ++k)
                if (!image(base + "_" + std::to_string(k)))
                    fault("section " + s + " has no image " + base + "_" + std::to_string(k));
            // The fallbacks 1 and 0 fail their tests, so leaving out Speed or ScaleX is reported
            // too.
            if (ini.Real(s, "Speed", 1) < 11) fault("section " + s + " insects slower than 11 can stall");
            if (!(ini.Real(s, "ScaleX", 0) > 0)) fault("section " + s + " insects need a ScaleX above 0");
            break;
        }
        case 4: {
            const auto v = ini.Get(s, "ParticleSystemName");
            // Templates are stored under their full record key, so the value must include the
            // ".pss" ending.
            if (!v || !names.templates.count(Fold(*v))) fault("section " + s + " names no particle template");
            break;
        }
        case 5:
            needImage(s, "ImageName");
            break;
        default:
            break;
        }
    }
    if (backgrounds == 0) fault("no background covers the screen at every count");

    // Step b leads from b buildings to b + 1. The loop follows the file's own MaxUpgrade, not
    // stages.
    for (int b = 0; b < maxUpgrade; ++b) {
        const std::string u = "Upgrade" + std::to_string(b);
        const int startY = ini.Int(u, "StartY", 0), finishY = ini.Int(u, "FinishY", 0);
        // The sweep runs upwards, from the larger y to the smaller. If both keys are missing, 0
        // and 0 fail here.
        if (!(startY > finishY && finishY >= 0))
            fault(u + " sweeps from " + std::to_string(startY) + " to " + std::to_string(finishY));
        // The fallback 0 lies in the first group alone, so from location 3 on a missing key is
        // reported.
        const int bnh = ini.Int(u, "bnh_index", 0);
        const auto [lo, hi] = BnhGroup(loc);
        if (bnh < lo || bnh > hi)
            fault(u + " bnh_index " + std::to_string(bnh) + " outside its episode's group");
        for (int pass = 0; pass < 2; ++pass) {
            const bool adding = pass == 0;
            for (int e : ini.List(u, adding ? "add" : "del")) {
                // An unreadable entry arrives as -999 and is caught here, before section e is
                // looked up.
                if (e < 0 || e >= n) {
                    fault(u + " names section " + std::to_string(e) + " the file does not have");
                    continue;
                }
                const std::string s = std::to_string(e);
                const int kind = KindOf(ini, s);
                const auto list = ini.List(s, "Upgrade");
                if (list.empty()) fault(u + " changes section " + s + ", which shows at every count");
                // An added section must appear exactly with this step. For Upgrade1 the list 2,3
                // is right, while 1,2,3 is reported because the section already shows at count 1.
                // An empty list fails here as well, so it draws both messages.
                if (adding && (!ShownAt(list, b + 1) || ShownAt(list, b)))
                    fault(u + " adds section " + s + ", which is not shown from count " +
                          std::to_string(b + 1));
                if (!adding && !ShownAt(list, b))
                    fault(u + " removes section " + s + ", which is not shown at count " + std::to_string(b));
                if (kind == 2 || kind == 3) fault(u + " changes the cloud or insect group " + s);
                if (kind == 5 && !adding) fault(u + " removes the transform object " + s);
                const int y = ini.Int(s, "Y", 0);
                if (kind == 4 && (y < finishY || y > startY))
                    fault(u + " particle section " + s + " lies outside the sweep");
                if (kind != 0) continue;
                const bool alpha = ini.Int(s, adding ? "AlphaAnim" : "AlphaDestroy", 0) == 1;
                const bool instant = ini.Int(s, adding ? "InstantAnim" : "InstantDestroy", 0) == 1;
                // With FinishY 100, a fading section passes at Y 126 and is reported at Y 125.
                if (alpha && y - 26 < finishY) fault(u + " ends before section " + s + " has faded");
                if (alpha || instant) continue;
                // The extent test below uses the plain image height at a fixed Y, which holds only
                // for a section that is neither scaled nor moving.
                if (ini.Real(s, "ScaleX", 1) != 1 || ini.Real(s, "ScaleY", 1) != 1 ||
                    ini.Has(s, "T_RadiusX") || ini.Has(s, "T_RadiusY"))
                    fault(u + " clips section " + s + ", which is scaled or wobbles");
                const ThemeImage* img = image(ini.Get(s, "ImageName").value_or(""));
                // The whole height must lie between the ends of the sweep: from 600 to 200, an
                // image 150 high may have Y from 200 to 450.
                if (img && (y < finishY || y + img->height > startY))
                    fault(u + " does not sweep over all of section " + s);
            }
        }
    }
    return faults;
}

namespace {
// Adds to names without clearing them, so archives can be read in turn; when two hold the same
// image key, the later one wins.
void ReadArchiveNames(const std::filesystem::path& gameDir, const std::string& name, ThemeNames& names,
                      std::vector<std::string>& faults) {
    platform::Archive archive;
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(gameDir / name);
    if (!archive.Update()) {
        faults.push_back("archive " + name + " does not open");
        return;
    }
    for (int i = 0; i < archive.RecordCount(); ++i) {
        const std::string key = archive.RecordKey(i);
        if (archive.RecordType(i) == platform::kRecordImage) {
            std::vector<std::uint8_t> bytes;
            // An unreadable record is passed over without a fault of its own. A theme that uses it
            // is then reported, unless another archive supplies the name.
            if (!archive.ReadStream(key, bytes)) continue;
            if (const auto h = platform::DecodeImageRecordHeader(bytes))
                names.images[Fold(key)] = {h->patternWidth, h->patternHeight, h->patternCount};
        } else if (key.size() > 4 && key.ends_with(".pss")) {
            names.templates.insert(Fold(key));
        }
    }
}
} // namespace

ThemeNames ReadThemeNames(const std::filesystem::path& gameDir, int loc) {
    ThemeNames names;
    // Archive messages stay in this local list, so to the caller an archive that does not open
    // shows as absent names.
    std::vector<std::string> faults;
    for (const std::string& a :
         {std::string("Data/Graphic/Particles.dan"), std::string("Data/Graphic/Main.dan"),
          "Data/Graphic/_Levels_" + std::to_string(loc / 3 + 1) + ".dan"})
        ReadArchiveNames(gameDir, a, names, faults);
    return names;
}

std::vector<std::string> CheckLevelThemes(const std::filesystem::path& gameDir) {
    std::vector<std::string> faults;
    ThemeNames names;
    const auto readArchive = [&](const std::string& name) { ReadArchiveNames(gameDir, name, names, faults); };
    readArchive("Data/Graphic/Particles.dan");
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(gameDir / "Data/Levels/Locations.ini", bytes)) {
        faults.push_back("Data/Levels/Locations.ini is missing");
        return faults;
    }
    const Ini locations(platform::Utf16ToUtf8(platform::DecodeText(bytes)));
    for (int loc = 0; loc < 18; ++loc) {
        const std::string s = std::to_string(loc);
        const int stages = locations.Int(s, "Build_Stages", -1);
        // Locations 0..3 need 2 buildings, 4..11 need 3 and 12..17 need 4. The theme is checked
        // against this number, so a wrong Build_Stages does not spread into the theme's faults.
        const int expected = loc < 4 ? 2 : loc < 12 ? 3 : 4;
        if (stages != expected)
            faults.push_back("location " + s + ": Build_Stages " + std::to_string(stages) + ", not " +
                             std::to_string(expected));
        const std::string theme = locations.Get(s, "Theme").value_or("");
        std::vector<std::uint8_t> themeBytes;
        // The empty name is tested first, since the path would then be the folder itself. Leaving
        // the round here is fine for names, which has not been extended yet.
        if (theme.empty() || !platform::ReadWholeFile(gameDir / "Data/LevelsThemes" / theme, themeBytes)) {
            faults.push_back("location " + s + ": theme \"" + theme + "\" is missing");
            continue;
        }
        // At this point names holds the particle archive alone, because each round restores it.
        // Main.dan is read after the episode's archive, so its image wins for a shared key.
        const ThemeNames shared = names;
        readArchive("Data/Graphic/_Levels_" + std::to_string(loc / 3 + 1) + ".dan");
        readArchive("Data/Graphic/Main.dan");
        const auto found =
            CheckThemeText(loc, expected, platform::Utf16ToUtf8(platform::DecodeText(themeBytes)), names);
        faults.insert(faults.end(), found.begin(), found.end());
        names = shared; // the next location sees only its own episode's images
    }
    return faults;
}

} // namespace datagen
