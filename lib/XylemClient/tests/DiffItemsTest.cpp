// The difference items: what each setter sequence leaves (kind, ids, port, lists), copies, the
// identities and refusals of the classes and interfaces, the display parts of parameter items, the
// texts of component and protocol items byte for byte, and items of the designer's own classes
// read through the interfaces.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ComponentDiffItem.h"
#include "DiffTestSupport.h"
#include "ParameterDiffItem.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "XylemClient/ProtocolDiffItem.h"
#include "kestrel/Class.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

using kestrel::CProtocolDiffItem;
using kestrel::iComponentDiffItem;
using kestrel::iParameterDiffItem;
using kestrel::iProtocolDiffItem;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::raised;
using PKind = iParameterDiffItem::ParameterDiffItemType;

// The id a fresh item starts with. The texts also use it for the protocol itself, where it prints
// as -1.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The three makers hold the new item through its interface, so the tests call it as other code
// would and not through the concrete class.
Ptr<iComponentDiffItem> componentItem() { return Ptr<iComponentDiffItem>(CComponentDiffItem::newInstance()); }
Ptr<iParameterDiffItem> parameterItem() { return Ptr<iParameterDiffItem>(CParameterDiffItem::newInstance()); }
Ptr<iProtocolDiffItem> protocolItem() { return Ptr<iProtocolDiffItem>(CProtocolDiffItem::newInstance()); }

// A copy made by clone, as an item of the same interface.
template <class I>
Ptr<I> cloned(const I& item) {
    // getAs turns the copy into a pointer of the wanted interface before the cast. The Ptr then
    // takes the first reference, which is why a copy can be checked for a count of 1.
    return Ptr<I>(static_cast<I*>(item.clone()->getAs(I::Tag())));
}

// Exactly one entry, so that a size of 1 or 0 in an item tells whether the list was kept or
// emptied.
iProtocolDiffItem::ComponentDiffs oneComponentDiff() {
    iProtocolDiffItem::ComponentDiffs list;
    list.add(componentItem())->SetNewParameter(u"P");
    return list;
}

// The counterpart for the subprotocol list, also with one entry.
iProtocolDiffItem::ProtocolDiffs oneProtocolDiff() {
    iProtocolDiffItem::ProtocolDiffs list;
    list.add(protocolItem())->SetNewComponent(4);
    return list;
}

// ---- Setter sequences

struct SetterCase {
    // Shown through SCOPED_TRACE, so a failing row of the table can be told from the others.
    const char* proves;
    // The setters to run, in order, on a fresh item. The order is part of the case, because a
    // setter's effect depends on the kind and id already there.
    std::function<void(iProtocolDiffItem&)> calls;
    // The expected number from GetType, written out so that a renumbered enumeration fails the
    // test.
    int kind;
    std::uint32_t id;
    // Stays kNone unless a pipe or a branch order change set it.
    std::uint32_t destination;
    std::uint32_t port;
    // Expected size of the component list; the next field is the same for the subprotocol list.
    std::uint32_t componentDiffs;
    std::uint32_t subprotocolDiffs;
};

// Pins how setters combine. For the same id, findings on component, type and subprotocol merge
// into one kind and keep each other's lists. For another id, the new finding wins and the other
// list is emptied.
TEST(ProtocolDiffItem, SetterSequencesGiveTheCombinedKindIdsPortAndLists) {
    const auto comps = oneComponentDiff();
    const auto subs = oneProtocolDiff();
    // An empty list is what separates kind 12, a change of type alone, from kind 11, a change of
    // type with nested differences.
    const iProtocolDiffItem::ProtocolDiffs none;
    const SetterCase cases[] = {
        {"a fresh item", [](iProtocolDiffItem&) {}, 0, kNone, kNone, 0, 0, 0},
        {"component then subprotocol of the same id: 5 with both",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponent(5, comps); i.SetModifiedSubprotocol(5, subs); }, 5, 5, kNone, 0, 1, 1},
        {"subprotocol then component of the same id: 5 keeping the subprotocol diffs",
         [&](iProtocolDiffItem& i) { i.SetModifiedSubprotocol(5, subs); i.SetModifiedComponent(5, comps); }, 5, 5, kNone, 0, 1, 1},
        {"kind 4 of id 6, then component 5: 3 for 5 with the subprotocol diffs emptied",
         [&](iProtocolDiffItem& i) { i.SetModifiedSubprotocol(6, subs); i.SetModifiedComponent(5, comps); }, 3, 5, kNone, 0, 1, 0},
        {"kind 5 stays 5 under another component finding of its id",
         [&](iProtocolDiffItem& i) {
             // The kinds run 3, 5, 5, 5: repeating a finding for the same id must neither lower
             // the combined kind nor append to the lists, which stay at one entry each.
             i.SetModifiedComponent(5, comps);
             i.SetModifiedSubprotocol(5, subs);
             i.SetModifiedComponent(5, comps);
             i.SetModifiedSubprotocol(5, subs);
         }, 5, 5, kNone, 0, 1, 1},
        {"kind 3, then an empty component type of its id: 12 keeping the component diffs",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponent(7, comps); i.SetModifiedComponentType(7, none); }, 12, 7, kNone, 0, 1, 0},
        {"then a non-empty subprotocol of its id: 11 keeping both",
         [&](iProtocolDiffItem& i) {
             // The kinds run 3, 12, 11. This is the sequence CompareSubprotocols records for a
             // component whose parameters, type and content all differ.
             i.SetModifiedComponent(7, comps);
             i.SetModifiedComponentType(7, none);
             i.SetModifiedSubprotocol(7, subs);
         }, 11, 7, kNone, 0, 1, 1},
        {"kind 12 and an empty subprotocol list stays 12",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponentType(7, none); i.SetModifiedSubprotocol(7, none); }, 12, 7, kNone, 0, 0, 0},
        {"component type with a list on a fresh item: 11",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponentType(7, subs); }, 11, 7, kNone, 0, 0, 1},
        {"component type of another id empties the component diffs",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponent(8, comps); i.SetModifiedComponentType(7, none); }, 12, 7, kNone, 0, 0, 0},
        {"protocol after component of the same id: 7 with the component diffs",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponent(kNone, comps); i.SetModifiedProtocol(kNone, 3); }, 7, kNone, kNone, 0, 1, 0},
        {"component after protocol of the same id: 7",
         [&](iProtocolDiffItem& i) { i.SetModifiedProtocol(kNone, 3); i.SetModifiedComponent(kNone, comps); }, 7, kNone, kNone, 0, 1, 0},
        {"protocol of another id: 6 with both lists emptied",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponent(4, comps); i.SetModifiedProtocol(5, 1); }, 6, 5, kNone, 0, 0, 0},
        {"a pipe empties the lists and sets destination and port",
         [&](iProtocolDiffItem& i) { i.SetModifiedComponent(3, comps); i.SetModifiedSubprotocol(3, subs); i.SetNewPipe(3, 9, 2); }, 8, 3, 9, 2, 0, 0},
        {"deleted pipe", [&](iProtocolDiffItem& i) { i.SetDeletedPipe(3, 9, 1); }, 9, 3, 9, 1, 0, 0},
        {"new, deleted and replaced components reset destination and port",
         [&](iProtocolDiffItem& i) { i.SetNewPipe(3, 9, 2); i.SetReplacedComponent(3); }, 13, 3, kNone, 0, 0, 0},
        {"deleted component after kind 5", [&](iProtocolDiffItem& i) {
             // Starts from the combined kind with both lists filled, so the expected zeros prove
             // that a deletion empties them.
             i.SetModifiedComponent(5, comps); i.SetModifiedSubprotocol(5, subs); i.SetDeletedComponent(5); }, 2, 5, kNone, 0, 0, 0},
        {"new component", [&](iProtocolDiffItem& i) { i.SetNewComponent(1); }, 1, 1, kNone, 0, 0, 0},
        {"branch order change takes both ids, port 0",
         [&](iProtocolDiffItem& i) {
             // Filled first so that the emptied component list shows; the branch order change then
             // takes 4 as its destination id.
             i.SetModifiedComponent(5, comps);
             i.SetBranchOrderChange(kNone, 4, kestrel::Array<int>(), kestrel::Array<int>());
         }, 10, kNone, 4, 0, 0, 0},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.proves);
        // A fresh item per row, so no row depends on the one before it.
        Ptr<iProtocolDiffItem> item = protocolItem();
        c.calls(*item);
        EXPECT_EQ(item->GetType(), c.kind);
        EXPECT_EQ(item->GetComponentID(), c.id);
        EXPECT_EQ(item->GetDestinationComponentID(), c.destination);
        EXPECT_EQ(item->GetPort(), c.port);
        EXPECT_EQ(item->GetModifiedComponentDiffs().getSize(), c.componentDiffs);
        EXPECT_EQ(item->GetModifiedSubprotocolDiffs().getSize(), c.subprotocolDiffs);
    }
}

