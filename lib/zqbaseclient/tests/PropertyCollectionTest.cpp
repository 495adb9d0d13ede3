// Tests of CPropertyCollection: defining under the read-only rules, lookups, renaming, reordering,
// copying and moving between collections, names that reach other nodes, and the binary form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqcore/MemoryByteStream.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::bytesOf;
using zqtest::namesOf;
using kestrel::Array;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::MetaDataFlags;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t kReadOnly = MetaDataFlags::ReadOnly;

Ptr<CPropertyCollection> makeCollection(std::initializer_list<const char16_t*> names = {}) {
    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    for (const char16_t* name : names) {
        collection->define(name, name, 0);
    }
    return collection;
}

std::string textOf(const iProperty* property) {
    WideString text;
    property->getValue().getString(text);
    return narrow(text.c_str());
}

bool isReadOnly(iProperty* property) { return property->getInfo()->getMetaDataFlags().isSet(kReadOnly); }

using kestrel::test::raised;

Array<WideString> listOf(std::initializer_list<const char16_t*> names) {
    Array<WideString> list;
    for (const char16_t* name : names) {
        list.add(WideString(name));
    }
    return list;
}

std::string failureReading(kestrel::Object& object, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return raised([&] { object.deserialize(in); });
}

// A node of a small tree whose properties are a real collection owned by the node, so that names
// beginning with "/" resolve through the tree.
class TreeNode final : public kestrel::test::UnusedNode {
public:
    static TreeNode* make(const char16_t* name) { return new TreeNode(name); }
    void deleteInstance() override { delete this; }

    TreeNode* addChild(const char16_t* name) {
        TreeNode* child = make(name);
        m_children.add(Ptr<kestrel::iNode>(child));
        child->m_parent = this;
        return child;
    }
    CPropertyCollection& props() { return *m_properties; }

    bool hasProperties() const override { return true; }
    iPropertyCollection* getProperties() override { return m_properties.get(); }
    const iPropertyCollection* getProperties() const override { return m_properties.get(); }
    const char16_t* getName() const override { return m_name.c_str(); }
    const kestrel::iNode* findParent() const override { return m_parent; }
    kestrel::iNode* findParent() override { return m_parent; }
    const kestrel::iNode* getRoot() const override { return m_parent == nullptr ? this : m_parent->getRoot(); }
    kestrel::iNode* getRoot() override { return m_parent == nullptr ? this : m_parent->getRoot(); }
    std::uint32_t getNumberOfChildren() const override { return m_children.getSize(); }
    const kestrel::iNode* getChildAt(std::uint32_t index) const override { return m_children[index].get(); }
    kestrel::iNode* getChildAt(std::uint32_t index) override { return m_children[index].get(); }

private:
    explicit TreeNode(const char16_t* name) : m_name(name), m_properties(CPropertyCollection::newInstance()) {
        m_properties->_setOwner(this);
    }
    ~TreeNode() override { m_properties->_setOwner(nullptr); }

    WideString m_name;
    TreeNode* m_parent = nullptr;
    Array<Ptr<kestrel::iNode>> m_children;
    Ptr<CPropertyCollection> m_properties;
};

// root (title)
//   Settings (Colour, Size)
//   Other (note)
struct SettingsTree {
    SettingsTree() {
        root->props().define(u"title", u"t", 0);
        settings->props().define(u"Colour", u"red", 0);
        settings->props().define(u"Size", 3.0, 0);
        other->props().define(u"note", u"n", 0);
    }
    Ptr<TreeNode> root{TreeNode::make(u"root")};
    TreeNode* settings = root->addChild(u"Settings");
    TreeNode* other = root->addChild(u"Other");
};

// ---- Defining and the read-only rules

TEST(PropertyCollection, DefineFindsNamesWithAToZFolded) {
    Ptr<CPropertyCollection> collection = makeCollection();
    iProperty* width = collection->define(u"Width", 2.0, 0);
    EXPECT_EQ(collection->find(u"width"), width);
    EXPECT_EQ(collection->get(u"WIDTH"), width);
    EXPECT_EQ(collection->getIndex(u"WIDTH"), 0u);
    EXPECT_TRUE(collection->isDefined(u"wIdTh"));
    EXPECT_EQ(collection->define(u"WIDTH", 3.0, 0), width) << "an existing name is updated, not added";
    EXPECT_EQ(collection->getSize(), 1u);
    EXPECT_DOUBLE_EQ(width->getValue().getDouble(), 3.0);
    EXPECT_EQ(narrow(width->getName()), "Width");
}

