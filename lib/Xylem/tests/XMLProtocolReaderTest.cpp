// The protocol XML reader and the reader entry object's protocol reads: members, pipes in both
// forms, versions, internal shortcuts shared or copied, refusals with their exact texts, the top
// level of protocol documents, compressed and encrypted documents, files holding one long token,
// and failing allocations.
#include "Xylem/XMLProtocolEventHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "XmlReadSupport.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLCompressedStream.h"
#include "Xylem/XMLStream.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::Array;
using kestrel::CountedObject;
using kestrel::CProtocolInfo;
using kestrel::CXMLReaderFunctions;
using kestrel::CXMLWriterFunctions;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using xmltest::bytesOf;
using xmltest::narrow;

// Binary mode keeps the line ends, which matters because documents written again are compared with
// the fixture byte for byte. A fixture that cannot be opened gives an empty text.
std::string fileText(const std::string& name) {
    std::ifstream in(std::filesystem::path(XYLEM_TEST_DATA) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The address of element 0 exists only if there is one, so an empty array is answered apart.
std::string textOf(const Array<unsigned char>& bytes) {
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// This is the reader most protocol tests start from: reference handling 0 with no resolver, set
// before the first read. Each call gives a new reader, so settings such as sharing or shortcut
// copies do not pass from one test to another.
kestrel::ObjPtr<CXMLReaderFunctions> plainReader() {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    auto reader = xmltest::newReader();
    reader->SetReferenceResolutionHandling(0, nullptr);
    return reader;
}

// The document is passed as plain bytes, as its last and only piece and without a key. The object
// is counted on its own, so it may outlive the reader; several tests pass a temporary reader and
// go on using the result.
Ptr<CountedObject> readObject(CXMLReaderFunctions& reader, const std::string& xml) {
    Ptr<CountedObject> object;
    reader.ReadXMLFromBuffer(bytesOf(xml), object, false, true, nullptr);
    return object;
}

// The result is a plain pointer into the object and holds no count, so the caller has to keep the
// object as long as it uses the protocol. The object must not be null.
iProtocolInfo* protocolOf(const Ptr<CountedObject>& object) {
    return static_cast<iProtocolInfo*>(object->getAs(iProtocolInfo::Tag()));
}

// An empty answer means that the document was accepted, which the nesting test uses to check the
// deepest form still allowed. Otherwise it is the first message, the cause.
std::string refusal(const std::string& xml) {
    try {
        readObject(*plainReader(), xml);
        return "";
    } catch (const kestrel::Exception& e) {
        return narrow(e.getErrorMessage(0));
    }
}

// Writing a read object again is the widest check in these tests: whatever the reader lost or
// changed shows as a difference from the fixture, even where no test asks for it by name.
std::string written(const CountedObject* object, const char16_t* key = nullptr, bool compressed = false) {
    CXMLWriterFunctions writer;
    Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, object, compressed, key);
    return textOf(bytes);
}

// The members' names and the pipes, as "A B C | 0>1 1!2" (pipes by local id, ">" pass, "!" fail).
std::string network(const iProtocolInfo* protocol) {
    // Members come in list order and pipes in the order of the connection list. Three members with
    // the ids 4, 5 and 6, a pass pipe and a fail pipe give A B C | 4>5 5!6; a network with neither
    // gives just a space and the bar.
    std::string out;
    const auto& members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        out += (out.empty() ? "" : " ") + narrow(members[i]->getName());
    }
    Array<int> sources;
    Array<int> destinations;
    Array<unsigned int> types;
    // The call is not const although it is used here only to ask, so the const is cast away. It
    // fills three arrays in parallel: entry i of each describes the same pipe, and type 1 is the
    // pass port.
    const_cast<iProtocolInfo*>(protocol)->getConnections(sources, destinations, types, 1);
    out += " |";
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        out += " " + std::to_string(sources[i]) + (types[i] == 1 ? ">" : "!") + std::to_string(destinations[i]);
    }
    return out;
}

// A protocol document in the older form with the given network content.
std::string olderProtocol(const std::string& content) {
    return R"(<vlt:data object="Veltrane.Protocol.1"><vlt:component name="p"/><vlt:protocol>)" + content +
           "</vlt:protocol></vlt:data>";
}

// The local id is an argument of the member like any other, typed as an integer. It is what a
// connectid element refers to and need not match the member's position.
std::string member(const std::string& name, int localID) {
    return R"(<vlt:data object="Veltrane.Filter"><vlt:component name=")" + name +
           R"("><vlt:arg name="ComponentLocalID" type="LongType" multi="false"><vlt:value>)" +
           std::to_string(localID) + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
}

// A member whose property list, read after its arguments, gives its local id again.
std::string memberRenumberedInItsList(const std::string& name, int argumentID, int listedID) {
    return R"(<vlt:data object="Veltrane.Filter"><vlt:component name=")" + name +
           R"("><vlt:arg name="ComponentLocalID" type="LongType" multi="false"><vlt:value>)" +
           std::to_string(argumentID) + R"(</vlt:value></vlt:arg></vlt:component><vlt:proplist>)" +
           R"(<vlt:propval name="ComponentLocalID">)" + std::to_string(listedID) +
           "</vlt:propval></vlt:proplist></vlt:data>";
}

