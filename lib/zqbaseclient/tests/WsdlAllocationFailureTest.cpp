// The WSDL reader with its allocations failing in turn: reading a document (from a file, from bytes
// and from its compressed form), reading its services, building its schemas and resolving a type,
// and the failure paths of a refused document and an unresolvable type. Every pass ends in a clean
// error, keeps no block, and leaves a parser that reads the document again.
#include <gtest/gtest.h>

#include <string>

#include "WsdlTestSupport.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

using kestrel::test::failEachAllocation;
using kestrel::test::FailingRun;
using wsdltest::utf8;

const char* const kDocument = R"(<wsdl:definitions targetNamespace="urn:t"
    xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
    xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:t">
  <wsdl:types><xsd:schema targetNamespace="urn:t">
    <xsd:complexType name="Order"><xsd:sequence>
      <xsd:element name="item" type="xsd:string"/>
      <xsd:choice><xsd:element name="a" type="xsd:int"/><xsd:element name="b" type="xsd:int"/></xsd:choice>
    </xsd:sequence></xsd:complexType>
    <xsd:complexType name="Broken"><xsd:sequence><xsd:element ref="tns:Nothing"/></xsd:sequence></xsd:complexType>
  </xsd:schema></wsdl:types>
  <wsdl:message name="In"><wsdl:part name="order" type="tns:Order"/><wsdl:part name="broken" type="tns:Broken"/></wsdl:message>
  <wsdl:portType name="PT"><wsdl:operation name="Put"><wsdl:input message="tns:In"/></wsdl:operation></wsdl:portType>
  <wsdl:binding name="B" type="tns:PT"><soap:binding style="rpc"/>
    <wsdl:operation name="Put"><soap:operation soapAction="put"/><wsdl:input><soap:body use="literal"/></wsdl:input></wsdl:operation>
  </wsdl:binding>
  <wsdl:service name="S"><wsdl:port name="P" binding="tns:B"><soap:address location="http://h/"/></wsdl:port></wsdl:service>
</wsdl:definitions>)";

// What the connector set-up reads of the document: the port, its operation and the operation's
// first part resolved.
struct Reading {
    kestrel::Array<CWsdlParser::CPort> ports;
    CWsdlParser::CCustomType type;
};

void read(CWsdlParser& parser, Reading& reading) {
    CWsdlParser::Text text;
    parser.GetDefinitionsInfo(text);
    parser.GetServiceInfo(text, reading.ports);
    CWsdlParser::CBinding& binding = reading.ports[0].binding;
    parser.GetOperationInfoFromPortType(binding.portType.c_str(), binding.operations);
    parser.GetCustomTypeInfoRPC(binding.operations[0].input.parts[0], reading.type);
}

// Made outside the failing operation: the test's own texts are no part of it.
std::string summary(const Reading& reading) {
    const CWsdlParser::COperation& operation = reading.ports[0].binding.operations[0];
    std::string out = utf8(operation.name) + " " + utf8(operation.input.parts[0].name) + ":";
    for (std::uint32_t i = 0; i < reading.type.elements.getSize(); ++i) {
        const CWsdlParser::CElement& element = reading.type.elements[i];
        out += " " + utf8(element.name) + "=" + wsdltest::attribute(element.node.get(), u"choice");
    }
    return out;
}

std::string readAll(CWsdlParser& parser) {
    Reading reading;
    read(parser, reading);
    return summary(reading);
}

// The refusal an operation ends in, told without allocating (the failing allocation may be the
// next one); an error of another kind, such as a failed allocation, passes on.
template <class Operation>
const char* refusal(const char16_t* expected, const char* name, Operation operation) {
    try {
        operation();
        return "(none)";
    } catch (const kestrel::Exception& e) {
        const char16_t* message = e.what() != nullptr ? e.what() : u"";
        const char16_t* wanted = expected;
        for (; *wanted != 0 && *message == *wanted; ++wanted, ++message) {
        }
        if (*wanted == 0) {
            return name;
        }
        throw;
    }
}

TEST(WsdlAllocationFailure, ReadingADocumentFromAFileAndItsCompressedForm) {
    kestrel::test::TempFolder folder;
    const std::u16string path = wsdltest::wide(wsdltest::writeFile(folder, "service.wsdl", kDocument));
    CWsdlParser reference;
    reference.Parse(path.c_str());
    const std::string expected = readAll(reference);
    ASSERT_EQ(expected, "Put order: item=(none) a=true b=true");
    CWsdlParser::Bytes zipped;
    ASSERT_TRUE(reference.GetZippedWsdl(zipped));

    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        CWsdlParser parser;
        CWsdlParser::Bytes made;
        if (run([&] {
                parser.Parse(path.c_str());
                parser.GetZippedWsdl(made);
                parser.Reset();
                parser.ParseZippedWsdl(zipped);
            })) {
            parser.Reset();
            parser.ParseZippedWsdl(zipped);
        }
        EXPECT_EQ(readAll(parser), expected) << "after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 100u);
}

TEST(WsdlAllocationFailure, ReadingServicesSchemasAndTypes) {
    const std::uint64_t allocations = failEachAllocation([&](FailingRun& run) {
        CWsdlParser parser;
        parser.Parse(wsdltest::bytesOf(kDocument));
        Reading reading;
        std::string text;
        if (run([&] { read(parser, reading); })) {
            CWsdlParser again;
            again.Parse(wsdltest::bytesOf(kDocument));
            text = readAll(again);
        } else {
            text = summary(reading);
        }
        EXPECT_EQ(text, "Put order: item=(none) a=true b=true") << "after failing allocation " << run.n();
    });
    EXPECT_GT(allocations, 100u);
}

TEST(WsdlAllocationFailure, FailurePathsEndInTheirOwnErrors) {
    // Refused by expat after a few elements, past the handlers that build the tree.
    const std::string mismatched = "<a x=\"1\"><b y=\"2\"><c/></a>";
    failEachAllocation([&](FailingRun& run) {
        CWsdlParser parser;
        const CWsdlParser::Bytes bytes = wsdltest::bytesOf(mismatched);
        const char* seen = "(not run)";
        const auto parse = [&] { parser.Parse(bytes); };
        if (run([&] { seen = refusal(u"Parse error: mismatched tag", "refused", parse); })) {
            parser.Reset();
            seen = refusal(u"Parse error: mismatched tag", "refused", parse);
        }
        EXPECT_STREQ(seen, "refused") << "after failing allocation " << run.n();
        EXPECT_EQ(parser.root.get(), nullptr);
    });
    failEachAllocation([&](FailingRun& run) {
        CWsdlParser parser;
        parser.Parse(wsdltest::bytesOf(kDocument));
        CWsdlParser::CMsg message;
        parser.GetMessageInfo(u"tns:In", message);
        CWsdlParser::CCustomType type;
        const char* seen = "(not run)";
        const auto resolve = [&] { parser.GetCustomTypeInfoRPC(message.parts[1], type); };
        if (run([&] { seen = refusal(u"Cannot find a schema", "unresolved", resolve); })) {
            // A schema list whose building failed stays as it stood until Reset.
            CWsdlParser again;
            again.Parse(wsdltest::bytesOf(kDocument));
            CWsdlParser::CMsg fresh;
            again.GetMessageInfo(u"tns:In", fresh);
            seen = refusal(u"Cannot find a schema", "unresolved",
                           [&] { again.GetCustomTypeInfoRPC(fresh.parts[1], type); });
        }
        EXPECT_STREQ(seen, "unresolved") << "after failing allocation " << run.n();
    });
}

}  // namespace
