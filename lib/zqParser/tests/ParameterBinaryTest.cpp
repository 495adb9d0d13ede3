// Tests of the binary forms of a parameter (record 18269) and of a parameter collection (201):
// byte-exact layouts, round trips, subsets and the checks on reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrel/ByteStream.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParserTestSupport/ParameterText.h"
#include "zqParserTestSupport/Text.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/MemoryByteStream.h"

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::narrow;

namespace {

using Bytes = std::vector<unsigned char>;
using zqParserTest::parameterOf;
using zqParserTest::storedMembersOf;
using zqParserTest::texts;

Bytes written(const kestrel::Object& object) {
    zqMemoryByteOutputStream out;
    object.serialize(out);
    const kestrel::Array<unsigned char>& bytes = out.getBytes();
    return Bytes(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize() > 0 ? &bytes[0] + bytes.getSize() : nullptr);
}

Bytes subsetWritten(const CParameterCollection& collection, std::initializer_list<const char16_t*> names) {
    kestrel::Array<WideString> list;
    for (const char16_t* name : names) {
        list.add(WideString(name));
    }
    zqMemoryByteOutputStream out;
    collection.serializeSubset(out, &list);
    const kestrel::Array<unsigned char>& bytes = out.getBytes();
    return Bytes(&bytes[0], &bytes[0] + bytes.getSize());
}

// Reads the bytes into the object: the first message of the failure, or "" when every byte was read.
std::string readInto(kestrel::Object& object, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    try {
        object.deserialize(in);
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
    EXPECT_EQ(in.bytesRemaining(), 0) << "every byte read";
    return "";
}

Ptr<CPropertyCollection> stateWith(const char16_t* name, const char16_t* value) {
    Ptr<CPropertyCollection> state(CPropertyCollection::newInstance());
    state->define(name, value, 0);
    return state;
}

// A parameter with every field of its record set to something other than its default.
void setEveryField(CParameter& parameter) {
    parameter.setValue(u"the value");
    parameter.setHelp(u"help");
    parameter.setType(u"DoubleType");
    parameter.setGuid(u"{GUID}");
    parameter.setFlags(13);
    parameter.setValidationScript(u"valid");
    parameter.setEnablingScript(u"enabled");
    parameter.setLegalValuesScript(u"legal");
    parameter.setLegalValuesAreEnforced(false);
    parameter.setExpanded(true);
    parameter.setUserImpl(kestrel::UserImplState(1));
    parameter.setReference(u"reference");
    parameter.setIsDefinedOnComponent(true);
    parameter.setTagReference(kestrel::ReferencesFlags(16), u"validation ref");
    parameter.setTagReference(kestrel::ReferencesFlags(2), u"help ref");
    kestrel::StringArrayValue resolved;
    resolved.add(u"r1");
    resolved.add(u"r2");
    parameter.setValueWithReferencesResolved(resolved);
    parameter.setLegalValues(texts({u"1", u"2", u"3"}));
    parameter.setValidationState(stateWith(u"vs", u"1").get());
    parameter.setEnablingState(stateWith(u"es", u"2").get());
    parameter.setLegalValuesState(stateWith(u"ls", u"3").get());
    parameter.getInfo()->getMetaData()->define(u"meta", u"data", 0);
}

}  // namespace

TEST(ParameterBinary, AnEmptyCollectionIsThirtySixBytes) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    Bytes expected = {0x02, 0xC9, 0x00, 0x01, 0x64, 0x02, 0xFE, 0x6A, 0x00, 0x01, 0x18};
    for (const char* c = "Veltrane.data.Parameter"; *c != 0; ++c) {
        expected.push_back(static_cast<unsigned char>(*c));
    }
    expected.push_back(0x00);
    expected.push_back(0x00);
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(written(*collection), expected);

    Ptr<CParameterCollection> read(CParameterCollection::newInstance());
    EXPECT_EQ(readInto(*read, expected), "");
    EXPECT_EQ(read->getSize(), 0u);
}

TEST(ParameterBinary, ReadersRefuseOtherVersions) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    // 200 as a compact integer: 2, then C8 00.
    EXPECT_EQ(readInto(*collection, {0x02, 0xC8, 0x00}), "Deserialization version mismatch (200 , 201)");
    Ptr<CParameter> parameter(CParameter::newInstance());
    EXPECT_EQ(readInto(*parameter, {0x02, 0x5C, 0x47}), "Deserialization version mismatch (18268 , 18269)");
}