TEST(XMLProtocolReader, MembersPipesAndVersion) {
    // Each case is the content of one network, with the network and version it must give. A
    // document without a version element reads as version 0.
    struct Case {
        std::string content;
        std::string network;
        std::uint32_t version;
        const char* proves;
    };
    // The ids 4 to 6 differ from the positions 0 to 2, so a pipe resolved by the wrong one of the
    // two would show. A pipe by position from 0 to 2 has to become 4>6, and one from 2 to 1 has to
    // become 6!5.
    const std::string three = member("A", 4) + member("B", 5) + member("C", 6);
    const Case cases[] = {
        {three + R"(<vlt:connectid from="4" to="5" type="true"/><vlt:connectid from="5" to="6" type="FALSE"/>)",
         "A B C | 4>5 5!6", 0, "pipes by local id, in document order; the type word in any case"},
        {three + R"(<vlt:connect from="0" to="2" type="true"/><vlt:connectid from="4" to="5" type="true"/>)"
                 R"(<vlt:connect from="1" to="2" type="true"/>)",
         "A B C | 4>5", 0, "once a pipe by local id is seen, pipes by position are dropped"},
        {three + R"(<vlt:connect from="0" to="2" type="true"/><vlt:connect from="2" to="1" type="false"/>)",
         "A B C | 4>6 6!5", 0, "pipes by position become pipes between the members' local ids"},
        {three + R"(<vlt:version ival="3"/>)", "A B C |", 3, "the version's attribute name in any case"},
        {R"(<vlt:connectid from="0" to="1" type="true"/>)", " |", 0, "pipes without members are ignored"},
    };
    // A new reader for each case matters here: having seen a pipe by local id changes how pipes by
    // position are treated, and that must not reach the next document.
    for (const Case& k : cases) {
        auto reader = plainReader();
        const Ptr<CountedObject> object = readObject(*reader, olderProtocol(k.content));
        const iProtocolInfo* protocol = protocolOf(object);
        EXPECT_EQ(network(protocol), k.network) << k.proves;
        EXPECT_EQ(protocol->getVersion(), k.version) << k.proves;
    }
}

// The list takes a member's local id once the whole member is read: an id that its property list
// gives again, after its arguments, is the one the member keeps and that its pipes find it by.
TEST(XMLProtocolReader, AMembersLocalIdIsTheOneItHasOnceAllOfItIsRead) {
    auto reader = plainReader();
    // The member B has the id 5 in its arguments and 8 in its property list. The pipe names 8, so
    // it can be joined only if the list knows the later id by the time the pipes are set.
    const Ptr<CountedObject> object =
        readObject(*reader, olderProtocol(member("A", 4) + memberRenumberedInItsList("B", 5, 8) + member("C", 6) +
                                          R"(<vlt:connectid from="4" to="8" type="true"/>)"));
    iProtocolInfo* protocol = protocolOf(object);
    std::string ids;
    for (std::uint32_t i = 0; i < protocol->getComponents().getSize(); ++i) {
        ids += (ids.empty() ? "" : " ") + std::to_string(protocol->getComponents()[i]->getLocalID(false));
    }
    EXPECT_EQ(ids, "4 8 6");
    kestrel::iComponentList* list = protocol->getComponentList();
    // The later id must find the member before its name is asked for, so a null ends the test
    // here.
    ASSERT_NE(list->getComponentByLocalID(8), nullptr);
    EXPECT_EQ(narrow(list->getComponentByLocalID(8)->getName()), "B");
    // The earlier id must be gone from the lookup, not just hidden by the later one; otherwise one
    // member would answer to two ids.
    EXPECT_EQ(list->getComponentByLocalID(5), nullptr);
    // One upstream neighbour shows that the pipe from A was tied to the member itself and is not
    // merely listed with the right numbers.
    EXPECT_EQ(list->getComponentByLocalID(8)->getAdjacentUpstreamComponentCount(), 1u);
}

// One metadata reader serves every member of a network in turn: each member's entries land in that
// member alone, whether the member before it had entries or not.
TEST(XMLProtocolReader, EachMembersMetadataStaysWithThatMember) {
    auto withMetadata = [](const std::string& name, const std::string& entries) {
        return R"(<vlt:data object="Veltrane.Filter"><vlt:component name=")" + name + R"(">)" + entries +
               "</vlt:component></vlt:data>";
    };
    // The order covers the ways entries could leak: a member with none after one that had some,
    // one with more entries than before, and one that uses a name again whose earlier value was
    // different.
    const std::string content = withMetadata("A", R"(<vlt:metadata name="m">one</vlt:metadata>)") +
                                withMetadata("B", "") +
                                withMetadata("C", R"(<vlt:metadata name="m">three</vlt:metadata>)"
                                                  R"(<vlt:metadata name="n">3</vlt:metadata>)") +
                                withMetadata("D", R"(<vlt:metadata name="m">four</vlt:metadata>)");
    const Ptr<CountedObject> object = readObject(*plainReader(), olderProtocol(content));
    const auto& members = protocolOf(object)->getComponents();
    // The expected texts are indexed by member, so the count has to be right before the loop
    // starts.
    ASSERT_EQ(members.getSize(), 4u);
    const char* expected[] = {"m=StringValue:one\n", "", "m=StringValue:three\nn=StringValue:3\n",
                              "m=StringValue:four\n"};
    // A member without entries may have no info object or no metadata in it. Both are taken as an
    // empty text, so the test does not fix which of the two the reader leaves behind.
    for (std::uint32_t i = 0; i < 4; ++i) {
        const kestrel::iMetaData* info = members[i]->findInfo();
        const auto* metadata = info != nullptr ? info->findMetaData() : nullptr;
        EXPECT_EQ(metadata != nullptr ? xmltest::describe(*metadata) : std::string(), expected[i])
            << narrow(members[i]->getName());
    }
}

