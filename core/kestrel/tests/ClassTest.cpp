// Tests of kestrel::Class: creation by tag and by name, class pools, and the class resetters.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

// ---- A class that the test program binds when it loads, as a library binds its classes.

class TestWidget final : public DynamicObject {
public:
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.test.Widget");
        return tag;
    }
    static ClassImp<TestWidget>& m_class() {
        static ClassImp<TestWidget>* const instance = new ClassImp<TestWidget>();
        return *instance;
    }
    static Object* newInstance() { return new TestWidget(); }

    const ClassTag& getClassTag() const override { return Tag(); }
    Class& getClass() const override { return m_class(); }
    Object* clone() const override { return new TestWidget(*this); }
    void deleteInstance() override { delete this; }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : DynamicObject::_SeekClassIdentity(tag);
    }

private:
    TestWidget() = default;
    TestWidget(const TestWidget&) = default;
    ~TestWidget() override = default;
};

[[maybe_unused]] const bool widgetBound = (TestWidget::m_class(), true);

// Disposes of an object made by tag.
void dispose(Object* made) {
    auto* counted = static_cast<CountedObject*>(made->getAs(CountedObject::Tag()));
    counted->release();
}

TEST(CreationByTag, AClassBoundAtLoadIsMadeByTagAndByAnySpellingOfItsName) {
    struct Row {
        Object* (*make)();
        const char* proves;
    };
    const Row rows[] = {
        {[] { return newInstance(TestWidget::Tag()); }, "by tag"},
        {[] { return newInstance("Veltrane.test.Widget"); }, "by name"},
        {[] { return newInstance("VELTRANE.test.widget"); }, "by a name in another case"},
        {[] { return newInstance(u"veltrane.test.WIDGET"); }, "by a wide name"},
        {[] { return newInstance(WideString(u"Veltrane.test.Widget")); }, "by a wide string"},
        {[] { return Class::getClassInstance(ClassTag::lookup("veltrane.test.widget")); }, "by a looked-up tag"},
        {[] { return newBoundInstance("VELTRANE.test.widget"); }, "by a name read from data, class bound"},
        {[] { return Class::findClassInstance(TestWidget::Tag()); }, "find by tag"},
    };
    for (const Row& row : rows) {
        Object* made = row.make();
        ASSERT_NE(made, nullptr) << row.proves;
        EXPECT_EQ(made->getClassTag(), TestWidget::Tag()) << row.proves;
        EXPECT_NE(made->findAs(TestWidget::Tag()), nullptr) << row.proves;
        dispose(made);
    }
    EXPECT_EQ(&Class::getClass(TestWidget::Tag()), &TestWidget::m_class());
    EXPECT_EQ(Class::findClass(ClassTag::lookup("veltrane.test.widget")), &TestWidget::m_class());
}

TEST(CreationByTag, AnUnknownNameIsNotRegisteredAndGivesTheNotRegisteredError) {
    const std::uint32_t count = ClassTag::getNumClassTags();
    struct Row {
        const char* name;
        const char16_t* message;
        const char* proves;
    };
    const Row rows[] = {
        {"Veltrane.test.NoSuchWidget", u"Class Veltrane.test.NoSuchWidget not registered.", "a name nobody declared"},
        {"Veltrane.data.Object", u"Class Veltrane.data.Object not registered.", "a tag without a class object"},
    };
    for (const Row& row : rows) {
        try {
            newInstance(row.name);
            FAIL() << row.proves << ": something was made";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message) << row.proves;
        }
        try {
            newBoundInstance(row.name);
            FAIL() << row.proves << ": something was made from data";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message) << row.proves;
        }
        EXPECT_EQ(Class::findClassInstance(ClassTag::lookup(row.name)), nullptr) << row.proves;
        EXPECT_EQ(Class::findClass(ClassTag::lookup(row.name)), nullptr) << row.proves;
        EXPECT_THROW(Class::getClass(ClassTag::lookup(row.name)), Exception) << row.proves;
    }
    EXPECT_THROW(newInstance(u"Veltrane.test.NoSuchWidget"), Exception);
    EXPECT_EQ(ClassTag::getNumClassTags(), count) << "asking for unknown names registers nothing";
    EXPECT_FALSE(ClassTag::lookup("Veltrane.test.NoSuchWidget").isRegistered());
}

