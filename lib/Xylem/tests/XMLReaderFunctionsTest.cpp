// Tests of the reader entry object: items of a document, repeated reads, pieces, parse errors,
// failures inside handlers, and hostile documents.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "XmlReadSupport.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/Compress.h"

namespace {

using kestrel::Array;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using xmltest::bytesOf;
using xmltest::describe;
using xmltest::newReader;

using xmltest::item;

const std::string kThreeItems = "<vlt:datadoc>" + item("a", "1") + item("b", "2") + item("c", "3") + "</vlt:datadoc>";

// The whole message stack of a failure, one line each.
using xmltest::messagesOf;

std::string failureOf(const std::string& xml) {
    try {
        xmltest::readCollection(xml);
    } catch (const kestrel::Exception& e) {
        return messagesOf(e);
    }
    return "(read)";
}

TEST(XMLReaderFunctions, TheReaderIsMadeByItsTag) {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
    EXPECT_NE(made->findAs(kestrel::iXMLReaderFunctions::Tag()), nullptr);
}

TEST(XMLReaderFunctions, ADocumentOfItemsGivesOneCollectionPerItemOrTheFirstAlone) {
    auto reader = newReader();
    Array<Ptr<iPropertyCollection>> collections;
    reader->ReadXMLFromBuffer(bytesOf(kThreeItems), collections, nullptr);
    ASSERT_EQ(collections.getSize(), 3u);
    EXPECT_EQ(describe(*collections[0]), "a=StringValue:1\n");
    EXPECT_EQ(describe(*collections[2]), "c=StringValue:3\n");
    // The object read keeps the first item; a second read on the same reader starts afresh.
    EXPECT_EQ(describe(*xmltest::readCollection(*reader, kThreeItems)), "a=StringValue:1\n");
    EXPECT_EQ(describe(*xmltest::readCollection(*reader, item("z", "9"))), "z=StringValue:9\n");
}

TEST(XMLReaderFunctions, WithoutResetPerCallOneDocumentIsReadInPieces) {
    auto reader = newReader();
    reader->setResetParserOnEachCall(false);
    const std::string document = item("a", "1");
    Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytesOf(document.substr(0, 30)), object, false, false, nullptr);
    EXPECT_EQ(object.get(), nullptr);
    reader->ReadXMLFromBuffer(bytesOf(document.substr(30)), object, false, true, nullptr);
    ASSERT_NE(object.get(), nullptr);
    EXPECT_EQ(describe(*static_cast<iPropertyCollection*>(object->getAs(iPropertyCollection::Tag()))),
              "a=StringValue:1\n");
}

TEST(XMLReaderFunctions, AnEmptyRepeatTagKeepsThePreviousOne) {
    auto reader = newReader();
    Array<Ptr<kestrel::CountedObject>> objects;
    reader->ReadXMLFromBufferWithRepeatTag(bytesOf("<T><Row>1</Row><Row>2</Row></T>"), u"Row", objects, false, true);
    EXPECT_EQ(objects.getSize(), 2u);
    reader->ReadXMLFromBufferWithRepeatTag(bytesOf("<T><Row>1</Row><Row>2</Row><Row>3</Row></T>"), u"", objects, false,
                                           true);
    EXPECT_EQ(objects.getSize(), 3u);
}

TEST(XMLReaderFunctions, MalformedXmlFailsWithThePosition) {
    EXPECT_EQ(failureOf("<r>\n<a></b></r>"),
              "XML Parse error line 2, character 5: mismatched tag\n"
              "CXMLReaderFunctions::ReadXML: Quillon exception rethrown\n"
              "CXMLReaderFunctions::ReadXMLFromBuffer(Object): Quillon exception rethrown\n"
              "CXMLReaderFunctions::ReadXMLFromBuffer(Collection): Quillon exception rethrown\n");
}

