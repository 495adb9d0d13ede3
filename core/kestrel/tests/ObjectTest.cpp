// Tests of kestrel::Object, CountedObject, DynamicObject and ComponentObject: lookups by tag through
// classes and interfaces with virtual bases, the defaults of Object, and reference counting.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/ComponentObject.h"
#include "kestrel/Object.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

// ---- Interfaces as the catalogue declares them: a virtual counted base, the statics, and a lookup
// that answers the interface's own tag and its interface bases' tags before asking its base.

struct iTestSource : public virtual CountedObject {
    // The tag is made on the first call, so it is ready even when another static object asks for
    // it while the program is still loading. Each later call returns the same object.
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.interface.iTestSource");
        return tag;
    }
    static ClassImp<iTestSource>& m_class() {
        // The class object is allocated once and never deleted, so it stays valid while other
        // static objects are destroyed at exit.
        static ClassImp<iTestSource>* const instance = new ClassImp<iTestSource>();
        return *instance;
    }
    // An interface has nothing to construct, so its creation function throws and names the tag.
    // Creating by tag or by name ends in this error.
    static Object* newInstance() { throwInvalidInstance(Tag()); }
    const ClassTag& getClassTag() const override { return Tag(); }
    Class& getClass() const override { return m_class(); }
    Object* clone() const override { throwInvalidClone(Tag()); }

    virtual int read() const = 0;

protected:
    // With a protected constructor and destructor the interface can neither be created alone nor
    // deleted through a pointer to it. The object goes by way of release.
    iTestSource() = default;
    ~iTestSource() override = default;
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        // partAddress(this) is taken where the static type is iTestSource, so the untyped result
        // points at this part of the object. An address taken in a derived class could differ.
        return tag == Tag() ? partAddress(this) : CountedObject::_SeekClassIdentity(tag);
    }
};

// An interface over a virtual interface base, which stays a separate, shared part.
struct iTestChannel : public virtual iTestSource {
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.interface.iTestChannel");
        return tag;
    }
    // This interface declares a tag but no class object, so getClass stays the one inherited from
    // iTestSource.
    const ClassTag& getClassTag() const override { return Tag(); }
    Object* clone() const override { throwInvalidClone(Tag()); }

    virtual int width() const = 0;

protected:
    iTestChannel() = default;
    ~iTestChannel() override = default;
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        if (tag == Tag()) {
            return partAddress(this);
        }
        // The cast moves the pointer to the shared iTestSource part, which need not lie at the
        // address of the channel part. With both tags answered here, the lookup can go on to
        // CountedObject without calling iTestSource's own version.
        if (tag == iTestSource::Tag()) {
            return partAddress(static_cast<const iTestSource*>(this));
        }
        return CountedObject::_SeekClassIdentity(tag);
    }
};

struct iTestLabel : public virtual CountedObject {
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.interface.iTestLabel");
        return tag;
    }
    const ClassTag& getClassTag() const override { return Tag(); }
    Object* clone() const override { throwInvalidClone(Tag()); }

    virtual std::u16string label() const = 0;

protected:
    iTestLabel() = default;
    ~iTestLabel() override = default;
    // On its own this lookup knows nothing of the source or the channel. Going from one interface
    // to the other works because the virtual call starts in the class of the whole object.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : CountedObject::_SeekClassIdentity(tag);
    }
};

// No class in these tests answers to this tag, so it stands for an interface that an object lacks.
const ClassTag& absentTag() {
    static const ClassTagDecl tag("Veltrane.interface.iTestAbsent");
    return tag;
}

// A component that implements both interfaces and shares one count with them.
class TestChannel final : public DynamicObject, public iTestChannel, public iTestLabel {
public:
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.obj.TestChannel");
        return tag;
    }
    static TestChannel* make() { return new TestChannel(); }

    const ClassTag& getClassTag() const override { return Tag(); }
    // The interface side and the dynamic base both override getClass, so the class has to choose
    // one. It takes the class object of DynamicObject.
    Class& getClass() const override { return DynamicObject::getClass(); }
    // The copy is a new object with a count of its own that starts at 0, so the caller has to take
    // a reference to it.
    Object* clone() const override { return new TestChannel(*this); }
    void deleteInstance() override { delete this; }

    int read() const override { return 42; }
    int width() const override { return 8; }
    std::u16string label() const override { return u"channel"; }

