// The caller on the fake platform: one run of the program over fakes that outlive it.
#pragma once

#include <memory>

#include "caller/app/ViewController.h"
#include "platform/fake/Fakes.h"

namespace banko::test {

inline ServerConfig testServerConfig() { return ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"}; }

// One run of the program over a platform that outlives it: a test models a relaunch by
// making a second CallerRun over the same FakePlatform (and so the same store).
struct CallerRun {
    explicit CallerRun(FakePlatform& platform, ServerConfig config = testServerConfig(), CardSource* cards = nullptr)
        : controller(std::make_unique<ViewController>(platform.services(), std::move(config), cards)) {}
    std::unique_ptr<ViewController> controller;
    ViewController& vc() { return *controller; }
    CallerUnits& units() { return controller->units(); }
    CallerState& g() { return controller->state(); }
};

}  // namespace banko::test
