// Tests of the stored placement of components, their ports and the connection edits of a protocol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProtocolUtilsFixture.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

using kestrel::Array;
using kestrel::Ptr;
using kestrel::StringArrayValue;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::raised;
using protocol_test::made;
using protocol_test::Net;
using protocol_test::stored;

TEST(ProtocolPlacement, PositionsOffsetsAndMovesRoundTrip) {
    Net net("a");
    kestrel::iComponentInfo* a = net["a"];
    CProtocolUtils utils;
    int x = -1;
    int y = -1;
    utils.GetComponentPoint(a, x, y);
    EXPECT_EQ(x, 0);  // absent: 0 0
    EXPECT_EQ(y, 0);
    a->getParameterValues()->define(VLT_ComponentPoint, u"10 20", 0);
    utils.GetComponentPoint(a, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -20);
    utils.SetComponentPoint(a, x, y);
    EXPECT_EQ(stored(a, VLT_ComponentPoint), "10 20");
    a->getParameterValues()->define(VLT_ComponentPoint, u"7", 0);
    EXPECT_EQ(raised([&] { utils.GetComponentPoint(a, x, y); }), "An invalid index value (1) has been detected; only legal value is 0");

    utils.SetComponentOffset(a, 5, -7);
    EXPECT_EQ(stored(a, VLT_ComponentOffset), "5 -7");
    utils.GetComponentOffset(a, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -7);
    utils.SetComponentOffset(a, 0, 0);
    EXPECT_EQ(stored(a, VLT_ComponentOffset), "(absent)");

    // Taking an offset out moves the position back by it, or leaves it when asked.
    utils.SetComponentPoint(a, 100, -50);
    utils.SetComponentOffset(a, 10, 10);
    utils.RemoveComponentOffset(a, false);
    EXPECT_EQ(stored(a, VLT_ComponentPoint), "100 50");
    utils.SetComponentOffset(a, 10, 10);
    EXPECT_TRUE(utils.HasComponentOffset(net.protocol()));
    utils.ClearComponentOffsets(net.protocol(), true);
    EXPECT_EQ(stored(a, VLT_ComponentPoint), "90 60");
    EXPECT_EQ(stored(a, VLT_ComponentOffset), "(absent)");
    EXPECT_FALSE(utils.HasComponentOffset(net.protocol()));

    EXPECT_FALSE(utils.GetComponentMovedFrom(a, x, y));
    EXPECT_EQ(x, 0);
    utils.SetComponentMovedFrom(a, 3, -4);
    EXPECT_EQ(stored(a, VLT_ComponentMovedFrom), "3 4");
    EXPECT_TRUE(utils.GetComponentMovedFrom(a, x, y));
    EXPECT_EQ(y, -4);
    utils.RemoveComponentMovedFrom(a);
    EXPECT_EQ(stored(a, VLT_ComponentMovedFrom), "(absent)");

    EXPECT_FALSE(CProtocolUtils::GetProtocolAutoLayout(net.protocol()));
    CProtocolUtils::SetProtocolAutoLayout(net.protocol(), true);
    EXPECT_TRUE(CProtocolUtils::GetProtocolAutoLayout(net.protocol()));
    EXPECT_EQ(stored(protocol_test::asComponent(net.protocol()), VLT_ProtocolAutoLayout), "1");
}

