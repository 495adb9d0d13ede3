// Tests of the WSDL reader's document layer: the node tree of a document, refused documents, the
// limits on size and nesting, and the compressed WSDL kept with a component.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "WsdlTestSupport.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/WsdlParser.h"
#include "zqcore/Compress.h"

namespace {

using kestrel::test::raised;
using kestrel::test::TempFolder;
using wsdltest::bytesOf;
using wsdltest::treeText;
using wsdltest::wide;

std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<e>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text;
}

// Gzip-framed, as the kept WSDL is.
CWsdlParser::Bytes compressed(const std::string& text) {
    zqCompress compressor(9, true, false);
    CWsdlParser::Bytes out;
    std::string piece(65536, '\0');
    for (const bool finishing : {false, true}) {
        int status = zqCompress::StatusOutputFull;
        while (status == zqCompress::StatusOutputFull) {
            std::uint32_t produced = 0;
            status = compressor.CompressStream(finishing ? nullptr : text.data(),
                                               finishing ? 0 : static_cast<std::uint32_t>(text.size()), piece.data(),
                                               static_cast<std::uint32_t>(piece.size()), produced);
            out.append(reinterpret_cast<const unsigned char*>(piece.data()), produced);
        }
    }
    return out;
}

TEST(WsdlDocument, TheTreeKeepsNamesAndAttributesAsWrittenAndNothingElse) {
    CWsdlParser parser;
    parser.Parse(bytesOf("<?xml version=\"1.0\"?>\n"
                         "<wsdl:definitions xmlns:tns=\"urn:t\" name=\"d\" xmlns=\"urn:default\">\n"
                         "  <!-- a comment -->\n"
                         "  <wsdl:documentation>Some text <b>with markup</b> &amp; more</wsdl:documentation>\n"
                         "  <?pi data?>\n"
                         "  <tns:x a=\"1\" b=\"caf\xc3\xa9\"/>\n"
                         "  <y/>\n"
                         "</wsdl:definitions>"));
    EXPECT_EQ(treeText(parser.root.get()),
              "wsdl:definitions xmlns:tns=\"urn:t\" name=\"d\" xmlns=\"urn:default\"\n"
              "  wsdl:documentation\n"
              "    b\n"
              "  tns:x a=\"1\" b=\"caf\xc3\xa9\"\n"
              "  y\n");
    EXPECT_FALSE(parser.HasParsedWsdl()) << "bytes are not a WSDL file";
    CWsdlParser::Bytes zipped;
    EXPECT_FALSE(parser.GetZippedWsdl(zipped)) << "nothing of a file to keep";
}

TEST(WsdlDocument, RefusedDocumentsFailWithTheirReason) {
    TempFolder folder;
    struct Row {
        const char* proves;
        std::string text;
        std::string expected;
    };
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lol\">"
        "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\"><!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
        "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\"><!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
        "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\"><!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
        "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\"><!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
        "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">]><l a=\"&l9;\">&l9;</l>";
    const Row rows[] = {
        {"an empty file: expat's text for a document without elements", "", "Parse error: no element found"},
        {"a tag closed by another", "<a><b></a>", "Parse error: mismatched tag"},
        {"text after the document element", "<a/>junk", "Parse error: junk after document element"},
        {"entities that expand a billion times", laughs,
         "Parse error: limit on input amplification factor (from DTD and entities) breached"},
        {"nesting one deeper than the limit", nested(CWsdlParser::MaxElementDepth + 1),
         "The document nests elements more than 512 deep"},
        {"nesting 100,000 deep", nested(100000), "The document nests elements more than 512 deep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const std::u16string path = wide(wsdltest::writeFile(folder, "doc.wsdl", row.text));
        CWsdlParser fromFile;
        EXPECT_EQ(raised([&] { fromFile.Parse(path.c_str()); }), row.expected);
        EXPECT_EQ(fromFile.root.get(), nullptr) << "the root is not replaced";
        EXPECT_FALSE(fromFile.HasParsedWsdl());
        CWsdlParser fromBytes;
        EXPECT_EQ(raised([&] { fromBytes.Parse(bytesOf(row.text)); }), row.expected);
    }
    CWsdlParser parser;
    EXPECT_NO_THROW(parser.Parse(bytesOf(nested(CWsdlParser::MaxElementDepth)))) << "nesting up to the limit";
}

TEST(WsdlDocument, NoExternalEntityOrDtdIsLoaded) {
    CWsdlParser parser;
    parser.Parse(bytesOf("<!DOCTYPE a SYSTEM \"/nonexistent/outside.dtd\" [<!ENTITY x SYSTEM \"/etc/hostname\">]>"
                         "<a>&x;</a>"));
    EXPECT_EQ(treeText(parser.root.get()), "a\n") << "the external subset and entity are left unread";
    CWsdlParser attribute;
    EXPECT_EQ(raised([&] {
                  attribute.Parse(bytesOf("<!DOCTYPE a [<!ENTITY x SYSTEM \"/etc/hostname\">]><a b=\"&x;\"/>"));
              }),
              "Parse error: reference to external entity in attribute");
}

