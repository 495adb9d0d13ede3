// Tests of CSeriesParameterHelper: copying a series item and resolving a promoted series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "Xylem/SeriesParameterHelper.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::CSeriesParameterHelper;
using kestrel::Ptr;
using kestrel::WideString;

// Opens the protected steps to the tests.
struct Helper : CSeriesParameterHelper {
    using CSeriesParameterHelper::FindSeriesMember;
    using CSeriesParameterHelper::GetSeriesItemCount;
};

using xylem_test::texts;

// A parameter collection built from lines "name" (text), "name = value", "group: a, b".
class Parameters {
public:
    // Using the tag of CParameterCollection keeps zqParser's library in the program. The component
    // made next gets its parameter collections from there, so the check has to stay even though
    // its result looks obvious.
    Parameters() {
        EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
        m_owner = Ptr<CComponentInfo>(CComponentInfo::newInstance());
    }

    // The parameter is declared first because its value is set through the property of the same
    // name. The default flags of 2 leave bit 1 clear; sizeItem passes 3 to set it, which is the
    // bit the duplication tests look at.
    Parameters& text(const char16_t* name, const char16_t* value = u"", int flags = 2) {
        m_owner->setParameter(name, u"StringType", flags, nullptr, nullptr);
        properties()->get(name)->setValue(value);
        return *this;
    }

    // Only names are entered into the group. The parameters behind them come from their own text
    // or group calls, so a test can name a member freely or leave a group empty.
    Parameters& group(const char16_t* name, const std::vector<const char16_t*>& members) {
        m_owner->setParameter(name, u"GroupType", 2, nullptr, nullptr);
        auto* asGroup = static_cast<kestrel::iGroupParameter*>(
            m_owner->findParameter(name)->getAs(kestrel::iGroupParameter::Tag()));
        for (const char16_t* member : members) {
            asGroup->addMember(member);
        }
        return *this;
    }

    // The link is metadata on the group's property, not part of its value. Resolving a series
    // without this entry does nothing, as ResolveHasNothingToDoWithoutAPromotion checks.
    Parameters& promotedTo(const char16_t* name, const char16_t* target) {
        kestrel::util::getMetaDataCollection(properties()->get(name))->define(VLT_PromotedTo, target, 0);
        return *this;
    }

    kestrel::iPropertyCollection* properties() const { return m_owner->getParameterValues(); }
    kestrel::iParameterCollection* collection() const { return m_owner->getParameterValuesAsParameterCollection(); }
    kestrel::iParameter* parameter(const char16_t* name) const { return m_owner->findParameter(name); }

    // The raw value is read, so a reference such as "$(Size 2 Width)" is compared as the text that
    // is stored.
    std::u16string value(const char16_t* name) const {
        WideString out;
        properties()->get(name)->getRawValue().getString(out);
        return out.c_str();
    }

    std::vector<std::u16string> members(const char16_t* name) const {
        Array<WideString> out;
        static_cast<const kestrel::iGroupParameter*>(parameter(name)->getAs(kestrel::iGroupParameter::Tag()))
            ->getMembers(out);
        return texts(out);
    }

private:
    // Owns the component behind the raw pointers that properties, collection and parameter return,
    // so those are valid only while a Parameters holding it exists. Copies of a Parameters share
    // one component.
    Ptr<CComponentInfo> m_owner;
};

// A component item "Size 1" of two members inside a series group "Size".
Parameters sizeItem() {
    Parameters c;
    c.text(u"Size 1 Width", u"3", 3).text(u"Size 1 Height", u"4", 3);
    c.group(u"Size 1", {u"Size 1 Width", u"Size 1 Height"}).group(u"Size", {u"Size 1"});
    return c;
}

