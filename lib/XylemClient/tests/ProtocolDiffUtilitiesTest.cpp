// The comparison utilities: component identity, the promotion and implementation tests of a
// parameter, branch orders with their text and their change item, and the library's registration.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DiffTestSupport.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "XylemClient/EntryPoints.h"
#include "XylemClient/ProtocolDiffUtilities.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/RegistryFolders.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/LoadedLibrary.h"

namespace {

namespace fs = std::filesystem;
using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::raised;
using kestrel::test::widen;

// Copies the values in their order, so ids({}) is an empty order and the case tables below can
// spell orders inline.
Array<int> ids(std::initializer_list<int> values) {
    Array<int> out;
    for (int value : values) {
        out.add(value);
    }
    return out;
}

// Joins the ids with single blanks and puts none at the ends: the order 2, 0, 1 reads "2 0 1" and
// an empty order reads "".
std::string idsText(const Array<int>& order) {
    std::string out;
    for (std::uint32_t i = 0; i < order.getSize(); ++i) {
        out += (i > 0 ? " " : "") + std::to_string(order[i]);
    }
    return out;
}

// A protocol of members at the given points ("" leaves the point out), local ids 0, 1, ...
Ptr<iProtocolInfo> placedProtocol(const std::vector<std::string>& points) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
    for (const std::string& point : points) {
        Ptr<CComponentInfo> component(CComponentInfo::newInstance());
        // A component without a point is still added, so a point's index in the list stays the
        // local id of its component. With "10 50", "" and "5,-3" the third component is id 2, not
        // 1.
        if (!point.empty()) {
            component->getParameterValues()->define(u"ComponentPoint", widen(point).c_str(), 0);
        }
        protocol->addComponent(component.get(), true);
    }
    // The returned pointer takes its own hold on the protocol before the local one lets go at the
    // end of the function.
    return Ptr<iProtocolInfo>(protocol.get());
}