// The readers keep their buffers from one member to the next: the class name, a list of values and
// a data parameter's text that each member reads are its own, whether the member before had longer,
// shorter or no texts, or texts beyond ASCII.
TEST(XMLProtocolReader, EachMemberReadsAsWrittenThoughTheReadersKeepTheirBuffers) {
    // Each case becomes one member of a single document, with the texts it is written with and the
    // values it must read as. The rows are therefore not independent: their order is part of the
    // test.
    struct Case {
        std::string className;
        std::string values;  // the "vlt:value" elements of a list-valued argument
        std::string text;    // a data parameter's text
        const char* value;   // the argument's raw value described
        const char* data;    // the data parameter's raw value described
        const char* proves;
    };
    // Each row differs from the one before in length, number of values or character range. If a
    // buffer were not cut back, x after the long values would keep a tail or further items, and
    // the member without values would show those of its predecessor.
    const Case cases[] = {
        {"Veltrane.AFilterWithAClassNameLongerThanMost",
         "<vlt:value>first of three</vlt:value><vlt:value>second</vlt:value>"
         "<vlt:value>third of three values</vlt:value>",
         "a data text longer than its buffer's first room",
         "StringArrayValue[StringValue:first of three|StringValue:second|StringValue:third of three values]",
         "StringValue:a data text longer than its buffer's first room", "long texts first"},
        {"Veltrane.F", "<vlt:value>x</vlt:value>", "1,0", "StringArrayValue[StringValue:x]", "StringValue:1,0",
         "shorter texts after longer ones"},
        {"Veltrane.G", "", "", "StringValue:", "StringValue:", "no values and an empty text after texts"},
        {"Veltrane.Filtr\xc3\xa9", "<vlt:value>\xc3\xa9t\xc3\xa9</vlt:value><vlt:value></vlt:value>", "\xc3\xa9",
         "StringArrayValue[StringValue:\\u00E9t\\u00E9|StringValue:]", "StringValue:\\u00E9",
         "texts beyond ASCII, and an empty value"},
        {"Veltrane.H", "<vlt:value>y</vlt:value><vlt:value>z</vlt:value>", "2,0",
         "StringArrayValue[StringValue:y|StringValue:z]", "StringValue:2,0", "ASCII again after texts beyond it"},
    };
    std::string content;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The argument v has no type, so its form follows from the number of value elements: none
        // gives an empty string, one or more give a string array. The members are named m0 to m4
        // after their rows, which ties a failure to its case.
        content += R"(<vlt:data object=")" + cases[i].className + R"("><vlt:component name="m)" + std::to_string(i) +
                   R"("><vlt:arg name="v">)" + cases[i].values + R"(</vlt:arg></vlt:component>)" +
                   R"(<vlt:proplist><vlt:propval name="P">)" + cases[i].text +
                   "</vlt:propval></vlt:proplist></vlt:data>";
    }
    const Ptr<CountedObject> object = readObject(*plainReader(), olderProtocol(content));
    const auto& members = protocolOf(object)->getComponents();
    // Members and cases are walked with one index below, so their counts must agree first.
    ASSERT_EQ(members.getSize(), std::size(cases));
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const Case& k = cases[i];
        iComponentInfo* component = members[i].get();
        EXPECT_EQ(narrow(component->getName()), "m" + std::to_string(i)) << k.proves;
        EXPECT_EQ(std::string(component->getClassName()), k.className) << k.proves;
        const kestrel::iProperty* argument = component->getParameterValues()->find(u"v");
        // The argument from the component and the property P from the list are found in the same
        // set of parameter values, so both are looked up by name there.
        ASSERT_NE(argument, nullptr) << k.proves;
        EXPECT_EQ(xmltest::describe(argument->getRawValue()), k.value) << k.proves;
        const kestrel::iProperty* data = component->getParameterValues()->find(u"P");
        ASSERT_NE(data, nullptr) << k.proves;
        EXPECT_EQ(xmltest::describe(data->getRawValue()), k.data) << k.proves;
    }
}

TEST(XMLProtocolReader, RefusalsNameTheirCause) {
    struct Case {
        std::string content;
        const char* message;
    };
    // With the ids 0 and 1 the positions and the local ids are the same, so a refusal comes from
    // the faulty attribute alone. The valid positions are 0 and 1, which makes 2 the first one
    // beyond the end.
    const std::string two = member("A", 0) + member("B", 1);
    // The two kinds of pipe refuse a bad end differently. A connectid with a missing or negative
    // id is called invalid data as a whole, while a connect names the position that no member has,
    // negative ones included.
    const Case cases[] = {
        {two + R"(<vlt:connectid from="0" to="1" type="maybe"/>)", "Illegal port type"},
        {two + R"(<vlt:connectid from="0" to="1"/>)", "Invalid protocol connection data"},
        {two + R"(<vlt:connectid to="1" type="true"/>)", "Invalid protocol connection data"},
        {two + R"(<vlt:connectid from="-1" to="1" type="true"/>)", "Invalid protocol connection data"},
        {two + R"(<vlt:connect from="2" to="1" type="true"/>)", "Invalid component index (2) in connection table"},
        {two + R"(<vlt:connect from="0" to="-7" type="true"/>)", "Invalid component index (-7) in connection table"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(refusal(olderProtocol(k.content)), k.message) << k.content;
    }
}

TEST(XMLProtocolReader, SubprotocolsNestOnlyAsDeepAsTheBinaryFormAllows) {
    // The depth counts only the subprotocols, as olderProtocol puts one more protocol around them.
    // A depth of 64 therefore makes 65 protocols one inside the other and is still read, while 65
    // is refused.
    auto nested = [](int depth) {
        std::string open;
        std::string close;
        for (int i = 0; i < depth; ++i) {
            open += R"(<vlt:data object="Veltrane.Protocol.1"><vlt:component name="s"/><vlt:protocol>)";
            close += "</vlt:protocol></vlt:data>";
        }
        return olderProtocol(open + close);
    };
    EXPECT_EQ(refusal(nested(CProtocolInfo::kMaxSubprotocolNesting)), "");
    EXPECT_EQ(refusal(nested(CProtocolInfo::kMaxSubprotocolNesting + 1)), "Subprotocols are nested deeper than 64 levels");
}

// The fixture holds a subprotocol and two internal shortcuts of one GUID, the second written short.
TEST(XMLProtocolReader, InternalShortcutsShareOrCopyTheFirstNetwork) {
    const std::string fixture = fileText("Protocol.xml");
    // Both settings go through the same checks, since sharing may change only which list objects
    // the shortcuts hold and not what the networks contain or how they are written.
    for (const bool share : {false, true}) {
        auto reader = plainReader();
        reader->SetShareLocalReferences(share);
        const Ptr<CountedObject> object = readObject(*reader, fixture);
        iProtocolInfo* main = protocolOf(object);
        // This check ends the test on a difference, as the members at positions 1 to 3 are taken
        // by index below.
        ASSERT_EQ(network(main), "A Sub Shortcut Local Shortcut | 0>1 0!2 2>3") << share;
        const auto& members = main->getComponents();
        auto* sub = static_cast<iProtocolInfo*>(members[1]->getAs(iProtocolInfo::Tag()));
        auto* first = static_cast<iProtocolInfo*>(members[2]->getAs(iProtocolInfo::Tag()));
        auto* second = static_cast<iProtocolInfo*>(members[3]->getAs(iProtocolInfo::Tag()));
        EXPECT_EQ(network(sub), "C D | 0>1 0!1");
        EXPECT_EQ(network(first), "C D | 0>1 0!1");
        EXPECT_EQ(network(second), "C D | 0>1 0!1") << "the short form receives the first network";
        // The pointers are compared, not the contents. With sharing, both shortcuts hold the same
        // list of members and the same list of pipes, so a change made through one is seen through
        // the other; without it each has its own with equal contents.
        EXPECT_EQ(first->getComponentList() == second->getComponentList(), share);
        EXPECT_EQ(first->getConnectionList() == second->getConnectionList(), share);
        EXPECT_NE(sub->getComponentList(), first->getComponentList()) << "a plain subprotocol keeps its own";
        EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(main));
        EXPECT_EQ(main->getVersion(), 5u);
        // The output must equal the fixture in both modes, so the second shortcut has to be
        // written in its short form again although it now has a network of its own to show.
        EXPECT_EQ(written(object.get()), fixture) << "share " << share;
    }
}

