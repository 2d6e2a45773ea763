#include "shell/ProgramMain.h"

#include <QApplication>
#include <QFontDatabase>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/codec/DpiScale.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "platform/CrashHandler.h"
#include "platform/Dpi.h"
#include "platform/ExecutablePath.h"
#include "platform/FontConfiguration.h"
#include "platform/HeapReserve.h"
#include "platform/UpdateChecker.h"
#include "shell/AboutDlg.h"
#include "shell/ApplicationSetup.h"
#include "shell/CommandLine.h"
#include "shell/MainDlg.h"
#include "shell/SysMonPanel.h"
#include "shell/SystemPanels.h"
#include "shell/TestControl.h"

namespace {

// The usage's exit status for a command line it cannot follow.
constexpr int kUsageError = 2;

// The first paint's panel surfaces and the window's own image at the
// window's usual size, with room to spare.
constexpr std::size_t kFirstPaintHeap = std::size_t{8} << 20;

// Relative to the folder the program was started in, so that the recent
// files name it wherever the program runs later.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Work the first paint needs, run beside the rest of the start; whatever
// asks for its result first waits for it. Without a thread to spare it is
// done at once instead.
template <typename Work>
std::jthread StartAside(Work work)
{
    try {
        return std::jthread(work);
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

} // namespace

int RunProgram(int argc, char** argv, const std::function<void(CFamilyRegistry&)>& registerFamilies)
{
    // Before anything that needs a display, so that these answer anywhere.
    const SCommandLine line = ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (line.action) {
    case SCommandLine::EAction::Help:
        std::fputs(CommandLineUsage().c_str(), stdout);
        return 0;
    case SCommandLine::EAction::Version:
        std::printf("QuorvaleControl %s\n", ProgramVersion());
        return 0;
    case SCommandLine::EAction::Error:
        std::fprintf(stderr, "QuorvaleControl: %s\n%s", line.error.c_str(), CommandLineUsage().c_str());
        return kUsageError;
    case SCommandLine::EAction::Run:
        break;
    }

    // First, so that a fault anywhere later leaves its dump.
    const std::filesystem::path executable(platform::GetExecutablePath());
    platform::InstallCrashHandler(executable.empty() ? "QuorvaleControl" : executable.filename().string(),
                                  executable.parent_path().string(), StringFromCString(CCore::GetAppDataFolder()));
    // The log is written aside: its last lines are let land.
    platform::SetCrashWritesSettled(FileReplacementsSettled);

    // The monitor's backdrop is the longest wait of the first paint, and its
    // decoder needs no application object. Qt takes the first thread that
    // asks for its thread data as its main thread: this one asks first.
    (void)QThread::currentThread();
    // Faulted in here, the memory of those blocks would cost the first paint
    // a few milliseconds; beside the start it costs this thread nothing.
    platform::CHeapReserve firstPaintHeap(kFirstPaintHeap);
    const std::jthread heap = StartAside([&firstPaintHeap] { firstPaintHeap.FaultIn(); });
    const std::jthread picture = StartAside(DecodeSystemMonitorPicture);
    const std::jthread icon = StartAside(DecodeProgramIcon);
    // Reading the font configuration is most of the font database's set-up
    // and needs no application either. Qt's database is filled only once it
    // is read: two readers at once would each read it all.
    std::promise<void> fontsConfigured;
    const std::shared_future<void> configured = fontsConfigured.get_future().share();
    const std::jthread fontConfiguration = StartAside([&fontsConfigured] {
        FcInit();
        fontsConfigured.set_value();
    });
    // The window builds what needs no text meanwhile.
    platform::SetFontConfigurationWait([configured] { configured.wait(); });

    // Qt sees the program's name alone: a file name that looks like one of
    // its own options must not change what it does.
    int qtArgc = std::min(argc, 1);
    QApplication app(qtArgc, argv);
    // Not before: Qt's image plugin loader reads the library paths that the
    // application's construction sets. Ended before the application, whose
    // font database that is.
    const std::jthread fonts = StartAside([configured] {
        configured.wait();
        (void)QFontDatabase::families();
    });
    SetUpApplication();
    SetScreenDpi(platform::ReadDesktopDpi());

    // Before the core copies the registry.
    RegisterSystemPanels(GetFamilyRegistry());
    if (registerFamilies)
        registerFamilies(GetFamilyRegistry());
    CCoreEnvironment environment;
    environment.writesAside = true;
    AddTransport(environment);
    CCore core(GetFamilyRegistry(), std::move(environment));
    // After the core has started its threads: a thread that starts while
    // another loads a library waits for the dynamic loader, and the core's
    // start is on the first paint's path. The update check needs its module
    // only once the window is up. Qt's image plugins are not loaded ahead:
    // the window reads no image by its format until a dialog shows Qt's icons.
    const std::jthread libraries = StartAside(platform::PreloadUpdateCheckNetwork);

    CMainDlg window(core);
    if (!line.file.empty())
        window.SetStartupFilePath(Utf8ToCString(AbsolutePath(line.file)));
    CTestControl control(window, core);
    window.show();
    window.OnInitDialog();
    const int status = app.exec();
    // Before the core that what is still being written may tell goes.
    FinishFileReplacements();
    return status;
}