// ---- Pools

// A pooled class with a pool of Limit objects (-1: no limit). An unlimited pool runs an object's
// onDeactivate before the locked section that counts it back; a limited one only after it.
template <std::int32_t Limit>
class Probe final : public Object, public PooledObject {
public:
    static constexpr std::int32_t kLimit = Limit;
    static inline std::atomic<int> s_live{0};
    static inline std::atomic<int> s_deactivations{0};

    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag(Limit == -1 ? "Veltrane.test.UnlimitedPoolProbe" : "Veltrane.test.PoolProbe");
        return tag;
    }
    static PooledClassImp<Probe, kLimit>& m_class() {
        static PooledClassImp<Probe, kLimit>* const instance = new PooledClassImp<Probe, kLimit>();
        return *instance;
    }
    static Probe* newInstance() { return m_class().take(); }

    const ClassTag& getClassTag() const override { return Tag(); }
    Class& getClass() const override { return m_class(); }
    Object* clone() const override { return m_class().takeCopy(*this); }
    void deleteInstance() override {
        Probe* self = this;
        m_class().giveBack(self);
    }

    void onActivate() override {
        m_events += "activate;";
        if (m_failActivate) {
            throw Exception(u"activate failed");
        }
    }
    // Hands back the child it holds, to its own pool.
    void onDeactivate() override {
        m_events += "deactivate;";
        ++s_deactivations;
        if (m_failDeactivate) {
            throw Exception(u"deactivate failed");
        }
        m_value = 0;
        if (m_child != nullptr) {
            std::exchange(m_child, nullptr)->deleteInstance();
        }
    }

    int m_value = 0;
    bool m_failActivate = false;
    bool m_failDeactivate = false;
    std::string m_events;
    Probe* m_child = nullptr;

private:
    friend class PooledClassImp<Probe, kLimit>;
    Probe() { ++s_live; }
    Probe(const Probe& other) : Object(other), PooledObject(other), m_value(other.m_value) { ++s_live; }
    Probe& operator=(const Probe& other) {
        m_value = other.m_value;
        return *this;
    }
    ~Probe() override { --s_live; }
};

using PoolProbe = Probe<2>;
using UnlimitedProbe = Probe<-1>;

[[maybe_unused]] const bool probeBound = (PoolProbe::m_class(), UnlimitedProbe::m_class(), true);

// Every pool test starts and ends with an empty pool and pools switched on.
template <class P>
class PoolOf : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        EXPECT_EQ(pool().getOutstandingCount(), 0) << "a test left objects out";
        reset();
        EXPECT_EQ(P::s_live.load(), 0) << "objects leaked";
    }
    static void reset() {
        Object::m_dontUsePools = false;
        pool().ClearPool(false);
    }
    static PooledClassImp<P, P::kLimit>& pool() { return P::m_class(); }
    static P* take() { return static_cast<P*>(newInstance(P::Tag())); }
};

class ClassPool : public PoolOf<PoolProbe> {};
class UnlimitedClassPool : public PoolOf<UnlimitedProbe> {
protected:
    // After threads took and handed back: nothing is out, every live object is idle, and none is
    // idle twice. The idle ones are then destroyed.
    void expectEveryObjectIdleOnce() {
        EXPECT_EQ(pool().getOutstandingCount(), 0);
        EXPECT_EQ(UnlimitedProbe::s_live.load(), static_cast<int>(pool().getIdleCount()));
        std::set<UnlimitedProbe*> idle;
        const std::uint32_t idleCount = pool().getIdleCount();
        for (std::uint32_t i = 0; i < idleCount; ++i) {
            idle.insert(take());
        }
        EXPECT_EQ(idle.size(), idleCount) << "no object is idle twice";
        for (UnlimitedProbe* probe : idle) {
            probe->deleteInstance();
        }
    }
};

