// Tests of the process-wide server-configuration cache holder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrel/Class.h"
#include "kestrel/iServerConfigAndDBCache.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::raised;

// The run environment's side: it stores its object and reads it back.
class TestCache final : public iServerConfigAndDBCache {
public:
    // The counter belongs to the test and must outlive the object, because the destructor writes
    // through the pointer.
    explicit TestCache(int* destroyed) : m_destroyed(destroyed) {}
    TestCache(const TestCache& other) : CountedObject(other), iServerConfigAndDBCache(other), m_destroyed(nullptr) {}
    void deleteInstance() override { delete this; }
    static void set(iServerConfigAndDBCache* cache) { SetComponentDBCache(cache); }
    static Ptr<iServerConfigAndDBCache> get() {
        Ptr<iServerConfigAndDBCache> held;
        GetServerConfigAndDBCache(held);
        return held;
    }

private:
    // Being private, the destructor forces creation with new and release through deleteInstance.
    ~TestCache() override {
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }
    int* m_destroyed;
};

TEST(ServerConfigAndDBCache, HoldersOutliveClearCache) {
    // The holder is process-wide, so an object left by an earlier test must go before the empty
    // state can be checked.
    iServerConfigAndDBCache::ClearCache();
    EXPECT_EQ(TestCache::get().get(), nullptr) << "nothing held";
    int destroyed = 0;
    auto* cache = new TestCache(&destroyed);
    TestCache::set(cache);
    // This fails if the setter lets go of its old object before it takes hold of the new one, as
    // both are the same here.
    TestCache::set(cache);
    EXPECT_EQ(destroyed, 0) << "storing the held object again keeps it alive";
    Ptr<iServerConfigAndDBCache> holder = TestCache::get();
    EXPECT_EQ(holder.get(), cache);
    iServerConfigAndDBCache::ClearCache();
    EXPECT_EQ(destroyed, 0) << "the holder keeps it";
    EXPECT_EQ(TestCache::get().get(), nullptr);
    // With the cache cleared, this was the last reference, so the count goes from 0 to 1.
    holder = nullptr;
    EXPECT_EQ(destroyed, 1);

    TestCache::set(new TestCache(&destroyed));
    // Storing null releases the second object, which no one else holds, and takes the shared count
    // from 1 to 2.
    TestCache::set(nullptr);
    EXPECT_EQ(destroyed, 2) << "a replaced object is released";
}

TEST(ServerConfigAndDBCache, RefusesCreationAndCopies) {
    EXPECT_EQ(raised([] { newInstance("Veltrane.data.iServerConfigAndDBCache"); }),
              "It is invalid to create an interface instance: Veltrane.data.iServerConfigAndDBCache");
    int destroyed = 0;
    Ptr<TestCache> cache(new TestCache(&destroyed));
    // The qualified name calls the interface's own clone, bypassing any override in a derived
    // class.
    EXPECT_EQ(raised([&] { cache->iServerConfigAndDBCache::clone(); }),
              "It is invalid to clone an interface: Veltrane.data.iServerConfigAndDBCache");
    EXPECT_EQ(raised([&] { Ptr<TestCache> copy(new TestCache(*cache)); }), "Unable to clone iServerConfigAndDBCache");
}

}  // namespace
}  // namespace kestrel
