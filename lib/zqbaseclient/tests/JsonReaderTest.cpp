// CJsonReader: objects read one at a time from a file into data nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclientTestSupport/JsonTextSource.h"
#include "zqcore/File.h"

namespace {

using zqb::test::narrow;
using NodeList = kestrel::Array<kestrel::Ptr<kestrel::iNode>>;

// A memory file that counts the reads of wide text.
class CountingFile : public zqFile {
public:
    using zqFile::ReadString;
    // Counts each call and then reads as the base class does, so the text is unchanged. The
    // using-declaration above keeps the other ReadString overloads visible, which this override
    // would otherwise hide.
    char16_t* ReadString(char16_t* buffer, int size, int& length) override {
        ++wideReads;
        return zqFile::ReadString(buffer, size, length);
    }
    int wideReads = 0;
};

kestrel::Ptr<CountingFile> memoryFile(const std::string& utf8) {
    kestrel::Ptr<CountingFile> file(new CountingFile());
    // The length is passed explicitly, so it does not depend on a terminating zero. An empty text
    // opens as a file of zero bytes.
    file->OpenMemory(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
    return file;
}

// A memory file whose wide reads hand out at most `limit` units at a time, so that a read block
// may end after any character.
class ChunkedFile : public zqFile {
public:
    explicit ChunkedFile(int limit) : m_limit(limit) {}
    using zqFile::ReadString;
    char16_t* ReadString(char16_t* buffer, int size, int& length) override {
        // The size counts the terminator too, hence the extra one: a limit of 3 asks for a size of
        // 4 and gets at most 3 units. The minimum can only shrink the request, so the caller's
        // buffer is never overrun.
        return zqFile::ReadString(buffer, std::min(size, m_limit + 1), length);
    }

private:
    int m_limit;
};

kestrel::Ptr<ChunkedFile> chunkedFile(const std::string& utf8, int limit) {
    kestrel::Ptr<ChunkedFile> file(new ChunkedFile(limit));
    file->OpenMemory(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
    return file;
}

// A null file makes the constructor throw; a reader without a file comes from
// CJsonReader::newInstance() instead.
kestrel::Ptr<CJsonReader> readerOf(zqFile* file) { return kestrel::Ptr<CJsonReader>(new CJsonReader(file)); }

// name{property=text;...}[children]: values as their texts.
std::string nodeText(const kestrel::iNode& node) {
    // Works recursively, so a whole tree becomes one comparable string: {"b":{"c":"x"}} gives
    // generic{}[b{c=x}], because a nested object becomes a child node and not a property.
    std::string out = narrow(node.getName()) + "{";
    const kestrel::iPropertyCollection* properties = node.getProperties();
    for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
        kestrel::WideString text;
        properties->get(i)->getValue().getString(text);
        // The text comes from getString, which gives only the first element of an array:
        // {"b":[1,2]} shows as b=1. The separator goes before every property but the first.
        out += (i > 0 ? ";" : "") + narrow(properties->get(i)->getName()) + "=" + narrow(text.c_str());
    }
    out += "}";
    for (std::uint32_t i = 0; i < node.getNumberOfChildren(); ++i) {
        // The first child opens the bracket, and the return below closes it under the same
        // condition, so a node without children has no brackets at all.
        out += (i == 0 ? "[" : ",") + nodeText(*node.getChildAt(i));
    }
    return out + (node.getNumberOfChildren() > 0 ? "]" : "");
}

// Every object the reader gives, until it says there is none.
std::vector<std::string> readAll(CJsonReader& reader) {
    std::vector<std::string> found;
    NodeList nodes;
    while (reader.ReadNextObject(nodes)) {
        // The list is not cleared between reads. Each successful read must append exactly one
        // node, which is why the newest is taken from the end.
        EXPECT_EQ(nodes.getSize(), found.size() + 1);
        found.push_back(nodeText(*nodes[nodes.getSize() - 1]));
    }
    return found;
}

// The first message, and whether the stack names the method.
std::string failureOf(CJsonReader& reader, const char* method) {
    // Makes a single read on a fresh list, so a test can call this and then go on with the same
    // reader.
    NodeList nodes;
    try {
        reader.ReadNextObject(nodes);
    } catch (const kestrel::Exception& e) {
        bool named = false;
        for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
            // rfind with position 0 matches only at the start of the message, so this is a prefix
            // test. One matching message anywhere in the stack is enough.
            named = named || narrow(e.getErrorMessage(i)).rfind(std::string("CJsonReader::") + method, 0) == 0;
        }
        EXPECT_TRUE(named) << method;
        // A failed read must not leave a half-built node in the list.
        EXPECT_EQ(nodes.getSize(), 0u);
        return narrow(e.what());
    }
    // Reached when nothing was thrown; the text differs from every expected message, so the
    // caller's comparison fails.
    return "no error";
}

TEST(JsonReader, ReadsEachObjectOfTheFileInTurn) {
    const struct {
        const char* what;
        std::string text;
        // The expected texts come from narrow, which shows each UTF-16 unit outside ASCII as a
        // question mark. The UTF-8 case gives three: one for the two-byte character and two for
        // the surrogate pair of the four-byte one.
        std::vector<std::string> nodes;
    } cases[] = {
        {"two objects back to back", R"({"a":1}{"b":2})", {"generic{a=1}", "generic{b=2}"}},
        {"one object per line", "{\"a\":1}\r\n{\"b\":[1,2]}\n", {"generic{a=1}", "generic{b=1}"}},
        {"a top-level array of objects", R"([{"a":1}, {"b":{"c":"x"}}])", {"generic{a=1}", "generic{}[b{c=x}]"}},
        {"text before the object", "result: {\"a\":true}", {"generic{a=true}"}},
        {"1024 characters before the object", std::string(1024, 'x') + "{\"a\":1}", {"generic{a=1}"}},
        {"an empty file", "", {}},
        {"1025 characters and no object", std::string(1025, ' '), {}},
        {"text in UTF-8", "{\"s\":\"\xc3\xa9\xf0\x9f\x98\x80\"}", {"generic{s=???}"}},
    };
    // Whole lines at a time, and a few characters, so that objects and the text between them meet
    // a block's end.
    for (const int limit : {4095, 1, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE("blocks of " + std::to_string(limit));
            // Reading uses up both file and reader, so each case gets new ones. The file is
            // declared first and is therefore released after the reader.
            auto file = chunkedFile(c.text, limit);
            auto reader = readerOf(file.get());
            EXPECT_EQ(readAll(*reader), c.nodes);
        }
    }
}

TEST(JsonReader, SearchForTheNextObjectIsBounded) {
    // The opening brace may be at latest the 1025th character. With 1025 characters before it the
    // search fails, and so does a text of 1026 characters without any object, whereas a file that
    // ends after 1025 simply has no more objects.
    for (const std::string& text : {std::string(1025, 'x') + "{\"a\":1}", std::string(1026, 'x')}) {
        auto file = memoryFile(text);
        auto reader = readerOf(file.get());
        EXPECT_EQ(failureOf(*reader, "FindNextObject"), "Cannot find JSON object in source");
    }
}

TEST(JsonReader, ErrorsOfTheTextCarryTheirKind) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"a\":1", "JSON parse error: Unexpected End of token stream"},
        {"{\"a\":#}", "JSON scan error: Unexpected character in stream: #"},
        {"{\"a\":1,\"a\":2}", "JSON parse error: Duplicate object member token: a"},
        {"{\"a\":[[{}]]}", "A JSON object cannot be an element of an n-dimensional array"},
        {"{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}",
         "JSON scan error: Objects and arrays are nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto file = memoryFile(c.text);
        auto reader = readerOf(file.get());
        // Parse and scan errors both surface through ReadNextObject, while the kind stays readable
        // in the prefix of the first message.
        EXPECT_EQ(failureOf(*reader, "ReadNextObject"), c.message);
    }
}