// Guards the ownership rule: the setter copies the list but not its entries. The caller can go on
// using its own list, while a change to an entry would be seen through both.
TEST(ProtocolDiffItem, ListsAreTheItemsOwnCopiesSharingTheItems) {
    auto comps = oneComponentDiff();
    Ptr<iProtocolDiffItem> item = protocolItem();
    item->SetModifiedComponent(1, comps);
    // One count from each list. A count of 1 would mean the item had not taken its own reference,
    // and a larger one that something else kept one.
    EXPECT_EQ(comps[0]->getRefCount(), 2u) << "the caller's list and the item's";
    // Growing the caller's list afterwards must not show in the item, which still has one entry.
    comps.add(componentItem());
    EXPECT_EQ(item->GetModifiedComponentDiffs().getSize(), 1u);
    EXPECT_EQ(item->GetModifiedComponentDiffs()[0].get(), comps[0].get());
    // Setting the item's own list again keeps it whole.
    item->SetModifiedComponent(1, item->GetModifiedComponentDiffs());
    // The argument is a reference to the very list being set. A setter that emptied its list
    // before copying would end up with 0 here.
    EXPECT_EQ(item->GetModifiedComponentDiffs().getSize(), 1u);
    // The editable view hands out the list itself.
    auto& editable = *static_cast<kestrel::iEditableProtocolDiffItem*>(item->getAs(kestrel::iEditableProtocolDiffItem::Tag()));
    // Unlike the const view, this one allows changes in place, so the entry shows up without a
    // setter call.
    editable.GetModifiedComponentDiffs().add(componentItem());
    EXPECT_EQ(item->GetModifiedComponentDiffs().getSize(), 2u);
    editable.GetModifiedSubprotocolDiffs().add(protocolItem());
    EXPECT_EQ(item->GetModifiedSubprotocolDiffs().getSize(), 1u);
}

// Copies are shallow in the component and parameter lists: the new item gets its own list with the
// same entries. The subprotocol list is the exception and is left behind.
TEST(DiffItems, CopiesFollowTheirClassRules) {
    // A protocol item's copy keeps kind, ids, port and the component diffs (shared), not the
    // subprotocol diffs.
    Ptr<iProtocolDiffItem> item = protocolItem();
    // The two calls use the same id and so give the combined kind with both lists filled. Only
    // then can the copy show which list it keeps.
    item->SetModifiedComponent(5, oneComponentDiff());
    item->SetModifiedSubprotocol(5, oneProtocolDiff());
    Ptr<iProtocolDiffItem> copy = cloned(*item);
    EXPECT_EQ(copy->getClassTag().getName(), std::string("Veltrane.data.ProtocolDiffItem"));
    EXPECT_EQ(copy->GetType(), iProtocolDiffItem::ModifiedComponentAndSubprotocol);
    EXPECT_EQ(copy->GetComponentID(), 5u);
    ASSERT_EQ(copy->GetModifiedComponentDiffs().getSize(), 1u);
    // The pointers are compared, not the contents, because sharing the entry is the rule under
    // test.
    EXPECT_EQ(copy->GetModifiedComponentDiffs()[0].get(), item->GetModifiedComponentDiffs()[0].get());
    // The kind still says component and subprotocol although the list is empty. Code that reads a
    // copy must not conclude from the kind that nested differences are there.
    EXPECT_EQ(copy->GetModifiedSubprotocolDiffs().getSize(), 0u);
    // Only the local pointer holds the copy, so clone leaves no extra reference behind.
    EXPECT_EQ(copy->getRefCount(), 1u);

    // Component and parameter items copy every field.
    Ptr<iParameterDiffItem> parameter = parameterItem();
    parameter->SetModifiedValue(u"1", u"2");
    // Set because the default is false; a copy that forgot the flag would otherwise pass.
    parameter->SetImplementationParameter(true);
    Ptr<iParameterDiffItem> parameterCopy = cloned(*parameter);
    EXPECT_EQ(parameterCopy->GetType(), PKind::ModifiedValue);
    EXPECT_EQ(narrow(parameterCopy->GetLeftValue()), "1");
    EXPECT_EQ(narrow(parameterCopy->GetRightValue()), "2");
    EXPECT_TRUE(parameterCopy->GetImplementationParameter());

    iComponentDiffItem::ParameterDiffs parameters;
    parameters.add(parameter);
    Ptr<iComponentDiffItem> component = componentItem();
    component->SetModifiedParameter(u"Mode", parameters);
    Ptr<iComponentDiffItem> componentCopy = cloned(*component);
    EXPECT_EQ(componentCopy->GetType(), iComponentDiffItem::ModifiedParameter);
    EXPECT_EQ(narrow(componentCopy->GetParameterName()), "Mode");
    ASSERT_EQ(componentCopy->GetParameterDiffs().getSize(), 1u);
    // The same parameter item, not a clone of it: copying a component item does not copy what is
    // below it.
    EXPECT_EQ(componentCopy->GetParameterDiffs()[0].get(), parameter.get());
}

