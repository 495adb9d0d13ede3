// Tests of the binary form of CComponentInfo: the record byte for byte, round trips, the versions
// read and refused, the implementation subset, cut and damaged records, and reading with each
// allocation failing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "kestrel/ByteStream.h"
#include "kestrel/ClassTag.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/RegistryFolders.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::Ptr;
using kestrel::WideString;
using xylem_test::Bytes;

using xylem_test::newComponent;

using xylem_test::bytesOf;

// Checks that CComponentInfo reads back what it writes and that a failed read leaves the component
// as it was. Small helpers write a component to a memory stream and feed bytes back in, and the
// tests mostly compare the two sides as hex text. A current record holds the version, name, class
// name, outputs as pairs of name and class tag, the parameter collection and then the metadata.
// Records that the writer would not produce, such as older versions or impossible counts, are put
// together by hand. Class tag registrations and the classes folder are static state that outlives
// a component, so some tests check or reset them.
Bytes writtenRecord(const CComponentInfo& component) {
    zqMemoryByteOutputStream out;
    component.serialize(out);
    return bytesOf(out);
}

// Same as writtenRecord but through serializeImplementation, which leaves out part of the
// parameters. Both forms are read back by the one deserialize.
Bytes writtenImplementation(const CComponentInfo& component) {
    zqMemoryByteOutputStream out;
    component.serializeImplementation(out);
    return bytesOf(out);
}

using kestrel::test::narrow;

// Reads the bytes into the component: the failure's first message, or "" when every byte was read.
std::string readInto(CComponentInfo& component, const Bytes& bytes) {
    // The stream reads from the caller's bytes, which must stay alive until the call ends. Only
    // kestrel::Exception is turned into text; anything else thrown passes through and fails the
    // test.
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    try {
        component.deserialize(in);
    } catch (const kestrel::Exception& e) {
        return narrow(e.what());
    }
    // Reached only when nothing was thrown. Bytes left over would mean that the reader stopped
    // early, for instance by skipping the trailing metadata, even though it reported no error.
    EXPECT_EQ(in.bytesRemaining(), 0) << "every byte read";
    return "";
}

// Unlike readInto this lets exceptions out, which the allocation failure test needs: its loop has
// to see the failure itself.
void read(CComponentInfo& component, const Bytes& bytes) {
    zqMemoryByteInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    component.deserialize(in);
}

// Names are joined in collection order, so comparing the text checks order as well as content, as
// in "ComponentGUID,Field,Options".
std::string names(const CComponentInfo& component) {
    std::string out;
    const kestrel::iPropertyCollection* parameters = component.getParameterValues();
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        out += (i > 0 ? "," : "") + narrow(parameters->get(i)->getName());
    }
    return out;
}

std::string textOf(const CComponentInfo& component, const char16_t* name) {
    WideString out;
    component.getParameterValues()->get(name)->getValue().getString(out);
    return narrow(out.c_str());
}

// The value is set through the iProperty side of the new parameter, the remaining settings through
// iParameter. A userImpl of 1 marks a parameter that belongs to the component's definition and 0
// one the user added; only serializeImplementation is shown to treat them differently.
kestrel::iParameter* declare(CComponentInfo& component, const char16_t* name, const char16_t* value, int userImpl) {
    kestrel::iParameter* parameter = component.getParameterValuesAsParameterCollection()->declare(name);
    static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))->setValue(value);
    parameter->setUserImpl(kestrel::UserImplState(userImpl));
    return parameter;
}

const kestrel::ClassTag& boundTag() { return CComponentInfo::Tag(); }

// A component with something in every field of its record: two outputs, parameters with a group,
// and metadata with an entry.
Ptr<CComponentInfo> richComponent() {
    // The two outputs carry different class tags, so a reader that mixed them up or reused one tag
    // would be noticed.
    Ptr<CComponentInfo> component = newComponent(u"Rich");
    component->setClassName("Veltrane.Rich.1");
    component->setOutputClassTag(u"Pass", boundTag());
    component->setOutputClassTag(u"Fail", CParameterCollection::Tag());
    declare(*component, u"ComponentGUID", u"{G}", 0);
    declare(*component, u"Field", u"Price", 0);
    kestrel::iParameter* group = declare(*component, u"Options", u"", 0);
    group->setType(u"GroupType");
    // The group refers to its member by name, and "Field" has been declared before it.
    static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()))->addMember(u"Field");
    component->getInfo()->getMetaData()->define(u"author", u"me", 0);
    return component;
}

