// The plain byte sources and sinks: byte arrays, files read, files written beside their target and
// put in its place only when complete, and open files that are never closed.
#include "Xylem/XMLStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Array;

class XMLStream : public testing::Test {
protected:
    std::filesystem::path pathOf(const char* name) const { return m_temp.path() / name; }
    std::u16string widePath(const char* name) const { return kestrel::test::widen(pathOf(name).string()); }
    std::string content(const char* name) const {
        std::ifstream in(pathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t entries() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_temp.path())) {
            ++count;
        }
        return count;
    }

    kestrel::test::TempFolder m_temp;
};

TEST_F(XMLStream, ByteArraysAreReadToTheEndAndAWriterEmptiesItsArrayFirst) {
    Array<unsigned char> source;
    for (const char c : std::string("abcde")) {
        source.add(static_cast<unsigned char>(c));
    }
    CXMLByteArrayReadAdaptor reader(source);
    unsigned char buffer[4];
    EXPECT_EQ(reader.Read(buffer, 0), 0);
    EXPECT_EQ(reader.Read(buffer, 4), 4);
    EXPECT_EQ(reader.Read(buffer, 4), 1);
    EXPECT_EQ(buffer[0], 'e');
    EXPECT_EQ(reader.Read(buffer, 4), 0);
    EXPECT_EQ(reader.GetSourceName(), nullptr);

    CXMLByteArrayWriteAdaptor writer(source);
    EXPECT_EQ(source.getSize(), 0u);
    writer.Write(reinterpret_cast<const unsigned char*>("xy"), 2);
    EXPECT_EQ(source.getSize(), 2u);
}

TEST_F(XMLStream, AFileIsReplacedOnlyWhenItsDocumentIsComplete) {
    std::ofstream(pathOf("list.xml"), std::ios::binary) << "old";
    {
        CXMLFileWriteAdaptor file(widePath("list.xml").c_str(), false);
        file.Write(reinterpret_cast<const unsigned char*>("half"), 4);
    }
    EXPECT_EQ(content("list.xml"), "old") << "a write that was not committed changes nothing";
    EXPECT_EQ(entries(), 1u);
    {
        CXMLFileWriteAdaptor file(widePath("list.xml").c_str(), false);
        file.SetSyncOnClose(true);
        file.Write(reinterpret_cast<const unsigned char*>("new"), 3);
        file.Commit();
    }
    EXPECT_EQ(content("list.xml"), "new");

    CXMLFileReadAdaptor reader(widePath("list.xml").c_str());
    unsigned char buffer[8];
    EXPECT_EQ(reader.Read(buffer, 8), 3);
    EXPECT_EQ(std::u16string(reader.GetSourceName()), widePath("list.xml"));
}

TEST_F(XMLStream, AFailedDocumentLeavesTheFileAsItWas) {
    std::ofstream(pathOf("list.xml"), std::ios::binary) << "old";
    CPropertyCollection* c = CPropertyCollection::newInstance();
    kestrel::Ptr<kestrel::iPropertyCollection> held(c);
    c->define(u"p", u"v", 0);
    kestrel::CXMLWriterFunctions writer;
    writer.SetElementEncoding(kestrel::CXMLWriterFunctions::EncodeRemove);
    c->define(u"123", u"v", 0);  // harmless: property names are attribute values, never encoded
    writer.WriteToFile(widePath("list.xml").c_str(), held.get(), false, nullptr);
    EXPECT_NE(content("list.xml").find("<vlt:propval name=\"123\">v</vlt:propval>"), std::string::npos);

    // A value without a layout fails half-way through the document.
    std::ofstream(pathOf("list.xml"), std::ios::binary) << "old";
    c->define(u"bad", kestrel::BitsetValue2D(1, 1), 0);
    EXPECT_THROW(writer.WriteToFile(widePath("list.xml").c_str(), held.get(), true, u"key"), kestrel::Exception);
    EXPECT_EQ(content("list.xml"), "old");
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(XMLStream, AnOpenFileIsWrittenButNeverClosed) {
    zqFile file;
    ASSERT_TRUE(file.Open(widePath("open.xml").c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true));
    {
        CXMLFileWriteAdaptor sink(file);
        sink.Write(reinterpret_cast<const unsigned char*>("abc"), 3);
        sink.Commit();
    }
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_EQ(content("open.xml"), "abc");
}

TEST_F(XMLStream, AFileThatCannotBeOpenedFails) {
    EXPECT_THROW(CXMLFileReadAdaptor(widePath("missing.xml").c_str()), kestrel::Exception);
    EXPECT_THROW(CXMLFileWriteAdaptor(widePath("no/such/folder.xml").c_str(), false), kestrel::Exception);
}

}  // namespace
