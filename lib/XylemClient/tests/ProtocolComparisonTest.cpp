// The comparison of two protocols: pairs made from the fixture Base.xml by small edits, their item
// kinds in order and their texts against golden files written by hand; subprotocols taken by
// reference with and without a provider; pipes matched with repeats; the result list replaced; a
// missing protocol; a failing provider; and failing allocations.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "DiffTestSupport.h"
#include "Xylem/ComponentInfo.h"
#include "XylemClient/ProtocolDiffItem.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/Class.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/ComponentDoubles.h"

namespace {

using difftest::Edit;
using difftest::Items;
using kestrel::iProtocolDiffItem;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::test::narrow;

// ---- Edits of Base.xml

const Edit kOwnThreshold{"<vlt:value>0.75</vlt:value>", "<vlt:value>0.5</vlt:value>"};
// Goes together with kModeX2: this one takes the selection from y and the other gives it to x.
// Used alone, either would leave the wrong number of selected values.
const Edit kModeX1{"<vlt:legalval selected=\"true\">y", "<vlt:legalval>y"};
const Edit kModeX2{"<vlt:legalval>x", "<vlt:legalval selected=\"true\">x"};
// Used on Base.xml for the embedded subprotocol and on Subprotocol.xml for the stored one, so both
// fixtures must contain this text.
const Edit kInnerLimit{"<vlt:value>5</vlt:value>", "<vlt:value>6</vlt:value>"};
// The search text runs from the attributes of Depth across the line break to its value. The order
// of the attributes and the tabs of the fixture are thus part of the match.
const Edit kSubDepth{"name=\"Depth\" type=\"LongType\" required=\"false\" visibility=\"visible\" multi=\"false\">\n"
                     "\t\t\t\t\t\t<vlt:value>1</vlt:value>",
                     "name=\"Depth\" type=\"LongType\" required=\"false\" visibility=\"visible\" multi=\"false\">\n"
                     "\t\t\t\t\t\t<vlt:value>2</vlt:value>"};
// With a third text an edit replaces everything from the first text through the third. Here the
// whole Writer component goes, and kNoPipe23 and kNoPipe13 go with it so that no pipe refers to
// the removed local id 3.
const Edit kNoWriter{"\t\t\t<vlt:data object=\"Veltrane.Writer\">", "", "</vlt:data>\n"};
// In the expected kinds a pipe of type true has port 1 and one of type false has port 2: this pipe
// is reported as 2>3/1 and the next one as 1>3/2.
const Edit kNoPipe23{"\t\t\t<vlt:connectid from=\"2\" to=\"3\" type=\"true\"/>\n", ""};
const Edit kNoPipe13{"\t\t\t<vlt:connectid from=\"1\" to=\"3\" type=\"false\"/>\n", ""};
const Edit kFilterGuidOther{"{BBBBBBBB-0000-0000-0000-00000000000B}", "{DDDDDDDD-0000-0000-0000-00000000000D}"};
const Edit kFilterGuidLower{"{BBBBBBBB-0000-0000-0000-00000000000B}", "{bbbbbbbb-0000-0000-0000-00000000000b}"};
// Turns the pipe from port 1 to port 2. There is no item for a changed pipe, so the result is the
// old one deleted and the new one added: 9:0>1/1 8:0>1/2.
const Edit kPipe01Fail{"<vlt:connectid from=\"0\" to=\"1\" type=\"true\"/>", "<vlt:connectid from=\"0\" to=\"1\" type=\"false\"/>"};
// Sub becomes a shortcut to the stored protocol of its GUID: flagged by reference, its network empty.
const Edit kSubByReference{"<vlt:arg name=\"Depth\"",
                           "<vlt:arg name=\"ByReference\" type=\"BoolType\" required=\"false\" visibility=\"nevershow\" "
                           "multi=\"false\"><vlt:value>1</vlt:value></vlt:arg>\n\t\t\t\t\t<vlt:arg name=\"Depth\""};
// The search begins with the protocol tag together with the component after it, so it finds the
// network that starts with a Filter. The closing tag is part of the replaced span, as the
// replacement is already a complete element.
const Edit kSubNetworkEmpty{"\t\t\t\t<vlt:protocol>\n\t\t\t\t\t<vlt:data object=\"Veltrane.Filter\">",
                            "\t\t\t\t<vlt:protocol/>\n", "\t\t\t\t</vlt:protocol>\n"};

// Read at the first call and kept, so the returned reference stays valid and later pairs don't
// read the fixture again.
const std::string& baseText() {
    static const std::string text = difftest::fileText("Base.xml");
    return text;
}

// Which side receives the edits. The same edits on the left turn the direction round: a removed
// component is then missing on the left and counts as new.
enum class Edited { Right, Left, Both };

using difftest::Pair;

// The side without edits is read from the plain fixture. For Both, the changed text is read twice,
// so the two sides are equal in content but separate objects.
Pair pairOf(const std::vector<Edit>& edits, Edited which = Edited::Right) {
    const std::string changed = difftest::edited(baseText(), edits);
    return Pair{difftest::readProtocol(which == Edited::Right ? baseText() : changed),
                difftest::readProtocol(which == Edited::Left ? baseText() : changed)};
}

// A name may occur more than once: both directions of ByReference share one golden file, and a
// case that expects no kinds needs no file.
struct FixtureCase {
    const char* name;  // also the golden file's name in dumps/, when there is one
    std::vector<Edit> edits;
    Edited which;
    std::string kinds;
};

// Components are written as kind:localID, pipes as kind:source>destination/port, and -1 stands for
// the protocol itself. The order is components, deleted pipes, new pipes, protocol. The last item
// tells where the changes lie: 3 for the protocol's own parameters alone, 6 for its network alone,
// 7 for both, as in "3:1 7:-1".
TEST(ProtocolComparison, FixturePairsGiveTheirItemsInOrderAndTheirGoldenTexts) {
    const FixtureCase cases[] = {
        {"Equal", {}, Edited::Right, ""},
        {"DeletedComponent", {kNoWriter, kNoPipe23, kNoPipe13}, Edited::Right, "2:3 9:2>3/1 9:1>3/2 6:-1"},
        {"NewComponent", {kNoWriter, kNoPipe23, kNoPipe13}, Edited::Left, "1:3 8:2>3/1 8:1>3/2 6:-1"},
        // Another identity: replaced, and nothing else of the component compared.
        {"ReplacedComponent", {kFilterGuidOther, kModeX1, kModeX2}, Edited::Right, "13:1 6:-1"},
        // Identities equal but for letter case: the same component, its GUID parameter changed.
        {"GuidCaseOnly", {kFilterGuidLower}, Edited::Right, "3:1 6:-1"},
        {"OwnParameter", {kOwnThreshold}, Edited::Right, "3:-1"},
        {"ComponentParameter", {kModeX1, kModeX2}, Edited::Right, "3:1 6:-1"},
        {"OwnAndComponentParameter", {kOwnThreshold, kModeX1, kModeX2}, Edited::Right, "3:1 7:-1"},
        {"InnerChange", {kInnerLimit}, Edited::Right, "4:2 6:-1"},
        {"InnerAndOwnChange", {kInnerLimit, kSubDepth}, Edited::Right, "5:2 6:-1"},
        {"PortTurned", {kPipe01Fail}, Edited::Right, "9:0>1/1 8:0>1/2 6:-1"},
        {"ByReference", {kSubByReference, kSubNetworkEmpty}, Edited::Right, "12:2 6:-1"},
        {"ByReference", {kSubByReference, kSubNetworkEmpty}, Edited::Left, "12:2 6:-1"},
        // Both by reference: the insides are not compared.
        {"Equal", {kSubByReference, kSubNetworkEmpty}, Edited::Both, ""},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair pair = pairOf(c.edits, c.which);
        Items result;
        // The return value is true when nothing differs, and must then agree with an empty list.
        const bool same = CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 0, nullptr);
        EXPECT_EQ(same, c.kinds.empty());
        EXPECT_EQ(difftest::kinds(result), c.kinds);
        // Equal pairs must give an empty text, so no golden file is opened for them.
        const std::string golden = c.kinds.empty() ? "" : difftest::fileText(std::string("dumps/") + c.name + ".txt");
        EXPECT_EQ(difftest::dumped(result, pair.left.get(), pair.right.get()), golden);
    }
}

