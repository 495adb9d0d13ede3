// The reader's way from tokens straight to data nodes against the way through the element tree:
// the object parsed by cajun::json::Reader::Read, then converted by CJsonConverter.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "JsonNodeStream.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/JsonElement.h"
#include "zqbaseclient/JsonParser.h"
#include "zqbaseclient/JsonToNode.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"
#include "zqbaseclientTestSupport/JsonTextSource.h"
#include "zqcore/UniqueStrings.h"

namespace {

using zqb::test::narrow;
using zqb::test::BlockTextSource;
using zqb::test::TextSource;
using NodeList = kestrel::Array<kestrel::Ptr<kestrel::iNode>>;

// What one read gives: the node's bytes, or the kind and text of the failure; and the characters
// the source has left.
struct ReadOutcome {
    std::string result;
    std::string rest;
    bool operator==(const ReadOutcome& other) const { return result == other.result && rest == other.rest; }
};

std::ostream& operator<<(std::ostream& out, const ReadOutcome& outcome) {
    return out << outcome.result << " | rest: " << outcome.rest;
}

template <class Source = TextSource, class Read>
ReadOutcome readOutcomeOf(const std::u16string& text, std::size_t run, Read&& read) {
    Source source(text, run);
    std::string result;
    try {
        NodeList nodes;
        read(source, nodes);
        result = nodes.getSize() == 1 ? kestrel::test::hexText(zqtest::bytesOf(*nodes[0]))
                                      : std::to_string(nodes.getSize()) + " nodes";
    } catch (const cajun::json::Reader::ScanException& e) {
        result = "scan: " + narrow(e.Message());
    } catch (const cajun::json::Reader::ParseException& e) {
        result = "parse: " + narrow(e.Message());
    } catch (const kestrel::Exception& e) {
        result = "conversion: " + narrow(kestrel::test::messageOf(e));
    }
    return {result, narrow(source.rest())};
}

template <class Source = TextSource>
ReadOutcome throughElements(const std::u16string& text, std::size_t run) {
    return readOutcomeOf<Source>(text, run, [](TextSource& source, NodeList& nodes) {
        cajun::json::Object object;
        cajun::json::Reader::Read(object, source);
        CJsonConverter converter;
        converter.ProcessElement(object);
        converter.GetNodeList(nodes, true);
    });
}

template <class Source = TextSource>
ReadOutcome straightToNodes(const std::u16string& text, std::size_t run) {
    return readOutcomeOf<Source>(text, run, [](TextSource& source, NodeList& nodes) {
        try {
            zqb::json::readObjectIntoNodes(source, nodes);
        } catch (...) {
            // A failed read adds nothing.
            EXPECT_EQ(nodes.getSize(), 0u);
            throw;
        }
    });
}

std::u16string nestedText(int depth, const std::u16string& open, const std::u16string& inner, const std::u16string& close) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Members m0 .. m(count - 1) with their numbers, then the extra text.
std::u16string membersThen(int count, const std::u16string& extra) {
    std::u16string text = u"{";
    for (int i = 0; i < count; ++i) {
        const std::string member = "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += std::u16string(member.begin(), member.end());
    }
    return text + extra + u"}";
}

TEST(JsonNodeStream, GivesWhatTheElementTreeGives) {
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        // Scalars and escapes.
        {"every kind of member", uR"({"s":"text","i":7,"d":-2.5e-3,"t":true,"f":false,"n":null} tail)"},
        {"short escapes", uR"({"e":"q\"b\\s\/\b\f\n\r\t<\/x"})"},
        {"unicode escapes", uR"({"u":"\u00e9\u4E2D\u0041","z":"a\u0000b"})"},
        {"empty texts and texts cut at a NUL, alone and in arrays",
         uR"({"e":"","a":["","x\u0000y",""],"n":"\u0000","m":["\u0000z",1]})"},
        {"an escaped surrogate pair and lone halves", uR"({"p":"\ud83d\ude00","h":"\ud83d","l":"\ude00x"})"},
        {"a surrogate pair as it stands", u"{\"p\":\"a\U0001F600z\"}"},
        {"an unknown escape", uR"({"a":"x\qy"} tail)"},
        {"a short unicode escape", uR"({"a":"\u12G4"} tail)"},
        {"a unicode escape cut by the end", uR"({"a":"\u12)"},
        {"a string cut by the end", uR"({"a":"abc)"},
        // Numbers at the edges of integers and doubles.
        {"32-bit edges", uR"({"a":2147483647,"b":2147483648,"c":-2147483648,"d":-2147483649})"},
        {"integral doubles", uR"({"a":-0,"b":2.0,"c":1e3,"d":123456789012345678,"e":0.1})"},
        {"out of range and infinities", uR"({"a":1.5e308,"b":1e309,"c":-1e309,"d":Infinity,"e":-Infinity,"f":-Inf})"},
        {"integers then a fraction, and the other way", uR"({"a":[1,2,2.5],"b":[2.5,1],"c":[2147483648,1],"d":[1,1e400]})"},
        {"a number that is none", uR"({"a":1.2.3} tail)"},
        {"separators behind white space, and numbers right before them",
         uR"({ "a" : 1 , "b":2.5 ,"c":[ 1 ,2, 3 ] , "d" :-4e2,"e":[1.5 , -0,12345678901234567890],"f":1e400 } tail)"},
        {"a lone minus", uR"({"a":-} tail)"},
        // Arrays and nests.
        {"typed and mixed arrays", uR"({"i":[1,2],"s":["a","b"],"b":[true],"n":[null,null],"m":[1,"two",null,false],"e":[]})"},
        {"a rectangular nest", uR"({"g":[[1,2],[3,4]],"h":[[[1,2]],[[3,4]]],"k":[[true,"x"],[null,2.5]]})"},
        {"ragged nests", uR"({"r":[[1],[2,3]],"q":[1,[2,3]],"w":[1,[[2],[3]]],"v":[[],[]],"u":[[1],2]})"},
        {"objects in a nest that is not rectangular", uR"({"a":[[1],{"x":1},[2]],"b":[[{"y":{"z":2}}],[1,2]]})"},
        {"an object inside a rectangular nest", uR"({"a":[[{}]]} tail)"},
        // Objects, inside objects and arrays.
        {"children named after their members", uR"({"c":{"x":1,"d":{"y":"z"}},"items":[{"k":1},{"k":2}],"m":[1,{"k":3},"s"]})"},
        {"objects in arrays of arrays of objects", uR"({"a":[{"b":[{"c":1},[{"d":2}]]}],"e":{}})"},
        {"names with a NUL and an empty name", uR"({"a\u0000b":1,"a\u0000c":2,"":3})"},
        {"a name that reaches another node", uR"({"c":{"v":1},"/c/v":5,"/nope":1})"},
        {"the same names in different objects", uR"({"a":{"a":1},"b":{"a":2},"c":[{"a":3},{"a":4}]})"},
        {"names at the place of the object before's",
         uR"({"r":[{"ab":1,"b":2},{"ac":1,"bb":2},{"ab":1,"Ab":2},{"a":3,"b":4},{"abc":5},{"ab":{"ab":6}},{"b":7,"b":8}]} tail)"},
        {"private and addressing names where interned ones stood, and back",
         uR"({"r":[{"_a":1,"b":2,"/r/x":3},{"a":1,"_b":2,"c":{"_c":[1]}},{"_a":{"_a":3},"b":[{"_b":4}],"/c":5}]} tail)"},
        // Names that are one property's: a member may find the property an earlier one made.
        {"names that differ in case or after a NUL, every kind of value",
         uR"({"ab":1,"AB":"s","aB":true,"Ab":null,"x\u0000y":[1],"X\u0000Z":{"k":1},"x":2.5,"_p":1,"_P":2})"},
        {"names that differ in case in a large object", membersThen(20, uR"("M3":"three","m19":[1],"M0":{})")},
        {"a reaching name in a child, then the root's plain names it ends in",
         uR"({"c":{"/x":1},"x":2,"/c/y":3,"c2":{"y":4}})"},
        {"a reaching name in a nest's object, then the root's plain names it ends in",
         uR"({"a":[[1],{"/x":1}],"x":2,"b":[[2],{"y":1}],"y":3})"},
        {"reaching names into their own object's node, then plain names equal to them but for case",
         uR"({"/x":1,"X":2,"c":{"/c/k":1,"K":2,"k2":3}})"},
        // Duplicate names.
        {"a duplicate in a small object", uR"({"a":1,"b":2,"a":3} tail)"},
        {"a duplicate empty name", uR"({"":1,"":2} tail)"},
        {"a duplicate in a large object, early name", membersThen(20, uR"("m2":0)")},
        {"a duplicate in a large object, late name", membersThen(20, uR"("m18":0)")},
        {"a duplicate as the seventeenth member", membersThen(16, uR"("m15":0)")},
        {"a large object without a duplicate", membersThen(40, uR"("last":[1,{"k":1}])")},
        {"a parse error inside the duplicate's value comes first", uR"({"a":1,"a":[1,]} tail)"},
        {"a scan error after a duplicate comes first", uR"({"a":1,"a":2,"b":#} tail)"},
        // Errors, and where the source stands after them.
        {"the object ends early", uR"({"a":1)"},
        {"a stray character", uR"({"a":#} {"b":2})"},
        {"a missing colon", uR"({"a" 1} tail)"},
        {"a comma where the colon belongs", uR"({"a",1} tail)"},
        {"a colon where a comma belongs", uR"({"a":1:"b":2} tail)"},
        {"a colon between array elements", uR"({"a":[1:2]} tail)"},
        {"a missing value", uR"({"a":} tail)"},
        {"a missing name", uR"({,} tail)"},
        {"a trailing comma in an object", uR"({"a":1,} tail)"},
        {"a trailing comma in an array", uR"({"a":[1,]} tail)"},
        {"array elements without a comma", uR"({"a":[1 2]} tail)"},
        {"a broken word", uR"({"a":tru} tail)"},
        {"a word cut by the end", uR"({"a":nul)"},
        {"an array at the top", uR"([1] tail)"},
        {"an empty text", u""},
        {"only an opening brace", u"{"},
        {"an empty object and what follows it", uR"({} {"b":2})"},
        {"a conversion failure, then a duplicate", uR"({"a":[[{}]],"b":1,"b":2} tail)"},
        {"a conversion failure, then a stray character", uR"({"a":[[{}]],"b":#} tail)"},
        {"a conversion failure, then the end", uR"({"a":[[{}]],"b":1)"},
        // Nesting up to the limit and past it.
        {"objects 256 deep", u"{" + nestedText(255, u"\"a\":{", u"\"v\":1", u"}") + u"} tail"},
        {"objects 257 deep", u"{" + nestedText(256, u"\"a\":{", u"\"v\":1", u"}") + u"} tail"},
        {"arrays 255 deep in a member", u"{\"a\":" + nestedText(255, u"[", u"1", u"]") + u"} tail"},
        {"arrays 256 deep in a member", u"{\"a\":" + nestedText(256, u"[", u"1", u"]") + u"} tail"},
        {"arrays holding objects, deep", u"{\"a\":" + nestedText(100, u"[1,{\"o\":", u"2", u"}]") + u"}"},
    };
    // One character at a time, and runs of a few characters and of many, so that tokens meet the
    // end of what the source has at hand. Separators and numbers are taken at hand where they lie
    // in the run, and by a scanned token where they do not; runs that the next one overwrites, as
    // a file's blocks are, show a text kept from a run after it is gone.
    for (const std::size_t run : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                  std::size_t{4096}}) {
        for (const auto& [what, text] : cases) {
            SCOPED_TRACE(what);
            SCOPED_TRACE("runs of " + std::to_string(run));
            EXPECT_EQ(straightToNodes(text, run), throughElements(text, run));
            if (run > 0) {
                EXPECT_EQ(straightToNodes<BlockTextSource>(text, run), throughElements(text, run));
            }
        }
    }
}

