/*
 * Runs work on a second thread while the calling thread spins a nested event loop, so windows keep
 * painting. A filter on the application swallows key, mouse, wheel, touch and tablet input
 * meanwhile and turns Escape, Return or Enter into a stop request. When the work returns, the
 * worker quits the loop, and the caller joins it and removes the filter.
 */
#include "views/gui/search_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <thread>
#include <utility>

namespace pavex {

namespace {

bool running = false;

std::function<void()>& WorkStart()
{
    static std::function<void()> start;
    return start;
}

// Lets paint, timer and window events through and keeps every input event from the widgets.
class InputGate : public QObject {
public:
    explicit InputGate(std::atomic<bool>& stop) : stop_(stop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                stop_ = true;
            }
            // Swallowed even after setting the flag, so the key that stops the work does not also
            // close the dialog. The loop runs on until the work returns.
            return true;
        }
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::atomic<bool>& stop_;
};

}  // namespace

bool WorkRunning()
{
    return running;
}

void SetWorkStartForTests(std::function<void()> start)
{
    WorkStart() = std::move(start);
}

void RunWhileWindowLives(const std::function<void()>& work, std::atomic<bool>& stop)
{
    QEventLoop loop;
    InputGate gate(stop);
    QCoreApplication::instance()->installEventFilter(&gate);
    running = true;
    // The quit is queued, so it ends the loop even when the work is done before the loop runs.
    std::thread worker([&, start = WorkStart()] {
        // This copy was taken on the calling thread, so the worker never reads the shared hook
        // itself.
        if (start) {
            start();
        }
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The quit is posted from inside the worker, which may still be finishing; joining keeps loop
    // and work valid until it has ended.
    worker.join();
    running = false;
    QCoreApplication::instance()->removeEventFilter(&gate);
}

}  // namespace pavex
