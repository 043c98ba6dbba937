#pragma once

// Multicast events: an ordered list of delegates, each called in turn by Raise.

#include "toolkit/lang/AutoReset.h"
#include "toolkit/lang/Delegate2.h"
#include "toolkit/lang/Event2Base.h"

#include <cstdint>
#include <list>
#include <memory>

namespace Corvex::Lang {

template <typename A, typename B> class TkEvent final : public event2_base<A, B>
{
public:
    static constexpr std::int32_t kRaising = 100;

    TkEvent() = default;
    ~TkEvent()
    {
        for (delegate2_base<A, B>* d : this->mDelegates)
            delete d;
        this->mDelegates.clear();
    }

    TkEvent(const TkEvent&) = delete;
    TkEvent& operator=(const TkEvent&) = delete;

    /** Adds a clone of the delegate unless the same subscription is present. */
    void Subscribe(const delegate2_base<A, B>& x)
    {
        for (const delegate2_base<A, B>* d : this->mDelegates) {
            if (d->Matches(x))
                return;
        }
        // The clone is the event's from here on; a failed insertion does not leak it.
        std::unique_ptr<delegate2_base<A, B>> copy(x.Clone());
        this->mDelegates.push_back(copy.get());
        copy.release();
    }

    /** Removes the matching subscription: at once when idle, by the sweep after a raise when
        called from a handler. */
    void Unsubscribe(const delegate2_base<A, B>& x)
    {
        for (auto it = this->mDelegates.begin(); it != this->mDelegates.end(); ++it) {
            delegate2_base<A, B>* d = *it;
            if (!d->Matches(x))
                continue;
            if (this->mRaiseState == 0) {
                this->mDelegates.erase(it);
                delete d;
            } else {
                d->mIsRemoved = true;
                ++this->mRaiseState;
            }
            return;
        }
    }

    /** Calls every live delegate in subscription order. A handler's exception leaves Raise:
        the remaining delegates are not called and no sweep happens. */
    void Raise(A sender, B arg)
    {
        if (this->mRaiseState != 0) {
            // Raised again from one of its own handlers: the outer raise owns the state and
            // the sweep, so nothing is deleted under its feet.
            for (delegate2_base<A, B>* d : this->mDelegates) {
                if (!d->mIsRemoved)
                    d->Invoke(sender, arg);
            }
            return;
        }
        this->mRaiseState = kRaising;
        AutoReset reset(&this->mRaiseState);
        for (delegate2_base<A, B>* d : this->mDelegates) {
            if (!d->mIsRemoved)
                d->Invoke(sender, arg);
        }
        if (this->mRaiseState > kRaising) {
            for (auto it = this->mDelegates.begin(); it != this->mDelegates.end();) {
                if ((*it)->mIsRemoved) {
                    delete *it;
                    it = this->mDelegates.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
};

} // namespace Corvex::Lang
