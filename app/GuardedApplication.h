#pragma once

// The Qt application object of the program: an exception thrown by any event handler (a slot,
// a timer, the close handler) stops at the event's delivery, is logged and shown like one
// escaping start-up, and never unwinds through Qt's event loop.

#include <QApplication>

#include <functional>

namespace Pellavo::App {

class GuardedApplication final : public QApplication
{
public:
    /** showError receives the exception's message (empty when it carries none). */
    GuardedApplication(int& argc, char** argv, std::function<void(const QString&)> showError);

    /** Delivers the event; an exception escaping its handler is logged at ERR under
        "WinMain", handed to showError, and the event counts as not handled. */
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const QString&)> mShowError;
};

} // namespace Pellavo::App