TEST_F(ClassPool, AReturnedObjectComesBackResetAfterItsHooks) {
    PoolProbe* first = take();
    first->m_value = 7;
    first->deleteInstance();
    EXPECT_EQ(pool().getIdleCount(), 1u);
    PoolProbe* again = take();
    EXPECT_EQ(again, first) << "the pool hands the same object out again";
    EXPECT_EQ(again->m_value, 0);
    EXPECT_EQ(again->m_events, "deactivate;activate;");
    again->deleteInstance();
}

TEST_F(ClassPool, APoolKeepsNoMoreThanItsLimitAndDestroysTheRest) {
    std::vector<PoolProbe*> taken;
    for (int i = 0; i < PoolProbe::kLimit + 1; ++i) {
        taken.push_back(take());
    }
    EXPECT_EQ(pool().getOutstandingCount(), PoolProbe::kLimit + 1);
    for (PoolProbe* probe : taken) {
        probe->deleteInstance();
    }
    EXPECT_EQ(pool().getIdleCount(), static_cast<std::uint32_t>(PoolProbe::kLimit));
    EXPECT_EQ(PoolProbe::s_live.load(), PoolProbe::kLimit) << "the one beyond the limit was destroyed";
    EXPECT_EQ(pool().ClearPool(false), static_cast<std::uint32_t>(PoolProbe::kLimit));
    EXPECT_EQ(pool().getIdleCount(), 0u);
    EXPECT_EQ(PoolProbe::s_live.load(), 0);
    EXPECT_EQ(CountedObject::m_class().ClearPool(false), 0u) << "a class object without a pool";
}

TEST_F(ClassPool, WithPoolsOffEveryReturnedObjectIsDestroyed) {
    PoolProbe* probe = take();
    Object::m_dontUsePools = true;
    probe->deleteInstance();
    EXPECT_EQ(pool().getIdleCount(), 0u);
    EXPECT_EQ(pool().getOutstandingCount(), 0);
    EXPECT_EQ(PoolProbe::s_live.load(), 0);
}

TEST_F(ClassPool, ClonesCopyTheSourceWhetherNewOrRecycled) {
    PoolProbe* source = take();
    source->m_value = 5;
    auto* fresh = static_cast<PoolProbe*>(source->clone());
    EXPECT_EQ(fresh->m_value, 5) << "copy-constructed";
    fresh->deleteInstance();
    auto* recycled = static_cast<PoolProbe*>(source->clone());
    EXPECT_EQ(recycled, fresh) << "taken from the pool";
    EXPECT_EQ(recycled->m_value, 5) << "assigned after its activation";
    recycled->deleteInstance();
    source->deleteInstance();
}

TEST_F(ClassPool, HandingAnObjectBackTwiceIsRefusedAndLeavesThePoolWhole) {
    PoolProbe* probe = take();
    PoolProbe* alias = probe;
    pool().giveBack(probe);
    EXPECT_EQ(probe, nullptr) << "the caller's pointer is cleared";
    try {
        pool().giveBack(alias);
        FAIL() << "a second return was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Object leak, object being returned to pool when none were outstanding...");
    }
    EXPECT_EQ(alias, nullptr);
    EXPECT_EQ(pool().getIdleCount(), 1u) << "the idle object stays, once";
    EXPECT_EQ(pool().getOutstandingCount(), 0);
    EXPECT_EQ(PoolProbe::s_live.load(), 1);
    PoolProbe* again = take();
    EXPECT_EQ(pool().getIdleCount(), 0u);
    again->deleteInstance();
}

TEST_F(ClassPool, AFailingHookDestroysTheObjectInsteadOfLosingIt) {
    PoolProbe* probe = take();
    probe->m_failDeactivate = true;
    try {
        probe->deleteInstance();
        FAIL() << "the deactivation error was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"deactivate failed");
    }
    EXPECT_EQ(PoolProbe::s_live.load(), 0) << "destroyed, not leaked";
    EXPECT_EQ(pool().getIdleCount(), 0u);

    probe = take();
    probe->m_failActivate = true;
    probe->deleteInstance();
    EXPECT_EQ(pool().getIdleCount(), 1u);
    EXPECT_THROW(take(), Exception);
    EXPECT_EQ(PoolProbe::s_live.load(), 0) << "the object that failed to activate is destroyed";
    EXPECT_EQ(pool().getOutstandingCount(), 0) << "and no longer counted out";
}

