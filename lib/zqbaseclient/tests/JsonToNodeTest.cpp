// JSON objects into data nodes and values: the converter, the array typer and the n-dimensional
// array converter.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "JsonConversion.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/JsonParser.h"
#include "zqbaseclient/JsonToNode.h"
#include "zqbaseclientTestSupport/JsonTextSource.h"

namespace {

using zqb::test::narrow;
using zqb::test::TextSource;

// Reads into an object, so every text handed to this helper has an object at its top level; a test
// that wants a bare array or scalar wraps it in a member and takes it out with memberOf.
cajun::json::Object parse(const std::u16string& text) {
    TextSource source(text);
    cajun::json::Object object;
    cajun::json::Reader::Read(object, source);
    return object;
}

// The element of an object's one member.
cajun::json::Element memberOf(const std::u16string& json) { return parse(json).begin()->element; }

// An Element carries its kind only at run time, so the typer is reached through Accept and the
// adapter. A test that already holds a concrete Boolean or Null calls ProcessElement on the typer
// directly.
void typeElement(CJsonDataTyper& typer, const cajun::json::Element& element) {
    zqb::json::ElementAdapter<CJsonDataTyper> adapter(typer);
    element.Accept(adapter);
}

// The sizes come from the caller and are not worked out here, so they have to match the nesting of
// the element: three rows of two need 3 and then 2. The element is taken by value, which leaves
// the caller's const element untouched by the conversion.
void fillArray(CJsonArrayConverter& converter, cajun::json::Element element,
               const kestrel::Array<unsigned int>& dimensions) {
    converter.ProcessArrayElement(element.ConvertTo<cajun::json::Array>(), dimensions);
}

std::string number(double value) {
    char text[32];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, which fits well within 32 characters. Fixed notation wins unless the exponent form
    // is shorter: 2.0 gives 2, 3000000000 gives 3e+09, and 2147483648 stays as it is. No
    // terminator is written, so the string is built from the end pointer.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Calls item exactly once per index, in rising order. The n-dimensional branch of describe depends
// on this, because its callback ignores the index and advances a state of its own.
template <class Item>
std::string joined(std::uint32_t count, Item item, const char* separator = ",") {
    std::string out;
    for (std::uint32_t i = 0; i < count; ++i) {
        out += (i > 0 ? separator : "") + item(i);
    }
    return out;
}

// A value as its class and content: i:1, d:2.5, s:x, b:true, null, I[..], D[..], S[..], B[..],
// N<count>, V[..] and ND<sizes>[..].
std::string describe(const kestrel::Value& value) {
    // The class is told by comparing tags, and each static_cast below is valid only because the
    // matching tag was checked just before it.
    const kestrel::ClassTag& tag = value.getClassTag();
    kestrel::WideString text;
    if (tag == kestrel::IntegerValue::Tag()) {
        return "i:" + std::to_string(value.getInteger());
    }
    if (tag == kestrel::DoubleValue::Tag()) {
        return "d:" + number(value.getDouble());
    }
    if (tag == kestrel::StringValue::Tag()) {
        value.getString(text);
        return "s:" + narrow(text.c_str());
    }
    if (tag == kestrel::BooleanValue::Tag()) {
        return value.getBoolean() ? "b:true" : "b:false";
    }
    if (tag == kestrel::NullValue::Tag()) {
        return "null";
    }
    if (tag == kestrel::IntegerArrayValue::Tag()) {
        const auto& array = static_cast<const kestrel::IntegerArrayValue&>(value);
        return "I[" +
               joined(array.getSize(), [&](std::uint32_t i) { return std::to_string(array.getIthInteger(i)); }) + "]";
    }
    if (tag == kestrel::DoubleArrayValue::Tag()) {
        const auto& array = static_cast<const kestrel::DoubleArrayValue&>(value);
        return "D[" + joined(array.getSize(), [&](std::uint32_t i) { return number(array.getIthDouble(i)); }) + "]";
    }
    if (tag == kestrel::StringArrayValue::Tag()) {
        const auto& array = static_cast<const kestrel::StringArrayValue&>(value);
        return "S[" + joined(array.getSize(), [&](std::uint32_t i) {
                   array.getIthString(i, text);
                   return narrow(text.c_str());
               }) + "]";
    }
    if (tag == kestrel::BooleanArrayValue::Tag()) {
        const auto& array = static_cast<const kestrel::BooleanArrayValue&>(value);
        return "B[" + joined(array.getSize(), [&](std::uint32_t i) {
                   return std::string(array.getIthBoolean(i) ? "true" : "false");
               }) + "]";
    }
    if (tag == kestrel::NullArrayValue::Tag()) {
        // Items of a null array have no content to tell apart, so the count alone describes it:
        // two nulls give N2.
        return "N" + std::to_string(value.getSize());
    }
    if (tag == kestrel::ValueArrayValue::Tag()) {
        const auto& array = static_cast<const kestrel::ValueArrayValue&>(value);
        // Items may be arrays themselves, so this recurses: [[1,2],3] reads V[I[1,2],i:3].
        return "V[" + joined(array.getSize(), [&](std::uint32_t i) { return describe(array.getIthValue(i)); }) + "]";
    }
    if (tag == kestrel::NDimensionalValueArrayValue::Tag()) {
        const auto& array = static_cast<const kestrel::NDimensionalValueArrayValue&>(value);
        std::string sizes;
        for (std::uint32_t i = 0; i < array.getDimensions().getSize(); ++i) {
            sizes += (i > 0 ? "x" : "") + std::to_string(array.getDimensions()[i]);
        }
        // Row-major: the last index moves fastest.
        const kestrel::Array<unsigned int>& dimensions = array.getDimensions();
        // One counter per dimension, all starting at zero, which together name the cell to read
        // next. The callback below captures it by reference, so it keeps its position from one
        // cell to the next.
        kestrel::Array<unsigned int> index;
        for (std::uint32_t d = 0; d < dimensions.getSize(); ++d) {
            index.add(0);
        }
        // The number of calls is the number of cells, so an array of sizes 1x0 reads no cell and
        // gives ND1x0[].
        return "ND" + sizes + "[" + joined(array.getSize(), [&](std::uint32_t) {
                   const std::string cell = describe(*array.findValueAt(index));
                   // Steps the index like an odometer, after the cell was read. For 2x2 the cells
                   // come as 0,0 then 0,1 then 1,0 then 1,1. The test d-- > 0 lets an unsigned
                   // counter run down to 0 and stop without wrapping into the body.
                   for (std::uint32_t d = index.getSize(); d-- > 0;) {
                       if (++index[d] < dimensions[d]) {
                           break;
                       }
                       // This dimension is used up, so it restarts and the loop carries into the
                       // one before it. After the last cell every counter is back at zero, and
                       // joined makes no further call.
                       index[d] = 0;
                   }
                   return cell;
               }) + "]";
    }
    // A class that has no branch above shows up under its tag's name, so a comparison fails with a
    // readable text instead of matching by accident.
    return std::string("?") + tag.getName();
}

// name{property=value;...}[child,...], children left out when there are none.
std::string describe(const kestrel::iNode& node) {
    // Properties and children are listed in the order the node holds them, so the expected texts
    // fix that order as well as the content.
    const kestrel::iPropertyCollection* properties = node.getProperties();
    std::string out = narrow(node.getName()) + "{" + joined(properties->getSize(), [&](std::uint32_t i) {
                          const kestrel::iProperty* property = properties->get(i);
                          return narrow(property->getName()) + "=" + describe(property->getValue());
                      }, ";") + "}";
    if (node.getNumberOfChildren() > 0) {
        const auto child = [&](std::uint32_t i) { return describe(*node.getChildAt(i)); };
        out += "[" + joined(node.getNumberOfChildren(), child) + "]";
    }
    return out;
}

kestrel::Array<kestrel::Ptr<kestrel::iNode>> convert(const std::u16string& json) {
    const cajun::json::Object object = parse(json);
    CJsonConverter converter;
    converter.ProcessElement(object);
    kestrel::Array<kestrel::Ptr<kestrel::iNode>> nodes;
    // Passing true empties the converter as it hands the roots over. The returned array holds its
    // own references, so the nodes outlive the local converter.
    converter.GetNodeList(nodes, true);
    return nodes;
}

std::string convertAndDescribe(const std::u16string& json) {
    const kestrel::Array<kestrel::Ptr<kestrel::iNode>> nodes = convert(json);
    // An ASSERT macro returns from a void function only, so this one uses EXPECT and goes on. The
    // size is therefore tested again before nodes[0] is touched.
    EXPECT_EQ(nodes.getSize(), 1u);
    return nodes.getSize() == 1 ? describe(*nodes[0]) : std::string("no node");
}

TEST(JsonToNode, MappingTable) {
    const struct {
        const char* what;
        std::u16string json;
        std::string node;
    } cases[] = {
        {"scalars become typed properties", uR"({"a":1,"b":2.5,"c":"x","d":true,"e":null})",
         "generic{a=i:1;b=d:2.5;c=s:x;d=b:true;e=null}"},
        {"integral within 32 bits: integers; beyond or fractional: doubles",
         uR"({"big":3000000000,"two":2.0,"k":1e3,"z":-0.0,"min":-2147483648,"over":2147483648,"inf":-Infinity})",
         "generic{big=d:3e+09;two=i:2;k=i:1000;z=i:0;min=i:-2147483648;over=d:2147483648;inf=d:-inf}"},
        {"an object member is a child named after it", uR"({"b":{"c":true}})", "generic{}[b{c=b:true}]"},
        {"nested objects nest children", uR"({"a":{"b":{"c":1}},"d":2})", "generic{d=i:2}[a{}[b{c=i:1}]]"},
        {"an empty array defines nothing", uR"({"a":[]})", "generic{}"},
        {"an empty inner array adds nothing", uR"({"a":[[],1]})", "generic{a=I[1]}"},
        {"integers", uR"({"a":[1,2]})", "generic{a=I[1,2]}"},
        {"integers then a fraction", uR"({"a":[1,2.5]})", "generic{a=D[1,2.5]}"},
        {"a fraction then an integer", uR"({"a":[2.5,1]})", "generic{a=D[2.5,1]}"},
        {"texts", uR"({"a":["x","y"]})", "generic{a=S[x,y]}"},
        {"booleans", uR"({"a":[true,false]})", "generic{a=B[true,false]}"},
        {"nulls", uR"({"a":[null,null]})", "generic{a=N2}"},
        {"an integer and a text", uR"({"a":[1,"x"]})", "generic{a=V[i:1,s:x]}"},
        {"a null and an integer", uR"({"a":[null,1]})", "generic{a=V[null,i:1]}"},
        {"a boolean and a fraction", uR"({"a":[true,0.5]})", "generic{a=V[b:true,d:0.5]}"},
        {"rectangular: n-dimensional, last index fastest", uR"({"m":[[1,2],[3,4]]})",
         "generic{m=ND2x2[d:1,d:2,d:3,d:4]}"},
        {"three levels", uR"({"m":[[[1],[2]],[[3],[4]]]})", "generic{m=ND2x2x1[d:1,d:2,d:3,d:4]}"},
        {"mixed kinds in a rectangle", uR"({"m":[["a",true],[null,2]]})", "generic{m=ND2x2[s:a,b:true,null,d:2]}"},
        {"one empty row", uR"({"m":[[]]})", "generic{m=ND1x0[]}"},
        {"ragged rows", uR"({"m":[[1,2],[3]]})", "generic{m=V[I[1,2],I[3]]}"},
        {"a row then a scalar", uR"({"m":[[1,2],3]})", "generic{m=V[I[1,2],i:3]}"},
        {"a scalar then a row", uR"({"m":[3,[1,2]]})", "generic{m=V[i:3,I[1,2]]}"},
        {"rows of equal length holding arrays at different depths keep every element",
         uR"({"m":[[1,[2,3]],[4,5]]})", "generic{m=V[V[i:1,I[2,3]],I[4,5]]}"},
        {"a rectangle inside a ragged nest", uR"({"m":[[[1,2],[3,4]],5]})", "generic{m=V[ND2x2[d:1,d:2,d:3,d:4],i:5]}"},
        {"objects in an array are children, not values", uR"({"list":[{"x":1},{"x":2}]})",
         "generic{}[list{x=i:1},list{x=i:2}]"},
        {"an object among scalars", uR"({"m":[1,{"b":2},"x"]})", "generic{m=V[i:1,s:x]}[m{b=i:2}]"},
        {"objects deeper in a ragged nest", uR"({"m":[[{"b":1}],[2,3]]})", "generic{m=V[I[2,3]]}[m{b=i:1}]"},
        {"text up to an escaped NUL", uR"({"s":"ab\u0000cd","n\u0000x":1})", "generic{s=s:ab;n=i:1}"},
        {"a hierarchical name writes into the node it names", uR"({"a":{"x":1},"/a/x":2})", "generic{}[a{x=i:2}]"},
        {"a hierarchical name that finds nothing is a plain name", uR"({"/a/x":2,"a":{"x":1}})",
         "generic{/a/x=i:2}[a{x=i:1}]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convertAndDescribe(c.json), c.node);
    }
}

TEST(JsonToNode, ObjectInsideARectangularNestFails) {
    // Both texts are rectangles, 1x1 and 2x2, and so take the n-dimensional path. That path has no
    // place for a child node, whereas an object in a flat or ragged array is moved out to become a
    // child.
    for (const char16_t* json : {uR"({"m":[[{"x":1}]]})", uR"({"m":[[1,{}],[2,3]]})"}) {
        try {
            convert(json);
            ADD_FAILURE() << "no error";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(narrow(e.what()), "A JSON object cannot be an element of an n-dimensional array");
        }
    }
}

TEST(JsonToNode, ConverterCollectsRootsUntilCleared) {
    CJsonConverter converter;
    converter.ProcessElement(parse(uR"({"a":1})"));
    converter.ProcessElement(parse(uR"({"b":{"c":2}})"));
    kestrel::Array<kestrel::Ptr<kestrel::iNode>> nodes;
    // The list starts with one unrelated node to show that GetNodeList appends: one entry plus two
    // roots makes three, and the roots stand at 1 and 2.
    nodes.add(kestrel::Ptr<kestrel::iNode>(CBaseNode::newInstance()));
    converter.GetNodeList(nodes, false);
    ASSERT_EQ(nodes.getSize(), 3u);
    EXPECT_EQ(describe(*nodes[1]), "generic{a=i:1}");
    EXPECT_EQ(describe(*nodes[2]), "generic{}[b{c=i:2}]");
    // Each root is held by the converter and by the caller.
    EXPECT_EQ(nodes[1]->getRefCount(), 2u);
    // Clearing still hands the roots out once more, so the list grows from three to five, and the
    // added entries point to the same nodes, not to copies.
    converter.GetNodeList(nodes, true);
    ASSERT_EQ(nodes.getSize(), 5u);
    EXPECT_EQ(nodes[3].get(), nodes[1].get());
    // Cleared: the caller's entries are the only references left.
    nodes.resize(3);
    EXPECT_EQ(nodes[1]->getRefCount(), 1u);
    kestrel::Array<kestrel::Ptr<kestrel::iNode>> after;
    converter.GetNodeList(after, true);
    EXPECT_EQ(after.getSize(), 0u);
}

// Reaches the converter's store of a member value.
class MemberStore : public CJsonConverter {
public:
    using CJsonConverter::StoreMemberValue;
};

// Calls the store directly on a tree built by hand, since the read-only flag is set through define
// and the JSON texts in these tests have no way to state it.
TEST(JsonToNode, HierarchicalNameDoesNotGetPastReadOnly) {
    kestrel::Ptr<kestrel::iNode> root(CBaseNode::newInstance());
    kestrel::Ptr<kestrel::iNode> child(CBaseNode::newInstance());
    child->setName(u"a");
    root->appendChild(child.get());
    child->getProperties()->define(u"locked", kestrel::IntegerValue(1), kestrel::MetaDataFlags::ReadOnly);
    child->getProperties()->define(u"open", kestrel::IntegerValue(1), 0);

    // StoreMemberValue receives this owner itself and empties it only when the value was stored.
    // One value object can therefore serve both the refused and the accepted call.
    kestrel::ObjPtr<kestrel::Value> value(kestrel::IntegerValue::newInstance());
    static_cast<kestrel::IntegerValue&>(*value) = 7;
    try {
        MemberStore::StoreMemberValue(*root, kestrel::WideString(u"/a/locked"), value);
        ADD_FAILURE() << "no error";
    } catch (const kestrel::PropertyAccessException& e) {
        EXPECT_EQ(narrow(e.what()), "Read-only property locked cannot be updated");
    }
    // The refused store changed nothing: locked still holds 1, and no property called /a/locked
    // was added to the root instead.
    EXPECT_EQ(describe(*child), "a{locked=i:1;open=i:1}");
    // The refused value stays with the caller.
    ASSERT_NE(value.get(), nullptr);
    MemberStore::StoreMemberValue(*root, kestrel::WideString(u"/a/open"), value);
    EXPECT_EQ(value.get(), nullptr);
    EXPECT_EQ(describe(*child), "a{locked=i:1;open=i:7}");
    EXPECT_EQ(describe(*root), "generic{}[a{locked=i:1;open=i:7}]");
}

TEST(JsonToNode, ScalarWithoutAnOpenLevelFails) {
    CJsonConverter converter;
    try {
        // A scalar needs an object or array around it to be stored in, and here none was opened
        // before it.
        converter.ProcessElement(cajun::json::Number(1));
        ADD_FAILURE() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Stack is empty");
    }
}

// ---- Typing

TEST(JsonDataTyper, DescriptionsDimensionsAndPrintedTypes) {
    // In the printed type each array level gives an a and its length, followed by one letter for
    // the elements. In a two-level rectangle an integer and a fraction widen to d, but nested rows
    // one level deeper must agree exactly, so [[3],[4.5]] beside [[1],[2]] ends as a2v without
    // dimensions.
    const struct {
        const char* what;
        std::u16string json;
        std::string printed;
        std::string dimensions;
        int valueType;
        int elementType;
    } cases[] = {
        {"integers and a fraction in a rectangle", u"[[1,2],[3.5,4]]", "a2a2d", "2x2", 1, 3},
        {"an integer and a text", u"[1,\"x\"]", "a2v", "", 1, 9},
        {"rows of different lengths", u"[[1],[2,3]]", "a2v", "", 1, 9},
        {"empty", u"[]", "a00", "", 1, 6},
        {"one empty row", u"[[]]", "a1a00", "1x0", 1, 6},
        {"a mixed first row stays mixed", u"[[1,\"x\"],[2,3]]", "a2a2v", "2x2", 1, 9},
        {"a mixed second row is not seen", u"[[2,3],[1,\"x\"]]", "a2a2i", "2x2", 1, 4},
        {"flat arrays are never n-dimensional", u"[1,2,3]", "a3i", "", 1, 4},
        {"three levels", u"[[[1],[2]],[[3],[4]]]", "a2a2a1i", "2x2x1", 1, 4},
        {"deeper levels must match exactly", u"[[[1],[2]],[[3],[4.5]]]", "a2v", "", 1, 9},
        {"objects", u"[{},{\"a\":1}]", "a2o", "", 1, 7},
        {"an object", u"{}", "o", "", 7, 7},
        {"a text", u"\"x\"", "s", "", 8, 8},
        {"an integer", u"-7", "i", "", 4, 4},
        {"a fraction", u"0.5", "d", "", 3, 3},
        {"beyond 32 bits", u"4294967296", "d", "", 3, 3},
        {"a boolean", u"false", "b", "", 2, 2},
        {"a null", u"null", "0", "", 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const cajun::json::Element element = memberOf(u"{\"e\":" + c.json + u"}");
        CJsonDataTyper typer;
        typeElement(typer, element);
        kestrel::WideString printed;
        typer.PrintValueType(printed);
        EXPECT_EQ(narrow(printed.c_str()), c.printed);
        kestrel::Array<unsigned int> dimensions;
        // A leftover entry shows that the call empties the list even when it answers false;
        // otherwise the sizes would read 99 where none are expected.
        dimensions.add(99);
        EXPECT_EQ(typer.GetArrayDimensions(dimensions), !c.dimensions.empty());
        std::string sizes;
        for (std::uint32_t i = 0; i < dimensions.getSize(); ++i) {
            sizes += (i > 0 ? "x" : "") + std::to_string(dimensions[i]);
        }
        EXPECT_EQ(sizes, c.dimensions);
        EXPECT_EQ(typer.GetValueType(), c.valueType);
        EXPECT_EQ(typer.GetArrayElementType(), c.elementType);
    }
}

TEST(JsonDataTyper, TypesOneElementOnly) {
    CJsonDataTyper typer;
    EXPECT_EQ(typer.GetValueType(), CJsonDataTyper::VALUE_TYPE_NONE);
    EXPECT_EQ(typer.GetArrayElementType(), CJsonDataTyper::VALUE_TYPE_NONE);
    typer.ProcessElement(cajun::json::Boolean(true));
    try {
        typer.ProcessElement(cajun::json::Null());
        ADD_FAILURE() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "Data typer parsing error.");
    }
    // The refused second element leaves the type of the first in place.
    EXPECT_EQ(typer.GetValueType(), CJsonDataTyper::VALUE_TYPE_BOOLEAN);
}

TEST(JsonArrayConverter, FillsInDocumentOrderAndRefusesObjects) {
    const cajun::json::Element element = memberOf(uR"({"m":[[1,"a"],[true,null],[2.5,3]]})");
    kestrel::Array<unsigned int> dimensions;
    dimensions.add(3);
    dimensions.add(2);
    CJsonArrayConverter converter;
    fillArray(converter, element, dimensions);
    // Detaching passes ownership to the caller, so the ObjPtr has to take it. The converter then
    // holds nothing, and a second detach answers null.
    kestrel::ObjPtr<kestrel::Value> value(converter.DetachArrayValue());
    ASSERT_NE(value.get(), nullptr);
    EXPECT_EQ(describe(*value), "ND3x2[d:1,s:a,b:true,null,d:2.5,d:3]");
    EXPECT_EQ(converter.DetachArrayValue(), nullptr);

    const cajun::json::Element withObject = memberOf(uR"({"m":[[1,{}]]})");
    // The list still holds 3 and 2 from the first nest, so it is emptied before the sizes 1 and 2
    // are added. The same converter is used again after its value was detached.
    dimensions.resize(0);
    dimensions.add(1);
    dimensions.add(2);
    try {
        fillArray(converter, withObject, dimensions);
        ADD_FAILURE() << "no error";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(narrow(e.what()), "A JSON object cannot be an element of an n-dimensional array");
    }
}

}  // namespace