// Each text read to nodes at every size of what is at hand, plain and from runs that the next one
// overwrites, gives what the tree read one character at a time gives, where nothing is ever at
// hand.
void expectEveryRunReadsAsOneCharacterAtATime(const std::vector<std::pair<const char*, std::u16string>>& cases) {
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const ReadOutcome expected = throughElements(text, 0);
        for (std::size_t run = 1; run <= text.size() + 1; ++run) {
            SCOPED_TRACE("runs of " + std::to_string(run));
            EXPECT_EQ(straightToNodes(text, run), expected);
            EXPECT_EQ(straightToNodes<BlockTextSource>(text, run), expected);
        }
    }
}

// A member name with its colon right behind it is taken straight from the characters at hand,
// which the element tree's reader shares: each form of name, read to nodes at every size of what
// is at hand, must give what the tree read one character at a time gives, where nothing is ever
// at hand.
TEST(JsonNodeStream, NamesTakenAtHandReadAsOneCharacterAtATime) {
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"names at hand after braces and commas, behind white space, longer than a vector step",
         u"{ \"a\":1,\n\"\":{\"e\":[{\"f\":4}]},\"sixteen-units-ab\":5,\"\u00e9\":\"x\"} tail"},
        {"names with escapes and white space before their colons",
         u"{\"a\":1,\"b\\\"c\":2,\"d\" :3,\"\\u0067\":6,\"h\"\n:[7]} tail"},
        {"an unknown escape right before a colon", uR"({"a":1,"b\:2} tail)"},
        {"a duplicate taken at hand", uR"({"a":1,"b":2,"a":3} tail)"},
        {"a comma where the colon belongs", uR"({"a":1,"b",2} tail)"},
        {"a closing brace behind a name", uR"({"a":1,"b"} tail)"},
        {"two names in a row", uR"({"a":1,"b""c":2} tail)"},
        {"two names in a row, the first already looked at", uR"({"a""b":1} tail)"},
        {"the text ends behind a name", uR"({"a":1,"b")"},
        {"the text ends behind the colon", uR"({"a":1,"b":)"},
    };
    expectEveryRunReadsAsOneCharacterAtATime(cases);
}