TEST(PropertyCollection, DefineFollowsTheReadOnlyRules) {
    using Define = std::function<iProperty*(CPropertyCollection&, std::uint32_t)>;
    const Define number2 = [](CPropertyCollection& c, std::uint32_t o) { return c.define(u"p", 2.0, o); };
    const Define number1 = [](CPropertyCollection& c, std::uint32_t o) { return c.define(u"p", 1.0, o); };
    const Define textB = [](CPropertyCollection& c, std::uint32_t o) { return c.define(u"p", u"b", o); };
    const Define textA = [](CPropertyCollection& c, std::uint32_t o) { return c.define(u"p", u"a", o); };
    const Define value7 = [](CPropertyCollection& c, std::uint32_t o) {
        return c.define(u"p", kestrel::IntegerValue(7), o);
    };
    const Define flagsOnly = [](CPropertyCollection& c, std::uint32_t o) { return c.define(u"p", o); };
    constexpr std::uint32_t kOverride = CPropertyCollection::DEFINE_OVERRIDE_READ_ONLY;
    const std::string refused = "Read-only property p cannot be updated";

    struct Case {
        Define first;  // defines p
        std::uint32_t firstOptions;
        Define second;  // then changes it
        std::uint32_t secondOptions;
        std::string message;
        const char* value;  // p's text afterwards
        bool readOnly;      // p's read-only bit afterwards
        const char* proves;
    };
    const Case cases[] = {
        {number1, 0, number2, 0, "", "2", false, "a plain property takes a new number"},
        {number1, kReadOnly, number2, 0, refused, "1", true, "a read-only number refuses another number"},
        {number1, kReadOnly, number1, 0, "", "1", true, "a read-only number accepts an equal number"},
        {textA, kReadOnly, textB, 0, refused, "a", true, "a read-only text refuses another text"},
        {textA, kReadOnly, textA, 0, "", "a", true, "a read-only text accepts an equal text"},
        {textA, kReadOnly, number2, 0, refused, "a", true, "a read-only text refuses any number"},
        {textA, kReadOnly, value7, 0, refused, "a", true, "a read-only property refuses a value"},
        {number1, kReadOnly, number2, kOverride, "", "2", true, "the override writes and keeps it read-only"},
        {textA, kReadOnly, value7, kOverride, "", "7", true, "the override works for values"},
        {textA, kReadOnly, textB, kOverride | 0x8, "", "b", false, "a flags byte replaces the word after the write"},
        {textA, kReadOnly, textB, kReadOnly, refused, "a", true, "the flags byte alone does not override"},
        {textA, 0, flagsOnly, 0, "Property p already exists\n", "a", false, "define without a value needs a new name"},
        {textA, kReadOnly, flagsOnly, kOverride, "Property p already exists\n", "a", true,
         "the override does not let define without a value replace"},
    };
    for (const Case& c : cases) {
        Ptr<CPropertyCollection> collection = makeCollection();
        iProperty* p = c.first(*collection, c.firstOptions);
        ASSERT_EQ(isReadOnly(p), (c.firstOptions & kReadOnly) != 0) << c.proves;
        EXPECT_EQ(raised([&] { c.second(*collection, c.secondOptions); }), c.message) << c.proves;
        EXPECT_EQ(textOf(p), c.value) << c.proves;
        EXPECT_EQ(isReadOnly(p), c.readOnly) << c.proves;
        EXPECT_EQ(collection->getSize(), 1u) << c.proves;
    }
}

TEST(PropertyCollection, RefusedReadOnlyWriteRaisesThePropertyAccessKind) {
    Ptr<CPropertyCollection> collection = makeCollection();
    collection->define(u"p", u"a", kReadOnly);
    EXPECT_THROW(collection->define(u"p", u"b", 0), kestrel::PropertyAccessException);
}