// Sub differs inside (Limit) and in its own parameter Depth, which gives kind 5. The two changes
// are kept in separate lists of the same item: the nested protocol items hold 3:0 for the inner
// component, and the component items hold the one for Depth.
TEST(ProtocolComparison, NestedItemsOfASubprotocolFollowTheSameRules) {
    const Pair pair = pairOf({kInnerLimit, kSubDepth});
    Items result;
    CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 0, nullptr);
    // Stops the test here when the count is wrong, since the lines below index into the result.
    ASSERT_EQ(result.getSize(), 2u);
    EXPECT_EQ(difftest::kinds(result[0]->GetModifiedSubprotocolDiffs()), "3:0");
    EXPECT_EQ(result[0]->GetModifiedComponentDiffs().getSize(), 1u);
    // Only the top level gets an item of its protocol.
    EXPECT_EQ(result[0]->GetModifiedSubprotocolDiffs()[0]->GetModifiedSubprotocolDiffs().getSize(), 0u);
}

TEST(ProtocolComparison, TheCallersListIsReplaced) {
    const Pair pair = pairOf({});
    Items result;
    // An item left from before. The two protocols are equal, so the comparison adds nothing and
    // the list ends up empty only if it is cleared.
    result.add(Ptr<iProtocolDiffItem>(kestrel::CProtocolDiffItem::newInstance()));
    EXPECT_TRUE(CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 0, nullptr));
    EXPECT_EQ(result.getSize(), 0u);
}

