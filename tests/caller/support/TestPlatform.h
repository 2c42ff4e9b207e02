// The caller on the fake platform: a fixture helper that wires every fake into Services.
#pragma once

#include <memory>

#include "caller/app/ViewController.h"
#include "platform/fake/Fakes.h"

namespace banko::test {

inline Services servicesOf(FakePlatform& p) {
    return Services{p.clock,  p.random, p.defaults,        p.synth,   p.sound,     p.log,    p.http,    p.mainQueue,
                    p.timer, p.alerts, p.printController, p.browser, p.idleTimer, p.device, p.animator};
}

inline ServerConfig testServerConfig() {
    return ServerConfig{"https://game.test", "https://site.test", "83kwzt5hn6"};
}

// One run of the program over a platform that outlives it: a test models a relaunch by
// making a second CallerRun over the same FakePlatform (and so the same store).
struct CallerRun {
    explicit CallerRun(FakePlatform& platform, ServerConfig config = testServerConfig())
        : services(servicesOf(platform)), controller(std::make_unique<ViewController>(services, std::move(config))) {}
    Services services;
    std::unique_ptr<ViewController> controller;
    ViewController& vc() { return *controller; }
    CallerUnits& units() { return controller->units(); }
    GameState& g() { return controller->state(); }
};

}  // namespace banko::test
