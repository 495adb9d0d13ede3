// Tests of zqFileName's parts of a name as written, and of zqFastReadFile's encodings and reads.
#include "zqcore/FileName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/FastReadFile.h"

namespace {

// Splits names with zqFileName, through an object and through the static functions, and reads
// short files with zqFastReadFile. Both tests run a table in which each row says what it proves.
// The name test compares the two ways of asking with the same expected column, so they cannot
// drift apart. The file test follows one order: Open, then DetermineEncoding, then Read until it
// gives 0.
std::string text(const kestrel::WideString& value) { return kestrel::test::narrow(value.c_str()); }

// GetPath and GetParentPath part ways only at a trailing slash: "/a/b/" has the path "/a/b" but
// the parent "/a". The parts are cut from the text alone, without a look at the disk, and a file
// in the root keeps "/" as its folder.
TEST(FileName, PartsOfANameAsWritten) {
    const struct {
        const char16_t* name;
        const char* path;
        const char* parent;
        const char* leaf;
        const char* extension;
        const char* proves;
    } cases[] = {
        {u"/a/b/task.xml", "/a/b", "/a/b", "task.xml", "xml", "a file in folders"},
        {u"/a/b/", "/a/b", "/a", "", "", "a trailing slash: no leaf, the parent one folder up"},
        {u"/task.xml", "/", "/", "task.xml", "xml", "a file in the root"},
        {u"task", "", "", "task", "", "no folder, no extension"},
        {u"d.x/a.b.wsdl", "d.x", "d.x", "a.b.wsdl", "wsdl", "the last dot of the leaf only"},
        {u"d.x/file", "d.x", "d.x", "file", "", "a dot in a folder is no extension"},
        {u"", "", "", "", "", "the empty name"},
    };
    for (const auto& c : cases) {
        const zqFileName name(c.name);
        // A name without text may give a null pointer, from which a std::u16string must not be
        // built.
        EXPECT_EQ(std::u16string(name.GetName().c_str() != nullptr ? name.GetName().c_str() : u""), c.name) << c.proves;
        EXPECT_EQ(text(name.GetPath()), c.path) << c.proves;
        EXPECT_EQ(text(zqFileName::ExtractPathname(c.name)), c.path) << c.proves;
        EXPECT_EQ(text(name.GetParentPath()), c.parent) << c.proves;
        EXPECT_EQ(text(name.GetLeaf()), c.leaf) << c.proves;
        EXPECT_EQ(text(zqFileName::ExtractFilename(c.name)), c.leaf) << c.proves;
        EXPECT_EQ(text(name.GetExtension()), c.extension) << c.proves;
    }
    // SetName takes the new name whole, its canonical form made again.
    zqFileName name(u"/x/y.txt");
    // The object already holds another name, so a leaf or canonical form kept from before would
    // show as y.txt. The canonical form resolves the "..": /tmp/../tmp/z.xsd becomes /tmp/z.xsd.
    name.SetName(u"/tmp/../tmp/z.xsd");
    EXPECT_EQ(text(name.GetLeaf()), "z.xsd");
    EXPECT_EQ(text(name.GetCanonicalName()), "/tmp/z.xsd");
    EXPECT_EQ(zqFileName::ExtractFilename(nullptr).getLength(), 0u);
}

// DetermineEncoding has to look at the first bytes, yet the Read after it must still deliver them.
// A caller therefore gets the mark as part of the data and has to skip it itself.
TEST(FastReadFile, TheEncodingComesFromTheMarkAndReadingStartsAtTheFirstByte) {
    using namespace std::string_literals;
    const struct {
        // The s suffix keeps the zero bytes: "a\0b"s has three bytes, while the same literal
        // without it would end after the a.
        std::string bytes;
        int encoding;
        const char* proves;
    } cases[] = {
        {"\xFF\xFEh\0"s, zqFastReadFile::EncodingUTF16LE, "UTF-16 LE mark"},
        {"\xFE\xFF\0h"s, zqFastReadFile::EncodingUTF16BE, "UTF-16 BE mark"},
        {"\xEF\xBB\xBFx", zqFastReadFile::EncodingBytes, "UTF-8 with its mark is bytes"},
        {"a\0b"s, zqFastReadFile::EncodingBytes, "bytes"},
        {"", zqFastReadFile::EncodingBytes, "an empty file"},
    };
    const kestrel::test::TempFolder folder;
    const std::u16string path = kestrel::test::widen(folder.pathOf("f"));
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // before Open below. Truncating drops what the previous row left in the same file.
        std::ofstream(folder.pathOf("f"), std::ios::binary | std::ios::trunc) << c.bytes;
        zqFastReadFile file;
        ASSERT_TRUE(file.Open(path.c_str())) << c.proves;
        // Open alone, without a detect argument, does not settle the encoding. It stays unknown
        // until DetermineEncoding is called.
        EXPECT_EQ(file.GetEncoding(), zqFastReadFile::EncodingUnknown) << c.proves;
        EXPECT_EQ(file.DetermineEncoding(), c.encoding) << c.proves;
        EXPECT_EQ(file.GetEncoding(), c.encoding) << c.proves;
        // Larger than the longest sample, so one Read takes the whole file and the second must
        // return 0.
        char buffer[16];
        const std::uint32_t got = file.Read(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, got), c.bytes) << c.proves << ": the mark is read as well";
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u) << c.proves;
    }
    // Asking for detection while opening does not change the answer for a missing file: Open
    // returns false and does not throw.
    zqFastReadFile missing;
    EXPECT_FALSE(missing.Open(kestrel::test::widen(folder.pathOf("missing")).c_str(), zqFastReadFile::EncodingDetect));
}

}  // namespace
