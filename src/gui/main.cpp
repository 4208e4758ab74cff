// pricorne: the desktop program. Runs the whole program on the Qt platform:
// the chooser, the main window and its event loop, until the window is
// closed or the run ends otherwise.

#include <QApplication>

#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "platform/qt/DesktopAppearance.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv)
{
    using namespace pricorne;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pricorne"));
    ApplyDesktopAppearance(application);

    // Workers may still be inside the platform when the run ends, so it is
    // never destroyed: the process ends around it (see QtDesktop::Exit).
    auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout());
    auto* program = new Program(platform->Interfaces().desktop);
    auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, ServiceHosts::FromEnvironment());
    const int code = program->StartProgram(
        *handlers, [platform](MainWindowEvents& events) { return platform->RunMainWindow(events); });
    platform->Interfaces().desktop.Exit(code);
}