TEST(PropertyCollection, FlagsByteBecomesTheWholeWordOfADefinedProperty) {
    Ptr<CPropertyCollection> collection = makeCollection();
    iProperty* p = collection->define(u"p", 0x0A);
    EXPECT_TRUE(p->hasNullValue());
    EXPECT_EQ(p->getInfo()->getMetaDataFlags().getWord() & ~MetaDataFlags::NameUncounted, 0x0Au);
    collection->define(u"p", u"x", CPropertyCollection::DEFINE_OVERRIDE_READ_ONLY | 0x08);
    EXPECT_EQ(p->getInfo()->getMetaDataFlags().getWord() & ~MetaDataFlags::NameUncounted, 0x08u);
    collection->define(u"p", u"y", 0);
    EXPECT_EQ(p->getInfo()->getMetaDataFlags().getWord() & ~MetaDataFlags::NameUncounted, 0x08u)
        << "flags 0 leave the word alone";
}

// ---- Lookups and indexes

TEST(PropertyCollection, MissingNamesAndIndexesAreRefusedWithTheirMessages) {
    Ptr<CPropertyCollection> collection = makeCollection({u"a", u"b"});
    EXPECT_EQ(raised([&] { collection->get(u"x"); }), "Property 'x' not found");
    EXPECT_EQ(raised([&] { collection->getIndex(u"x"); }), "Property x not found");
    EXPECT_EQ(collection->findIndex(u"x"), -1);
    EXPECT_EQ(collection->find(u"x"), nullptr);
    const std::string badIndex = "An invalid index value (2) has been detected; legal values are between 0 and 1";
    EXPECT_EQ(raised([&] { collection->get(2u); }), badIndex);
    EXPECT_EQ(raised([&] { collection->remove(2u); }), badIndex);
    EXPECT_EQ(raised([&] { collection->reorderProperty(2, 0); }), badIndex);
    EXPECT_THROW(collection->get(2u), kestrel::InvalidIndexException);
    EXPECT_EQ(namesOf(*collection), "a,b");
}

