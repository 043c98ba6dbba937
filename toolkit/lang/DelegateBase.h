#pragma once

// What every delegate holds: its target, the identity of its method and its removal mark.

#include <cstdint>

namespace Corvex::Lang {

class delegate_base
{
public:
    /** Removal mark: a raise skips the delegate and deletes it at its end. */
    bool mIsRemoved = false;
    /** The object whose member function is called. */
    void* mTarget = nullptr;
    /** The identity of the bound member function; with mTarget it names the subscription. */
    std::uintptr_t mMethodId = 0;

    /** Whether other is the same subscription: same target, method and removal mark. */
    bool Matches(const delegate_base& other) const
    {
        return mTarget == other.mTarget && mMethodId == other.mMethodId &&
               mIsRemoved == other.mIsRemoved;
    }
};

} // namespace Corvex::Lang