protected:
    // The order is the class's own tag, the two interfaces, then the base class. The first
    // interface already passes unknown tags to CountedObject, which gives the same address on each
    // path because that base is shared. DynamicObject's own tag is found only in the last step.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        if (tag == Tag()) {
            return partAddress(this);
        }
        if (void* part = iTestChannel::_SeekClassIdentity(tag)) {
            return part;
        }
        if (void* part = iTestLabel::_SeekClassIdentity(tag)) {
            return part;
        }
        return DynamicObject::_SeekClassIdentity(tag);
    }

private:
    // Private constructors and a private destructor keep the object on the heap, where
    // deleteInstance can end it. An instance on the stack would not compile.
    TestChannel() = default;
    TestChannel(const TestChannel&) = default;
    ~TestChannel() override = default;
};

// The test program binds its interface's class object when it loads, as a library would.
[[maybe_unused]] const bool sourceBound = (iTestSource::m_class(), true);

// Releases the test's reference at the end of a scope.
struct Held {
    // A new object has a count of 0, so this reference makes it 1, and the release at the end of
    // the scope disposes of it. That also happens when a failed check leaves the test early.
    explicit Held(CountedObject* counted) : object(counted) { counted->addRef(); }
    ~Held() { object->release(); }
    CountedObject* object;
};

TEST(ObjectLookup, EveryTagOfAClassAndItsInterfacesFindsItsOwnPart) {
    TestChannel* channel = TestChannel::make();
    Held held(channel);
    // The expected part is stored as an untyped pointer after the cast to the exact type, so each
    // row keeps the address the compiler computes for that part. A lookup that returned the start
    // of the object for each tag would fail the comparison.
    struct Row {
        const ClassTag& tag;
        void* part;
        const char* proves;
    };
    const Row rows[] = {
        {TestChannel::Tag(), channel, "the class's own tag"},
        {iTestChannel::Tag(), static_cast<iTestChannel*>(channel), "an implemented interface"},
        {iTestSource::Tag(), static_cast<iTestSource*>(channel), "a virtual interface base"},
        {iTestLabel::Tag(), static_cast<iTestLabel*>(channel), "a second interface"},
        {DynamicObject::Tag(), static_cast<DynamicObject*>(channel), "the base class, after the interfaces"},
        {CountedObject::Tag(), static_cast<CountedObject*>(channel), "the one shared counted base"},
        {Object::Tag(), static_cast<Object*>(channel), "the root"},
    };
    for (const Row& row : rows) {
        // The three lookups have to agree on a tag that is present. They differ only for one that
        // is missing, where getAs throws, findAs gives null and isA gives false.
        EXPECT_EQ(channel->getAs(row.tag), row.part) << row.proves;
        EXPECT_EQ(channel->findAs(row.tag), row.part) << row.proves;
        EXPECT_TRUE(channel->isA(row.tag)) << row.proves;
        // Asked through another face, the object answers the same.
        EXPECT_EQ(static_cast<iTestLabel*>(channel)->findAs(row.tag), row.part) << row.proves;
    }
    EXPECT_NE(channel->getAs(iTestLabel::Tag()), channel->getAs(iTestSource::Tag()))
        << "the parts have addresses of their own";

    // The untyped result is cast straight to the type its tag names, as any other type would read
    // the wrong part. A direct static_cast down from CountedObject is not possible, since it is a
    // virtual base.
    const auto* source = static_cast<iTestSource*>(channel->getAs(iTestSource::Tag()));
    EXPECT_EQ(source->read(), 42);
    // iTestSource and iTestLabel are unrelated types. The step from one to the other works only
    // through the lookup of the object that contains both.
    const auto* label = static_cast<iTestLabel*>(source->getAs(iTestLabel::Tag()));
    EXPECT_EQ(label->label(), u"channel");
    EXPECT_EQ(static_cast<iTestChannel*>(label->getAs(iTestChannel::Tag()))->width(), 8);
}

