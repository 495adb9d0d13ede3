// The arrays of the message layer: their XML forms at the edges (null items, empty and missing
// blocks, short arrays), Resize, item access and the text setters.
#include <cstring>
#include <string>

#include "DataClassMessages.h"
#include "Farwire2/SoapUtils.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::raised;

const std::string kOutOfBounds = "Array index out of bounds";

TEST(ArrayTypes, TextArraysAtTheEdgesOfTheirForm) {
    DataContext context;
    // A null middle text is left out; the next item says where it belongs.
    StringArray three;
    three.soap = context.get();
    three.Resize(3);
    three.SetValue("a", 0);
    three.SetValue("c", 2);
    EXPECT_EQ(writeRecord(three),
              "<record xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[3]\"><item>a</item>"
              "<item SOAP-ENC:position=\"[2]\">c</item></record>");
    StringArray reread;
    ASSERT_EQ(readRecord(context.get(), reread, writeRecord(three)), SOAP_OK);
    ASSERT_EQ(reread.__size, 3);
    EXPECT_STREQ(reread[0], "a");
    EXPECT_EQ(reread[1], nullptr);
    EXPECT_STREQ(reread[2], "c");

    // A block with no items is an empty array; no block at all is left out like a null member.
    vlt__JobErrors errors;
    errors.soap_default(context.get());
    StringArray empty;
    empty.soap = context.get();
    empty.__ptr = static_cast<char**>(soap_malloc(context.get(), sizeof(char*)));
    errors.errors = &empty;
    StringArray blockless;
    errors.componentIDs = &blockless;
    blockless.__size = 2;
    EXPECT_EQ(writeRecord(errors),
              "<record><errors xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[0]\"></errors></record>");
}

// A byte block without a block is left out like a null member, whatever its count; in an array the
// next block says where it belongs.
TEST(ArrayTypes, AByteBlockWithoutABlockIsLeftOut) {
    DataContext context;
    unsigned char bytes[] = {0, 1};
    xsd__base64Binary blockless;
    blockless.__size = 3;
    vlt__JobInfoDetail detail;
    detail.soap_default(context.get());
    detail.protocolXML = &blockless;
    EXPECT_EQ(writeRecord(detail), "<record></record>");

    Base64BinaryArray blocks;
    blocks.soap = context.get();
    blocks.Resize(2);
    blocks[1].__ptr = bytes;
    blocks[1].__size = 2;
    EXPECT_EQ(writeRecord(blocks),
              "<record xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:base64Binary[2]\">"
              "<item SOAP-ENC:position=\"[1]\">AAE=</item></record>");
}

TEST(ArrayTypes, AShortArrayKeepsItsDeclaredCount) {
    DataContext context;
    IntArray numbers;
    ASSERT_EQ(readRecord(context.get(), numbers,
                         "<record SOAP-ENC:arrayType=\"xsd:int[4]\"><item>7</item><item>8</item></record>"),
              SOAP_OK);
    ASSERT_EQ(numbers.__size, 4);
    EXPECT_EQ(numbers[0], 7);
    EXPECT_EQ(numbers[1], 8);
    EXPECT_EQ(numbers[2], 0);
    EXPECT_EQ(numbers[3], 0);
    // An item placed past the declared count fails the read.
    IntArray beyond;
    EXPECT_EQ(readRecord(context.get(), beyond,
                         "<record SOAP-ENC:arrayType=\"xsd:int[3]\"><item>1</item><item SOAP-ENC:position=\"[5]\">2"
                         "</item></record>"),
              SOAP_IOB);
}