// What a point, offset or moved-from text reads as, by the lone reader and by the load (which
// keeps the point with the offset taken out). The texts a layout writes are "A B"; the rest pin
// the list reader's answers: pieces split at each space, an empty piece reads 0, a piece reads
// its leading number, a quoted piece is one piece, fewer than two pieces is refused.
TEST(ProtocolPlacement, PairTextsReadAsTheListReaderSplitsThem) {
    const std::string one = "An invalid index value (1) has been detected; only legal value is 0";
    const struct {
        const char16_t* text;
        int first;
        int second;
        std::string refused;
    } rows[] = {
        {u"10 20", 10, 20, ""},
        {u"-5 +7", -5, 7, ""},
        {u"0 -0", 0, 0, ""},
        {u"10  20", 10, 0, ""},
        {u"10 20 30", 10, 20, ""},
        {u"10 20 ", 10, 20, ""},
        {u"10 20  ", 10, 20, ""},
        {u" 10 20", 0, 10, ""},
        {u"10x 20y", 10, 20, ""},
        {u"10 -", 10, 0, ""},
        {u"- +", 0, 0, ""},
        {u"+-3 4", 0, 4, ""},
        {u"\t10 \t20", 10, 20, ""},
        {u"1\t 2", 1, 2, ""},
        {u"4294967306 -4294967297", 10, -1, ""},
        {u"\"1 2\" 3", 1, 3, ""},
        {u"5 \"6 7\"", 5, 6, ""},
        {u"5 \"6", 5, 0, ""},
        {u"10\t20", 0, 0, one},
        {u"10 ", 0, 0, one},
        {u"10", 0, 0, one},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(narrow(row.text));
        for (const char16_t* name : {VLT_ComponentPoint, VLT_ComponentOffset, VLT_ComponentMovedFrom}) {
            SCOPED_TRACE(narrow(name));
            Net net("a");
            kestrel::iComponentInfo* a = net["a"];
            a->getParameterValues()->define(name, row.text, 0);
            CProtocolUtils utils;
            int x = -1;
            int y = -1;
            const bool point = name == VLT_ComponentPoint;
            const bool offset = name == VLT_ComponentOffset;
            const auto read = [&] {
                if (point) {
                    utils.GetComponentPoint(a, x, y);
                } else if (offset) {
                    utils.GetComponentOffset(a, x, y);
                } else {
                    utils.GetComponentMovedFrom(a, x, y);
                }
            };
            const std::string refused = raised(read);
            EXPECT_EQ(refused, row.refused);
            const std::string loadRefused = raised([&] { utils.LoadProtocolComponents(net.protocol()); });
            EXPECT_EQ(loadRefused, row.refused);
            if (!row.refused.empty()) {
                continue;
            }
            // The offset is kept as written; the point and the moved-from turn the second number.
            EXPECT_EQ(x, row.first);
            EXPECT_EQ(y, offset ? row.second : -row.second);
            if (point || offset) {
                const CProtocolUtils::Point loaded = utils.GetPoint(0);
                EXPECT_EQ(loaded.x, point ? row.first : -row.first);
                EXPECT_EQ(loaded.y, -row.second);
            }
        }
    }
}

// The load finds its parameters by folded name and the point by its place after a removed
// parameter before it; the layout writes the point there and leaves the others as they were.
TEST(ProtocolPlacement, TheLoadFindsFoldedNamesAndThePointsPlaceAfterARemoval) {
    Net net("a");
    kestrel::iComponentInfo* a = net["a"];
    kestrel::iPropertyCollection* parameters = a->getParameterValues();
    parameters->define(u"Before", u"x", 0);
    parameters->define(u"componentpoint", u"10 20", 0);
    parameters->define(u"COMPONENTOFFSET", u"1 2", 0);
    parameters->remove(u"Before");
    const std::uint32_t held = parameters->getSize();
    CProtocolUtils utils;
    utils.LoadProtocolComponents(net.protocol());
    EXPECT_EQ(utils.GetPoint(0).x, 9);
    EXPECT_EQ(utils.GetPoint(0).y, -22);
    CProtocolLayoutUtils layout;
    kestrel::BitsetValue changed;
    bool notesChanged = false;
    layout.LayoutProtocol(net.protocol(), nullptr, changed, notesChanged);
    EXPECT_EQ(parameters->getSize(), held);
    EXPECT_EQ(stored(a, VLT_ComponentOffset), "1 2");
    EXPECT_NE(stored(a, VLT_ComponentPoint), "(absent)");
}

// A component with every port, each help element "x".
void givePorts(kestrel::iComponentInfo* component) {
    StringArrayValue attributes(kestrel::test::wideTexts({u"ComponentTakesInput", u"ComponentReturnsPass"}));
    component->getParameterValues()->define(VLT_ComponentAttributes, attributes, 0);
    StringArrayValue help(kestrel::test::wideTexts({u"0", u"1", u"2", u"x", u"4", u"x", u"6", u"x"}));
    component->getParameterValues()->define(VLT_ComponentHelp, help, 0);
}