TEST(ParameterBinary, ANewParameterIsWrittenFieldByField) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"p");
    const Bytes record = written(*parameterOf(*collection, u"p"));
    const Bytes fields = {
        0x02, 0x5D, 0x47,  // version 18269
        0x01,              // a data parameter
        0x00, 0x00, 0x00,  // no help, type or GUID
        0x00,              // flags 0
        0x00, 0x00, 0x00,  // no scripts
        0x01, 0x01, 0x00,  // legal values enforced, enabled, no disabled details
        0x01, 0x00,        // valid, no invalid details
        0xFC,              // affects validation: -1, not yet known
        0x00,              // collapsed
        0xFC,              // user implementation: -1
        0x00, 0x00,        // no reference, not defined on the component
        0x00, 0x00,        // no tag references, no resolved texts
        0x00, 0x00,        // no legal values of either kind
        0x00, 0x00, 0x00,  // no states
    };
    ASSERT_GT(record.size(), fields.size());
    EXPECT_EQ(Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(fields.size())), fields);

    // The rest is the property's own form.
    Ptr<CPropertyCollection> plain(CPropertyCollection::newInstance());
    plain->define(u"p", u"", 0);
    const Bytes property = written(*static_cast<CProperty*>(plain->get(u"p")->getAs(CProperty::Tag())));
    EXPECT_EQ(Bytes(record.begin() + static_cast<std::ptrdiff_t>(fields.size()), record.end()), property);
}

TEST(ParameterBinary, AParameterWithEveryFieldSetRoundTripsByteForByte) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"every");
    CParameter& source = *parameterOf(*collection, u"every");
    setEveryField(source);
    const Bytes record = written(source);

    Ptr<CParameter> read(CParameter::newInstance());
    ASSERT_EQ(readInto(*read, record), "");
    EXPECT_EQ(written(*read), record);
    EXPECT_EQ(std::u16string(read->getName()), u"every");
    EXPECT_EQ(std::u16string(read->getType()), u"DoubleType");
    EXPECT_EQ(read->getHelp(), source.getHelp()) << "interned";
    EXPECT_EQ(std::u16string(read->getTagReference(kestrel::ReferencesFlags(2))), u"help ref");
    EXPECT_EQ(std::u16string(read->getTagReference(kestrel::ReferencesFlags(16))), u"validation ref");
    EXPECT_EQ(read->getStaticLegalValues().getSize(), 3u);
    ASSERT_NE(read->getLegalValuesState(), nullptr);
    EXPECT_TRUE(read->getLegalValuesState()->isDefined(u"ls"));
    EXPECT_TRUE(read->isExpanded());
    EXPECT_FALSE(read->isGroupParam()) << "members are not in the record";
}

