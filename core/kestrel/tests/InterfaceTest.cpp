// Tests of the interfaces: the shared scaffolding (tags, refusal to create or clone, lookups through
// interface bases) and the default bodies that some interfaces give their operations.
#include <gtest/gtest.h>

#include <vector>

#include <climits>
#include <string>

#include "kestrel/Class.h"
#include "kestrel/Interface.h"
#include "kestrel/Object.h"
#include "kestrel/iComponent.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iContext.h"
#include "kestrel/iCopyParamScratch.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iExpression.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrel/iXML.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

// Releases the test's reference at the end of a scope.
struct HeldObject {
    // A freshly made object starts with a count of zero: once this constructor has run the count
    // is 1, which is why the next addRef in the reference-count test returns 2. Passing the raw
    // result of a make() straight in therefore leaves this holder with the one reference that
    // keeps the object alive.
    explicit HeldObject(CountedObject* counted) : object(counted) { counted->addRef(); }
    // Runs on every way out of the scope, including the early return of a failed ASSERT or FAIL
    // and an exception passing through. If no one else holds the object, this takes the count to
    // zero and the object goes away.
    ~HeldObject() { object->release(); }
    CountedObject* object;
};

// ---- The scaffolding, through interfaces declared the way the library declares its own

struct iTestThing : public virtual CountedObject {
    // Tag(), m_class() and the refusing clone() that the tests call on these interfaces are not
    // written out in the structs, so an interface declared without this line could not take part
    // in the tests below.
    VLT_INTERFACE(iTestThing)
    virtual int count() const = 0;
};

// A non-virtual interface base: one sub-object for both.
struct iTestBigThing : public iTestThing {
    // Because the inheritance is not virtual, a pointer to this interface and a pointer to its
    // iTestThing base hold the same address. The lookup test relies on that when it casts the part
    // found for one tag to the other type.
    VLT_INTERFACE(iTestBigThing)
    virtual int size() const = 0;
};

// A virtual interface base: a separate, shared sub-object.
struct iTestWideThing : public virtual iTestThing {
    // With virtual inheritance the place of the iTestThing part is fixed by the complete object,
    // not by this interface. A pointer to one cannot be reinterpreted as a pointer to the other;
    // the conversion has to go through the object's own layout.
    VLT_INTERFACE(iTestWideThing)
    virtual int width() const = 0;
};

// The second interface over the same virtual base. A class that implements both this one and
// iTestWideThing gets a single iTestThing, so one count() override serves both and a conversion to
// iTestThing is not ambiguous.
struct iTestTallThing : public virtual iTestThing {
    VLT_INTERFACE(iTestTallThing)
    virtual int height() const = 0;
};

// Derives from Object directly and so has no reference count. Objects of this kind can live on the
// stack, and a lookup for the CountedObject tag must come back empty.
struct iTestPlain : public virtual Object {
    VLT_INTERFACE(iTestPlain)
    virtual int run() = 0;
};

// The string becomes the name of the interface's tag, and the arguments after it repeat the direct
// interface base from the struct. The expected exception messages below are built from these
// names, so a changed string shows up there and in the tag test.
KESTREL_DEFINE_CLASS(iTestThing, "Veltrane.interface.iTestThing", CountedObject)
KESTREL_DEFINE_CLASS(iTestBigThing, "Veltrane.interface.iTestBigThing", iTestThing)
KESTREL_DEFINE_CLASS(iTestWideThing, "Veltrane.interface.iTestWideThing", iTestThing)
KESTREL_DEFINE_CLASS(iTestTallThing, "Veltrane.interface.iTestTallThing", iTestThing)
KESTREL_DEFINE_CLASS(iTestPlain, "Veltrane.interface.iTestPlain", Object)

// The test program binds its interfaces' class objects when it loads, as a library would.
[[maybe_unused]] const bool bound = (iTestThing::m_class(), iTestBigThing::m_class(), iTestWideThing::m_class(),
                                     iTestTallThing::m_class(), iTestPlain::m_class(), true);

// Declares no class of its own, so its lookups and clone come from iTestBigThing. It answers 3 and
// 30 so that a call landing on the wrong operation gives a visibly different number.
class BigThing final : public iTestBigThing {
public:
    static BigThing* make() { return new BigThing(); }
    // The destructor is private, so outside code can neither delete the object nor put it on the
    // stack. Destruction has to come through this member, which is reached when the last reference
    // is released.
    void deleteInstance() override { delete this; }
    int count() const override { return 3; }
    int size() const override { return 30; }

private:
    BigThing() = default;
    ~BigThing() override = default;
};

// Two interfaces over one virtual interface base: the object has one part for it, and, as every
// class that implements more than one interface, gives the scaffolding its one final version.
class WideThing final : public iTestWideThing, public iTestTallThing {
    // Unlike BigThing, this class has its own tag and class object, so the lookup test can also
    // ask for WideThing::Tag(). The newInstance() without arguments that make() calls is not
    // written in the class either.
    KESTREL_CLASS(WideThing, kNoPool)

    static WideThing* make() { return newInstance(); }
    int count() const override { return 4; }
    int width() const override { return 40; }
    int height() const override { return 400; }

private:
    WideThing() = default;
    WideThing(const WideThing&) = default;
    ~WideThing() override = default;
};

// Both interfaces are listed, in the order in which the class inherits them. A lookup that misses
// in the first can then still be answered by the second, which is what the row for iTestTallThing
// checks.
KESTREL_DEFINE_CLASS(WideThing, "Veltrane.obj.TestWideThing", iTestWideThing, iTestTallThing)

// The same interfaces in the other order: the shared base sits elsewhere in the object, while the
// interfaces' lookups, remembered per interface class, are the same ones WideThing uses.
class TallWideThing final : public iTestTallThing, public iTestWideThing {
    // The answers 5, 50 and 500 differ from the 4, 40 and 400 of WideThing, so when both objects
    // are alive in one test a call that reached the wrong object would be noticed.
    KESTREL_CLASS(TallWideThing, kNoPool)

    static TallWideThing* make() { return newInstance(); }
    int count() const override { return 5; }
    int width() const override { return 50; }
    int height() const override { return 500; }

private:
    TallWideThing() = default;
    TallWideThing(const TallWideThing&) = default;
    ~TallWideThing() override = default;
};

KESTREL_DEFINE_CLASS(TallWideThing, "Veltrane.obj.TestTallWideThing", iTestTallThing, iTestWideThing)

class Plain final : public iTestPlain {
public:
    // The constructor and destructor are public, unlike those of the counted test classes, because
    // this object is created as a local variable and ends with its scope, with no release
    // involved.
    Plain() = default;
    ~Plain() override = default;
    int run() override { return 7; }
};

