#pragma once

// A window for the slide's tests: it only remembers where it is and whether it takes input.

#include "forms/ISlideWindow.h"

namespace Pellavo::Forms {

class FakeSlideWindow final : public ISlideWindow
{
public:
    FakeSlideWindow(int top, int height) : mTop(top), mHeight(height) {}

    int Top() const override { return mTop; }
    int Height() const override { return mHeight; }
    void MoveTo(int y) override { mTop = y; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }

    int mTop;
    int mHeight;
    bool mEnabled = true;
};

} // namespace Pellavo::Forms