TEST(XMLProtocolReader, ADocumentFedInPiecesReadsAsAWhole) {
    const std::string fixture = fileText("Protocol.xml");
    // The cuts fall after the first byte, at a third of the document and within a tag, right after
    // the five characters that open it and name its prefix. A token that is split must be joined
    // again from the two pieces.
    for (const std::size_t cut : {std::size_t{1}, fixture.size() / 3, fixture.find("<vlt:protocol/>") + 5}) {
        auto reader = plainReader();
        // The parser must keep its state from the first call to the second, so the reset on each
        // call is turned off. The explicit reset then gives the clean start that the first call
        // would otherwise have made for itself.
        reader->setResetParserOnEachCall(false);
        reader->Reset();
        Ptr<CountedObject> object;
        // The fourth argument says whether this is the last piece. As it is not, the object stays
        // null, and the reader holds what it has read so far until the next call.
        reader->ReadXMLFromBuffer(bytesOf(fixture.substr(0, cut)), object, false, false, nullptr);
        EXPECT_EQ(object.get(), nullptr) << "nothing before the last piece";
        reader->ReadXMLFromBuffer(bytesOf(fixture.substr(cut)), object, false, true, nullptr);
        ASSERT_NE(object.get(), nullptr) << cut;
        EXPECT_EQ(written(object.get()), fixture) << "cut at " << cut;
    }
}

TEST(XMLProtocolReader, CopiesOfShortcutsBecomeShortcutsAgainOnRequest) {
    // The inner protocol has a GUID and the mark that it was once a shortcut, now made into a
    // copy. Both are ordinary arguments in the document, and the network itself is empty.
    const std::string copy = olderProtocol(
        R"(<vlt:data object="Veltrane.Protocol.1"><vlt:component name="s">)"
        R"(<vlt:arg name="ComponentGUID" type="StringType" multi="false"><vlt:value>{G}</vlt:value></vlt:arg>)"
        R"(<vlt:arg name="SubProtocolMadeLinkIntoCopy" type="BoolType" multi="false"><vlt:value>1</vlt:value></vlt:arg>)"
        R"(</vlt:component><vlt:protocol/></vlt:data>)");
    for (const bool keep : {true, false}) {
        auto reader = plainReader();
        reader->SetKeepShortcutCopies(keep);
        const Ptr<CountedObject> object = readObject(*reader, copy);
        const auto* sub = static_cast<const iProtocolInfo*>(
            protocolOf(object)->getComponents()[0]->getAs(iProtocolInfo::Tag()));
        // The mark survives only if the reader is told to keep such copies. The document is the
        // same in both passes, so the setting alone decides.
        EXPECT_EQ(kestrel::GetMadeLinkIntoCopy(sub), keep) << keep;
    }
}

// The nested fixture: the protocol's own metadata, argument and data parameter, three members of
// which one is a subprotocol holding a subprotocol, a plug-in named by its class identifier, pipes
// of both ports between one pair, and versions at two levels.
TEST(XMLProtocolReader, TheNestedFixtureHoldsWhatItSays) {
    // The reader is a temporary and is gone after this statement; the object and all the networks
    // in it have to stand without it.
    const Ptr<CountedObject> object = readObject(*plainReader(), fileText("ProtocolNested.xml"));
    iProtocolInfo* outer = protocolOf(object);
    EXPECT_EQ(network(outer), "Read Middle Write | 0>1 1>2 1!2");
    EXPECT_EQ(outer->getVersion(), 12u);
    EXPECT_TRUE(CProtocolInfo::ConsistencyCheck(outer));
    // One object answers both as a protocol and as a component, so its own name, metadata and
    // parameters are asked for through this second interface.
    const auto* own = static_cast<const iComponentInfo*>(outer->getAs(iComponentInfo::Tag()));
    EXPECT_EQ(xmltest::describe(*own->findInfo()->findMetaData()), "Owner=StringValue:lab\n");
    EXPECT_NE(own->getParameterValues()->find(u"ProtocolNote"), nullptr);
    const auto& members = outer->getComponents();
    EXPECT_EQ(std::string(members[2]->getClassName()), "Vendor.Writer") << "a plug-in answers its class identifier";
    const auto* middle = static_cast<const iProtocolInfo*>(members[1]->getAs(iProtocolInfo::Tag()));
    EXPECT_EQ(network(middle), "Inner Y | 0!1");
    // The walk goes through two levels of subprotocols, each held as a member of the one above.
    // The inner version 2 beside the outer 12 shows that a version element counts for the network
    // it stands in.
    const auto* inner = static_cast<const iProtocolInfo*>(middle->getComponents()[0]->getAs(iProtocolInfo::Tag()));
    EXPECT_EQ(network(inner), "X |");
    EXPECT_EQ(inner->getVersion(), 2u);
}

