// The main of the benchmarks that show windows: Qt's offscreen platform
// unless QT_QPA_PLATFORM names another, the program's appearance, then the
// benchmarks. The process ends without tearing down, as workers of a run
// may still be inside the platform.

#include "platform/qt/DesktopAppearance.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pricorne::ApplyDesktopAppearance(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
