// InProcMonitor: a monitor that keeps no jobs and hands out none.
#include <gtest/gtest.h>

#include "kestrel/Class.h"
#include "zqbaseclient/InProcMonitor.h"

namespace {

TEST(InProcMonitor, HandsOutNoMonitorAndReleasesWhatWasHeld) {
    kestrel::Ptr<InProcMonitor> monitor(InProcMonitor::newInstance());
    // The pointer goes in holding an instance and must come back null, so the call has to
    // overwrite its argument.
    InProcMonitor::GetMonitor(monitor);
    EXPECT_EQ(monitor.get(), nullptr);
    // The same call again, now starting from a null pointer.
    InProcMonitor::GetMonitor(monitor);
    EXPECT_EQ(monitor.get(), nullptr);
}

TEST(InProcMonitor, EveryJobIsFinishedAtOnce) {
    kestrel::Ptr<InProcMonitor> monitor(InProcMonitor::newInstance());
    monitor->Start(u"job");
    EXPECT_FALSE(monitor->IsFinished(u"job") == false);
    // A name never passed to Start gets the same answer as a started one.
    EXPECT_TRUE(monitor->IsFinished(u"never started"));
    EXPECT_TRUE(monitor->Wait(u"job", -1));
    EXPECT_TRUE(monitor->WaitAll(2147483647));
    EXPECT_TRUE(monitor->AllFinished());
    // Created by class name into a raw pointer, so the test must delete it itself.
    kestrel::Object* made = kestrel::newInstance(u"Veltrane.InProcMonitor.1");
    EXPECT_TRUE(made->isA(InProcMonitor::Tag()));
    made->deleteInstance();
}

}  // namespace