// The tag names are fixed text that is compared exactly, upper and lower case included.
TEST(DiffItems, ClassesAnswerTheirTagsAndTheirInterfaces) {
    struct Case {
        // Held through the common base, so that the checks depend on the tags alone and not on the
        // static type.
        Ptr<kestrel::CountedObject> object;
        const char* tag;
        // The interfaces the object has to answer to, beyond CountedObject, which is checked for
        // each of them.
        std::vector<const kestrel::ClassTag*> interfaces;
    };
    const Case cases[] = {
        {Ptr<kestrel::CountedObject>(CProtocolDiffItem::newInstance()), "Veltrane.data.ProtocolDiffItem",
         {&iProtocolDiffItem::Tag(), &kestrel::iEditableProtocolDiffItem::Tag()}},
        {Ptr<kestrel::CountedObject>(CComponentDiffItem::newInstance()), "Veltrane.data.ComponentDiffItem",
         {&iComponentDiffItem::Tag(), &kestrel::iEditableComponentDiffItem::Tag()}},
        // The one tag of the library that starts in lower case.
        {Ptr<kestrel::CountedObject>(CParameterDiffItem::newInstance()), "veltrane.data.ParameterDiffItem",
         {&iParameterDiffItem::Tag()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.object->getClassTag().getName(), std::string(c.tag));
        // The name is reached through the object and through its class; the two must agree.
        EXPECT_EQ(c.object->getClass().getClassTag().getName(), std::string(c.tag));
        for (const kestrel::ClassTag* tag : c.interfaces) {
            EXPECT_NE(c.object->findAs(*tag), nullptr) << tag->getName();
        }
        EXPECT_NE(c.object->findAs(kestrel::CountedObject::Tag()), nullptr);
        // The negative check: asking for an interface the class does not have gives null and no
        // exception. Code such as protocolOf in the comparison relies on this kind of answer.
        EXPECT_EQ(c.object->findAs(kestrel::iProperty::Tag()), nullptr);
    }
    // The interfaces have names of their own, with "interface" where the classes have "data".
    EXPECT_EQ(std::string(iProtocolDiffItem::Tag().getName()), "Veltrane.interface.iProtocolDiffItem");
    EXPECT_EQ(std::string(kestrel::iEditableProtocolDiffItem::Tag().getName()),
              "Veltrane.interface.iEditableProtocolDiffItem");
    EXPECT_EQ(std::string(iComponentDiffItem::Tag().getName()), "Veltrane.interface.iComponentDiffItem");
    EXPECT_EQ(std::string(kestrel::iEditableComponentDiffItem::Tag().getName()),
              "Veltrane.interface.iEditableComponentDiffItem");
    EXPECT_EQ(std::string(iParameterDiffItem::Tag().getName()), "Veltrane.interface.iParameterDiffItem");
}

// Making or cloning an instance through an interface has to raise, and the message has to name the
// interface.
TEST(DiffItems, InterfacesRefuseToBeMadeOrCloned) {
    EXPECT_EQ(raised([] { iProtocolDiffItem::newInstance(); }),
              "It is invalid to create an interface instance: Veltrane.interface.iProtocolDiffItem");
    EXPECT_EQ(raised([] { iParameterDiffItem::newInstance(); }),
              "It is invalid to create an interface instance: Veltrane.interface.iParameterDiffItem");
    Ptr<iProtocolDiffItem> item = protocolItem();
    // The qualified name switches off virtual dispatch. A plain item->clone() would reach the
    // concrete class and succeed.
    EXPECT_EQ(raised([&] { item->iProtocolDiffItem::clone(); }),
              "It is invalid to clone an interface: Veltrane.interface.iProtocolDiffItem");
    Ptr<iComponentDiffItem> component = componentItem();
    EXPECT_EQ(raised([&] { component->iComponentDiffItem::clone(); }),
              "It is invalid to clone an interface: Veltrane.interface.iComponentDiffItem");
}

// ---- Parameter items

struct ParameterCase {
    const char* proves;
    // The setters to run on a fresh parameter item; some rows use two to show what the second
    // leaves of the first.
    std::function<void(iParameterDiffItem&)> calls;
    int kind;
    // Null and "" are different answers: null is a side that was never set, "" one that held a
    // text and was emptied.
    const char* left;  // null: absent
    const char* right;
};

// Quotes around a present text keep an absent side apart from an empty one, which prints as a pair
// of quotes. The two overloads bring the item's wide text and the table's narrow text into the
// same form for comparison.
std::string side(const char16_t* text) { return text == nullptr ? "(absent)" : "\"" + narrow(text) + "\""; }
std::string side(const char* text) { return text == nullptr ? "(absent)" : "\"" + std::string(text) + "\""; }

// Old texts belong on the left and new ones on the right. The table also pins the calls that do
// nothing: a script setter with an unsuitable kind or a missing text leaves the item at kind 0
// with both sides absent.
TEST(ParameterDiffItem, SettersPutEachTextOnItsSide) {
    const ParameterCase cases[] = {
        {"fresh: both absent", [](iParameterDiffItem&) {}, 0, nullptr, nullptr},
        {"new value: the left stays absent", [](iParameterDiffItem& i) { i.SetNewValue(u"v"); }, 1, nullptr, "v"},
        {"deleted value", [](iParameterDiffItem& i) { i.SetDeletedValue(u"v"); }, 2, "v", nullptr},
        {"a present text is emptied",
         [](iParameterDiffItem& i) { i.SetModifiedValue(u"a", u"b"); i.SetNewValue(u"v"); }, 1, "", "v"},
        {"new legal value", [](iParameterDiffItem& i) { i.SetNewLegalValue(u"v"); }, 4, nullptr, "v"},
        {"deleted legal value", [](iParameterDiffItem& i) { i.SetDeletedLegalValue(u"v"); }, 5, "v", nullptr},
        {"modified type", [](iParameterDiffItem& i) { i.SetModifiedType(u"StringType", u"LongType"); }, 6, "StringType", "LongType"},
        {"modified attributes", [](iParameterDiffItem& i) { i.SetModifiedAttributes(u"NONE", u"Visible"); }, 7, "NONE", "Visible"},
        {"new member", [](iParameterDiffItem& i) { i.SetNewGroupMember(u"m"); }, 8, nullptr, "m"},
        {"deleted member", [](iParameterDiffItem& i) { i.SetDeletedGroupMember(u"m"); }, 9, "m", nullptr},
        {"new or deleted item, kind 5: left", [](iParameterDiffItem& i) { i.SetNewOrDeletedItem(PKind::DeletedLegalValue, u"v"); }, 5, "v", nullptr},
        {"new or deleted item, kind 8: right", [](iParameterDiffItem& i) { i.SetNewOrDeletedItem(PKind::NewGroupMember, u"v"); }, 8, nullptr, "v"},
        {"new or deleted item, kind 4: right", [](iParameterDiffItem& i) { i.SetNewOrDeletedItem(PKind::NewLegalValue, u"v"); }, 4, nullptr, "v"},
        {"new or deleted item, any other kind: left", [](iParameterDiffItem& i) { i.SetNewOrDeletedItem(PKind::ModifiedType, u"v"); }, 6, "v", nullptr},
        {"deleted script: left", [](iParameterDiffItem& i) { i.SetNewOrDeletedScript(PKind::DeletedValidationScript, u"s"); }, 13, "s", nullptr},
        {"new script: right", [](iParameterDiffItem& i) { i.SetNewOrDeletedScript(PKind::NewLegalValuesScript, u"s"); }, 18, nullptr, "s"},
        {"a script kind that is no new or deleted one does nothing",
         [](iParameterDiffItem& i) { i.SetNewOrDeletedScript(PKind::ModifiedEnablingScript, u"s"); }, 0, nullptr, nullptr},
        {"no script does nothing", [](iParameterDiffItem& i) { i.SetNewOrDeletedScript(PKind::NewEnablingScript, nullptr); }, 0, nullptr, nullptr},
        {"modified script", [](iParameterDiffItem& i) { i.SetModifiedScript(PKind::ModifiedEnablingScript, u"a", u"b"); }, 11, "a", "b"},
        {"modified script needs both texts",
         [](iParameterDiffItem& i) { i.SetModifiedScript(PKind::ModifiedEnablingScript, u"a", nullptr); }, 0, nullptr, nullptr},
        {"modified script needs a modified kind",
         [](iParameterDiffItem& i) { i.SetModifiedScript(PKind::NewEnablingScript, u"a", u"b"); }, 0, nullptr, nullptr},
        {"promoted into a named protocol", [](iParameterDiffItem& i) { i.SetParameterPromoted(u"Main"); }, 19, nullptr, "Main"},
        {"promoted with an empty name: parent", [](iParameterDiffItem& i) { i.SetParameterPromoted(u""); }, 19, nullptr, "parent"},
        {"unpromoted with no name: parent, the right kept",
         [](iParameterDiffItem& i) { i.SetNewValue(u"v"); i.SetParameterUnpromoted(nullptr); }, 20, "parent", "v"},
        {"implementation kinds keep the texts",
         [](iParameterDiffItem& i) { i.SetModifiedValue(u"a", u"b"); i.SetChangedIntoImplementationParameter(); }, 21, "a", "b"},
        {"changed from implementation", [](iParameterDiffItem& i) { i.SetChangedFromImplementationParameter(); }, 22, nullptr, nullptr},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.proves);
        Ptr<iParameterDiffItem> item = parameterItem();
        c.calls(*item);
        // Checked together with both sides, since a setter that refuses its input must leave all
        // three alone.
        EXPECT_EQ(item->GetType(), c.kind);
        EXPECT_EQ(side(item->GetLeftValue()), side(c.left));
        EXPECT_EQ(side(item->GetRightValue()), side(c.right));
    }
    Ptr<iParameterDiffItem> item = parameterItem();
    EXPECT_FALSE(item->GetImplementationParameter());
    // The flag is separate from the kind, so setting it on a fresh item must leave the type at
    // NotSet.
    item->SetImplementationParameter(true);
    EXPECT_TRUE(item->GetImplementationParameter());
    EXPECT_EQ(item->GetType(), PKind::NotSet) << "the flag is no kind";
}