TEST(InterfaceScaffolding, TagsAreNamedAfterTheInterface) {
    EXPECT_STREQ(iTestThing::Tag().getName(), "Veltrane.interface.iTestThing");
    EXPECT_STREQ(iTestPlain::Tag().getName(), "Veltrane.interface.iTestPlain");
    // Compares addresses: looking up from the tag must give the very class object that m_class()
    // returns, not an equal one. The next line checks the opposite direction, from class object
    // back to tag.
    EXPECT_EQ(&iTestThing::m_class(), iTestThing::Tag().findClass()) << "the class object is bound to the tag";
    EXPECT_EQ(iTestThing::m_class().getClassTag(), iTestThing::Tag());
    EXPECT_EQ(iTestThing::m_class().ClearPool(true), 0u) << "an interface's class object has no pool";
}

TEST(InterfaceScaffolding, InterfacesCannotBeCreatedByTagOrCloned) {
    // Three shapes are covered: a counted interface, one derived from another interface, and one
    // based directly on Object. The refusal has to be the same for each and differ only in the
    // name.
    const ClassTag* tags[] = {&iTestThing::Tag(), &iTestBigThing::Tag(), &iTestPlain::Tag()};
    for (const ClassTag* tag : tags) {
        // The expected text is a fixed prefix followed by the widened tag name. For the first tag
        // it reads "It is invalid to create an interface instance: Veltrane.interface.iTestThing".
        const std::u16string expected =
            u"It is invalid to create an interface instance: " + test::widen(tag->getName());
        try {
            // This call has to leave by exception. If it returned, FAIL would report the tag and
            // end the test at once, so the remaining tags and the clone checks would not run.
            newInstance(*tag);
            FAIL() << tag->getName() << " was created";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), expected);
        }
    }

    BigThing* big = BigThing::make();
    HeldObject held(big);
    Plain plain;
    try {
        // The qualified name turns off virtual dispatch, so the body belonging to iTestBigThing
        // runs whatever a derived class might override. The message must name this interface and
        // not its base iTestThing.
        big->iTestBigThing::clone();
        FAIL() << "an interface was cloned";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to clone an interface: Veltrane.interface.iTestBigThing");
    }
    try {
        // The same refusal for an interface without a reference count; here the object is a local
        // variable, so no holder is needed around the throwing call.
        plain.iTestPlain::clone();
        FAIL() << "an interface was cloned";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"It is invalid to clone an interface: Veltrane.interface.iTestPlain");
    }
}

const ClassTag& missingTag() {
    // The static makes each call return the same tag object, so repeated lookups ask for the same
    // thing. No class in this program is defined for it, which makes it a tag that no object here
    // can answer.
    static const ClassTagDecl tag("Veltrane.interface.iTestAbsent");
    return tag;
}

// Each row: the tag asked for, the part expected (null: not answered), and what it proves.
struct InterfaceLookupRow {
    const ClassTag& tag;
    // Stored as an untyped pointer, so the comparison is of plain addresses with no adjustment
    // between base and derived types. The rows must therefore convert to the exact part they mean
    // before the value is stored here, which is the reason for their static_casts.
    const void* part;
    const char* proves;
};

void expectInterfaceLookups(const Object& face, const InterfaceLookupRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const InterfaceLookupRow& row = rows[i];
        // The three ways of asking must agree on each row. For a part that exists, findAs and
        // getAs give its address and isA is true; for a missing one, findAs gives null, isA is
        // false and getAs throws NotImplementedException instead of returning null.
        EXPECT_EQ(face.findAs(row.tag), row.part) << row.tag.getName() << ": " << row.proves;
        EXPECT_EQ(face.isA(row.tag), row.part != nullptr) << row.tag.getName() << ": " << row.proves;
        // The row is checked before getAs is called because a missing part makes getAs throw;
        // called without this split, it would end the whole loop at the first null row.
        if (row.part != nullptr) {
            EXPECT_EQ(face.getAs(row.tag), row.part) << row.tag.getName() << ": " << row.proves;
        } else {
            EXPECT_THROW(face.getAs(row.tag), NotImplementedException) << row.tag.getName() << ": " << row.proves;
        }
    }
}

TEST(InterfaceLookup, ANonVirtualInterfaceBaseSharesTheInterfacesPart) {
    BigThing* big = BigThing::make();
    HeldObject held(big);
    const iTestBigThing* face = big;
    // Two of the rows expect the same address under different tags, and two expect null for
    // different reasons: iTestWideThing is a known interface this object lacks, while the last tag
    // belongs to no interface.
    const InterfaceLookupRow rows[] = {
        {iTestBigThing::Tag(), face, "the interface's own tag"},
        {iTestThing::Tag(), face, "its non-virtual base is the same part"},
        {CountedObject::Tag(), static_cast<const CountedObject*>(big), "the shared counted base"},
        {Object::Tag(), static_cast<const Object*>(big), "the root"},
        {iTestWideThing::Tag(), nullptr, "an interface it does not have"},
        {missingTag(), nullptr, "a tag nobody answers"},
    };
    expectInterfaceLookups(*face, rows, std::size(rows));
    // The lookup returns an untyped pointer, so the cast has to name the type that really lives at
    // that address. Here that is the type of the tag asked for.
    EXPECT_EQ(static_cast<iTestThing*>(big->getAs(iTestThing::Tag()))->count(), 3);
    // Asks for the base's tag but casts to the derived interface. This works only because the two
    // share one address; with a virtual base, as in WideThing, the same cast would produce a wrong
    // pointer.
    EXPECT_EQ(static_cast<iTestBigThing*>(big->getAs(iTestThing::Tag()))->size(), 30)
        << "the base's part is the derived interface's part";
}