TEST(XMLProtocolReader, TheOlderLayoutIsRead) {
    const Ptr<CountedObject> object = readObject(*plainReader(), fileText("ProtocolOlderLayout.xml"));
    const iProtocolInfo* protocol = protocolOf(object);
    EXPECT_EQ(network(protocol), "A B C | 0>1 1!2 0>2");
    EXPECT_EQ(narrow(static_cast<const iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()))->getName()), "Older");
}

// A subprotocol between two members, each holding the extra text at every depth a handler reads:
// in the wrapper, the network, a member's wrapper, its component, an argument and a value.
std::string protocolWithSubprotocol(const std::string& extra) {
    // In the value the extra element follows directly after the digits, so the text collected
    // before it has to stay as it was: the id must still read as the number alone.
    const auto leaf = [&](const std::string& name, int localID) {
        return R"(<vlt:data object="Veltrane.Filter">)" + extra + R"(<vlt:component name=")" + name + "\">" + extra +
               R"(<vlt:arg name="ComponentLocalID" type="LongType" multi="false">)" + extra + "<vlt:value>" +
               std::to_string(localID) + extra + "</vlt:value></vlt:arg></vlt:component></vlt:data>";
    };
    // The ids 0 and 1 are used here and again in the outer network, where 1 is this subprotocol
    // itself. Local ids count within one network, so a pipe must never look for its ends in the
    // enclosing one.
    const std::string sub = R"(<vlt:data object="Veltrane.Protocol.1">)" + extra +
                            R"(<vlt:component name="S"><vlt:arg name="ComponentLocalID" type="LongType" multi="false">)"
                            "<vlt:value>1</vlt:value></vlt:arg></vlt:component><vlt:protocol>" +
                            extra + leaf("C", 0) + leaf("D", 1) + R"(<vlt:connectid from="0" to="1" type="false"/>)" +
                            "</vlt:protocol></vlt:data>";
    // The subprotocol stands between two members, and pipes lead into and out of it. If the
    // handlers lost their place on the way back from the inner network, B or the second pipe would
    // be missing.
    return R"(<vlt:data object="Veltrane.Protocol.1">)" + extra + R"(<vlt:component name="p"/><vlt:protocol>)" + extra +
           leaf("A", 0) + sub + extra + leaf("B", 2) + R"(<vlt:connectid from="0" to="1" type="true"/>)" +
           R"(<vlt:connectid from="1" to="2" type="true"/>)" + extra + "</vlt:protocol></vlt:data>";
}

// An element no handler reads is passed over with everything in it, though its children look like
// the elements the handlers around it read, and the handlers around it go on after it: at every
// depth of a protocol and of its subprotocol, the protocol reads as the one without it.
TEST(XMLProtocolReader, ElementsNoHandlerReadsArePassedOverWithAllTheyHold) {
    // The form to compare with comes from the same builder with no extra text, so the two
    // documents differ in nothing but the inserted elements.
    const std::string plain = written(readObject(*plainReader(), protocolWithSubprotocol("")).get());
    // The contents grow more misleading from row to row: nothing, text, a component with an
    // argument, a whole member with a pipe, a network with a property list. Each name in them is
    // Bad, so one that slipped through would show in the output.
    const char* const extras[] = {
        "<x:skip/>",
        "<x:skip>text</x:skip>",
        R"(<x:skip><vlt:component name="Bad"/><vlt:arg name="Bad"><vlt:value>9</vlt:value></vlt:arg></x:skip>)",
        R"(<x:skip><vlt:data object="Veltrane.Filter"><vlt:component name="Bad"/></vlt:data>)"
        R"(<vlt:connectid from="0" to="0" type="true"/></x:skip>)",
        R"(<x:skip><vlt:protocol><vlt:proplist><vlt:propval name="Bad">1</vlt:propval></vlt:proplist></vlt:protocol></x:skip>)",
    };
    for (const char* extra : extras) {
        const Ptr<CountedObject> object = readObject(*plainReader(), protocolWithSubprotocol(extra));
        const iProtocolInfo* protocol = protocolOf(object);
        EXPECT_EQ(network(protocol), "A S B | 0>1 1>2") << extra;
        const auto* sub = static_cast<const iProtocolInfo*>(protocol->getComponents()[1]->getAs(iProtocolInfo::Tag()));
        EXPECT_EQ(network(sub), "C D | 0!1") << extra;
        // The networks show only names and pipes. Writing the whole object again also covers ids,
        // arguments, metadata and class names at every level.
        EXPECT_EQ(written(object.get()), plain) << extra;
    }
}

