#include "toolkit/lang/AutoReset.h"
#include "toolkit/lang/CallableSlot.h"
#include "toolkit/lang/TkEvent.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvex::Lang;

namespace {

class Settings;
using SettingsEvent = TkEvent<Settings*, void*>;
using PanelEvent = TkEvent<void*, void*>;

// A subscriber that records each call as "<name>.<method>".
class Listener
{
public:
    Listener(std::string name, std::vector<std::string>& calls)
        : mName(std::move(name)), mCalls(calls)
    {}
    virtual ~Listener() = default;

    void OnFirst(void*, void*) { mCalls.push_back(mName + ".first"); }
    void OnSecond(void*, void*) { mCalls.push_back(mName + ".second"); }
    void OnThrow(void*, void*)
    {
        mCalls.push_back(mName + ".throw");
        throw std::runtime_error("handler failed");
    }

    // Handlers that change the event they are called from.
    void OnRemoveOther(void*, void*)
    {
        mCalls.push_back(mName + ".removeOther");
        mEvent->Unsubscribe(
            delegate2<Listener, Listener, void*, void*>(mOther, &Listener::OnFirst));
    }
    void OnRemoveSelf(void*, void*)
    {
        mCalls.push_back(mName + ".removeSelf");
        mEvent->Unsubscribe(
            delegate2<Listener, Listener, void*, void*>(this, &Listener::OnRemoveSelf));
    }
    void OnRemoveSelfAndRaiseAgain(void*, void*)
    {
        mCalls.push_back(mName + ".removeSelfAndRaise");
        mEvent->Unsubscribe(delegate2<Listener, Listener, void*, void*>(
            this, &Listener::OnRemoveSelfAndRaiseAgain));
        mEvent->Raise(nullptr, nullptr);
    }
    void OnSubscribeOther(void*, void*)
    {
        mCalls.push_back(mName + ".subscribeOther");
        mEvent->Subscribe(delegate2<Listener, Listener, void*, void*>(mOther, &Listener::OnFirst));
    }

    PanelEvent* mEvent = nullptr;
    Listener* mOther = nullptr;

private:
    std::string mName;
    std::vector<std::string>& mCalls;
};

using ListenerDelegate = delegate2<Listener, Listener, void*, void*>;

class EventTest : public ::testing::Test
{
protected:
    std::vector<std::string> mCalls;
    Listener mA{"a", mCalls};
    Listener mB{"b", mCalls};
    PanelEvent mEvent;

    void SetUp() override
    {
        mA.mEvent = &mEvent;
        mB.mEvent = &mEvent;
        mA.mOther = &mB;
        mB.mOther = &mA;
    }
};

TEST_F(EventTest, SameSubscriptionTwiceIsCalledOnce)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    EXPECT_EQ(mEvent.mDelegates.size(), 1u);
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.first"}));
}

TEST_F(EventTest, DifferentMethodsOrTargetsAreCalledInSubscriptionOrder)
{
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnSecond));
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnSecond));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"b.second", "a.first", "a.second", "b.first"}));
}

TEST_F(EventTest, RaiseWithoutSubscribersLeavesStateIdle)
{
    mEvent.Raise(nullptr, nullptr);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_EQ(mEvent.mRaiseState, 0);
}

TEST_F(EventTest, MarkedDelegateIsSkippedAndKeptWhenStateStaysAtHundred)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    mEvent.mDelegates.front()->mIsRemoved = true;
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"b.first"}));
    EXPECT_EQ(mEvent.mDelegates.size(), 2u);
    EXPECT_EQ(mEvent.mRaiseState, 0);
}

TEST_F(EventTest, MarkedDelegateIsNotTheSameSubscription)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    mEvent.mDelegates.front()->mIsRemoved = true;
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    EXPECT_EQ(mEvent.mDelegates.size(), 2u);
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.first"}));
}

TEST_F(EventTest, RemovalDuringRaiseSkipsAndSweepsTheDelegate)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnRemoveOther));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.removeOther"}));
    ASSERT_EQ(mEvent.mDelegates.size(), 1u);
    EXPECT_EQ(mEvent.mDelegates.front()->mTarget, &mA);
    EXPECT_EQ(mEvent.mRaiseState, 0);
}

TEST_F(EventTest, HandlerRemovingItselfIsCalledOnceThenGone)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnRemoveSelf));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    mEvent.Raise(nullptr, nullptr);
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.removeSelf", "b.first", "b.first"}));
    EXPECT_EQ(mEvent.mDelegates.size(), 1u);
}

TEST_F(EventTest, RaiseFromItsOwnHandlerDeletesNothingUnderTheOuterRaise)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnRemoveSelfAndRaiseAgain));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.removeSelfAndRaise", "b.first", "b.first"}));
    EXPECT_EQ(mEvent.mDelegates.size(), 1u);
    EXPECT_EQ(mEvent.mRaiseState, 0);
}