TEST(InterfaceLookup, AVirtualInterfaceBaseIsOneSharedPartOfItsOwn) {
    WideThing* thing = WideThing::make();
    HeldObject held(thing);
    const iTestWideThing* wide = thing;
    const iTestTallThing* tall = thing;
    const iTestThing* base = thing;
    // Both sides are cast to untyped pointers first. Compared as they are, tall would be converted
    // to iTestThing and the two would be equal, hiding the difference in address. If the parts did
    // coincide, the rows below could not tell a correct lookup from one that skips the adjustment,
    // so the test stops here.
    ASSERT_NE(static_cast<const void*>(tall), static_cast<const void*>(base)) << "the layout this test is about";
    const InterfaceLookupRow rows[] = {
        {WideThing::Tag(), thing, "the class's own tag"},
        {iTestWideThing::Tag(), wide, "the first interface"},
        {iTestTallThing::Tag(), tall, "the second interface, asked after the first"},
        {iTestThing::Tag(), base, "the virtual base's one part, whichever interface answers"},
        {CountedObject::Tag(), static_cast<const CountedObject*>(thing), "the shared counted base"},
        {Object::Tag(), static_cast<const Object*>(thing), "the root"},
        {iTestBigThing::Tag(), nullptr, "an interface it does not have"},
    };
    // The same rows are put to three different faces of one object. The answer must depend on the
    // object and the tag, not on the part through which the question arrives, so iTestTallThing
    // has to be found from the iTestWideThing side and from their common base as well.
    expectInterfaceLookups(*wide, rows, std::size(rows));
    expectInterfaceLookups(*tall, rows, std::size(rows));
    expectInterfaceLookups(*base, rows, std::size(rows));
    EXPECT_EQ(static_cast<iTestThing*>(thing->getAs(iTestThing::Tag()))->count(), 4);
    EXPECT_EQ(static_cast<iTestTallThing*>(thing->getAs(iTestTallThing::Tag()))->height(), 400);
}

// Classes remember which base answered a tag: lookups asked again, and asked of objects of another
// layout that share the remembering classes, still find each object's own parts.
TEST(InterfaceLookup, RememberedAnswersFindEachObjectsOwnParts) {
    WideThing* wideThing = WideThing::make();
    HeldObject heldWide(wideThing);
    TallWideThing* tallWideThing = TallWideThing::make();
    HeldObject heldTallWide(tallWideThing);
    // Works for both classes and lets the compiler compute the true addresses, independently of
    // the lookup being tested. The order of the entries has to match the tags array below; the
    // closing null stands for iTestBigThing, which neither class has.
    const auto rowsOf = [](const auto* thing) {
        return std::vector<const void*>{static_cast<const iTestWideThing*>(thing),
                                        static_cast<const iTestTallThing*>(thing),
                                        static_cast<const iTestThing*>(thing), nullptr};
    };
    // Paired by index with the vectors from rowsOf: tags[2] is iTestThing and its expected address
    // is at index 2. Adding or moving an entry in one place requires the same change in the other.
    const ClassTag* const tags[] = {&iTestWideThing::Tag(), &iTestTallThing::Tag(), &iTestThing::Tag(),
                                    &iTestBigThing::Tag()};
    const std::vector<const void*> wideParts = rowsOf(wideThing);
    const std::vector<const void*> tallWideParts = rowsOf(tallWideThing);
    // Measures how far the iTestThing part lies from the iTestWideThing part in each object. If
    // the distance were the same in both, a remembered offset from one class would happen to fit
    // the other, and the test would pass without proving anything.
    ASSERT_NE(reinterpret_cast<const char*>(wideParts[2]) - reinterpret_cast<const char*>(wideParts[0]),
              reinterpret_cast<const char*>(tallWideParts[2]) - reinterpret_cast<const char*>(tallWideParts[0]))
        << "the layouts this test is about";
    // The first round may have to search for the answers; the later ones ask again once an answer
    // can have been remembered. The two objects take turns within a round, so an answer learned
    // from one is used for the other straight away.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(tags); ++i) {
            // Asked through each interface, whose own class remembers the answer.
            EXPECT_EQ(static_cast<const iTestWideThing*>(wideThing)->findAs(*tags[i]), wideParts[i]) << round;
            // The same object as above asked through its other interface, so that interface's
            // memory is exercised too. The expected address stays the same because it depends on
            // the object alone.
            EXPECT_EQ(static_cast<const iTestTallThing*>(wideThing)->findAs(*tags[i]), wideParts[i]) << round;
            EXPECT_EQ(static_cast<const iTestWideThing*>(tallWideThing)->findAs(*tags[i]), tallWideParts[i]) << round;
            EXPECT_EQ(static_cast<const iTestTallThing*>(tallWideThing)->findAs(*tags[i]), tallWideParts[i]) << round;
        }
        // A tag without an answer has to stay unanswered in each round, also after successful
        // lookups on the same object have been remembered.
        EXPECT_EQ(static_cast<const Object*>(wideThing)->findAs(missingTag()), nullptr) << round;
    }
    // The addresses were compared above; these two calls show that the parts are usable, each
    // reaching its own object: 5 comes from TallWideThing and 4 from WideThing.
    EXPECT_EQ(static_cast<iTestThing*>(tallWideThing->getAs(iTestThing::Tag()))->count(), 5);
    EXPECT_EQ(static_cast<iTestThing*>(wideThing->getAs(iTestThing::Tag()))->count(), 4);
}

TEST(InterfaceLookup, EveryFaceOfAnObjectSharesOneReferenceCount) {
    WideThing* wide = WideThing::make();
    HeldObject held(wide);
    auto* base = static_cast<iTestThing*>(wide->getAs(iTestThing::Tag()));
    // Reaches the counted base in two steps, first to iTestThing and from there to CountedObject,
    // so the count is read through a pointer that was itself found by a lookup from an inner part.
    auto* counted = static_cast<CountedObject*>(base->getAs(CountedObject::Tag()));
    // The holder above accounts for 1. Two more references through different faces give 2 and then
    // 3, a third face reads 3, and the two releases bring it back to 1. The holder's own release
    // then ends the object, so each addRef here needs its release.
    EXPECT_EQ(base->addRef(), 2u);
    EXPECT_EQ(static_cast<iTestWideThing*>(wide)->addRef(), 3u);
    EXPECT_EQ(counted->getRefCount(), 3u);
    EXPECT_EQ(counted->release(), 2u);
    EXPECT_EQ(base->release(), 1u);
}

TEST(InterfaceLookup, AnObjectBasedInterfaceAnswersItsTagAndObjects) {
    Plain plain;
    const iTestPlain& face = plain;
    const InterfaceLookupRow rows[] = {
        {iTestPlain::Tag(), &face, "the interface's own tag"},
        {Object::Tag(), static_cast<const Object*>(&plain), "the root"},
        {CountedObject::Tag(), nullptr, "not a counted object"},
    };
    expectInterfaceLookups(face, rows, std::size(rows));
    // Plain declares no class of its own, so it reports the tag and class object of the interface
    // it implements.
    EXPECT_EQ(face.getClassTag(), iTestPlain::Tag());
    EXPECT_EQ(&face.getClass(), &iTestPlain::m_class());
}

// ---- The library's interfaces

// Operations a test's stand-in does not need to answer.
[[noreturn]] void unused() { throw Exception(u"not used by the test"); }