// The record of an empty parameter collection: version 201, the property part with its class
// names, and no groups.
const Bytes& emptyParameters() {
    // Built on first use and returned by reference. Callers take begin() and end() from two
    // separate calls, which is valid only because both refer to this one vector.
    static const Bytes bytes = [] {
        Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
        zqMemoryByteOutputStream out;
        collection->serialize(out);
        return bytesOf(out);
    }();
    return bytes;
}

// The head of a record as an older writer made it, without outputs, then an empty collection.
Bytes olderRecord(std::int32_t version, bool secondName) {
    // The second name sits between the name and the class name, and nothing follows the parameter
    // collection because these versions carry no metadata. The version is not checked here, so the
    // same function also makes records that must be refused.
    zqMemoryByteOutputStream out;
    out.writeInt(version);
    out.writeString(u"Old");
    if (secondName) {
        out.writeString(u"ignored");
    }
    out.writeString("Veltrane.Old.1");
    out.writeInt(0);
    Bytes bytes = bytesOf(out);
    bytes.insert(bytes.end(), emptyParameters().begin(), emptyParameters().end());
    return bytes;
}

// In these bytes the low two bits of an integer's first byte select its form. With 00 the value is
// in the upper bits, so 0x14 is 5; 01, 10 and 11 announce one, two or four following bytes, lowest
// first. Thus 02 C9 00 is 201, and 03 2F 1D 01 00 is 0x00011D2F, or 73007.
TEST(ComponentBinaryForm, ASmallComponentIsWrittenByteForByte) {
    Ptr<CComponentInfo> component = newComponent(u"Sort");
    component->setClassName("V.S");
    component->setOutputClassTag(u"Pass", boundTag());
    component->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(kestrel::MetaDataFlags::ReadOnly));
    Bytes expected = {
        0x03, 0x2F, 0x1D, 0x01, 0x00,        // version 73007
        0x14, 'S', 'o', 'r', 't',            // the name: 4 units + 1, each unit as UTF-8
        0x10, 'V', '.', 'S',                 // the class name: 3 bytes + 1
        0x04,                                // one output
        0x14, 'P', 'a', 's', 's',            // its name
        0x01, 0x1C,                          // its class tag's name: 27 bytes + 1
        'V', 'e', 'l', 't', 'r', 'a', 'n', 'e', '.', 'd', 'a', 't', 'a', '.',
        'C', 'o', 'm', 'p', 'o', 'n', 'e', 'n', 't', 'I', 'n', 'f', 'o',
    };
    const Bytes parameters = {
        0x02, 0xC9, 0x00,  // parameter collection version 201
        0x01, 0x64,        // property collection version 100
        0x02, 0xFE, 0x6A,  // its storage version 27390
        0x00,              // the properties' class by name: 23 bytes + 1
        0x01, 0x18, 'V', 'e', 'l', 't', 'r', 'a', 'n', 'e', '.', 'd', 'a', 't', 'a', '.',
        'P', 'a', 'r', 'a', 'm', 'e', 't', 'e', 'r',
        0x00,  // no properties
        0x00,  // no groups
    };
    // The collection's part is checked by itself first and stops the test on a difference, so a
    // change in the collection's own format is not mistaken for one in the component record.
    ASSERT_EQ(emptyParameters(), parameters) << "the collection writes " << kestrel::test::hexText(emptyParameters());
    expected.insert(expected.end(), parameters.begin(), parameters.end());
    expected.push_back(0x08);  // metadata: the flags word 2, no entries

    const Bytes record = writtenRecord(*component);
    EXPECT_EQ(kestrel::test::hexText(record), kestrel::test::hexText(expected));

    Ptr<CComponentInfo> read = newComponent(nullptr);
    // The handwritten bytes are read, not the ones just produced, so the reader is held to the
    // format independently of the writer.
    EXPECT_EQ(readInto(*read, expected), "");
    EXPECT_EQ(narrow(read->getName()), "Sort");
    EXPECT_STREQ(read->getClassName(), "V.S");
    EXPECT_TRUE(read->getOutputClassTag(u"Pass") == boundTag());
    ASSERT_NE(read->findInfo(), nullptr);
    EXPECT_EQ(read->findInfo()->getMetaDataFlags().getWord(), kestrel::MetaDataFlags::ReadOnly);
    EXPECT_EQ(kestrel::test::hexText(writtenRecord(*read)), kestrel::test::hexText(expected));
}

