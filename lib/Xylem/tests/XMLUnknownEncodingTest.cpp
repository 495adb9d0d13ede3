// Tests of documents in encodings that expat does not know itself, decoded through the code pages.
#include <gtest/gtest.h>

#include <string>

#include "XmlReadSupport.h"
#include "kestrelCore/Exception.h"

namespace {

using xmltest::describe;

std::string declared(const char* encoding, const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" + body;
}

TEST(UnknownEncoding, Windows1252BytesAreDecoded) {
    // 0x80 euro sign, 0xE9 e acute, 0x93/0x94 curly quotes, in text and in an attribute.
    const std::string body = "<r a=\"caf\xE9\"><t>\x80 5 \x93q\x94</t></r>";
    EXPECT_EQ(describe(*xmltest::readCollection(declared("windows-1252", body))),
              "r.a=StringValue:caf\\u00E9\nr/t=StringValue:\\u20AC 5 \\u201Cq\\u201D\n");
}

TEST(UnknownEncoding, ShiftJisSingleAndDoubleBytesAreDecoded) {
    // 0x93FA 0x967B: two two-byte characters (Japan); 0xB1: a single-byte half-width katakana; the
    // invalid pair 0x81 0x20 becomes a question mark.
    const std::string body = "<r><t>\x93\xFA\x96\x7B \xB1</t><u>\x81\x7F</u></r>";
    EXPECT_EQ(describe(*xmltest::readCollection(declared("shift_jis", body))),
              "r/t=StringValue:\\u65E5\\u672C \\uFF71\nr/u=StringValue:?\n");
}

TEST(UnknownEncoding, EachDocumentGetsAFreshMapAndUnknownNamesFail) {
    auto reader = xmltest::newReader();
    EXPECT_EQ(describe(*xmltest::readCollection(*reader, declared("windows-1252", "<r>\xE9</r>"))),
              "r=StringValue:\\u00E9\n");
    EXPECT_EQ(describe(*xmltest::readCollection(*reader, declared("Shift_JIS", "<r>\xB1</r>"))),
              "r=StringValue:\\uFF71\n");
    try {
        xmltest::readCollection(*reader, declared("no-such-charset", "<r/>"));
        ADD_FAILURE() << "read";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(xmltest::narrow(e.getErrorMessage(0)), "XML Parse error line 1, character 30: unknown encoding");
    }
}

}  // namespace