// Objects taken and handed back by a destructor that runs while another error unwinds the stack:
// a hook that succeeds keeps the object, one that fails destroys it, as when nothing unwinds.
struct PoolUseInDestructor {
    bool failActivate;
    bool failDeactivate;
    PoolProbe** taken;
    ~PoolUseInDestructor() {
        kestrel::guardedDestructor(u"Probe", [this] {
            *taken = static_cast<PoolProbe*>(newInstance(PoolProbe::Tag()));
            (*taken)->m_failDeactivate = failDeactivate;
            PoolProbe* handedBack = *taken;
            handedBack->deleteInstance();
        });
    }
};

TEST_F(ClassPool, HooksRunFromADestructorDuringUnwindingKeepOrDestroyAsTheyWouldOtherwise) {
    struct Case {
        bool failActivate;
        bool failDeactivate;
        int live;
        std::uint32_t idle;
    };
    const Case cases[] = {
        {false, false, 1, 1},
        {true, false, 0, 0},
        {false, true, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool unwinding : {false, true}) {
            reset();
            PoolProbe* idle = take();
            idle->m_failActivate = c.failActivate;
            idle->deleteInstance();
            PoolProbe* taken = nullptr;
            try {
                PoolUseInDestructor user{c.failActivate, c.failDeactivate, &taken};
                if (unwinding) {
                    throw std::runtime_error("unwinding");
                }
            } catch (const std::runtime_error&) {
            }
            const std::string what = std::string("activate fails ") + (c.failActivate ? "1" : "0") +
                                     ", deactivate fails " + (c.failDeactivate ? "1" : "0") +
                                     ", unwinding " + (unwinding ? "1" : "0");
            EXPECT_EQ(PoolProbe::s_live.load(), c.live) << what;
            EXPECT_EQ(pool().getIdleCount(), c.idle) << what;
            EXPECT_EQ(pool().getOutstandingCount(), 0) << what;
        }
    }
}

TEST_F(ClassPool, ThreadsTakingAndReturningKeepTheCountsRight) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                PoolProbe* a = PoolProbe::newInstance();
                PoolProbe* b = PoolProbe::newInstance();
                a->deleteInstance();
                b->deleteInstance();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(pool().getOutstandingCount(), 0);
    EXPECT_LE(pool().getIdleCount(), static_cast<std::uint32_t>(PoolProbe::kLimit));
    EXPECT_EQ(PoolProbe::s_live.load(), static_cast<int>(pool().getIdleCount()));
}

// ---- An unlimited pool, whose objects run their onDeactivate before they are counted back

TEST_F(UnlimitedClassPool, AHandedBackObjectIsKeptOnlyOnceItsHookRanAndIsNeverTouchedWhenIdle) {
    struct Case {
        const char* proves;
        bool failDeactivate;
        bool poolsOff;
        bool handBackTwice;
        const char16_t* message;  // the error of the last give-back, or null
        int deactivations;
        int live;
        std::uint32_t idle;
    };
    const Case cases[] = {
        {"kept after its hook", false, false, false, nullptr, 1, 1, 1},
        {"a failing hook destroys it and counts it back", true, false, false, u"deactivate failed", 1, 0, 0},
        {"with pools off it is destroyed without its hook", false, true, false, nullptr, 0, 0, 0},
        {"handed back again with nothing out: refused, and the idle object's hook does not run again", false,
         false, true, u"Object leak, object being returned to pool when none were outstanding...", 1, 1, 1},
    };
    for (const Case& c : cases) {
        reset();
        UnlimitedProbe::s_deactivations = 0;
        UnlimitedProbe* probe = take();
        UnlimitedProbe* alias = probe;
        probe->m_failDeactivate = c.failDeactivate;
        Object::m_dontUsePools = c.poolsOff;
        std::u16string message;
        try {
            pool().giveBack(probe);
            if (c.handBackTwice) {
                pool().giveBack(alias);
            }
        } catch (const Exception& e) {
            message = messageOf(e);
        }
        EXPECT_EQ(message, c.message == nullptr ? u"" : c.message) << c.proves;
        EXPECT_EQ(UnlimitedProbe::s_deactivations.load(), c.deactivations) << c.proves;
        EXPECT_EQ(UnlimitedProbe::s_live.load(), c.live) << c.proves;
        EXPECT_EQ(pool().getIdleCount(), c.idle) << c.proves;
        EXPECT_EQ(pool().getOutstandingCount(), 0) << c.proves;
    }
}

