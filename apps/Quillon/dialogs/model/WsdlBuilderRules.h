// The older SOAP connector's set-up rules around the mapping: the method list, the operation
// details, the return rows and the values they save, and the reader's backward-compatibility flag.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"
#include "zqbaseclient/WsdlParser.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace wsdlbuilder {

using Text = kestrel::WideString;
using Operation = CWsdlParser::COperation;

// What a parsed document offers: its target namespace, then the operations of every SOAP port of
// its service, ports in document order, each completed from its port type. The definitions are
// read first, since they say which prefixes name the SOAP binding. A port that is not SOAP
// contributes nothing.
std::vector<Operation> SoapOperations(CWsdlParser& reader, Text& targetNamespace);

// "Add( int a, int b )": each input part's type (its element when the type is empty) and name,
// without namespace prefixes; an operation without input parts reads "Name(  )".
Text MethodListText(const Operation& operation);

// The operation to select: the first whose name equals methodName (A-Z folded) and, when
// inputMessage is not empty, whose input message name equals it too; the first operation when
// no method name is given or none matches; -1 for no operations.
int SelectOperation(const std::vector<Operation>& operations, const Text& methodName, const Text& inputMessage);

struct OperationDetails {
    Text action;
    Text port;  // the port type the binding names, as written
    Text inputMessage;
    Text outputMessage;
    Text methodNamespace;  // the input body's namespace, else the document's target namespace
};
OperationDetails DetailsOf(const Operation& operation, const Text& targetNamespace);

// One row of the return mapping: the part as the WSDL names it, the data-record property that
// receives it, and whether it is returned.
struct ReturnRow {
    Text name;
    Text property;
    bool checked = false;
};

// The rows of the output message's parts. With saved return names, a row is checked only when its
// name is among them (A-Z folded) and takes the property name at the same position; without, every
// row is checked and takes the first saved property name, or its own name when none is saved.
std::vector<ReturnRow> ReturnRows(const Operation& operation, const Text& savedNames, const Text& savedProperties);

// The rows the dialog opens with before any load: the saved names and properties side by side,
// all checked, as many as the longer list.
std::vector<ReturnRow> SavedRows(const Text& savedNames, const Text& savedProperties);

// The checked rows' names and properties, each joined with ",".
struct SavedReturns {
    Text names;
    Text properties;
};
SavedReturns SavedReturnLists(const std::vector<ReturnRow>& rows);

// The component's "Backward Compatible 7.0" parameter; on when it or the component is missing.
bool BackwardCompatible(const kestrel::iPropertyCollection* componentParameters);

// The text split at ","; an empty text gives no items.
std::vector<Text> SplitAtCommas(const Text& text);

}  // namespace wsdlbuilder