// Each rarely set field alone: the record of a parameter with just that field reads back to the
// same record, and a copy writes it too, whether the copy had every field set or none.
TEST(ParameterBinary, EachRarelySetFieldAloneRoundTripsAndCopiesByteForByte) {
    struct Case {
        const char* what;
        void (*set)(CParameter&);
    };
    const Case cases[] = {
        {"validation script", [](CParameter& p) { p.setValidationScript(u"v"); }},
        {"enabling script", [](CParameter& p) { p.setEnablingScript(u"e"); }},
        {"legal-values script", [](CParameter& p) { p.setLegalValuesScript(u"l"); }},
        {"empty script", [](CParameter& p) { p.setValidationScript(u"  "); }},
        {"empty GUID", [](CParameter& p) { p.setGuid(u""); }},
        {"GUID", [](CParameter& p) { p.setGuid(u"g"); }},
        {"static legal values", [](CParameter& p) { p.setLegalValues(texts({u"a", u"b"})); }},
        {"reference", [](CParameter& p) { p.setReference(u"r"); }},
        // The empty text is one byte apart from the null text that most records carry.
        {"empty reference", [](CParameter& p) { p.setReference(u""); }},
        {"tag reference", [](CParameter& p) { p.setTagReference(kestrel::ReferencesFlags(32), u"t"); }},
        {"resolved texts", [](CParameter& p) { p.setValueWithReferencesResolved(kestrel::StringValue(u"x")); }},
        {"validation state", [](CParameter& p) { p.setValidationState(stateWith(u"vs", u"1").get()); }},
        {"enabling state", [](CParameter& p) { p.setEnablingState(stateWith(u"es", u"2").get()); }},
        {"legal-values state", [](CParameter& p) { p.setLegalValuesState(stateWith(u"ls", u"3").get()); }},
        {"invalid details",
         [](CParameter& p) {
             p.setFlags(CParameter::FLAG_REQUIRED);
             p.setValue(u"");
             p.getValid();
         }},
        {"nothing", [](CParameter&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameter> source(CParameter::newInstance());
        source->SetName(u"p");
        // A value set makes the parameter know whether it affects validation, as a copy does.
        source->setValue(u"value");
        c.set(*source);
        const Bytes record = written(*source);

        Ptr<CParameter> read(CParameter::newInstance());
        ASSERT_EQ(readInto(*read, record), "");
        EXPECT_EQ(written(*read), record);

        Ptr<CParameter> intoNone(CParameter::newInstance());
        intoNone->copyFrom(*source, CParameter::COPY_ALL);
        EXPECT_EQ(written(*intoNone), record);

        Ptr<CParameter> intoEvery(CParameter::newInstance());
        setEveryField(*intoEvery);
        intoEvery->copyFrom(*source, CParameter::COPY_ALL);
        EXPECT_EQ(written(*intoEvery), record);
    }
}

// An empty GUID, which every parameter a node declares has, is held without a text of its own:
// it still reads, copies and is written as the empty text, apart from no GUID.
TEST(ParameterBinary, AnEmptyGuidStaysApartFromNoGuid) {
    for (const char16_t* guid : {static_cast<const char16_t*>(nullptr), u"", u"g"}) {
        SCOPED_TRACE(guid == nullptr ? "none" : narrow(guid));
        // The GUID's bytes as the stream writes a text holding it.
        zqMemoryByteOutputStream text;
        text.writeString(WideString(guid));
        const Bytes expected(&text.getBytes()[0], &text.getBytes()[0] + text.getBytes().getSize());
        Ptr<CParameter> source(CParameter::newInstance());
        source->setGuid(u"before");
        source->setGuid(guid);
        const Bytes record = written(*source);
        // After the version (3 bytes), the data flag, and the help and type (none).
        ASSERT_GT(record.size(), 6 + expected.size());
        EXPECT_EQ(Bytes(record.begin() + 6, record.begin() + 6 + static_cast<std::ptrdiff_t>(expected.size())), expected);
        Ptr<CParameter> read(CParameter::newInstance());
        ASSERT_EQ(readInto(*read, record), "");
        Ptr<CParameter> readOver(CParameter::newInstance());
        readOver->setGuid(u"other");
        ASSERT_EQ(readInto(*readOver, record), "");
        Ptr<CParameter> copy(CParameter::newInstance());
        copy->setGuid(u"other");
        copy->copyFrom(*source, CParameter::COPY_ALL);
        for (const CParameter* p : {source.get(), read.get(), readOver.get(), copy.get()}) {
            if (guid == nullptr) {
                EXPECT_EQ(p->getGuid(), nullptr);
            } else {
                ASSERT_NE(p->getGuid(), nullptr);
                EXPECT_EQ(std::u16string(p->getGuid()), guid);
            }
        }
    }
}

TEST(ParameterBinary, ReadingKeepsAStateTheRecordLacksAndTheMembers) {
    Ptr<CParameter> plain(CParameter::newInstance());
    plain->SetName(u"x");
    const Bytes record = written(*plain);
    Ptr<CParameter> target(CParameter::newInstance());
    target->setValidationState(stateWith(u"kept", u"1").get());
    target->addMember(u"m");
    ASSERT_EQ(readInto(*target, record), "");
    ASSERT_NE(target->getValidationState(), nullptr);
    EXPECT_TRUE(target->getValidationState()->isDefined(u"kept"));
    EXPECT_TRUE(target->isMember(u"m"));
}

TEST(ParameterBinary, ACollectionRoundTripsWithItsGroups) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    for (const char16_t* name : {u"G", u"a", u"b", u"H", u"c"}) {
        collection->declare(name);
    }
    parameterOf(*collection, u"G")->addMember(u"a");
    parameterOf(*collection, u"G")->addMember(u"b");
    parameterOf(*collection, u"H")->addMember(u"c");
    setEveryField(*parameterOf(*collection, u"b"));
    const Bytes bytes = written(*collection);

    Ptr<CParameterCollection> read(CParameterCollection::newInstance());
    ASSERT_EQ(readInto(*read, bytes), "");
    EXPECT_EQ(written(*read), bytes);
    EXPECT_EQ(storedMembersOf(*read, u"G"), u"a,b");
    EXPECT_EQ(storedMembersOf(*read, u"H"), u"c");
    // b is a user-interface implementation parameter and G is not: the table keeps it, the group's
    // own view passes over it.
    kestrel::Array<WideString> shown;
    parameterOf(*read, u"G")->getMembers(shown);
    ASSERT_EQ(shown.getSize(), 1u);
    EXPECT_EQ(std::u16string(shown[0].c_str()), u"a");
}

// A collection's read lends one set of text buffers to all its records: each parameter must come
// back with only its own texts, whatever the records before it left in them (longer texts, more
// legal values, resolved texts, tag references), and as the same record read on its own.
TEST(ParameterBinary, ParametersReadInOneCollectionGetOnlyTheirOwnTexts) {
    struct Fields {
        const char16_t* name;
        const char16_t* help;
        const char16_t* type;
        std::vector<const char16_t*> legalValues;
        std::vector<const char16_t*> resolved;
        const char16_t* helpReference;
    };
    const Fields table[] = {
        {u"long", u"A help text long enough to leave a wide buffer behind it", u"TextExpressionType",
         {u"first", u"second", u"third", u"fourth"}, {u"r1", u"r2", u"r3"}, u"a help reference"},
        {u"sameStart", u"h", u"T", {u"first", u"second", u"third", u"other"}, {}, nullptr},
        {u"short", u"h", u"T", {u"x"}, {}, nullptr},
        {u"none", nullptr, nullptr, {}, {u"only"}, nullptr},
        {u"empty", u"", u"", {u""}, {}, u""},
        {u"resolvedOnly", u"after the empty one", u"StringType", {}, {u"r"}, u"ref"},
        {u"legalAfterResolved", u"h2", u"BoolType", {u"Yes", u"No"}, {}, nullptr},
        {u"sameAsLong", u"A help text long enough to leave a wide buffer behind it", u"TextExpressionType",
         {u"first", u"second", u"third", u"fourth"}, {u"r1", u"r2", u"r3"}, u"a help reference"},
        // Help texts and legal values in the bytes of the one before, and as long but for their
        // last unit.
        {u"sameAgain", u"A help text long enough to leave a wide buffer behind it", u"T",
         {u"first", u"second", u"third", u"fourth"}, {}, nullptr},
        {u"lastUnitOther", u"A help text long enough to leave a wide buffer behind iT", u"T",
         {u"first", u"second", u"third", u"fourtH"}, {}, nullptr},
        {u"noneAfterLong", nullptr, u"T", {}, {}, nullptr},
        {u"longAfterNone", u"A help text long enough to leave a wide buffer behind iT", u"T", {}, {}, nullptr},
        {u"shortAfterLong", u"A", u"T", {}, {}, nullptr},
    };
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    for (const Fields& fields : table) {
        CParameter& parameter = *static_cast<CParameter*>(source->declare(fields.name)->getAs(CParameter::Tag()));
        if (fields.help != nullptr) {
            parameter.setHelp(fields.help);
        }
        if (fields.type != nullptr) {
            parameter.setType(fields.type);
        }
        kestrel::Array<WideString> legal;
        for (const char16_t* text : fields.legalValues) {
            legal.add(WideString(text));
        }
        parameter.setLegalValues(legal);
        kestrel::StringArrayValue resolved;
        for (const char16_t* text : fields.resolved) {
            resolved.add(text);
        }
        parameter.setValueWithReferencesResolved(resolved);
        if (fields.helpReference != nullptr) {
            parameter.setTagReference(kestrel::ReferencesFlags(2), fields.helpReference);
        }
    }
    const Bytes bytes = written(*source);
    Ptr<CParameterCollection> read(CParameterCollection::newInstance());
    ASSERT_EQ(readInto(*read, bytes), "");
    EXPECT_EQ(written(*read), bytes);
    for (const Fields& fields : table) {
        const CParameter& got = *parameterOf(*read, fields.name);
        const Bytes record = written(*parameterOf(*source, fields.name));
        EXPECT_EQ(written(got), record) << narrow(fields.name);
        Ptr<CParameter> alone(CParameter::newInstance());
        ASSERT_EQ(readInto(*alone, record), "") << narrow(fields.name);
        EXPECT_EQ(written(*alone), record) << narrow(fields.name);
        EXPECT_EQ(got.getStaticLegalValues().getSize(), fields.legalValues.size()) << narrow(fields.name);
        EXPECT_EQ(got.getHelp(), parameterOf(*source, fields.name)->getHelp()) << narrow(fields.name) << ": interned";
    }
}

// A read starts the member index knowing that its fresh parameters hold no members; the group
// table then lists them. What the index answers afterwards must be what a walk over every group
// finds, and a member of one group read must be refused by another.
TEST(ParameterBinary, GroupsReadFromTheTableAreFoundThroughTheIndexAsByAWalk) {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    for (const char16_t* name : {u"G1", u"a", u"b", u"G2", u"c", u"d", u"loose"}) {
        source->declare(name);
    }
    parameterOf(*source, u"G1")->addMember(u"a");
    parameterOf(*source, u"G1")->addMember(u"B");
    parameterOf(*source, u"G2")->addMember(u"c");
    parameterOf(*source, u"G2")->addMember(u"G1");
    parameterOf(*source, u"G2")->addMember(u"absent");
    setEveryField(*parameterOf(*source, u"d"));
    const Bytes bytes = written(*source);
    for (const bool readTwice : {false, true}) {
        SCOPED_TRACE(readTwice ? "read over an earlier read" : "read into a new collection");
        Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        ASSERT_EQ(readInto(*read, bytes), "");
        if (readTwice) {
            parameterOf(*read, u"d")->addMember(u"loose");
            ASSERT_EQ(readInto(*read, bytes), "");
        }
        for (const char16_t* name : {u"G1", u"a", u"b", u"G2", u"c", u"d", u"loose"}) {
            kestrel::Array<WideString> found;
            parameterOf(*read, name)->getGroups(found);
            kestrel::Array<Ptr<kestrel::iGroupParameter>> all;
            read->getGroups(all);
            std::u16string walked;
            for (std::uint32_t g = 0; g < all.getSize(); ++g) {
                if (all[g]->isMember(name)) {
                    walked += (walked.empty() ? u"" : u",") +
                              std::u16string(static_cast<CParameter*>(all[g]->getAs(CParameter::Tag()))->getName());
                }
            }
            std::u16string listed;
            for (std::uint32_t i = 0; i < found.getSize(); ++i) {
                listed += (i > 0 ? u"," : u"") + std::u16string(found[i].c_str());
            }
            EXPECT_EQ(listed, walked) << narrow(name);
        }
        parameterOf(*read, u"d")->addMember(u"A");
        parameterOf(*read, u"d")->addMember(u"absent");
        parameterOf(*read, u"d")->addMember(u"loose");
        EXPECT_EQ(storedMembersOf(*read, u"d"), u"loose");
        EXPECT_EQ(storedMembersOf(*read, u"G1"), u"a,B");
    }
}

// A group table is read as if each of its members were added by addMember in the order stored,
// after the group's list was cleared: a name another group or the same one already holds, and a
// group's own name, are passed over, and a group named again replaces its list. Tables that no
// write makes (other tools, older files) may hold all of these.
TEST(ParameterBinary, AGroupTableReadsAsItsMembersAddedOneByOne) {
    struct Group {
        const char16_t* name;
        std::vector<const char16_t*> members;
    };
    struct Case {
        const char* what;
        std::vector<Group> table;
        std::u16string expected;  // the groups' stored lists, "G1:...;G2:..." in declaring order
    };
    const Case cases[] = {
        {"each member once", {{u"G1", {u"a", u"b"}}, {u"G2", {u"G1", u"c"}}}, u"G1:a,b;G2:G1,c;G3:"},
        {"a member of two groups", {{u"G1", {u"a", u"b"}}, {u"G2", {u"B", u"c"}}}, u"G1:a,b;G2:c;G3:"},
        {"a member twice in its group", {{u"G1", {u"a", u"A", u"b"}}}, u"G1:a,b;G2:;G3:"},
        {"a group its own member", {{u"G1", {u"g1", u"a"}}, {u"G2", {u"G1"}}}, u"G1:a;G2:G1;G3:"},
        {"a group named again",
         {{u"G1", {u"a"}}, {u"G2", {u"b"}}, {u"G1", {u"c", u"b"}}, {u"G3", {u"a"}}},
         u"G1:c;G2:b;G3:a"},
    };
    const std::vector<const char16_t*> names = {u"G1", u"G2", u"G3", u"a", u"b", u"c"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<CParameterCollection> body(CParameterCollection::newInstance());
        for (const char16_t* name : names) {
            body->declare(name);
        }
        // The body with no group table, then the case's table.
        Bytes bytes = written(*body);
        bytes.pop_back();
        zqMemoryByteOutputStream table;
        table.writeInt(static_cast<std::int32_t>(c.table.size()));
        for (const Group& group : c.table) {
            table.writeString(group.name);
            table.writeInt(static_cast<std::int32_t>(group.members.size()));
            for (const char16_t* member : group.members) {
                table.writeString(member);
            }
        }
        bytes.insert(bytes.end(), &table.getBytes()[0], &table.getBytes()[0] + table.getBytes().getSize());

        Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        ASSERT_EQ(readInto(*read, bytes), "");
        std::u16string lists;
        for (const char16_t* group : {u"G1", u"G2", u"G3"}) {
            lists += (lists.empty() ? u"" : u";") + std::u16string(group) + u":" + storedMembersOf(*read, group);
        }
        EXPECT_EQ(lists, c.expected);

        // The member index knows every listing: each name's groups as a walk over the groups finds
        // them, and a name already held is refused.
        for (const char16_t* name : names) {
            kestrel::Array<WideString> found;
            parameterOf(*read, name)->getGroups(found);
            std::u16string listed;
            for (std::uint32_t i = 0; i < found.getSize(); ++i) {
                listed += (i > 0 ? u"," : u"") + std::u16string(found[i].c_str());
            }
            std::u16string walked;
            for (const char16_t* group : {u"G1", u"G2", u"G3"}) {
                if (parameterOf(*read, group)->isMember(name)) {
                    walked += (walked.empty() ? u"" : u",") + std::u16string(group);
                }
            }
            EXPECT_EQ(listed, walked) << narrow(name);
        }
        parameterOf(*read, u"G3")->addMember(u"c");
        parameterOf(*read, u"G3")->addMember(u"b");
        const std::u16string g3 = storedMembersOf(*read, u"G3");
        EXPECT_EQ(g3.find(u"b") != std::u16string::npos, c.expected.find(u"b") == std::u16string::npos) << narrow(g3.c_str());
    }
}

// Member names are read straight into the group's list, slot by slot: slots that held a longer or
// a shorter name before, and slots never used, which have no buffer yet. Every name must come back
// as written, whatever its length or units; and a list cut short keeps exactly the names that
// arrived whole, in their order.
TEST(ParameterBinary, MemberNamesOfEveryLengthReadBackAndACutListKeepsWhatArrived) {
    const std::vector<std::u16string> names = {
        u"m", u"fourteen_units", u"fifteen_units__", u"sixteen_units___", u"a name of forty units, long past a block",
        u"gr\u00FC\u00DFe", u"\u65E5\u672C", u"x"};
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    source->declare(u"G");
    // More members than any list of these tests had room for, so that some slots are new.
    std::vector<std::u16string> members;
    for (int i = 0; i < 40; ++i) {
        members.push_back(names[static_cast<std::size_t>(i) % names.size()] + std::u16string(1, u'A' + i % 26) +
                          std::u16string(static_cast<std::size_t>(i / 26), u'z'));
        source->declare(members.back().c_str());
        parameterOf(*source, u"G")->addMember(members.back().c_str());
    }
    std::vector<std::u16string> prefixes = {u""};
    for (const std::u16string& member : members) {
        prefixes.push_back(prefixes.back() + (prefixes.size() > 1 ? u"," : u"") + member);
    }
    const Bytes bytes = written(*source);
    for (int round = 0; round < 2; ++round) {
        Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        ASSERT_EQ(readInto(*read, bytes), "");
        EXPECT_EQ(written(*read), bytes);
        EXPECT_EQ(storedMembersOf(*read, u"G"), prefixes.back());
    }
    // The group table is last: every cut from its start on leaves the parameters read and G with
    // the names whose bytes end before the cut, so that shorter cuts keep fewer, down to none, and
    // every count of whole names is met on the way.
    std::size_t kept = members.size();
    std::vector<bool> met(members.size() + 1, false);
    for (std::size_t cut = bytes.size(); cut-- > 0;) {
        Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        ASSERT_NE(readInto(*read, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))), "") << cut;
        if (read->getSize() < members.size() + 1) {
            break;
        }
        const std::u16string got = storedMembersOf(*read, u"G");
        const auto found = std::find(prefixes.begin(), prefixes.end(), got);
        ASSERT_NE(found, prefixes.end()) << cut << ": " << narrow(got.c_str());
        const auto count = static_cast<std::size_t>(found - prefixes.begin());
        EXPECT_LE(count, kept) << cut;
        kept = count;
        met[count] = true;
    }
    for (std::size_t count = 0; count < members.size(); ++count) {
        EXPECT_TRUE(met[count]) << count << " names whole";
    }
}

