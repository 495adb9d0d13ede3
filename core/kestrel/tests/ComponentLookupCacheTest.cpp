// Tests of kestrel::ComponentLookupCache and of the property range exceptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "CountedProbe.h"
#include "kestrel/ComponentLookupCache.h"
#include "kestrel/PropertyRangeExceptions.h"

namespace kestrel {
namespace {

using test::CountedProbe;
using test::ProbeHolder;

// The cache's clock; tests move it by hand instead of waiting for a second to pass.
std::int64_t g_seconds = 1000;
std::int64_t testClock() {
    return g_seconds;
}

// Knows some paths, counts its calls, and can run extra work inside a call.
struct FakeProvider {
    std::map<std::u16string, CountedProbe*> known;
    int calls = 0;
    std::function<void()> duringCall;

    void findComponentInfo(const char16_t* path, Ptr<CountedProbe>& out, int flags) {
        EXPECT_EQ(flags, 0);
        ++calls;
        if (duringCall) {
            duringCall();
        }
        const auto found = known.find(path);
        if (found != known.end()) {
            out = found->second;
        }
    }
};

using Cache = ComponentLookupCache<CountedProbe, FakeProvider>;

class ComponentLookupCacheTest : public testing::Test {
protected:
    void SetUp() override { g_seconds = 1000; }
};

TEST_F(ComponentLookupCacheTest, AnswersAreReusedWithinTheSecondAndAskedAgainInTheNext) {
    ProbeHolder component;
    FakeProvider provider;
    provider.known[u"/Protocols/A"] = component.get();
    Cache cache(&testClock);

    EXPECT_EQ(cache.find(u"/Protocols/A", provider).get(), component.get());
    EXPECT_EQ(cache.find(u"/Protocols/A", provider).get(), component.get());
    EXPECT_EQ(provider.calls, 1) << "the second look-up in the same second comes from the cache";

    ++g_seconds;
    EXPECT_EQ(cache.find(u"/Protocols/A", provider).get(), component.get());
    EXPECT_EQ(provider.calls, 2) << "a new second empties the cache";
}

TEST_F(ComponentLookupCacheTest, EntriesAreKeyedByTheExactPathAlone) {
    ProbeHolder first;
    ProbeHolder second;
    FakeProvider provider;
    provider.known[u"/P/a"] = first.get();
    FakeProvider other;
    other.known[u"/P/a"] = second.get();
    other.known[u"/P/A"] = second.get();
    Cache cache(&testClock);

    EXPECT_EQ(cache.find(u"/P/unknown", provider).get(), nullptr);
    provider.known[u"/P/unknown"] = first.get();
    EXPECT_EQ(cache.find(u"/P/unknown", provider).get(), nullptr) << "a miss stays cached for the second";

    EXPECT_EQ(cache.find(u"/P/a", provider).get(), first.get());
    EXPECT_EQ(cache.find(u"/P/a", other).get(), first.get()) << "another provider gets what the first gave";
    EXPECT_EQ(other.calls, 0);
    EXPECT_EQ(cache.find(u"/P/A", other).get(), second.get()) << "letter case makes another entry";
}

TEST_F(ComponentLookupCacheTest, CallerKeepsItsDefinitionWhenTheCacheLetsItGo) {
    int destroyed = 0;
    FakeProvider provider;
    provider.known[u"/P/a"] = new CountedProbe(&destroyed);
    Cache cache(&testClock);

    Ptr<CountedProbe> held = cache.find(u"/P/a", provider);
    cache.clear();
    EXPECT_EQ(destroyed, 0) << "the caller's reference keeps the definition alive";
    EXPECT_EQ(held->references(), 1);
    held = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ComponentLookupCacheTest, AnEntryFilledDuringTheProviderCallIsReplacedByItsAnswer) {
    ProbeHolder inner;
    ProbeHolder outer;
    Cache cache(&testClock);
    FakeProvider nested;
    nested.known[u"/P/a"] = inner.get();
    FakeProvider provider;
    provider.known[u"/P/a"] = outer.get();
    provider.duringCall = [&] { cache.find(u"/P/a", nested); };

    EXPECT_EQ(cache.find(u"/P/a", provider).get(), outer.get());
    EXPECT_EQ(inner.references(), 0) << "the replaced entry let its definition go";
    EXPECT_EQ(outer.references(), 1) << "only the cache holds the answer now";
    EXPECT_EQ(cache.find(u"/P/a", nested).get(), outer.get());
}

// ---- Property range exceptions

TEST(PropertyRangeExceptions, MessagesNumberFromOneAndRethrowAsTheirOwnKind) {
    const util::CPropertyOutOfRange property(u"GetIthStringValue", 3, 2, u"access");
    EXPECT_EQ(std::u16string(property.what()),
              u"zqPropListUtils::GetIthStringValue: Trying to access property # 4 but there's only 2");
    const util::CPropertyIndexOutOfRange value(u"SetIthStringValue", 4, u"Names", 2, u"access");
    EXPECT_EQ(std::u16string(value.what()),
              u"zqPropListUtils::SetIthStringValue: Trying to access value # 5 of property Names but there's only 2");

    EXPECT_THROW(property.rethrow(), util::CPropertyOutOfRange);
    EXPECT_THROW(value.rethrow(), util::CPropertyIndexOutOfRange);
}

}  // namespace
}  // namespace kestrel
