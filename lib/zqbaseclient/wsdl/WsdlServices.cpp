// CWsdlParser: the service's ports, their bindings and operations, the portType's messages and
// their parts, followed from port to binding to portType to message by name.
#include "WsdlText.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/WsdlParser.h"

using kestrel::guarded;
using kestrel::iNode;
using wsdl::equalsNoCase;
using wsdl::kWsdlClass;

namespace {

// The SOAP extension elements: a prefix bound to a SOAP binding namespace is required.
constexpr const char16_t* kSoapAddress = u"_WSDLSOAPNS_:address";
constexpr const char16_t* kSoapBinding = u"_WSDLSOAPNS_:binding";
constexpr const char16_t* kSoapOperation = u"_WSDLSOAPNS_:operation";
constexpr const char16_t* kSoapBody = u"_WSDLSOAPNS_:body";

CWsdlParser::Style styleOf(const CWsdlParser::Text& text) {
    return equalsNoCase(text.c_str(), u"rpc") ? CWsdlParser::STYLE_RPC : CWsdlParser::STYLE_DOC;
}

bool isAbsent(const char16_t* text) { return text == nullptr || *text == 0; }

}  // namespace

void CWsdlParser::GetServiceInfo(Text& serviceName, kestrel::Array<CPort>& ports) {
    guarded(kWsdlClass, u"GetServiceInfo", [&] {
        const NodeRef service = findNode(root.get(), u"service", true);
        if (service.get() == nullptr) {
            throw kestrel::Exception(u"missing service");
        }
        findAttrVal(service.get(), u"name", serviceName, true);
        ports.resize(0);
        kestrel::Array<NodeRef> portNodes;
        findNodes(service.get(), u"port", portNodes, true);
        Text reference;
        Text name;
        for (std::uint32_t i = 0; i < portNodes.getSize(); ++i) {
            iNode* portNode = portNodes[i].get();
            kestrel::Array<NodeRef> addresses;
            findNodes(portNode, kSoapAddress, addresses, false);
            if (addresses.getSize() == 0) {
                findNodes(portNode, u"address", addresses, true);
            }
            if (addresses.getSize() == 0) {
                continue;
            }
            findAttrVal(portNode, u"binding", reference, true);
            findAttrVal(portNode, u"name", name, true);
            if (!IsNewBinding(wsdl::localPart(reference.c_str()), ports)) {
                kestrel::Exception::warnClass(kWsdlClass, u"GetServiceInfo", u"ignoring port %ls with shared binding %ls",
                                              wsdl::orEmpty(name.c_str()), wsdl::orEmpty(reference.c_str()));
                continue;
            }
            CPort& port = ports.add(CPort());
            port.name = name;
            const wsdl::QualifiedName addressName(addresses[0]->getName());
            if (!addressName.hasPrefix) {
                port.isSoap11OrHttp = true;
            } else {
                // A prefix the root does not declare resolves to the empty namespace.
                CNamespace ns;
                FindNamespaceInDefinitions(addressName.prefix.c_str(), ns);
                port.isSoap11OrHttp = ns.urlIsEqual(u"schemas.xmlsoap.org/wsdl/soap") ||
                                      wsdl::contains(ns.url.c_str(), u"schemas.xmlsoap.org/wsdl/http/", true);
            }
            findAttrVal(findNode(portNode, u"address", true).get(), u"location", port.location, true);
            GetBindingInfo(reference.c_str(), port);
        }
        if (ports.getSize() == 0) {
            throw kestrel::Exception(u"Unable to find soap addresses. This WSDL may not have soap methods.");
        }
    });
}

bool CWsdlParser::IsNewBinding(const char16_t* bindingName, const kestrel::Array<CPort>& ports) const {
    return guarded(kWsdlClass, u"IsNewBinding", [&] {
        for (std::uint32_t i = 0; i < ports.getSize(); ++i) {
            if (equalsNoCase(ports[i].binding.name.c_str(), bindingName)) {
                return false;
            }
        }
        return true;
    });
}