// A refusal from deep inside a subprotocol's member names its own cause first and the place where
// the read stopped, as one from the document's own component does.
TEST(XMLProtocolReader, ARefusalDeepInsideNamesItsCauseAndWhereTheReadStopped) {
    struct Case {
        std::string badArgument;
        const char* cause;
    };
    const Case cases[] = {
        {R"(<vlt:arg name="a"><vlt:metadata name="m" hidden="true"/></vlt:arg>)",
         "Found unknown vlt:metadata attribute: hidden"},
        {R"(<vlt:arg name="a"><vlt:metadata name="m"><vlt:x/></vlt:metadata></vlt:arg>)",
         "No elements allowed inside vlt:metadata: found vlt:x"},
    };
    for (const Case& k : cases) {
        const std::string document = "<vlt:data object=\"Veltrane.Protocol.1\">\n<vlt:component name=\"p\"/>\n"
                                     "<vlt:protocol>\n" +
                                     member("A", 0) + "\n<vlt:data object=\"Veltrane.Protocol.1\">\n"
                                     "<vlt:component name=\"S\"/>\n<vlt:protocol>\n" +
                                     member("C", 0) + "\n<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"D\">\n" +
                                     k.badArgument + "</vlt:component></vlt:data>\n</vlt:protocol></vlt:data>\n" +
                                     member("B", 2) + "\n</vlt:protocol></vlt:data>\n";
        // Both texts stay empty if the document is read without a refusal, and then both
        // comparisons below fail, so no separate check is needed.
        std::string cause;
        std::string stopped;
        try {
            readObject(*plainReader(), document);
        } catch (const kestrel::Exception& e) {
            cause = narrow(e.getErrorMessage(0));
            for (unsigned i = 0; i < e.getMessageTotal(); ++i) {
                const std::string message = narrow(e.getErrorMessage(i));
                // A search backwards from position 0 can match only at the start, so this asks
                // whether the message begins with the words. The place where the read stopped may
                // be any of the messages; only the cause has a fixed position.
                if (message.rfind("XML read stopped", 0) == 0) {
                    stopped = message;
                }
            }
        }
        EXPECT_EQ(cause, k.cause);
        EXPECT_EQ(stopped.substr(0, stopped.find(',')), "XML read stopped at line 10") << k.cause;
    }
}

// The fixture with one token 2 MB long: a comment before the document element or between two
// members, or the first member's name. A file is read in blocks, and expat scans a token it has not
// seen the end of again at every block; whatever the blocks, such a file reads as the same text held
// whole does, plain or through the inflating layer.
TEST(XMLReaderEntry, FilesWithOneLongTokenReadAsWritten) {
    const std::string fixture = fileText("Protocol.xml");
    // This is 2 times 1048576, or 2097152, characters in one token, so it spans a great many
    // blocks of any ordinary size.
    const std::string longText(2u << 20, 'x');
    const std::string secondMember = "\t\t\t<vlt:data object=\"Veltrane.Protocol.1\">";
    const std::string firstName = "name=\"A\"";
    struct Case {
        std::string file;
        std::string expected;
        const char* proves;
    };
    std::string betweenMembers = fixture;
    // The search text begins with the indentation of the line, so the comment gets a line of its
    // own and the member after it keeps its layout. If the fixture no longer held that line, the
    // insertion would throw, and the test could not pass on an unchanged document.
    betweenMembers.insert(betweenMembers.find(secondMember), "<!--" + longText + "-->\n");
    std::string longName = fixture;
    longName.replace(longName.find(firstName), firstName.size(), "name=\"" + longText + "\"");
    // Comments are not kept by the reader, so the first two files must be written again as the
    // plain fixture. The long name is part of the protocol and must come back in full.
    const Case cases[] = {
        {std::string(fixture).insert(fixture.find("?>") + 2, "\n<!--" + longText + "-->"), fixture,
         "a comment before the document element"},
        {betweenMembers, fixture, "a comment between two members"},
        {longName, longName, "an attribute value"},
    };
    kestrel::test::TempFolder folder;
    for (const Case& k : cases) {
        const std::string plain = folder.pathOf("long.xml");
        std::ofstream(plain, std::ios::binary) << k.file;
        const std::string compressed = folder.pathOf("long.xml.gz");
        {
            CXMLFileWriteAdaptor target(kestrel::test::widen(compressed).c_str(), true);
            // The compressor writes into the file target. It has to be finished first, as it may
            // hold back data until its stream ends, and only then is the file committed. The block
            // ends the life of both before the file is opened for reading.
            CXMLCompressAdaptor deflating(&target, false);
            deflating.Write(reinterpret_cast<const unsigned char*>(k.file.data()), static_cast<int>(k.file.size()));
            deflating.Finish();
            target.Commit();
        }
        for (const bool isCompressed : {false, true}) {
            auto reader = plainReader();
            Ptr<CountedObject> object;
            // The message is caught as a text, so an unexpected refusal is reported with its words
            // and the case it belongs to.
            const std::string failure = kestrel::test::raised([&] {
                reader->ReadXMLFromFile(kestrel::test::widen(isCompressed ? compressed : plain).c_str(), object,
                                        isCompressed);
            });
            ASSERT_EQ(failure, "") << k.proves;
            ASSERT_NE(object.get(), nullptr) << k.proves;
            // The comparison is made inside the condition, so a failure does not print two texts
            // of 2 MB each.
            EXPECT_TRUE(written(object.get()) == k.expected) << k.proves << (isCompressed ? ", compressed" : "");
        }
    }
}

// ---- Compressed and encrypted documents, and the top level of protocol documents