TEST(JsonReader, ReadingGoesOnBehindAFailedObject) {
    auto file = memoryFile(R"({"a":#} {"b":2})");
    auto reader = readerOf(file.get());
    EXPECT_EQ(failureOf(*reader, "ReadNextObject"), "JSON scan error: Unexpected character in stream: #");
    // The scan stopped at "#"; the next search skips it and the rest of the broken object.
    EXPECT_EQ(readAll(*reader), std::vector<std::string>{"generic{b=2}"});
}

TEST(JsonReader, ResetStreamReadsBareMembersAsOneObject) {
    const struct {
        const char* what;
        std::string text;
        // How often ResetStream is called before the first read. Without a reset an empty file
        // gives no object; after one it gives a single empty object.
        int resets;
        std::vector<std::string> nodes;
    } cases[] = {
        {"members without braces", "\"a\":1, \"b\":true", 1, {"generic{a=1;b=true}"}},
        {"after Unicode white space", "\xe3\x80\x80\xc2\xa0\n \"a\":\"x\"", 1, {"generic{a=x}"}},
        {"an empty file reads as {}", "", 1, {"generic{}"}},
        {"white space alone reads as {}", " \t\r\n", 1, {"generic{}"}},
        {"an array is left as it is", "[{\"a\":1},{\"b\":2}]", 1, {"generic{a=1}", "generic{b=2}"}},
        {"an object is left as it is", "  {\"a\":1}", 1, {"generic{a=1}"}},
        // A second reset keeps the character the first one looked at.
        {"reset twice", "\"a\":1", 2, {"generic{a=1}"}},
    };
    // Whole lines at a time, and a character or two, so that the braces meet a block's end.
    for (const int limit : {4095, 1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE("blocks of " + std::to_string(limit));
            auto file = chunkedFile(c.text, limit);
            auto reader = readerOf(file.get());
            for (int i = 0; i < c.resets; ++i) {
                reader->ResetStream();
            }
            // Reading to the end also shows that the added braces make one object only, and that
            // nothing follows it.
            EXPECT_EQ(readAll(*reader), c.nodes);
        }
    }
}

