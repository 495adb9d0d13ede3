// Tests of the vocabulary's name records: the two hashes and the comparisons built on them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "XmlNameConstant.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace {

using Xylem::XmlName;
using Xylem::XmlNameConstant;

// The text as the parser gives it: UTF-8, terminated.
kestrel::NarrowString utf8(const char16_t* text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, -1, false);
    if (bytes.c_str() == nullptr) {
        bytes = "";
    }
    return bytes;
}

TEST(XmlNameConstant, NamesKeepCaseWordsFoldIt) {
    XmlNameConstant name(ZQNAMEATTR);
    EXPECT_TRUE(name.isName(u"name"));
    EXPECT_FALSE(name.isName(u"Name"));
    EXPECT_FALSE(name.isName(u"names"));
    XmlNameConstant yes(Xylem::kXmlTrueWord);
    EXPECT_TRUE(yes.isWord(u"TRUE"));
    EXPECT_TRUE(yes.isWord(u"True"));
    EXPECT_FALSE(yes.isWord(u"false"));
    // The name hash drops the high byte of each unit; the comparison still tells the names apart.
    EXPECT_EQ(Xylem::xmlNameHash(u"\u0161"), Xylem::xmlNameHash(u"a"));
    EXPECT_FALSE(XmlNameConstant(u"a").isName(u"\u0161"));
}

// Each name against each constant: the measured comparison (lengths first, units from the end) gives
// the plain comparison's answer, and the plain answer is the expected one written out.
TEST(XmlNameConstant, AMeasuredNameAnswersAsThePlainComparison) {
    // The last is longer than the bytes a constant keeps for the parser's names.
    const char16_t* const constants[] = {ZQVALUETAG, ZQHELPTAG, ZQARGTAG,  ZQNAMEATTR,
                                         ZQTYPEATTR, u"vlt:valuf", u"a", u"vlt:a-name-of-twenty-six"};
    struct Case {
        const char16_t* name;
        const char16_t* equals;  // the constant it is, or null
    };
    const Case cases[] = {
        {u"vlt:value", ZQVALUETAG},
        {u"vlt:valuf", u"vlt:valuf"},  // same length and prefix, last unit differs
        {u"vlt:valua", nullptr},
        {u"wlt:value", nullptr},  // first unit differs only
        {u"vlt:values", nullptr},
        {u"vlt:valu", nullptr},
        {u"vlt:Value", nullptr},  // case is kept
        {u"VLT:VALUE", nullptr},
        {u"vlt:help", ZQHELPTAG},
        {u"vlt:helŰ", nullptr},  // a unit beyond a byte whose low byte is 'p'
        {u"vlt:arg", ZQARGTAG},
        {u"vlt:ar", nullptr},
        {u"name", ZQNAMEATTR},
        {u"type", ZQTYPEATTR},  // same length as "name"
        {u"nam", nullptr},
        {u"a", u"a"},
        {u"vlt:a-name-of-twenty-six", u"vlt:a-name-of-twenty-six"},
        {u"vlt:a-name-of-twenty-sox", nullptr},
        {u"š", nullptr},
        {u"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const XmlName measured(c.name);
        for (const char16_t* text : constants) {
            XmlNameConstant constant(text);
            const bool expected = c.equals != nullptr && std::u16string_view(c.equals) == std::u16string_view(text);
            EXPECT_EQ(constant.isName(c.name), expected);
            EXPECT_EQ(constant.isName(measured), expected);
            if (c.name != nullptr) {
                // The parser's bytes give the same answer as the widened units.
                EXPECT_EQ(constant.isNameBytes(utf8(c.name).c_str()), expected);
            }
        }
    }
}

// Each word against each constant: the measured comparison (lengths first) gives the plain one's
// answer, case folded for A-Z alone.
TEST(XmlNameConstant, AMeasuredWordAnswersAsThePlainComparison) {
    const char16_t* const constants[] = {Xylem::kXmlTrueWord, Xylem::kXmlFalseWord, u"visible", u"URLStringType"};
    const char16_t* const words[] = {u"true", u"TRUE", u"tRuE", u"truE ", u"tru", u"false", u"visible", u"hidden",
                                     u"urlstringtype", u"StringType", u"tr\u00DCe", u"", nullptr};
    for (const char16_t* word : words) {
        const XmlName measured(word, static_cast<std::uint32_t>(XmlName::measured(word)));
        for (const char16_t* text : constants) {
            XmlNameConstant constant(text);
            EXPECT_EQ(constant.isWord(measured), constant.isWord(word));
            if (word != nullptr) {
                EXPECT_EQ(constant.isWordBytes(utf8(word).c_str()), constant.isWord(word));
            }
        }
    }
    EXPECT_TRUE(XmlNameConstant(Xylem::kXmlTrueWord).isWord(XmlName(u"TRUE", 4)));
    EXPECT_FALSE(XmlNameConstant(u"visible").isWord(XmlName(u"hidden", 6)));
}

// Names, words and element names at every place before a page's end, the rest of the page and the
// next one filled with other bytes: the comparisons that load sixteen bytes at once where they stay
// in the page, and go unit by unit where they would not, answer as the plain ones, whatever follows
// the terminator.
TEST(XmlNameConstant, TextsNearAPageEndAnswerAsAnywhere) {
    constexpr std::size_t kPage = 4096;
    // The bytes end in the first page, the units in the second, each followed by the next page.
    const std::unique_ptr<char, decltype(&std::free)> pages(static_cast<char*>(std::aligned_alloc(kPage, 3 * kPage)),
                                                            &std::free);
    ASSERT_NE(pages.get(), nullptr);
    const char16_t* const constants[] = {ZQVALUETAG, ZQNAMEATTR, Xylem::kXmlTrueWord, u"visible",
                                         u"vlt:a-name-of-twenty-six"};
    const char16_t* const texts[] = {u"vlt:value", u"name", u"TRUE", u"true", u"Visible", u"visibl", u"trué",
                                     u"vlt:a-name-of-twenty-six", u"", u"vlt:valuex"};
    for (const char16_t* text : texts) {
        const kestrel::NarrowString bytes = utf8(text);
        const std::size_t size = bytes.getLength() + 1;
        const std::uint32_t units = XmlName::measured(text);
        for (std::size_t before = 0; before <= 20; ++before) {
            std::memset(pages.get(), 'v', 3 * kPage);
            char* at = pages.get() + kPage - size - before;
            std::memcpy(at, bytes.c_str(), size);
            auto* wide = reinterpret_cast<char16_t*>(pages.get() + 2 * kPage - 2 * (units + 1) - 2 * before);
            std::memcpy(wide, text, 2 * (units + 1));
            EXPECT_EQ(XmlName(wide).length(), units);
            for (const char16_t* constantText : constants) {
                XmlNameConstant constant(constantText);
                EXPECT_EQ(constant.isNameBytes(at), constant.isName(text)) << before;
                EXPECT_EQ(constant.isWordBytes(at), constant.isWord(text)) << before;
            }
        }
    }
}

TEST(XmlNameConstant, HashesFollowTheFormula) {
    // "ab": 31 * 97 + 98; folded hashes see "AB" as "ab".
    EXPECT_EQ(Xylem::xmlNameHash(u"ab"), 31 * 97 + 98);
    EXPECT_EQ(Xylem::xmlFoldedHash(u"AB"), 31 * 97 + 98);
    EXPECT_EQ(Xylem::xmlNameHash(u""), 0);
    XmlNameConstant dbitem(ZQDBITEMTAG);
    EXPECT_EQ(dbitem.nameHash(), Xylem::xmlNameHash(u"vlt:dbitem"));
}

}  // namespace