TEST(ObjectLookup, AMissingInterfaceThrowsForGetAsAndIsNullForFindAs) {
    TestChannel* channel = TestChannel::make();
    Held held(channel);
    // A default tag names no class. It must match nothing, not even the root, and so behaves like
    // the absent tag.
    const ClassTag none;
    for (const ClassTag* tag : {&absentTag(), &none}) {
        EXPECT_EQ(channel->findAs(*tag), nullptr);
        EXPECT_FALSE(channel->isA(*tag));
    }
    // The call goes through an interface face, and the search still covers the whole object before
    // it fails. The message names the tag that was asked for, not the class of the object.
    const iTestLabel& label = *channel;
    try {
        label.getAs(absentTag());
        FAIL() << "getAs found an interface the object does not have";
    } catch (const NotImplementedException& e) {
        EXPECT_EQ(messageOf(e), u"Interface not supported: Veltrane.interface.iTestAbsent");
    }
}

TEST(ObjectLookup, InterfacesAndAbstractBasesCannotBeCreatedOrCloned) {
    struct Row {
        const ClassTag& tag;
        const char16_t* message;
    };
    const Row rows[] = {
        {iTestSource::Tag(), u"It is invalid to create an interface instance: Veltrane.interface.iTestSource"},
        {CountedObject::Tag(), u"It is invalid to create an interface instance: Veltrane.obj.CountedObject"},
        {DynamicObject::Tag(), u"It is invalid to create an interface instance: Veltrane.obj.DynamicObject"},
    };
    for (const Row& row : rows) {
        try {
            // Creation by tag needs a class object bound to that tag. For iTestSource this is done
            // by the call to m_class() that runs while the program loads. iTestChannel and
            // iTestLabel have no class object of their own and are therefore not in the table.
            newInstance(row.tag);
            FAIL() << row.tag.getName() << " was created";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), row.message);
        }
    }
    EXPECT_THROW(newInstance("veltrane.interface.itestsource"), Exception) << "by name, any case";

    TestChannel* channel = TestChannel::make();
    Held held(channel);
    try {
        // The qualified name calls the interface's own version. A plain clone() would reach
        // TestChannel's override and return a copy.
        channel->iTestSource::clone();
        FAIL() << "an interface was cloned";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to clone an interface: Veltrane.interface.iTestSource");
    }
    try {
        channel->DynamicObject::clone();
        FAIL() << "an abstract base was cloned";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to clone an interface: Veltrane.obj.DynamicObject");
    }
    EXPECT_STREQ(DynamicObject::getRegisteredName(), "Veltrane.obj.DynamicObject");
}

// ---- Object's defaults

class PlainObject final : public Object {
public:
    // The class derives from Object alone and has no reference count, so its creator ends it by
    // calling deleteInstance.
    static PlainObject* make() { return new PlainObject(); }
    void deleteInstance() override { delete this; }

private:
    PlainObject() = default;
    ~PlainObject() override = default;
};

TEST(ObjectDefaults, AClassThatOverridesNothingAnswersObjectsDefaults) {
    PlainObject* object = PlainObject::make();
    EXPECT_EQ(object->hash(), 0u);
    // The default clone answers null instead of throwing, so code that clones an arbitrary object
    // has to check the result.
    EXPECT_EQ(object->clone(), nullptr);
    EXPECT_EQ(object->getClassTag(), Object::Tag());
    EXPECT_EQ(object->getAs(Object::Tag()), static_cast<Object*>(object));
    // The object has no counted part, and findAs reports that with null.
    EXPECT_EQ(object->findAs(CountedObject::Tag()), nullptr);
    try {
        object->getClass();
        FAIL() << "Object gave a class object";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Cannot return Class object for this class.");
    }
    try {
        // The qualified call reaches Object's version, which refuses and leaves the object whole.
        // The plain call at the end of the test reaches the override and does delete it.
        object->Object::deleteInstance();
        FAIL() << "Object disposed of an object";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to delete instance on kestrel::Object.  Call derived method instead");
    }
    object->deleteInstance();
}

