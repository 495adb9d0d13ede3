// The older SOAP connector's method list, operation details and return rows.
#include "dialogs/model/WsdlBuilderRules.h"

#include "kestrel/CText.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace wsdlbuilder {

namespace {

constexpr char16_t kBackwardCompatible[] = u"Backward Compatible 7.0";

const char16_t* orEmpty(const Text& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Everything up to and including the first ":" removed.
Text withoutPrefix(const Text& name) {
    const char16_t* text = orEmpty(name);
    for (const char16_t* at = text; *at != 0; ++at) {
        if (*at == u':') {
            return Text(at + 1);
        }
    }
    return Text(text);
}

bool sameNoCase(const Text& a, const Text& b) { return kestrel::compareNoCase(orEmpty(a), orEmpty(b)) == 0; }

Text returnRowName(const Operation& operation, const CWsdlParser::CPart& part) {
    return operation.style == CWsdlParser::STYLE_DOC ? withoutPrefix(part.element) : Text(orEmpty(part.name));
}

Text joined(const std::vector<Text>& items) {
    Text text(u"");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) {
            text += u",";
        }
        text += orEmpty(items[i]);
    }
    return text;
}

}  // namespace

std::vector<Text> SplitAtCommas(const Text& text) {
    std::vector<Text> items;
    const char16_t* rest = orEmpty(text);
    if (*rest == 0) {
        return items;
    }
    for (;;) {
        const char16_t* end = rest;
        while (*end != 0 && *end != u',') {
            ++end;
        }
        Text item;
        item.assign(rest, static_cast<std::uint32_t>(end - rest));
        items.push_back(item.isNull() ? Text(u"") : item);
        if (*end == 0) {
            return items;
        }
        rest = end + 1;
    }
}

std::vector<Operation> SoapOperations(CWsdlParser& reader, Text& targetNamespace) {
    std::vector<Operation> operations;
    reader.GetDefinitionsInfo(targetNamespace);
    Text serviceName;
    kestrel::Array<CWsdlParser::CPort> ports;
    reader.GetServiceInfo(serviceName, ports);
    for (std::uint32_t i = 0; i < ports.getSize(); ++i) {
        CWsdlParser::CPort& port = ports[i];
        reader.GetOperationInfoFromPortType(port.binding.portType.c_str(), port.binding.operations);
        if (!port.isSoap11OrHttp) {
            continue;
        }
        for (std::uint32_t k = 0; k < port.binding.operations.getSize(); ++k) {
            operations.push_back(port.binding.operations[k]);
        }
    }
    return operations;
}

Text MethodListText(const Operation& operation) {
    Text text(orEmpty(operation.name));
    text += u"( ";
    const kestrel::Array<CWsdlParser::CPart>& parts = operation.input.parts;
    for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
        if (i != 0) {
            text += u", ";
        }
        text += withoutPrefix(parts[i].type.isEmpty() ? parts[i].element : parts[i].type);
        text += u" ";
        text += withoutPrefix(parts[i].name);
    }
    text += u" )";
    return text;
}

int SelectOperation(const std::vector<Operation>& operations, const Text& methodName, const Text& inputMessage) {
    if (operations.empty()) {
        return -1;
    }
    if (!methodName.isEmpty()) {
        for (std::size_t i = 0; i < operations.size(); ++i) {
            if (sameNoCase(operations[i].name, methodName) &&
                (inputMessage.isEmpty() || sameNoCase(operations[i].input.name, inputMessage))) {
                return static_cast<int>(i);
            }
        }
    }
    return 0;
}

OperationDetails DetailsOf(const Operation& operation, const Text& targetNamespace) {
    OperationDetails details;
    details.action = Text(orEmpty(operation.soapAction));
    details.port = Text(orEmpty(operation.portType));
    details.inputMessage = Text(orEmpty(operation.input.name));
    details.outputMessage = Text(orEmpty(operation.output.name));
    details.methodNamespace = Text(orEmpty(operation.input.bodyNamespace.isEmpty() ? targetNamespace
                                                                                  : operation.input.bodyNamespace));
    return details;
}

std::vector<ReturnRow> ReturnRows(const Operation& operation, const Text& savedNames, const Text& savedProperties) {
    const std::vector<Text> names = SplitAtCommas(savedNames);
    const std::vector<Text> properties = SplitAtCommas(savedProperties);
    std::vector<ReturnRow> rows;
    const kestrel::Array<CWsdlParser::CPart>& parts = operation.output.parts;
    for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
        ReturnRow row;
        row.name = returnRowName(operation, parts[i]);
        row.property = Text(u"");
        if (names.empty()) {
            row.checked = true;
            row.property = properties.empty() ? row.name : properties.front();
        } else {
            for (std::size_t k = 0; k < names.size(); ++k) {
                if (sameNoCase(row.name, names[k])) {
                    row.checked = true;
                    if (k < properties.size()) {
                        row.property = properties[k];
                    }
                    break;
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<ReturnRow> SavedRows(const Text& savedNames, const Text& savedProperties) {
    const std::vector<Text> names = SplitAtCommas(savedNames);
    const std::vector<Text> properties = SplitAtCommas(savedProperties);
    std::vector<ReturnRow> rows;
    for (std::size_t i = 0; i < names.size() || i < properties.size(); ++i) {
        ReturnRow row;
        row.name = i < names.size() ? names[i] : Text(u"");
        row.property = i < properties.size() ? properties[i] : Text(u"");
        row.checked = true;
        rows.push_back(row);
    }
    return rows;
}

SavedReturns SavedReturnLists(const std::vector<ReturnRow>& rows) {
    std::vector<Text> names;
    std::vector<Text> properties;
    for (const ReturnRow& row : rows) {
        if (row.checked) {
            names.push_back(row.name);
            properties.push_back(row.property);
        }
    }
    return SavedReturns{joined(names), joined(properties)};
}

bool BackwardCompatible(const kestrel::iPropertyCollection* componentParameters) {
    const kestrel::iProperty* flag =
        componentParameters != nullptr ? componentParameters->find(kBackwardCompatible) : nullptr;
    if (flag == nullptr) {
        return true;
    }
    bool on = false;
    flag->getValue().findBoolean(on);
    return on;
}

}  // namespace wsdlbuilder
