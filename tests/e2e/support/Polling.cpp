#include "tests/e2e/support/Polling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QThread>

namespace Pellavo::Testing {

bool HasOwnWindows()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool PollFor(const std::function<bool()>& predicate, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (predicate())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        if (HasOwnWindows())
            QTest::qWait(20);
        else
            QThread::msleep(20);
    }
}

} // namespace Pellavo::Testing