TEST(LibraryInterfaces, EachIsBoundAtLoadAndRefusesCreationByItsName) {
    struct Row {
        const ClassTag& tag;
        const char* name;
    };
    // Every interface of the data, protocol, component, parameter and script families: the row
    // proves its tag's name and that the library bound a class object to it, which refuses.
    const Row rows[] = {
        {iAggregatable::Tag(), "iAggregatable"},
        {iCalculateProperties::Tag(), "iCalculateProperties"},
        {iCheckpointBehavior::Tag(), "iCheckpointBehavior"},
        {iComponent::Tag(), "iComponent"},
        {iComponentDB::Tag(), "iComponentDB"},
        {iComponentErrorHandler::Tag(), "iComponentErrorHandler"},
        {iComponentInfo::Tag(), "iComponentInfo"},
        {iComponentInfoProvider::Tag(), "iComponentInfoProvider"},
        {iComponentList::Tag(), "iComponentList"},
        {iComponentNoMoreData::Tag(), "iComponentNoMoreData"},
        {iComponentReferenceSet::Tag(), "iComponentReferenceSet"},
        {iComponentRunner::Tag(), "iComponentRunner"},
        {iConnection::Tag(), "iConnection"},
        {iConnectionList::Tag(), "iConnectionList"},
        {iContext::Tag(), "iContext"},
        {iCopyParamScratch::Tag(), "iCopyParamScratch"},
        {iDataRecord::Tag(), "iDataRecord"},
        {iDataTree::Tag(), "iDataTree"},
        {iEditableComponentReferenceSet::Tag(), "iEditableComponentReferenceSet"},
        {iExpression::Tag(), "iExpression"},
        {iExpressionParser::Tag(), "iExpressionParser"},
        {iGroupParameter::Tag(), "iGroupParameter"},
        {iHaveProperties::Tag(), "iHaveProperties"},
        {iIndexData::Tag(), "iIndexData"},
        {iIndexDataIterator::Tag(), "iIndexDataIterator"},
        {iMetaData::Tag(), "iMetaData"},
        {iNode::Tag(), "iNode"},
        {iNodeLocation::Tag(), "iNodeLocation"},
        {iParameter::Tag(), "iParameter"},
        {iParameterCollection::Tag(), "iParameterCollection"},
        {iProperty::Tag(), "iProperty"},
        {iPropertyCollection::Tag(), "iPropertyCollection"},
        {iProtocolInfo::Tag(), "iProtocolInfo"},
        {iRandom::Tag(), "iRandom"},
        {iRunComponent::Tag(), "iRunComponent"},
        {iScopedDataTree::Tag(), "iScopedDataTree"},
        {iScopedPropertiesNode::Tag(), "iScopedPropertiesNode"},
    };
    // The rows hold short names and the full one is built here: "iNode" becomes
    // "Veltrane.interface.iNode". The same string then serves the name check, the creation by name
    // and the expected message.
    for (const Row& row : rows) {
        const std::string name = std::string("Veltrane.interface.") + row.name;
        EXPECT_EQ(row.tag.getName(), name);
        EXPECT_NE(row.tag.findClass(), nullptr) << name << " has no class object";
        try {
            // Creates by name, where the earlier test used the tag, so the name has to be resolved
            // to the interface before it can be refused. ADD_FAILURE records a problem without
            // leaving the function, so one bad row does not hide those after it.
            newInstance(name.c_str());
            ADD_FAILURE() << name << " was created";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"It is invalid to create an interface instance: " + test::widen(name));
        }
    }
}

// A node whose hasProperties answer the test chooses; every other operation is unused. Base is
// iNode for a plain node, iDataTree for a tree.
template <class Base>
class StubNode final : public Base {
public:
    static StubNode* make(bool hasProperties) { return new StubNode(hasProperties); }
    void deleteInstance() override { delete this; }

    // The one answer the test controls. It lets the caller see that a call made through the
    // iHaveProperties part arrived at this object.
    bool hasProperties() const override { return m_hasProperties; }
    iPropertyCollection* getProperties() override { unused(); }
    const iPropertyCollection* getProperties() const override { unused(); }
    iMetaData* getInfo() override { unused(); }
    const iMetaData* findInfo() const override { unused(); }
    void clearInfo() override { unused(); }
    const char16_t* getName() const override { return u"stub"; }
    const char16_t* getNamePrefix() const override { unused(); }
    void setName(const char16_t*) override { unused(); }
    const Value& getValue() const override { unused(); }
    void setValue(const Value&) override { unused(); }
    bool hasNullValue() const override { unused(); }
    const iNode* findParent() const override { unused(); }
    iNode* findParent() override { unused(); }
    const iNode* getRoot() const override { unused(); }
    iNode* getRoot() override { unused(); }
    void clear() override { unused(); }
    bool hasChildren() const override { unused(); }
    std::uint32_t getNumberOfChildren() const override { unused(); }
    std::uint32_t getChildIndex(const iNode*) const override { unused(); }
    const iNode* getChildAt(std::uint32_t) const override { unused(); }
    iNode* getChildAt(std::uint32_t) override { unused(); }
    void findChildrenByName(const char16_t*, NodeReferenceSet&) const override { unused(); }
    void insertChildBefore(iNode*, const iNode*) override { unused(); }
    void appendChild(iNode*) override { unused(); }
    bool removeChild(iNode*) override { unused(); }
    void removeChildAt(std::uint32_t) override { unused(); }
    void removeAllChildren() override { unused(); }
    void replaceChild(iNode*, iNode*) override { unused(); }
    iNode* cloneNode(bool) const override { unused(); }
    void assignFromNode(const iNode*, bool) override { unused(); }
    bool query(const char16_t*, std::uint32_t, bool&) const override { unused(); }
    bool query(const char16_t*, std::uint32_t, int&) const override { unused(); }
    bool query(const char16_t*, std::uint32_t, PropertyReferenceSet&) const override { unused(); }
    bool query(const char16_t*, std::uint32_t, NodeReferenceSet&) const override { unused(); }
    bool query(const char16_t*, std::uint32_t, WideString&) const override { unused(); }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unused(); }
    void getIndexPath(IntegerArrayValue&, iNode*) const override { unused(); }
    void getIndexPathExpression(WideString&, iNode*) const override { unused(); }
    void setParent(const iNode*) override { unused(); }

private:
    explicit StubNode(bool hasProperties) : m_hasProperties(hasProperties) {}
    ~StubNode() override = default;
    bool m_hasProperties;
};

