// The XML readers with their allocations failing in turn: property lists, generic XML in rows, and
// documents that the readers refuse. Every pass ends in a clean error or the full result, keeps no
// block, and leaves the reader able to read again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "XmlReadSupport.h"
#include "kestrel/Constants.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::failEachAllocation;
using kestrel::test::FailingRun;
using xmltest::describe;

using kestrel::test::widen;

// The read's result described, or "failed: " and the first message of its failure.
std::string outcome(kestrel::CXMLReaderFunctions& reader, const kestrel::Array<unsigned char>& bytes) {
    try {
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        reader.ReadXMLFromBuffer(bytes, collection, false, true);
        return describe(*collection);
    } catch (const kestrel::Exception& e) {
        return "failed: " + xmltest::narrow(e.getErrorMessage(0));
    }
}

// Reads the document on a fresh reader with the run's allocation failing, then reads it again on the
// same reader: the second read must give the full result, or fail the way the document always fails.
// A document's own refusal is the expected end of a pass; any other failure ends the pass as a
// failure of the allocation.
void checkRead(const std::string& xml, const std::string& expected, bool flatten) {
    const kestrel::Array<unsigned char> bytes = xmltest::bytesOf(xml);
    // Compared without allocating, inside the pass.
    const std::string prefix = "failed: ";
    const std::u16string refusal = expected.rfind(prefix, 0) == 0 ? widen(expected.substr(prefix.size())) : u"";
    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        auto reader = xmltest::newReader();
        reader->SetFlatteningMode(flatten, u"-", flatten);
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        bool refused = false;
        const bool failed = run([&] {
            try {
                reader->ReadXMLFromBuffer(bytes, collection, false, true);
            } catch (const kestrel::Exception& e) {
                if (refusal.empty() || std::u16string_view(e.getErrorMessage(0)) != refusal) {
                    throw;
                }
                refused = true;
            }
        });
        if (!failed) {
            EXPECT_EQ(refused ? expected : describe(*collection), expected) << "at allocation " << run.n();
        }
        collection = nullptr;
        EXPECT_EQ(outcome(*reader, bytes), expected) << "read again after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 20u);
}

TEST(XmlReaderAllocationFailure, PropertyList) {
    checkRead(xmltest::propertyListDocument(
                  R"(<vlt:propval name="s" unit="mg">text</vlt:propval><vlt:propval name="i" lVal="3"/>)"
                  R"(<vlt:mpropval name="h" type="HashTableType"><vlt:value>k</vlt:value><vlt:value lVal="1"/></vlt:mpropval>)"
                  R"(<vlt:mpropval name="n" type="AnyType"><vlt:mpropval type="LongType"><vlt:value lVal="2"/></vlt:mpropval></vlt:mpropval>)"),
              "s=StringValue:text\ni=IntegerValue:3\nh=HashTableValue[StringValue:k=1]\n"
              "n=ValueArrayValue[IntegerArrayValue[IntegerValue:2]]\n",
              false);
}

TEST(XmlReaderAllocationFailure, GenericXmlInRows) {
    checkRead(R"(<r><i k="1"><a>x</a><b>y</b></i><i k="2"><a>z</a></i></r>)",
              "r/i.k=StringArrayValue[StringValue:1|StringValue:2]\nr/i/a=StringArrayValue[StringValue:x|StringValue:z]\n"
              "r/i/b=StringArrayValue[StringValue:y|StringValue:-]\n",
              true);
}

TEST(XmlReaderAllocationFailure, RefusedDocuments) {
    checkRead(xmltest::propertyListDocument(R"(<vlt:mpropval name="p"><vlt:bad/></vlt:mpropval>)"),
              "failed: Unhandled tag 'vlt:bad'", false);
    checkRead("<r><a></r>", "failed: XML Parse error line 1, character 8: mismatched tag", false);
    checkRead("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xE9</r>", "r=StringValue:\\u00E9\n", false);
}

}  // namespace

namespace {

// The reader made, then a file read, with their allocations failing in turn: a reader whose making
// fails keeps nothing, and a failed file read leaves the reader able to read the file again.
TEST(XmlReaderAllocationFailure, MakingTheReaderAndReadingAFile) {
    kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("list.xml");
    std::ofstream(path, std::ios::binary)
        << xmltest::propertyListDocument(R"(<vlt:propval name="s">text</vlt:propval>)");
    const std::u16string widePath = widen(path);
    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        kestrel::ObjPtr<kestrel::Object> made;
        kestrel::iXMLReaderFunctions* reader = nullptr;
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        const bool failed = run([&] {
            // Made by its tag, as the reader's callers outside this library make it.
            made = kestrel::ObjPtr<kestrel::Object>(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
            reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
            reader->ReadXMLFromFile(widePath.c_str(), collection, false);
        });
        if (!failed) {
            EXPECT_EQ(describe(*collection), "s=StringValue:text\n");
        }
        collection = nullptr;
        if (reader != nullptr) {
            EXPECT_TRUE(reader->ReadXMLFromFile(widePath.c_str(), collection, false)) << "at allocation " << run.n();
        }
    });
    EXPECT_GT(allocations, 20u);
}

}  // namespace
