#pragma once

// The panel's promotional label: a plain label that reports a left click on itself.

#include "toolkit/lang/CallableSlot.h"

#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace Pellavo::Forms {

class LinkLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    Corvex::Lang::CallableSlot<void()> mOnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click: the release of the left button over the label.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            mOnClick)
            mOnClick();
        QLabel::mouseReleaseEvent(event);
    }
};

} // namespace Pellavo::Forms