void CWsdlParser::GetBindingInfo(const char16_t* bindingReference, CPort& port) {
    guarded(kWsdlClass, u"GetBindingInfo", [&] {
        const NodeRef bindingNode = findNodeByAttr(root.get(), u"binding", u"name", bindingReference, true);
        if (bindingNode.get() == nullptr) {
            throw kestrel::Exception(u"Can't find binding %ls", wsdl::orEmpty(bindingReference));
        }
        CBinding& binding = port.binding;
        binding.node = bindingNode;
        binding.name = wsdl::localPart(bindingReference);
        findAttrVal(bindingNode.get(), u"type", binding.portType, true);

        const NodeRef soapBinding = findNode(bindingNode.get(), kSoapBinding, false);
        if (!findAttrVal(soapBinding.get(), u"transport", binding.transport, true)) {
            findAttrVal(soapBinding.get(), u"verb", binding.verb, true);
        }
        Text styleText;
        binding.style = findAttrVal(soapBinding.get(), u"style", styleText, true) ? styleOf(styleText) : STYLE_DOC;

        kestrel::Array<NodeRef> operationNodes;
        findNodes(bindingNode.get(), u"operation", operationNodes, true);
        for (std::uint32_t i = 0; i < operationNodes.getSize(); ++i) {
            iNode* operationNode = operationNodes[i].get();
            COperation operation;
            operation.portName = port.name;
            operation.portType = binding.portType;
            operation.location = port.location;
            findAttrVal(operationNode, u"name", operation.name, true);
            const NodeRef soapOperation = findNode(operationNode, kSoapOperation, false);
            findAttrVal(soapOperation.get(), u"soapAction", operation.soapAction, true);
            operation.style =
                findAttrVal(soapOperation.get(), u"style", styleText, true) ? styleOf(styleText) : binding.style;

            const NodeRef input = findNode(operationNode, u"input", true);
            if (input.get() != nullptr) {
                const NodeRef body = findNode(input.get(), kSoapBody, false);
                findAttrVal(body.get(), u"namespace", operation.input.bodyNamespace, true);
                Text use;
                findAttrVal(body.get(), u"use", use, true);
                wsdl::annotate(operationNode, u"encoding", use.c_str());
            }
            const NodeRef output = findNode(operationNode, u"output", true);
            if (output.get() != nullptr) {
                const NodeRef body = findNode(output.get(), kSoapBody, false);
                findAttrVal(body.get(), u"namespace", operation.output.bodyNamespace, true);
            }
            operation.node = operationNode;
            binding.operations.add(operation);
        }
    });
}

void CWsdlParser::GetOperationInfoFromPortType(const char16_t* portTypeReference,
                                               kestrel::Array<COperation>& operations) {
    guarded(kWsdlClass, u"GetOperationInfoFromPortType", [&] {
        const NodeRef portType = findNodeByAttr(root.get(), u"portType", u"name", portTypeReference, true);
        if (portType.get() == nullptr) {
            throw kestrel::Exception(u"Couldn't find portType");
        }
        kestrel::Array<bool> taken;
        taken.resize(operations.getSize());
        for (std::uint32_t i = 0; i < taken.getSize(); ++i) {
            taken[i] = false;
        }
        kestrel::Array<NodeRef> operationNodes;
        findNodes(portType.get(), u"operation", operationNodes, true);
        Text name;
        Text text;
        for (std::uint32_t n = 0; n < operationNodes.getSize(); ++n) {
            iNode* operationNode = operationNodes[n].get();
            findAttrVal(operationNode, u"name", name, true);
            // Overloads, operations of one name, pair up in document order.
            std::uint32_t match = 0;
            while (match < operations.getSize() &&
                   (taken[match] || !wsdl::equalsExactly(operations[match].name.c_str(), name.c_str()))) {
                ++match;
            }
            if (match == operations.getSize()) {
                throw kestrel::Exception(u"Couldn't find operation");
            }
            COperation& operation = operations[match];
            if (findAttrVal(operation.node.get(), u"encoding", text, true)) {
                wsdl::annotate(operationNode, u"encoding", text.c_str());
            }
            operation.node = operationNode;
            taken[match] = true;

            const NodeRef input = findNode(operationNode, u"input", true);
            const NodeRef output = findNode(operationNode, u"output", true);
            findAttrVal(input.get(), u"message", text, true);
            GetMessageInfo(text.c_str(), operation.input);
            if (findAttrVal(input.get(), u"name", text, true)) {
                operation.inputName = text;
            }
            if (output.get() != nullptr) {
                findAttrVal(output.get(), u"message", text, true);
                GetMessageInfo(text.c_str(), operation.output);
                if (findAttrVal(output.get(), u"name", text, true)) {
                    operation.outputName = text;
                }
            } else {
                operation.outputName = u"";
                operation.output.name = u"";
                operation.output.bodyNamespace = u"";
                operation.output.node = nullptr;
            }
        }
    });
}

