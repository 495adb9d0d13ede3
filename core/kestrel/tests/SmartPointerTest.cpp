// Tests of kestrel::Ptr, kestrel::ObjPtr and kestrel::MemPtr.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrel/MemPtr.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/CountedProbe.h"

namespace kestrel {
namespace {

using test::CountedProbe;
using test::ProbeHolder;

using test::messageOf;

// ---- Ptr

TEST(Ptr, CountsFollowCopiesMovesAndAssignments) {
    // A holder keeps its probe alive without showing up in references(): the count is 1 after the
    // first Ptr and 0 once all are gone. The counts below are therefore those of the Ptrs alone.
    ProbeHolder a;
    ProbeHolder b;
    {
        Ptr<CountedProbe> p(a.get());
        EXPECT_EQ(a.references(), 1);
        Ptr<CountedProbe> copy(p);
        EXPECT_EQ(a.references(), 2);
        Ptr<CountedProbe> moved(std::move(copy));
        EXPECT_EQ(a.references(), 2) << "a move takes the reference along";
        EXPECT_EQ(copy.get(), nullptr);

        // Assigning a raw pointer takes a reference to b and drops the one to a, which p still
        // holds.
        moved = b.get();
        EXPECT_EQ(a.references(), 1);
        EXPECT_EQ(b.references(), 1);
        moved = p;
        EXPECT_EQ(a.references(), 2);
        EXPECT_EQ(b.references(), 0);
        // Both pointers hold a here. p gives up its own reference and takes over the one in moved,
        // so the count falls from 2 to 1 instead of staying at 2.
        p = std::move(moved);
        EXPECT_EQ(a.references(), 1) << "moving over a pointer releases what it held";
        p = nullptr;
        EXPECT_EQ(a.references(), 0);
    }
    EXPECT_EQ(a.destroyed() + b.destroyed(), 0) << "the holders still keep both alive";
}

TEST(Ptr, AssigningTheObjectAlreadyHeldKeepsItAlive) {
    int destroyed = 0;
    // No ProbeHolder guards this probe, so p is its sole owner. The destruction counter lives
    // outside the object because the probe itself is gone when the final check runs.
    CountedProbe* probe = new CountedProbe(&destroyed);
    {
        Ptr<CountedProbe> p(probe);
        Ptr<CountedProbe>& same = p;
        // An assignment to itself through a reference. If the old reference were released before
        // the new one was taken, the count would reach 0 and the probe would be destroyed while
        // still in use.
        p = same;
        p = probe;
        p = std::move(same);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(probe->references(), 1);
    }
    EXPECT_EQ(destroyed, 1) << "the last release destroys the object";
}

// Interfaces that share their counted part as a virtual base, as the object model's do.
class iShape : public virtual CountedProbe {
public:
    virtual int sides() const = 0;
};

class iNamed : public virtual CountedProbe {
public:
    virtual const char16_t* name() const = 0;
};

// Virtual inheritance gives Square a single CountedProbe. With ordinary inheritance it would have
// two, one per interface, each with its own count, and the object could be destroyed while the
// other interface was still held.
class Square : public iShape, public iNamed {
public:
    // The most derived class constructs a virtual base, so CountedProbe is initialised here and
    // not by iShape or iNamed.
    explicit Square(int* destroyed) : CountedProbe(destroyed) {}
    int sides() const override { return 4; }
    const char16_t* name() const override { return u"square"; }
};

TEST(Ptr, InterfacesOfOneObjectCountOnOneCounter) {
    int destroyed = 0;
    Square* square = new Square(&destroyed);
    // Three pointers can each start from the same raw pointer because the count sits inside the
    // object, not in the pointers.
    Ptr<Square> object(square);
    Ptr<iShape> shape(square);
    Ptr<iNamed> named(square);
    EXPECT_EQ(square->references(), 3);
    EXPECT_EQ(shape->sides(), 4);
    EXPECT_EQ(std::u16string(named->name()), u"square");
    object = nullptr;
    shape = nullptr;
    EXPECT_EQ(destroyed, 0);
    named = nullptr;
    EXPECT_EQ(destroyed, 1);
}

// ---- ObjPtr

// A stand-in for a class pool: deleteInstance hands an object back instead of destroying it.
class PooledThing {
public:
    // The pool is borrowed and must outlive the thing, which records itself there on each
    // give-back.
    explicit PooledThing(std::vector<PooledThing*>* pool) : m_pool(pool) {}
    // The throw comes before the push, so a thing that fails does not appear in the pool.
    void deleteInstance() {
        if (m_fails) {
            throw Exception(u"cannot go back");
        }
        m_pool->push_back(this);
    }
    void failOnDelete() { m_fails = true; }
    int value = 0;

private:
    std::vector<PooledThing*>* m_pool;
    bool m_fails = false;
};

TEST(ObjPtr, GivesItsObjectBackExactlyOnce) {
    std::vector<PooledThing*> pool;
    // These live on the stack, which works because ObjPtr calls deleteInstance and does not delete
    // the object. The pool may thus list the same thing twice.
    PooledThing a(&pool);
    PooledThing b(&pool);
    {
        ObjPtr<PooledThing> holder(&a);
        holder = &a;
        EXPECT_TRUE(pool.empty()) << "taking the object already held changes nothing";
        holder = &b;
        EXPECT_EQ(pool, (std::vector<PooledThing*>{&a})) << "another object first gives back the old one";

        ObjPtr<PooledThing> moved(std::move(holder));
        EXPECT_EQ(holder.get(), nullptr);
        ObjPtr<PooledThing>& same = moved;
        moved = std::move(same);
        EXPECT_EQ(moved.get(), &b) << "moving onto itself keeps the object";
        EXPECT_EQ(&moved.reset(), &moved) << "reset returns the holder";
        EXPECT_EQ(pool, (std::vector<PooledThing*>{&a, &b}));

        // moved is empty after the reset, so taking a adds nothing to the pool. The release that
        // follows hands a out without a give-back, which is why a appears just once in the final
        // list.
        moved = &a;
        EXPECT_EQ(moved.release(), &a) << "release hands the object out";
        EXPECT_EQ(moved.get(), nullptr);
        // Of the three holders, this is the only one that still has an object at the end of the
        // block; its destructor adds the second b.
        ObjPtr<PooledThing> last(&b);
    }
    EXPECT_EQ(pool, (std::vector<PooledThing*>{&a, &b, &b})) << "the destructor gave back only b";
}

TEST(ObjPtr, DestructorSuppressesAFailedGiveBack) {
    // Starting from an empty log makes sure that the last line read below belongs to this test.
    test::clearErrorLog();
    std::vector<PooledThing*> pool;
    PooledThing thing(&pool);
    thing.failOnDelete();
    { ObjPtr<PooledThing> holder(&thing); }
    // An exception leaving a destructor would end the program, so the failure can be observed only
    // through the log.
    const std::vector<std::string> lines = test::errorLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Kestrel Error: ObjPtr::~ObjPtr: Quillon exception suppressed");
}

// ---- MemPtr

class First {
public:
    virtual ~First() = default;
    int first = 1;
};

class Second {
public:
    explicit Second(int* destroyed) : m_destroyed(destroyed) {}
    virtual ~Second() { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Second is not at the start of Both, so freeing through it must find the start of the block.
class Both : public First, public Second {
public:
    explicit Both(int* destroyed) : Second(destroyed) {}
};

TEST(MemPtr, DestroysAndFreesTheWholeObject) {
    int destroyed = 0;
    {
        // allocate makes a Both, and the conversion to Second* moves the address past the First
        // part. The holder therefore does not store the start of the block.
        MemPtr<Second> holder(ObjectDeallocator<Both>::allocate(&destroyed));
        holder = holder.get();
        EXPECT_EQ(destroyed, 0) << "taking the object already held changes nothing";
        // The right side is evaluated first, so the new object exists before the old one is
        // destroyed; the count goes from 0 to 1, not 2.
        holder = ObjectDeallocator<Both>::allocate(&destroyed);
        EXPECT_EQ(destroyed, 1) << "a new object destroys the old one";
        MemPtr<Second> moved(std::move(holder));
        EXPECT_EQ(holder.get(), nullptr);
        moved.reset();
        EXPECT_EQ(destroyed, 2);
        // Held until the block ends, so the MemPtr destructor accounts for the third destruction.
        moved = ObjectDeallocator<Both>::allocate(&destroyed);
    }
    EXPECT_EQ(destroyed, 3) << "the destructor destroys what is held";
}

// ---- Null pointers

TEST(SmartPointers, DereferencingNullThrows) {
    // Default construction leaves all three empty. The exception must come from the operator
    // itself, before the member behind it is touched; between them the branches use both -> and *.
    Ptr<CountedProbe> counted;
    ObjPtr<PooledThing> owned;
    MemPtr<First> block;
    const char* const kinds[] = {"Ptr", "ObjPtr", "MemPtr"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string name = kind;
        try {
            if (name == "Ptr") {
                counted->references();
            } else if (name == "ObjPtr") {
                (*owned).value = 1;
            } else {
                block->first = 1;
            }
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"Cannot dereference a NULL pointer");
        }
    }
}

}  // namespace
}  // namespace kestrel