// Each value, bracket and comma is taken straight from the characters at hand by its first
// character; one cut by the end of what is at hand, or not well formed, goes the token way from
// that character on. Each kind, as a member and as an element, whole and cut at every place, and
// each failure after or inside one, read to nodes at every size of what is at hand, must give what
// the tree read one character at a time gives, where nothing is ever at hand.
TEST(JsonNodeStream, ValuesTakenAtHandReadAsOneCharacterAtATime) {
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"every kind as a member",
         u"{\"s\":\"abc\",\"e\":\"a\\\"b\\u00e9\",\"n\":-12.5e-1,\"i\":7,\"t\":true,\"f\":false,\"z\":null,"
         u"\"o\":{\"x\":1},\"a\":[1],\"E\":{},\"A\":[]} tail"},
        {"every kind as an element",
         u"{\"a\":[\"abc\",\"a\\\"b\\u00e9\",-12.5e-1,7,true,false,null,{\"x\":1},[2],{},[]]} tail"},
        // The first element decides whether an array may be a nest.
        {"nests and arrays that are none", u"{\"g\":[[1,2],[3,4]],\"h\":[[1],{\"k\":2}],\"m\":[1,[2]],\"v\":[[],[]]} tail"},
        {"white space around values and brackets",
         u"{ \"a\": 1 ,\"b\":[ \"x\" , true\n,null\t], \"c\" : [ ] , \"d\":{ } ,\"e\":[ [ 1 ] ] } tail"},
        // Numbers of any other form are read from their token's text.
        {"numbers that are not plain decimals",
         u"{\"a\":[Infinity,-Infinity,1e400,12345678901234567890,0.1e-30,1E+2],\"b\":-Infinity,\"c\":1e400} tail"},
        // A duplicate is found before its value is stored, whatever the value's kind.
        {"duplicates of each kind",
         u"{\"r\":[{\"a\":1,\"a\":\"x\"},{\"b\":true,\"b\":null},{\"c\":[1],\"c\":{}}]} tail"},
        // Failures inside or right after a value of each kind.
        {"a number that does not read, as an element", u"{\"a\":[1,1.5.3,2]} tail"},
        {"a number that does not read, as a member", u"{\"a\":1e5e3,\"b\":2} tail"},
        {"a number running into letters", u"{\"a\":[12true],\"b\":3} tail"},
        {"a word cut short, as a member and as an element", u"{\"a\":fals,\"b\":[tru]} tail"},
        {"a word with more letters behind it", u"{\"a\":nullx} tail"},
        {"an unknown escape in an element", u"{\"a\":[\"x\\q\"]} tail"},
        {"the text ends inside a string member", u"{\"a\":\"abc"},
        {"the text ends after an element", u"{\"a\":[1"},
        {"the text ends after a member's value", u"{\"a\":true"},
        {"a closing brace among the elements", u"{\"a\":[1}] tail"},
        {"a closing bracket as a member's value", u"{\"a\":]} tail"},
        {"a comma right after an opening bracket", u"{\"a\":[,1],\"b\":{,}} tail"},
        {"a character no token starts with, as an element and after a nest", u"{\"a\":[1,#],\"b\":[[1]#]} tail"},
        {"a scan error after a parse error in an element", u"{\"a\":[1.5.3,\"\\q\"]} tail"},
        {"a conversion failure, then values of each kind", u"{\"n\":[[{}]],\"s\":\"x\",\"a\":[1,\"y\",{\"o\":null}]} tail"},
    };
    expectEveryRunReadsAsOneCharacterAtATime(cases);
}

