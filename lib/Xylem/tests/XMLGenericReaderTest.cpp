// Tests of the generic XML reader: element paths and attributes as properties, plain and flattened
// into aligned rows.
#include <gtest/gtest.h>

#include <string>

#include "XmlReadSupport.h"

namespace {

using xmltest::describe;

// The two switches go to SetFlatteningMode as they are. With flatten false the reader gathers
// repeated values into arrays and fills no gaps; padAttributes decides whether attributes take
// part in the rows as child elements do.
struct Setting {
    bool flatten;
    bool padAttributes;
};

// A new reader for each call keeps the columns and row counts of one document out of the next. The
// text m is passed as the missing value whatever the setting, so an m in an expected result marks
// a filled gap.
std::string read(const std::string& xml, Setting setting = {false, false}) {
    auto reader = xmltest::newReader();
    reader->SetFlatteningMode(setting.flatten, u"m", setting.padAttributes);
    return describe(*xmltest::readCollection(*reader, xml));
}

TEST(GenericXmlReader, RowsOfTheFlatteningExample) {
    // Two rows of i: k and a in both, b only in the first.
    const std::string xml = R"(<r><i k="1"><a>x</a><b>y</b></i><i k="2"><a>z</a></i></r>)";
    // The second i has no b, so the column r/i/b gets m as its second entry. All three columns
    // then hold two entries, and the entry at index 1 of each belongs to the i with k 2.
    EXPECT_EQ(read(xml, {true, true}),
              "r/i.k=StringArrayValue[StringValue:1|StringValue:2]\n"
              "r/i/a=StringArrayValue[StringValue:x|StringValue:z]\n"
              "r/i/b=StringArrayValue[StringValue:y|StringValue:m]\n");
}

struct ReadCase {
    const char* what;
    const char* xml;
    Setting setting;
    const char* read;
};

// Properties are expected in the order in which their paths first get a value, each on a line of
// its own ended by a line break, so a change of order fails a row as much as a wrong value does.
const ReadCase kCases[] = {
    {"repeated siblings make one multi-valued property, in document order", "<r><v>1</v><v>2</v><v>3</v></r>",
     {false, false}, "r/v=StringArrayValue[StringValue:1|StringValue:2|StringValue:3]\n"},
    {"a repeated attribute likewise", R"(<r><v a="x"/><v a="y"/></r>)", {false, false},
     "r/v.a=StringArrayValue[StringValue:x|StringValue:y]\n"},
    {"a root with text only", "<r>only</r>", {false, false}, "r=StringValue:only\n"},
    {"blank text gives no value; text is stored untrimmed", "<r>\n  <v> a </v>\n</r>", {false, false},
     "r/v=StringValue: a \n"},
    {"mixed content: text around a child gives the parent two values", "<r>before<c>x</c>after</r>", {false, false},
     "r=StringArrayValue[StringValue:before|StringValue:after]\nr/c=StringValue:x\n"},
    {"flattening: a child first seen in the second row starts with the missing value",
     "<r><i><a>1</a></i><i><a>2</a><b>3</b></i></r>", {true, false},
     "r/i/a=StringArrayValue[StringValue:1|StringValue:2]\nr/i/b=StringArrayValue[StringValue:m|StringValue:3]\n"},
    {"flattening: a blank element's gap is filled when its group ends",
     "<r><i><a>1</a><b>1</b></i><i><a> </a><b>2</b></i></r>", {true, false},
     "r/i/a=StringArrayValue[StringValue:1|StringValue:m]\nr/i/b=StringArrayValue[StringValue:1|StringValue:2]\n"},
    {"flattening without pad attributes: attributes are plain and count for no row",
     R"(<r><i k="1"><a>x</a></i><i><a>y</a></i></r>)", {true, false},
     "r/i.k=StringValue:1\nr/i/a=StringArrayValue[StringValue:x|StringValue:y]\n"},
    {"names differing in letter case share one tracker (and one property)", "<r><i><a>1</a></i><I><a>2</a></I></r>",
     {true, false}, "r/i/a=StringArrayValue[StringValue:1|StringValue:2]\n"},
};

TEST(GenericXmlReader, PathsAttributesAndRows) {
    // One assertion serves the whole table, so the row's description is appended to tell which row
    // failed; the loop goes on to the rows after it.
    for (const ReadCase& row : kCases) {
        EXPECT_EQ(read(row.xml, row.setting), row.read) << row.what;
    }
}

TEST(GenericXmlReader, RepeatedItemsGiveOneCollectionEach) {
    auto reader = xmltest::newReader();
    kestrel::Array<kestrel::Ptr<kestrel::CountedObject>> objects;
    reader->ReadXMLFromBufferWithRepeatTag(xmltest::bytesOf("<Table><Row><c>1</c><Row><c>2</c></Row></Row><Row><c>3</c></Row></Table>"),
                                           u"Row", objects, false, true);
    // The size must hold before the two elements are indexed below, so this check ends the test
    // when it fails.
    ASSERT_EQ(objects.getSize(), 2u);
    // The cast does no run-time check, so the tag asked for and the type cast to must name the
    // same interface.
    auto* first = static_cast<kestrel::iPropertyCollection*>(objects[0]->getAs(kestrel::iPropertyCollection::Tag()));
    auto* second = static_cast<kestrel::iPropertyCollection*>(objects[1]->getAs(kestrel::iPropertyCollection::Tag()));
    // The nested Row stays inside the first item.
    EXPECT_EQ(describe(*first), "Row/c=StringValue:1\nRow/Row/c=StringValue:2\n");
    // Paths start at the repeated element itself: Table, which encloses both rows, is in neither
    // description.
    EXPECT_EQ(describe(*second), "Row/c=StringValue:3\n");
}

}  // namespace