TEST(ComponentBinaryForm, RoundTrips) {
    struct Case {
        const char* proves;
        Ptr<CComponentInfo> component;
    };
    // A pooled component may keep an emptied class name: null is set here.
    Ptr<CComponentInfo> bare = newComponent(nullptr);
    bare->setClassName(nullptr);
    Ptr<CComponentInfo> emptyClass = newComponent(u"");
    emptyClass->setClassName("");
    const Case cases[] = {
        {"no name, no class name, no outputs, no metadata", bare},
        {"an empty name and an empty class name stay empty, not null", emptyClass},
        {"outputs, parameters with a group, metadata with an entry", richComponent()},
    };
    for (const Case& c : cases) {
        const Bytes record = writtenRecord(*c.component);
        // The target starts with a name, so reading a null name has to clear it; a reader that
        // skipped null fields would leave "before" in place.
        Ptr<CComponentInfo> read = newComponent(u"before");
        EXPECT_EQ(readInto(*read, record), "") << c.proves;
        EXPECT_EQ(kestrel::test::hexText(writtenRecord(*read)), kestrel::test::hexText(record)) << c.proves;
        EXPECT_EQ(names(*read), names(*c.component)) << c.proves;
        // findInfo returns null when there is no metadata, and that absence must survive the trip.
        // Using getInfo here could not show it, since elsewhere in these tests it supplies the
        // object to be filled in.
        EXPECT_EQ(read->findInfo() == nullptr, c.component->findInfo() == nullptr) << c.proves;
    }

    // The class name follows the name: null is 0, empty is 1 (compact 04).
    EXPECT_EQ(writtenRecord(*bare)[5], 0x00);
    EXPECT_EQ(writtenRecord(*bare)[6], 0x00);
    // The version takes bytes 0 to 4, so byte 5 is the name's length field and, as a null or empty
    // name has no characters, byte 6 is the class name's. The stored length is one more than the
    // real one, which keeps null apart from empty: 1 shifted left by two is 04.
    EXPECT_EQ(writtenRecord(*emptyClass)[5], 0x04);
    EXPECT_EQ(writtenRecord(*emptyClass)[6], 0x04);
}

// The target begins with its own output, parameter and metadata entry, all of which must be gone
// afterwards rather than merged with the new ones. The runtime ID and the referenced component ID
// are not in the record, so they must come through untouched.
TEST(ComponentBinaryForm, ReadingReplacesWhatTheRecordHoldsAndKeepsTheRest) {
    const Ptr<CComponentInfo> rich = richComponent();
    Ptr<CComponentInfo> target = newComponent(u"Target");
    target->setOutputClassTag(u"Old", boundTag());
    target->setRuntimeID(u"runtime");
    target->setReferencedComponentId(u"{referenced}");
    declare(*target, u"Gone", u"x", 0);
    target->getInfo()->getMetaData()->define(u"old", u"entry", 0);

    EXPECT_EQ(readInto(*target, writtenRecord(*rich)), "");
    EXPECT_EQ(narrow(target->getName()), "Rich");
    EXPECT_STREQ(target->getClassName(), "Veltrane.Rich.1");
    EXPECT_FALSE(target->hasOutputClassTag(u"Old"));
    EXPECT_TRUE(target->getOutputClassTag(u"Pass") == boundTag());
    EXPECT_TRUE(target->getOutputClassTag(u"Fail") == CParameterCollection::Tag());
    EXPECT_EQ(names(*target), "ComponentGUID,Field,Options");
    EXPECT_EQ(textOf(*target, u"Field"), "Price");
    EXPECT_EQ(target->findInfo()->findMetaData()->find(u"old"), nullptr);
    EXPECT_NE(target->findInfo()->findMetaData()->find(u"author"), nullptr);
    EXPECT_EQ(narrow(target->getRuntimeID()), "runtime");
    EXPECT_EQ(narrow(target->getReferencedComponentId()), "{referenced}");
}

