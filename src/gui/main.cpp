// pricorne: the desktop program. Runs the whole program on the Qt platform:
// the chooser, the main window and its event loop, until the window is
// closed or the run ends otherwise.

#include <QApplication>
#include <QIcon>

#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/SettingsNotice.h"
#include "app/WindowLayouts.h"
#include "platform/qt/DesktopAppearance.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/WindowSettings.h"
#include "support/ProgramInfo.h"
#include "support/ProgramSettings.h"
#include "support/TrustedCa.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: pricorne [--help | --version] [Qt options]\n"
                               "\n"
                               "Compares a game store's prices across 18 regions in Chinese yuan.\n"
                               "\n"
                               "Settings: $XDG_CONFIG_HOME/pricorne/pricorne.conf (~/.config when unset); the\n"
                               "PRICORNE_* variables override it. See pricorne(1).\n";

// Answers --help and --version, which need no window; true when the run
// ends with that answer.
bool AnsweredInformationOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (option == "--version") {
            std::printf("pricorne %s\n", pricorne::kProgramVersion);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace pricorne;
    if (AnsweredInformationOption(argc, argv))
        return 0;
    const LoadedSettings settings = LoadProgramSettings();
    for (const std::string& problem : settings.ProblemLines())
        std::fprintf(stderr, "pricorne: %s\n", problem.c_str());
    if (const NamedCa ca = SettingsCa(); !ca.refusal.empty())
        std::fprintf(stderr, "pricorne: %s; it is not trusted\n", ca.refusal.c_str());

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pricorne"));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    const QString applicationId = QString::fromLatin1(kApplicationId);
    QGuiApplication::setDesktopFileName(applicationId);
    const QIcon builtInIcon(QStringLiteral(":/") + applicationId + QStringLiteral(".svg"));
    QApplication::setWindowIcon(QIcon::fromTheme(applicationId, builtInIcon));
    ApplyDesktopAppearance(application);
    InstallChineseQtTranslations(application);

    // Workers may still be inside the platform when the run ends, so it is
    // never destroyed: the process ends around it (see QtDesktop::Exit). The
    // windows' state is kept in the user's settings between runs.
    auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout(), nullptr, std::make_unique<WindowSettings>());
    ShowSettingsNotice(platform->Interfaces().dialogs, settings);
    auto* program = new Program(platform->Interfaces().desktop);
    auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, settings.settings.hosts);
    const int code = program->StartProgram(
        *handlers, [platform](MainWindowEvents& events) { return platform->RunMainWindow(events); });
    platform->Interfaces().desktop.Exit(code);
}
