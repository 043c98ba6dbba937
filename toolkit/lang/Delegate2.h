#pragma once

// A delegate binds one member function to one target object. Events hold clones of the
// delegates their subscribers build on the stack.

#include "toolkit/lang/Delegate2Base.h"

#include <cstdint>
#include <cstring>

namespace Corvex::Lang {

/** Binds void (Target::*)(A, B) to an object of class Owner (Target or derived from it). */
template <typename Owner, typename Target, typename A, typename B>
class delegate2 final : public delegate2_base<A, B>
{
public:
    using Method = void (Target::*)(A, B);

    delegate2(Owner* target, Method method) : mMethod(method)
    {
        // The object as the method sees it, so that two bases of one object stay apart.
        this->mTarget = static_cast<void*>(static_cast<Target*>(target));
        this->mMethodId = MethodId(method);
    }

    delegate2* Clone() const override
    {
        auto* copy = new delegate2(*this);
        copy->mIsRemoved = false;
        return copy;
    }

    void Invoke(A sender, B arg) override
    {
        (static_cast<Target*>(this->mTarget)->*mMethod)(sender, arg);
    }

    Method mMethod;

private:
    // The first word of a member function pointer is its code address, or its slot for a
    // virtual one; read as bytes, since the language offers no conversion to an integer.
    static std::uintptr_t MethodId(Method method)
    {
        static_assert(sizeof(Method) >= sizeof(std::uintptr_t));
        std::uintptr_t id = 0;
        std::memcpy(&id, &method, sizeof id);
        return id;
    }
};

} // namespace Corvex::Lang
