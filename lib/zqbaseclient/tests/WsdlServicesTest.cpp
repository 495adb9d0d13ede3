// Tests of the WSDL reader's services: the errors of documents whose references do not resolve,
// and operations found by name and input message.
#include <gtest/gtest.h>

#include <string>

#include "WsdlTestSupport.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/WsdlParser.h"

namespace {

using kestrel::test::raised;
using wsdltest::bytesOf;
using wsdltest::utf8;

// A small RPC document; each part can be replaced to break one reference.
struct Document {
    // The default operation is one-way: it has an input and no output. Its name Get must equal the
    // fixed operation name in the binding that text() writes, and tns:In must name the message
    // below; changing one side alone breaks the reference.
    std::string portTypeOperation = "<wsdl:operation name=\"Get\"><wsdl:input message=\"tns:In\"/></wsdl:operation>";
    std::string message = "<wsdl:message name=\"In\"><wsdl:part name=\"a\" type=\"xsd:string\"/></wsdl:message>";
    std::string portType = "tns:PT";
    std::string binding = "tns:B";
    // A whole element, so an empty string removes the address while the port around it stays.
    std::string address = "<soap:address location=\"http://h/\"/>";
    bool service = true;

    // Joins the parts into one document. The message, portTypeOperation and address fields are
    // whole elements, and an empty string drops them; portType and binding are bare attribute
    // values that land between quotes. The portType is fixed as PT, the binding as B and its
    // operation as Get, so a row breaks a reference by changing one field: binding = tns:Nope
    // leaves the port pointing at nothing, while B is still in the document.
    std::string text() const {
        return "<wsdl:definitions targetNamespace=\"urn:t\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
               " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
               " xmlns:tns=\"urn:t\">" +
               message + "<wsdl:portType name=\"PT\">" + portTypeOperation +
               "</wsdl:portType>"
               "<wsdl:binding name=\"B\" type=\"" +
               portType +
               "\"><soap:binding style=\"rpc\"/>"
               "<wsdl:operation name=\"Get\"><soap:operation soapAction=\"a\"/>"
               "<wsdl:input><soap:body use=\"encoded\"/></wsdl:input></wsdl:operation></wsdl:binding>" +
               (service ? "<wsdl:service name=\"S\"><wsdl:port name=\"P\" binding=\"" + binding + "\">" + address +
                              "</wsdl:port></wsdl:service>"
                        : std::string()) +
               "</wsdl:definitions>";
    }
};

// The connector set-up's first steps: definitions, ports, then each port's operations.
void readOperations(CWsdlParser& parser) {
    // One Text takes the target namespace and then the service name, since the callers look at
    // neither. The ports array is what carries data from step to step.
    CWsdlParser::Text text;
    parser.GetDefinitionsInfo(text);
    kestrel::Array<CWsdlParser::CPort> ports;
    parser.GetServiceInfo(text, ports);
    for (std::uint32_t i = 0; i < ports.getSize(); ++i) {
        // Works on the port's own operations array in place: the entries made from the binding go
        // in, and come back describing the portType's operations.
        parser.GetOperationInfoFromPortType(ports[i].binding.portType.c_str(), ports[i].binding.operations);
    }
}

// Each row changes one field of a document that otherwise works, so the message raised can be put
// down to that one reference. The unbroken document is read at the end as the control: without it,
// a mistake in the common text could hide behind the expected failures.
TEST(WsdlServices, UnresolvedReferencesFailWithTheirMessage) {
    struct Row {
        const char* proves;
        Document document;
        const char* expected;
    };
    // An empty initializer keeps the default field values of Document. The fields are broken after
    // the table is built, which is why this table is not const.
    Row rows[] = {
        {"no service", {}, "missing service"},
        {"no port with an address", {}, "Unable to find soap addresses. This WSDL may not have soap methods."},
        {"a binding that is not there", {}, "Can't find binding tns:Nope"},
        {"a portType that is not there", {}, "Couldn't find portType"},
        {"an operation that differs only in case", {}, "Couldn't find operation"},
        {"a message that is not there", {}, "Couldn't find message"},
    };
    rows[0].document.service = false;
    rows[1].document.address = "";
    rows[2].document.binding = "tns:Nope";
    rows[3].document.portType = "tns:Other";
    // The names differ in case alone, GET here against Get in the binding, and tns:In still
    // resolves, so the failure comes from the name comparison. This lookup minds the case, whereas
    // FindOperation in the next test accepts add for Add.
    rows[4].document.portTypeOperation =
        "<wsdl:operation name=\"GET\"><wsdl:input message=\"tns:In\"/></wsdl:operation>";
    // The portType's input still names tns:In, so removing the message leaves that reference with
    // no target.
    rows[5].document.message = "";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // A new parser for each row keeps what was read from one document out of the next. Parse
        // stands outside raised: these documents are well formed, and the failure has to come from
        // following the references.
        CWsdlParser parser;
        parser.Parse(bytesOf(row.document.text()));
        EXPECT_EQ(raised([&] { readOperations(parser); }), row.expected);
    }
    CWsdlParser parser;
    parser.Parse(bytesOf(Document().text()));
    EXPECT_NO_THROW(readOperations(parser)) << "the unbroken document";
    // A default COperation was not filled from a document. Asking whether it has overloads raises
    // an error instead of answering false, so callers need an operation that the parser has
    // filled.
    EXPECT_EQ(raised([&] { (void)parser.OpHasOverloads(CWsdlParser::COperation()); }),
              "Cannot dereference a NULL pointer");
}