TEST(ProtocolPorts, SettingPortsWritesTokensAndDataTypes) {
    Net net("a");
    kestrel::iComponentInfo* a = net["a"];
    givePorts(a);
    int flags = 0;
    CProtocolUtils::GetComponentPorts(a, flags);
    EXPECT_EQ(flags, CProtocolUtils::PortInput | CProtocolUtils::PortPass);

    const Array<WideString> types = kestrel::test::wideTexts({u"Table", u"Image"});
    const struct {
        const char* what;
        bool on;
        const Array<WideString>* types;
        const char* help5;
        bool hasPass;
    } rows[] = {
        {"two types are joined by a comma", true, &types, "Table,Image", true},
        {"no types is Generic", true, nullptr, "Generic", true},
        {"off is None", false, &types, "None", false},
        {"on again", true, nullptr, "Generic", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CProtocolUtils::SetPassPort(a, row.on, row.types);
        Array<WideString> help;
        a->getParameterValues()->get(VLT_ComponentHelp)->getRawValue().getArray(help);
        EXPECT_EQ(narrow(help[5].c_str()), row.help5);
        EXPECT_EQ(CProtocolUtils::HasPassPort(a), row.hasPass);
    }
    // Set twice, held once.
    EXPECT_EQ(stored(a, VLT_ComponentAttributes), "ComponentTakesInput,ComponentReturnsPass");

    // Removal folds A-Z; the port test does not.
    StringArrayValue lower(kestrel::test::wideTexts({u"componenttakesinput"}));
    a->getParameterValues()->define(VLT_ComponentAttributes, lower, 0);
    EXPECT_FALSE(CProtocolUtils::HasInputPort(a));
    CProtocolUtils::SetInputPort(a, false, nullptr);
    EXPECT_EQ(stored(a, VLT_ComponentAttributes), "");

    Net bare("b");
    EXPECT_EQ(raised([&] { CProtocolUtils::SetFailPort(bare["b"], true, nullptr); }),
              "Property 'ComponentAttributes' not found");
}

// The pipes of the protocol as "a>b" words in list order.
std::string pipes(const Net& net, const std::vector<std::string>& names) {
    Array<int> sources;
    Array<int> destinations;
    Array<unsigned int> types;
    net.protocol()->getConnections(sources, destinations, types, 1);
    std::string joined;
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        joined += (joined.empty() ? "" : " ") + names[static_cast<std::size_t>(sources[i])] +
                  (types[i] == 1 ? ">" : "!") + names[static_cast<std::size_t>(destinations[i])];
    }
    return joined;
}

TEST(ProtocolConnections, DisconnectingAndDeletingEditTheLiveProtocol) {
    const std::vector<std::string> names = {"a", "b", "c"};
    Net net("a b c", "a>b b>c a>b a!b");
    EXPECT_FALSE(CProtocolUtils::IsStartNode(net["b"]));
    // The wrong type changes nothing; of two identical pipes only the first goes.
    EXPECT_FALSE(CProtocolUtils::disconnectComponents(net.protocol(), net.id("b"), net.id("c"), 2));
    EXPECT_TRUE(CProtocolUtils::disconnectComponents(net.protocol(), net.id("a"), net.id("b"), 1));
    EXPECT_EQ(pipes(net, names), "b>c a>b a!b");

    Net net2("a b c", "a>b b>c a!c");
    Ptr<kestrel::iComponentList> removed = made<kestrel::iComponentList>(kestrel::kComponentListClassTag);
    Ptr<kestrel::iConnectionList> cut = made<kestrel::iConnectionList>(kestrel::kConnectionListClassTag);
    Array<int> doomed;
    doomed.add(net2.id("a"));
    doomed.add(net2.id("b"));
    CProtocolUtils::deleteComponents(net2.protocol(), doomed, removed.get(), cut.get());
    EXPECT_EQ(removed->getComponentCount(), 2u);
    EXPECT_EQ(cut->getConnectionCount(), 3u);  // a>b, shared by both, once
    EXPECT_EQ(net2.protocol()->getComponents().getSize(), 1u);
    EXPECT_EQ(pipes(net2, names), "");
    EXPECT_TRUE(CProtocolUtils::IsStartNode(net2["c"]));

    Net net3("a b", "a>b");
    CProtocolUtils::clearConnections(net3.protocol());
    EXPECT_TRUE(CProtocolUtils::IsStartNode(net3["b"]));
    EXPECT_EQ(net3.protocol()->getConnectionList()->getConnectionCount(), 0u);
}

}  // namespace
