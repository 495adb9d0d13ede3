// The corpus of small WSDL documents: each read as the connector set-up reads it, its ports,
// operations, parts and resolved types listed and compared with the expected listing beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "WsdlTestSupport.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

struct CorpusCase {
    const char* document;
    const char* proves;
};

const CorpusCase kCorpus[] = {
    {"RpcEncodedArray", "RPC/encoded: SOAP-encoded arrays named by the part, an enumeration member, optional members"},
    {"DocLiteral", "document/literal: an imported and an included schema, a reference, a choice, an extension, "
                   "repeated members as structures"},
    {"TwoSoapVersions", "a SOAP 1.1 and a SOAP 1.2 port: only the first is offered; an operation's own style; "
                        "time and unsignedInt are not atomic in the list but atomic by declaration"},
    {"SharedBinding", "a port without address is skipped, a second port on a binding is left out, an HTTP port"},
    {"Overloads", "overloaded operations pair up in order; a one-way operation; the 1999 schema namespace"},
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WsdlCorpus, EveryDocumentListsAsExpected) {
    for (const CorpusCase& row : kCorpus) {
        SCOPED_TRACE(std::string(row.document) + ": " + row.proves);
        CWsdlParser parser;
        parser.Reset();
        parser.SetBackwardCompatible70(false);
        const std::u16string path = wsdltest::wide(wsdltest::fixture(std::string(row.document) + ".wsdl"));
        parser.Parse(path.c_str());
        const std::string listing = wsdltest::describe(parser);
        EXPECT_EQ(listing, fileText(wsdltest::fixture(std::string(row.document) + ".expected.txt")));
    }
}

TEST(WsdlCorpus, ASharedBindingIsLoggedAsAWarning) {
    kestrel::test::clearErrorLog();
    CWsdlParser parser;
    const std::u16string path = wsdltest::wide(wsdltest::fixture("SharedBinding.wsdl"));
    parser.Parse(path.c_str());
    (void)wsdltest::describe(parser);
    bool warned = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        warned = warned || line.find("ignoring port ClockPortAgain with shared binding ClockBinding") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

}  // namespace