TEST(ProtocolComparison, AMissingProtocolFailsWithTheResultEmptied) {
    const Pair pair = pairOf({});
    for (const bool leftMissing : {true, false}) {
        Items result;
        // The list starts with an item here as well, so that the size check after the catch proves
        // the clearing even though the call throws.
        result.add(Ptr<iProtocolDiffItem>(kestrel::CProtocolDiffItem::newInstance()));
        try {
            // Exactly one side is null in each round, because the message has to name the missing
            // side.
            CProtocolDiffing::compareProtocols(leftMissing ? nullptr : pair.left.get(),
                                               leftMissing ? pair.right.get() : nullptr, result, 0, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (kestrel::Exception& e) {
            EXPECT_EQ(narrow(e.getErrorMessage(0)), std::string("Cannot compare protocols: the ") +
                                                        (leftMissing ? "left" : "right") + " protocol is missing");
            // The error block must also name the function in which the error arose, in addition to
            // the message itself.
            EXPECT_NE(narrow(e.getErrorMessageBlock(u"|")).find("CProtocolDiffing::compareProtocols"),
                      std::string::npos);
        }
        EXPECT_EQ(result.getSize(), 0u);
    }
}

// ---- Subprotocols by reference with a provider

// A provider that finds Subprotocol.xml (with the edits) under Sub's GUID.
Ptr<kestrel::test::TestDatabase> databaseWithSub(const std::vector<Edit>& edits) {
    Ptr<kestrel::test::TestDatabase> database(kestrel::test::TestDatabase::make());
    const Ptr<iProtocolInfo> sub = difftest::readProtocol(difftest::edited(difftest::fileText("Subprotocol.xml"), edits));
    // The key is the identity that Sub carries in Base.xml. The lookup goes by this text, so it
    // has to change together with the fixture.
    database->put(u"{CCCCCCCC-0000-0000-0000-00000000000C}",
                  static_cast<kestrel::iComponentInfo*>(sub->getAs(kestrel::iComponentInfo::Tag())));
    return database;
}

TEST(ProtocolComparison, AReferencedSubprotocolIsLoadedThroughTheProvider) {
    struct Case {
        const char* proves;
        std::vector<Edit> stored;  // edits of Subprotocol.xml; none stored when empty and unknown is set
        bool unknown;
        Edited which;
        std::string kinds;
        std::string nested;
    };
    // A reference against an embedded subprotocol is a difference in itself, so even an equal
    // stored protocol gives 12. Kind 11 needs a loaded protocol whose inside differs: the stored
    // Limit of 6 against the embedded 5 gives the nested item 3:0. When nothing is found there is
    // nothing to compare inside, and the result is 12 again.
    const Case cases[] = {
        {"an equal one: still a different component type", {}, false, Edited::Right, "12:2 6:-1", ""},
        {"a different one: kind 11 with its items", {kInnerLimit}, false, Edited::Right, "11:2 6:-1", "3:0"},
        {"the left side loaded in the same way", {kInnerLimit}, false, Edited::Left, "11:2 6:-1", "3:0"},
        {"nothing found: the inside is not compared", {}, true, Edited::Right, "12:2 6:-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        const Pair pair = pairOf({kSubByReference, kSubNetworkEmpty}, c.which);
        // The unknown case still passes a provider, but an empty one, so the comparison asks and
        // finds nothing.
        Ptr<kestrel::test::TestDatabase> database =
            c.unknown ? Ptr<kestrel::test::TestDatabase>(kestrel::test::TestDatabase::make()) : databaseWithSub(c.stored);
        Items result;
        CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 0, database.get());
        EXPECT_EQ(difftest::kinds(result), c.kinds);
        ASSERT_EQ(result.getSize(), 2u);
        EXPECT_EQ(difftest::kinds(result[0]->GetModifiedSubprotocolDiffs()), c.nested);
        // One request in total: the side taken by reference is looked up once, and the embedded
        // side does not go to the provider at all.
        EXPECT_EQ(database->asked, std::vector<std::string>{"{CCCCCCCC-0000-0000-0000-00000000000C}"});
        // The text names both sides whatever was found.
        EXPECT_EQ(difftest::dumped(result, pair.left.get(), pair.right.get()), difftest::fileText("dumps/ByReference.txt"));
    }
}

TEST(ProtocolComparison, TheClientOptionPreparesALoadedSubprotocolForDisplay) {
    // The embedded side is in display form, as the designer holds its documents; only a loaded
    // subprotocol prepared the same way compares equal.
    const Pair pair = pairOf({kSubByReference, kSubNetworkEmpty});
    // Local id 2 is Sub. The conversion changes the left protocol in place and is done once before
    // the loop, so both rounds compare against the same display form.
    const auto* embedded = static_cast<kestrel::iComponentInfo*>(pair.left->getComponentByLocalID(2));
    static_cast<kestrel::iProtocolInfo*>(embedded->findAs(iProtocolInfo::Tag()))
        ->getComponentByLocalID(0)->ConvertErrorHandlingParamsForUIDisplay();
    // With the client option the loaded protocol gets the same preparation, so the insides agree
    // and 12 remains. With 0 it stays in stored form, its inside differs from the embedded one,
    // and the kind becomes 11.
    for (const int options : {CProtocolDiffing::compareProtocols_Option_Client, 0}) {
        // A new database for each round, so that a stored protocol changed during the first
        // comparison cannot influence the second.
        Ptr<kestrel::test::TestDatabase> database = databaseWithSub({});
        Items result;
        CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, options, database.get());
        EXPECT_EQ(difftest::kinds(result), options != 0 ? "12:2 6:-1" : "11:2 6:-1") << "options " << options;
    }
}

TEST(ProtocolComparison, AFailingProviderEndsTheComparisonWithItsError) {
    const Pair pair = pairOf({kSubByReference, kSubNetworkEmpty});
    Ptr<kestrel::test::TestDatabase> database = databaseWithSub({});
    // The subprotocol is stored under the right key, so the error comes from the provider's
    // failure and not from a missing entry.
    database->fail = true;
    Items result;
    try {
        CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 0, database.get());
        ADD_FAILURE() << "no exception";
    } catch (kestrel::Exception& e) {
        // The provider's own message must stay the first one. The functions the error passes
        // through on its way up add their names to the block without replacing it.
        EXPECT_EQ(narrow(e.getErrorMessage(0)), "provider failed");
        const std::string block = narrow(e.getErrorMessageBlock(u"|"));
        for (const char* context : {"CProtocolDiffing::LoadSubprotocol", "CProtocolDiffing::CompareSubprotocols",
                                    "CProtocolDiffing::compareProtocols"}) {
            EXPECT_NE(block.find(context), std::string::npos) << context << " in " << block;
        }
    }
}

