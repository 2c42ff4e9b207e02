// The main queue: work handed to the main thread's Qt event loop.
#include "platform/qt/QtMainQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace banko {

QtMainQueue::QtMainQueue() {
    // Made on another thread, the context would deliver there; pin it to the main thread.
    context_.moveToThread(QCoreApplication::instance()->thread());
}

void QtMainQueue::post(std::function<void()> work) {
    QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

}  // namespace banko