TEST(WsdlDocument, OnlyReadableRegularFilesOfLimitedSizeAreRead) {
    TempFolder folder;
    const std::string fifo = folder.pathOf("pipe.wsdl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = folder.pathOf("large.wsdl");
    wsdltest::writeFile(folder, "large.wsdl", "<a/>");
    std::filesystem::resize_file(large, CWsdlParser::MaxDocumentBytes + 1ull);
    struct Row {
        const char* proves;
        std::string path;
        std::string expected;
    };
    const Row rows[] = {
        {"a missing file", folder.pathOf("missing.wsdl"), "Unable to open file " + folder.pathOf("missing.wsdl")},
        {"a folder", folder.path().string(), "Unable to open file " + folder.path().string()},
        {"a FIFO would block the reader", fifo, "Unable to open file " + fifo},
        {"a file beyond the limit", large, "The file " + large + " is larger than the 67108864 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        CWsdlParser parser;
        const std::u16string path = wide(row.path);
        const std::string message = raised([&] { parser.Parse(path.c_str()); });
        EXPECT_EQ(message.substr(0, row.expected.size()), row.expected) << message;
        EXPECT_EQ(wsdltest::utf8(parser.getWsdlUrl()), row.path) << "the path is kept all the same";
    }
}

TEST(WsdlDocument, AFileOfExactlyOnePieceIsReadWhole) {
    TempFolder folder;
    std::string text = "<a>";
    text += std::string(2048 - 8, ' ');
    text += "</a>\n";
    ASSERT_EQ(text.size(), 2048u);
    const std::u16string path = wide(wsdltest::writeFile(folder, "piece.wsdl", text));
    CWsdlParser parser;
    parser.Parse(path.c_str());
    EXPECT_EQ(treeText(parser.root.get()), "a\n");
    EXPECT_EQ(parser.xmlParser.rawText.getSize(), 2048u);
}

// A file is read in blocks; one token much longer than a block, a comment or an attribute value,
// reads as it does in a short file, and the kept bytes are the file's.
TEST(WsdlDocument, AFileWithOneLongTokenIsReadWhole) {
    TempFolder folder;
    const std::string longText(2u << 20, 'x');
    const std::string text = "<a><!--" + longText + "--><b c=\"" + longText + "\"/></a>";
    const std::u16string path = wide(wsdltest::writeFile(folder, "long.wsdl", text));
    CWsdlParser parser;
    parser.Parse(path.c_str());
    EXPECT_TRUE(treeText(parser.root.get()) == "a\n  b c=\"" + longText + "\"\n");
    EXPECT_EQ(parser.xmlParser.rawText.getSize(), text.size());
}

TEST(WsdlDocument, TheZippedWsdlGivesTheSameTreeAgain) {
    const std::u16string path = wide(wsdltest::fixture("RpcEncodedArray.wsdl"));
    CWsdlParser parser;
    parser.Parse(path.c_str());
    EXPECT_TRUE(parser.HasParsedWsdl());
    const std::string tree = treeText(parser.root.get());
    CWsdlParser::Bytes zipped;
    ASSERT_TRUE(parser.GetZippedWsdl(zipped));
    EXPECT_LT(zipped.getSize(), parser.xmlParser.rawText.getSize());

    parser.Reset();
    EXPECT_FALSE(parser.HasParsedWsdl());
    EXPECT_EQ(wsdltest::utf8(parser.getWsdlUrl()), wsdltest::utf8(path.c_str())) << "Reset keeps the location";
    CWsdlParser::Bytes after;
    EXPECT_FALSE(parser.GetZippedWsdl(after)) << "Reset drops the file's bytes";
    parser.ParseZippedWsdl(zipped);
    EXPECT_EQ(treeText(parser.root.get()), tree);
    EXPECT_FALSE(parser.HasParsedWsdl());
    EXPECT_FALSE(parser.GetZippedWsdl(after)) << "a document from bytes is no file to keep";
}

TEST(WsdlDocument, DamagedOrOversizedZippedWsdlIsRefused) {
    CWsdlParser parser;
    EXPECT_EQ(raised([&] { parser.ParseZippedWsdl(CWsdlParser::Bytes()); }),
              "The compressed data is damaged: no data");
    EXPECT_EQ(raised([&] { parser.ParseZippedWsdl(bytesOf("not compressed")); }).substr(0, 31),
              "The compressed data is damaged:");
    CWsdlParser::Bytes cut = compressed("<a/>");
    cut.resize(cut.getSize() - 4);
    EXPECT_EQ(raised([&] { parser.ParseZippedWsdl(cut); }),
              "The compressed data is damaged: unexpected end of data");
    // A few kilobytes that inflate past the limit.
    const std::string huge = "<a>" + std::string(CWsdlParser::MaxDocumentBytes, ' ') + "</a>";
    EXPECT_EQ(raised([&] { parser.ParseZippedWsdl(compressed(huge)); }),
              "The decompressed WSDL would exceed 67108864 bytes");
}

TEST(WsdlDocument, ASecondDocumentNeedsAReset) {
    CWsdlParser parser;
    parser.Parse(bytesOf("<a/>"));
    EXPECT_EQ(raised([&] { parser.Parse(bytesOf("<b/>")); }), "Parse error: parsing finished");
    EXPECT_EQ(treeText(parser.root.get()), "a\n") << "the first document stays";
    parser.Reset();
    EXPECT_EQ(parser.root.get(), nullptr);
    parser.Parse(bytesOf("<b/>"));
    EXPECT_EQ(treeText(parser.root.get()), "b\n");
}

TEST(WsdlDocument, ACopySharesTheTreeAndKeepsTheBytes) {
    const std::u16string path = wide(wsdltest::fixture("Overloads.wsdl"));
    CWsdlParser parser;
    parser.Parse(path.c_str());
    const CWsdlParser copy(parser);
    EXPECT_EQ(copy.root.get(), parser.root.get());
    EXPECT_EQ(copy.xmlParser.root.get(), parser.xmlParser.root.get());
    EXPECT_EQ(copy.xmlParser.rawText.getSize(), parser.xmlParser.rawText.getSize());
    CWsdlParser::Bytes zipped;
    EXPECT_TRUE(copy.GetZippedWsdl(zipped));
}

}  // namespace
