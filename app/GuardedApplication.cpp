#include "app/GuardedApplication.h"

#include "app/RunGuarded.h"

namespace Pellavo::App {

GuardedApplication::GuardedApplication(int& argc, char** argv,
                                       std::function<void(const QString&)> showError)
    : QApplication(argc, argv), mShowError(std::move(showError))
{}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); },
               [this](const QString& message) {
                   if (mShowError)
                       mShowError(message);
               });
    return handled;
}

} // namespace Pellavo::App
