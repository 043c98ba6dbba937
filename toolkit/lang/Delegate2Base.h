#pragma once

// A delegate called with a sender and an argument; events hold and delete it through this base.

#include "toolkit/lang/DelegateBase.h"

namespace Corvex::Lang {

template <typename A, typename B> class delegate2_base : public delegate_base
{
public:
    virtual ~delegate2_base() = default;

    /** A new heap copy with the removal mark cleared; the caller owns it. */
    virtual delegate2_base* Clone() const = 0;
    /** Calls the bound member function on the target. */
    virtual void Invoke(A sender, B arg) = 0;

protected:
    delegate2_base() = default;
    delegate2_base(const delegate2_base&) = default;
    delegate2_base& operator=(const delegate2_base&) = default;
};

} // namespace Corvex::Lang