// A subprotocol "Loop" taken by reference to Sub's own GUID, and an embedded copy "Loop" of the
// same identity that holds such a reference.
const std::string kLoopByReference =
    "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"Loop\" version=\"2\">"
    "<vlt:arg name=\"ByReference\" type=\"BoolType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
    "<vlt:value>1</vlt:value></vlt:arg>"
    "<vlt:arg name=\"ComponentGUID\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
    "<vlt:value>{CCCCCCCC-0000-0000-0000-00000000000C}</vlt:value></vlt:arg>"
    "<vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
    "<vlt:value>0</vlt:value></vlt:arg></vlt:component><vlt:protocol/></vlt:data>\n";
// Built from kLoopByReference during initialization, so it must stay below it in this file:
// strings at namespace scope are initialized in the order of their definitions.
const std::string kLoopEmbedded =
    "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"Loop\" version=\"2\">"
    "<vlt:arg name=\"ComponentGUID\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
    "<vlt:value>{CCCCCCCC-0000-0000-0000-00000000000C}</vlt:value></vlt:arg>"
    "<vlt:arg name=\"ComponentLocalID\" type=\"LongType\" required=\"false\" visibility=\"nevershow\" multi=\"false\">"
    "<vlt:value>0</vlt:value></vlt:arg></vlt:component><vlt:protocol>" + kLoopByReference + "</vlt:protocol></vlt:data>\n";