TEST(ProtocolDiffUtilities, BranchOrderIsTopFirstThenLeftFirstOfThePlacedComponents) {
    struct Case {
        std::vector<std::string> points;
        std::string order;
    };
    // In the first case the second integers are 50, 50 and 80, so id 2 leads; ids 0 and 1 tie at
    // 50, and 10 before 30 puts 0 ahead of 1. The second case also shows that a blank separates
    // the integers as well as a comma does, and that a negative one counts as a position.
    const Case cases[] = {
        {{"10,50", "30,50", "20,80"}, "2 0 1"},  // greatest second integer first, then smallest first one
        {{"10 50", "", "5,-3"}, "0 2"},          // without a point a component takes no part
        {{"7", "1,2,3"}, "1"},                   // one integer is no position; a third is ignored
        {{"", ""}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The stale 99 must be gone afterwards even where no component has a place, so the order
        // is emptied in those cases too.
        Array<int> order = ids({99});
        ProtocolDiffUtilities::CalculateComponentOrder(placedProtocol(c.points), order);
        EXPECT_EQ(idsText(order), c.order) << "replaced, not appended to";
    }
    // A null protocol raises an error instead of giving an empty order; the message text is part
    // of what is checked.
    Array<int> order;
    EXPECT_EQ(raised([&] { ProtocolDiffUtilities::CalculateComponentOrder(Ptr<iProtocolInfo>(), order); }),
              "Cannot dereference a NULL pointer");
}

TEST(ProtocolDiffUtilities, OrdersAgreeOnThePositionsBothHave) {
    struct Case {
        Array<int> a;
        Array<int> b;
        bool agree;
    };
    // Only the positions that both orders have are compared, so a longer tail on either side is no
    // disagreement and an empty order agrees with 4. 1 2 3 against 1 3 2 fails at the second
    // position.
    const Case cases[] = {
        {ids({1, 2, 3}), ids({1, 2}), true},
        {ids({1, 2}), ids({1, 2, 3}), true},
        {ids({1, 2, 3}), ids({1, 3, 2}), false},
        {ids({}), ids({4}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtocolDiffUtilities::CompareComponentOrder(c.a, c.b), c.agree)
            << idsText(c.a) << " against " << idsText(c.b);
    }
}

TEST(ProtocolDiffUtilities, OrdersAreDescribedInAlignedColumnsAppendedToTheTexts) {
    struct Case {
        Array<int> oldOrder;
        Array<int> newOrder;
        std::string oldText;
        std::string newText;
    };
    // Each position is a column as wide as the longer of its two ids, which stand to the right in
    // it. In the first case the second position holds 12 and 5, so 5 gets a leading blank, and
    // both get a star because they differ. The 7 has no counterpart and therefore no star. The
    // minus sign counts towards the width: -1 is padded to the three characters of 100.
    const Case cases[] = {
        {ids({3, 12, 5}), ids({3, 5, 12, 7}), ">3 12*  5*", ">3  5* 12* 7"},
        {ids({1, 2, 3}), ids({1, 2}), ">1 2 3", ">1 2"},
        {ids({-1}), ids({100}), "> -1*", ">100*"},
        {ids({}), ids({4, 5}), ">", ">4 5"},
    };
    for (const Case& c : cases) {
        // Both texts start with a mark that must survive, which tells appending from replacing.
        WideString oldText(u">");
        WideString newText(u">");
        ProtocolDiffUtilities::DescribeComponentOrder(c.oldOrder, c.newOrder, oldText, newText);
        EXPECT_EQ(narrow(oldText.c_str()), c.oldText);
        EXPECT_EQ(narrow(newText.c_str()), c.newText);
    }
}

TEST(ProtocolDiffUtilities, BranchOrderChangeItemOnlyWhenTheOrdersDisagree) {
    // Heights 30, 20 and 10 give the left order 0 1 2. The two-component protocol gives 0 1, which
    // agrees as far as it goes, so there is no item. Heights 30, 10 and 20 give 0 2 1, which
    // differs from the second position on.
    const Ptr<iProtocolInfo> left = placedProtocol({"0,30", "0,20", "0,10"});
    EXPECT_EQ(ProtocolDiffUtilities::GenerateBranchOrderChangeItem(left, placedProtocol({"0,30", "0,20"})), nullptr);
    kestrel::iProtocolDiffItem* made =
        ProtocolDiffUtilities::GenerateBranchOrderChangeItem(left, placedProtocol({"0,30", "0,10", "0,20"}));
    ASSERT_NE(made, nullptr);
    // The item comes back as a raw pointer with a count of 0, so the caller has to take the first
    // hold. This check must stay ahead of the Ptr below, which raises the count.
    EXPECT_EQ(made->getRefCount(), 0u) << "held by nobody yet";
    const Ptr<kestrel::iProtocolDiffItem> item(made);
    EXPECT_EQ(item->GetType(), kestrel::iProtocolDiffItem::BranchOrderChange);
    EXPECT_EQ(item->GetComponentID(), 0xFFFFFFFFu);
    EXPECT_EQ(item->GetDestinationComponentID(), 0xFFFFFFFFu);
    WideString text;
    // Both pointers are null here, so the text of this kind of item has to come from the orders it
    // was made with.
    item->DumpMessage(text, nullptr, nullptr, 0, 1);
    EXPECT_EQ(narrow(text.c_str()), "Branch Order Change:\nOld: 0 1* 2*\nNew: 0 2* 1*\n");
}

// A component with one parameter "P" holding the value.
Ptr<CComponentInfo> componentWith(const char16_t* value) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    component->setParameter(u"P", u"StringType", 2, nullptr, nullptr);
    // The property has to exist before find can return it, so setParameter runs first and the
    // value is set through the collection afterwards.
    component->getParameterValues()->find(u"P")->setValue(value);
    return component;
}

TEST(ProtocolDiffUtilities, ReferencesToTheEnclosingProtocolArePromoted) {
    struct Case {
        const char16_t* value;
        std::vector<const char16_t*> protocolParameters;
        bool promoted;
    };
    // The name between "$(" and ")" is looked up among the protocol's parameters. The cases that
    // lack a token also define the names a careless look-up would find, such as both "x" and "$(x"
    // for "$(x", so they fail on the missing token and not on a missing name.
    const Case cases[] = {
        {u"$(x)", {u"x"}, true},
        {u"$(x)", {u"y"}, false},       // the protocol has no such parameter
        {u"$(long name)", {u"long name"}, true},
        {u"$()", {u"$()"}, true},       // exactly the two tokens: looked up as it stands
        {u"$()", {u""}, false},
        {u"$(x", {u"x", u"$(x"}, false},  // no end token
        {u"x)", {u"x", u"x)"}, false},    // no start token
        {u"plain", {u"plain"}, false},
        {u"", {u""}, false},
    };
    for (const Case& c : cases) {
        // A component serves here merely as the owner of a parameter collection. It holds "P" as
        // well, which does no harm because no case refers to that name.
        const Ptr<CComponentInfo> protocolParameters = componentWith(u"");
        for (const char16_t* name : c.protocolParameters) {
            protocolParameters->getParameterValues()->define(name, u"v", 0);
        }
        const Ptr<CComponentInfo> component = componentWith(c.value);
        EXPECT_EQ(ProtocolDiffUtilities::CheckParameterIsPromoted(*protocolParameters->getParameterValues(),
                                                                  *component->getParameterValues()->find(u"P")),
                  c.promoted)
            << narrow(c.value);
    }
}

TEST(ProtocolDiffUtilities, ImplementationParameterByItsOwnSettingFirst) {
    const Ptr<CComponentInfo> component = componentWith(u"v");
    // The reference points into the component, which must outlive it. The cast has to name the
    // same interface as the tag passed to getAs.
    auto& parameter = *static_cast<kestrel::iParameter*>(
        component->getParameterValues()->find(u"P")->getAs(kestrel::iParameter::Tag()));
    const WideString guid(u"{G}");
    // The value and the GUID stay the same while the state goes from 0 to 1, and the answer
    // follows the state. With state 1 even an empty GUID gives true.
    parameter.setUserImpl(static_cast<kestrel::UserImplState>(0));
    EXPECT_FALSE(ProtocolDiffUtilities::CheckImplementationParameter(parameter, guid));
    parameter.setUserImpl(static_cast<kestrel::UserImplState>(1));
    EXPECT_TRUE(ProtocolDiffUtilities::CheckImplementationParameter(parameter, guid));
    EXPECT_TRUE(ProtocolDiffUtilities::CheckImplementationParameter(parameter, WideString()));
}

// A null component and one without a ComponentGUID parameter both give empty text, so a caller
// cannot tell them apart by the result. A defined value comes back as it stands: "{G-1}" is
// accepted although it has no GUID's form.
TEST(ProtocolDiffUtilities, ComponentIdentityIsItsGuidText) {
    EXPECT_EQ(narrow(ProtocolDiffUtilities::GetComponentGuid(nullptr).c_str()), "");
    const Ptr<CComponentInfo> component = componentWith(u"v");
    EXPECT_EQ(narrow(ProtocolDiffUtilities::GetComponentGuid(component.get()).c_str()), "");
    component->getParameterValues()->define(u"ComponentGUID", u"{G-1}", 0);
    EXPECT_EQ(narrow(ProtocolDiffUtilities::GetComponentGuid(component.get()).c_str()), "{G-1}");
}

TEST(XylemClientLibrary, RegisteringAndUnregisteringSucceedAndWriteNoFile) {
    EXPECT_EQ(fs::path(XylemClient::libraryIdentifier().c_str()).filename().string(), "libXylemClient.so");
    kestrel::test::TempFolder folder;
    const fs::path classes = folder.path() / "classes";
    fs::create_directories(classes);
    std::ofstream(classes / "Other.Class.1.xml") << "kept";
    // Set before the entry points run, so that a class file written by them would land in the
    // temporary folder and show up in the listing.
    kestrel::setClassesFolder(classes.c_str());
    // Reads the folder anew on each call. The iterator promises no order, which is harmless while
    // a single name is expected; with more files the names would need sorting before the
    // comparison.
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(classes)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    kestrel::test::LoadedLibrary library(XylemClient::libraryIdentifier().c_str());
    ASSERT_TRUE(library.isOpen()) << ::dlerror();
    const kestrel::test::EntryPoint registerServer = library.entryPoint("DllRegisterServer");
    const kestrel::test::EntryPoint unregisterServer = library.entryPoint("DllUnregisterServer");
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);
    // The second round registers again after an unregistration. Comparing the whole listing after
    // each call catches an added file as well as the loss of the one that was there before.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(registerServer(), kestrel::RegistrationSucceeded);
        EXPECT_EQ(files(), std::vector<std::string>{"Other.Class.1.xml"});
        EXPECT_EQ(unregisterServer(), kestrel::RegistrationSucceeded);
        EXPECT_EQ(files(), std::vector<std::string>{"Other.Class.1.xml"});
    }
    kestrel::setClassesFolder(nullptr);
}

}  // namespace