TEST(PropertyCollection, RemovalByNameAndIndexAndTheIndexFromTheTenthProperty) {
    Ptr<CPropertyCollection> collection =
        makeCollection({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"});
    EXPECT_TRUE(collection->remove(u"B"));
    EXPECT_TRUE(collection->remove(u"d"));
    EXPECT_FALSE(collection->remove(u"d"));
    EXPECT_FALSE(collection->remove(u"/a")) << "a free collection does not resolve locations";
    collection->remove(0u);
    EXPECT_EQ(namesOf(*collection), "c,e,f,g,h,i,j,k,l");
    EXPECT_EQ(collection->getIndex(u"L"), 8u);
    collection->reorderProperty(8, 0);
    EXPECT_EQ(collection->getIndex(u"l"), 0u);
    EXPECT_EQ(collection->getIndex(u"k"), 8u);
    collection->removeAll();
    EXPECT_EQ(collection->getSize(), 0u);
    EXPECT_EQ(collection->find(u"c"), nullptr);
}

TEST(PropertyCollection, RemovedPropertiesNoLongerPointToTheCollection) {
    Ptr<CPropertyCollection> collection = makeCollection({u"a", u"b", u"c"});
    Ptr<CProperty> a(static_cast<CProperty*>(collection->get(u"a")));
    Ptr<CProperty> b(static_cast<CProperty*>(collection->get(u"b")));
    Ptr<CProperty> c(static_cast<CProperty*>(collection->get(u"c")));
    collection->remove(u"a");
    collection->remove(0u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(c->getParent(), collection.get());
    collection = static_cast<CPropertyCollection*>(nullptr);
    EXPECT_EQ(c->getParent(), nullptr) << "the collection went back to its pool";
    // A property that outlived its collection can still be renamed on its own.
    c->SetName(u"free");
    EXPECT_EQ(narrow(c->getName()), "free");
}

TEST(PropertyCollection, HierarchicalNamesSplitAtTheLastSlash) {
    struct Case {
        const char16_t* name;
        bool hierarchical;
        const char* location;
        const char* leaf;
    };
    const Case cases[] = {
        {u"/Settings/Colour", true, "/Settings", "Colour"},
        {u"/Colour", true, "", "Colour"},
        {u"//Colour", true, "//*", "Colour"},
        {u"/a/b/", true, "/a/b", ""},
        {u"a/b", false, "", ""},
        {u"", false, "", ""},
        {nullptr, false, "", ""},
    };
    for (const Case& c : cases) {
        WideString location;
        WideString leaf;
        EXPECT_EQ(CPropertyCollection::IsHierarchicalProperty(c.name, location, leaf), c.hierarchical)
            << narrow(c.name);
        EXPECT_EQ(narrow(location.c_str()), c.location) << narrow(c.name);
        EXPECT_EQ(narrow(leaf.c_str()), c.leaf) << narrow(c.name);
    }
}

TEST(PropertyCollection, NamesBeginningWithSlashReachOtherNodesThroughTheOwner) {
    SettingsTree tree;
    CPropertyCollection& others = tree.other->props();
    EXPECT_EQ(others.find(u"/Settings/colour"), tree.settings->props().find(u"Colour"));
    EXPECT_EQ(others.findIndex(u"/Settings/Size"), 1);
    EXPECT_EQ(others.find(u"/Settings/missing"), nullptr);
    EXPECT_EQ(others.find(u"/Nowhere/Colour"), nullptr);
    EXPECT_EQ(others.find(u"../title"), nullptr) << "only names beginning with / are locations";

    iProperty* defined = others.define(u"/Settings/Width", 4.0, CPropertyCollection::DEFINE_HIERARCHICAL | kReadOnly);
    EXPECT_EQ(tree.settings->props().find(u"width"), defined);
    EXPECT_TRUE(isReadOnly(defined));
    EXPECT_EQ(others.getSize(), 1u);
    EXPECT_EQ(raised([&] { others.define(u"/Nowhere/x", 1.0, CPropertyCollection::DEFINE_HIERARCHICAL); }),
              "Failed to find hierarchical location \"/Nowhere\"\n");
    // Without the option the name is an ordinary one.
    others.define(u"/Settings/Plain", 1.0, 0);
    EXPECT_EQ(others.getIndex(u"/Settings/Plain"), 1u);

    EXPECT_TRUE(others.remove(u"/Settings/Size"));
    EXPECT_EQ(namesOf(tree.settings->props()), "Colour,Width");

    // Without an owner nothing is looked up.
    others._setOwner(nullptr);
    EXPECT_EQ(others.find(u"/Settings/Colour"), nullptr);
    EXPECT_FALSE(others.remove(u"/Settings/Colour"));
    EXPECT_EQ(namesOf(tree.settings->props()), "Colour,Width");
}

// ---- Renaming

TEST(PropertyCollection, RenameChecksItsSourceAndDestination) {
    struct Case {
        const char16_t* from;
        const char16_t* to;
        std::string message;
        const char* order;
        const char* proves;
    };
    const Case cases[] = {
        {u"a", u"z", "", "z,b", "a plain rename keeps the position"},
        {u"a", u"A", "", "A,b", "a change of case is allowed onto its own name"},
        {u"a", u"a", "", "a,b", "the same name changes nothing"},
        {u"a", u"b", "Destination property b already exists, cannot rename source property a", "a,b",
         "another property's name is refused"},
        {u"a", u"B", "Destination property B already exists, cannot rename source property a", "a,b",
         "also when it differs in case"},
        {u"x", u"y", "Source property x not found to rename", "a,b", "the source must exist"},
        {u"a", u"  ", "Source property a cannot be renamed to empty text", "a,b", "blanks are no name"},
        {u"a", nullptr, "Source property a cannot be renamed to empty text", "a,b", "nor is a missing one"},
        {nullptr, u"z", "", "a,b", "a missing source changes nothing"},
        {u"a", u" z ", "", " z ,b", "the name is kept as passed"},
    };
    for (const Case& c : cases) {
        Ptr<CPropertyCollection> collection = makeCollection({u"a", u"b"});
        EXPECT_EQ(raised([&] { collection->rename(c.from, c.to); }), c.message) << c.proves;
        EXPECT_EQ(namesOf(*collection), c.order) << c.proves;
    }
}

TEST(PropertyCollection, RenameKeepsTheNameIndexCurrent) {
    Ptr<CPropertyCollection> collection =
        makeCollection({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"});
    ASSERT_EQ(collection->getIndex(u"j"), 9u);
    collection->rename(u"c", u"Moved");
    EXPECT_EQ(collection->findIndex(u"c"), -1);
    EXPECT_EQ(collection->getIndex(u"moved"), 2u);
    // Renaming through the property goes through its collection as well.
    static_cast<CProperty*>(collection->get(u"d"))->SetName(u"Dee");
    EXPECT_EQ(collection->getIndex(u"DEE"), 3u);
    EXPECT_EQ(raised([&] { static_cast<CProperty*>(collection->get(u"e"))->SetName(u"moved"); }),
              "Cannot rename property 'e' to 'moved'.  That name already exists in the parent property collection");
}

TEST(PropertyCollection, RenameMovesTheValueBetweenNodes) {
    SettingsTree tree;
    CPropertyCollection& others = tree.other->props();
    tree.settings->props().get(u"Colour")->getInfo()->getMetaDataFlags().set(0x8);

    // From another node to this one: only the value moves.
    others.rename(u"/Settings/Colour", u"tint");
    EXPECT_EQ(textOf(others.get(u"tint")), "red");
    EXPECT_FALSE(others.get(u"tint")->getInfo()->getMetaDataFlags().isSet(0x8));
    EXPECT_EQ(namesOf(tree.settings->props()), "Size");

    // From this node to another.
    others.rename(u"note", u"/Settings/remark");
    EXPECT_EQ(textOf(tree.settings->props().get(u"remark")), "n");
    EXPECT_EQ(others.find(u"note"), nullptr);

    // Within another node: that node renames in place.
    others.rename(u"/Settings/Size", u"/Settings/Extent");
    EXPECT_EQ(namesOf(tree.settings->props()), "Extent,remark");

    EXPECT_EQ(raised([&] { others.rename(u"/Settings/Extent", u"/Settings/Remark"); }),
              "Destination property /Settings/Remark already exists, cannot rename source property /Settings/Extent");
    EXPECT_EQ(raised([&] { others.rename(u"/Nowhere/x", u"y"); }), "Source property /Nowhere/x not found to rename");
    EXPECT_EQ(raised([&] { others.rename(u"tint", u"/Settings/"); }),
              "Source property tint cannot be renamed to empty text");
}

// ---- Reordering and keeping

TEST(PropertyCollection, ReorderAndKeepPutNamedPropertiesFirst) {
    struct Case {
        bool keep;
        std::vector<const char16_t*> names;
        bool defineMissing;
        const char* order;
        const char* proves;
    };
    const Case cases[] = {
        {false, {}, false, "a,b,c", "reorder with no names changes nothing"},
        {true, {}, false, "", "keep with no names empties the collection"},
        {false, {u"c", u"x", u"a"}, false, "c,a,b", "reorder skips absent names"},
        {false, {u"c", u"x", u"a"}, true, "c,x,a,b", "reorder defines absent names"},
        {true, {u"C", u"a"}, false, "c,a", "keep drops the others"},
        {true, {u"c", u"x"}, true, "c,x", "keep defines absent names"},
    };
    for (const Case& c : cases) {
        Ptr<CPropertyCollection> collection = makeCollection({u"a", u"b", u"c"});
        Array<WideString> names;
        for (const char16_t* name : c.names) {
            names.add(WideString(name));
        }
        if (c.keep) {
            collection->keep(names, c.defineMissing);
        } else {
            collection->reorder(names, c.defineMissing);
        }
        EXPECT_EQ(namesOf(*collection), c.order) << c.proves;
    }
}

TEST(PropertyCollection, ReorderAndKeepWorkOnOneListOnly) {
    SettingsTree tree;
    tree.settings->props().define(u"Shape", u"s", 0);
    CPropertyCollection& others = tree.other->props();
    others.reorder(listOf({u"/Settings/Shape", u"/Settings/size"}), false);
    EXPECT_EQ(namesOf(tree.settings->props()), "Shape,Size,Colour");
    others.keep(listOf({u"/Settings/Colour"}), false);
    EXPECT_EQ(namesOf(tree.settings->props()), "Colour");
    EXPECT_EQ(namesOf(others), "note");

    EXPECT_EQ(raised([&] { others.reorder(listOf({u"note", u"/Settings/Colour"}), false); }),
              "All properties for reorder must be on the same property list");
    EXPECT_EQ(raised([&] { others.keep(listOf({u"/Settings/Colour", u"note"}), false); }),
              "All properties for keep must be on the same property list");
    EXPECT_EQ(raised([&] { others.keep(listOf({u"/Nowhere/x"}), false); }),
              "Cannot find hierarchical location \"/Nowhere\"");
    EXPECT_EQ(namesOf(others), "note");
    EXPECT_EQ(namesOf(tree.settings->props()), "Colour");
}

// ---- Copying, moving and merging collections

TEST(PropertyCollection, AssignFromReplacingMakesAnIndependentDeepCopy) {
    Ptr<CPropertyCollection> source = makeCollection({u"a", u"b"});
    source->get(u"a")->getInfo()->getMetaData()->define(u"unit", u"mm", 0);
    Ptr<CPropertyCollection> target = makeCollection({u"old"});

    target->assignFrom(source.get(), true);
    EXPECT_EQ(namesOf(*target), "a,b");
    EXPECT_EQ(bytesOf(*target), bytesOf(*source));
    EXPECT_NE(target->get(u"a"), source->get(u"a"));
    EXPECT_EQ(static_cast<CProperty*>(target->get(u"a"))->getParent(), target.get());
    source->get(u"a")->setValue(u"changed");
    EXPECT_EQ(textOf(target->get(u"a")), "a");
    target->assignFrom(target.get(), true);
    EXPECT_EQ(namesOf(*target), "a,b") << "assigning a collection to itself changes nothing";
}

TEST(PropertyCollection, CopyingValuesNeverUnlocksAReadOnlyDestination) {
    Ptr<CPropertyCollection> source = makeCollection();
    source->define(u"p", u"same", 0);
    source->define(u"q", u"new", 0x8);
    Ptr<CPropertyCollection> target = makeCollection();
    target->define(u"p", u"same", kReadOnly);

    target->assignFrom(source.get(), false);
    EXPECT_TRUE(isReadOnly(target->get(u"p"))) << "the source's flags do not clear the destination's read-only bit";
    EXPECT_TRUE(target->get(u"q")->getInfo()->getMetaDataFlags().isSet(0x8)) << "a new property takes the flags";
    EXPECT_EQ(namesOf(*target), "p,q");

    source->define(u"p", u"other", 0);
    EXPECT_EQ(raised([&] { target->assignFrom(source.get(), false); }), "Read-only property p cannot be updated");
    EXPECT_EQ(textOf(target->get(u"p")), "same");
    EXPECT_TRUE(isReadOnly(target->get(u"p")));

    // Appending a new property copies its metadata; a read-only one here stays so.
    Ptr<CPropertyCollection> appended = makeCollection();
    appended->define(u"q", u"mine", kReadOnly);
    EXPECT_EQ(raised([&] { appended->appendFrom(source.get()); }), "Read-only property q cannot be updated");
    EXPECT_TRUE(isReadOnly(appended->get(u"q")));
}

TEST(PropertyCollection, AttachFromMovesThePropertiesInReverseOrder) {
    Ptr<CPropertyCollection> source = makeCollection({u"p", u"q", u"r"});
    iProperty* p = source->get(u"p");
    Ptr<CPropertyCollection> target = makeCollection({u"x", u"Q"});

    target->attachFrom(source.get(), false);
    EXPECT_EQ(source->getSize(), 0u);
    EXPECT_EQ(namesOf(*target), "x,r,q,p") << "q replaced Q";
    EXPECT_EQ(target->get(u"p"), p) << "the same objects move";
    EXPECT_EQ(static_cast<CProperty*>(p)->getParent(), target.get());

    Ptr<CPropertyCollection> again = makeCollection({u"old"});
    again->attachFrom(target.get(), true);
    EXPECT_EQ(namesOf(*again), "p,q,r,x");
    again->attachFrom(again.get(), true);
    EXPECT_EQ(namesOf(*again), "p,q,r,x") << "attaching a collection to itself keeps it";
}

TEST(PropertyCollection, AppendFromAppendsToEqualNamesAndDefinesTheRest) {
    Ptr<CPropertyCollection> source = makeCollection();
    source->define(u"list", u"b", 0);
    source->define(u"new", u"n", 0x8);
    Ptr<CPropertyCollection> target = makeCollection();
    target->define(u"LIST", u"a", 0);

    target->appendFrom(source.get());
    EXPECT_EQ(namesOf(*target), "LIST,new");
    const auto* list = static_cast<const kestrel::StringArrayValue*>(
        target->get(u"list")->getValue().findAs(kestrel::StringArrayValue::Tag()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getSize(), 2u);
    EXPECT_TRUE(target->get(u"new")->getInfo()->getMetaDataFlags().isSet(0x8));
}

TEST(PropertyCollection, CopyingFromNothingIsRefused) {
    Ptr<CPropertyCollection> collection = makeCollection({u"a"});
    for (const auto& copy : std::vector<std::function<void()>>{
             [&] { collection->assignFrom(nullptr, true); },
             [&] { collection->attachFrom(nullptr, false); },
             [&] { collection->appendFrom(nullptr); },
         }) {
        EXPECT_EQ(raised(copy), "Source collection is NULL");
    }
    EXPECT_EQ(namesOf(*collection), "a");
}

// ---- Binary form and lifecycle

TEST(PropertyCollection, EmptyCollectionIsItsVersionThenTheStorage) {
    Ptr<CPropertyCollection> collection = makeCollection();
    // 100 as a one-byte integer, 27390 as a two-byte integer, the raw byte 1, the count 0.
    const Bytes expected = {0x01, 0x64, 0x02, 0xFE, 0x6A, 0x01, 0x00};
    EXPECT_EQ(bytesOf(*collection), expected);

    Ptr<CPropertyCollection> read = makeCollection({u"dropped"});
    EXPECT_EQ(failureReading(*read, expected), "");
    EXPECT_EQ(read->getSize(), 0u);
    EXPECT_EQ(failureReading(*read, {0x02, 0xFE, 0x6A, 0x01, 0x00}), "Deserialization version mismatch (27390 , 100)");
}

TEST(PropertyCollection, CollectionsRoundTripByteForByte) {
    Ptr<CPropertyCollection> collection = makeCollection({u"name", u"_hidden"});
    collection->define(u"Width", 2.5, kReadOnly);
    collection->define(u"count", kestrel::IntegerValue(-40000), 0);
    collection->define(u"empty", 0);
    collection->get(u"name")->getInfo()->getMetaData()->define(u"unit", u"mm", 0);
    collection->remove(u"_hidden");
    const Bytes written = bytesOf(*collection);

    Ptr<CPropertyCollection> read = makeCollection();
    ASSERT_EQ(failureReading(*read, written), "");
    EXPECT_EQ(namesOf(*read), "name,Width,count,empty");
    EXPECT_EQ(bytesOf(*read), written);
    EXPECT_TRUE(isReadOnly(read->get(u"width")));
    EXPECT_EQ(read->get(u"count")->getValue().getInteger(), -40000);

    // The named subset, in the order of the names.
    Array<WideString> names = listOf({u"count", u"NAME"});
    zqMemoryByteOutputStream subset;
    static_cast<const iPropertyCollection&>(*collection).internalSerialize(subset, &names);
    const Array<unsigned char>& subsetBytes = subset.getBytes();
    Ptr<CPropertyCollection> partial = makeCollection();
    ASSERT_EQ(failureReading(*partial, Bytes(&subsetBytes[0], &subsetBytes[0] + subsetBytes.getSize())), "");
    EXPECT_EQ(namesOf(*partial), "count,name");
}

// A collection large enough for a name index is indexed as it is read: every name, folded, finds
// its own slot, a name of the contents read over is gone, and the index follows later edits. A read
// that stops part way leaves the properties read so far, each found where it stands.
TEST(PropertyCollection, ALargeCollectionReadFindsEveryNameAtItsSlot) {
    constexpr int kNames = 40;
    Ptr<CPropertyCollection> collection = makeCollection();
    WideString name;
    for (int i = 0; i < kNames; ++i) {
        name.format(u"Name%d", i);
        collection->define(name.c_str(), i, 0);
    }
    const Bytes written = bytesOf(*collection);

    Ptr<CPropertyCollection> read = makeCollection(
        {u"old0", u"old1", u"old2", u"old3", u"old4", u"old5", u"old6", u"old7", u"old8", u"old9", u"old10"});
    ASSERT_EQ(read->findIndex(u"OLD7"), 7) << "the contents read over had an index";
    ASSERT_EQ(failureReading(*read, written), "");
    EXPECT_EQ(read->findIndex(u"old7"), -1);
    for (int i = 0; i < kNames; ++i) {
        name.format(u"NAME%d", i);
        EXPECT_EQ(read->findIndex(name.c_str()), i) << narrow(name.c_str());
    }
    EXPECT_EQ(bytesOf(*read), written);
    ASSERT_TRUE(read->remove(u"name5"));
    read->define(u"added", 1, 0);
    EXPECT_EQ(read->findIndex(u"Name6"), 5);
    EXPECT_EQ(read->findIndex(u"Name5"), -1);
    EXPECT_EQ(read->findIndex(u"ADDED"), kNames - 1);

    // Cut inside the 21st property: the first 20 stay, each at its own slot.
    Ptr<CPropertyCollection> twenty = makeCollection();
    for (int i = 0; i < 20; ++i) {
        name.format(u"Name%d", i);
        twenty->define(name.c_str(), i, 0);
    }
    const Bytes cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(bytesOf(*twenty).size() + 3));
    Ptr<CPropertyCollection> partial = makeCollection();
    EXPECT_NE(failureReading(*partial, cut), "");
    ASSERT_EQ(partial->getSize(), 20u);
    for (int i = 0; i < 20; ++i) {
        name.format(u"name%d", i);
        EXPECT_EQ(partial->findIndex(name.c_str()), i) << narrow(name.c_str());
    }
    EXPECT_EQ(partial->findIndex(u"Name20"), -1);
}

TEST(PropertyCollection, HostileStorageFormsFailCleanly) {
    const std::string tag = "Veltrane.data.PropertyCollectionData";
    Bytes otherClass = {0x01, 0x64, 0x02, 0xFE, 0x6A, 0x00, 0x01, static_cast<unsigned char>(tag.size() + 1)};
    otherClass.insert(otherClass.end(), tag.begin(), tag.end());
    otherClass.push_back(0x00);
    const Bytes hugeCount = {0x01, 0x64, 0x02, 0xFE, 0x6A, 0x01, 0x03, 0xFF, 0xFF, 0xFF, 0x7F};
    for (const Bytes& form : {otherClass, hugeCount}) {
        Ptr<CPropertyCollection> read = makeCollection();
        EXPECT_NE(failureReading(*read, form), "");
        EXPECT_EQ(read->getSize(), 0u);
    }
}

TEST(PropertyCollection, ClonesAreIndependentAndLiveCollectionsAreNotReturned) {
    Ptr<CPropertyCollection> collection = makeCollection({u"a"});
    kestrel::ObjPtr<kestrel::Object> copy(collection->clone());
    auto* cloned = static_cast<CPropertyCollection*>(copy->findAs(CPropertyCollection::Tag()));
    ASSERT_NE(cloned, nullptr);
    cloned->define(u"b", 1.0, 0);
    EXPECT_EQ(namesOf(*collection), "a");
    EXPECT_EQ(namesOf(*cloned), "a,b");
    EXPECT_EQ(static_cast<CProperty*>(cloned->get(u"a"))->getParent(), cloned);
    EXPECT_EQ(raised([&] { collection->deleteInstance(); }),
              "Tried to deleteInstance() an object with nonzero ref count: 1\n");
    EXPECT_EQ(namesOf(*collection), "a");
}

TEST(PropertyCollection, PooledCollectionsComeBackEmptyAndWithoutOwner) {
    SettingsTree tree;
    CPropertyCollection* first = CPropertyCollection::newInstance();
    first->addRef();
    first->define(u"a", 1.0, 0);
    first->_setOwner(tree.root.get());
    first->release();
    Ptr<CPropertyCollection> next(CPropertyCollection::newInstance());
    EXPECT_EQ(next->getSize(), 0u);
    EXPECT_EQ(next->findOwner(), nullptr);
    EXPECT_EQ(next->getData()->GetPropertyCollection(), next.get());
    EXPECT_EQ(bytesOf(*next), (Bytes{0x01, 0x64, 0x02, 0xFE, 0x6A, 0x01, 0x00}));
}

}  // namespace