TEST(ProtocolComparison, AStoredProtocolThatRefersToItselfIsLoadedOnceOnTheWayDown) {
    // Stored under Sub's GUID: a network holding an embedded copy of itself that refers to it again.
    Ptr<kestrel::test::TestDatabase> database(kestrel::test::TestDatabase::make());
    // The Filter of the stored protocol is replaced by the embedded Loop, whose own network holds
    // the reference back to the GUID under which this protocol is stored.
    const Ptr<iProtocolInfo> stored = difftest::readProtocol(difftest::edited(
        difftest::fileText("Subprotocol.xml"),
        {Edit{"\t\t\t<vlt:data object=\"Veltrane.Filter\">", kLoopEmbedded, "\t\t\t</vlt:data>\n"}}));
    database->put(u"{CCCCCCCC-0000-0000-0000-00000000000C}",
                  static_cast<kestrel::iComponentInfo*>(stored->getAs(kestrel::iComponentInfo::Tag())));
    // Left: Sub embedded, holding the reference; right: Sub by reference. Loading again at each
    // level would swap the sides without end.
    const Pair pair{difftest::readProtocol(difftest::edited(
                        baseText(), {Edit{"\t\t\t\t<vlt:protocol>\n\t\t\t\t\t<vlt:data object=\"Veltrane.Filter\">",
                                          "<vlt:protocol>" + kLoopByReference + "</vlt:protocol>\n",
                                          "\t\t\t\t</vlt:protocol>\n"}})),
                    difftest::readProtocol(difftest::edited(baseText(), {kSubByReference, kSubNetworkEmpty}))};
    Items result;
    CProtocolDiffing::compareProtocols(pair.left.get(), pair.right.get(), result, 0, database.get());
    // The first step loads the stored protocol for Sub on the right. Inside, Loop is a reference
    // on the left and embedded on the right, and its GUID is the one already being loaded. It is
    // not loaded again, so the pair ends as 12 without a look inside, while Sub itself becomes 11.
    EXPECT_EQ(difftest::kinds(result), "11:2 6:-1");
    EXPECT_EQ(difftest::kinds(result[0]->GetModifiedSubprotocolDiffs()), "12:0");
    // A second request would mean that the comparison had followed the reference once more.
    EXPECT_EQ(database->asked.size(), 1u);
}