// Kinds with an old and a new text give two parts, the other set kinds one, and an unset item
// none. The order of two parts depends on the lowest bit of the flags.
TEST(ParameterDiffItem, ComposesOneOrTwoPartsByKind) {
    struct Case {
        std::function<void(iParameterDiffItem&)> calls;
        // 1 puts the old text first; 0 and 2 put the new text first. The row with 2 proves that
        // the lowest bit is tested and not just a value other than zero.
        std::uint32_t flags;
        // A side that was never set appears as an empty part, so a modified value with a null left
        // gives "" and "2".
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {[](iParameterDiffItem& i) { i.SetModifiedValue(u"1", u"2"); }, 1, {"1", "2"}},
        {[](iParameterDiffItem& i) { i.SetModifiedValue(u"1", u"2"); }, 0, {"2", "1"}},
        {[](iParameterDiffItem& i) { i.SetModifiedValue(u"1", u"2"); }, 2, {"2", "1"}},
        {[](iParameterDiffItem& i) { i.SetModifiedScript(PKind::ModifiedLegalValuesScript, u"a", u"b"); }, 1, {"a", "b"}},
        {[](iParameterDiffItem& i) { i.SetModifiedValue(nullptr, u"2"); }, 1, {"", "2"}},
        {[](iParameterDiffItem& i) { i.SetNewLegalValue(u"n"); }, 1, {"n"}},
        {[](iParameterDiffItem& i) { i.SetDeletedGroupMember(u"m"); }, 0, {"m"}},
        {[](iParameterDiffItem& i) { i.SetParameterPromoted(u"Main"); }, 0, {"Main"}},
        {[](iParameterDiffItem& i) { i.SetParameterUnpromoted(u"Main"); }, 0, {"Main"}},
        {[](iParameterDiffItem& i) { i.SetChangedIntoImplementationParameter(); }, 0,
         {"Parameter changed into implementation parameter"}},
        {[](iParameterDiffItem& i) { i.SetChangedFromImplementationParameter(); }, 0,
         {"Parameter changed from implementation parameter"}},
        {[](iParameterDiffItem&) {}, 1, {}},
    };
    for (const Case& c : cases) {
        Ptr<iParameterDiffItem> item = parameterItem();
        c.calls(*item);
        // An entry from earlier use: the call must replace the array's content, not append to it.
        // Otherwise each row would have one part too many.
        kestrel::Array<WideString> parts = kestrel::test::wideTexts({u"stale"});
        const std::uint32_t count = item->ComposeParameterDiffInfo(parts, c.flags);
        std::vector<std::string> got;
        for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
            got.push_back(narrow(parts[i].c_str()));
        }
        // The returned count and the array's size are checked separately, because callers may rely
        // on either.
        EXPECT_EQ(count, c.parts.size()) << "kind " << item->GetType();
        EXPECT_EQ(got, c.parts) << "kind " << item->GetType() << ", flags " << c.flags;
    }
}