// The holds on each name's interned copy, in order, each followed by a space.
std::string holdCounts(std::span<const char16_t* const> names) {
    std::string counts;
    for (const char16_t* name : names) {
        counts += std::to_string(zqUniqueStrings::GetHoldCount(name)) + " ";
    }
    return counts;
}

// The reader interns each member name once and properties take their holds by its copy: what the
// nodes hold is one hold per property, and the reader's own holds are gone once it is done, whether
// the read succeeds, fails to parse or fails to convert. Names that begin with "_" stay private
// copies, never interned.
TEST(JsonNodeStream, PropertiesHoldTheirNamesAndTheReaderKeepsNone) {
    zqtest::passTheKeptNames();
    const char16_t* const names[] = {u"HoldTest.a", u"HoldTest.b", u"HoldTest.c", u"_HoldTest.d"};
    const auto holds = [&] { return holdCounts(names); };
    struct Row {
        const char* what;
        std::u16string text;
        std::string whileHeld;  // the holds while the nodes read are alive
    };
    const Row rows[] = {
        {"records repeating their names",
         uR"({"rows":[{"HoldTest.a":1,"HoldTest.b":"x"},{"HoldTest.a":2.5,"HoldTest.b":null},{"HoldTest.a":[3]}],"HoldTest.c":true})",
         "3 2 1 0 "},
        {"a name that changes at its place",
         uR"({"rows":[{"HoldTest.a":1},{"HoldTest.b":2},{"_HoldTest.d":4},{"HoldTest.a":3}]})", "2 1 0 0 "},
        {"a parse error in a later record", uR"({"rows":[{"HoldTest.a":1},{"HoldTest.a":2,"HoldTest.a":3}]})", ""},
        {"a conversion failure after some properties", uR"({"HoldTest.a":1,"n":[[{}]],"HoldTest.b":2})", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        {
            TextSource source(row.text, 3);
            NodeList nodes;
            try {
                zqb::json::readObjectIntoNodes(source, nodes);
            } catch (const cajun::json::Reader::ParseException&) {
            } catch (const kestrel::Exception&) {
            }
            EXPECT_EQ(nodes.getSize() == 0 ? std::string() : holds(), row.whileHeld);
        }
        EXPECT_EQ(holds(), "0 0 0 0 ");
    }
}

// A text is stored up to its first NUL, both ways, as a member and as an array's element: the NUL
// at the edges of the eight-unit steps that look for it and in the units after the last step, and
// texts without one, of those lengths.
TEST(JsonNodeStream, TextsAreStoredUpToTheirFirstNul) {
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Row {
        std::size_t length;
        std::size_t nul;  // where the NUL stands, or npos for none
    };
    constexpr std::size_t none = std::u16string::npos;
    const Row rows[] = {
        {0, none}, {1, none}, {7, none}, {8, none}, {9, none}, {16, none}, {17, none}, {40, none},
        {1, 0},    {8, 0},    {9, 7},    {9, 8},    {16, 8},   {17, 15},  {17, 16},  {24, 23},
        {33, 31},  {40, 38},
    };
    // Both ways to nodes: the element tree through the converter, and straight from the tokens.
    const auto readBoth = [](const std::u16string& text) {
        std::vector<NodeList> read(2);
        TextSource elements(text);
        cajun::json::Object object;
        cajun::json::Reader::Read(object, elements);
        CJsonConverter converter;
        converter.ProcessElement(object);
        converter.GetNodeList(read[0], true);
        TextSource tokens(text);
        zqb::json::readObjectIntoNodes(tokens, read[1]);
        return read;
    };
    for (const Row& row : rows) {
        std::u16string units = letters.substr(0, row.length);
        std::u16string escaped = units;
        std::u16string stored = units;
        if (row.nul != none) {
            units[row.nul] = u'\0';
            escaped = units.substr(0, row.nul) + u"\\u0000" + units.substr(row.nul + 1);
            stored = units.substr(0, row.nul);
        }
        SCOPED_TRACE("length " + std::to_string(row.length) + ", NUL at " +
                     (row.nul == none ? std::string("none") : std::to_string(row.nul)));
        // As it stands and escaped; alone, and among the elements of an array.
        const std::u16string text = u"{\"s\":\"" + units + u"\",\"e\":\"" + escaped + u"\",\"a\":[\"" + units +
                                    u"\",\"" + escaped + u"\"]}";
        const std::vector<NodeList> read = readBoth(text);
        for (const NodeList& nodes : read) {
            ASSERT_EQ(nodes.getSize(), 1u);
            const kestrel::iPropertyCollection& properties = *nodes[0]->getProperties();
            ASSERT_EQ(properties.getSize(), 3u);
            std::vector<kestrel::WideString> texts(2);
            properties.get(0u)->getValue().getString(texts[0]);
            properties.get(1u)->getValue().getString(texts[1]);
            const auto& array = static_cast<const kestrel::StringArrayValue&>(properties.get(2u)->getValue());
            ASSERT_EQ(array.getSize(), 2u);
            texts.push_back(array.getArray()[0]);
            texts.push_back(array.getArray()[1]);
            for (const kestrel::WideString& got : texts) {
                EXPECT_EQ(got.getLength(), stored.size());
                EXPECT_EQ(std::u16string(got.c_str()), stored);
            }
        }
    }
}

// Child nodes take their names by the reader's copy too: one hold per node while the nodes live, and
// the name a node had before ("generic", which a pooled node takes on again) given up. A released
// node keeps its name in the pool until it is used again, so the second read, which takes the
// first one's nodes again, shows that no name is left held on the way.
TEST(JsonNodeStream, ChildNodesHoldTheirNamesByTheReadersCopy) {
    zqtest::passTheKeptNames();
    const char16_t* const names[] = {u"NodeHold.a", u"NodeHold.b", u"NodeHold.c", u"_NodeHold.d"};
    const auto holds = [&] { return holdCounts(names); };
    // a: two nodes and a property; b: a node; c: four nodes; "_" names: a node, by its text.
    const std::u16string text =
        uR"({"NodeHold.a":{"NodeHold.b":{"NodeHold.a":1}},"NodeHold.c":[{"x":1},{"NodeHold.a":{}},{"NodeHold.c":{}}],"_NodeHold.d":{}})";
    std::vector<std::uint32_t> genericAfter;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("read " + std::to_string(pass + 1));
        {
            BlockTextSource source(text, 5);
            NodeList nodes;
            zqb::json::readObjectIntoNodes(source, nodes);
            ASSERT_EQ(nodes.getSize(), 1u);
            EXPECT_EQ(zqtest::childNames(*nodes[0]), "NodeHold.a,NodeHold.c,NodeHold.c,NodeHold.c,_NodeHold.d");
            EXPECT_EQ(holds(), "3 1 4 1 ");
        }
        genericAfter.push_back(zqUniqueStrings::GetHoldCount(u"generic"));
    }
    EXPECT_EQ(genericAfter[1], genericAfter[0]);
}