void CWsdlParser::GetMessageInfo(const char16_t* messageReference, CMsg& message) {
    guarded(kWsdlClass, u"GetMessageInfo", [&] {
        const NodeRef messageNode = findNodeByAttr(root.get(), u"message", u"name", messageReference, true);
        if (messageNode.get() == nullptr) {
            throw kestrel::Exception(u"Couldn't find message");
        }
        message.name = wsdl::orEmpty(messageReference);
        message.node = messageNode;
        kestrel::Array<NodeRef> partNodes;
        findNodes(messageNode.get(), u"part", partNodes, true);
        for (std::uint32_t i = 0; i < partNodes.getSize(); ++i) {
            CPart part;
            part.node = partNodes[i];
            findAttrVal(part.node.get(), u"name", part.name, true);
            findAttrVal(part.node.get(), u"type", part.type, true);
            findAttrVal(part.node.get(), u"element", part.element, true);
            findNodeNamespaces(part.node.get(), part.namespaces);
            message.parts.add(part);
        }
    });
}

bool CWsdlParser::FindOperation(const char16_t* portTypeReference, const char16_t* operationName,
                                const char16_t* inputName, const char16_t* outputName, COperation& found) {
    return guarded(kWsdlClass, u"FindOperation", [&] {
        Text targetNamespace;
        GetDefinitionsInfo(targetNamespace);
        Text serviceName;
        kestrel::Array<CPort> ports;
        GetServiceInfo(serviceName, ports);
        // The output name only switches the comparison of input names on.
        const bool byInputName = !isAbsent(inputName) || !isAbsent(outputName);
        for (std::uint32_t p = 0; p < ports.getSize(); ++p) {
            CBinding& binding = ports[p].binding;
            GetOperationInfoFromPortType(binding.portType.c_str(), binding.operations);
            if (!equalsNoCase(binding.portType.c_str(), portTypeReference)) {
                continue;
            }
            for (std::uint32_t i = 0; i < binding.operations.getSize(); ++i) {
                const COperation& operation = binding.operations[i];
                if (equalsNoCase(operation.name.c_str(), operationName) &&
                    (!byInputName || equalsNoCase(operation.input.name.c_str(), inputName))) {
                    found = operation;
                    return true;
                }
            }
        }
        return false;
    });
}

bool CWsdlParser::OpHasOverloads(const COperation& operation) const {
    return guarded(kWsdlClass, u"OpHasOverloads", [&] {
        if (operation.node.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        iNode* parent = operation.node->findParent();
        const std::uint32_t count = parent != nullptr ? parent->getNumberOfChildren() : 0;
        std::uint32_t same = 0;
        Text name;
        for (std::uint32_t i = 0; i < count; ++i) {
            iNode* child = parent->getChildAt(i);
            if (Equals_NS(child->getName(), u"operation", true) && findAttrVal(child, u"name", name, true) &&
                wsdl::equalsExactly(name.c_str(), operation.name.c_str())) {
                ++same;
            }
        }
        return same > 1;
    });
}