TEST(ComponentBinaryForm, OlderVersionsAreReadAndOthersRefused) {
    // 73005 carries a second name, which is passed over; neither older version has metadata, so
    // what the component had is let go.
    for (const bool secondName : {true, false}) {
        Ptr<CComponentInfo> component = newComponent(u"before");
        // The component is given metadata beforehand; otherwise the null check after the read
        // would pass even if the reader left old metadata alone.
        component->getInfo()->setMetaDataFlags(kestrel::MetaDataFlags(kestrel::MetaDataFlags::ReadOnly));
        EXPECT_EQ(readInto(*component, olderRecord(secondName ? 73005 : 73006, secondName)), "");
        EXPECT_EQ(narrow(component->getName()), "Old");
        EXPECT_STREQ(component->getClassName(), "Veltrane.Old.1");
        EXPECT_EQ(component->findInfo(), nullptr);
    }

    struct Case {
        std::int32_t version;
        const char* message;
    };
    const Case cases[] = {
        {73004, "Version mismatch (73004 , 73007)"},
        {73008, "Version mismatch (73008 , 73007)"},
        {0, "Version mismatch (0 , 73007)"},
        {-73007, "Version mismatch (-73007 , 73007)"},
    };
    for (const Case& c : cases) {
        Ptr<CComponentInfo> component = newComponent(u"kept");
        // The message gives the version found and then the current one. The four cases lie just
        // below and just above the accepted range 73005 to 73007, at zero, and at the negated
        // current version.
        EXPECT_EQ(readInto(*component, olderRecord(c.version, false)), c.message);
        EXPECT_EQ(narrow(component->getName()), "kept") << "nothing read past the version";
    }
    // A 73006 record read as 73005 takes the class name for the second name and fails further on.
    Ptr<CComponentInfo> component = newComponent(nullptr);
    Bytes mislabelled = olderRecord(73006, false);
    // Byte 1 is the low byte of the version, so 2E becomes 2D and 73006 turns into 73005. From
    // there each field is read one place too late: the output count 0 becomes a null class name,
    // the collection's version 201 becomes the output count, and its 100 becomes a name length of
    // 99 units with only 31 bytes left.
    mislabelled[1] = 0x2D;
    EXPECT_NE(readInto(*component, mislabelled), "");
}

TEST(ComponentBinaryForm, TheImplementationFormKeepsOnlyTheDefinitionsParameters) {
    Ptr<CComponentInfo> component = newComponent(u"Impl");
    declare(*component, u"ComponentGUID", u"{G}", 1);
    declare(*component, u"User", u"mine", 0);
    // Marked as belonging to the definition like its neighbours, yet the expected names below
    // leave it out: this parameter is dropped by its name, not by its state.
    declare(*component, u"ComponentHelp", u"help", 1);
    declare(*component, u"Script", u"1 + 1", 1);
    declare(*component, u"Later", u"also mine", 0);
    component->setOutputClassTag(u"Pass", boundTag());

    Ptr<CComponentInfo> read = newComponent(nullptr);
    EXPECT_EQ(readInto(*read, writtenImplementation(*component)), "");
    EXPECT_EQ(names(*read), "ComponentGUID,Script");
    EXPECT_TRUE(read->hasOutputClassTag(u"Pass")) << "the rest of the record is whole";

    // Only user parameters: an empty subset, the same bytes as a component without parameters.
    Ptr<CComponentInfo> user = newComponent(u"User");
    declare(*user, u"User", u"mine", 0);
    Ptr<CComponentInfo> none = newComponent(u"User");
    // Both components have the same name because the name is part of the record; any difference
    // left would come from the parameters.
    EXPECT_EQ(kestrel::test::hexText(writtenImplementation(*user)), kestrel::test::hexText(writtenRecord(*none)));
}

TEST(ComponentBinaryForm, DamagedRecordsAreRefusedCleanly) {
    struct Case {
        const char* proves;
        Bytes record;
        std::string message;
    };
    // Builds a record only as far as the outputs. A null tagName ends it right after the count,
    // otherwise one output follows whatever the count says. With the count 0x7fffffff the first
    // output reads well and the second meets the end of the stream, so the expected error is about
    // missing bytes and not about memory.
    auto head = [](std::int32_t outputs, const char* tagName) {
        zqMemoryByteOutputStream out;
        out.writeInt(73007).writeString(u"N").writeString("C").writeInt(outputs);
        if (tagName != nullptr) {
            out.writeString(u"Out").writeString(tagName);
        }
        return bytesOf(out);
    };
    const Case cases[] = {
        {"a negative output count", head(-1, nullptr), "Invalid count -1 read from a stream"},
        {"an output count far beyond the bytes", head(0x7fffffff, "Veltrane.data.ComponentInfo"),
         "EOF reading int header"},
        {"an output class nothing knows", head(1, "Veltrane.test.NoSuchOutputClass"),
         "Class Veltrane.test.NoSuchOutputClass not registered."},
    };
    for (const Case& c : cases) {
        // Counted before the read so that the check below can tell whether the unknown name was
        // added to the tags. A refused record must not leave such a trace behind.
        const std::uint32_t tags = kestrel::ClassTag::getNumClassTags();
        Ptr<CComponentInfo> component = newComponent(nullptr);
        EXPECT_EQ(readInto(*component, c.record), c.message) << c.proves;
        EXPECT_EQ(kestrel::ClassTag::getNumClassTags(), tags) << c.proves << ": no name registered";
    }
}