// The comparison above is only as good as the outcomes differ: a few of them, as they must be.
TEST(JsonNodeStream, OutcomesAreWhatTheReaderPromises) {
    EXPECT_EQ(straightToNodes(uR"({"a":1,"a":2} tail)", 0).result, "parse: Duplicate object member token: a");
    EXPECT_EQ(straightToNodes(uR"({"a":[[{}]],"b":#} tail)", 0).result, "scan: Unexpected character in stream: #");
    const ReadOutcome conversion = straightToNodes(uR"({"a":[[{}]],"b":1} tail)", 0);
    EXPECT_EQ(conversion.result, "conversion: A JSON object cannot be an element of an n-dimensional array");
    EXPECT_EQ(conversion.rest, " tail");

    TextSource source(uR"({"c":{"x":1},"l":[{"k":1},[2],{"k":2}],"n":[[1],{"k":3}]})", 3);
    NodeList nodes;
    zqb::json::readObjectIntoNodes(source, nodes);
    ASSERT_EQ(nodes.getSize(), 1u);
    EXPECT_EQ(zqtest::childNames(*nodes[0]), "c,l,l,n");
    EXPECT_EQ(zqtest::namesOf(*nodes[0]->getProperties()), "l,n");
}

}  // namespace

// Truth and null members of nodes the reader made share one value each among all the nodes read;
// a change to one node's property, in place or by a new value, reaches no other node nor any node
// read later, and nodes let go leave the others whole.
TEST(JsonNodeStream, SharedTruthAndNullValuesChangeOnlyWhereChanged) {
    const std::u16string text = uR"({"t":true,"f":false,"n":null,"c":{"t":true}})";
    const auto read = [&] {
        TextSource source(text, 4096);
        NodeList nodes;
        zqb::json::readObjectIntoNodes(source, nodes);
        return nodes[0];
    };
    const auto bytes = [](kestrel::iNode& node) { return kestrel::test::hexText(zqtest::bytesOf(node)); };
    const kestrel::Ptr<kestrel::iNode> first = read();
    const std::string unchanged = bytes(*first);
    {
        const kestrel::Ptr<kestrel::iNode> changed = read();
        kestrel::iPropertyCollection& properties = *changed->getProperties();
        static_cast<kestrel::BooleanValue&>(properties.find(u"t")->getEditableValue()) = false;
        properties.find(u"f")->setValue(1.0);
        properties.find(u"n")->setValue(u"x");
        EXPECT_FALSE(properties.find(u"t")->getValue().getBoolean());
        EXPECT_NE(bytes(*changed), unchanged);
    }
    EXPECT_EQ(bytes(*first), unchanged);
    EXPECT_EQ(bytes(*read()), unchanged);
    EXPECT_TRUE(first->getProperties()->find(u"t")->getValue().getBoolean());
}