// The messages of a read of the document as one final buffer, or fed in two pieces (the document,
// then nothing) to a reader that keeps its parser between calls; "(read)" when it reads.
std::string objectReadFailure(const std::string& document, bool inPieces) {
    try {
        auto reader = newReader();
        reader->setResetParserOnEachCall(!inPieces);
        Ptr<kestrel::CountedObject> object;
        reader->ReadXMLFromBuffer(bytesOf(document), object, false, !inPieces, nullptr);
        if (inPieces) {
            reader->ReadXMLFromBuffer(bytesOf(""), object, false, true, nullptr);
        }
    } catch (const kestrel::Exception& e) {
        return messagesOf(e);
    }
    return "(read)";
}

// A final buffer is parsed in one step, after which expat counts lines and columns only as far as a
// failure; in pieces the same bytes go in steps of the reader's size, each counted whole. Both fail
// alike, with the same place, wherever the failure lies.
TEST(XMLReaderFunctions, AWholeBufferFailsAsTheSameBytesInStepsDo) {
    std::string elements;
    std::string properties;
    for (int i = 0; i < 300; ++i) {
        elements += "<a>text " + std::to_string(i) + "</a>\n";
        properties += "<vlt:propval name=\"p" + std::to_string(i) + "\">v</vlt:propval>\n";
    }
    struct Case {
        std::string document;
        const char* place;
        const char* proves;
    };
    const Case cases[] = {
        {"<r>\n" + elements + "<b></c></r>", "line 302, character 5", "a mismatched tag many steps in"},
        {"<r>\n" + elements + "<b x=\"1\"", "line 302", "a start tag cut off by the end"},
        {"<r>\n" + elements, "line 302", "an element the end leaves open"},
        {"<r>\n" + elements + "\x01</r>", "line 302, character 0", "a character XML does not allow"},
        {"<r>\n" + elements + "</r>\n<s/>", "line 303", "a second root element"},
        {"<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>\n" + properties +
             "<vlt:mpropval name=\"m\">\n<vlt:bad/></vlt:mpropval></vlt:proplist></vlt:data>",
         "line 303", "a handler's failure"},
    };
    for (const Case& k : cases) {
        const std::string whole = objectReadFailure(k.document, false);
        EXPECT_NE(whole.find(k.place), std::string::npos) << k.proves << ": " << whole;
        EXPECT_EQ(whole, objectReadFailure(k.document, true)) << k.proves;
    }
}