// ---- Texts

// A protocol "Main" with the components 3 "Reader" (subprotocol "Inner" holding component 0
// "Deep") and 9 "Writer" (identity {W}).
Ptr<kestrel::iProtocolInfo> namedProtocol(const char16_t* writerName = u"Writer") {
    // The protocols are built by hand with fixed names and ids, so that the expected texts can be
    // written out in full.
    Ptr<kestrel::CProtocolInfo> protocol(kestrel::CProtocolInfo::newInstance());
    protocol->setName(u"Main");
    // The reader is a protocol itself, which lets items about component 3 lead on to a network of
    // its own.
    Ptr<kestrel::CProtocolInfo> reader(kestrel::CProtocolInfo::newInstance());
    reader->setName(u"Reader");
    reader->setLocalID(3);
    // No id is set here. The tests expect the component as 0 inside the reader, and the outer
    // protocol has no 0, so the name Deep appears only when the right level was searched.
    Ptr<kestrel::CComponentInfo> deep(kestrel::CComponentInfo::newInstance());
    deep->setName(u"Deep");
    reader->addComponent(deep.get(), true);
    Ptr<kestrel::CComponentInfo> writer(kestrel::CComponentInfo::newInstance());
    writer->setName(writerName);
    writer->setLocalID(9);
    // The parameter is created first and given its value through the collection. A changed type
    // with equal names prints this identity.
    writer->setParameter(u"ComponentGUID", u"StringType", 0, nullptr, nullptr);
    writer->getParameterValues()->find(u"ComponentGUID")->setValue(u"{W}");
    // Passed as a component, since that is what a network holds. The ids 3 and 9 set above are the
    // ones the tests look up afterwards.
    protocol->addComponent(static_cast<kestrel::iComponentInfo*>(reader->getAs(kestrel::iComponentInfo::Tag())), false);
    protocol->addComponent(writer.get(), false);
    // The returned pointer takes its own reference before the local one lets go, so the protocol
    // outlives this function.
    return Ptr<kestrel::iProtocolInfo>(protocol.get());
}

std::string text(const iProtocolDiffItem& item, const kestrel::iProtocolInfo* left, const kestrel::iProtocolInfo* right,
                 std::uint32_t indent = 0, int flags = 1) {
    // Starts with old content, so a DumpMessage that appended instead of replacing would fail in
    // each test that uses this helper. The default flags of 1 put the old text first.
    WideString out(u"stale");
    item.DumpMessage(out, left, right, indent, flags);
    return difftest::utf8(out.c_str());
}

std::string text(const iComponentDiffItem& item, std::uint32_t indent = 0, std::uint32_t flags = 1) {
    // The same precaution for component items, which are described without any protocols.
    WideString out(u"stale");
    item.DumpMessage(out, indent, flags);
    return difftest::utf8(out.c_str());
}

TEST(ProtocolDiffItem, FreshItemReadsUnknownAtAnyDepth) {
    const Ptr<kestrel::iProtocolInfo> main = namedProtocol();
    // Depth 3 would give three ">> " prefixes in other messages; the text of an unset item has
    // none at any depth.
    for (std::uint32_t depth : {0u, 1u, 3u}) {
        EXPECT_EQ(text(*protocolItem(), main.get(), main.get(), depth), "Unknown modification, type not set\n");
        EXPECT_EQ(text(*componentItem(), depth), "Unknown modification, type not set\n");
    }
}