TEST(LibraryInterfaces, ANodeAnswersItsPropertiesInterfaceWithTheSamePart) {
    // Made with true here and with false for the tree further down, so neither an operation that
    // always gives the same answer nor a call landing in the wrong slot could satisfy both checks.
    auto* node = StubNode<iNode>::make(true);
    HeldObject heldNode(node);
    const iNode* nodeFace = node;
    const InterfaceLookupRow nodeRows[] = {
        {iNode::Tag(), nodeFace, "the node's own interface"},
        {iHaveProperties::Tag(), nodeFace, "its interface base, the same part"},
        {iDataTree::Tag(), nullptr, "a plain node is no tree"},
        {CountedObject::Tag(), static_cast<const CountedObject*>(node), "the shared counted base"},
    };
    expectInterfaceLookups(*nodeFace, nodeRows, std::size(nodeRows));
    // The base's operations come first in the node's table: asked through the base's part, the
    // node answers.
    EXPECT_TRUE(static_cast<iHaveProperties*>(node->getAs(iHaveProperties::Tag()))->hasProperties());

    auto* tree = StubNode<iDataTree>::make(false);
    HeldObject heldTree(tree);
    const iDataTree* treeFace = tree;
    // Three interface levels stacked without virtual inheritance share one address, so the tags
    // for the tree, the node and the properties interface must all give the same pointer.
    const InterfaceLookupRow treeRows[] = {
        {iDataTree::Tag(), treeFace, "the tree's own interface"},
        {iNode::Tag(), treeFace, "its node base"},
        {iHaveProperties::Tag(), treeFace, "the base of its base"},
        {Object::Tag(), static_cast<const Object*>(tree), "the root"},
    };
    expectInterfaceLookups(*treeFace, treeRows, std::size(treeRows));
    EXPECT_FALSE(static_cast<iHaveProperties*>(tree->getAs(iHaveProperties::Tag()))->hasProperties());
}

// A component database answers the provider's lookups through the part it shares with it.
class StubComponentDB final : public iComponentDB {
public:
    static StubComponentDB* make() { return new StubComponentDB(); }
    void deleteInstance() override { delete this; }
    void findComponentInfo(const char16_t*, Ptr<iComponentInfo>& info, int) override { info = nullptr; }
    // Copies the path into the result so the caller can tell that this override was reached with
    // its arguments in place: "/a/b" goes in and has to come out as resolved.
    void findComponentInfoAndPath(const char16_t* path, Ptr<iComponentInfo>&, WideString& resolved, int) override {
        resolved = path;
    }
    void FindComponentsForCalculableProperty(const char16_t*, Array<WideString>& names) override { names.resize(0); }
    int getChangeCount() override { return 0; }
    void getComponentAttribute(const char16_t*, const char16_t*, WideString& value) override { value = u""; }

private:
    StubComponentDB() = default;
    ~StubComponentDB() override = default;
};

TEST(LibraryInterfaces, AComponentDatabaseIsAProviderThroughTheSamePart) {
    StubComponentDB* db = StubComponentDB::make();
    HeldObject held(db);
    const iComponentDB* face = db;
    const InterfaceLookupRow rows[] = {
        {iComponentDB::Tag(), face, "the database's own interface"},
        {iComponentInfoProvider::Tag(), face, "its provider base, the same part"},
        {iComponentInfo::Tag(), nullptr, "not a component"},
    };
    expectInterfaceLookups(*face, rows, std::size(rows));
    WideString resolved;
    Ptr<iComponentInfo> info;
    // Calls through the provider interface found by lookup, not through the database pointer. The
    // cast is valid because the rows above showed that both interfaces share one part.
    static_cast<iComponentInfoProvider*>(db->getAs(iComponentInfoProvider::Tag()))
        ->findComponentInfoAndPath(u"/a/b", info, resolved, 0);
    EXPECT_EQ(resolved, WideString(u"/a/b"));
}

// The six interfaces over Object declare the two leak-detector operations as their own virtual
// operations: an implementation's versions are reached through the interface, and the
// interface's own versions run for an implementation that does not replace them.
template <class Interface>
class LeakCounting : public Interface {
public:
    void AddToLeakDetector() override {
        ++added;
        // Counts first, then runs the interface's own body. The qualified name is needed: an
        // unqualified call would dispatch back to this override and recurse without end.
        Interface::AddToLeakDetector();
    }
    void RemoveFromLeakDetector() override {
        ++removed;
        Interface::RemoveFromLeakDetector();
    }
    int added = 0;
    int removed = 0;
};

class StubRandom final : public LeakCounting<iRandom> {
public:
    // The number operations exist only to make the class instantiable; the test calls just the
    // tag, lookup and leak-detector operations, so reaching one of these means a call went to the
    // wrong place.
    void seed(std::int32_t) override { unused(); }
    void seed64(std::int32_t) override { unused(); }
    double nextDouble(double, double) override { unused(); }
    double nextDouble64(double, double) override { unused(); }
};

// Needs no body: LeakCounting already supplies the two overrides the test watches, and iDataSource
// leaves no other operation to implement.
class StubDataSource final : public LeakCounting<iDataSource> {};

class StubTinyParser final : public LeakCounting<iXMLTinyParser> {
public:
    bool DoParse(const char16_t*, const char16_t*, HashMapNoCase<WideString, iXMLTinyParserValue>*,
                 WideString&) override {
        unused();
    }
};

class StubXMLWriter final : public LeakCounting<iXMLWriterFunctions> {
public:
    void WriteToFile(const char16_t*, const CountedObject*, bool, const char16_t*) override { unused(); }
    void WriteToFile(const char16_t*, const iPropertyCollection*, bool, const char16_t*) override { unused(); }
    void WriteToBuffer(Array<unsigned char>&, const CountedObject*, bool, const char16_t*) override { unused(); }
    void WriteToBuffer(Array<unsigned char>&, const iPropertyCollection*, bool, const char16_t*) override {
        unused();
    }
};

class StubXMLReader final : public LeakCounting<iXMLReaderFunctions> {
public:
    void ReadXMLFromFile(const char16_t*, Array<Ptr<iPropertyCollection>>&, const char16_t*) override { unused(); }
    bool ReadXMLFromFile(const char16_t*, Ptr<iPropertyCollection>&, bool) override { unused(); }
    bool ReadXMLFromFile(const char16_t*, Ptr<CountedObject>&, bool) override { unused(); }
    void ReadXMLFromBuffer(const Array<unsigned char>&, Array<Ptr<iPropertyCollection>>&, const char16_t*) override {
        unused();
    }
    void ReadXMLFromBuffer(const Array<unsigned char>&, Ptr<iPropertyCollection>&, bool, bool) override { unused(); }
    void ReadXMLFromBuffer(const Array<unsigned char>&, Ptr<CountedObject>&, bool, bool, const char16_t*) override {
        unused();
    }
    void ReadXMLFromBufferWithRepeatTag(const Array<unsigned char>&, const char16_t*, Array<Ptr<CountedObject>>&, bool,
                                        bool) override {
        unused();
    }
    void ReadTopLevelXMLFromBuffer(const Array<unsigned char>&, Array<unsigned char>&, bool) override { unused(); }
    void ReadTopLevelXMLFromFile(const char16_t*, Array<unsigned char>&) override { unused(); }
    void ReadTopLevelParameters(const Array<unsigned char>&, Ptr<iPropertyCollection>&, bool) override { unused(); }
    void SetEncryptionSecret(const char*) override { unused(); }
    void Reset() override { unused(); }
    void setResetParserOnEachCall(bool) override { unused(); }
    void SetReferenceResolutionHandling(int, iComponentInfoProvider*) override { unused(); }
    void SetShareLocalReferences(bool) override { unused(); }
    void SetKeepShortcutCopies(bool) override { unused(); }
};