TEST(XMLReaderEntry, CompressedAndEncryptedDocumentsReadBack) {
    const std::string fixture = fileText("Protocol.xml");
    const Ptr<CountedObject> object = readObject(*plainReader(), fixture);
    kestrel::test::TempFolder folder;
    CXMLWriterFunctions writer;
    struct Case {
        const char* file;
        bool compressed;
        const char16_t* key;
    };
    // The first document is compressed only, the second compressed and encrypted. Each is written
    // to a file and to a buffer by the same writer, which must keep nothing from one call to the
    // next.
    for (const Case& k : {Case{"p.xml.gz", true, nullptr}, Case{"p.xmlx", true, u"s3cret"}}) {
        const std::u16string path = kestrel::test::widen(folder.pathOf(k.file));
        writer.WriteToFile(path.c_str(), object.get(), k.compressed, k.key);
        Array<unsigned char> bytes;
        writer.WriteToBuffer(bytes, object.get(), k.compressed, k.key);

        auto reader = plainReader();
        Ptr<CountedObject> fromBuffer;
        reader->ReadXMLFromBuffer(bytes, fromBuffer, true, true, k.key);
        EXPECT_EQ(written(fromBuffer.get()), fixture) << k.file;
        // The file read used here takes no key, so it is tried for the unencrypted document alone.
        // For the encrypted one a wrong key takes its place and must lead to a refusal, not to a
        // half-read object.
        if (k.key == nullptr) {
            Ptr<CountedObject> fromFile;
            reader->ReadXMLFromFile(path.c_str(), fromFile, true);
            EXPECT_EQ(written(fromFile.get()), fixture) << k.file;
        } else {
            // The expected words are searched for within the message, since it may say more than
            // that.
            EXPECT_NE(kestrel::test::raised([&] {
                          Ptr<CountedObject> wrong;
                          reader->ReadXMLFromBuffer(bytes, wrong, true, true, u"other");
                      }).find("Error decrypting input buffer"),
                      std::string::npos);
        }
    }
}

TEST(XMLReaderEntry, EncryptedPropertyListsReadAsListsOfCollections) {
    Ptr<kestrel::iPropertyCollection> list(xmltest::readCollection(xmltest::propertyListDocument(
        R"(<vlt:propval name="a">1</vlt:propval><vlt:propval name="b" lVal="2"/>)")));
    kestrel::test::TempFolder folder;
    const std::u16string path = kestrel::test::widen(folder.pathOf("list.xmlx"));
    CXMLWriterFunctions writer;
    writer.WriteToFile(path.c_str(), list.get(), true, u"k3y");
    Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, list.get(), true, u"k3y");
    auto reader = xmltest::newReader();
    // These overloads take the key directly and fill an array of collections, even if the document
    // holds a single list. One list therefore has to give exactly one entry, from the file and
    // from the buffer alike.
    Array<Ptr<kestrel::iPropertyCollection>> fromFile;
    reader->ReadXMLFromFile(path.c_str(), fromFile, u"k3y");
    Array<Ptr<kestrel::iPropertyCollection>> fromBuffer;
    reader->ReadXMLFromBuffer(bytes, fromBuffer, u"k3y");
    // The two results are checked through pointers, so the loop copies neither array.
    for (const auto* collections : {&fromFile, &fromBuffer}) {
        ASSERT_EQ(collections->getSize(), 1u);
        EXPECT_EQ(xmltest::describe(*(*collections)[0]), "a=StringValue:1\nb=IntegerValue:2\n");
    }
}

TEST(XMLReaderEntry, TopLevelOfPlainCompressedAndEncryptedProtocols) {
    const std::string fixture = fileText("Protocol.xml");
    // The cut falls inside two open elements of the fixture. Closing both makes the shortened text
    // a complete document again, one that a parser accepts and from which the parameters can be
    // read.
    const std::string close = "</vlt:dbitem>\n</vlt:data>\n";
    // Bytes stop at the tag itself; text stops at the line that holds it.
    const std::string expected = fixture.substr(0, fixture.find("<vlt:protocol>")) + close;
    // This form differs from the one before only in the two tabs ahead of the tag: cutting at the
    // tag keeps them, cutting at the line drops them.
    const std::string expectedText = fixture.substr(0, fixture.find("\t\t<vlt:protocol>")) + close;
    const Ptr<CountedObject> object = readObject(*plainReader(), fixture);
    kestrel::test::TempFolder folder;
    CXMLWriterFunctions writer;
    auto reader = plainReader();
    // The call that reads the top level of a file takes no key, so the encrypted files can be
    // opened only with the secret set here. It has to be the key the writer uses below.
    reader->SetEncryptionSecret("k3y");
    struct Case {
        const char* file;
        bool compressed;
        const char16_t* key;
    };
    for (const Case& k : {Case{"p.xml", false, nullptr}, Case{"p.xml.gz", true, nullptr}, Case{"p.xmlx", true, u"k3y"},
                          Case{"p.qnxmlx", true, u"k3y"}}) {
        const std::u16string path = kestrel::test::widen(folder.pathOf(k.file));
        writer.WriteToFile(path.c_str(), object.get(), k.compressed, k.key);
        Array<unsigned char> top;
        reader->ReadTopLevelXMLFromFile(path.c_str(), top);
        // An uncompressed file is handled line by line, while a compressed or encrypted one goes
        // through the byte form and keeps the two tabs.
        EXPECT_EQ(textOf(top), k.compressed ? expected : expectedText) << k.file;
    }
    for (const bool compressed : {false, true}) {
        Array<unsigned char> bytes;
        writer.WriteToBuffer(bytes, object.get(), compressed, nullptr);
        Array<unsigned char> top;
        reader->ReadTopLevelXMLFromBuffer(bytes, top, compressed);
        // From a buffer even an uncompressed document is cut by bytes, so both passes expect the
        // same text, unlike the plain file above.
        EXPECT_EQ(textOf(top), expected) << compressed;
        Ptr<kestrel::iPropertyCollection> parameters;
        reader->ReadTopLevelParameters(bytes, parameters, compressed);
        // A protocol without parameters gives an empty collection and not a null, so a caller can
        // ask for its size without a special case.
        ASSERT_NE(parameters.get(), nullptr);
        EXPECT_EQ(parameters->getSize(), 0u) << "the top protocol of the fixture has no parameters of its own";
    }
}