// Pins the complete text of each row, including prefixes and line ends. Deleted, replaced and
// modified components are named from the left protocol, new components and new pipes from the
// right. An id that cannot be found is printed without a name.
TEST(ProtocolDiffItem, TextsOfEachKindByteForByte) {
    const Ptr<kestrel::iProtocolInfo> left = namedProtocol();
    // Component 9 is Writer on the left and Sink on the right, so the name in a text shows which
    // protocol it was taken from.
    const Ptr<kestrel::iProtocolInfo> right = namedProtocol(u"Sink");
    Ptr<iParameterDiffItem> value = parameterItem();
    // The value holds a character outside ASCII, which has to come through unchanged; that is why
    // the text helpers convert to UTF-8.
    value->SetModifiedValue(u"a \u00A6 b", u"c");
    iComponentDiffItem::ParameterDiffs values;
    values.add(value);
    iProtocolDiffItem::ComponentDiffs comps;
    comps.add(componentItem())->SetModifiedParameter(u"Files", values);
    iProtocolDiffItem::ProtocolDiffs subs;
    // Component 0 exists only inside the reader. Under component 3 the nested line reads "0
    // (Deep)"; under the protocol itself it is just "0", because the outer network has no such
    // component.
    subs.add(protocolItem())->SetDeletedComponent(0);
    struct Case {
        std::function<void(iProtocolDiffItem&)> calls;
        // Each level adds one ">> " in front, and nested lines start one level deeper. An indent
        // of 1 therefore gives ">> >> " for the parameter line and ">> >> >> " for its values.
        std::uint32_t indent;
        const kestrel::iProtocolInfo* left;
        // May be null. The text then leaves out what it would have taken from that side, such as
        // the name of a new component.
        const kestrel::iProtocolInfo* right;
        std::string text;
    };
    const Case cases[] = {
        {[](iProtocolDiffItem& i) { i.SetDeletedPipe(3, 9, 2); }, 1, left.get(), right.get(),
         ">> Deleted pipe: 3 (Reader) no longer connects to 9 (Writer) from the Fail Port\n"},
        // New components and pipes are named from the right protocol.
        {[](iProtocolDiffItem& i) { i.SetNewPipe(3, 9, 1); }, 0, left.get(), right.get(),
         "New pipe: 3 (Reader) connects to 9 (Sink) from the Pass Port\n"},
        {[](iProtocolDiffItem& i) { i.SetNewPipe(3, 9, 0); }, 0, left.get(), nullptr, "New pipe: 3 connects to 9 from the No Port\n"},
        {[](iProtocolDiffItem& i) { i.SetDeletedPipe(3, 8, 7); }, 0, left.get(), right.get(),
         "Deleted pipe: 3 (Reader) no longer connects to 8 from the Unknown Port\n"},
        {[](iProtocolDiffItem& i) { i.SetNewComponent(9); }, 2, left.get(), right.get(), ">> >> New component: 9 (Sink)\n"},
        {[](iProtocolDiffItem& i) { i.SetDeletedComponent(9); }, 0, left.get(), right.get(), "Deleted component: 9 (Writer)\n"},
        {[](iProtocolDiffItem& i) { i.SetReplacedComponent(9); }, 0, left.get(), right.get(), "Replaced component: 9 (Writer)\n"},
        {[&](iProtocolDiffItem& i) { i.SetModifiedComponent(kNone, comps); }, 0, left.get(), nullptr,
         "Modified protocol component: -1 (Main)\n>> Modified parameter: Files\n>> >> a \u00A6 b vs. c\n"},
        {[&](iProtocolDiffItem& i) { i.SetModifiedComponent(9, comps); }, 1, left.get(), right.get(),
         ">> Modified component: 9 (Writer)\n>> >> Modified parameter: Files\n>> >> >> a \u00A6 b vs. c\n"},
        // Nested items are named in the subprotocols of the component.
        {[&](iProtocolDiffItem& i) { i.SetModifiedSubprotocol(3, subs); }, 0, left.get(), right.get(),
         "Modified subprotocol: 3 (Reader)\n>> Deleted component: 0 (Deep)\n"},
        {[&](iProtocolDiffItem& i) { i.SetModifiedSubprotocol(kNone, subs); }, 0, left.get(), right.get(),
         "Modified protocol: -1 (Main)\n>> Deleted component: 0\n"},
        {[&](iProtocolDiffItem& i) { i.SetModifiedComponent(3, comps); i.SetModifiedSubprotocol(3, subs); }, 0,
         left.get(), right.get(),
         "Modified component and subprotocol: 3 (Reader)\n>> Modified parameter: Files\n>> >> a \u00A6 b vs. c\n"
         ">> Deleted component: 0 (Deep)\n"},
        {[](iProtocolDiffItem& i) { i.SetModifiedProtocol(kNone, 4); }, 0, left.get(), right.get(),
         "Modified protocol: -1 (Main)\n"},
        {[&](iProtocolDiffItem& i) { i.SetModifiedComponent(kNone, comps); i.SetModifiedProtocol(kNone, 4); }, 0,
         left.get(), right.get(),
         "Modified protocol and protocol component: -1 (Main)\n>> Modified parameter: Files\n>> >> a \u00A6 b vs. c\n"},
        // Different names: no identities; the comparison line has no depth prefix.
        {[](iProtocolDiffItem& i) { i.SetModifiedComponentType(9, iProtocolDiffItem::ProtocolDiffs()); }, 1, left.get(),
         right.get(), ">> Different component type: 9 (Writer)\nWriter vs. Sink\n"},
        {[](iProtocolDiffItem& i) { i.SetModifiedComponentType(9, iProtocolDiffItem::ProtocolDiffs()); }, 0, left.get(),
         nullptr, "Different component type: 9 (Writer)\n"},
        {[](iProtocolDiffItem& i) {
             kestrel::Array<int> oldOrder;
             kestrel::Array<int> newOrder;
             // Three ids against four: the first agrees, the next two are swapped and get a star,
             // and the fourth has no partner and gets none.
             for (int id : {3, 12, 5}) {
                 oldOrder.add(id);
             }
             for (int id : {3, 5, 12, 7}) {
                 newOrder.add(id);
             }
             // The numbers of a position are padded to the same width, which puts two spaces
             // before the 5 in the old line. The two lines themselves carry no depth prefix,
             // although the row asks for an indent of 1.
             i.SetBranchOrderChange(kNone, kNone, oldOrder, newOrder);
         },
         1, nullptr, nullptr, ">> Branch Order Change:\nOld: 3 12*  5*\nNew: 3  5* 12* 7\n"},
        {[](iProtocolDiffItem& i) { i.SetDeletedComponent(9); }, 0, nullptr, nullptr, "Deleted component: 9\n"},
    };
    for (const Case& c : cases) {
        Ptr<iProtocolDiffItem> item = protocolItem();
        c.calls(*item);
        // The kind is part of the failure message because the rows of this table have no
        // description.
        EXPECT_EQ(text(*item, c.left, c.right, c.indent), c.text) << "kind " << item->GetType();
    }
}