// The hook runs outside the lock and before its object is counted back, so it may hand back
// objects of its own pool, which are counted back before it.
TEST_F(UnlimitedClassPool, AHookMayHandBackObjectsOfItsOwnPool) {
    UnlimitedProbe* parent = take();
    parent->m_child = take();
    parent->m_child->m_child = take();
    EXPECT_EQ(pool().getOutstandingCount(), 3);
    parent->deleteInstance();
    EXPECT_EQ(pool().getOutstandingCount(), 0);
    EXPECT_EQ(pool().getIdleCount(), 3u);
    UnlimitedProbe* again = take();
    EXPECT_EQ(again, parent) << "the parent was counted back last, so it is the top of the idle stack";
    EXPECT_EQ(again->m_child, nullptr);
    again->deleteInstance();
}

// Objects handed back together end as giveBack one by one would leave them: kept in their order,
// a failing hook destroying only its own object, a second return of one refused, and every other
// object still handed back before the first error is passed on.
TEST_F(UnlimitedClassPool, ObjectsHandedBackTogetherEndAsHandedBackOneByOne) {
    struct Case {
        const char* proves;
        int failing;    // the object whose onDeactivate fails, or -1
        bool twice;     // the first object is in the batch again at its end
        const char16_t* message;
        int live;
        std::uint32_t idle;
    };
    const Case cases[] = {
        {"all kept, the last on top", -1, false, nullptr, 3, 3},
        {"a failing hook destroys its object only", 1, false, u"deactivate failed", 2, 2},
        {"a second return with nothing left out is refused without its hook; the idle object stays once", -1, true,
         u"Object leak, object being returned to pool when none were outstanding...", 3, 3},
    };
    for (const Case& c : cases) {
        reset();
        UnlimitedProbe* batch[4] = {take(), take(), take(), nullptr};
        const std::uint32_t count = c.twice ? 4 : 3;
        if (c.twice) {
            batch[3] = batch[0];
        }
        if (c.failing >= 0) {
            batch[c.failing]->m_failDeactivate = true;
        }
        UnlimitedProbe* const first = batch[0];
        UnlimitedProbe* const last = batch[2];
        std::u16string message;
        try {
            pool().giveBackAll(batch, count);
        } catch (const Exception& e) {
            message = messageOf(e);
        }
        EXPECT_EQ(message, c.message == nullptr ? u"" : c.message) << c.proves;
        EXPECT_EQ(UnlimitedProbe::s_live.load(), c.live) << c.proves;
        EXPECT_EQ(pool().getIdleCount(), c.idle) << c.proves;
        EXPECT_EQ(pool().getOutstandingCount(), 0) << c.proves;
        EXPECT_EQ(first->m_events, "deactivate;") << c.proves << ": one hook for the object handed back twice";
        UnlimitedProbe* again = take();
        EXPECT_EQ(again, last) << c.proves << ": the last handed back is handed out first";
        EXPECT_EQ(again->m_events, "deactivate;activate;") << c.proves;
        again->deleteInstance();
    }
}

// A batch whose room the idle stack already has is kept in one step: in its order, each hook run
// once, every object counted back.
TEST_F(UnlimitedClassPool, ObjectsHandedBackTogetherIntoRoomAlreadyThereAreKeptInTheirOrder) {
    UnlimitedProbe* first[3] = {take(), take(), take()};
    pool().giveBackAll(first, 3);
    UnlimitedProbe* batch[3] = {take(), take(), take()};
    pool().giveBackAll(batch, 3);
    EXPECT_EQ(pool().getIdleCount(), 3u);
    EXPECT_EQ(pool().getOutstandingCount(), 0);
    EXPECT_EQ(UnlimitedProbe::s_live.load(), 3);
    for (int i = 2; i >= 0; --i) {
        UnlimitedProbe* again = take();
        EXPECT_EQ(again, batch[i]) << "the last handed back is handed out first";
        EXPECT_EQ(again->m_events, "deactivate;activate;deactivate;activate;");
    }
    for (UnlimitedProbe* probe : batch) {
        probe->deleteInstance();
    }
}