TEST(XMLReaderFunctions, AHandlerFailureIsTheReadsFailure) {
    // The property list refuses the tag; the read fails with that message, not a bare parse error.
    const std::string messages =
        failureOf("<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:mpropval name=\"p\">\n"
                  "<vlt:bad/></vlt:mpropval></vlt:proplist></vlt:data>");
    EXPECT_EQ(messages.substr(0, messages.find('\n')), "Unhandled tag 'vlt:bad'");
    EXPECT_NE(messages.find("XML read stopped at line 2"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("aborted"), std::string::npos) << messages;
}

TEST(XMLReaderFunctions, AFailedReadLeavesTheReaderUsable) {
    auto reader = newReader();
    EXPECT_THROW(xmltest::readCollection(*reader, "<r><a></r>"), kestrel::Exception);
    EXPECT_EQ(describe(*xmltest::readCollection(*reader, "<r>ok</r>")), "r=StringValue:ok\n");
}

// One reader's compressed reads one after another, as a followed job's polls make them: each
// document is read whole and alone, whatever came before it, a cut or damaged one fails as such, and
// so does a document that is no XML, each leaving the reader to read the next one well.
TEST(XMLReaderFunctions, CompressedBuffersOneAfterAnotherAreEachReadAlone) {
    auto gzipped = [](const std::string& xml) {
        Array<unsigned char> packed;
        zqCompress(5, true, false).Compress(packed, bytesOf(xml));
        return packed;
    };
    auto reader = newReader();
    auto read = [&](const Array<unsigned char>& bytes) {
        Ptr<iPropertyCollection> collection;
        reader->ReadXMLFromBuffer(bytes, collection, true, true);
        return describe(*collection);
    };
    EXPECT_EQ(read(gzipped(item("a", "1"))), "a=StringValue:1\n");
    EXPECT_EQ(read(gzipped(item("b", "2"))), "b=StringValue:2\n");
    Array<unsigned char> cut = gzipped(item("c", "3"));
    cut.resize(cut.getSize() / 2);
    EXPECT_EQ(kestrel::test::raised([&] { read(cut); }), "The compressed stream ends early");
    EXPECT_EQ(read(gzipped(item("d", "4"))), "d=StringValue:4\n");
    EXPECT_EQ(kestrel::test::raised([&] { read(bytesOf("not compressed")); }).substr(0, 31),
              "The compressed data is damaged:");
    EXPECT_NE(kestrel::test::raised([&] { read(gzipped("<r><a></r>")); }), "");
    // Larger than the parse's steps: the decompressor fills the parser's buffer step by step.
    std::string many;
    for (int i = 0; i < 5000; ++i) {
        many += "<vlt:propval name=\"p" + std::to_string(i) + "\">" + std::to_string(i) + "</vlt:propval>";
    }
    Ptr<iPropertyCollection> large;
    reader->ReadXMLFromBuffer(gzipped(xmltest::propertyListDocument(many)), large, true, true);
    ASSERT_NE(large.get(), nullptr);
    EXPECT_EQ(large->getSize(), 5000u);
    EXPECT_EQ(read(gzipped(item("e", "5"))), "e=StringValue:5\n");
    // Two members one after the other read as one stream, as the decompressing layer reads them.
    Array<unsigned char> twoMembers = gzipped("<r>");
    const Array<unsigned char> second = gzipped("ok</r>");
    twoMembers.append(&second[0], second.getSize());
    EXPECT_EQ(read(twoMembers), "r=StringValue:ok\n");
}

// A compressed document read in one step, the decompressed bytes ending it, fails as its plain
// bytes do, with the same message and place.
TEST(XMLReaderFunctions, ACompressedDocumentFailsAsItsPlainBytesDo) {
    auto reader = newReader();
    auto failure = [&](const Array<unsigned char>& bytes, bool compressed) {
        try {
            Ptr<iPropertyCollection> collection;
            reader->ReadXMLFromBuffer(bytes, collection, compressed, true);
        } catch (const kestrel::Exception& e) {
            return messagesOf(e);
        }
        return std::string("(read)");
    };
    std::string elements;
    for (int i = 0; i < 20000; ++i) {
        elements += "<a>text " + std::to_string(i) + "</a>\n";
    }
    const std::string documents[] = {
        "<r>\n<a></b></r>",
        "<r>\n<a x=\"1\"",
        "<r>\n<a>",
        "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>\n<vlt:mpropval name=\"m\">\n<vlt:bad/>"
        "</vlt:mpropval></vlt:proplist></vlt:data>",
        item("a", "1") + "\n<s/>",
        // Longer than the parse's first steps: decompressed step by step.
        "<r>\n" + elements + "<b></c></r>",
    };
    for (const std::string& document : documents) {
        Array<unsigned char> packed;
        zqCompress(5, true, false).Compress(packed, bytesOf(document));
        const std::string plain = failure(bytesOf(document), false);
        EXPECT_NE(plain, "(read)") << document;
        EXPECT_EQ(failure(packed, true), plain) << document;
    }
}

// What one read of the document gives: its object (a collection's properties, a component's name
// and arguments, or the object's class), nothing, or the messages of its failure.
std::string outcomeOf(kestrel::CXMLReaderFunctions& reader, const std::string& document) {
    try {
        Ptr<kestrel::CountedObject> object;
        reader.ReadXMLFromBuffer(bytesOf(document), object, false, true, nullptr);
        if (object.get() == nullptr) {
            return "(nothing)";
        }
        if (auto* collection = static_cast<iPropertyCollection*>(object->findAs(iPropertyCollection::Tag()))) {
            return describe(*collection);
        }
        if (auto* component = static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()))) {
            Array<kestrel::WideString> names;
            component->getParameterNames(names);
            std::string out = "component " + xmltest::narrow(component->getName());
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                out += " " + xmltest::narrow(names[i].c_str());
            }
            return out;
        }
        return object->getClassTag().getName();
    } catch (const kestrel::Exception& e) {
        return messagesOf(e);
    }
}