// ---- Pipes

// A network of no components whose pipes are given.
class PipeNetwork final : public kestrel::test::TestComponent, public kestrel::test::UnusedProtocolInfo {
    KESTREL_CLASS(PipeNetwork, kestrel::kNoPool)

    static Ptr<iProtocolInfo> of(std::initializer_list<std::array<int, 3>> pipes) {
        // Each inner array is source, destination and port. The three values go to the same index
        // of three parallel arrays, which is how getConnections hands them out.
        PipeNetwork* network = newInstance();
        for (const auto& pipe : pipes) {
            network->m_sources.add(pipe[0]);
            network->m_destinations.add(pipe[1]);
            network->m_ports.add(static_cast<unsigned int>(pipe[2]));
        }
        return Ptr<iProtocolInfo>(network);
    }

    // Always empty, so no component items can arise and the results show the matching of pipes
    // alone.
    const kestrel::Array<Ptr<kestrel::iComponentInfo>>& getComponents() const override { return m_none; }
    kestrel::iComponentList* getComponentList() const override { return nullptr; }
    // The last argument is ignored: the pipes are returned in full whatever the caller passes.
    void getConnections(kestrel::Array<int>& sources, kestrel::Array<int>& destinations,
                        kestrel::Array<unsigned int>& ports, int) const override {
        sources = m_sources;
        destinations = m_destinations;
        ports = m_ports;
    }

private:
    // Construction is private, so networks are made through newInstance(), as of() does.
    PipeNetwork() = default;
    PipeNetwork(const PipeNetwork&) = default;
    ~PipeNetwork() override = default;

    kestrel::Array<Ptr<kestrel::iComponentInfo>> m_none;
    kestrel::Array<int> m_sources;
    kestrel::Array<int> m_destinations;
    kestrel::Array<unsigned int> m_ports;
};

KESTREL_DEFINE_CLASS(PipeNetwork, "Test.PipeNetwork", kestrel::test::TestComponent, kestrel::iProtocolInfo)

