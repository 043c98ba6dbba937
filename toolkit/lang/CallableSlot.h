#pragma once

// A callable slot: at most one bound call (an object's member function, with fixed leading
// arguments where needed), possibly empty; callers test it before every call. The standard
// function wrapper does exactly this:
//
//     CallableSlot<void()> onExit = std::bind_front(&TEdgeForm::OnExit, this);
//     if (onExit)
//         onExit();

#include <functional>

namespace Corvex::Lang {

template <typename Signature> using CallableSlot = std::function<Signature>;

} // namespace Corvex::Lang
