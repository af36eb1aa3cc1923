// The frame of a benchmark program whose benchmarks open windows: their fixture is made by the first
// benchmark that asks for it and destroyed before the application object, since no window (nor an
// event filter or timer of one) may outlive it.
#pragma once

#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace testsupport {

template <class Fixture> class WindowBench
{
public:
    static Fixture& fixture()
    {
        std::unique_ptr<Fixture>& made = slot();
        if (!made)
            made = std::make_unique<Fixture>();
        return *made;
    }

    // The program's main: fresh test folders, the offscreen platform, the benchmarks, then the
    // fixture goes before the application does.
    static int run(int argc, char** argv)
    {
        TestEnvironment environment;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        slot().reset();
        benchmark::Shutdown();
        return 0;
    }

private:
    static std::unique_ptr<Fixture>& slot()
    {
        static std::unique_ptr<Fixture> made;
        return made;
    }
};

} // namespace testsupport
