// Tests of kestrel::ComponentLookupCache, of the process's cache behind
// util::findCachedComponentInfo, and of the property range exceptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/CachedComponentInfo.h"
#include "kestrel/Class.h"
#include "kestrel/ComponentLookupCache.h"
#include "kestrel/PropertyRangeExceptions.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/CountedProbe.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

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

// ---- The process's cache

using test::unusedOperation;

// A database that knows one path.
Ptr<test::TestDatabase> providerOf(const char16_t* path, iComponentInfo* info) {
    Ptr<test::TestDatabase> provider(test::TestDatabase::make());
    provider->put(path, info);
    return provider;
}

// Empties the process's cache the way the class pools are cleared: through its class object.
std::uint32_t clearProcessCache() {
    Class* cls = Class::findClass(ClassTag::lookup("\"Veltrane.data.ComponentInfoCache\""));
    return cls != nullptr ? cls->ClearPool(false) : 99;
}

TEST(CachedComponentInfo, CallersHoldTheirOwnReferenceAndClearingThePoolsEmptiesTheCache) {
    EXPECT_FALSE(ClassTag::lookup("Veltrane.data.ComponentInfoCache").isRegistered())
        << "the quotes are part of the cache's class name";
    ASSERT_EQ(clearProcessCache(), 0u) << "no pooled object is counted for the cache";

    int destroyed = 0;
    Ptr<test::TestDatabase> provider = providerOf(u"/P/a", test::TestComponent::make(u"a", &destroyed));
    Ptr<iComponentInfo> found = util::findCachedComponentInfo(u"/P/a", *provider);
    ASSERT_NE(found.get(), nullptr);
    EXPECT_EQ(static_cast<int>(provider->asked.size()), 1);
    EXPECT_EQ(found->getRefCount(), 3u) << "the provider's, the cache's and the caller's references";

    EXPECT_EQ(clearProcessCache(), 0u);
    EXPECT_EQ(found->getRefCount(), 2u) << "the cache let its reference go";
    EXPECT_EQ(util::findCachedComponentInfo(u"/P/a", *provider).get(), found.get());
    EXPECT_EQ(static_cast<int>(provider->asked.size()), 2) << "an emptied cache asks the provider again";

    Class::clearAllClassPools();
    EXPECT_EQ(found->getRefCount(), 2u) << "clearing every pool empties the cache too";
    provider = nullptr;
    found = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(CachedComponentInfo, AProviderErrorPassesOnAndLeavesTheCacheUsable) {
    ASSERT_EQ(clearProcessCache(), 0u);
    Ptr<test::TestDatabase> provider = providerOf(u"/P/a", nullptr);
    provider->fail = true;
    try {
        util::findCachedComponentInfo(u"/P/a", *provider);
        FAIL() << "the provider's error was lost";
    } catch (const Exception& e) {
        ASSERT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(test::narrow(e.getErrorMessage(1)), "util::findCachedComponentInfo: Quillon exception rethrown");
    }
    provider->fail = false;
    EXPECT_EQ(util::findCachedComponentInfo(u"/P/a", *provider).get(), nullptr) << "the lock was given back";
    EXPECT_EQ(util::findCachedComponentInfo(u"/P/unknown", *provider).get(), nullptr);
    clearProcessCache();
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

// A collection of the given properties; get by index refuses a number past the end.
class StubCollection final : public test::UnusedCollection {
public:
    static StubCollection* make() { return new StubCollection(); }
    void deleteInstance() override { delete this; }

    std::vector<iProperty*> properties;

    using test::UnusedCollection::get;
    iProperty* get(std::uint32_t index) const override {
        if (index >= properties.size()) {
            throw InvalidIndexException(static_cast<int>(index), static_cast<int>(properties.size()) - 1);
        }
        return properties[index];
    }

private:
    StubCollection() = default;
    ~StubCollection() override = default;
};

TEST(PropertyRangeExceptions, AValueIndexExceptionNamesThePropertyAndCountsItsTexts) {
    StringArrayValue names;
    names.add(u"first");
    names.add(u"second");
    const bool flags[] = {true, false, true};
    const BooleanArrayValue switches(flags, 3);
    struct Row {
        const Value& value;
        const char* message;
        const char* proves;
    };
    const Row rows[] = {
        {names, "zqPropListUtils::GetIthStringValue: Trying to access value # 5 of property P but there's only 2",
         "a text array counts its texts"},
        {switches, "zqPropListUtils::GetIthStringValue: Trying to access value # 5 of property P but there's only 3",
         "another class counts the texts it converts to"},
    };
    for (const Row& row : rows) {
        Ptr<test::TestElement> property(test::TestElement::make(u"P", &row.value));
        Ptr<StubCollection> collection(StubCollection::make());
        collection->properties = {nullptr, property.get()};
        const util::CPropertyIndexOutOfRange e(u"GetIthStringValue", 4, 1, *collection, u"access");
        EXPECT_EQ(test::narrow(e.what()), row.message) << row.proves;
        EXPECT_THROW(e.rethrow(), util::CPropertyIndexOutOfRange);
    }

    Ptr<StubCollection> collection(StubCollection::make());
    collection->properties = {nullptr};
    const util::CPropertyIndexOutOfRange none(u"GetIthStringValue", 0, 0, *collection, u"access");
    EXPECT_EQ(test::narrow(none.what()),
              "zqPropListUtils::GetIthStringValue: Trying to access value # 1 of property (null) but there's only 0")
        << "a collection that hands back no property";
    EXPECT_THROW(util::CPropertyIndexOutOfRange(u"GetIthStringValue", 0, 1, *collection, u"access"),
                 InvalidIndexException)
        << "a property the collection does not have is the collection's error";
}

}  // namespace
}  // namespace kestrel