TEST(JsonReader, ReadsTheFileInBlocksNotCharacters) {
    std::string text = "{";
    for (int i = 0; i < 2000; ++i) {
        // A member with a d-digit number takes 4 + 2d characters, plus a comma for all but the
        // first. With both braces the text has 23781 characters.
        text += (i > 0 ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += "}";
    auto file = memoryFile(text);
    auto reader = readerOf(file.get());
    NodeList nodes;
    // An assertion that stops the test, because nodes[0] below needs the object to be there.
    ASSERT_TRUE(reader->ReadNextObject(nodes));
    EXPECT_EQ(nodes[0]->getProperties()->getSize(), 2000u);
    // The bound is 23781 / 100 = 237 reads, far below one read per character but loose enough not
    // to depend on the exact block size.
    EXPECT_LT(file->wideReads, static_cast<int>(text.size()) / 100);
}

// Every member as name=units, in order.
std::vector<std::pair<std::string, std::u16string>> membersOf(const kestrel::iNode& node) {
    std::vector<std::pair<std::string, std::u16string>> members;
    const kestrel::iPropertyCollection* properties = node.getProperties();
    for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
        kestrel::WideString text;
        properties->get(i)->getValue().getString(text);
        // The value stays in UTF-16 here: narrow would turn different non-ASCII characters into
        // the same question mark and hide a wrongly joined escape or surrogate pair.
        members.emplace_back(narrow(properties->get(i)->getName()), std::u16string(text.c_str()));
    }
    return members;
}

TEST(JsonReader, ABlockMayEndAnywhereInTheText) {
    // Each text holds one construct that the scanner takes apart across a block's end.
    const struct {
        const char* what;
        std::string json;
        // The expected value after decoding, not the source text: the number -12.5e1 is read as a
        // value and comes back as -125.
        std::u16string value;
    } cases[] = {
        {"a string", R"("abcdefgh")", u"abcdefgh"},
        {"short escapes", R"("a\"b\\c\/d\ne")", u"a\"b\\c/d\ne"},
        {"a unicode escape", R"("x\u00e9\u4E2Dy")", u"x\u00e9\u4e2dy"},
        {"an escaped surrogate pair", R"("\ud83d\ude00")", u"\U0001F600"},
        {"a surrogate pair from UTF-8", "\"a\xf0\x9f\x98\x80z\"", u"a\U0001F600z"},
        {"a literal", "true", u"true"},
        {"a number", "-12.5e1", u"-125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::pair<std::string, std::u16string>> expected = {{"p", u"-"}, {"v", c.value}};
        // Blocks of a few units, then the file's own block size with the construct moved across its end.
        for (const int limit : {1, 2, 3, 5}) {
            SCOPED_TRACE("blocks of " + std::to_string(limit));
            auto file = chunkedFile("{\"p\":\"-\",\"v\":" + c.json + "}", limit);
            NodeList nodes;
            // The reader is a temporary that is released at the end of this statement, so the node
            // is examined after its reader is gone.
            ASSERT_TRUE(readerOf(file.get())->ReadNextObject(nodes));
            EXPECT_EQ(membersOf(*nodes[0]), expected);
        }
        // The memory file fills the reader's blocks with at most 4095 units; the paddings put that cut
        // at every place of each construct.
        for (std::size_t pad = 4064; pad < 4085; ++pad) {
            SCOPED_TRACE("padding of " + std::to_string(pad));
            const std::string text = "{\"p\":\"" + std::string(pad, '-') + "\",\"v\":" + c.json + "}";
            auto file = memoryFile(text);
            NodeList nodes;
            ASSERT_TRUE(readerOf(file.get())->ReadNextObject(nodes));
            const auto members = membersOf(*nodes[0]);
            ASSERT_EQ(members.size(), 2u);
            // Comparing the length is enough to catch a unit lost or doubled at the cut inside the
            // padding.
            EXPECT_EQ(members[0].second.size(), pad);
            EXPECT_EQ(members[1], expected[1]);
        }
    }
}

TEST(JsonReader, FileInterfaceRules) {
    // A reader without a file reads nothing and says why; a reset does nothing.
    kestrel::Ptr<CJsonReader> reader(CJsonReader::newInstance());
    reader->ResetStream();
    EXPECT_EQ(failureOf(*reader, "ReadNextObject"), "Cannot read JSON data using a null input file");

    auto first = memoryFile(R"({"a":1} {"b":2})");
    reader->setFileInterface(first.get());
    NodeList nodes;
    ASSERT_TRUE(reader->ReadNextObject(nodes));
    // A null file is refused and the file before stays.
    try {
        reader->setFileInterface(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Cannot read JSON data using a null input file");
    }
    // The second object of the first file proves that the refused call kept the reading position
    // as well as the file. It is nodes[1] because the same list is still in use.
    ASSERT_TRUE(reader->ReadNextObject(nodes));
    EXPECT_EQ(nodeText(*nodes[1]), "generic{b=2}");
    // Another file starts afresh.
    auto second = memoryFile(R"({"c":3})");
    reader->setFileInterface(second.get());
    EXPECT_EQ(readAll(*reader), std::vector<std::string>{"generic{c=3}"});
    EXPECT_THROW(readerOf(nullptr), kestrel::Exception);
}

TEST(JsonReader, IsMadeByItsTagAndNeverCopied) {
    kestrel::Object* made = kestrel::newInstance(VLT_JSONReaderTag);
    // The tag asked for and the type cast to must name the same interface, since static_cast
    // checks nothing at run time.
    kestrel::Ptr<kestrel::iJsonReader> reader(
        static_cast<kestrel::iJsonReader*>(made->findAs(kestrel::iJsonReader::Tag())));
    ASSERT_NE(reader.get(), nullptr);
    EXPECT_STREQ(reader->getClassTag().getName(), VLT_JSONReaderTag);
    // The static_cast adjusts the interface pointer to the whole object, and findAs with the
    // class's own tag must arrive at the same address.
    EXPECT_EQ(reader->findAs(CJsonReader::Tag()), static_cast<CJsonReader*>(reader.get()));
    try {
        reader->clone();
        ADD_FAILURE() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Unable to clone CJsonReader");
    }
    // Assignment needs a second instance, as it is refused by throwing at run time and not by the
    // compiler.
    kestrel::Ptr<CJsonReader> other(CJsonReader::newInstance());
    try {
        *other = *static_cast<CJsonReader*>(reader.get());
        ADD_FAILURE() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Unable to assign CJsonReader");
    }
}

}  // namespace
