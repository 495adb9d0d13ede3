// Qualified node names (parts, derivation, interning, binary form) and node query records.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Array.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/NodeQName.h"
#include "zqbaseclient/NodeQueryData.h"
#include "zqcore/MemoryByteStream.h"
#include "zqcore/UniqueStrings.h"

namespace {

using kestrel::test::narrow;

// A part as text, "<null>" for a missing one.
std::string part(const char16_t* text) { return text == nullptr ? "<null>" : narrow(text); }

TEST(NodeQName, QualifiedNameSplitsAtTheFirstColonOnly) {
    const struct {
        const char16_t* name;
        const char* prefix;
        const char* local;
        const char* why;
    } rows[] = {
        {u"x:item", "x", "item", "prefix and local name"},
        {u"item", "<null>", "item", "no colon: no prefix"},
        {u":item", "<null>", ":item", "a leading colon stays in the local name"},
        {u"a:b:c", "a", "b:c", "only the first colon counts"},
        {u"a:", "a", "", "a trailing colon leaves an empty local name"},
        {u"", "<null>", "", "the empty name"},
    };
    for (const auto& row : rows) {
        cqnNodeQName name(row.name);
        EXPECT_EQ(part(name.getUriName()), row.prefix) << row.why;
        EXPECT_EQ(part(name.getLocalName()), row.local) << row.why;
        EXPECT_EQ(part(name.getQName()), narrow(row.name)) << row.why;
    }
}

TEST(NodeQName, SettingANameForgetsTheDerivedParts) {
    cqnNodeQName name;
    EXPECT_EQ(name.getQName(), nullptr);
    EXPECT_EQ(name.getLocalName(), nullptr);
    name.setName(u"x:item");
    EXPECT_EQ(part(name.getUriName()), "x");
    name.setName(u"item");
    EXPECT_EQ(name.getUriName(), nullptr) << "the old prefix is gone";
    EXPECT_EQ(part(name.getLocalName()), "item");
}

TEST(NodeQName, QualifiedNameIsBuiltFromLocalNameAndPrefix) {
    cqnNodeQName name;
    name.setLocalName(u"item");
    name.setUriName(u"x");
    EXPECT_EQ(part(name.getQName()), "x:item");

    cqnNodeQName unprefixed;
    unprefixed.setLocalName(u"item");
    unprefixed.setUriName(u"");
    EXPECT_EQ(part(unprefixed.getQName()), "item") << "an empty prefix adds no colon";

    cqnNodeQName renamed(u"x:old");
    renamed.setLocalName(u"new");
    EXPECT_EQ(part(renamed.getQName()), "new") << "the prefix of the old name was never derived";
    renamed.setUriName(u"y");
    EXPECT_EQ(part(renamed.getQName()), "new") << "a new prefix leaves a built name alone";
}

TEST(NodeQName, EqualNamesShareOneInternedCopyUntilTheLastGoes) {
    const char16_t* text = u"zz-interned-name";
    {
        cqnNodeQName first(text);
        cqnNodeQName second(first);
        cqnNodeQName third;
        third = second;
        EXPECT_EQ(first.getQName(), second.getQName());
        EXPECT_EQ(first.getQName(), third.getQName());
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(text), 3u);
        third.onActivate();
        EXPECT_EQ(third.getQName(), nullptr);
        second.onDeactivate();
        EXPECT_EQ(second.getQName(), nullptr);
        EXPECT_EQ(zqUniqueStrings::GetHoldCount(text), 1u);
        first.setName(first.getQName());
        EXPECT_EQ(part(first.getQName()), "zz-interned-name") << "setting the held name again keeps it";
    }
    EXPECT_EQ(zqUniqueStrings::GetHoldCount(text), 0u) << "every hold is given back";
}

// The three parts as they are held, each a counted text: 0 null, n + 1 then the UTF-8 units.
TEST(NodeQName, BinaryFormWritesThePartsAsHeld) {
    const struct {
        const char* why;
        void (*build)(cqnNodeQName&);
        std::basic_string<unsigned char> bytes;
    } rows[] = {
        {"nothing set", [](cqnNodeQName&) {}, {0x00, 0x00, 0x00}},
        {"parts never derived are written as null",
         [](cqnNodeQName& n) { n.setName(u"x:a"); },
         {0x10, 'x', ':', 'a', 0x00, 0x00}},
        {"derived parts are written",
         [](cqnNodeQName& n) {
             n.setName(u"x:a");
             n.getLocalName();
         },
         {0x10, 'x', ':', 'a', 0x08, 'a', 0x08, 'x'}},
        {"an empty prefix is an empty text, not a null one",
         [](cqnNodeQName& n) {
             n.setLocalName(u"a");
             n.setUriName(u"");
         },
         {0x00, 0x08, 'a', 0x04}},
    };
    for (const auto& row : rows) {
        cqnNodeQName name;
        row.build(name);
        zqMemoryByteOutputStream out;
        name.serialize(out);
        const kestrel::Array<unsigned char>& written = out.getBytes();
        EXPECT_EQ(std::basic_string<unsigned char>(written.getSize() > 0 ? &written[0] : nullptr, written.getSize()),
                  row.bytes)
            << row.why;

        cqnNodeQName read(u"stale:name");
        zqMemoryByteInputStream in(written);
        read.deserialize(in);
        EXPECT_EQ(in.bytesRemaining(), 0) << row.why;
        zqMemoryByteOutputStream again;
        read.serialize(again);
        EXPECT_EQ(again.getBytes().getSize(), written.getSize()) << row.why;
        for (std::uint32_t i = 0; i < written.getSize() && i < again.getBytes().getSize(); ++i) {
            EXPECT_EQ(again.getBytes()[i], written[i]) << row.why << " at " << i;
        }
    }
}

TEST(NodeQName, ShortStreamKeepsThePartsReadBeforeIt) {
    const unsigned char bytes[] = {0x10, 'x', ':', 'a', 0x08};
    cqnNodeQName name(u"old");
    zqMemoryByteInputStream in(bytes, sizeof bytes);
    EXPECT_THROW(name.deserialize(in), kestrel::Exception);
    EXPECT_EQ(part(name.getQName()), "x:a");
}

TEST(NodeQueryData, DefaultRecordIsAnElementWithoutAttribute) {
    const cqnNodeQueryData fresh;
    EXPECT_EQ(fresh.getNodeType(), cqnNodeQueryData::ElementNode);
    EXPECT_EQ(static_cast<int>(fresh.getNodeType()), 1);
    EXPECT_EQ(fresh.getAttributesIndex(), -1);
    EXPECT_EQ(fresh.getNode(), nullptr);
    EXPECT_EQ(fresh.getXPathParser(), nullptr);
}

}  // namespace