class StubXPathParser final : public LeakCounting<iXPathParser> {
public:
    void Init(const iNode*) override { unused(); }
    bool Query(const char16_t*, const iNode*, std::uint32_t, bool&) override { unused(); }
    bool Query(const char16_t*, const iNode*, std::uint32_t, int&) override { unused(); }
    bool Query(const char16_t*, const iNode*, std::uint32_t, PropertyReferenceSet&) override { unused(); }
    bool Query(const char16_t*, const iNode*, std::uint32_t, NodeReferenceSet&) override { unused(); }
    bool Query(const char16_t*, const iNode*, std::uint32_t, WideString&) override { unused(); }
    void AddNamespaceDeclaration(const Array<WideString>&, const Array<WideString>&) override { unused(); }
    const NarrowString& GetNodeName(const iNode*) override { unused(); }
    const NarrowString& GetNodeNameURI(const iNode*) override { unused(); }
    const NarrowString& GetNodeNameLocal(const iNode*) override { unused(); }
    const NarrowString& GetNodeValueAsString(const iNode*) override { unused(); }
    cqnNodeQueryData* GetSibling(const iNode*, bool) override { unused(); }
    cqnNodeQueryData* GetAttributeAt(const iNode*, std::uint32_t) override { unused(); }
    cqnNodeQueryData* GetNamespaceAt(const iNode*, std::uint32_t) override { unused(); }
    const NarrowString& GetAttrNsName(cqnNodeQueryData*) override { unused(); }
    const NarrowString& GetAttrNsValueAsString(cqnNodeQueryData*) override { unused(); }
    int GetNamespaceCount(const iNode*) override { unused(); }
    cqnNodeQueryData* GetNodeChildAt(const iNode*, std::uint32_t) override { unused(); }
    cqnNodeQueryData* GetOwnerDocument() override { unused(); }
    cqnNodeQueryData* RetrieveDocument() override { unused(); }
    cqnNodeQueryData* GetQueryDataStruct(const iNode*) override { unused(); }
    bool RunQuery(const char16_t*, std::uint32_t, const iNode*) override { unused(); }
};

// Through the interface: its lookups (its tag and Object's, no count) and its two leak-detector
// operations reaching the implementation.
template <class Interface>
void expectUncountedInterface(LeakCounting<Interface>& object) {
    // Binding to the interface type makes the calls below go through virtual dispatch. Called on
    // the LeakCounting object directly, they would find the overrides by name and not show that
    // the interface declares them as virtual.
    Interface& face = object;
    const InterfaceLookupRow rows[] = {
        {Interface::Tag(), &face, "the interface's own tag"},
        {Object::Tag(), static_cast<const Object*>(&face), "the root"},
        {CountedObject::Tag(), nullptr, "no reference count"},
    };
    expectInterfaceLookups(face, rows, std::size(rows));
    // One call to add and two to remove, so the expected counts 1 and 2 differ. If the two
    // operations were swapped, the counts would come out as 2 and 1 and both checks would fail.
    face.AddToLeakDetector();
    face.RemoveFromLeakDetector();
    face.RemoveFromLeakDetector();
    EXPECT_EQ(object.added, 1) << Interface::Tag().getName();
    EXPECT_EQ(object.removed, 2) << Interface::Tag().getName();
}

TEST(LibraryInterfaces, TheSixUncountedInterfacesOwnTheirLeakDetectorOperations) {
    // These are local variables because the interfaces carry no reference count. Each is checked
    // just once; the counters start at zero and are not reset, so a second pass over the same
    // object would fail.
    StubRandom random;
    StubDataSource dataSource;
    StubTinyParser tinyParser;
    StubXMLWriter writer;
    StubXMLReader reader;
    StubXPathParser xpath;
    expectUncountedInterface(random);
    expectUncountedInterface(dataSource);
    expectUncountedInterface(tinyParser);
    expectUncountedInterface(writer);
    expectUncountedInterface(reader);
    expectUncountedInterface(xpath);
}

// ---- Default bodies

// A record whose first operation answers what the test sets.
class StubRecord final : public iDataRecord {
public:
    static StubRecord* make(int notNew) { return new StubRecord(notNew); }
    void deleteInstance() override { delete this; }

    // The only input of the default isNewData() under test. The other operations throw, so the
    // default body would be caught if it consulted any of them.
    int getNotNewFlag() const override { return m_notNew; }
    void setNotNewFlag(bool) override { unused(); }
    std::uint32_t getOutputPort() const override { unused(); }
    Object* getData() override { unused(); }
    iNode* getRootNode() override { unused(); }
    std::uint32_t getDataCount() const override { unused(); }
    iNode* findRootNode() override { unused(); }
    void setRootNode(iNode*) override { unused(); }
    void* getDataAs(const ClassTag&) override { unused(); }
    void* findDataAs(const ClassTag&) override { unused(); }

private:
    explicit StubRecord(int notNew) : m_notNew(notNew) {}
    ~StubRecord() override = default;
    int m_notNew;
};

TEST(DataRecordDefaults, OnlyAZeroFlagMeansNewData) {
    struct Row {
        int notNew;
        bool isNew;
        const char* proves;
    };
    // The negative values matter because the flag is an int: a test for "greater than zero" in
    // place of "not zero" would treat -1 and INT_MIN as new data, although it would pass the rows
    // for 0 and 1.
    const Row rows[] = {
        {0, true, "zero is new data"},
        {1, false, "the ordinary not-new flag"},
        {-1, false, "a negative flag is not zero"},
        {INT_MIN, false, "nor is the lowest"},
    };
    for (const Row& row : rows) {
        StubRecord* record = StubRecord::make(row.notNew);
        HeldObject held(record);
        // Goes through the const interface, so the default body runs and calls back into
        // getNotNewFlag(). The holder is declared inside the loop, so each record is released
        // before the next row makes its own.
        EXPECT_EQ(static_cast<const iDataRecord*>(record)->isNewData(), row.isNew)
            << row.proves << " (flag " << row.notNew << ")";
    }
}