TEST(WsdlServices, OperationsAreFoundByNameAndInputMessage) {
    CWsdlParser parser;
    const std::u16string path = wsdltest::wide(wsdltest::fixture("Overloads.wsdl"));
    // This overload of Parse takes a wide path and reads the file; the other tests here hand over
    // the bytes of a text. FindOperation is then called directly, without GetDefinitionsInfo or
    // GetServiceInfo first.
    parser.Parse(path.c_str());
    struct Row {
        const char16_t* portType;
        const char16_t* name;
        const char16_t* input;
        const char16_t* output;
        const char* expected;
        const char* proves;
    };
    // The soapAction tells the overloads apart, because both are named Add. With no input and no
    // output the search stops at the first, AddInts; naming tns:AddDoubles as the input passes
    // over it and reaches the second. The fourth row has the right portType and name and still
    // finds nothing, because giving an output makes the absent input count in the comparison.
    const Row rows[] = {
        {u"tns:CalcPortType", u"Add", nullptr, nullptr, "urn:calc#AddInts", "the first of the name"},
        {u"TNS:calcporttype", u"add", nullptr, nullptr, "urn:calc#AddInts", "names compared without case of A-Z"},
        {u"tns:CalcPortType", u"Add", u"tns:AddDoubles", nullptr, "urn:calc#AddDoubles", "by input message"},
        {u"tns:CalcPortType", u"Add", nullptr, u"anything", "(none)",
         "an output name switches the input comparison on: an absent input matches only an empty one"},
        {u"tns:CalcPortType", u"Subtract", nullptr, nullptr, "(none)", "no such operation"},
        {u"tns:Other", u"Add", nullptr, nullptr, "(none)", "no such portType"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Made anew for each row, so a field left over from an earlier hit cannot pass for the
        // result of this search.
        CWsdlParser::COperation found;
        const bool ok = parser.FindOperation(row.portType, row.name, row.input, row.output, found);
        // The found operation is read after a successful search alone; a false result is turned
        // into the text (none), so hits and misses share one expected column.
        EXPECT_EQ(ok ? utf8(found.soapAction) : std::string("(none)"), row.expected);
        if (ok) {
            // Holds for each hit because the rows that succeed all find one of the Add operations.
            // The port name and location show that the search also fills in details of the port
            // through which the operation is reached.
            EXPECT_TRUE(parser.OpHasOverloads(found));
            EXPECT_EQ(utf8(found.portName), "CalcPort");
            EXPECT_EQ(utf8(found.location), "http://localhost/calc");
        }
    }
}

TEST(WsdlServices, EncodingIsWrittenOnBindingAndPortTypeOperations) {
    CWsdlParser parser;
    parser.Parse(bytesOf(Document().text()));
    CWsdlParser::Text text;
    parser.GetDefinitionsInfo(text);
    kestrel::Array<CWsdlParser::CPort> ports;
    parser.GetServiceInfo(text, ports);
    // ASSERT ends the test here on a wrong count; the lines below index element 0 and must not run
    // on an empty array.
    ASSERT_EQ(ports.getSize(), 1u);
    CWsdlParser::CBinding& binding = ports[0].binding;
    ASSERT_EQ(binding.operations.getSize(), 1u);
    // Kept as a bare address to compare with later. After GetOperationInfoFromPortType has
    // replaced the operation's node, this pointer is compared but no longer followed.
    kestrel::iNode* bindingOperation = binding.operations[0].node.get();
    // The document text has no attribute named encoding. The value comes from use="encoded" on the
    // soap:body, and the reader writes it onto the operation's node.
    EXPECT_EQ(wsdltest::attribute(bindingOperation, u"encoding"), "encoded");
    EXPECT_EQ(binding.style, CWsdlParser::STYLE_RPC);
    parser.GetOperationInfoFromPortType(binding.portType.c_str(), binding.operations);
    // Refers to the same array slot as before the call, now with new contents; the two checks of
    // the node below depend on that.
    const CWsdlParser::COperation& operation = binding.operations[0];
    EXPECT_NE(operation.node.get(), bindingOperation) << "now the portType's operation";
    // The portType's operation says nothing of an encoding in the text, so this value must have
    // been carried over from the binding's operation when the node was replaced.
    EXPECT_EQ(wsdltest::attribute(operation.node.get(), u"encoding"), "encoded");
    EXPECT_TRUE(operation.outputName.isEmpty());
    EXPECT_EQ(operation.output.node.get(), nullptr) << "a one-way operation";
    ASSERT_EQ(operation.input.parts.getSize(), 1u);
    EXPECT_EQ(utf8(operation.input.parts[0].type), "xsd:string");

    const CWsdlParser::COperation copy(operation);
    // The const of the copy covers its fields and not the node it points to. A property defined
    // through one copy is therefore seen through the other, so code that annotates nodes changes
    // them for each holder.
    copy.node->getProperties()->define(u"seen", u"yes", 0);
    EXPECT_EQ(wsdltest::attribute(operation.node.get(), u"seen"), "yes") << "a copy shares its nodes";
}

}  // namespace
