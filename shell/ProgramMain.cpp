#include "shell/ProgramMain.h"

#include <QApplication>
#include <filesystem>

#include "core/codec/DpiScale.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "platform/CrashHandler.h"
#include "platform/Dpi.h"
#include "platform/ExecutablePath.h"
#include "shell/MainDlg.h"
#include "shell/SystemPanels.h"
#include "shell/TestControl.h"

int RunProgram(int argc, char** argv, const std::function<void(CFamilyRegistry&)>& registerFamilies)
{
    // First, so that a fault anywhere later leaves its dump.
    const std::filesystem::path executable(platform::GetExecutablePath());
    platform::InstallCrashHandler(executable.empty() ? "QuorvaleControl" : executable.filename().string(),
                                  executable.parent_path().string(), StringFromCString(CCore::GetAppDataFolder()));

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vell Audio"));
    QApplication::setApplicationName(QStringLiteral("QuorvaleControl"));
    SetScreenDpi(platform::ReadDesktopDpi());

    // Before the core copies the registry.
    RegisterSystemPanels(GetFamilyRegistry());
    if (registerFamilies)
        registerFamilies(GetFamilyRegistry());
    CCoreEnvironment environment;
    AddTransport(environment);
    CCore core(GetFamilyRegistry(), std::move(environment));

    CMainDlg window(core);
    if (argc > 1)
        window.SetStartupFilePath(Utf8ToCString(argv[1]));
    CTestControl control(window, core);
    window.show();
    window.OnInitDialog();
    return app.exec();
}