// ---- Reference counting

class TestCounted final : public CountedObject {
public:
    // The string belongs to the test and has to outlive the object, because the destructor still
    // writes to it. That is how the test can read what happened after the object is gone.
    static TestCounted* make(std::string* events) { return new TestCounted(events); }
    // The copy constructor is public because a test makes a copy directly. The copy takes over the
    // pointer, so both objects write to the same string.
    TestCounted(const TestCounted&) = default;

    void deleteInstance() override {
        *m_events += "delete;";
        if (m_failDelete) {
            // The flag is cleared before the throw, so the failure happens once and a second call
            // can delete the object.
            m_failDelete = false;
            throw Exception(u"delete failed");
        }
        delete this;
    }
    bool m_failDelete = false;

private:
    explicit TestCounted(std::string* events) : m_events(events) {}
    ~TestCounted() override { *m_events += "destroyed;"; }
    // release calls this hook before deleteInstance, while the object is still whole.
    void FinalRelease() override { *m_events += "final;"; }

    std::string* m_events;
};

TEST(CountedObject, TheReleaseThatTakesTheCountBelowOneDisposesOfTheObject) {
    std::string events;
    TestCounted* object = TestCounted::make(&events);
    EXPECT_EQ(object->getRefCount(), 0u) << "a new object";
    EXPECT_EQ(object->addRef(), 1u);
    EXPECT_EQ(object->addRef(), 2u);
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(events, "") << "one reference is left";
    EXPECT_EQ(object->release(), 0u);
    // The order is fixed: the hook runs first, then the disposal, then the destructor. After this
    // release the pointer must not be used, so only the string is read.
    EXPECT_EQ(events, "final;delete;destroyed;");

    events.clear();
    // Releasing at a count of 0 does not wrap around to the largest 32-bit number. It answers 0
    // and disposes of the object, just as giving up the last reference does.
    EXPECT_EQ(TestCounted::make(&events)->release(), 0u) << "released without ever being held";
    EXPECT_EQ(events, "final;delete;destroyed;");
}

// addFirstRef counts an object nobody holds as held once without the locked step, and any other
// count as addRef does: it never sets a count that others hold back to 1.
TEST(CountedObject, TheFirstReferenceToANewObjectIsCountedLikeAnyOther) {
    struct Row {
        const char* what;
        int heldBefore;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"an object nobody holds", 0, 1u},
        {"an object already held once", 1, 2u},
        {"an object already held twice", 2, 3u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string events;
        TestCounted* object = TestCounted::make(&events);
        for (int i = 0; i < row.heldBefore; ++i) {
            object->addRef();
        }
        EXPECT_EQ(object->addFirstRef(), row.expected);
        EXPECT_EQ(object->getRefCount(), row.expected);
        // Releases all references but one. With 3 expected, left is 2 and then 1 in the body, and
        // the loop ends when it finds left at 1. With 1 expected, the body does not run.
        for (std::uint32_t left = row.expected; left-- > 1;) {
            EXPECT_EQ(object->release(), left);
        }
        EXPECT_EQ(events, "") << "released down to its last reference";
        EXPECT_EQ(object->release(), 0u);
        EXPECT_EQ(events, "final;delete;destroyed;");
    }
}

TEST(CountedObject, AFailedDisposalReachesTheCallerWithTheCountAtZero) {
    std::string events;
    TestCounted* object = TestCounted::make(&events);
    object->addRef();
    object->m_failDelete = true;
    try {
        object->release();
        FAIL() << "the disposal error was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"delete failed");
    }
    // The object still exists because its disposal threw before the delete. The count stays at 0
    // and the failed release does not give the reference back.
    EXPECT_EQ(object->getRefCount(), 0u);
    // The disposal is repeated directly, not through release. The events therefore show "final;"
    // once and "delete;" twice.
    object->deleteInstance();
    EXPECT_EQ(events, "final;delete;delete;destroyed;");
}