TEST(ArrayTypes, ItemAccessIsBoundedOnEveryArray) {
    DataContext context;
    StringArray texts;
    IntArray numbers;
    NameValuePairArray pairs;
    JobArray jobs;
    xsd__base64Binary bytes;
    FileDataArray files;
    ServerConfigDetailArray details;
    for (auto* array : {&texts.soap, &numbers.soap, &pairs.soap, &jobs.soap, &bytes.soap, &files.soap, &details.soap}) {
        *array = context.get();
    }
    // Index 0 of an array without a block is out of bounds too.
    EXPECT_EQ(raised([&] { (void)texts[0]; }), kOutOfBounds);
    texts.Resize(2);
    numbers.Resize(2);
    pairs.Resize(2);
    jobs.Resize(2);
    bytes.Resize(2);
    files.Resize(2);
    details.Resize(2);
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(raised([&] { (void)texts[index]; }), kOutOfBounds);
        EXPECT_EQ(raised([&] { (void)numbers[index]; }), kOutOfBounds);
        EXPECT_EQ(raised([&] { (void)pairs[index]; }), kOutOfBounds);
        EXPECT_EQ(raised([&] { (void)jobs[index]; }), kOutOfBounds);
        EXPECT_EQ(raised([&] { (void)bytes[index]; }), kOutOfBounds);
        EXPECT_EQ(raised([&] { (void)files[index]; }), kOutOfBounds);
        EXPECT_EQ(raised([&] { (void)details[index]; }), kOutOfBounds);
    }
    EXPECT_EQ(raised([&] { (void)texts[1]; }), "");
    EXPECT_EQ(raised([&] { (void)details[1]; }), "");
}

TEST(ArrayTypes, ResizeKeepsTheFirstItems) {
    DataContext context;
    StringArray texts;
    texts.soap = context.get();
    texts.Resize(3);
    for (int i = 0; i < 3; ++i) {
        texts.SetValue(std::to_string(i).c_str(), i);
    }
    char* const kept = texts[0];
    texts.Resize(3);  // the same count changes nothing
    EXPECT_EQ(texts[0], kept);
    texts.Resize(2);
    ASSERT_EQ(texts.__size, 2);
    EXPECT_STREQ(texts[1], "1");
    texts.Resize(4);
    EXPECT_STREQ(texts[1], "1");
    EXPECT_EQ(texts[3], nullptr);

    xsd__base64Binary bytes;
    bytes.soap = context.get();
    bytes.Resize(10);
    for (int i = 0; i < 10; ++i) {
        bytes[i] = static_cast<unsigned char>(i);
    }
    bytes.Resize(4);
    ASSERT_EQ(bytes.GetSize(), 4);
    EXPECT_EQ(bytes[3], 3);
    bytes.Resize(16);
    EXPECT_EQ(bytes[3], 3);

    FileDataArray files;
    files.soap = context.get();
    files.Resize(3);
    files[1].name = const_cast<char*>("b");
    files[1].isFolder = true;
    files.Resize(2);
    EXPECT_STREQ(files[1].name, "b");
    EXPECT_TRUE(files[1].isFolder);
    files.Resize(4);
    EXPECT_STREQ(files[1].name, "b");
    EXPECT_EQ(files[3].name, nullptr);

    // A job list is resized once, while it is empty.
    JobArray jobs;
    jobs.soap = context.get();
    jobs.Resize(2);
    EXPECT_EQ(raised([&] { jobs.Resize(3); }), "Need to fix resize");
    EXPECT_EQ(jobs.__size, 2);
}

TEST(ArrayTypes, TheSecondGenerationParameterArraysOnlyGrowFromEmpty) {
    const std::string refusal =
        "called vlt__ParameterInfo2 &vlt__ParameterInfo2::operator=(const vlt__ParameterInfo2 &parameterInfo)";
    DataContext context;
    ParameterInfoArray2 parameters;
    parameters.soap = context.get();
    parameters.Resize(3);
    ASSERT_EQ(parameters.__size, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parameters[i].name, nullptr);
        EXPECT_EQ(parameters[i].soap, context.get());
    }
    vlt__ParameterInfo2* const block = parameters.__ptr;
    EXPECT_EQ(raised([&] { parameters.Resize(5); }), refusal);
    EXPECT_EQ(raised([&] { parameters.Resize(2); }), refusal);
    EXPECT_EQ(raised([&] { parameters.Resize(3); }), "");
    EXPECT_EQ(parameters.__ptr, block);
    EXPECT_EQ(parameters.__size, 3);

    ValidateParametersArray results;
    results.soap = context.get();
    results.Resize(1);
    EXPECT_EQ(raised([&] { results.Resize(2); }),
              "Called vlt__ValidateParametersInfo &vlt__ValidateParametersInfo::operator=(const "
              "vlt__ValidateParametersInfo)");
    EXPECT_EQ(results.__size, 1);
}