TEST(ParameterBinary, SubsetsKeepTheGroupsTheyName) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    for (const char16_t* name : {u"G", u"a", u"b"}) {
        collection->declare(name);
    }
    parameterOf(*collection, u"G")->addMember(u"a");
    parameterOf(*collection, u"G")->addMember(u"b");

    // A group without its members: its whole member list all the same.
    Ptr<CParameterCollection> groupOnly(CParameterCollection::newInstance());
    ASSERT_EQ(readInto(*groupOnly, subsetWritten(*collection, {u"g"})), "");
    EXPECT_EQ(groupOnly->getSize(), 1u);
    EXPECT_EQ(storedMembersOf(*groupOnly, u"G"), u"a,b");

    // A member without its group: no group entry, so the bytes end in a group count of 0.
    const Bytes memberOnly = subsetWritten(*collection, {u"b", u"a"});
    EXPECT_EQ(memberOnly.back(), 0x00);
    Ptr<CParameterCollection> read(CParameterCollection::newInstance());
    ASSERT_EQ(readInto(*read, memberOnly), "");
    EXPECT_EQ(std::u16string(read->get(0u)->getName()), u"b");

    zqMemoryByteOutputStream out;
    kestrel::Array<WideString> unknown = texts({u"none"});
    EXPECT_EQ(zqParserTest::failureOf([&] { collection->serializeSubset(out, &unknown); }),
              "Unable to find property 'none'");
}

