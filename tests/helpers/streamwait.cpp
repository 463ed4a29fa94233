/*
 * Polls until no RowStream under the given root, or under any top-level window when the root is
 * null, is still running, or until 30 seconds pass. Each pass runs a short event loop so the
 * queued chunks and end signals from the reading threads get delivered.
 */
#include "streamwait.h"

#include "rowstream.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

bool waitForStreams(const QObject* root)
{
    const QDeadlineTimer deadline(30000);
    auto running = [root] {
        QList<RowStream*> streams;
        if (root) {
            streams = root->findChildren<RowStream*>();
        } else {
            for (const QWidget* window : QApplication::topLevelWidgets())
                streams.append(window->findChildren<RowStream*>());
        }
        for (const RowStream* stream : std::as_const(streams)) {
            if (stream->isRunning())
                return true;
        }
        return false;
    };
    // The reading thread posts its chunks and its end to this thread: wait for them.
    while (running()) {
        if (deadline.hasExpired())
            return false;
        // A fresh 20 ms loop delivers queued events, then quits so running() is checked again.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