TEST(ArrayTypes, TheListsOfAParameterRecordAreMadeOnce) {
    DataContext context;
    vlt__ParameterInfo parameter;
    parameter.soap = context.get();
    parameter.ResizeValues(2);
    ASSERT_NE(parameter.values, nullptr);
    EXPECT_EQ(parameter.values->__size, 2);
    StringArray* const values = parameter.values;
    EXPECT_EQ(raised([&] { parameter.ResizeValues(3); }), "ResizeValues only creates new objects");
    EXPECT_EQ(parameter.values, values);
    parameter.ResizeLegalValues(1);
    EXPECT_EQ(raised([&] { parameter.ResizeLegalValues(1); }), "ResizeLegalValues only creates new objects");

    vlt__ParameterInfo2 second;
    second.soap = context.get();
    second.ResizeMembers(1);
    EXPECT_EQ(raised([&] { second.ResizeMembers(1); }), "ResizeMembers only creates new objects");
}

TEST(ArrayTypes, TextsAreStoredAsUtf8) {
    DataContext context;
    StringArray texts;
    texts.soap = context.get();
    texts.Resize(3);
    texts.SetValue(u"\u00e9\u20ac", 0);
    texts.SetValue(static_cast<const char16_t*>(nullptr), 1);
    texts.SetValue(static_cast<const char*>(nullptr), 2);
    EXPECT_STREQ(texts.GetValue(0), "\xc3\xa9\xe2\x82\xac");
    EXPECT_STREQ(texts.GetValue(1), "");
    EXPECT_STREQ(texts.GetValue(2), "");

    vlt__ParameterInfo parameter;
    parameter.soap = context.get();
    parameter.SetHelp(nullptr);
    parameter.SetName("n");
    EXPECT_STREQ(parameter.GetHelp(), "");
    EXPECT_STREQ(parameter.GetName(), "n");
}

TEST(ArrayTypes, NumberArraysFromTexts) {
    DataContext context;
    StringArray texts;
    texts.soap = context.get();
    texts.Resize(3);
    texts.SetValue(" 12 ", 0);
    texts.SetValue("-3", 2);
    IntArray numbers;
    numbers.soap = context.get();
    numbers = texts;
    ASSERT_EQ(numbers.__size, 3);
    EXPECT_EQ(numbers[0], 12);
    EXPECT_EQ(numbers[1], 0);
    EXPECT_EQ(numbers[2], -3);
    BooleanArray flags;
    flags.soap = context.get();
    flags = texts;
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    // A texts array without a block empties the numbers.
    numbers = StringArray();
    EXPECT_EQ(numbers.__ptr, nullptr);
    EXPECT_EQ(numbers.__size, 0);
}

// A copied text array holds a text in every slot: a null item of the source becomes an empty text.
TEST(ArrayTypes, ACopiedNullTextIsAnEmptyText) {
    DataContext context;
    StringArray source;
    source.soap = context.get();
    source.Resize(3);
    source.SetValue("a", 0);
    source.SetValue("c", 2);
    StringArray copy;
    copy.soap = context.get();
    copy = source;
    ASSERT_EQ(copy.__size, 3);
    EXPECT_STREQ(copy[0], "a");
    ASSERT_NE(copy[1], nullptr);
    EXPECT_STREQ(copy[1], "");
    EXPECT_STREQ(copy[2], "c");
    EXPECT_NE(copy[0], source[0]);
    EXPECT_EQ(source[1], nullptr);
}

TEST(ArrayTypes, PairsAreCopiedOnlyIntoAContext) {
    DataContext context;
    NameValuePairArray source;
    source.soap = context.get();
    source.Resize(1);
    source[0].name = SoapUtils::CopyString(context.get(), "k");
    // Without a context there is nowhere to copy to.
    NameValuePairArray loose;
    loose = source;
    EXPECT_EQ(loose.__ptr, nullptr);
    EXPECT_EQ(loose.__size, 0);

    // A pair without values leaves the target's own values in place.
    vlt__NameValuePair target;
    target.soap = context.get();
    StringArray ownValues;
    target.values = &ownValues;
    target = source[0];
    EXPECT_STREQ(target.name, "k");
    EXPECT_NE(target.name, source[0].name);
    EXPECT_EQ(target.values, &ownValues);
}

}  // namespace
}  // namespace Farwire2Test
