// The game's entry: the single-instance guard first (a second copy does nothing else), then the main
// form with the command line, and the loop until the form closes.
#include "shell/Main.h"
#include "platform/InstanceGuard.h"
#include "platform/Paths.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const auto dataFolder = platform::ApplicationDataFolder();
    if (!dataFolder) {
        std::fprintf(stderr, "Kelvaro cannot start: no home folder was found for its files.\n");
        return 1;
    }
    std::error_code ec;
    std::string exeName = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    if (exeName.empty()) exeName = std::filesystem::path(argv[0]).filename().string();
    platform::InstanceGuard guard(platform::InstanceGuard::DefaultFolder(*dataFolder),
                                  "Morrowlark.Brisvane" + exeName);
    switch (guard.Acquire()) {
    case platform::InstanceGuard::Role::Second:
        guard.AskRunningCopyToRaise();
        return 0;
    case platform::InstanceGuard::Role::Failed:
        std::fprintf(stderr, "Kelvaro: the single-instance lock could not be taken; starting anyway.\n");
        break;
    case platform::InstanceGuard::Role::First:
        break;
    }

    std::vector<std::string> arguments(argv, argv + argc);
    TMainForm form(arguments);
    form.OnPollInstances = [&guard, &form] { guard.Poll([&form] { form.Window.Raise(); }); };
    form.FormCreate();
    form.Run();
    return 0;
}
