// Wrappers of the services through which work reaches the caller's logic: after each piece of
// work the screen is told that the tree may have changed, and work for a caller that is gone
// is dropped instead of running on freed state.
#pragma once

#include <functional>
#include <memory>

#include "platform/Alerts.h"
#include "platform/Http.h"
#include "platform/Scheduling.h"

namespace banko {

// Owns the "tree may have changed" callback; work wrapped by it runs only while it lives.
class WorkGate {
public:
    explicit WorkGate(std::function<void()> changed)
        : state(std::make_shared<std::function<void()>>(std::move(changed))) {}

    // `work`, then the callback; nothing at all once the gate is destroyed.
    std::function<void()> wrap(std::function<void()> work) const;
    HttpCompletion wrap(HttpCompletion completion) const;

private:
    std::shared_ptr<std::function<void()>> state;
};

class RedrawingMainQueue : public MainQueue {
public:
    RedrawingMainQueue(MainQueue& inner, const WorkGate& gate) : inner(inner), gate(gate) {}
    void post(std::function<void()> work) override { inner.post(gate.wrap(std::move(work))); }

private:
    MainQueue& inner;
    const WorkGate& gate;
};

class RedrawingTimer : public RepeatingTimer {
public:
    RedrawingTimer(RepeatingTimer& inner, const WorkGate& gate) : inner(inner), gate(gate) {}
    void scheduleRepeating(double intervalSeconds, std::function<void()> action) override {
        inner.scheduleRepeating(intervalSeconds, gate.wrap(std::move(action)));
    }

private:
    RepeatingTimer& inner;
    const WorkGate& gate;
};

class RedrawingHttpClient : public HttpClient {
public:
    RedrawingHttpClient(HttpClient& inner, const WorkGate& gate) : inner(inner), gate(gate) {}
    void send(HttpRequest request, HttpCompletion completion) override {
        inner.send(std::move(request), gate.wrap(std::move(completion)));
    }

private:
    HttpClient& inner;
    const WorkGate& gate;
};

class RedrawingAlertPresenter : public AlertPresenter {
public:
    RedrawingAlertPresenter(AlertPresenter& inner, const WorkGate& gate) : inner(inner), gate(gate) {}
    void present(Alert alert) override;

private:
    AlertPresenter& inner;
    const WorkGate& gate;
};

}  // namespace banko