TEST(CountedObject, ACopyIsANewObjectThatNobodyHolds) {
    std::string events;
    TestCounted* original = TestCounted::make(&events);
    original->addRef();
    original->addRef();
    // The original's count is 2 at this point, and the copy starts at 0. A count carried over
    // would stand for references that nobody holds on the copy.
    TestCounted* copy = new TestCounted(*original);
    EXPECT_EQ(copy->getRefCount(), 0u);
    *copy = *original;
    EXPECT_EQ(copy->getRefCount(), 0u) << "assignment keeps the target's own count";
    // The copy was never held, so one release ends it. The original then still counts down from 2,
    // which shows that neither the copy nor the assignment touched its count.
    EXPECT_EQ(copy->release(), 0u);
    EXPECT_EQ(original->release(), 1u);
    EXPECT_EQ(original->release(), 0u);
}

TEST(CountedObject, ConcurrentReferencesAreCountedAndTheLastOneDisposesOnce) {
    // The counter is atomic because the disposal runs on whichever thread drops the last
    // reference.
    std::atomic<int> disposals{0};
    class Shared final : public CountedObject {
    public:
        explicit Shared(std::atomic<int>* disposals) : m_disposals(disposals) {}
        void deleteInstance() override {
            ++*m_disposals;
            delete this;
        }

    private:
        ~Shared() override = default;
        std::atomic<int>* m_disposals;
    };

    Shared* shared = new Shared(&disposals);
    // This reference is held while the threads run, so their pairs of addRef and release never
    // bring the count to 0. Without it, one thread could dispose of the object while another is
    // still using it.
    shared->addRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                shared->addRef();
                shared->release();
            }
        });
    }
    for (std::thread& thread : threads) {
        // All threads have to finish before the count is read. The 80000 pairs cancel out, so a
        // single lost update would leave a value other than 1.
        thread.join();
    }
    EXPECT_EQ(shared->getRefCount(), 1u);
    EXPECT_EQ(disposals.load(), 0);
    shared->release();
    EXPECT_EQ(disposals.load(), 1);

    // Two threads dropping the last two references: exactly one disposes.
    constexpr int kRounds = 300;
    // Which thread comes last depends on timing, so the race is repeated to give both orders a
    // chance.
    for (int round = 0; round < kRounds; ++round) {
        Shared* last = new Shared(&disposals);
        last->addRef();
        last->addRef();
        // Each thread gives up one of the two references, and neither touches the pointer
        // afterwards, because the other may already have disposed of the object.
        std::thread other([last] { last->release(); });
        last->release();
        other.join();
    }
    // One disposal comes from the first part and one from each of the 300 rounds, 301 in all. A
    // round in which neither thread or both disposed would change the total.
    EXPECT_EQ(disposals.load(), 1 + kRounds);
}

TEST(DynamicObject, ReleaseNoCheckUndoesATemporaryReferenceWithoutDisposing) {
    TestChannel* channel = TestChannel::make();
    EXPECT_EQ(channel->ReleaseNoCheck(), 0u) << "a count of 0 stays 0";
    EXPECT_EQ(channel->getRefCount(), 0u);
    channel->addRef();
    channel->addRef();
    EXPECT_EQ(channel->ReleaseNoCheck(), 1u);
    // ReleaseNoCheck goes from 1 to 0 without disposing, where release would have deleted the
    // object. That is why the object may still be read on the next line.
    EXPECT_EQ(channel->ReleaseNoCheck(), 0u) << "the object is still alive at 0";
    EXPECT_EQ(channel->read(), 42);
    // The object has a count of 0 and still exists, so a plain release is needed to dispose of it.
    channel->release();
}