TEST(XMLReaderEntry, TopLevelOfTextFindsTheTagIndentedAndInAnyCase) {
    kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("t.xml");
    // The tag is indented by a mix of tab and blanks and written in another letter case. The
    // stream is a temporary, so the file is closed and complete before it is read.
    std::ofstream(path, std::ios::binary) << "<vlt:data object=\"Veltrane.Protocol.1\">\r\n"
                                             "  <vlt:component name=\"p\"><vlt:arg name=\"a\"/></vlt:component>\r\n"
                                             "\t  <VLT:Protocol>\r\n<vlt:data/>\r\n";
    auto reader = plainReader();
    Array<unsigned char> top;
    reader->ReadTopLevelXMLFromFile(kestrel::test::widen(path).c_str(), top);
    // Everything from the tag's line on is left out, the element after it included. Only vlt:data
    // is closed, because this document never opened a vlt:dbitem; the closing lines follow what
    // the copied text has opened.
    EXPECT_EQ(textOf(top), "<vlt:data object=\"Veltrane.Protocol.1\">\r\n"
                           "  <vlt:component name=\"p\"><vlt:arg name=\"a\"/></vlt:component>\r\n</vlt:data>\n");
    Ptr<kestrel::iPropertyCollection> parameters;
    // The shortened text from the call before is the input here, which shows that the result can
    // be parsed as a document of its own.
    reader->ReadTopLevelParameters(top, parameters, false);
    ASSERT_NE(parameters.get(), nullptr);
    EXPECT_NE(parameters->find(u"a"), nullptr);

    // In bytes only the exact tag counts; a document without it is copied whole.
    const std::string upper = "<vlt:data><VLT:PROTOCOL></vlt:data>";
    // The array still holds the earlier result and is passed again, so the new text has to replace
    // it and not be added to it.
    reader->ReadTopLevelXMLFromBuffer(bytesOf(upper), top, false);
    EXPECT_EQ(textOf(top), upper);
}

TEST(XMLReaderEntry, TopLevelTagSplitAcrossPieces) {
    // Three variables carry the state from call to call: the output, the count of bytes in it that
    // are valid, and the bytes of a match begun but not decided. The caller starts them empty and
    // must pass the same ones for every piece.
    Array<unsigned char> top;
    unsigned int written = 0;
    Array<unsigned char> pending;
    // Before the tag stand two opening brackets. The first begins a match that the second breaks,
    // and the second must then count as the start of a new one, or the tag would be missed.
    const std::string text = "<vlt:data><vlt:dbitem><vlt:component/><<vlt:protocol><x/>";
    bool done = false;
    // One byte at a time: the match survives every cut, and a "<" that breaks a match may begin one.
    for (std::size_t i = 0; i < text.size() && !done; ++i) {
        done = CXMLReaderFunctions::CopyTopLevelBuffer(reinterpret_cast<const unsigned char*>(&text[i]), 1, top,
                                                       written, pending);
    }
    ASSERT_TRUE(done);
    // The array may be larger than what was written to it, so it is cut to the valid count before
    // it is taken as text.
    top.resize(written);
    // The single bracket before the tag is ordinary content and stays, which shows that bytes held
    // back for a failed match are given out again. The component is closed already, so only the
    // two elements still open get end tags.
    EXPECT_EQ(textOf(top), "<vlt:data><vlt:dbitem><vlt:component/><</vlt:dbitem>\n</vlt:data>\n");
}

// ---- Failing allocations

TEST(XMLProtocolReader, FailedAllocationsEndCleanlyAndLeaveTheReaderUsable) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    for (const char* name : {"Protocol.xml", "Component.xml"}) {
        const std::string fixture = fileText(name);
        const Array<unsigned char> bytes = bytesOf(fixture);
        const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
            // The reader is made and set up outside the run, so only allocations of the read
            // itself are made to fail.
            kestrel::ObjPtr<CXMLReaderFunctions> reader(CXMLReaderFunctions::newInstance());
            reader->SetReferenceResolutionHandling(0, nullptr);
            Ptr<CountedObject> object;
            run([&] { reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr); });
            // Whatever a broken read left in the object is released before the same reader is used
            // again, so the second result owes nothing to the first.
            object = nullptr;
            Ptr<CountedObject> again;
            // This read is outside the run and no allocation fails in it. It must give the whole
            // fixture, which it can do only if the broken read left no half-built members, open
            // elements or parser state behind.
            reader->ReadXMLFromBuffer(bytes, again, false, true, nullptr);
            EXPECT_EQ(written(again.get()), fixture) << name << " read again after failing allocation " << run.n();
        });
        // A lower bound on the count guards against a loop that made nothing fail and would then
        // pass without testing anything.
        EXPECT_GT(allocations, 100u) << name;
    }
}

TEST(XMLProtocolReader, FailedAllocationsInARefusedDocumentEndCleanly) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    // The refusal comes after members and pipes were collected.
    const Array<unsigned char> bytes = bytesOf(olderProtocol(
        member("A", 0) + member("B", 1) + R"(<vlt:connectid from="0" to="1" type="true"/><vlt:connect from="9" to="0" type="true"/>)"
        R"(<vlt:connectid from="1" to="0" type="sometimes"/>)"));
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        kestrel::ObjPtr<CXMLReaderFunctions> reader(CXMLReaderFunctions::newInstance());
        reader->SetReferenceResolutionHandling(0, nullptr);
        Ptr<CountedObject> object;
        bool refused = false;
        // The answer tells whether an allocation failed in this pass. The refusal is caught inside
        // the run, so it does not count as a failure of the run itself.
        const bool failed = run([&] {
            try {
                reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
            } catch (const kestrel::Exception& e) {
                // Compared without allocating, inside the pass.
                if (std::u16string_view(e.getErrorMessage(0)) != u"Illegal port type") {
                    // Another exception comes from the failed allocation and is passed on, so the
                    // run can account for it.
                    throw;
                }
                refused = true;
            }
        });
        EXPECT_EQ(object.get(), nullptr) << "no object from a refused document, allocation " << run.n();
        // A pass in which an allocation failed may end before the faulty pipe is reached, so the
        // refusal is demanded only of a pass in which nothing failed. The null object, in
        // contrast, is demanded of both.
        if (!failed) {
            EXPECT_TRUE(refused) << "a pass without a failed allocation ends in the refusal";
        }
    });
    EXPECT_GT(allocations, 20u);
}

}  // namespace