TEST_F(ClassPool, ObjectsHandedBackTogetherBeyondTheLimitAreDestroyed) {
    PoolProbe* batch[3] = {take(), take(), take()};
    pool().giveBackAll(batch, 3);
    EXPECT_EQ(pool().getIdleCount(), static_cast<std::uint32_t>(PoolProbe::kLimit));
    EXPECT_EQ(PoolProbe::s_live.load(), PoolProbe::kLimit);
    EXPECT_EQ(pool().getOutstandingCount(), 0);
}

// Objects handed back while other threads take: each is counted back exactly once and none is lost
// or kept twice.
TEST_F(UnlimitedClassPool, ThreadsTakingAndReturningKeepTheCountsRight) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                UnlimitedProbe* a = UnlimitedProbe::newInstance();
                UnlimitedProbe* b = UnlimitedProbe::newInstance();
                a->m_child = UnlimitedProbe::newInstance();
                a->deleteInstance();
                b->deleteInstance();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    expectEveryObjectIdleOnce();
}

// Objects handed back together by some threads while others take and hand back one by one: each
// is counted back exactly once and none is lost or kept twice.
TEST_F(UnlimitedClassPool, ThreadsHandingBackTogetherKeepTheCountsRight) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 1000; ++i) {
                UnlimitedProbe* batch[8];
                for (UnlimitedProbe*& probe : batch) {
                    probe = UnlimitedProbe::newInstance();
                }
                if (t % 2 == 0) {
                    UnlimitedProbe::m_class().giveBackAll(batch, 8);
                } else {
                    for (UnlimitedProbe* probe : batch) {
                        probe->deleteInstance();
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    expectEveryObjectIdleOnce();
}

// ---- Clearing every pool, and the resetters

std::string g_resets;
void resetA() { g_resets += "A"; }
void resetB() { g_resets += "B"; }

TEST_F(ClassPool, ClearingAllPoolsRunsTheResettersOnceThenEmptiesEveryPool) {
    g_resets.clear();
    Class::AddClassResetter(resetA);
    Class::AddClassResetter(resetB);
    Class::AddClassResetter(resetA);
    Class::RemoveClassResetter(resetA);
    Class::RemoveClassResetter(nullptr);  // absent: nothing
    PoolProbe* a = take();
    PoolProbe* b = take();
    a->deleteInstance();
    b->deleteInstance();
    ASSERT_EQ(PoolProbe::s_live.load(), 2);

    Class::clearAllClassPools();
    EXPECT_EQ(g_resets, "BA") << "the first entry of resetA was removed";
    EXPECT_EQ(pool().getIdleCount(), 0u);
    EXPECT_EQ(PoolProbe::s_live.load(), 0);

    Class::ResetClasses();
    EXPECT_EQ(g_resets, "BA") << "the list was emptied";
}

TEST(ClassObject, NoClassObjectReportsOnItsPool) {
    WideString text(u"old");
    Class::debugAllClassPools(text);
    EXPECT_EQ(text.getLength(), 0u);

    WideString name;
    int idle = 0;
    int outstanding = 0;
    int memoryKb = 0;
    int limit = 9;
    EXPECT_FALSE(PoolProbe::m_class().getPoolDebugInfo(name, idle, outstanding, memoryKb, limit));
    EXPECT_TRUE(name.equals(u"Veltrane.test.PoolProbe"));
    EXPECT_EQ(idle, -1);
    EXPECT_EQ(outstanding, -1);
    EXPECT_EQ(memoryKb, -1);
    EXPECT_EQ(limit, 9) << "left alone";
}

}  // namespace
}  // namespace kestrel
