#pragma once

// The state of a multicast event: its delegates in subscription order and the raise state.

#include "toolkit/lang/Delegate2Base.h"

#include <cstdint>
#include <list>

namespace Corvex::Lang {

template <typename A, typename B> class event2_base
{
public:
    /** The subscriptions in subscription order; the event owns every delegate. */
    std::list<delegate2_base<A, B>*> mDelegates;
    /** 0 when idle, 100 while raising, above 100 when a delegate was removed during it. */
    std::int32_t mRaiseState = 0;
};

} // namespace Corvex::Lang
