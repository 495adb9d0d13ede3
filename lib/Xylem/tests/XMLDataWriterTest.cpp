// kestrel::CXMLDataWriter: the texts of the attribute value forms, and attributes that stay on
// every start tag until they are reset.
#include "Xylem/XMLDataWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Ptr.h"

namespace {

using kestrel::Array;

// A data writer whose pending attributes a test can read.
class ProbeWriter : public kestrel::CXMLDataWriter {
public:
    // At least one attribute must have been added, since an empty list would make the index wrap
    // or go below zero. The text is returned as a copy, so later additions cannot change it.
    std::u16string last() const { return m_attrValues[m_attrValues.getSize() - 1].c_str(); }
};

TEST(XMLDataWriter, AttributeValuesHaveTheirFixedTexts) {
    ProbeWriter writer;
    struct Case {
        std::function<void()> add;
        std::u16string expected;
        const char* proves;
    };
    // Each call is wrapped so that it runs in the loop, just before its own check; run while the
    // table was built, they would leave only the last value to read. The literal's type picks the
    // overload: `-12L` is a long, `2147483648u` is unsigned. The text for `LONG_MIN` is that of a
    // 64-bit long.
    const Case cases[] = {
        {[&] { writer.AddAttr(u"a", 1.0); }, u"1.0", "one is written with its fraction"},
        {[&] { writer.AddAttr(u"a", 0.0); }, u"0.0", "so is zero"},
        {[&] { writer.AddAttr(u"a", 2.5); }, u"2.5", "other doubles as doubleToString writes them"},
        {[&] { writer.AddAttr(u"a", -12L); }, u"-12", "a negative long"},
        {[&] { writer.AddAttr(u"a", LONG_MIN); }, u"-9223372036854775808", "the most negative long"},
        {[&] { writer.AddAttr(u"a", 2147483648u); }, u"2147483648", "an unsigned value at 2^31 has no sign"},
        {[&] { writer.AddAttr(u"a", "\xE9t\xE9"); }, u"\u00e9t\u00e9", "narrow text is read as ISO 8859-1"},
    };
    // Nothing is reset between cases, so the attributes pile up and `last` picks out the newest.
    for (const Case& c : cases) {
        c.add();
        EXPECT_EQ(writer.last(), c.expected) << c.proves;
    }
}

TEST(XMLDataWriter, AttributesStayUntilTheyAreReset) {
    kestrel::Ptr<kestrel::CXMLDataWriter> data(kestrel::CXMLDataWriter::newInstance());
    kestrel::CXMLWriterFunctions writer;
    writer.setXMLHeaderFlag(false);
    Array<unsigned char> bytes;
    writer.StartBuffer(bytes, nullptr, false);
    data->AddAttr(u"k", u"v");
    data->StartElement(&writer, u"a");
    data->WriteElement(&writer, u"b");
    // Writing a tag does not use the attributes up: `k` appears on both `a` and `b`, and only this
    // call keeps it off `c`. The namespace declaration is not part of the list and appears on the
    // outermost tag alone.
    data->ResetAttrs();
    data->WriteElement(&writer, u"c");
    data->EndElement(&writer, u"a");
    writer.StopBuffer(false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()),
              "<a xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" k=\"v\">\r\n\t<b k=\"v\"/>\r\n\t<c/>\r\n</a>\r\n");
}

// The slots of an emptied list are used again: a slot holds only the text given last, and a reset
// list shows none of the attributes it held.
TEST(XMLDataWriter, AnAttributeAfterAResetHoldsOnlyItsOwnText) {
    kestrel::Ptr<kestrel::CXMLDataWriter> data(kestrel::CXMLDataWriter::newInstance());
    kestrel::CXMLWriterFunctions writer;
    writer.setXMLHeaderFlag(false);
    Array<unsigned char> bytes;
    writer.StartBuffer(bytes, nullptr, false);
    data->AddAttr(u"name", u"a long first value");
    data->AddAttr(u"second", u"2");
    data->AddAttr(u"third", u"3");
    data->StartElement(&writer, u"a");
    data->ResetAttrs();
    // The new texts are shorter than those the slots held, so leftovers of "a long first value"
    // would show behind "s". Two attributes follow three, so a stale `third` would show as well.
    data->AddAttr(u"n", u"s");
    // A null value is written as an empty one, `m=""`, and the attribute is not dropped.
    data->AddAttr(u"m", static_cast<const char16_t*>(nullptr));
    data->WriteElement(&writer, u"b");
    data->ResetAttrs();
    data->WriteElement(&writer, u"c");
    data->EndElement(&writer, u"a");
    writer.StopBuffer(false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize()),
              "<a xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" name=\"a long first value\" second=\"2\" third=\"3\">\r\n"
              "\t<b n=\"s\" m=\"\"/>\r\n\t<c/>\r\n</a>\r\n");
}

}  // namespace
