// The main queue: work handed to the main thread's Qt event loop.
#pragma once

#include <QObject>

#include "platform/Scheduling.h"

namespace banko {

// Posts work as queued invocations on the main thread's event loop; they run in the order
// posted, after the current event has been handled, never inside `post`. `post` may be
// called from any thread. REQUIRES: a QCoreApplication exists. Work still pending when
// this object is destroyed is dropped.
class QtMainQueue : public MainQueue {
public:
    QtMainQueue();
    void post(std::function<void()> work) override;

private:
    QObject context_;  // lives on the main thread; the queued calls are delivered to it
};

}  // namespace banko