// Records what its first operation was given and answers a state chosen by the test.
class StubErrorHandler final : public iComponentErrorHandler {
public:
    static StubErrorHandler* make(ComponentState answer) { return new StubErrorHandler(answer); }
    void deleteInstance() override { delete this; }

    // Stores the addresses it was given, not copies, so the test can check that the same context,
    // exception object and record were handed on. The answer is returned whatever the arguments
    // are, null included.
    ComponentState onProcessCatch(iContext* context, Exception& error, iDataRecord* record) override {
        ++calls;
        seenContext = context;
        seenError = &error;
        seenRecord = record;
        return m_answer;
    }

    int calls = 0;
    iContext* seenContext = nullptr;
    Exception* seenError = nullptr;
    iDataRecord* seenRecord = nullptr;

private:
    explicit StubErrorHandler(ComponentState answer) : m_answer(answer) {}
    ~StubErrorHandler() override = default;
    ComponentState m_answer;
};

TEST(ComponentErrorHandlerDefaults, TheExtendedHookAnswersWhatTheFirstOperationAnswers) {
    StubErrorHandler* handler = StubErrorHandler::make(static_cast<ComponentState>(7));
    HeldObject held(handler);
    StubRecord* record = StubRecord::make(0);
    HeldObject heldRecord(record);
    auto* context = reinterpret_cast<iContext*>(handler);  // only passed on, never used
    Exception error(u"failed");
    bool flag = true;

    iComponentErrorHandler& face = *handler;
    // Calls only the extended operation, which the stub does not override. The default body has to
    // forward its first three arguments to onProcessCatch exactly once and return the answer
    // unchanged, here the value 7.
    EXPECT_EQ(face.onProcessCatchEx(context, error, record, &flag), static_cast<ComponentState>(7));
    EXPECT_EQ(handler->calls, 1);
    EXPECT_EQ(handler->seenContext, context);
    EXPECT_EQ(handler->seenError, &error);
    EXPECT_EQ(handler->seenRecord, record);
    EXPECT_TRUE(flag) << "the flag is left alone";
    // The second call passes null for the context, the record and the flag. The default body must
    // hand the first two on as they are and must not write through the last.
    EXPECT_EQ(face.onProcessCatchEx(nullptr, error, nullptr, nullptr), static_cast<ComponentState>(7))
        << "a null flag is never touched";
}

// ---- The scratch record of a group copy

// A counted object that tells when it goes.
class GoneProbe final : public CountedObject {
public:
    static GoneProbe* make(int* destroyed) { return new GoneProbe(destroyed); }
    void deleteInstance() override { delete this; }

private:
    explicit GoneProbe(int* destroyed) : m_destroyed(destroyed) {}
    // Writes through a pointer owned by the test, so the counter has to outlive the object. Tests
    // declare the counter ahead of whatever holds the probe for that reason.
    ~GoneProbe() override { ++*m_destroyed; }
    int* m_destroyed;
};

class InertCollection final : public iPropertyCollection {
public:
    // The tests use this collection just for its identity and its reference count. Its operations
    // throw, so the scratch record's assignment and clear() are also shown not to look inside the
    // collections they hold.
    static InertCollection* make() { return new InertCollection(); }
    void deleteInstance() override { delete this; }

    iProperty* get(std::uint32_t) const override { unused(); }
    iProperty* get(const char16_t*) const override { unused(); }
    iProperty* find(const char16_t*) const override { unused(); }
    iProperty* define(const char16_t*, double, std::uint32_t) override { unused(); }
    iProperty* define(const char16_t*, const char16_t*, std::uint32_t) override { unused(); }
    iProperty* define(const char16_t*, const Value&, std::uint32_t) override { unused(); }
    iProperty* define(const char16_t*, std::uint32_t) override { unused(); }
    void rename(const char16_t*, const char16_t*) override { unused(); }
    bool isDefined(const char16_t*) const override { unused(); }
    std::uint32_t getSize() const override { unused(); }
    int findIndex(const char16_t*) const override { unused(); }
    std::uint32_t getIndex(const char16_t*) const override { unused(); }
    void remove(std::uint32_t) override { unused(); }
    bool remove(const char16_t*) override { unused(); }
    void removeAll() override { unused(); }
    void reorderProperty(std::uint32_t, std::uint32_t) override { unused(); }
    void reorder(const Array<WideString>&, bool) override { unused(); }
    void keep(const Array<WideString>&, bool) override { unused(); }
    void assignFrom(const iPropertyCollection*, bool) override { unused(); }
    void attachFrom(const iPropertyCollection*, bool) override { unused(); }
    void appendFrom(const iPropertyCollection*) override { unused(); }
    const Object* findOwner() const override { unused(); }
    void _setOwner(const Object*) override { unused(); }
    void internalSerialize(iByteOutputStream&, Array<WideString>*) const override { unused(); }

private:
    InertCollection() = default;
    ~InertCollection() override = default;
};

// The counted objects a scratch record is given, held by the test as well.
struct ScratchObjects {
    // The order of the members matters. The counter is initialised before the probe that takes its
    // address, and the holders come last, so they are destroyed first and release the objects
    // while the counter still exists.
    int destroyed = 0;
    GoneProbe* held = GoneProbe::make(&destroyed);
    InertCollection* source = InertCollection::make();
    InertCollection* target = InertCollection::make();
    // The holders keep one reference to each object for the whole test, so releases made by a
    // scratch record cannot destroy an object whose count is read afterwards.
    HeldObject holdHeld{held};
    HeldObject holdSource{source};
    HeldObject holdTarget{target};
};

// Every kind of member of the record given something.
void fill(iCopyParamScratch& scratch, ScratchObjects& objects) {
    // Assigning to the three counted members takes one reference each, so an object held by the
    // test and by one filled record has a count of 2.
    scratch.m_held = objects.held;
    scratch.m_source = objects.source;
    scratch.m_target = objects.target;
    scratch.m_groupName = u"group";
    scratch.m_oldPrefix = u"old";
    scratch.m_newPrefix = u"new";
    // One element in the middle of the text array, so a copy that handled only the first entry
    // would be noticed.
    scratch.m_texts[4] = u"script";
    scratch.m_copyFlags = static_cast<CopyParamGroupFlags>(0x18);
    scratch.m_count = 2;
    scratch.m_renaming = true;
    // Each list gets exactly one entry, which gives the checks after assignment a size of 1 and
    // those after clear() a size of 0 to tell apart.
    scratch.m_oldNames.add(WideString(u"a"));
    scratch.m_newNames.add(WideString(u"b"));
    scratch.m_nameMapOrder.add(WideString(u"a"));
    scratch.m_sourceMembers.add(WideString(u"m"));
    scratch.m_previousMembers.add(WideString(u"p"));
    // The key is present although its value is null, so the map counts one entry. That is enough
    // for checking copies and clearing, and no real target is needed.
    scratch.m_targets.put(0u, nullptr);
    scratch.m_nameMap.put(WideString(u"a"), WideString(u"b"));
    scratch.m_targetParameters.put(0u, nullptr);
}

