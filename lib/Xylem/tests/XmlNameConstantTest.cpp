// Tests of the vocabulary's name records: the two hashes and the comparisons built on them.
#include <gtest/gtest.h>

#include "XmlNameConstant.h"
#include "Xylem/XmlVocabulary.h"

namespace {

using Xylem::XmlNameConstant;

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

TEST(XmlNameConstant, HashesFollowTheFormula) {
    // "ab": 31 * 97 + 98; folded hashes see "AB" as "ab".
    EXPECT_EQ(Xylem::xmlNameHash(u"ab"), 31 * 97 + 98);
    EXPECT_EQ(Xylem::xmlFoldedHash(u"AB"), 31 * 97 + 98);
    EXPECT_EQ(Xylem::xmlNameHash(u""), 0);
    XmlNameConstant dbitem(ZQDBITEMTAG);
    EXPECT_EQ(dbitem.nameHash(), Xylem::xmlNameHash(u"vlt:dbitem"));
}

}  // namespace