TEST_F(EventTest, SubscribingDuringRaiseAppendsSafely)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnSubscribeOther));
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.subscribeOther", "b.first"}));
    EXPECT_EQ(mEvent.mDelegates.size(), 2u);
}

TEST_F(EventTest, UnsubscribeOutsideRaiseDeletesAtOnce)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    mEvent.Unsubscribe(ListenerDelegate(&mA, &Listener::OnFirst));
    mEvent.Unsubscribe(ListenerDelegate(&mA, &Listener::OnSecond)); // not subscribed: no-op
    EXPECT_EQ(mEvent.mDelegates.size(), 1u);
    EXPECT_EQ(mEvent.mRaiseState, 0);
    mEvent.Raise(nullptr, nullptr);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"b.first"}));
}

TEST_F(EventTest, ExceptionStopsTheRaiseAndResetsTheState)
{
    mEvent.Subscribe(ListenerDelegate(&mA, &Listener::OnThrow));
    mEvent.Subscribe(ListenerDelegate(&mB, &Listener::OnFirst));
    EXPECT_THROW(mEvent.Raise(nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"a.throw"}));
    EXPECT_EQ(mEvent.mRaiseState, 0);
    EXPECT_EQ(mEvent.mDelegates.size(), 2u);
}

TEST(EventSettingsTest, SenderAndArgumentReachTheHandler)
{
    struct Owner
    {
        Settings* seen = nullptr;
        void* arg = reinterpret_cast<void*>(1);
        void OnChanged(Settings* sender, void* a)
        {
            seen = sender;
            arg = a;
        }
    } owner;
    SettingsEvent event;
    event.Subscribe(delegate2<Owner, Owner, Settings*, void*>(&owner, &Owner::OnChanged));
    auto* sender = reinterpret_cast<Settings*>(&owner);
    event.Raise(sender, nullptr);
    EXPECT_EQ(owner.seen, sender);
    EXPECT_EQ(owner.arg, nullptr);
}

TEST(EventIdentityTest, VirtualMethodsOfTwoBasesAreTwoSubscriptions)
{
    // Both bases declare their method in the first slot of their own table.
    struct Left
    {
        virtual ~Left() = default;
        virtual void OnLeft(void*, void*) { ++left; }
        int left = 0;
    };
    struct Right
    {
        virtual ~Right() = default;
        virtual void OnRight(void*, void*) { ++right; }
        int right = 0;
    };
    struct Both : Left, Right
    {
    } both;
    PanelEvent event;
    event.Subscribe(delegate2<Both, Left, void*, void*>(&both, &Left::OnLeft));
    event.Subscribe(delegate2<Both, Right, void*, void*>(&both, &Right::OnRight));
    EXPECT_EQ(event.mDelegates.size(), 2u);
    event.Raise(nullptr, nullptr);
    EXPECT_EQ(both.left, 1);
    EXPECT_EQ(both.right, 1);
}

// A delegate that counts how often its clones are destroyed.
class CountingDelegate final : public delegate2_base<void*, void*>
{
public:
    CountingDelegate(int id, int& destroyed) : mDestroyed(destroyed)
    {
        mTarget = &mDestroyed;
        mMethodId = static_cast<std::uintptr_t>(id);
    }
    ~CountingDelegate() override
    {
        if (mIsClone)
            ++mDestroyed;
    }
    delegate2_base* Clone() const override
    {
        auto* copy = new CountingDelegate(*this);
        copy->mIsClone = true;
        copy->mIsRemoved = false;
        return copy;
    }
    void Invoke(void*, void*) override {}

private:
    int& mDestroyed;
    bool mIsClone = false;
};

TEST(EventLifetimeTest, DestructionDeletesEveryDelegateOnce)
{
    int destroyed = 0;
    {
        PanelEvent event;
        for (int id = 1; id <= 3; ++id)
            event.Subscribe(CountingDelegate(id, destroyed));
        event.mDelegates.back()->mIsRemoved = true;
        event.Raise(nullptr, nullptr); // state stays 100: the marked one is kept
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(AutoResetTest, ResetsOnNormalExitAndOnException)
{
    std::int32_t state = 100;
    {
        AutoReset reset(&state);
        state = 105;
    }
    EXPECT_EQ(state, 0);
    state = 100;
    try {
        AutoReset reset(&state);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(state, 0);
}

TEST(CallableSlotTest, EmptyUntilBoundThenCallsTheBoundMember)
{
    struct Form
    {
        int stick = 0;
        void ChangeStick(int by) { stick += by; }
    } form;
    CallableSlot<void()> slot;
    EXPECT_FALSE(slot);
    slot = std::bind_front(&Form::ChangeStick, &form, 2);
    ASSERT_TRUE(slot);
    slot();
    EXPECT_EQ(form.stick, 2);
}

} // namespace
