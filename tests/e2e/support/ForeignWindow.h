#pragma once

// Another application's window: an xlogo, a separate X client the window manager manages.

#include <QPoint>
#include <QProcess>
#include <QString>

namespace Pellavo::Testing {

/** The window goes with this object. */
class ForeignWindow final
{
public:
    ~ForeignWindow();

    /** Starts it, 200 x 150 at the point, and waits until it shows; answers whether it did. */
    bool Start(const QString& title, QPoint at = {700, 300});

    /** Its X window, once it shows. */
    unsigned long Id() const { return mId; }

private:
    QProcess mProcess;
    unsigned long mId = 0;
};

} // namespace Pellavo::Testing
