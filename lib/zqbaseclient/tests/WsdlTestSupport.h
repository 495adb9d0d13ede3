// What the WSDL reader's tests share: the fixture folder, documents written to a temporary folder,
// text conversions and a listing of everything the reader makes of a document.
#pragma once

#include <string>

#include "kestrel/BaseString.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqbaseclient/WsdlParser.h"

namespace wsdltest {

// The path of a fixture under tests/data/wsdl.
std::string fixture(const std::string& name);

// The UTF-8 bytes of a text, for CWsdlParser::Parse of bytes.
CWsdlParser::Bytes bytesOf(const std::string& text);

// UTF-8 <-> the system's wide text (not limited to ASCII, unlike the core test helpers).
std::u16string wide(const std::string& text);
std::string utf8(const char16_t* text);
inline std::string utf8(const kestrel::WideString& text) { return utf8(text.c_str()); }

// Writes text into a file of the folder and returns its path.
std::string writeFile(const kestrel::test::TempFolder& folder, const std::string& name, const std::string& text);

// The value of a node's attribute, or "(none)".
std::string attribute(const kestrel::iNode* node, const char16_t* name);

// The tree below node as text: each element's name, its attributes in order, its children
// indented; "(null)" for no node.
std::string treeText(const kestrel::iNode* node);

// The document read from the fixture and listed: the service, each port with its binding, each
// operation with its messages, each part atomic or resolved as the connector set-up resolves it
// (members that are custom types in turn, to a few levels).
std::string describe(CWsdlParser& parser);

}  // namespace wsdltest