// ---- ComponentObject

// A component as a component library implements one: its phases answer fixed states.
class FixedPhaseComponent final : public ComponentObject {
public:
    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.obj.TestComponent");
        return tag;
    }
    static FixedPhaseComponent* make() { return new FixedPhaseComponent(); }
    void deleteInstance() override { delete this; }

    // The three phases answer different states, so a result shows which phase was called. They
    // ignore their arguments, which lets the test pass null.
    ComponentState onInitialize(iContext*) override { return ComponentState{1}; }
    ComponentState onProcess(iContext*, iDataRecord*) override { return ComponentState{2}; }
    ComponentState onFinalize(iContext*) override { return ComponentState{3}; }

protected:
    // Only the class's own tag is handled here. The component interface and the bases are left to
    // ComponentObject, which a derived component has to call for those tags to be found.
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : ComponentObject::_SeekClassIdentity(tag);
    }

private:
    FixedPhaseComponent() = default;
    ~FixedPhaseComponent() override = default;
};

TEST(ComponentObject, AnswersItsOwnTagItsComponentFaceAndItsBases) {
    FixedPhaseComponent* component = FixedPhaseComponent::make();
    Held held(component);
    struct Row {
        const ClassTag& tag;
        const void* part;
        const char* proves;
    };
    const Row rows[] = {
        {FixedPhaseComponent::Tag(), component, "the derived class's own tag"},
        {ComponentObject::Tag(), static_cast<ComponentObject*>(component), "the component base"},
        {iComponent::Tag(), static_cast<iComponent*>(component), "the component interface"},
        {CountedObject::Tag(), static_cast<CountedObject*>(component), "the one shared counted base"},
        {Object::Tag(), static_cast<Object*>(component), "the root"},
        {DynamicObject::Tag(), static_cast<DynamicObject*>(component), "the dynamic base"},
        {absentTag(), nullptr, "an interface it does not implement"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(component->findAs(row.tag), row.part) << row.proves;
        const iComponent* asComponent = component;
        // The same search is made through the interface face, so a result that depended on the
        // pointer's type would show up. The row with a null part expects the same failure from
        // both faces.
        EXPECT_EQ(asComponent->findAs(row.tag), row.part) << row.proves << " (asked as a component)";
    }
    auto* face = static_cast<iComponent*>(component->getAs(iComponent::Tag()));
    EXPECT_EQ(face->onProcess(nullptr, nullptr), ComponentState{2});

    // Every face shares the one count.
    const std::uint32_t countAfterAddRef = face->addRef();
    // Held took the first reference through CountedObject, so the one taken through the component
    // face is the second.
    EXPECT_EQ(countAfterAddRef, 2u);
    DynamicObject* dynamic = component;
    // The reference taken through one face is given back through another. The count falls to 1,
    // and the last reference is released by Held at the end of the test.
    const std::uint32_t countAfterRelease = dynamic->release();
    EXPECT_EQ(countAfterRelease, 1u);
}

TEST(ComponentObject, IsBoundAtLoadAndCannotBeCreatedOrCloned) {
    EXPECT_EQ(ComponentObject::Tag().findClass(), &ComponentObject::m_class());
    FixedPhaseComponent* component = FixedPhaseComponent::make();
    Held held(component);
    // The derived component does not override getClass, so it reports the class object of its base
    // although it has a tag of its own.
    EXPECT_EQ(&component->getClass(), &ComponentObject::m_class()) << "the class object of its base";
    try {
        newInstance("Veltrane.obj.ComponentObject");
        FAIL() << "the abstract component base was created";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to create an interface instance: Veltrane.obj.ComponentObject");
    }
    try {
        // The plain virtual call is enough here, since the derived class does not override clone
        // and the call reaches the base's refusal. The message therefore names ComponentObject,
        // not the derived class.
        component->clone();
        FAIL() << "a component was cloned";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to clone an interface: Veltrane.obj.ComponentObject");
    }
}

}  // namespace
}  // namespace kestrel