// Counts leave out the test's own reference.
std::uint32_t heldBy(const CountedObject* object) { return object->getRefCount() - 1; }

TEST(CopyParamScratch, CopyConstructionAlwaysFails) {
    // Declared before the record so that it is destroyed after it: the record first gives back its
    // references, then the holders release the last ones.
    ScratchObjects objects;
    iCopyParamScratch source;
    fill(source, objects);
    try {
        iCopyParamScratch copy(source);
        FAIL() << "the record was copied by construction";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to clone iCopyParamScratch");
    }
    // The real count is 2, one for the test and one for source, and heldBy takes off the test's. A
    // value of 2 here would mean that a member of the failed copy had taken a reference and not
    // returned it.
    EXPECT_EQ(heldBy(objects.held), 1u) << "the failed copy holds nothing";
    EXPECT_EQ(heldBy(objects.source), 1u);
}

TEST(CopyParamScratch, AssignmentCopiesEveryMemberAndTakesItsOwnReferences) {
    ScratchObjects objects;
    iCopyParamScratch source;
    fill(source, objects);
    // Declared before copy, because the probe held by copy writes to it when destroyed, and that
    // could otherwise happen after the counter is gone.
    int replacedGone = 0;
    iCopyParamScratch copy;
    // The record's member is the sole holder of this probe, so replacing it during the assignment
    // must destroy it. This shows that the old value is released and not merely overwritten.
    copy.m_held = GoneProbe::make(&replacedGone);

    copy = source;
    EXPECT_EQ(replacedGone, 1) << "the replaced counted member is released";
    EXPECT_EQ(copy.m_held.get(), objects.held);
    EXPECT_EQ(copy.m_source.get(), objects.source);
    EXPECT_EQ(copy.m_target.get(), objects.target);
    // The full count is 3: the test, source and copy. Sharing the pointer without taking a
    // reference would leave 1 here, and the second record to be destroyed would release a
    // reference it does not own.
    EXPECT_EQ(heldBy(objects.held), 2u) << "source and copy each hold one";
    EXPECT_EQ(heldBy(objects.source), 2u);
    EXPECT_EQ(heldBy(objects.target), 2u);
    EXPECT_EQ(copy.m_groupName, WideString(u"group"));
    EXPECT_EQ(copy.m_newPrefix, WideString(u"new"));
    EXPECT_EQ(copy.m_texts[4], WideString(u"script"));
    EXPECT_EQ(copy.m_copyFlags, static_cast<CopyParamGroupFlags>(0x18));
    EXPECT_EQ(copy.m_count, 2u);
    EXPECT_TRUE(copy.m_renaming);
    EXPECT_EQ(copy.m_oldNames.getSize(), 1u);
    EXPECT_EQ(copy.m_previousMembers.getSize(), 1u);
    EXPECT_EQ(copy.m_nameMap.getCount(), 1u);
    EXPECT_EQ(copy.m_targets.getCount(), 1u);
    EXPECT_EQ(copy.m_targetParameters.getCount(), 1u);

    // The reference makes the next line a self-assignment without spelling it as one, which some
    // compilers warn about. The group name is checked again as well, because clearing the target
    // before copying would empty the source too.
    const iCopyParamScratch& same = copy;
    copy = same;
    EXPECT_EQ(heldBy(objects.held), 2u) << "assigning to itself changes no count";
    EXPECT_EQ(heldBy(objects.source), 2u);
    EXPECT_EQ(copy.m_groupName, WideString(u"group"));
}

TEST(CopyParamScratch, ClearReleasesTheCountedMembersAndEmptiesEverything) {
    ScratchObjects objects;
    iCopyParamScratch scratch;
    fill(scratch, objects);
    scratch.clear();

    EXPECT_EQ(scratch.m_held.get(), nullptr);
    EXPECT_EQ(scratch.m_source.get(), nullptr);
    EXPECT_EQ(scratch.m_target.get(), nullptr);
    // Zero means that the test's own reference is the last one. heldBy subtracts in unsigned
    // arithmetic, so it is meaningful only while the test still holds the object; with a count of
    // zero it would wrap to a huge number.
    EXPECT_EQ(heldBy(objects.held), 0u);
    EXPECT_EQ(heldBy(objects.source), 0u);
    EXPECT_EQ(heldBy(objects.target), 0u);
    for (const WideString* text : {&scratch.m_groupName, &scratch.m_oldPrefix, &scratch.m_newPrefix}) {
        EXPECT_TRUE(text->isEmpty());
    }
    // Walks the whole array although fill() set only index 4, so the element that had text is
    // covered whatever its position and the others are shown to be still empty.
    for (const WideString& text : scratch.m_texts) {
        EXPECT_TRUE(text.isEmpty());
    }
    for (const Array<WideString>* list : {&scratch.m_oldNames, &scratch.m_newNames, &scratch.m_nameMapOrder,
                                          &scratch.m_sourceMembers, &scratch.m_previousMembers}) {
        EXPECT_EQ(list->getSize(), 0u);
    }
    EXPECT_EQ(scratch.m_targets.getCount(), 0u);
    EXPECT_EQ(scratch.m_nameMap.getCount(), 0u);
    EXPECT_EQ(scratch.m_targetParameters.getCount(), 0u);
    // The flags held 0x18 and must return to the value-initialised state, that is zero. The count
    // and the renaming mark were also set to something else beforehand, so leaving them untouched
    // would fail.
    EXPECT_EQ(scratch.m_copyFlags, CopyParamGroupFlags{});
    EXPECT_EQ(scratch.m_count, 0u);
    EXPECT_FALSE(scratch.m_renaming);
    // clear() gave up the record's reference and nothing more. One release too many would have
    // destroyed the probe and made this 1, and the holder would later release an object that no
    // longer exists.
    EXPECT_EQ(objects.destroyed, 0) << "the test still holds its own reference";
}

}  // namespace
}  // namespace kestrel
