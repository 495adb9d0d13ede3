// kestrel::CXMLWriterFunctions: the text conventions of the element primitives (tabs, CR LF,
// escaping, surrogates, CDATA, name encoding), the buffer's pieces, shortcut GUIDs and documents
// written over several calls.
#include "Xylem/XMLWriterFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Xylem/ConnectionList.h"
#include "Xylem/XMLCompressedStream.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLStream.h"
#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"

namespace {

using kestrel::Array;
using kestrel::CXMLWriterFunctions;
using kestrel::WideString;
using kestrel::test::raised;
using kestrel::test::wideTexts;

// The size check comes first because &bytes[0] needs an element to exist. The length is passed
// explicitly, so the text does not end at a zero byte.
std::string textOf(const Array<unsigned char>& bytes) {
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// The output of the calls, in a document without the declaration; the namespace declaration goes
// on the first start tag as always.
std::string written(const std::function<void(CXMLWriterFunctions&)>& calls,
                    const std::function<void(CXMLWriterFunctions&)>& options = nullptr) {
    // A new writer per call keeps the cases independent. The options run before StartBuffer so
    // that they hold from the first byte, and StopBuffer must come before textOf, because the
    // writer holds back output until it has a piece of 4,086 bytes or is stopped.
    CXMLWriterFunctions writer;
    writer.setXMLHeaderFlag(false);
    if (options) {
        options(writer);
    }
    Array<unsigned char> bytes;
    writer.StartBuffer(bytes, nullptr, false);
    calls(writer);
    writer.StopBuffer(false);
    return textOf(bytes);
}

const Array<WideString> kNone;

TEST(XMLWriterFunctions, ElementsTextsAndTheirLineBreaks) {
    struct Case {
        const char* proves;
        std::function<void(CXMLWriterFunctions&)> calls;
        std::string expected;
    };
    // The declaration stands between the tag name and the element's own attributes, so the
    // expected strings insert it right after "<a".
    const std::string ns = " xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"";
    const Case cases[] = {
        {"an element without text closes itself; children are indented by one tab per level",
         [](CXMLWriterFunctions& w) {
             w.StartElement(u"a", kNone, kNone);
             // Names and values are matched by position: x gets "1", and y gets the empty text,
             // which is still written as y="".
             w.StartElement(u"b", wideTexts({u"x", u"y"}), wideTexts({u"1", u""}));
             w.EndElement(u"b");
             w.StartElement(u"c", kNone, kNone);
             // Empty text does not count as content, so "c" closes itself just like "b", which got
             // no Characters call.
             w.Characters(u"", true);
             w.EndElement(u"c");
             w.EndElement(u"a");
         },
         "<a" + ns + ">\r\n\t<b x=\"1\" y=\"\"/>\r\n\t<c/>\r\n</a>\r\n"},
        {"text keeps the end tag on its line; a line feed becomes CR LF, a CR an entity",
         [](CXMLWriterFunctions& w) {
             w.StartElement(u"a", kNone, kNone);
             // The tab survives escaping, but 0x01 has no place in XML 1.0 and comes out as a
             // blank.
             w.Characters(u"a\nb\rc\t<&>\"'\x01", true);
             w.EndElement(u"a");
         },
         "<a" + ns + ">a\r\nb&#xd;c\t&lt;&amp;&gt;&quot;&apos; </a>\r\n"},
        {"unescaped text is written as it is, but still with CR LF",
         [](CXMLWriterFunctions& w) {
             w.StartElement(u"a", kNone, kNone);
             w.Characters(u"<b/>\n", false);
             w.EndElement(u"a");
         },
         "<a" + ns + "><b/>\r\n</a>\r\n"},
        {"a surrogate pair is one 4-byte character; a lone surrogate and U+FFFF become ?",
         [](CXMLWriterFunctions& w) {
             w.StartElement(u"a", kNone, kNone);
             const char16_t text[] = {0xE9, 0xD83D, 0xDE00, 0xD800, u'x', 0xDC00, 0xFFFF, 0};
             w.Characters(text, true);
             w.EndElement(u"a");
         },
         "<a" + ns + ">\xC3\xA9\xF0\x9F\x98\x80?x?" "?</a>\r\n"},
        {"CDATA is split where the text holds its end marker",
         [](CXMLWriterFunctions& w) {
             w.StartElement(u"a", kNone, kNone);
             // The cut falls inside the marker: the first section ends after "]]" and the second
             // begins with ">", so neither holds "]]>" as content and a parser joins them to the
             // same text.
             w.CDataSection(u"x]]>y");
             w.EndElement(u"a");
         },
         "<a" + ns + "><![CDATA[x]]]]><![CDATA[>y]]></a>\r\n"},
        {"narrow text: bytes above 0x7F become blanks",
         [](CXMLWriterFunctions& w) {
             w.StartElement(u"a", kNone, kNone);
             Array<char> bytes;
             // The two bytes C3 A9 would be one character in UTF-8, but this call looks at single
             // bytes, so they give two blanks; the "&" is still escaped.
             for (const char c : std::string("\xC3\xA9&z")) {
                 bytes.add(c);
             }
             w.CCharacters(bytes);
             w.EndElement(u"a");
         },
         "<a" + ns + ">  &amp;z</a>\r\n"},
        {"an empty start tag takes attributes through WriteAttribute, and no namespace declaration",
         [](CXMLWriterFunctions& w) {
             // The start tag stays open for WriteAttribute until the next element begins; starting
             // "b" writes the ">" and the line break.
             w.StartEmptyElement(u"a");
             w.WriteAttribute(u"k", u"v&");
             w.StartEmptyElement(u"b");
             w.EndElement(u"b");
             w.EndElement(u"a");
         },
         "<a k=\"v&amp;\">\r\n\t<b/>\r\n</a>\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.calls), c.expected) << c.proves;
    }
}

TEST(XMLWriterFunctions, WithoutIndentOnlyStartTagsAreIndented) {
    const std::string out = written(
        [](CXMLWriterFunctions& w) {
            w.StartElement(u"a", kNone, kNone);
            w.StartElement(u"b", kNone, kNone);
            w.EndElement(u"b");
            w.StartElement(u"c", kNone, kNone);
            w.Characters(u"t", true);
            w.EndElement(u"c");
            w.EndElement(u"a");
        },
        [](CXMLWriterFunctions& w) { w.setIndent(false); });
    // The break after the start tag of "a" and the tabs before "b" and "c" remain. What goes are
    // the breaks after the elements' ends, so "c" follows "b" on the same line behind its tab.
    EXPECT_EQ(out, "<a xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">\r\n\t<b/>\t<c>t</c></a>");
}

TEST(XMLWriterFunctions, PathSanitizationCleansCharacterDataOnly) {
    const auto calls = [](CXMLWriterFunctions& w) {
        // The attribute holds the same folder as the text, to show that attribute values pass
        // through untouched.
        w.StartElement(u"a", wideTexts({u"at"}), wideTexts({u"/home/ann/x"}));
        w.Characters(u"/home/ann/in.csv & /home/annex", true);
        w.EndElement(u"a");
    };
    // The folder is cut from "/home/ann/in.csv", leaving "/in.csv". "/home/annex" begins with the
    // same nine characters but stays whole, since the match has to end where a path component
    // ends.
    EXPECT_EQ(written(calls, [](CXMLWriterFunctions& w) { w.SetFilePathSanitization(u"/home/ann"); }),
              "<a xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" at=\"/home/ann/x\">/in.csv &amp; /home/annex</a>\r\n");
    EXPECT_EQ(written(calls),
              "<a xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" at=\"/home/ann/x\">/home/ann/in.csv &amp; /home/annex</a>\r\n")
        << "nothing is cleaned unless asked";
}

TEST(XMLWriterFunctions, NamesAreEncodedAsTheEncodingSays) {
    using E = CXMLWriterFunctions::ElementEncoding;
    struct Case {
        E encoding;
        const char16_t* name;
        const char16_t* expected;  // null: the name is refused
        bool changed;
    };
    // A leading digit is replaced ("_abc") or dropped ("abc"); "123" has nothing left once its
    // digits are dropped, so it is refused. The first colon is kept as the prefix separator and a
    // later one is replaced, as in "a:b_c". A name that ends in its colon has no local part and is
    // refused, except under EncodeNone, which passes any of these through unchecked.
    const Case cases[] = {
        {E::EncodeUnderscore, u"1abc", u"_abc", true},
        {E::EncodeUnderscore, u"a:b:c", u"a:b_c", true},
        {E::EncodeUnderscore, u"a b", u"a_b", true},
        {E::EncodeUnderscore, u"vlt:data", u"vlt:data", false},
        {E::EncodeRemove, u"1abc", u"abc", true},
        {E::EncodeRemove, u"123", nullptr, true},
        {E::EncodeRemove, u"ab:", nullptr, true},
        {E::EncodeUnderscore, u"ab:", nullptr, true},
        {E::EncodeNone, u"1 a:b:", u"1 a:b:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kestrel::test::narrow(c.name));
        CXMLWriterFunctions writer;
        writer.SetElementEncoding(c.encoding);
        WideString encoded;
        if (c.expected == nullptr) {
            // The message names the element as the caller gave it, not a partly encoded form. The
            // "changed" value of such a row is not looked at, since the call does not return.
            EXPECT_EQ(raised([&] { writer.EncodeElementName(c.name, encoded); }),
                      "Invalid element name: " + kestrel::test::narrow(c.name));
        } else {
            // The return value tells whether the encoded name differs from the given one;
            // "vlt:data" is valid as it stands, so it gives false.
            EXPECT_EQ(writer.EncodeElementName(c.name, encoded), c.changed);
            EXPECT_EQ(encoded, c.expected);
        }
    }
}

// A sink that notes the size of each piece it is handed.
TEST(XMLWriterFunctions, TheSinkGetsPiecesOfAtMostTheThreshold) {
    CXMLWriterFunctions writer;
    writer.setXMLHeaderFlag(false);
    Array<unsigned char> bytes;
    writer.StartBuffer(bytes, nullptr, false);
    writer.StartElement(u"a", kNone, kNone);
    // The start tag takes 47 bytes, so 10,047 bytes have been produced after Characters: two
    // pieces of 4,086, or 8,172 bytes, are in the array and 1,875 still wait in the writer.
    const std::u16string text(10000, u'x');
    writer.Characters(text.c_str(), true);
    EXPECT_EQ(bytes.getSize() % 4086, 0u) << "only whole pieces of 4,086 bytes have gone out so far";
    // Zero is also a multiple of 4,086, so this check is the one that shows that output left the
    // writer before StopBuffer.
    EXPECT_GT(bytes.getSize(), 0u);
    writer.EndElement(u"a");
    writer.StopBuffer(false);
    EXPECT_EQ(textOf(bytes), "<a xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">" + std::string(10000, 'x') + "</a>\r\n");
}

// What the writer must produce, rule by rule and unit by unit, beside the writer's own output:
// UTF-8 for each code point (a surrogate that is not half of a pair, U+FFFE and U+FFFF as "?"), a
// line feed as CR LF; with escaping also the five entities, a CR as "&#xd;" and each control that
// XML cannot carry as a blank. The model also keeps how much the sink has been handed: the buffer
// goes out whenever it holds 4,086 bytes or more after a byte of ASCII or a whole character.
class ModelOutput {
public:
    // Goes byte by byte through put, so a piece may end in the middle of an entity or between CR
    // and LF. Adding the whole string at once would move the points of handover away from the
    // writer's.
    void ascii(const std::string& text) {
        for (const char c : text) {
            put(std::string(1, c));
        }
    }
    // The loop has no step of its own: nextCodePoint moves i on by one unit, or by two for a
    // surrogate pair.
    void text(const std::u16string& text, bool escape) {
        for (std::size_t i = 0; i < text.size();) {
            const std::uint32_t c = nextCodePoint(text, i);
            // Tested before the escape flag, because raw text gets CR LF as well.
            if (c == u'\n') {
                ascii("\r\n");
            } else if (!escape) {
                character(c);
            } else if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || c == u'\r') {
                ascii(c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'"' ? "&quot;"
                      : c == u'\'' ? "&apos;" : "&#xd;");
            } else {
                // Line feed and CR were dealt with above, so of the controls below 0x20 the tab
                // alone passes unchanged. 0x7F is not below 0x20 and goes out as it is.
                character(c < 0x20 && c != u'\t' && c != u'\r' ? u' ' : c);
            }
        }
    }
    const std::string& bytes() const { return m_bytes; }
    // To be compared with the size of the sink's array while the document is still under way;
    // StopBuffer sends the rest, which this count does not follow.
    std::size_t handedOn() const { return m_handedOn; }

private:
    static std::uint32_t nextCodePoint(const std::u16string& text, std::size_t& i) {
        const char16_t unit = text[i++];
        // The bounds test comes before text[i] is looked at, so a high surrogate at the very end
        // counts as a lone one. For 0xD83D 0xDE00 the sum is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            return 0x10000u + ((unit - 0xD800u) << 10) + (text[i++] - 0xDC00u);
        }
        return (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFE || unit == 0xFFFF ? u'?' : unit;
    }
    // Builds the full UTF-8 sequence first and hands it to put as one part, so that a piece cannot
    // end inside a character. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 |
    // 0x2C give E2 82 AC.
    void character(std::uint32_t c) {
        std::string utf8;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        put(utf8);
    }
    void put(const std::string& part) {
        m_bytes += part;
        // Tested after the part is added, so a piece can exceed the threshold: with 4,085 bytes
        // waiting, a four-byte character makes a piece of 4,089. The whole backlog goes out at
        // once and nothing is carried over.
        if (m_bytes.size() - m_handedOn >= 4086) {
            m_handedOn = m_bytes.size();
        }
    }

    std::string m_bytes;
    std::size_t m_handedOn = 0;
};

// Every unit below 0x80, characters of two, three and four bytes and the units that become "?",
// as attribute value, escaped text and raw text, after runs of plain letters of every length from
// well below the buffer's threshold up to it, so that the edge of the buffer falls on each unit of
// the probe. The bytes and the points where the sink gets them are the model's.
TEST(XMLWriterFunctions, EveryKindOfUnitIsWrittenByItsRuleAtEveryPlaceInTheBuffer) {
    std::u16string probe;
    // Starts at 1 because the text is passed as a zero-terminated string, which a unit of 0 would
    // end. The "b" after each unit keeps neighbouring controls apart; CR directly followed by LF
    // comes at the end of the probe.
    for (char16_t c = 1; c < 0x80; ++c) {
        probe += c;
        probe += u'b';
    }
    probe += u"\u00e9\u20ac\U0001F600";
    probe += static_cast<char16_t>(0xD800);
    // The "x" keeps 0xD800 and 0xDC00 from forming a valid pair.
    probe += u'x';
    probe += static_cast<char16_t>(0xDC00);
    probe += static_cast<char16_t>(0xFFFE);
    probe += static_cast<char16_t>(0xFFFF);
    probe += u"\r\n<&>\"'end";
    const std::string ns = " xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"";
    // The tag up to the opening quote takes 50 bytes and the escaped probe 328. With a run of
    // 3,600 the value ends at 3,978 bytes, short of the threshold; from 4,036 on the letters alone
    // reach it. In between, the edge moves over the probe one byte at a time. A longer tag or
    // probe needs these bounds worked out again.
    for (std::size_t run = 3600; run <= 4086; ++run) {
        SCOPED_TRACE("after a run of " + std::to_string(run));
        const std::u16string text = std::u16string(run, u'a') + probe;
        CXMLWriterFunctions writer;
        writer.setXMLHeaderFlag(false);
        Array<unsigned char> bytes;
        writer.StartBuffer(bytes, nullptr, false);
        ModelOutput model;

        writer.StartElement(u"e", wideTexts({u"k"}), wideTexts({text.c_str()}));
        model.ascii("<e" + ns + " k=\"");
        model.text(text, true);
        model.ascii("\"");
        // Compared before the next call adds output, so a piece sent too early or too late shows
        // at the step that caused it. ASSERT ends the test at the first run that differs, instead
        // of repeating the failure for hundreds of runs.
        ASSERT_EQ(bytes.getSize(), model.handedOn()) << "attribute value";
        writer.Characters(text.c_str(), true);
        // The ">" belongs to this step: StartElement leaves the tag open, as the element may still
        // turn out empty and close itself. Adding it to the model earlier would put the model one
        // byte ahead and break the check above wherever that byte crosses the threshold.
        model.ascii(">");
        model.text(text, true);
        ASSERT_EQ(bytes.getSize(), model.handedOn()) << "escaped text";
        writer.Characters(text.c_str(), false);
        model.text(text, false);
        ASSERT_EQ(bytes.getSize(), model.handedOn()) << "raw text";
        writer.EndElement(u"e");
        model.ascii("</e>\r\n");
        // Sends what is still held back; before this the array may lack the end of the document,
        // so the full comparison has to wait.
        writer.StopBuffer(false);
        ASSERT_EQ(textOf(bytes), model.bytes());
    }
}

// An array that held a longer document takes the next one in its room: it then holds exactly the
// bytes a new array gets.
TEST(XMLWriterFunctions, ADocumentInTheRoomOfALongerOneHoldsOnlyItsOwnBytes) {
    auto collection = [](int entries) {
        kestrel::Ptr<kestrel::iPropertyCollection> made(CPropertyCollection::newInstance());
        for (int i = 0; i < entries; ++i) {
            made->define(kestrel::test::widen("p" + std::to_string(i)).c_str(), u"v", 0);
        }
        return made;
    };
    const auto longer = collection(2000);
    const auto shorter = collection(3);
    CXMLWriterFunctions writer;
    Array<unsigned char> fresh;
    writer.WriteToBuffer(fresh, shorter.get(), false, nullptr);
    Array<unsigned char> reused;
    writer.WriteToBuffer(reused, longer.get(), false, nullptr);
    // Makes sure the array really held a much longer document, since otherwise leftover bytes
    // could not show up below.
    ASSERT_GT(reused.getSize(), 4 * fresh.getSize());
    writer.WriteToBuffer(reused, shorter.get(), false, nullptr);
    // textOf goes by the array's size, so the comparison also fails if the array keeps its former
    // length behind the right bytes.
    EXPECT_EQ(textOf(reused), textOf(fresh));
}

TEST(XMLWriterFunctions, ShortcutGuidsAreKeptPerDocumentWithoutCase) {
    CXMLWriterFunctions writer;
    // The result is true for a GUID that was not in the set yet; the same letters in lower case
    // then count as already present.
    EXPECT_TRUE(writer.AddShortcutGuid(u"{ABC-1}"));
    EXPECT_FALSE(writer.AddShortcutGuid(u"{abc-1}"));
    EXPECT_TRUE(writer.HasShortcutGuid(u"{Abc-1}"));
    EXPECT_FALSE(writer.HasShortcutGuid(u""));
    Array<unsigned char> bytes;
    writer.StartBuffer(bytes, nullptr, false);
    // The set is emptied by this start tag, so the GUID added before the document began is gone
    // and can be added again below. Whoever wants GUIDs remembered for a document has to add them
    // after its first start tag.
    writer.StartElement(u"a", kNone, kNone);
    EXPECT_TRUE(writer.AddShortcutGuid(u"{abc-1}")) << "a new document's first start tag empties the set";
    writer.EndElement(u"a");
    writer.StopBuffer(false);
}

TEST(XMLWriterFunctions, ADocumentOverSeveralCallsHoldsItsObjectsInOneDataDocument) {
    // The raw pointer is used to fill the collection, and the Ptr made from it keeps the object
    // alive; the raw pointer is good for as long as that Ptr holds it.
    CPropertyCollection* first = CPropertyCollection::newInstance();
    kestrel::Ptr<kestrel::iPropertyCollection> one(first);
    first->define(u"a", u"1", 0);
    kestrel::Ptr<kestrel::iPropertyCollection> two(CPropertyCollection::newInstance());

    CXMLWriterFunctions writer;
    Array<unsigned char> bytes;
    // The last argument asks for the enclosing "vlt:datadoc" element, and StopBuffer gets the same
    // value to close it. The other tests here that pass false write their own outermost element.
    writer.StartBuffer(bytes, nullptr, true);
    writer.AppendToBuffer(one.get());
    writer.AppendToBuffer(two.get());
    writer.StopBuffer(true);
    // The namespace declaration sits on "vlt:datadoc", the first start tag, so the "vlt:data"
    // elements inside carry none. The empty collection still gets its own "vlt:data", with a
    // "vlt:proplist" that closes itself.
    EXPECT_EQ(textOf(bytes),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<vlt:datadoc xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">\r\n"
              "\t<vlt:data object=\"Veltrane.PropertyList.1\">\r\n"
              "\t\t<vlt:proplist>\r\n"
              "\t\t\t<vlt:propval name=\"a\">1</vlt:propval>\r\n"
              "\t\t</vlt:proplist>\r\n"
              "\t</vlt:data>\r\n"
              "\t<vlt:data object=\"Veltrane.PropertyList.1\">\r\n"
              "\t\t<vlt:proplist/>\r\n"
              "\t</vlt:data>\r\n"
              "</vlt:datadoc>\r\n");

    writer.AppendToBuffer(one.get());  // no document under way: nothing
    writer.StopBuffer(true);
    // The level is -1 when no element is open, so the two late calls have neither begun a document
    // nor left one half open.
    EXPECT_EQ(writer.GetXMLLevel(), -1);
}

// A caller's open file: a document started in it, objects appended and the document stopped,
// plain and encrypted, reads back through the reader; the file stays open for the caller. Without a
// document under way each object goes straight to the file as a document of its own.
TEST(XMLWriterFunctions, DocumentsInACallersOpenFileReadBack) {
    CPropertyCollection* first = CPropertyCollection::newInstance();
    kestrel::Ptr<kestrel::iPropertyCollection> one(first);
    first->define(u"a", u"1", 0);
    CPropertyCollection* second = CPropertyCollection::newInstance();
    kestrel::Ptr<kestrel::iPropertyCollection> two(second);
    second->define(u"b", u"2", 0);
    const kestrel::test::TempFolder folder;
    const std::u16string path = kestrel::test::widen(folder.pathOf("items.xml"));

    // Reads the file back as a list and joins the first property of each collection as
    // "name=value;", so both the order and the contents show in one string. Each collection needs
    // at least one property, because get(0u) is used without a check.
    auto collectionsOf = [&](const char16_t* key) {
        kestrel::CXMLReaderFunctions reader;
        Array<kestrel::Ptr<kestrel::iPropertyCollection>> collections;
        reader.ReadXMLFromFile(path.c_str(), collections, key);
        std::string names;
        for (std::uint32_t i = 0; i < collections.getSize(); ++i) {
            const kestrel::iProperty* property = collections[i]->get(0u);
            WideString value;
            property->getValue().getString(value);
            names += kestrel::test::narrow(property->getName()) + "=" + kestrel::test::narrow(value.c_str()) + ";";
        }
        return names;
    };

    // The cast gives both entries the type const char16_t*; with a bare nullptr the list would
    // have no common type and would not compile.
    for (const char16_t* key : {static_cast<const char16_t*>(nullptr), u"file key"}) {
        const std::string what = key == nullptr ? "plain" : "encrypted";
        zqFile file;
        // The same path is opened for writing in both passes, and reading back exactly "a=1;b=2;"
        // after the second also shows that nothing of the plain document is left in the encrypted
        // one.
        file.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true);
        CXMLWriterFunctions writer;
        writer.StartFile(file, key, true);
        writer.AppendToOpenFile(file, one.get(), false);
        writer.AppendToOpenFile(file, two.get(), false);
        writer.StopFile(file, true);
        EXPECT_TRUE(file.IsOpen()) << what << ": the caller's file is the caller's to close";
        EXPECT_EQ(file.GetPosition() > 0, true) << what;
        // Closed before it is read back, so that what was written is in the file when the reader
        // opens it by path.
        file.Close();
        EXPECT_EQ(collectionsOf(key), "a=1;b=2;") << what;
    }
    // The plain file holds, byte for byte, what the same calls write into an array.
    {
        CXMLWriterFunctions writer;
        Array<unsigned char> bytes;
        // One writer makes the array document first and then the file document, so the comparison
        // also covers state left over from the first.
        writer.StartBuffer(bytes, nullptr, true);
        writer.AppendToBuffer(one.get());
        writer.AppendToBuffer(two.get());
        writer.StopBuffer(true);
        zqFile file;
        file.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true);
        writer.StartFile(file, nullptr, true);
        writer.AppendToOpenFile(file, one.get(), false);
        writer.AppendToOpenFile(file, two.get(), false);
        writer.StopFile(file, true);
        file.Close();
        // Binary mode keeps CR LF as two bytes on platforms where text mode would turn it into a
        // single line feed.
        std::ifstream in(folder.pathOf("items.xml"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), textOf(bytes));
    }

    zqFile file;
    file.Open(path.c_str(), zqFile::ModeWrite, zqFile::EncodingUTF8, true);
    CXMLWriterFunctions writer;
    // No StartFile came before this, so the object is written as a complete document with
    // "vlt:data" as its outermost element.
    writer.AppendToOpenFile(file, one.get(), false);
    writer.StopFile(file, true);  // nothing under way and no "vlt:datadoc" open: nothing to close
    file.Close();
    kestrel::CXMLReaderFunctions reader;
    kestrel::Ptr<kestrel::iPropertyCollection> alone;
    reader.ReadXMLFromFile(path.c_str(), alone, false);
    // An ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(alone.get(), nullptr);
    EXPECT_NE(alone->find(u"a"), nullptr);
    EXPECT_EQ(collectionsOf(nullptr), "a=1;") << "one item read as a list of one";

    Array<unsigned char> bytes;
    EXPECT_EQ(raised([&] { writer.StartFile(bytes); }), "Interface not supported: Implement it yourself");
    // The refused StartFile has opened nothing: the level is still that of a writer without a
    // document.
    EXPECT_EQ(writer.GetXMLLevel(), -1);
}

TEST(XMLWriterFunctions, ObjectsOtherThanPropertyListsAreRefusedAndTheWriterStaysUsable) {
    CXMLWriterFunctions writer;
    Array<unsigned char> bytes;
    kestrel::Ptr<kestrel::iPropertyCollection> collection(CPropertyCollection::newInstance());
    kestrel::Ptr<kestrel::CConnectionList> pipes(kestrel::CConnectionList::newInstance());
    // The cast selects the overload for general objects, which finds out at run time what it was
    // given; a connection list is none of the kinds named in the message.
    EXPECT_EQ(raised([&] { writer.WriteToBuffer(bytes, static_cast<const kestrel::CountedObject*>(pipes.get()), false,
                                                nullptr); }),
              "Don't know how to write things other than ComponentInfo, Molecule, Reaction, ProtocolInfo and "
              "PropertyCollection");
    // The exception must not leave an element open, or the next document would start at the wrong
    // depth. The write below uses the same writer and the same array and has to give one complete
    // document with nothing before it.
    EXPECT_EQ(writer.GetXMLLevel(), -1);
    writer.WriteToBuffer(bytes, collection.get(), false, nullptr);
    EXPECT_EQ(textOf(bytes),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.PropertyList.1\">\r\n"
              "\t<vlt:proplist/>\r\n"
              "</vlt:data>\r\n");
}

// The same document, plain, compressed and encrypted; the key is used only with compression.
TEST(XMLWriterFunctions, WholeDocumentsAreCompressedOrEncryptedOnRequest) {
    CPropertyCollection* c = CPropertyCollection::newInstance();
    kestrel::Ptr<kestrel::iPropertyCollection> held(c);
    for (int i = 0; i < 500; ++i) {
        // The number makes each name distinct and the letter cycles through the alphabet, so i =
        // 27 gives "pb27". Five hundred near-identical entries compress well, which the size check
        // below depends on.
        c->define((u"p" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + kestrel::test::widen(std::to_string(i))).c_str(), u"value", 0);
    }
    CXMLWriterFunctions writer;
    Array<unsigned char> plain;
    writer.WriteToBuffer(plain, held.get(), false, nullptr);
    Array<unsigned char> keyIgnored;
    // A key without compression leaves the output as it was, so passing a key alone does not
    // encrypt the document; the third argument has to be true as well.
    writer.WriteToBuffer(keyIgnored, held.get(), false, u"key");
    EXPECT_EQ(textOf(keyIgnored), textOf(plain));

    // Read gives the number of bytes delivered, and zero or less ends the loop. The buffer of
    // 1,000 bytes is smaller than the document, so the adaptors have to carry their state from one
    // call to the next.
    auto readThrough = [](CXMLRead& reader) {
        std::string out;
        unsigned char buffer[1000];
        for (int got; (got = reader.Read(buffer, sizeof buffer)) > 0;) {
            out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
        }
        return out;
    };
    Array<unsigned char> packed;
    writer.WriteToBuffer(packed, held.get(), true, nullptr);
    EXPECT_LT(packed.getSize(), plain.getSize() / 4);
    // The adaptor on top is given a pointer to this source, so the source is declared first and
    // outlives it.
    CXMLByteArrayReadAdaptor packedSource(packed);
    CXMLDecompressAdaptor decompress(&packedSource);
    EXPECT_EQ(readThrough(decompress), textOf(plain));

    Array<unsigned char> sealed;
    writer.WriteToBuffer(sealed, held.get(), true, u"document key");
    CXMLByteArrayReadAdaptor sealedSource(sealed);
    // The document was compressed as well as encrypted, yet this one adapter yields the plain
    // text; no CXMLDecompressAdaptor goes on top.
    CXMLDecryptAdapter decrypt(&sealedSource, u"document key");
    EXPECT_EQ(readThrough(decrypt), textOf(plain));
}

TEST(XMLWriterFunctions, CopyingIsRefused) {
    CXMLWriterFunctions writer;
    // The copy constructor can be called but raises an exception, so code that passes a writer by
    // value compiles and fails when it runs; hand it on by reference, as the lambdas in these
    // tests do.
    EXPECT_EQ(raised([&] { CXMLWriterFunctions copy(writer); }), "Unable to clone CXMLWriterFunctions");
}

}  // namespace
