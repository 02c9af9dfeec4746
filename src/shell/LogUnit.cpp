/*
 * Writes the game's text log, one line at a time, into the data folder. WriteLog decides by level
 * whether a line gets a time stamp and passes it to WriteLogLine, which opens, appends to and
 * closes the file for that line alone. WriteSystemInfoLog deletes the old log and writes a header
 * about the machine, so it has to run before the lines that are to be kept. The path is worked out
 * anew from GameOptions.DataFolder each time, and while that is empty nothing is written. Failures
 * to write are swallowed.
 */
#include "shell/LogUnit.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "shell/ConstsUnit.h"
#include "shell/OptionsUnit.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

// Zero silences the log entirely, and WriteSystemInfoLog then leaves the old file in place.
std::uint8_t LoggingEnabled = 1;

namespace {

// 7 becomes "07"; negative numbers and those of 10 or more stay as they are.
std::string Two(int n) {
    std::string text = std::to_string(n);
    if (n >= 0 && n < 10) text.insert(text.begin(), '0');
    return text;
}

// Local time as the game's clock sees it: the wall clock when the clock was first read, moved on by the
// clock since. Under the test harness the clock is virtual, and the log's times move with it.
std::tm LocalNow() {
    static platform::Clock* anchorClock = nullptr;
    static platform::TimeUnits anchorUnits = 0;
    static std::time_t anchorWall = 0;
    platform::Clock& clock = platform::CurrentClock();
    const platform::TimeUnits units = clock.Now();
    // Taken on the first call, and again when another clock is in use or the clock has gone back;
    // otherwise the difference below would be meaningless or negative.
    if (&clock != anchorClock || units < anchorUnits) {
        anchorClock = &clock;
        anchorUnits = units;
        anchorWall = std::time(nullptr);
    }
    // Whole seconds only: 2500 ms after the anchor adds 2.
    const std::time_t now =
        anchorWall + static_cast<std::time_t>((units - anchorUnits) / (platform::kUnitsPerMs * 1000));
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

// An empty path tells the callers that there is no log. The test comes first because LogFileName
// would otherwise yield a name with no folder before the backslash.
std::filesystem::path LogPath() {
    if (GameOptions.DataFolder.empty()) return {};
    return platform::ResolveGamePath(LogFileName());
}

// The format must take exactly one double. Text beyond 63 bytes is cut off, not overrun.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A value of /proc/meminfo in kilobytes; -1 when absent.
long long MemInfoKb(const std::string& meminfo, const std::string& name) {
    // The leading line break ties the name to the start of a line, so it cannot match the tail of
    // a longer name. The first line has no break before it and is tested separately at position 0.
    const auto at = meminfo.find("\n" + name + ":");
    const auto start =
        at == std::string::npos ? (meminfo.rfind(name + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
    if (start == std::string::npos) return -1;
    long long kb = -1;
    // Starts just past the colon; the scan skips the blanks and stops at the unit, so "MemTotal:
    // 16000 kB" gives 16000. Without a number, kb stays -1.
    std::sscanf(meminfo.c_str() + start + name.size() + 1, "%lld", &kb);
    return kb;
}

// Reads until the stream ends, because files under /proc report no useful size in advance. A file
// that cannot be opened gives an empty string.
std::string ReadProcFile(const char* path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ProcessorName() {
    const std::string cpuinfo = ReadProcFile("/proc/cpuinfo");
    const auto at = cpuinfo.find("model name");
    if (at == std::string::npos) return {};
    const auto colon = cpuinfo.find(':', at);
    const auto end = cpuinfo.find('\n', at);
    // The colon must lie on the same line as the name. If that line is the last and has no line
    // break, end is npos, the test passes and substr stops at the end of the text.
    if (colon == std::string::npos || colon > end) return {};
    std::string name = cpuinfo.substr(colon + 1, end - colon - 1);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    return name;
}

// The processor-type number the log header names the machine by ("x586", "x8664").
std::string ProcessorType() {
    utsname u{};
    if (uname(&u) != 0) return {};
    const std::string machine = u.machine;
    if (machine == "x86_64") return "8664";
    // Covers the 32-bit names such as "i386" and "i686". Other machine names are returned
    // unchanged, and the header puts an "x" before them.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "586";
    return machine;
}

// Names of 16 characters or more did not fit the system's buffer and were left out.
bool FitsNameBuffer(const std::string& name) {
    return !name.empty() && name.size() < 16;
}

} // namespace

std::string LogFileName() {
    return GameOptions.DataFolder + "\\" + LogFile;
}

void WriteLogLine(const std::string& text) {
    if (!LoggingEnabled) return;
    const auto path = LogPath();
    if (path.empty()) return;
    std::error_code ec;
    // The error is not looked at: if the folder is missing, the open below fails and ends the
    // call.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Append mode puts each write at the current end of the file. Since the file is opened and
    // closed for each line, lines already written survive a crash of the game.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return; // the log is best-effort: callers never handle a failure
    const std::string line = text + "\r\n";
    std::size_t done = 0;
    // write may take only part of the line, so the loop goes on from where it stopped. An
    // interrupted call is repeated; another error, or no progress, gives up.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Level 0 writes the bare text and level 1 puts the time before it, as in "09:05:07......text".
// Other levels write nothing.
void WriteLog(const std::string& text, int level) {
    if (!LoggingEnabled) return;
    if (level == 0) {
        WriteLogLine(text);
    } else if (level == 1) {
        const std::tm tm = LocalNow();
        WriteLogLine(Two(tm.tm_hour) + ":" + Two(tm.tm_min) + ":" + Two(tm.tm_sec) + "......" + text);
    }
}

// Rounds to a whole number first; a result of zero gives an empty string, not "0".
std::string FormatThousands(double value) {
    const double rounded = std::round(value);
    if (rounded == 0) return "";
    std::string digits = std::to_string(static_cast<long long>(std::fabs(rounded)));
    std::string out;
    // The first group takes the one to three digits left over: 1234567 has 7 digits, so "1" comes
    // first, then ",234" and ",567".
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out = digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) out.append(",").append(digits, i, 3);
    return (rounded < 0 ? "-" : "") + out;
}

// Months count from 1, so 5, 3, 2020 gives "05 March 2020". A month out of range leaves the name
// empty.
std::string FormatLogDate(int day, int month, int year) {
    static const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    const char* name = (month >= 1 && month <= 12) ? kMonths[month - 1] : "";
    return Two(day) + " " + name + " " + std::to_string(year);
}

void WriteSystemInfoLog(const TLogDisplayFacts& facts) {
    if (!LoggingEnabled) return;
    const auto path = LogPath();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);

    // Taken once, so the hour and the date in the header belong to the same moment. tm counts
    // months from 0 and years from 1900, hence the additions below.
    const std::tm tm = LocalNow();
    WriteLogLine(ProductName);
    WriteLogLine(std::string("Version: ") + GameVersion);
    WriteLogLine("Launched at: " + Two(tm.tm_hour) + ":" + Two(tm.tm_min) + " [ " +
                 FormatLogDate(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900) + " ]");
    WriteLogLine("");

    char host[256] = {};
    // One byte is held back, so the zeroed buffer stays terminated even when a long name fills it.
    if (gethostname(host, sizeof host - 1) == 0 && FitsNameBuffer(host))
        WriteLogLine(std::string("Computer Name: ") + host);
    std::string user;
    // An account without a password entry leaves user empty, and its line is then omitted.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) user = pw->pw_name;
    if (FitsNameBuffer(user)) WriteLogLine("User Name: " + user);
    // Appending an empty component gives the path its closing separator.
    WriteLogLine("Application Path: " + (platform::ExecutableFolder() / "").string());
    WriteLogLine("Profiles Path:    " + GameOptions.DataFolder);
    WriteLogLine("");

    WriteLogLine("Processor: " + ProcessorName());
    WriteLogLine("Processor type: x" + ProcessorType());
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    WriteLogLine("Cores: " + std::to_string(cores > 0 ? cores : 1));
    // Read once, so the four values come from the same snapshot. A missing value is -1, which mb
    // turns into 0.
    const std::string meminfo = ReadProcFile("/proc/meminfo");
    const long long total = MemInfoKb(meminfo, "MemTotal"), available = MemInfoKb(meminfo, "MemAvailable");
    const long long swapTotal = MemInfoKb(meminfo, "SwapTotal"), swapFree = MemInfoKb(meminfo, "SwapFree");
    const long long load = total > 0 && available >= 0 ? 100 - available * 100 / total : 0;
    // The kilobytes of /proc/meminfo are the bytes shifted right by 10.
    auto mb = [](long long kb) { return kb > 0 ? static_cast<double>(kb) / 1024.0 : 0.0; };
    WriteLogLine("Free Memory: " + std::to_string(load) + "%");
    WriteLogLine("Total RAM: " + Format("%0.0f Мбайт", mb(total)));
    WriteLogLine("Free RAM:  " + Format("%0.3f Мбайт", mb(available)));
    WriteLogLine("Total Pagefile Size:  " + Format("%0.0f Мбайт", mb(swapTotal)));
    WriteLogLine("Free Pagefile Size:   " + Format("%0.0f Мбайт", mb(swapFree)));

    // The home folder's file system, under the header's "c:" label that log readers look for.
    double diskSize = 0, diskFree = 0;
    struct statvfs st {};
    const char* home = std::getenv("HOME");
    // HOME is used only when it is an absolute path; otherwise the root file system is measured.
    // If the call fails, both sizes stay 0 and their lines show no number.
    if (statvfs(home && home[0] == '/' ? home : "/", &st) == 0) {
        // Widened before multiplying, so large disks do not overflow where the fields are 32 bits:
        // 25000000 blocks of 4096 bytes are 100000000 KB, or 97656.25 MB, logged as "97,656".
        diskSize =
            static_cast<double>(static_cast<unsigned long long>(st.f_blocks) * st.f_frsize / 1024) / 1024.0;
        // f_bavail counts the blocks open to ordinary users, leaving out those reserved for root.
        diskFree =
            static_cast<double>(static_cast<unsigned long long>(st.f_bavail) * st.f_frsize / 1024) / 1024.0;
    }
    WriteLogLine("Disc \"c:\" Size: " + FormatThousands(diskSize) + " mb");
    WriteLogLine("Disc \"c:\" Free: " + FormatThousands(diskFree) + " mb");

    WriteLogLine("Screen Resolution: " + std::to_string(facts.ScreenWidth) + "x" +
                 std::to_string(facts.ScreenHeight));
    WriteLogLine("Sav Screen Resolution: " + std::to_string(facts.DesktopWidth) + "x" +
                 std::to_string(facts.DesktopHeight));
    WriteLogLine("BitDepth: " + std::to_string(facts.BitDepth));
    WriteLogLine("DPI: " + std::to_string(facts.Dpi));
    if (!facts.VideoAdapter.empty()) WriteLogLine("Video Adapter: " + facts.VideoAdapter);
    WriteLogLine(facts.SoundDevices > 0 ? "Sound devices: " + std::to_string(facts.SoundDevices)
                                        : std::string("No sound devices!"));
    // Blank lines set the header apart from the lines logged during the run.
    for (int i = 0; i < 3; ++i) WriteLogLine("");
}