TEST(ProtocolComparison, PipesMatchTheFirstEqualPipeAgainAndAgain) {
    struct Case {
        const char* proves;
        Ptr<iProtocolInfo> left;
        Ptr<iProtocolInfo> right;
        std::string kinds;
    };
    // A left pipe takes the first equal right pipe even if an earlier left pipe has taken it, so
    // two left pipes can share one partner. Right pipes that were nobody's first match are new, so
    // a repeat on the right is reported. In the third case 4>5/0 matches from a different
    // position, while 0>1 against 1>0 differs in direction and 2>3 in its port.
    const Case cases[] = {
        {"two equal left pipes match the one right pipe", PipeNetwork::of({{0, 1, 1}, {0, 1, 1}}),
         PipeNetwork::of({{0, 1, 1}}), ""},
        {"a repeated right pipe is matched once: its repeat is new", PipeNetwork::of({{0, 1, 1}}),
         PipeNetwork::of({{0, 1, 1}, {0, 1, 1}}), "8:0>1/1 6:-1"},
        {"source, destination and port must all agree", PipeNetwork::of({{0, 1, 1}, {2, 3, 2}, {4, 5, 0}}),
         PipeNetwork::of({{4, 5, 0}, {1, 0, 1}, {2, 3, 1}}), "9:0>1/1 9:2>3/2 8:1>0/1 8:2>3/1 6:-1"},
        {"deleted in left order, new in right order", PipeNetwork::of({{7, 1, 1}, {3, 1, 1}}),
         PipeNetwork::of({{9, 1, 2}, {5, 1, 2}}), "9:7>1/1 9:3>1/1 8:9>1/2 8:5>1/2 6:-1"},
    };
    for (const Case& c : cases) {
        Items result;
        CProtocolDiffing::compareProtocols(c.left.get(), c.right.get(), result, 0, nullptr);
        EXPECT_EQ(difftest::kinds(result), c.kinds) << c.proves;
    }
}

// ---- Failing allocations

TEST(ProtocolComparisonAllocationFailure, EveryPassEndsCleanlyAndKeepsNothing) {
    // These edits together produce changed, nested and deleted components as well as deleted and
    // new pipes, so failures can strike in many parts of the comparison.
    const std::string right = difftest::edited(
        baseText(), {kOwnThreshold, kModeX1, kModeX2, kInnerLimit, kSubDepth, kPipe01Fail, kNoWriter, kNoPipe23, kNoPipe13});
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // Both protocols are read anew for every pass and outside run(), so the failing
        // allocations fall in the comparison and the texts, not in the reading of the fixtures.
        const Ptr<iProtocolInfo> left = difftest::readProtocol(baseText());
        const Ptr<iProtocolInfo> changed = difftest::readProtocol(right);
        Items result;
        const bool failed = run([&] {
            CProtocolDiffing::compareProtocols(left.get(), changed.get(), result, 0, nullptr);
            kestrel::WideString text;
            // Writing the texts belongs to the tested work, as it allocates too. When the
            // comparison throws, this loop is not reached.
            for (std::uint32_t i = 0; i < result.getSize(); ++i) {
                result[i]->DumpMessage(text, left.get(), changed.get(), 0, 1);
            }
        });
        // A pass with a failure may leave any part of the list, so the contents are checked only
        // after a complete pass.
        if (!failed) {
            EXPECT_EQ(difftest::kinds(result), "3:1 5:2 2:3 9:0>1/1 9:2>3/1 9:1>3/2 8:0>1/2 7:-1");
        }
    });
    // Guards against a loop that ends almost at once and would prove next to nothing.
    EXPECT_GT(allocations, 100u);
}

TEST(ProtocolComparisonAllocationFailure, WithAProviderToo) {
    const std::string right = difftest::edited(baseText(), {kSubByReference, kSubNetworkEmpty});
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        const Ptr<iProtocolInfo> left = difftest::readProtocol(baseText());
        const Ptr<iProtocolInfo> changed = difftest::readProtocol(right);
        // Filled before run() starts, so storing the subprotocol is not among the failing steps.
        // The changed Limit makes the loaded inside differ and gives kind 11, so nested items are
        // built as well.
        Ptr<kestrel::test::TestDatabase> database = databaseWithSub({kInnerLimit});
        Items result;
        // The client option brings the preparation of the loaded subprotocol under the failing
        // allocations, which the test without a provider cannot reach.
        if (!run([&] {
                CProtocolDiffing::compareProtocols(left.get(), changed.get(), result,
                                                   CProtocolDiffing::compareProtocols_Option_Client, database.get());
            })) {
            EXPECT_EQ(difftest::kinds(result), "11:2 6:-1");
        }
    });
}

}  // namespace
