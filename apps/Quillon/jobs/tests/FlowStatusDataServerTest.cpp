// The run statistics' process times on a server that does not run Windows: they are scaled so that
// the top run's total matches the job's elapsed time.
#include <gtest/gtest.h>

#include "connection/tests/StandInConnection.h"
#include "jobs/model/FlowStatusData.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace QuillonConnectionTest {
namespace {

kestrel::Array<int> zeros(int count) {
    kestrel::Array<int> out;
    for (int i = 0; i < count; ++i) {
        out.add(0);
    }
    return out;
}

using FlowStatusDataOnServer = StandInConnection;

TEST_F(FlowStatusDataOnServer, ProcessTimesAreScaledByTheElapsedTimeOffWindows) {
    const struct {
        const char* os;
        std::uint64_t elapsedMs;
        std::uint64_t topNormalized;
    } cases[] = {
        {"Linux", 3000, 3'000'000},          // 3000 ms over a total of 6,000,000: factor 0.5
        {"Linux", 999, 6'000'000},           // too short a run to scale by
        {"Windows Server", 3000, 6'000'000},  // the server's times are kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        setSetting("SERVEROS", c.os);
        const kestrel::Ptr<CQNServerConnection> made = makeConnection();
        made->Initialize(locatorUrl().c_str());
        made->LoadServerSettings();
        CFlowStatusData data;
        data.SetConnection(made.get());
        data.SetElapsedTime(c.elapsedMs);
        data.InternalSetRunData(zeros(1), zeros(1), zeros(1), kestrel::test::wideTexts({u"a"}),
                                kestrel::test::wideTexts({u"6000000"}));
        CFlowStatusData::ComponentMap map(31);
        data.GetComponentStatistics(map);
        const auto top = map.find(kestrel::WideString(u"a"));
        ASSERT_NE(top, map.end());
        EXPECT_EQ(top->getValue().processTime, 6'000'000);
        EXPECT_EQ(top->getValue().largestNormalized, c.topNormalized);
    }
}

}  // namespace
}  // namespace QuillonConnectionTest