TEST(ComponentBinaryForm, AnOutputClassInstalledButNotYetLoadedIsRegistered) {
    // A class with a registration file, whose library nothing has loaded yet.
    ASSERT_FALSE(kestrel::ClassTag::lookup("Veltrane.test.InstalledOutput").isRegistered());
    // The class has to be unregistered at this point, or the read would succeed without the folder
    // being consulted.
    const kestrel::test::TempFolder folder;
    kestrel::setClassesFolder(folder.path().c_str());
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the record is read.
    std::ofstream(folder.pathOf("Veltrane.test.InstalledOutput.xml")) << "<vlt:class/>";

    zqMemoryByteOutputStream out;
    out.writeInt(73007).writeString(u"N").writeString("C").writeInt(1);
    out.writeString(u"Pass").writeString("Veltrane.test.InstalledOutput");
    Bytes record = bytesOf(out);
    record.insert(record.end(), emptyParameters().begin(), emptyParameters().end());
    // A single zero stands for no metadata. It is needed because a 73007 record does not end with
    // its parameters.
    record.push_back(0x00);
    Ptr<CComponentInfo> component = newComponent(nullptr);
    const std::string message = readInto(*component, record);
    // The folder setting is put back before the checks, so later tests do not look in a temporary
    // folder that is gone.
    kestrel::setClassesFolder(nullptr);

    EXPECT_EQ(message, "");
    EXPECT_TRUE(kestrel::ClassTag::lookup("Veltrane.test.InstalledOutput").isRegistered());
    EXPECT_STREQ(component->getOutputClassTag(u"Pass").getName(), "Veltrane.test.InstalledOutput");
    EXPECT_EQ(kestrel::test::hexText(writtenRecord(*component)), kestrel::test::hexText(record));
}

// Tries every shorter length from zero bytes up, so the cut falls inside and between all fields.
// Even a record that lacks just its last byte must fail and change nothing, which requires the
// reader to finish reading before it touches the component.
TEST(ComponentBinaryForm, EveryCutRecordFailsCleanly) {
    const Bytes record = writtenRecord(*richComponent());
    for (std::size_t size = 0; size < record.size(); ++size) {
        Ptr<CComponentInfo> component = newComponent(u"before");
        declare(*component, u"Old", u"value", 0);
        const Bytes before = writtenRecord(*component);
        EXPECT_NE(readInto(*component, Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size))), "")
            << "cut at " << size << " of " << record.size();
        EXPECT_EQ(kestrel::test::hexText(writtenRecord(*component)), kestrel::test::hexText(before))
            << "cut at " << size << ": the component is as it was";
        // The same component then takes the whole record, showing that the failed attempt left it
        // usable.
        EXPECT_EQ(readInto(*component, record), "") << "cut at " << size;
    }
}

TEST(ComponentBinaryForm, ReadingWithEachAllocationFailing) {
    const Bytes record = writtenRecord(*richComponent());
    // The component is made afresh in each round, and only the read runs inside run(), so the
    // setup is not what is made to fail. run() returning true means the read failed.
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Ptr<CComponentInfo> component = newComponent(u"before");
        declare(*component, u"Old", u"value", 0);
        component->setOutputClassTag(u"Old", boundTag());
        const Bytes before = writtenRecord(*component);
        if (run([&] { read(*component, record); })) {
            EXPECT_EQ(kestrel::test::hexText(writtenRecord(*component)), kestrel::test::hexText(before))
                << "after failing allocation " << run.n() << ": the component is as it was";
            EXPECT_EQ(readInto(*component, record), "") << "after failing allocation " << run.n();
        }
        // Holds on both paths: either the read succeeded at once or the retry above did.
        EXPECT_EQ(kestrel::test::hexText(writtenRecord(*component)), kestrel::test::hexText(record)) << "after failing allocation " << run.n();
    });
    // Guards against a loop that ends without having exercised anything, in which case the checks
    // above would prove little.
    EXPECT_GT(allocations, 20u);
}

}  // namespace