// When both components have the same name, the name alone would not show a difference, so the
// identities are added in brackets. The flags choose the order of the two.
TEST(ProtocolDiffItem, EqualNamesOfAComponentTypeShowBothIdentitiesInTheOrderTheFlagsAsk) {
    const Ptr<kestrel::iProtocolInfo> left = namedProtocol();
    // Differs from Writer only in case: names are compared without regard to case when deciding
    // whether to print the identities.
    const Ptr<kestrel::iProtocolInfo> right = namedProtocol(u"WRITER");
    // Both protocols start with identity {W}; this gives the right one another, so the two cannot
    // be confused in the text.
    static_cast<kestrel::iComponentInfo*>(right->getComponentByLocalID(9))
        ->getParameterValues()->find(u"ComponentGUID")->setValue(u"{V}");
    Ptr<iProtocolDiffItem> item = protocolItem();
    // The list is not empty, which makes this kind 11, yet its entry does not appear in the
    // expected texts.
    item->SetModifiedComponentType(9, oneProtocolDiff());
    EXPECT_EQ(text(*item, left.get(), right.get(), 0, 1),
              "Different component type: 9 (Writer)\nWriter ({W}) vs. WRITER ({V})\n");
    // Only the comparison line turns round. The heading still takes its name from the left
    // protocol.
    EXPECT_EQ(text(*item, left.get(), right.get(), 0, 0),
              "Different component type: 9 (Writer)\nWRITER ({V}) vs. Writer ({W})\n");
}

// Covers the three kinds of a component item, including how the lines of its parameter items are
// joined and indented.
TEST(ComponentDiffItem, TextsOfEachKind) {
    Ptr<iParameterDiffItem> value = parameterItem();
    // Composes two parts, which are joined by " vs. " on one line.
    value->SetModifiedValue(u"1", u"2");
    Ptr<iParameterDiffItem> added = parameterItem();
    // Composes a single part, so its line is the bare text and looks the same for either value of
    // the flags.
    added->SetNewLegalValue(u"C");
    iComponentDiffItem::ParameterDiffs list;
    list.add(value);
    list.add(added);
    struct Case {
        std::function<void(iComponentDiffItem&)> calls;
        std::uint32_t indent;
        // Handed down to the parameter items: with 1 the line reads "1 vs. 2", with 0 it reads "2
        // vs. 1".
        std::uint32_t flags;
        std::string text;
    };
    const Case cases[] = {
        {[](iComponentDiffItem& i) { i.SetNewParameter(u"P"); }, 0, 1, "New parameter: P\n"},
        {[](iComponentDiffItem& i) { i.SetDeletedParameter(u"P"); }, 2, 1, ">> >> Deleted parameter: P\n"},
        {[&](iComponentDiffItem& i) { i.SetModifiedParameter(u"P", list); }, 1, 1,
         ">> Modified parameter: P\n>> >> 1 vs. 2\n>> >> C\n"},
        {[&](iComponentDiffItem& i) { i.SetModifiedParameter(u"P", list); }, 0, 0, "Modified parameter: P\n>> 2 vs. 1\n>> C\n"},
        {[](iComponentDiffItem& i) { i.SetModifiedParameter(u"P", iComponentDiffItem::ParameterDiffs()); }, 0, 1,
         "Modified parameter: P\n"},
    };
    for (const Case& c : cases) {
        Ptr<iComponentDiffItem> item = componentItem();
        c.calls(*item);
        EXPECT_EQ(text(*item, c.indent, c.flags), c.text);
    }
}

// A list entry that cannot be described must fail the whole text, not leave a gap in it.
TEST(DiffItems, TextsOfBrokenListsFailWithTheirContexts) {
    // A parameter item that composes no part.
    iComponentDiffItem::ParameterDiffs unset;
    // An unset parameter item gives zero parts, so reading its first part goes out of range.
    unset.add(parameterItem());
    Ptr<iComponentDiffItem> component = componentItem();
    component->SetModifiedParameter(u"P", unset);
    WideString out(u"kept");
    // Caught by hand, because both the exception's type and its context block are checked here;
    // the raised helper is used below where the message is enough.
    try {
        component->DumpMessage(out, 0, 1);
        // Without this the test would pass if DumpMessage returned normally.
        ADD_FAILURE() << "no exception";
    } catch (kestrel::InvalidIndexException& e) {
        const std::string block = narrow(e.getErrorMessageBlock(u"|"));
        // The block has to name the method that was running, which lets a reader of the error find
        // the level at which it arose.
        EXPECT_NE(block.find("CComponentDiffItem::DumpMessage"), std::string::npos) << block;
    }
    // The variable still has its first content, so a caller that catches the error does not see
    // half a text.
    EXPECT_EQ(narrow(out.c_str()), "kept") << "the text is written only when complete";

    // A null entry.
    iProtocolDiffItem::ComponentDiffs withNull;
    // The list accepts a null entry and so does the setter; the error comes only when the text is
    // made.
    withNull.add(Ptr<iComponentDiffItem>());
    Ptr<iProtocolDiffItem> item = protocolItem();
    item->SetModifiedComponent(1, withNull);
    // Both protocols are null as well, but those are allowed, as the texts without names show. The
    // message comes from the null entry.
    EXPECT_EQ(raised([&] { item->DumpMessage(out, nullptr, nullptr, 0, 1); }), "Cannot dereference a NULL pointer");
}

// ---- Items of the designer's own classes, read through the interfaces

// A protocol item the way a view builds one: fixed answers, every setter ignored.
class ViewProtocolItem : public virtual iProtocolDiffItem {
    // The macro pairs with KESTREL_DEFINE_CLASS further down, which gives the class the tag name
    // checked at the end.
    KESTREL_CLASS(ViewProtocolItem, kestrel::kNoPool)