TEST(ParameterBinary, AGroupEntryReplacesTheMembersAndNeedsItsParameter) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"G");
    parameterOf(*collection, u"G")->addMember(u"listed");
    Bytes bytes = written(*collection);

    Ptr<CParameterCollection> target(CParameterCollection::newInstance());
    ASSERT_EQ(readInto(*target, bytes), "");
    EXPECT_EQ(storedMembersOf(*target, u"G"), u"listed");

    // The group entry names a parameter the body lacks: the body of an empty collection followed by
    // one group entry "X" with no members.
    Ptr<CParameterCollection> empty(CParameterCollection::newInstance());
    Bytes orphan = written(*empty);
    orphan.back() = 0x04;  // one group
    orphan.insert(orphan.end(), {0x08, 'X', 0x00});
    EXPECT_EQ(readInto(*target, orphan), "Property 'X' not found");
}

TEST(ParameterBinary, CountsBeyondTheStreamEndInAnErrorNotInMemory) {
    Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"p");
    Bytes record = written(*parameterOf(*collection, u"p"));
    // The tag-reference count (field 20) becomes two billion: 3, then four bytes.
    const std::size_t countAt = 21;
    ASSERT_EQ(record[countAt], 0x00);
    record[countAt] = 0x03;
    record.insert(record.begin() + static_cast<std::ptrdiff_t>(countAt) + 1, {0x00, 0x94, 0x35, 0x77});
    Ptr<CParameter> read(CParameter::newInstance());
    EXPECT_NE(readInto(*read, record), "");
    // A negative count of legal values is refused as well.
    Bytes negative = written(*parameterOf(*collection, u"p"));
    negative[23] = 0xFC;
    EXPECT_NE(readInto(*read, negative), "");
}

TEST(ParameterBinary, ReadingWithAllocationsFailingEndsCleanly) {
    Ptr<CParameterCollection> source(CParameterCollection::newInstance());
    for (const char16_t* name : {u"G", u"a"}) {
        source->declare(name);
    }
    parameterOf(*source, u"G")->addMember(u"a");
    setEveryField(*parameterOf(*source, u"a"));
    const Bytes bytes = written(*source);
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Ptr<CParameterCollection> read(CParameterCollection::newInstance());
        run([&] {
            zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            read->deserialize(in);
        });
    });
}
