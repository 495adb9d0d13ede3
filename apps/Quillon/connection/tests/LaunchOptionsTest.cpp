// Tests of the launch options and clear options of a run: byte-exact property lists per kind of run,
// and the cache list of a run from a component whose own cache was the only one.
#include "connection/model/LaunchOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(QUILLON_CONNECTION_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LaunchOptions, EachKindOfRunWritesItsOptionsByteForByte) {
    struct Case {
        const char* file;
        RunRequest request;
        const char16_t* previousJobId;
    };
    RunRequest checkpoint;  // a debug run from the checkpoint "cp1" of node 3
    checkpoint.flags = RUN_DEBUG | RUN_FROM_CHECKPOINT;
    checkpoint.debug = true;
    checkpoint.startComponentId = u"3";
    checkpoint.checkpointId = u"cp1";
    RunRequest design;  // design mode with a cache limit, pooled on the previous job
    design.flags = RUN_DESIGN_MODE;
    design.designMode = true;
    design.debug = true;
    design.cacheSizeLimit = 100;
    design.usePool = true;
    RunRequest pipe;  // a single pipe out of node 4
    pipe.flags = RUN_FROM_COMPONENT | RUN_SINGLE_PIPE;
    pipe.startComponentId = u"4";
    RunRequest pooled;  // pooled, no previous job: the new-job marker
    pooled.usePool = true;
    const Case cases[] = {
        {"launch-debug-from-checkpoint.xml", checkpoint, u""},
        {"launch-design-mode-pooled.xml", design, u"J7"},
        {"launch-single-pipe.xml", pipe, u""},
        {"launch-pooled-new-job.xml", pooled, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        kestrel::Array<unsigned char> bytes;
        BuildLaunchOptions(c.request, c.previousJobId, u"/client/root", bytes);
        const std::string actual(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
        const std::string expected = fixture(c.file);
        if (actual != expected) {
            std::ofstream(std::string(c.file) + ".actual", std::ios::binary) << actual;
        }
        EXPECT_EQ(actual, expected);
    }
}

TEST(LaunchOptions, ARunFromAComponentWhoseOwnCacheWasTheOnlyOneKeepsNone) {
    RunRequest request;
    request.flags = RUN_FROM_COMPONENT;
    request.startComponentId = u"5";
    request.cacheIds = kestrel::test::wideTexts({u"CP5"});
    RemoveOwnCacheId(request.cacheIds, u"cp5");
    kestrel::Ptr<kestrel::iPropertyCollection> options = MakeClearOptions(request);
    const kestrel::iProperty* caches = options->find(VLT_ComponentCacheID);
    ASSERT_NE(caches, nullptr);
    const auto& list = static_cast<const kestrel::StringArrayValue&>(caches->getValue());
    ASSERT_EQ(list.getSize(), 1u);
    EXPECT_EQ(kestrel::test::narrow(const_cast<kestrel::StringArrayValue&>(list).getBuffer()[0].c_str()), "None");
    EXPECT_NE(options->find(VLT_RunFromGivenComponent), nullptr);

    // Another component's cache stays; only the first match of the own id goes.
    kestrel::Array<kestrel::WideString> ids = kestrel::test::wideTexts({u"cp2", u"cp5", u"CP5"});
    RemoveOwnCacheId(ids, u"Cp5");
    ASSERT_EQ(ids.getSize(), 2u);
    EXPECT_EQ(kestrel::test::narrow(ids[1].c_str()), "CP5");
}

}  // namespace