    ViewProtocolItem() = default;
    // The setters do nothing, so whatever a test reads from this item must come from its own
    // getters.
    void SetNewComponent(std::uint32_t) override {}
    void SetDeletedComponent(std::uint32_t) override {}
    void SetModifiedComponent(std::uint32_t, const ComponentDiffs&) override {}
    void SetModifiedSubprotocol(std::uint32_t, const ProtocolDiffs&) override {}
    void SetModifiedProtocol(std::uint32_t, std::uint32_t) override {}
    void SetModifiedComponentType(std::uint32_t, const ProtocolDiffs&) override {}
    void SetReplacedComponent(std::uint32_t) override {}
    void SetNewPipe(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void SetDeletedPipe(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void SetBranchOrderChange(std::uint32_t, std::uint32_t, const kestrel::Array<int>&, const kestrel::Array<int>&) override {}
    ProtocolDiffItemType GetType() const override { return NewComponent; }
    // A number that no protocol here uses as an id, so it can only have come from this class.
    std::uint32_t GetComponentID() const override { return 42; }
    std::uint32_t GetDestinationComponentID() const override { return kNone; }
    // Returned by reference, so the empty list has to be a member; a local one would be gone when
    // the caller reads it.
    const ComponentDiffs& GetModifiedComponentDiffs() const override { return m_none; }
    const ProtocolDiffs& GetModifiedSubprotocolDiffs() const override { return m_noProtocols; }
    std::uint32_t GetPort() const override { return 0; }
    // Writes its own prefix and says whether it was given a right protocol. The caller's text then
    // proves that this override ran, at which depth and with what.
    void DumpMessage(WideString& out, const kestrel::iProtocolInfo*, const kestrel::iProtocolInfo* right,
                     std::uint32_t indent, int) const override {
        out = u"";
        // Uses "-- " where the library's items use ">> ", so a prefix added by the enclosing item
        // would be noticed.
        for (std::uint32_t i = 0; i < indent; ++i) {
            out += u"-- ";
        }
        out += right != nullptr ? u"view item with right\n" : u"view item\n";
    }

private:
    // Empty for the life of the item, since the setters that would fill the lists do nothing.
    ComponentDiffs m_none;
    ProtocolDiffs m_noProtocols;
};

// A parameter item of a view: a fixed modified value.
class ViewParameterItem : public virtual iParameterDiffItem {
    KESTREL_CLASS(ViewParameterItem, kestrel::kNoPool)

    ViewParameterItem() = default;
    void SetNewValue(const char16_t*) override {}
    void SetDeletedValue(const char16_t*) override {}
    void SetModifiedValue(const char16_t*, const char16_t*) override {}
    void SetNewLegalValue(const char16_t*) override {}
    void SetDeletedLegalValue(const char16_t*) override {}
    void SetModifiedType(const char16_t*, const char16_t*) override {}
    void SetModifiedAttributes(const char16_t*, const char16_t*) override {}
    void SetNewGroupMember(const char16_t*) override {}
    void SetDeletedGroupMember(const char16_t*) override {}
    void SetNewOrDeletedItem(ParameterDiffItemType, const char16_t*) override {}
    void SetNewOrDeletedScript(ParameterDiffItemType, const char16_t*) override {}
    void SetModifiedScript(ParameterDiffItemType, const char16_t*, const char16_t*) override {}
    void SetParameterPromoted(const char16_t*) override {}
    void SetParameterUnpromoted(const char16_t*) override {}
    void SetChangedIntoImplementationParameter() override {}
    void SetChangedFromImplementationParameter() override {}
    void SetImplementationParameter(bool) override {}
    bool GetImplementationParameter() const override { return false; }
    ParameterDiffItemType GetType() const override { return ModifiedValue; }
    // Deliberately different from the composed parts below, so the text reveals which of the two
    // sources was read.
    const char16_t* GetLeftValue() const override { return u"old"; }
    const char16_t* GetRightValue() const override { return u"new"; }
    std::uint32_t ComposeParameterDiffInfo(kestrel::Array<WideString>& parts, std::uint32_t) const override {
        // Follows the rule the library's own items keep: the array is emptied before the parts are
        // added.
        parts.resize(0);
        parts.add(WideString(u"view old"));
        parts.add(WideString(u"view new"));
        // Must agree with the number of parts added, as the test of the library's items demands.
        return 2;
    }
};

// Gives both view classes their names and names the interface each one derives from.
KESTREL_DEFINE_CLASS(ViewProtocolItem, "Test.ViewProtocolItem", kestrel::iProtocolDiffItem)
KESTREL_DEFINE_CLASS(ViewParameterItem, "Test.ViewParameterItem", kestrel::iParameterDiffItem)

TEST(DiffItems, ItemsOfOtherClassesAreReadThroughTheInterfaces) {
    iComponentDiffItem::ParameterDiffs parameters;
    // The list holds the interface type, so an entry of another class fits in without conversion.
    parameters.add(Ptr<iParameterDiffItem>(ViewParameterItem::newInstance()));
    Ptr<iComponentDiffItem> component = componentItem();
    component->SetModifiedParameter(u"P", parameters);
    // The words "view old" and "view new" come from ComposeParameterDiffInfo, not from the left
    // and right values. The enclosing item adds only the prefix and " vs. ".
    EXPECT_EQ(text(*component), "Modified parameter: P\n>> view old vs. view new\n");

    iProtocolDiffItem::ProtocolDiffs nested;
    nested.add(Ptr<iProtocolDiffItem>(ViewProtocolItem::newInstance()));
    Ptr<iProtocolDiffItem> item = protocolItem();
    // Component 3 is the reader, which has a network on both sides, so the nested item can be
    // handed a right protocol.
    item->SetModifiedSubprotocol(3, nested);
    const Ptr<kestrel::iProtocolInfo> main = namedProtocol();
    // One "-- " shows that the nested item was called with an indent of 1, and the missing ">> "
    // that the enclosing item leaves the prefix to it.
    EXPECT_EQ(text(*item, main.get(), main.get()), "Modified subprotocol: 3 (Reader)\n-- view item with right\n");
    // A view's item in a list is held and read like the library's own.
    const iProtocolDiffItem& read = *item->GetModifiedSubprotocolDiffs()[0];
    // The enclosing item keeps a pointer to the view's object, so its getters still answer with
    // the fixed values after it has gone through the setter and the list.
    EXPECT_EQ(read.GetType(), iProtocolDiffItem::NewComponent);
    EXPECT_EQ(read.GetComponentID(), 42u);
    // The object keeps its own class tag, so code that meets it in a list can tell it from a
    // library item.
    EXPECT_EQ(read.getClassTag().getName(), std::string("Test.ViewProtocolItem"));
    EXPECT_NE(read.findAs(iProtocolDiffItem::Tag()), nullptr);
}

}  // namespace
