#pragma once

// The slide of the panel in and out of view: its state and one step of 800 pixels down or
// 200 pixels up per tick, landing exactly on the end position.

#include <cstdint>

namespace Pellavo::Forms {

class ISlideWindow;

class SlideAnimationManager final
{
public:
    enum State : std::int32_t
    {
        /** At rest, the panel is above the screen. */
        Hidden = 1,
        /** At rest, the panel hangs below the edge button. */
        Shown = 2,
        /** Moving up. */
        Hiding = 3,
        /** Moving down. */
        Showing = 4,
    };

    static constexpr int kShowStep = 800;
    static constexpr int kHideStep = 200;
    /** How far above the screen's top edge a hidden panel's bottom edge lies. */
    static constexpr int kHiddenGap = 10;

    /** Auto-hide on, state Shown, no windows yet. */
    SlideAnimationManager() = default;

    SlideAnimationManager(const SlideAnimationManager&) = delete;
    SlideAnimationManager& operator=(const SlideAnimationManager&) = delete;

    /** Gives the slide its windows: the master's bottom edge is where the slave shows. Not
        owned; both must outlive the slide. */
    void SetWindows(ISlideWindow* master, ISlideWindow* slave);

    /** Moves the slave one step; true when the slide has just completed. A hidden panel
        starts showing and a shown one starts hiding. Without windows it logs, changes
        nothing and answers true, so that the timer stops. */
    bool Step();

    /** Whether deactivation and the panel's requests hide the panel; off while stuck. */
    bool mIsAutoHideEnabled = true;
    /** The edge button; not owned. */
    ISlideWindow* mMaster = nullptr;
    /** The panel; not owned. */
    ISlideWindow* mSlave = nullptr;
    State mState = Shown;
    /** The top edge of the screen the button hangs from: a hidden panel's bottom edge lies
        kHiddenGap above it. */
    int mScreenTop = 0;

private:
    bool StepShowing();
    bool StepHiding();
};

} // namespace Pellavo::Forms