TEST(SeriesParameterHelper, DuplicateCopiesTheItemWithItsMembersUnderTheNewNumber) {
    Parameters c = sizeItem();
    // The item name at the start of each member is exchanged: "Size 1 Width" loses "Size 1" and
    // gains "Size 2", giving "Size 2 Width". The new item also joins the outer group "Size". With
    // true as the last argument, bit 1 of the copied members' flags is cleared, while the source
    // keeps it.
    CSeriesParameterHelper::duplicateSeriesParameter(c.collection(), WideString(u"Size 1"), WideString(u"Size 2"),
                                                     true);
    EXPECT_EQ(c.members(u"Size 2"), (std::vector<std::u16string>{u"Size 2 Width", u"Size 2 Height"}));
    EXPECT_EQ(c.members(u"Size"), (std::vector<std::u16string>{u"Size 1", u"Size 2"}));
    EXPECT_EQ(c.value(u"Size 2 Width"), u"3");
    EXPECT_EQ(c.parameter(u"Size 2 Width")->getFlags() & 1, 0);
    EXPECT_EQ(c.parameter(u"Size 1 Width")->getFlags() & 1, 1);

    // With false the flags are copied unchanged, so bit 1 is still set on the new member.
    CSeriesParameterHelper::duplicateSeriesParameter(c.collection(), WideString(u"Size 1"), WideString(u"Size 3"),
                                                     false);
    EXPECT_EQ(c.parameter(u"Size 3 Height")->getFlags() & 1, 1);
}

TEST(SeriesParameterHelper, DuplicateRefusesAMemberWithoutTheItemName) {
    Parameters c;
    c.text(u"Width").group(u"Size 1", {u"Width"});
    // The size taken beforehand shows that the refusal comes before any parameter is added: a
    // half-made "Size 2" would raise it.
    const std::uint32_t before = c.properties()->getSize();
    const std::string failure = kestrel::test::raised([&] {
        CSeriesParameterHelper::duplicateSeriesParameter(c.collection(), WideString(u"Size 1"),
                                                         WideString(u"Size 2"), true);
    });
    EXPECT_NE(failure.find("Couldn't duplicate the group because parameter name \"Width\" doesn't contain the group "
                           "prefix \"Size 1\"."),
              std::string::npos)
        << failure;
    EXPECT_EQ(c.properties()->getSize(), before);
}

// The protocol has the series "Size 1" .. "Size <count>", each with a member "Size i Width".
Parameters protocolSeries(int first, int count) {
    Parameters p;
    std::vector<std::u16string> items;
    for (int i = first; i <= count; ++i) {
        // The number is made from a single character, so count must stay at 9 or below.
        const std::u16string item = u"Size " + std::u16string(1, char16_t(u'0' + i));
        p.text((item + u" Width").c_str());
        p.group(item.c_str(), {(item + u" Width").c_str()});
    }
    // The outer group is left empty on purpose of the tests below: GetSeriesItemCount still
    // answers 2 for two items, so the items are found by their names among the properties and not
    // through this group's members.
    p.group(u"Size", {});
    return p;
}

// The component series "CSize" promoted to the protocol's "Size", its first item linked to it.
Parameters componentSeries() {
    Parameters c;
    // The value refers to the protocol's member by name. The number inside the reference has to
    // follow the item's own number when further items are made from this one.
    c.text(u"CSize 1 Width", u"$(Size 1 Width)").group(u"CSize 1", {u"CSize 1 Width"});
    c.group(u"CSize", {u"CSize 1"}).promotedTo(u"CSize", u"Size");
    return c;
}

TEST(SeriesParameterHelper, ResolveMakesTheMissingItemsWithRenumberedReferences) {
    Parameters p = protocolSeries(1, 3);
    Parameters c = componentSeries();
    Array<WideString> names;
    Array<WideString> messages;
    // The protocol has items 1 to 3 and the component only the first, so items 2 and 3 are made
    // from it. The names come out item by item, each followed by its member, and they include the
    // item that was already there.
    ASSERT_TRUE(CSeriesParameterHelper::resolvePromotedSeriesParameters(c.collection(), c.parameter(u"CSize"),
                                                                        p.properties(), names, messages));
    EXPECT_EQ(texts(names), (std::vector<std::u16string>{u"CSize 1", u"CSize 1 Width", u"CSize 2", u"CSize 2 Width",
                                                         u"CSize 3", u"CSize 3 Width"}));
    EXPECT_EQ(c.value(u"CSize 2 Width"), u"$(Size 2 Width)");
    EXPECT_EQ(c.value(u"CSize 3 Width"), u"$(Size 3 Width)");
    EXPECT_EQ(c.members(u"CSize"), (std::vector<std::u16string>{u"CSize 1", u"CSize 2", u"CSize 3"}));
    EXPECT_EQ(messages.getSize(), 0u);
}