// One reader reads documents of every kind one after another, each as a new reader reads it alone:
// what the "vlt:data" items of one document leave for the next (their class name, their object, a
// failure halfway through an item) never shows in it.
TEST(XMLReaderFunctions, EachDocumentOfOneReaderReadsAsANewReaderReadsIt) {
    const std::string documents[] = {
        item("a", "1"),
        "<vlt:data><vlt:proplist><vlt:propval name=\"n\">1</vlt:propval></vlt:proplist></vlt:data>",
        item("b", "2"),
        "<vlt:data object=\"\"><vlt:proplist><vlt:propval name=\"n\">1</vlt:propval></vlt:proplist></vlt:data>",
        "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"c\"><vlt:arg name=\"x\"><vlt:value>1</vlt:value>"
        "</vlt:arg></vlt:component></vlt:data>",
        "<vlt:data object=\"Veltrane.Filter\"><vlt:component name=\"d\"/></vlt:data>",
        "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:mpropval name=\"m\"><vlt:value>1</vlt:value>",
        "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:mpropval name=\"m\"><vlt:bad/>"
        "</vlt:mpropval></vlt:proplist></vlt:data>",
        "<vlt:data><vlt:proplist><vlt:propval name=\"n\">1</vlt:propval></vlt:proplist></vlt:data>",
        "<r>ok</r>",
        item("c", "3"),
        kThreeItems,
        "<vlt:data object=\"Unknown.Class\"/>",
        item("d", "4"),
    };
    auto reader = newReader();
    // Twice over, so that each document also follows the last.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& document : documents) {
            EXPECT_EQ(outcomeOf(*reader, document), outcomeOf(*newReader(), document)) << document;
        }
    }
}

TEST(XMLReaderFunctions, HostileDocumentsFailCleanly) {
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"lollollollollollollollollollol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<r>&l9;</r>";
    const std::string refusedLaughs = failureOf(laughs);
    EXPECT_EQ(refusedLaughs.rfind("XML Parse error line", 0), 0u) << refusedLaughs;

    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += "<e>";
    }
    const std::string refusedDepth = failureOf(deep);
    EXPECT_EQ(refusedDepth.rfind("XML elements nested deeper than 1024 levels are refused", 0), 0u) << refusedDepth;
}

std::u16string widePath(const std::string& path) { return std::u16string(path.begin(), path.end()); }

TEST(XMLReaderFunctions, FilesAreReadLikeBuffers) {
    kestrel::test::TempFolder folder;
    const std::string path = folder.pathOf("items.xml");
    std::ofstream(path, std::ios::binary) << kThreeItems;
    auto reader = newReader();
    Array<Ptr<iPropertyCollection>> collections;
    reader->ReadXMLFromFile(widePath(path).c_str(), collections, nullptr);
    EXPECT_EQ(collections.getSize(), 3u);
    Ptr<iPropertyCollection> collection;
    EXPECT_TRUE(reader->ReadXMLFromFile(widePath(path).c_str(), collection, false));
    EXPECT_EQ(describe(*collection), "a=StringValue:1\n");

    try {
        reader->ReadXMLFromFile(widePath(folder.pathOf("missing.xml")).c_str(), collection, false);
        ADD_FAILURE() << "a missing file was read";
    } catch (const kestrel::Exception& e) {
        EXPECT_NE(messagesOf(e).find("ReadXMLFromFile(Object): failed reading "), std::string::npos) << messagesOf(e);
        EXPECT_NE(messagesOf(e).find("ReadXMLFromFile(Collection): failed reading "), std::string::npos)
            << messagesOf(e);
    }
}

TEST(XMLReaderFunctions, TheTopLevelOfADocumentWithoutANetworkIsTheWholeDocument) {
    auto reader = newReader();
    Array<unsigned char> topLevel;
    reader->ReadTopLevelXMLFromBuffer(bytesOf("<vlt:data/>"), topLevel, false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&topLevel[0]), topLevel.getSize()), "<vlt:data/>");
}

}  // namespace
