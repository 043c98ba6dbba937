#include "forms/ModelPreload.h"

#include "model/PellavoModel.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using Pellavo::Forms::ModelPreload;

namespace {

/** Ends the test program when a step has not ended by the deadline: a preload that waits for
    an application nobody makes would otherwise hang the suite. */
class HangGuard final
{
public:
    explicit HangGuard(const char* step)
    {
        mThread = std::thread([this, step] {
            if (mDone.get_future().wait_for(std::chrono::seconds(20)) ==
                std::future_status::timeout) {
                std::fprintf(stderr, "ModelPreloadTest: %s did not end\n", step);
                std::_Exit(1);
            }
        });
    }
    ~HangGuard()
    {
        mDone.set_value();
        mThread.join();
    }

private:
    std::promise<void> mDone;
    std::thread mThread;
};

// The program that finds another instance running, or no display, makes no application: its
// preload reads the groups and ends without setting up any fonts, which would need one.
TEST(ModelPreloadTest, EndsWithoutAnApplicationOnceTheGroupsAreRead)
{
    for (const bool taken : {true, false}) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString appFolder = home.filePath(QStringLiteral("Pellavo"));
        ASSERT_TRUE(QDir().mkpath(appFolder));
        HangGuard guard(taken ? "a preload taken from" : "a preload never taken from");
        auto preload = std::make_unique<ModelPreload>(nullptr, appFolder);
        if (taken) {
            // A first start: the preset groups are written and read.
            const auto model = preload->Take();
            ASSERT_NE(model, nullptr);
            EXPECT_FALSE(model->Groups().empty());
            EXPECT_EQ(preload->Take(), nullptr);
        }
        preload.reset();
    }
}

} // namespace