TEST(SeriesParameterHelper, ResolveReportsAMissingMemberAndStillSucceeds) {
    Parameters p = protocolSeries(1, 2);
    Parameters c = componentSeries();
    // Item 2 exists already but holds Depth where item 1 holds Width. It is compared with item 1
    // and not rebuilt, which gives one message for the missing name and one for the extra name, in
    // that order. Neither turns the result to false.
    c.text(u"CSize 2 Depth").group(u"CSize 2", {u"CSize 2 Depth"});
    Array<WideString> names;
    Array<WideString> messages;
    EXPECT_TRUE(CSeriesParameterHelper::resolvePromotedSeriesParameters(c.collection(), c.parameter(u"CSize"),
                                                                        p.properties(), names, messages));
    EXPECT_EQ(texts(messages),
              (std::vector<std::u16string>{u"Parameter Width is missing from sequential group CSize 2",
                                           u"Additional parameter CSize 2 Depth is found in CSize 2, but not in the "
                                           u"CSize 1"}));
}

TEST(SeriesParameterHelper, ResolveRefusesAProtocolSeriesWithoutItsFirstItem) {
    Parameters p = protocolSeries(2, 3);
    // The text parameter that the component refers to exists, but the group "Size 1" does not. The
    // series is refused for its missing first item, even though items 2 and 3 are there.
    p.text(u"Size 1 Width");
    Parameters c = componentSeries();
    Array<WideString> names;
    Array<WideString> messages;
    EXPECT_FALSE(CSeriesParameterHelper::resolvePromotedSeriesParameters(c.collection(), c.parameter(u"CSize"),
                                                                         p.properties(), names, messages));
    EXPECT_EQ(texts(messages), (std::vector<std::u16string>{u"Parameter CSize has an invalid start index 0. Series "
                                                            u"parameters must start from 1."}));
}

TEST(SeriesParameterHelper, ResolveHasNothingToDoWithoutAPromotion) {
    Parameters p = protocolSeries(1, 2);
    Parameters c;
    c.text(u"CSize 1 Width", u"plain").group(u"CSize 1", {u"CSize 1 Width"}).group(u"CSize", {u"CSize 1"});
    Array<WideString> names;
    Array<WideString> messages;
    // The protocol has two items to offer, yet without the promotion the call succeeds, lists no
    // names and makes no "CSize 2".
    EXPECT_TRUE(CSeriesParameterHelper::resolvePromotedSeriesParameters(c.collection(), c.parameter(u"CSize"),
                                                                        p.properties(), names, messages));
    EXPECT_EQ(names.getSize(), 0u);
    EXPECT_EQ(c.properties()->find(u"CSize 2"), nullptr);
}

TEST(SeriesParameterHelper, ItemCountAndMemberLookup) {
    Parameters p = protocolSeries(1, 2);
    // An empty series name gives -1, which sets it apart from a name without items, which gives 0.
    EXPECT_EQ(Helper::GetSeriesItemCount(p.properties(), p.parameter(u"Size"), WideString()), -1);
    EXPECT_EQ(Helper::GetSeriesItemCount(p.properties(), p.parameter(u"Size"), WideString(u"Size")), 2);
    EXPECT_EQ(Helper::GetSeriesItemCount(p.properties(), p.parameter(u"Size"), WideString(u"Other")), 0);
    // An empty member name asks for the item itself, "Size 2"; with "Width" the lookup goes to the
    // member inside the item.
    kestrel::iProperty* found = Helper::FindSeriesMember(WideString(u"Size"), 2, WideString(), p.properties());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found->getName()), u"Size 2");
    EXPECT_NE(Helper::FindSeriesMember(WideString(u"Size"), 1, WideString(u"Width"), p.properties()), nullptr);
}

}  // namespace
