// The component XML reader and the document helpers: the fixtures read and written back byte for
// byte, each argument form of the layout, metadata, passwords, references, the refusals with their
// exact texts and the version gate of protocol wrappers.
#include "Xylem/XMLComponentEventHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "XmlReadSupport.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLContext.h"
#include "Xylem/XMLDocumentHelpers.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/AuthUtils.h"

namespace {

using kestrel::Array;
using kestrel::CComponentInfo;
using kestrel::CountedObject;
using kestrel::CXMLReaderFunctions;
using kestrel::CXMLWriterFunctions;
using kestrel::iComponentInfo;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::Ptr;
using kestrel::WideString;
using xmltest::bytesOf;
using xmltest::narrow;

// Read in binary mode, so the line ends arrive unchanged and can be compared byte for byte. A file
// that cannot be opened gives an empty string, which the callers check for.
std::string fileText(const std::string& name) {
    std::ifstream in(std::filesystem::path(XYLEM_TEST_DATA) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string textOf(const Array<unsigned char>& bytes) {
    // The address of the first element may only be taken when there is one, so an empty array is
    // handled apart.
    return bytes.getSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

// A reader that resolves nothing, so that documents read without a component database.
kestrel::ObjPtr<CXMLReaderFunctions> plainReader() {
    // The parameter collections come from zqParser by tag: naming its class keeps it in the program.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    auto reader = xmltest::newReader();
    // The default flags ask for a provider even when a document holds no reference, so without
    // this call each read in these tests would be refused.
    reader->SetReferenceResolutionHandling(0, nullptr);
    return reader;
}

// The result may be null without any exception: a wrapper that names no class is passed over and
// makes no object. Tests that go on to use the object therefore check it first or read a document
// known to make one.
Ptr<CountedObject> readObject(CXMLReaderFunctions& reader, const std::string& xml) {
    Ptr<CountedObject> object;
    reader.ReadXMLFromBuffer(bytesOf(xml), object, false, true, nullptr);
    return object;
}

// The reader is a temporary that ends with this statement. The object lives on through the
// returned Ptr.
Ptr<CountedObject> readObject(const std::string& xml) { return readObject(*plainReader(), xml); }

// A new writer for each call, so two objects are compared by their texts alone and nothing is
// carried from one writing to the next.
std::string written(const CountedObject* object) {
    CXMLWriterFunctions writer;
    Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, object, false, nullptr);
    return textOf(bytes);
}

// The first message of the read's failure, "" when it succeeded.
std::string refusal(CXMLReaderFunctions& reader, const std::string& xml) {
    try {
        readObject(reader, xml);
        return "";
    } catch (const kestrel::Exception& e) {
        // Only kestrel's exceptions are turned into text; one of another type passes through and
        // fails the test by itself.
        return narrow(e.getErrorMessage(0));
    }
}

std::string refusal(const std::string& xml) { return refusal(*plainReader(), xml); }

// The pointer is borrowed from the object, so the Ptr has to be kept in a variable for as long as
// the component is used.
iComponentInfo* componentOf(const Ptr<CountedObject>& object) {
    return static_cast<iComponentInfo*>(object->getAs(iComponentInfo::Tag()));
}

// A component document holding the given "vlt:component" content.
std::string componentDocument(const std::string& content, const std::string& componentAttributes = "") {
    // componentAttributes is put directly behind the name's closing quote, so it has to begin with
    // a space, as in the reference tests.
    return "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"c\"" + componentAttributes + ">" + content +
           "</vlt:component></vlt:data>";
}

iParameter* argumentOf(iComponentInfo* component, const char16_t* name) { return component->findParameter(name); }

std::string valueOf(const iParameter* argument) {
    // The description names the value's class, which tells a scalar "StringValue:x" from a
    // one-element "StringArrayValue[StringValue:x]".
    return xmltest::describe(static_cast<const iProperty*>(argument->getAs(iProperty::Tag()))->getRawValue());
}

TEST(XMLComponentReader, FixturesReadBackToTheSameBytes) {
    for (const char* name : {"Component.xml", "Protocol.xml", "PropertyList.xml", "ProtocolNested.xml",
                             "ComponentFirstFormUpgraded.xml"}) {
        const std::string fixture = fileText(name);
        ASSERT_FALSE(fixture.empty()) << name;
        const Ptr<CountedObject> object = readObject(fixture);
        ASSERT_NE(object.get(), nullptr) << name;
        // The comparison is of bytes, so a fixture has to be in exactly the layout the writer
        // produces, white space and attribute order included. An edit by hand in another layout
        // fails here although it reads well.
        EXPECT_EQ(written(object.get()), fixture) << name << " written back differs";
    }
}

TEST(XMLComponentReader, ArgumentFormsOfTheLayout) {
    struct Case {
        const char* argument;  // one "vlt:arg" element
        int flags;
        const char* value;  // the raw value described
        const char* proves;
    };
    // The flags can be followed by their bits. A bare name gives 0x07; multi="false" takes away
    // 0x04 and leaves 0x03; hiding adds 0x08 and gives 0x0F. An argument that is never shown,
    // optional and single keeps just 0x08, so "nevershow" clears a bit that "Hidden" leaves set.
    const Case cases[] = {
        {R"(<vlt:arg name="a"/>)", 0x07, "StringValue:", "only a name: required, multi, visible, no value"},
        {R"(<vlt:arg name="a" visibility="Hidden"/>)", 0x0F, "StringValue:", "a visibility word in any case"},
        {R"(<vlt:arg name="a" visibility="nevershow" required="false" multi="FALSE"/>)", 0x08, "StringValue:",
         "never shown, optional, single"},
        {R"(<vlt:arg name="a" visibility="secret"/>)", 0x07, "StringValue:", "an unknown word leaves visible"},
        {R"(<vlt:arg name="a" visible="false"/>)", 0x0F, "StringValue:", "the older attribute hides"},
        {R"(<vlt:arg name="a" multi="false"><vlt:value>x</vlt:value></vlt:arg>)", 0x03, "StringValue:x",
         "one value, not multi: a scalar"},
        {R"(<vlt:arg name="a"><vlt:value>x</vlt:value></vlt:arg>)", 0x07, "StringArrayValue[StringValue:x]",
         "one value, multi: a one-element array"},
        {R"(<vlt:arg name="a" multi="false"><vlt:legalval>x</vlt:legalval></vlt:arg>)", 0x03, "StringArrayValue[]",
         "legal values without values: an empty array"},
        {R"(<vlt:arg name="a"><vlt:legalval selected="TRUE">x</vlt:legalval><vlt:value>y</vlt:value></vlt:arg>)", 0x07,
         "StringArrayValue[StringValue:x|StringValue:y]", "a selected legal value is a value, in document order"},
        {R"(<vlt:arg name="a"><vlt:value>x</vlt:value></vlt:arg><vlt:arg name="a" multi="false"><vlt:value>y</vlt:value></vlt:arg>)",
         0x03, "StringValue:y", "an argument read again takes the later value, of the later form"},
        {R"(<vlt:arg name="a" multi="false"><vlt:value>x</vlt:value></vlt:arg><vlt:arg name="a"/>)", 0x07,
         "StringValue:", "an argument read again without values is emptied"},
    };
    for (const Case& k : cases) {
        const Ptr<CountedObject> object = readObject(componentDocument(k.argument));
        const iParameter* argument = argumentOf(componentOf(object), u"a");
        ASSERT_NE(argument, nullptr) << k.proves;
        EXPECT_EQ(argument->getFlags(), k.flags) << k.proves;
        EXPECT_EQ(valueOf(argument), k.value) << k.proves;
        // No row gives a type, so each argument has the default one. The raw values stay the
        // strings that were read: "x" is kept as text although the type is LongType.
        EXPECT_EQ(kestrel::test::narrow(argument->getType()), "LongType") << k.proves;
    }
}

// The reader hands an argument's attributes to its reader as the parser gives them, where a helper
// that an adaptor drives hands them widened: both read the same argument. Each row is one
// "vlt:arg"'s attributes, read both ways into a component that is then written out.
TEST(XMLComponentReader, AnArgumentReadsAlikeFromTheParsersAttributesAndFromWidenedOnes) {
    using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;
    struct Case {
        Attributes attributes;
        const char* proves;
    };
    // The attributes are kept as an ordered list and not as a map, because the order counts: where
    // "visibility" and "visible" both occur, the later one decides.
    const Case cases[] = {
        {{{u"name", u"a"}, {u"type", u"StringType"}, {u"required", u"true"}, {u"visibility", u"visible"},
          {u"multi", u"true"}},
         "the layout's attributes as the writer writes them"},
        {{{u"name", u"a"}, {u"required", u"FALSE"}, {u"visibility", u"NeverShow"}, {u"multi", u"False"},
          {u"expanded", u"TRUE"}, {u"legalvalsenforced", u"false"}},
         "words in any case, and no type: the default one"},
        {{{u"name", u"a"}, {u"type", u"urlstringtype"}, {u"visible", u"FALSE"}}, "the URL type, the older attribute"},
        {{{u"name", u"a"}, {u"visibility", u"hidden"}, {u"visible", u"true"}}, "the later of two visibilities"},
        {{{u"name", u"a"}, {u"implbase", u"{1-2}"}, {u"uimpl", u"true"}, {u"ref", u"other"}},
         "implementation, user implementation and reference"},
        {{{u"name", u"a"}, {u"extra", u"x"}, {u"über", u"wért 😀"}},
         "attributes the layout does not list become metadata, beyond ASCII too"},
        {{{u"name", u"Größe €"}, {u"type", u"Tüpe"}, {u"required", u"trüe"}},
         "a name, a type and a word beyond ASCII"},
        {{{u"name", u"vlt:arg"}, {u"type", u""}, {u"visibility", u""}}, "empty texts"},
    };
    for (const Case& k : cases) {
        // Each row is put together twice in one loop: as XML text in UTF-8 for the parser, and as
        // two parallel lists of wide names and values for the helper. Entry i of one list belongs
        // to entry i of the other.
        std::string argument = "<vlt:arg";
        kestrel::XMLAttributes names;
        kestrel::XMLAttributes values;
        for (const auto& [name, value] : k.attributes) {
            kestrel::NarrowString name8;
            kestrel::NarrowString value8;
            kestrel::util::ConvertStringtoUTF8(name.c_str(), name8, -1, false);
            kestrel::util::ConvertStringtoUTF8(value.c_str(), value8, -1, false);
            // An empty value may come back from the conversion as a null pointer, which must not
            // be appended to a string. The text goes in without escaping, so the rows must not
            // hold an ampersand, a quote or an angle bracket.
            argument += std::string(" ") + name8.c_str() + "=\"" + (value8.c_str() != nullptr ? value8.c_str() : "") + "\"";
            names.add(WideString(name.c_str()));
            values.add(WideString(value.c_str()));
        }
        argument += "/>";
        const Ptr<CountedObject> read = readObject(componentDocument(argument));
        ASSERT_NE(read.get(), nullptr) << k.proves;

        // The same events through the component helper's own stack, as an adaptor hands them on.
        kestrel::XMLContext context;
        // As with the plain reader, the context must be told not to resolve references, since no
        // provider is given.
        context.SetReferenceResolutionHandling(0, nullptr);
        kestrel::ObjPtr<kestrel::CXMLHelperComponent> helper(kestrel::CXMLHelperComponent::newInstance());
        kestrel::XMLAttributes dataNames;
        kestrel::XMLAttributes dataValues;
        dataNames.add(WideString(u"object"));
        dataValues.add(WideString(u"Veltrane.Filter"));
        kestrel::XMLAttributes componentNames;
        kestrel::XMLAttributes componentValues;
        componentNames.add(WideString(u"name"));
        componentValues.add(WideString(u"c"));
        const kestrel::XMLAttributes none;
        // The root element goes to start and the ones inside it to startElement. The ends follow
        // in reverse order, because the helper keeps a stack of the open elements.
        helper->start(&context, u"vlt:data", dataNames, dataValues);
        helper->startElement(&context, u"vlt:component", componentNames, componentValues);
        helper->startElement(&context, u"vlt:arg", names, values);
        helper->endElement(&context, u"vlt:arg");
        helper->endElement(&context, u"vlt:component");
        // The object is available as soon as the component element has ended; the end of the root
        // element is not needed for it.
        ASSERT_NE(context.GetCountedObject(), nullptr) << k.proves;
        // Both objects are compared through the writer, so a difference in whatever it writes out
        // shows, without a check for each property.
        EXPECT_EQ(written(context.GetCountedObject()), written(read.get())) << k.proves;
    }
}

// The same for the elements inside an argument: its text elements are started from the parser's
// attributes, its metadata from widened ones, and both read the argument as an adaptor's helper
// does. Each row is one argument's children; the legal values' output types are compared too.
TEST(XMLComponentReader, AnArgumentsChildrenReadAlikeFromTheParsersAttributesAndFromWidenedOnes) {
    using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;
    struct Child {
        std::u16string tag;
        Attributes attributes;
        std::u16string text;
    };
    struct Case {
        std::vector<Child> children;
        const char* proves;
    };
    const Case cases[] = {
        {{{u"vlt:help", {}, u"Help"}, {u"vlt:value", {}, u"1"}, {u"vlt:value", {}, u"2"}}, "help and values"},
        {{{u"vlt:legalval", {{u"selected", u"TRUE"}}, u"a"},
          {u"vlt:legalval", {{u"selected", u"false"}}, u"b"},
          {u"vlt:legalval", {{u"selected", u"trüe"}, {u"other", u"x"}}, u"c"},
          {u"vlt:legalval", {}, u"d"}},
         "selected in any case, a word beyond ASCII, an attribute it does not know"},
        {{{u"vlt:legalval", {{u"type", u"IntegerType"}, {u"selected", u"true"}}, u"n"},
          {u"vlt:legalval", {{u"type", u"DoubleType"}}, u"x"}},
         "typed legal values name their outputs' types"},
        {{{u"vlt:member", {}, u"m1"},
          {u"vlt:validscript", {}, u"v"},
          {u"vlt:enabledscript", {}, u"e"},
          {u"vlt:legalvalscript", {}, u"l"}},
         "members and scripts"},
        {{{u"vlt:metadata", {{u"name", u"k"}, {u"type", u"StringType"}}, u"meta"}, {u"vlt:value", {}, u"after"}},
         "metadata, then a text element"},
        {{{u"vlt:unknown", {{u"a", u"b"}}, u"ignored"}, {u"vlt:value", {}, u"kept"}}, "an element it does not know"},
    };
    // The same null check as for the attributes: an empty text may convert to a null pointer,
    // which std::string must not be built from.
    const auto utf8 = [](const std::u16string& text) {
        kestrel::NarrowString narrow8;
        kestrel::util::ConvertStringtoUTF8(text.c_str(), narrow8, -1, false);
        return std::string(narrow8.c_str() != nullptr ? narrow8.c_str() : "");
    };
    for (const Case& k : cases) {
        // The argument's own attributes are the same in each row and are repeated for the helper
        // in argumentNames and argumentValues. The two places have to be changed together, or the
        // results differ for a reason that has nothing to do with the children.
        std::string argument = "<vlt:arg name=\"a\" type=\"StringType\" multi=\"true\">";
        for (const Child& child : k.children) {
            argument += "<" + utf8(child.tag);
            for (const auto& [name, value] : child.attributes) {
                argument += " " + utf8(name) + "=\"" + utf8(value) + "\"";
            }
            argument += ">" + utf8(child.text) + "</" + utf8(child.tag) + ">";
        }
        argument += "</vlt:arg>";
        const Ptr<CountedObject> read = readObject(componentDocument(argument));
        ASSERT_NE(read.get(), nullptr) << k.proves;

        kestrel::XMLContext context;
        context.SetReferenceResolutionHandling(0, nullptr);
        kestrel::ObjPtr<kestrel::CXMLHelperComponent> helper(kestrel::CXMLHelperComponent::newInstance());
        kestrel::XMLAttributes dataNames;
        kestrel::XMLAttributes dataValues;
        dataNames.add(WideString(u"object"));
        dataValues.add(WideString(u"Veltrane.Filter"));
        kestrel::XMLAttributes componentNames;
        kestrel::XMLAttributes componentValues;
        componentNames.add(WideString(u"name"));
        componentValues.add(WideString(u"c"));
        kestrel::XMLAttributes argumentNames;
        kestrel::XMLAttributes argumentValues;
        for (const auto& [name, value] : Attributes{{u"name", u"a"}, {u"type", u"StringType"}, {u"multi", u"true"}}) {
            argumentNames.add(WideString(name.c_str()));
            argumentValues.add(WideString(value.c_str()));
        }
        helper->start(&context, u"vlt:data", dataNames, dataValues);
        helper->startElement(&context, u"vlt:component", componentNames, componentValues);
        helper->startElement(&context, u"vlt:arg", argumentNames, argumentValues);
        for (const Child& child : k.children) {
            // New lists for each child, so the attributes of one do not reach the next.
            kestrel::XMLAttributes names;
            kestrel::XMLAttributes values;
            for (const auto& [name, value] : child.attributes) {
                names.add(WideString(name.c_str()));
                values.add(WideString(value.c_str()));
            }
            helper->startElement(&context, child.tag.c_str(), names, values);
            // The text is handed over in one piece between start and end, where the parser may
            // deliver it in several. The result has to be the same.
            helper->characters(&context, child.text.c_str());
            helper->endElement(&context, child.tag.c_str());
        }
        helper->endElement(&context, u"vlt:arg");
        helper->endElement(&context, u"vlt:component");
        ASSERT_NE(context.GetCountedObject(), nullptr) << k.proves;
        EXPECT_EQ(written(context.GetCountedObject()), written(read.get())) << k.proves;
        const auto* widened = static_cast<const iComponentInfo*>(context.GetCountedObject()->getAs(iComponentInfo::Tag()));
        const iComponentInfo* raw = componentOf(read);
        for (const Child& child : k.children) {
            if (child.tag == u"vlt:legalval") {
                // Whether a type is known is compared first, and the type itself is asked for only
                // where there is one. A type recorded on just one side already fails in this
                // check.
                EXPECT_EQ(raw->hasOutputClassTag(child.text.c_str()), widened->hasOutputClassTag(child.text.c_str()))
                    << k.proves;
                if (widened->hasOutputClassTag(child.text.c_str())) {
                    EXPECT_EQ(raw->getOutputClassTag(child.text.c_str()), widened->getOutputClassTag(child.text.c_str()))
                        << k.proves;
                }
            }
        }
    }
}

// Names and texts of plain ASCII are widened without the UTF-8 decoder; any other byte sends the
// whole text to the decoder, and a text in pieces (around a character reference) is joined whole.
TEST(XMLComponentReader, NamesAndTextsOfAnyCharactersReadAsWritten) {
    struct Case {
        const char* utf8;
        const char16_t* expected;
        const char* proves;
    };
    const Case cases[] = {
        {"a", u"a", "one unit"},
        {"abcdefg", u"abcdefg", "seven units"},
        {"abcdefgh", u"abcdefgh", "eight units"},
        {"Parameter of seventeen", u"Parameter of seventeen", "longer ASCII"},
        {"\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9", "two-byte characters first and last"},
        {"abcdefg\xc2\xa7", u"abcdefg\u00a7", "a two-byte character after seven ASCII units"},
        {"abcdefgh\xc2\xa7", u"abcdefgh\u00a7", "a two-byte character after eight ASCII units"},
        {"x\xf0\x9f\x98\x80y", u"x\U0001F600y", "a four-byte character: a surrogate pair"},
        {"a&amp;b", u"a&b", "ASCII in three pieces"},
        {"a&amp;\xc3\xa9", u"a&\u00e9", "an ASCII piece then a decoded one"},
        {"\xc3\xa9&#65;b", u"\u00e9Ab", "a decoded piece then ASCII ones"},
    };
    for (const Case& k : cases) {
        const std::string text = k.utf8;
        // The same text serves as attribute and as element content, since the two arrive by
        // different ways. The attribute's side is proved by finding the argument under the
        // expected name.
        const Ptr<CountedObject> object = readObject(componentDocument(
            "<vlt:arg name=\"" + text + "\" multi=\"false\"><vlt:help>" + text + "</vlt:help></vlt:arg>"));
        ASSERT_NE(object.get(), nullptr) << k.proves;
        const iParameter* argument = argumentOf(componentOf(object), k.expected);
        ASSERT_NE(argument, nullptr) << k.proves << ": the attribute's text";
        ASSERT_NE(argument->getHelp(), nullptr) << k.proves;
        EXPECT_EQ(std::u16string(argument->getHelp()), k.expected) << k.proves << ": the element's text";
    }
}

// The same widening into buffers that already have room, as every element after the first finds
// them: a first argument with long texts leaves the attribute and text slots large, and the texts
// after it are checked and widened in one pass, a byte beyond ASCII sending the text (or the piece
// it is in, after pieces kept) to the decoder. White space inside a text and CDATA sections stay.
TEST(XMLComponentReader, TextsWidenedIntoBuffersWithRoomReadAsWritten) {
    struct Case {
        const char* name;
        const char* help;
        const char16_t* expectedName;
        const char16_t* expectedHelp;
        const char* proves;
    };
    const Case cases[] = {
        {"a", "b", u"a", u"b", "one unit"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9", u"\u00e9t\u00e9", "two-byte characters first and last"},
        {"abcdefgh\xc2\xa7", "abcdefgh\xc2\xa7", u"abcdefgh\u00a7", u"abcdefgh\u00a7", "a two-byte character last"},
        {"x\xf0\x9f\x98\x80y", "x\xf0\x9f\x98\x80y", u"x\U0001F600y", u"x\U0001F600y", "a surrogate pair"},
        {"p1", "a&amp;\xc3\xa9", u"p1", u"a&\u00e9", "an ASCII piece kept, then a decoded one"},
        {"p2", "\xc3\xa9&#65;b", u"p2", u"\u00e9Ab", "a decoded piece, then ASCII ones"},
        {"p3", "  a\n\tb  ", u"p3", u"  a\n\tb  ", "white space inside a text, a line break splitting it"},
        {"p4", "<![CDATA[x<y & z]]>", u"p4", u"x<y & z", "a CDATA section"},
        {"p5", "ab<![CDATA[\xc3\xa9]]>c", u"p5", u"ab\u00e9c", "a CDATA section of a decoded character among ASCII"},
        {"p6", "", u"p6", nullptr, "an empty text after a long one"},
    };
    // The wide text fills the name, the type and the help of the first argument. The short texts
    // must follow it in the same document, because it is one reader's buffers that are used again.
    const std::string wide(64, 'W');
    std::string content = "<vlt:arg name=\"" + wide + "\" type=\"" + wide + "\"><vlt:help>" + wide + "</vlt:help></vlt:arg>";
    for (const Case& k : cases) {
        content += std::string("<vlt:arg name=\"") + k.name + "\"><vlt:help>" + k.help + "</vlt:help></vlt:arg>";
    }
    const Ptr<CountedObject> object = readObject(componentDocument(content));
    ASSERT_NE(object.get(), nullptr);
    for (const Case& k : cases) {
        const iParameter* argument = argumentOf(componentOf(object), k.expectedName);
        ASSERT_NE(argument, nullptr) << k.proves << ": the attribute's text";
        const char16_t* help = argument->getHelp();
        // For an empty help both a null pointer and an empty string are accepted. What must not
        // appear is a rest of the longer text before it.
        if (k.expectedHelp == nullptr) {
            EXPECT_TRUE(help == nullptr || *help == 0) << k.proves;
        } else {
            ASSERT_NE(help, nullptr) << k.proves;
            EXPECT_EQ(std::u16string(help), k.expectedHelp) << k.proves << ": the element's text";
        }
    }
}

// ASCII is widened sixteen bytes at a time, then four: a character beyond ASCII at any place of a
// text, in a block of either size or in the bytes after the last whole one, is decoded all the same.
TEST(XMLComponentReader, ACharacterBeyondAsciiAnywhereInATextReadsAsWritten) {
    struct Case {
        std::string text;
        std::u16string expected;
    };
    std::vector<Case> cases;
    // Lengths up to 40 cover each mixture of block sizes: 40 is two blocks of sixteen and two of
    // four, and 39 is two of sixteen, one of four and three single bytes.
    for (std::size_t length = 1; length <= 40; ++length) {
        // The plain ASCII row ends in its own length, for example "qqq3" for length 3. The names
        // in the document have to differ, because an argument read again under the same name would
        // replace the earlier one.
        cases.push_back({std::string(length, 'q') + std::to_string(length), std::u16string(length, u'q')});
        // The digits are appended by copying the characters after the first length ones, so for
        // length 12 the text "12" is added to the twelve letters.
        cases.back().expected += std::u16string(cases.back().text.begin() + static_cast<long>(length), cases.back().text.end());
        // The two-byte character moves through each place: for length 5 and place 2 the text is
        // "aa", the character, then "bb". With the ASCII rows that makes 40 + 820 = 860 cases.
        for (std::size_t at = 0; at < length; ++at) {
            // The pieces are joined at run time and not written as one literal, where a "b"
            // directly after the escape would be taken as another hex digit of it.
            Case k{std::string(at, 'a') + "\xc3\xa9" + std::string(length - at - 1, 'b'),
                   std::u16string(at, u'a') + u"\u00e9" + std::u16string(length - at - 1, u'b')};
            cases.push_back(k);
        }
    }
    // A first argument of long texts leaves the reader's buffers with room; the short ones before it
    // are read into buffers without.
    std::string content;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The long argument stands in the middle, before case 430, so one half of the cases is
        // read ahead of it and the other half after it.
        if (i == cases.size() / 2) {
            const std::string wide(80, 'W');
            content += "<vlt:arg name=\"" + wide + "\"><vlt:help>" + wide + "</vlt:help></vlt:arg>";
        }
        content += "<vlt:arg name=\"" + cases[i].text + "\"><vlt:help>" + cases[i].text + "</vlt:help></vlt:arg>";
    }
    const Ptr<CountedObject> object = readObject(componentDocument(content));
    ASSERT_NE(object.get(), nullptr);
    for (const Case& k : cases) {
        // The expected name is used for the lookup, so a wrongly decoded attribute shows as a
        // missing argument, and the message gives the text concerned.
        const iParameter* argument = argumentOf(componentOf(object), k.expected.c_str());
        ASSERT_NE(argument, nullptr) << k.text << ": the attribute's text";
        ASSERT_NE(argument->getHelp(), nullptr) << k.text;
        EXPECT_EQ(std::u16string(argument->getHelp()), k.expected) << k.text << ": the element's text";
    }
}

// The reader leaves a run of text uncollected only where no handler would read it: the gaps
// between elements. Text of white space alone where a handler reads text is kept, wherever it stands.
TEST(XMLComponentReader, WhiteSpaceIsKeptWhereverAHandlerReadsText) {
    enum Part { kValue, kHelp, kLegalValues, kMetadata, kComment };
    struct Case {
        std::string content;
        Part part;
        std::string expected;
        const char* proves;
    };
    // Rows that begin with this argument have a single value, described as a scalar. The row that
    // writes its own opening tag keeps multi on and expects an array.
    const std::string arg = "<vlt:arg name=\"a\" multi=\"false\">";
    const Case cases[] = {
        {arg + "\n\t<vlt:value>x</vlt:value>\n</vlt:arg>", kValue, "StringValue:x", "gaps around a value"},
        {arg + "<vlt:value>  </vlt:value></vlt:arg>", kValue, "StringValue:  ", "a value of white space alone"},
        {arg + "<vlt:value>\n</vlt:value></vlt:arg>", kValue, "StringValue:\n", "a value of one line break"},
        {arg + "<vlt:value> \n x</vlt:value></vlt:arg>", kValue, "StringValue: \n x",
         "a value whose text starts with white space in pieces of its own"},
        {arg + "<vlt:value>a<vlt:x>b</vlt:x> \n</vlt:value></vlt:arg>", kValue, "StringValue: \n",
         "white space after an unknown child of a value is the value's last text"},
        {"<vlt:arg name=\"a\"><vlt:value><vlt:value>i</vlt:value> </vlt:value></vlt:arg>", kValue,
         "StringArrayValue[StringValue:i|StringValue: ]", "white space in a value around a value nested in it"},
        {arg + " <vlt:metadata name=\"m\"> </vlt:metadata> <vlt:value> </vlt:value> </vlt:arg>", kValue,
         "StringValue: ", "a value after a metadata entry and gaps"},
        {arg + " <vlt:metadata name=\"m\"> </vlt:metadata> <vlt:value>v</vlt:value></vlt:arg>", kMetadata,
         "m=StringValue: \n", "an argument's metadata entry of white space alone"},
        {arg + "<vlt:help>\t</vlt:help>\n<vlt:value>v</vlt:value></vlt:arg>", kHelp, "\t", "help of one tab"},
        {arg + "\n<vlt:legalval> </vlt:legalval>\n<vlt:legalval>b</vlt:legalval>\n</vlt:arg>", kLegalValues,
         " |b", "a legal value of white space alone among gaps"},
        {"\n<vlt:comment>  </vlt:comment>\n" + arg + "</vlt:arg>", kComment, "  ", "a comment of white space alone"},
        {"<vlt:comment>c</vlt:comment>\n" + arg + "</vlt:arg>", kComment, "c", "a gap after a comment"},
    };
    for (const Case& k : cases) {
        const Ptr<CountedObject> object = readObject(componentDocument(k.content));
        ASSERT_NE(object.get(), nullptr) << k.proves;
        iComponentInfo* component = componentOf(object);
        const iParameter* argument = argumentOf(component, u"a");
        ASSERT_NE(argument, nullptr) << k.proves;
        std::string found;
        // Each row looks at one place only, the one where its white space has to arrive.
        switch (k.part) {
            case kValue:
                found = valueOf(argument);
                break;
            case kHelp:
                found = narrow(argument->getHelp());
                break;
            case kLegalValues:
                for (std::uint32_t i = 0; i < argument->getStaticLegalValues().getSize(); ++i) {
                    // The values are joined with a bar, so an entry that is a single blank can
                    // still be told from no entry: " |b" is two values.
                    found += (i > 0 ? "|" : "") + narrow(argument->getStaticLegalValues()[i].c_str());
                }
                break;
            case kMetadata:
                // A metadata collection is described with one line for each entry, which is why
                // the expected text of this row ends in a line break.
                found = xmltest::describe(
                    *static_cast<const iProperty*>(argument->getAs(iProperty::Tag()))->findInfo()->findMetaData());
                break;
            case kComment: {
                WideString comment;
                // A component's comment has no field of its own; it is stored as a parameter under
                // this reserved name.
                component->getParameterValues()->get(VLT_ComponentComment)->getValue().getString(comment);
                found = narrow(comment.c_str());
                break;
            }
        }
        EXPECT_EQ(found, k.expected) << k.proves;
    }
}

TEST(XMLComponentReader, AttributesScriptsGroupsAndOutputs) {
    // The group comes first and names "Late", which is declared only by the next element, so
    // members cannot be matched while the group itself is being read.
    const Ptr<CountedObject> object = readObject(componentDocument(
        R"(<vlt:arg name="Members" type="GroupType" multi="false"><vlt:member>Late</vlt:member></vlt:arg>)"
        R"(<vlt:arg name="Late" type="urlstringtype" unit="mg" legalvalsenforced="false">)"
        R"(<vlt:help>h</vlt:help><vlt:validscript>v</vlt:validscript><vlt:enabledscript>e</vlt:enabledscript>)"
        R"(<vlt:legalvalscript>l</vlt:legalvalscript><vlt:legalval>p</vlt:legalval></vlt:arg>)"
        R"(<vlt:arg name="Output" implbase="{G}" uimpl="TRUE"><vlt:legalval type="LongType">n</vlt:legalval><vlt:legalval>s</vlt:legalval></vlt:arg>)"
        R"(<vlt:comment>why</vlt:comment>)"));
    iComponentInfo* component = componentOf(object);
    const auto* group = static_cast<const kestrel::iGroupParameter*>(
        argumentOf(component, u"Members")->getAs(kestrel::iGroupParameter::Tag()));
    Array<WideString> members;
    group->getMembers(members);
    // Members count when they share the group's user-implementation state, as these do.
    ASSERT_EQ(members.getSize(), 1u) << "a group may name an argument declared after it";
    EXPECT_EQ(narrow(members[0].c_str()), "Late");

    const iParameter* late = argumentOf(component, u"Late");
    // The document spells the type "urlstringtype"; it is matched in any letter case and replaced
    // by the current name.
    EXPECT_EQ(narrow(late->getType()), "URLType") << "the older type name";
    EXPECT_EQ(narrow(late->getHelp()), "h");
    EXPECT_EQ(narrow(late->getValidationScript()), "v");
    EXPECT_EQ(narrow(late->getEnablingScript()), "e");
    EXPECT_EQ(narrow(late->getLegalValuesScript()), "l");
    EXPECT_FALSE(late->getLegalValuesAreEnforced());
    const auto* metadata = static_cast<const iProperty*>(late->getAs(iProperty::Tag()))->findInfo()->findMetaData();
    EXPECT_EQ(xmltest::describe(*metadata), "unit=StringValue:mg\n") << "an unlisted attribute becomes metadata";

    // The attribute implbase arrives as the argument's GUID and uimpl, again in any letter case,
    // as its user-implementation state.
    EXPECT_EQ(narrow(argumentOf(component, u"Output")->getGuid()), "{G}");
    EXPECT_EQ(static_cast<int>(argumentOf(component, u"Output")->getUserImpl()), 1);
    // The legal values of the argument named Output are the component's outputs. The type name
    // "LongType" is turned into the class of the value, IntegerValue, and an output without a type
    // gets StringValue.
    EXPECT_TRUE(component->getOutputClassTag(u"n") == kestrel::IntegerValue::Tag());
    EXPECT_TRUE(component->getOutputClassTag(u"s") == kestrel::StringValue::Tag()) << "untyped outputs are strings";
    WideString comment;
    component->getParameterValues()->get(VLT_ComponentComment)->getValue().getString(comment);
    EXPECT_EQ(narrow(comment.c_str()), "why");
}

// The arguments are built together after they are read: around the comment and the component's
// metadata between them they are declared in the order read, each argument's own property list and
// typed legal values reach it and no other, and the outputs' types are those the order read gives.
TEST(XMLComponentReader, ArgumentsBuiltAfterReadingKeepTheOrderRead) {
    // "n" gets its type in argument b, before Output is read, and "s" gets its type in d, after
    // it. Output lists both without a type, so the rows below show that neither position loses the
    // type to the string default.
    const Ptr<CountedObject> object = readObject(componentDocument(
        R"(<vlt:arg name="a"><vlt:metaproplist><vlt:propval name="k">1</vlt:propval></vlt:metaproplist></vlt:arg>)"
        R"(<vlt:arg name="b"><vlt:legalval type="LongType">n</vlt:legalval></vlt:arg>)"
        R"(<vlt:comment>why</vlt:comment><vlt:metadata name="m">x</vlt:metadata>)"
        R"(<vlt:arg name="Output"><vlt:legalval>n</vlt:legalval><vlt:legalval>s</vlt:legalval></vlt:arg>)"
        R"(<vlt:arg name="c"><vlt:metaproplist><vlt:propval name="k">3</vlt:propval></vlt:metaproplist></vlt:arg>)"
        R"(<vlt:arg name="d"><vlt:legalval type="DoubleType">s</vlt:legalval></vlt:arg>)"));
    iComponentInfo* component = componentOf(object);
    const kestrel::iPropertyCollection* arguments = component->getParameterValues();
    std::string order;
    for (std::uint32_t i = 0; i < arguments->getSize(); ++i) {
        order += narrow(arguments->get(i)->getName()) + " ";
    }
    // The comment takes its place among the arguments, between b and Output, because it is a
    // parameter too. Building the arguments without regard to it would move it to one end.
    EXPECT_EQ(order, "a b " + narrow(VLT_ComponentComment) + " Output c d ");
    const auto metadataOf = [&](const char16_t* name) {
        const auto* argument = static_cast<const iProperty*>(argumentOf(component, name)->getAs(iProperty::Tag()));
        // An argument without metadata may have no info object at all, so both steps are checked,
        // and either absence is described as an empty text.
        const kestrel::iPropertyCollection* metadata = argument->findInfo() != nullptr ? argument->findInfo()->findMetaData() : nullptr;
        return metadata != nullptr ? xmltest::describe(*metadata) : std::string();
    };
    EXPECT_EQ(metadataOf(u"a"), "k=StringValue:1\n");
    EXPECT_EQ(metadataOf(u"b"), "");
    EXPECT_EQ(metadataOf(u"c"), "k=StringValue:3\n");
    EXPECT_EQ(metadataOf(u"d"), "");
    EXPECT_EQ(xmltest::describe(*component->findInfo()->findMetaData()), "m=StringValue:x\n");
    EXPECT_TRUE(component->getOutputClassTag(u"n") == kestrel::IntegerValue::Tag()) << "typed before the outputs";
    EXPECT_TRUE(component->getOutputClassTag(u"s") == kestrel::DoubleValue::Tag()) << "typed after the outputs";
    // The object is written, read and written again. Comparing the two texts shows that nothing
    // the writer puts out depends on details lost in reading.
    EXPECT_EQ(written(readObject(written(object.get())).get()), written(object.get())) << "read back alike";
}

TEST(XMLComponentReader, MetadataEntriesOfComponentsAndArguments) {
    const Ptr<CountedObject> object = readObject(componentDocument(
        R"(<vlt:metadata name="m" type="LongType">1</vlt:metadata><vlt:metadata name="m">2</vlt:metadata>)"
        R"(<vlt:metadata name="h" ishidden="TRUE">x</vlt:metadata>)"
        R"(<vlt:arg name="a"><vlt:metadata name="u">mm</vlt:metadata></vlt:arg>)"));
    iComponentInfo* component = componentOf(object);
    // The second "m" gives no type, yet its 2 becomes an integer, because it is appended to the
    // entry that the first one made with LongType. The result is an integer array of 1 and 2. The
    // hidden entry differs from the others by the flag 128 behind its value.
    EXPECT_EQ(xmltest::describe(*component->findInfo()->findMetaData()),
              "m=IntegerArrayValue[IntegerValue:1|IntegerValue:2]\nh=StringValue:x +128\n")
        << "a second entry of one name is appended to the first";
    const auto* argument = static_cast<const iProperty*>(argumentOf(component, u"a")->getAs(iProperty::Tag()));
    // The argument's entry is on the argument and does not turn up in the component's metadata
    // above, where only m and h are listed.
    EXPECT_EQ(xmltest::describe(*argument->findInfo()->findMetaData()), "u=StringValue:mm\n");
}

TEST(XMLComponentReader, PasswordsReadBackClearOrMasked) {
    // Written by the component writer: encrypted under the default key.
    Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    component->clearInfo();
    component->setName(u"c");
    component->setClassName("Veltrane.Filter");
    iParameter* secret = component->setParameter(u"p", u"PasswordType", 0x02, nullptr, nullptr);
    static_cast<iProperty*>(secret->getAs(iProperty::Tag()))->setValue(u"hunter2");
    const std::string document = written(component.get());
    // The document has to be free of the clear text before the reading is tested; otherwise the
    // value below could come from the document as it stands and would prove no decryption.
    ASSERT_EQ(document.find("hunter2"), std::string::npos);
    // The log is emptied before the first read, so the search at the end covers both reads, the
    // one that decrypts and the one that does not.
    kestrel::test::clearErrorLog();
    {
        const Ptr<CountedObject> object = readObject(document);
        const iParameter* password = argumentOf(componentOf(object), u"p");
        EXPECT_EQ(narrow(password->getType()), "PasswordType");
        EXPECT_EQ(valueOf(password), "StringValue:hunter2");
    }
    auto reader = plainReader();
    // The same document is read again without permission to decrypt. The argument keeps its type
    // and gets a mask of five asterisks for its value, and the read itself does not fail.
    reader->SetAllowDecryption(false);
    const Ptr<CountedObject> object = readObject(*reader, document);
    EXPECT_EQ(valueOf(argumentOf(componentOf(object), u"p")), "StringValue:*****");
    for (const std::string& line : kestrel::test::errorLogLines()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << "a clear password reached the log: " << line;
    }
}

// A component of the first format (no "version") has the first expression syntax in its
// expression arguments, upgraded as it is read; written again it is of the current format. The
// same document marked as the current format is read as it stands.
TEST(XMLComponentReader, FirstFormatExpressionsAreUpgradedAsTheyAreRead) {
    const std::string firstForm = fileText("ComponentFirstForm.xml");
    ASSERT_FALSE(firstForm.empty());
    const Ptr<CountedObject> object = readObject(firstForm);
    iComponentInfo* component = componentOf(object);
    ASSERT_NE(component, nullptr);
    // "ELSEIF" becomes "ELSIF" and "ENDIF" becomes "END IF", with the letter case of the source
    // kept, so "Elseif" turns into "Elsif". The unchanged text is in the last check of this test.
    EXPECT_EQ(valueOf(argumentOf(component, u"Grade")),
              "StringValue:if @score > 90 then 'A'; ELSIF @score > 75 then 'B'; Elsif @score > 50 then 'C'; "
              "else 'D'; END IF")
        << "an expression argument, its type in lower case";
    // Inside quotes and after the comment marks the words are left alone: 'ENDIF' and "elseif"
    // stay, while the keyword at the end of the first value is split into two words.
    EXPECT_EQ(valueOf(argumentOf(component, u"Labels")),
              "StringArrayValue[StringValue:if %flag then 'ENDIF'; end if|StringValue:\"elseif\" // endif]")
        << "every value of an expression-string argument";
    EXPECT_EQ(valueOf(argumentOf(component, u"Remark")), "StringValue:ELSEIF and ENDIF stay in plain text")
        << "other arguments are not expressions";
    // The upgraded component is written as the current format, and that result is itself one of
    // the fixtures that must read back to the same bytes, so an upgrade is not applied a second
    // time.
    EXPECT_EQ(written(object.get()), fileText("ComponentFirstFormUpgraded.xml"));

    std::string current = firstForm;
    const std::string head = "<vlt:component name=\"Grader\"";
    // The version is inserted by replacing the head of the component's tag with itself and the
    // attribute. If the fixture no longer held that head, find would give npos and replace would
    // throw, so a changed fixture cannot pass unnoticed.
    current.replace(current.find(head), head.size(), head + " version=\"2\"");
    const Ptr<CountedObject> asItStands = readObject(current);
    EXPECT_EQ(valueOf(argumentOf(componentOf(asItStands), u"Grade")),
              "StringValue:if @score > 90 then 'A'; ELSEIF @score > 75 then 'B'; Elseif @score > 50 then 'C'; "
              "else 'D'; ENDIF");
}

TEST(XMLComponentReader, RefusalsNameTheirCause) {
    struct Case {
        std::string xml;
        const char* message;
    };
    // A protocol wrapper of format 8.0.0 has to hold its component and protocol inside a
    // vlt:dbitem element. The row that uses this head leaves it out, while
    // WhatFollowsTheDatabaseItemIsIgnored reads the same form with it.
    const std::string protocolHead = R"(<vlt:data object="Veltrane.Protocol.1" format="8.0.0">)";
    const Case cases[] = {
        {componentDocument(R"(<vlt:metadata name="m" hidden="true"/>)"), "Found unknown vlt:metadata attribute: hidden"},
        {componentDocument(R"(<vlt:metadata name="m"><vlt:x/></vlt:metadata>)"),
         "No elements allowed inside vlt:metadata: found vlt:x"},
        {componentDocument(R"(<vlt:metadata name="m" type="Int64Type">1</vlt:metadata>)"),
         "kestrel::INT64 unsupported"},
        {protocolHead + R"(<vlt:component name="p"/><vlt:protocol/></vlt:data>)",
         "The XML appears to be incorrectly formatted. This version of the xml format should include a <dbitem> tag."},
        {R"(<vlt:datadoc><vlt:data object="Veltrane.Filter"/><vlt:data/></vlt:datadoc>)",
         "invalid vlt:data tag in XML file.  Classname of object must be specified."},
        // The molecule helper is made by its tag, which no library of the system registers.
        {R"(<vlt:data object="Veltrane.Molecule"/>)", "Class Veltrane.Molecule.XMLHelper not registered."},
    };
    for (const Case& k : cases) {
        // Each row gets a reader of its own, so a read that was broken off has no influence on the
        // next row.
        EXPECT_EQ(refusal(k.xml), k.message) << k.xml;
    }
}

TEST(XMLComponentReader, ReferenceResolutionNeedsAProvider) {
    const std::string document = componentDocument("");
    auto reader = xmltest::newReader();
    EXPECT_EQ(refusal(*reader, document), "iComponentInfoProvider is required for reference resolution.")
        << "the default flags resolve references, even in a document that holds none";
    // The same reader is used after its refusal, and only the flags are changed. The earlier
    // failure leaves nothing behind that would spoil this read.
    reader->SetReferenceResolutionHandling(0, nullptr);
    EXPECT_EQ(refusal(*reader, document), "");
}

TEST(XMLComponentReader, ComponentReferencesAreResolvedThroughTheProvider) {
    Ptr<kestrel::test::TestDatabase> database(kestrel::test::TestDatabase::make());
    Ptr<CComponentInfo> stored(CComponentInfo::newInstance());
    stored->setName(u"Stored");
    stored->setParameter(u"Inherited", u"StringType", 0x02, u"from the database", nullptr);
    // The id given here is what the document's ref attribute has to match.
    database->put(u"db:1", stored.get());
    auto reader = xmltest::newReader();
    // With this setting the component's ref is looked up in the database; the last part of the
    // test sets 0 with the same database and finds the reference left as it was.
    reader->SetReferenceResolutionHandling(128, database.get());

    const Ptr<CountedObject> object =
        readObject(*reader, componentDocument(R"(<vlt:arg name="Own"/>)", R"( ref="db:1")"));
    iComponentInfo* component = componentOf(object);
    EXPECT_EQ(narrow(component->getName()), "c") << "the document's name wins";
    EXPECT_EQ(narrow(component->getReferencedComponentId()), "db:1");
    // The result mixes both sources: the parameter comes from the stored component, while the name
    // and the argument "Own" come from the document.
    ASSERT_NE(argumentOf(component, u"Inherited"), nullptr) << "the referenced definition is copied";
    EXPECT_TRUE(argumentOf(component, u"Own")->isDefinedOnComponent());

    // An unknown id stops the read when references are resolved. The message names the component
    // of the document, "c", and not the id that was not found.
    EXPECT_EQ(refusal(*reader, componentDocument("", R"( ref="db:2")")),
              "Could not find the component referenced by 'c' in the database.");
    // With resolution off the same unknown id is no error: the lookup is left out although a
    // provider is present, and the id is kept for later use.
    reader->SetReferenceResolutionHandling(0, database.get());
    const Ptr<CountedObject> kept = readObject(*reader, componentDocument("", R"( ref="db:2")"));
    EXPECT_EQ(narrow(componentOf(kept)->getReferencedComponentId()), "db:2") << "kept, not resolved";
}

TEST(XMLComponentReader, ArgumentReferencesTakeTheReferencedDefinition) {
    Ptr<kestrel::test::TestDatabase> database(kestrel::test::TestDatabase::make());
    Ptr<CComponentInfo> stored(CComponentInfo::newInstance());
    stored->setName(u"Library");
    // The argument refers to this definition as "db:args!P": the database id stands before the
    // exclamation mark and the parameter's name after it.
    iParameter* defined = stored->setParameter(u"P", u"StringType", 0x02, u"from the library", nullptr);
    defined->setLegalValues(kestrel::test::wideTexts({u"x", u"y"}));
    defined->setValidationScript(u"checked()");
    database->put(u"db:args", stored.get());
    auto reader = xmltest::newReader();
    reader->SetReferenceResolutionHandling(0x40, database.get());
    // Emptied here so that the warning searched for below can only come from this read.
    kestrel::test::clearErrorLog();

    const Ptr<CountedObject> object = readObject(
        *reader, componentDocument(R"(<vlt:arg name="Mine" ref="db:args!P"><vlt:help>own</vlt:help></vlt:arg>)"
                                   R"(<vlt:arg name="Lost" ref="db:none!P"><vlt:help>kept</vlt:help></vlt:arg>)"));
    iComponentInfo* component = componentOf(object);
    const iParameter* mine = argumentOf(component, u"Mine");
    EXPECT_EQ(narrow(mine->getReference()), "db:args!P");
    // The document gives this argument a help text of its own, and the referenced one replaces it.
    // That is the other way round from a component's name, where the document's wins.
    EXPECT_EQ(narrow(mine->getHelp()), "from the library") << "the referenced definition's help wins";
    EXPECT_EQ(narrow(mine->getValidationScript()), "checked()");
    EXPECT_EQ(mine->getStaticLegalValues().getSize(), 2u);
    const iParameter* lost = argumentOf(component, u"Lost");
    EXPECT_EQ(narrow(lost->getHelp()), "kept") << "an unresolved reference leaves the argument as written";
    // An argument whose reference cannot be found is reported in the log and the read goes on,
    // where a component in the same position makes the read fail.
    bool warned = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        warned = warned || line.find("A reference in parameter 'Lost' of 'c' could not be resolved.") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

// ---- The version gate of protocol wrappers

TEST(XMLDocumentHelpers, TheVersionGateRefusesLaterFormats) {
    struct Case {
        const char* format;
        const char* message;  // "" when accepted
    };
    // The versions are compared part by part as numbers. "9.5" is accepted because 9 is less than
    // 20, though as text it would sort after it. An equal version passes, one more part behind an
    // equal start counts as later, and "20.2" is later by its second part.
    const Case cases[] = {
        {"20.1.0.2208", ""},
        {"20.1.0.2207", ""},
        {"9.5", ""},
        {"20.1.0.2208.1", "You are trying to read a component or protocol created with version 20.1.0.2208.1 or later "
                          "of Quillon; it is not readable by the current version (20.1.0.2208)"},
        {"21", "You are trying to read a component or protocol created with version 21 or later of Quillon; it is not "
               "readable by the current version (20.1.0.2208)"},
        {"20.2", "You are trying to read a component or protocol created with version 20.2 or later of Quillon; it is "
                 "not readable by the current version (20.1.0.2208)"},
    };
    for (const Case& k : cases) {
        const std::string xml = std::string(R"(<vlt:data object="Veltrane.Protocol.1" format=")") + k.format +
                                R"("><vlt:component name="p"/><vlt:protocol/></vlt:data>)";
        // The wrapper in these rows has no database item, so an empty message also shows that the
        // accepted formats may hold the component directly.
        EXPECT_EQ(refusal(xml), k.message) << k.format;
    }
}

TEST(XMLDocumentHelpers, WhatFollowsTheDatabaseItemIsIgnored) {
    const Ptr<CountedObject> object =
        readObject(R"(<vlt:data object="Veltrane.Protocol.1" format="8.0.0"><vlt:dbitem><vlt:component name="p"/>)"
                   R"(<vlt:protocol/></vlt:dbitem><vlt:component name="8.0 Protocol Warning"><vlt:arg name="x"/>)"
                   R"(</vlt:component></vlt:data>)");
    iComponentInfo* protocol = componentOf(object);
    EXPECT_EQ(narrow(protocol->getName()), "p");
    // The second component comes after the closing tag of the database item. Had it been read, the
    // name would have changed and the argument "x" would be present.
    EXPECT_EQ(protocol->findParameter(u"x"), nullptr);
    EXPECT_EQ(std::string(protocol->getClassName()), "Veltrane.Protocol.1");
}

TEST(XMLDocumentHelpers, EachWrapperSaysItsOwnForm) {
    // A current-form protocol, then an older one in the same read: the second is read in full.
    auto reader = plainReader();
    Array<Ptr<CountedObject>> objects;
    // Each vlt:data element adds one object to the array, in document order, and all of them pass
    // through the one reader. Whatever it remembers from one wrapper could therefore reach the
    // next.
    reader->ReadXMLFromBufferWithRepeatTag(
        bytesOf(R"(<vlt:datadoc><vlt:data object="Veltrane.Protocol.1" format="8.0.0"><vlt:dbitem>)"
                R"(<vlt:component name="first"/><vlt:protocol/></vlt:dbitem></vlt:data>)"
                R"(<vlt:data object="Veltrane.Protocol.1"><vlt:component name="second"><vlt:arg name="a"/>)"
                R"(</vlt:component><vlt:protocol/></vlt:data>)"
                R"(<vlt:data object="Veltrane.ScopedPropertyList"><vlt:proplist><vlt:propval name="k">v</vlt:propval>)"
                R"(</vlt:proplist></vlt:data></vlt:datadoc>)"),
        u"", objects, false, true);
    ASSERT_EQ(objects.getSize(), 3u);
    // The second wrapper has no format and no database item. If the form of the first still
    // applied, its component would be looked for inside an item that is not there.
    EXPECT_EQ(narrow(componentOf(objects[1])->getName()), "second");
    EXPECT_NE(componentOf(objects[1])->findParameter(u"a"), nullptr);
    const auto* list = static_cast<const kestrel::iPropertyCollection*>(
        objects[2]->findAs(kestrel::iPropertyCollection::Tag()));
    ASSERT_NE(list, nullptr) << "a scoped property list is read as a property list";
    EXPECT_EQ(xmltest::describe(*list), "k=StringValue:v\n");
}

// The argument reader serves one component after another: the groups of one never reach the next.
TEST(XMLDocumentHelpers, EachComponentKeepsOnlyItsOwnGroups) {
    auto reader = plainReader();
    Array<Ptr<CountedObject>> objects;
    const auto document = [](const char* name, const char* arguments) {
        return std::string(R"(<vlt:data object="Veltrane.Filter"><vlt:component name=")") + name + "\">" + arguments +
               "</vlt:component></vlt:data>";
    };
    // Both components use the names "G" and "m", so a group entry left over from the first would
    // fit the second as well and give it a member.
    reader->ReadXMLFromBufferWithRepeatTag(
        bytesOf("<vlt:datadoc>" +
                document("grouped", R"(<vlt:arg name="G"><vlt:member>m</vlt:member></vlt:arg><vlt:arg name="m"/>)") +
                document("plain", R"(<vlt:arg name="G"/><vlt:arg name="m"/>)") + "</vlt:datadoc>"),
        u"", objects, false, true);
    ASSERT_EQ(objects.getSize(), 2u);
    const auto membersOf = [](const Ptr<CountedObject>& object) {
        // The second component's "G" is asked for the same interface although it declares no
        // members; it answers with an empty list, described here as an empty text.
        const auto* group = static_cast<const kestrel::iGroupParameter*>(
            argumentOf(componentOf(object), u"G")->getAs(kestrel::iGroupParameter::Tag()));
        Array<WideString> members;
        group->getMembers(members);
        return members.getSize() == 0 ? std::string() : narrow(members[0].c_str());
    };
    EXPECT_EQ(membersOf(objects[0]), "m");
    EXPECT_EQ(membersOf(objects[1]), "") << "the second component has no group";
}

TEST(XMLDocumentHelpers, AWrapperWithoutAClassNameTakesThePreviousItemsHelper) {
    auto reader = plainReader();
    Array<Ptr<CountedObject>> objects;
    // The previous item decides what happens to a wrapper without a class. After a protocol it is
    // read as another protocol; after the filter component in RefusalsNameTheirCause the read is
    // refused, and as the first item it is passed over.
    reader->ReadXMLFromBufferWithRepeatTag(
        bytesOf(R"(<vlt:datadoc><vlt:data object="Veltrane.Protocol.1"><vlt:component name="a"/><vlt:protocol/>)"
                R"(</vlt:data><vlt:data><vlt:component name="b"/><vlt:protocol/></vlt:data></vlt:datadoc>)"),
        u"", objects, false, true);
    ASSERT_EQ(objects.getSize(), 2u);
    EXPECT_EQ(narrow(componentOf(objects[1])->getName()), "b");
    EXPECT_EQ(componentOf(objects[1])->getClassName(), nullptr) << "read as a protocol with an empty class name";
    // The class name is null, so the interface is what shows that the protocol's helper read the
    // element and not the one for plain components.
    EXPECT_NE(objects[1]->findAs(kestrel::iProtocolInfo::Tag()), nullptr);
}

TEST(XMLDocumentHelpers, AnUnknownClassIsReadAsAComponent) {
    const Ptr<CountedObject> object = readObject(componentDocument(R"(<vlt:arg name="a"/>)"));
    EXPECT_EQ(std::string(componentOf(object)->getClassName()), "Veltrane.Filter");
    // An empty refusal only says that no exception came. The next line adds that the object is
    // null, so the element was passed over and not read as a component.
    EXPECT_EQ(refusal(R"(<vlt:data><vlt:component name="c"/></vlt:data>)"), "") << "skipped: no object";
    EXPECT_EQ(readObject(R"(<vlt:data><vlt:component name="c"/></vlt:data>)").get(), nullptr);
}

}  // namespace
