// CXMLTinyParser: names found without regard to case, password texts decrypted, the first value of
// a multi-valued property, later properties replacing earlier ones, and documents that end early.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <algorithm>
#include <vector>

#include "kestrel/ObjPtr.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "Xylem/XMLTinyParser.h"
#include "zqbaseclient/AuthUtils.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::widen;
using Values = kestrel::HashMapNoCase<kestrel::WideString, kestrel::iXMLTinyParserValue>;

std::string passwordText(const char16_t* clear) {
    kestrel::WideString text;
    CAuthUtils::EncryptPassword(clear, text, nullptr);
    return narrow(text.c_str());
}

// The entries as "key=text/flags", sorted by key.
std::string entries(const Values& values) {
    std::vector<std::string> lines;
    for (const auto& entry : values) {
        lines.push_back(narrow(entry.getKey().c_str()) + "=" + narrow(entry.getValue().text.c_str()) + "/" +
                        std::to_string(entry.getValue().flags));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) {
        out += line + ";";
    }
    return out;
}

struct Parsed {
    bool found;
    std::string wanted;
    std::string entries;
};

Parsed parse(const std::string& document, const char16_t* wanted) {
    const kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("values.xml");
    std::ofstream(path, std::ios::binary) << document;
    kestrel::ObjPtr<CXMLTinyParser> parser(CXMLTinyParser::newInstance());
    Values values(31);
    kestrel::WideString text(u"stale");
    const bool found = parser->DoParse(widen(path).c_str(), wanted, &values, text);
    return Parsed{found, narrow(text.c_str()), entries(values)};
}

TEST(XMLTinyParser, ReadsPropertiesIntoTheMap) {
    const std::string secret = passwordText(u"s3cret");
    const struct {
        std::string document;
        const char16_t* wanted;
        Parsed expected;
        const char* proves;
    } rows[] = {
        {"<vlt:data><vlt:propval name=\"Timeout\">30</vlt:propval><vlt:propval name=\"Host\">h</vlt:propval></vlt:data>",
         u"timeout", {true, "30", "Host=h/0;Timeout=30/0;"}, "the wanted name ignores case; keys keep the file's"},
        {"<VLT:PROPVAL NAME=\"a\">1</VLT:PROPVAL>", u"b", {false, "", "a=1/0;"},
         "tags and attributes ignore case; a missing name gives false and an empty text"},
        {"<r><vlt:mpropval name=\"m\"><vlt:value>one</vlt:value><vlt:value>two</vlt:value>"
         "<vlt:value>three</vlt:value></vlt:mpropval></r>",
         u"M", {true, "one", "m=one/0;"}, "a multi-valued property keeps its first value"},
        {"<r><vlt:propval name=\"p\" encrypt=\"BF_1\">" + secret + "</vlt:propval></r>", u"p",
         {true, "s3cret", "p=s3cret/32;"}, "a password text is decrypted and flagged"},
        {"<r><vlt:propval name=\"p\" encrypt=\"bf_1\">" + secret + "</vlt:propval><vlt:propval name=\"P\">plain</vlt:propval></r>",
         u"p", {true, "plain", "p=plain/32;"}, "a later property replaces the text; the flag stays"},
        {"<r><vlt:propval name=\"a\">x<b>y</b> z</vlt:propval></r>", u"a", {true, "xy z", "a=xy z/0;"},
         "all text inside a single-valued property counts"},
        {"<r><vlt:propval>v</vlt:propval></r>", u"", {false, "", "=v/0;"}, "no name: stored under the empty name, never the wanted one"},
        {"<r><vlt:propval name=\"a\">1</vlt:propval><vlt:propval name=\"b\" encrypt=\"bf_1\">!!</vlt:propval>"
         "<vlt:propval name=\"c\">3</vlt:propval></r>",
         u"c", {false, "", "a=1/0;"}, "a password text that does not decrypt ends the reading there"},
        {"<r><vlt:propval name=\"a\">1</vlt:propval><vlt:propval name=\"b\">2</r>", u"a", {true, "1", "a=1/0;"},
         "malformed XML: what came before stays"},
        {"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
         "<r><vlt:propval name=\"a\">1</vlt:propval><vlt:propval name=\"x\">&e;&e;&e;&e;</vlt:propval></r>",
         u"x", {true, "", "a=1/0;"}, "entity expansion beyond expat's limit is refused (the name was seen)"},
        {"<!DOCTYPE r [<!ENTITY ext SYSTEM \"/etc/passwd\">]><r><vlt:propval name=\"x\">&ext;</vlt:propval></r>", u"x",
         {true, "", "x=/0;"}, "external entities are never loaded"},
        {"<r><vlt:propval name=\"a\">1</vlt:propval><!--" + std::string(2u << 20, 'c') +
             "--><vlt:propval name=\"b\">2</vlt:propval></r>",
         u"b", {true, "2", "a=1/0;b=2/0;"}, "a comment of one 2 MB line between two properties"},
    };
    for (const auto& row : rows) {
        const Parsed parsed = parse(row.document, row.wanted);
        EXPECT_EQ(parsed.found, row.expected.found) << row.proves;
        EXPECT_EQ(parsed.wanted, row.expected.wanted) << row.proves;
        EXPECT_EQ(parsed.entries, row.expected.entries) << row.proves;
    }
}

TEST(XMLTinyParser, DeepNestingIsReadWithoutRecursion) {
    std::string document = "<r><vlt:propval name=\"deep\">";
    for (int i = 0; i < 100000; ++i) {
        document += "<x>";
    }
    document += "v";
    for (int i = 0; i < 100000; ++i) {
        document += "</x>";
    }
    document += "</vlt:propval></r>";
    const Parsed parsed = parse(document, u"deep");
    EXPECT_TRUE(parsed.found);
    EXPECT_EQ(parsed.wanted, "v");
}

TEST(XMLTinyParser, MissingFilesAndMissingMaps) {
    kestrel::ObjPtr<CXMLTinyParser> parser(CXMLTinyParser::newInstance());
    Values values(31);
    kestrel::WideString text(u"stale");
    EXPECT_FALSE(parser->DoParse(u"/nonexistent/values.xml", u"a", &values, text));
    EXPECT_EQ(narrow(text.c_str()), "");
    EXPECT_EQ(values.getCount(), 0u);

    // Without a map the first property stops the reading; the wanted name was seen all the same.
    const kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("values.xml");
    std::ofstream(path) << "<vlt:propval name=\"a\">1</vlt:propval>";
    EXPECT_TRUE(parser->DoParse(widen(path).c_str(), u"a", nullptr, text));
    EXPECT_EQ(narrow(text.c_str()), "1");

    EXPECT_EQ(kestrel::test::raised([&] { kestrel::ObjPtr<kestrel::Object> copy(parser->clone()); }),
              "Unable to clone CXMLTinyParser");
}

}  // namespace
