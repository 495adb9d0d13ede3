// The shared helpers of the WSDL reader's tests, and the listing that the corpus compares.
#include "WsdlTestSupport.h"

#include <fstream>
#include <sstream>

#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrel/iProperty.h"
#include "kestrel/Value.h"

namespace wsdltest {

using Parser = CWsdlParser;

// The folder comes from the ZQBASECLIENT_WSDL_DATA macro and is joined with a slash. The file is
// not looked for here, so a misspelt name shows up when the path is read.
std::string fixture(const std::string& name) { return std::string(ZQBASECLIENT_WSDL_DATA) + "/" + name; }

CWsdlParser::Bytes bytesOf(const std::string& text) {
    CWsdlParser::Bytes bytes;
    for (const char c : text) {
        // Plain char may be signed. The cast keeps a UTF-8 byte such as 0xC3 at 195 instead of
        // -61. No terminator is added, so the array is exactly as long as the text.
        bytes.add(static_cast<unsigned char>(c));
    }
    return bytes;
}

std::u16string wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.size()), true, false);
    // A std::u16string must not be built from a null pointer, so a result without a buffer is
    // returned as an empty string.
    return out.c_str() != nullptr ? std::u16string(out.c_str()) : std::u16string();
}

std::string utf8(const char16_t* text) {
    kestrel::NarrowString out;
    // A bare pointer carries no length, so -1 is passed in its place. As in wide(), a result
    // without a buffer becomes an empty string, which means that an absent text and an empty one
    // look alike in the listing.
    kestrel::util::ConvertStringtoUTF8(text, out, -1, false);
    return out.c_str() != nullptr ? std::string(out.c_str()) : std::string();
}

std::string writeFile(const kestrel::test::TempFolder& folder, const std::string& name, const std::string& text) {
    const std::string path = folder.pathOf(name);
    // Binary mode keeps line ends as they are given on Windows too. The stream is a temporary, so
    // it is flushed and closed at the end of this statement, before the caller gets the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string attribute(const kestrel::iNode* node, const char16_t* name) {
    // A missing node and a node without properties give the same answer as a missing name, so
    // tests can ask without checking first. An attribute that is present but empty returns an
    // empty string, which differs from (none).
    if (node == nullptr || !node->hasProperties()) {
        return "(none)";
    }
    const kestrel::iProperty* property = node->getProperties()->find(name);
    if (property == nullptr) {
        return "(none)";
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return utf8(text);
}

namespace {

// Writes the node first and then its children, two spaces further in for each level, so a node at
// depth 2 starts after four spaces. The node must not be null, since its name is read at once;
// treeText checks that for the root. Each level of the document takes one level of recursion.
void appendTree(const kestrel::iNode* node, int depth, std::string& out) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + utf8(node->getName());
    if (node->hasProperties()) {
        const kestrel::iPropertyCollection* properties = node->getProperties();
        for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
            kestrel::WideString value;
            properties->get(i)->getValue().getString(value);
            out += " " + utf8(properties->get(i)->getName()) + "=\"" + utf8(value) + "\"";
        }
    }
    out += "\n";
    for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
        appendTree(node->getChildAt(i), depth + 1, out);
    }
}

}  // namespace

std::string treeText(const kestrel::iNode* node) {
    std::string out;
    if (node == nullptr) {
        // Has to return before appendTree, which reads the node's name without a check.
        return "(null)";
    }
    appendTree(node, 0, out);
    return out;
}

namespace {

const char* kindName(Parser::CCustomType::Kind kind) {
    // There is no default label, so a compiler can warn when a kind is added and not named here.
    // The question mark after the switch covers a value outside the four.
    switch (kind) {
        case Parser::CCustomType::KIND_ARRAY: return "array";
        case Parser::CCustomType::KIND_STRUCTURE: return "structure";
        case Parser::CCustomType::KIND_ENUMERATION: return "enumeration";
        case Parser::CCustomType::KIND_SIMPLE: return "simple";
    }
    return "?";
}

// Tests for RPC alone, so a style with another value is listed as document.
const char* styleName(Parser::Style style) { return style == Parser::STYLE_RPC ? "rpc" : "document"; }

std::string messageOf(const kestrel::Exception& e) { return utf8(e.what()); }

// Members that are custom types are resolved to this many levels.
constexpr int kLevels = 3;

// Walks from the service through ports, operations, messages and parts into custom types and their
// elements, asking the parser as it goes and writing to m_out. It keeps a reference to the parser,
// which must outlive it and is not const because the queries change its state. An exception inside
// atomic() or resolved() becomes a line of the listing; one raised elsewhere leaves document() and
// ends the whole listing.
class Lister {
public:
    explicit Lister(Parser& parser) : m_parser(parser) {}

    std::string text() const { return m_out.str(); }

    void document() {
        Parser::Text targetNamespace;
        // The definitions are read before the service, the same order as in the connector set-up
        // steps of the services tests.
        m_parser.GetDefinitionsInfo(targetNamespace);
        Parser::Text serviceName;
        kestrel::Array<Parser::CPort> ports;
        m_parser.GetServiceInfo(serviceName, ports);
        m_out << "service " << utf8(serviceName) << " targetNamespace " << utf8(targetNamespace) << "\n";
        for (std::uint32_t p = 0; p < ports.getSize(); ++p) {
            port(ports[p]);
        }
    }

private:
    void indent(int depth) { m_out << std::string(static_cast<std::size_t>(depth) * 2, ' '); }

    void port(Parser::CPort& port) {
        Parser::CBinding& binding = port.binding;
        m_out << "port " << utf8(port.name) << " soap11OrHttp=" << (port.isSoap11OrHttp ? "yes" : "no")
              << " location=" << utf8(port.location) << "\n";
        m_out << "  binding " << utf8(binding.name) << " portType=" << utf8(binding.portType)
              << " style=" << styleName(binding.style) << " transport=" << utf8(binding.transport)
              << " verb=" << utf8(binding.verb) << "\n";
        // Must come before the loop: it completes the binding's operations in place from the
        // portType, including the messages that operation() prints. This is why the port is passed
        // without const.
        m_parser.GetOperationInfoFromPortType(binding.portType.c_str(), binding.operations);
        for (std::uint32_t i = 0; i < binding.operations.getSize(); ++i) {
            operation(binding.operations[i]);
        }
    }

    void operation(const Parser::COperation& op) {
        m_out << "  operation " << utf8(op.name) << " style=" << styleName(op.style)
              << " soapAction=" << utf8(op.soapAction) << " encoding=" << attribute(op.node.get(), u"encoding")
              << " overloads=" << (m_parser.OpHasOverloads(op) ? "yes" : "no") << "\n";
        message("input", op.input, op.inputName, op.style);
        // An output without a node marks a one-way operation. It gets a line of its own so that
        // the listing tells it from an output whose fields are empty.
        if (op.output.node.get() == nullptr) {
            m_out << "    no output\n";
        } else {
            message("output", op.output, op.outputName, op.style);
        }
    }

    void message(const char* direction, const Parser::CMsg& msg, const Parser::Text& name, Parser::Style style) {
        m_out << "    " << direction << " " << utf8(msg.name) << " name=" << utf8(name)
              << " bodyNamespace=" << utf8(msg.bodyNamespace) << "\n";
        for (std::uint32_t i = 0; i < msg.parts.getSize(); ++i) {
            part(msg.parts[i], style);
        }
    }

    void part(const Parser::CPart& part, Parser::Style style) {
        // The line is left open here; atomic() ends it with its answer or with a bare line break.
        m_out << "      part " << utf8(part.name) << " type=" << utf8(part.type) << " element=" << utf8(part.element);
        if (atomic([&] { return m_parser.IsOfAtomicType(part); })) {
            return;
        }
        // The style chooses the resolver, and the same style is handed down to the elements. An
        // error found here is indented by ten spaces (5 times 2), while the type itself starts at
        // eight (4 times 2), just inside the part's six.
        resolved(5, [&](Parser::CCustomType& type) {
            if (style == Parser::STYLE_DOC) {
                m_parser.GetCustomTypeInfoDoc(part, type);
            } else {
                m_parser.GetCustomTypeInfoRPC(part, type);
            }
            customType(type, style, 4, kLevels);
        });
    }

    // Ends the line with the answer of the atomic test; true when the test settled the item (atomic,
    // or failed).
    template <class Test>
    bool atomic(Test test) {
        try {
            if (test()) {
                // GetLastAtomicTypeQueried refers to the latest query, so it is read at once,
                // before another test can replace the name.
                m_out << " -> atomic " << utf8(m_parser.GetLastAtomicTypeQueried()) << "\n";
                return true;
            }
            m_out << "\n";
            return false;
        } catch (const kestrel::Exception& e) {
            m_out << " -> error: " << messageOf(e) << "\n";
            return true;
        }
    }

    // Resolves a custom type and lists it; a failure is listed in its place.
    template <class Resolve>
    void resolved(int depth, Resolve resolve) {
        try {
            Parser::CCustomType type;
            // The callbacks both resolve and print. If a nested lookup raises after some lines
            // were written, those lines stay and the error follows them; the walk then goes on
            // with the next item.
            resolve(type);
        } catch (const kestrel::Exception& e) {
            indent(depth);
            m_out << "error: " << messageOf(e) << "\n";
        }
    }

    void customType(const Parser::CCustomType& type, Parser::Style style, int depth, int levels) {
        indent(depth);
        m_out << kindName(type.kind) << " " << utf8(type.name);
        if (!type.elementName.isEmpty()) {
            m_out << " elementName=" << utf8(type.elementName);
        }
        if (type.hasSuperClass()) {
            m_out << " superClass=" << utf8(type.superClass);
        }
        // The values of an enumeration go on its own line, because the code below lists members
        // beneath arrays and structures only.
        if (type.kind == Parser::CCustomType::KIND_ENUMERATION) {
            m_out << " values";
            for (std::uint32_t i = 0; i < type.elements.getSize(); ++i) {
                m_out << " " << utf8(type.elements[i].name);
            }
        }
        m_out << "\n";
        if (type.kind != Parser::CCustomType::KIND_ARRAY && type.kind != Parser::CCustomType::KIND_STRUCTURE) {
            return;
        }
        if (type.kind == Parser::CCustomType::KIND_STRUCTURE && type.hasSuperClass()) {
            Parser::CCustomType base;
            // A derived type holds just its own members, so the base is fetched from the same
            // schema and listed first: for a Derived that adds extra to a Base with id, id comes
            // before extra. One step is taken, and a superclass of the base is not followed. If
            // the base cannot be found, the error goes to the enclosing resolved().
            m_parser.GetCustomTypeOutOfSchema(type.schema, type.superClass.c_str(), base);
            indent(depth + 1);
            m_out << "inherited from " << utf8(type.superClass) << "\n";
            for (std::uint32_t i = 0; i < base.elements.getSize(); ++i) {
                element(base.elements[i], style, depth + 2, levels);
            }
        }
        for (std::uint32_t i = 0; i < type.elements.getSize(); ++i) {
            element(type.elements[i], style, depth + 1, levels);
        }
    }

    void element(const Parser::CElement& element, Parser::Style style, int depth, int levels) {
        indent(depth);
        m_out << utf8(element.name) << " : " << utf8(element.type);
        const kestrel::iNode* node = element.node.get();
        // These two notes are attributes on the element's node, and an absent one is left out of
        // the line.
        for (const char16_t* note : {u"required", u"choice"}) {
            const std::string value = attribute(node, note);
            if (value != "(none)") {
                m_out << " " << utf8(note) << "=" << value;
            }
        }
        // The order of the two conditions matters: atomic() also ends the line, so it must run
        // even when no levels are left. With levels tested first, the last elements would run
        // together on one line.
        if (atomic([&] { return m_parser.IsOfAtomicType(element, style); }) || levels == 0) {
            return;
        }
        // Each nested type gets one level fewer. A part's type starts with 3, the types of its
        // elements get 2, then 1, then 0, where elements are named but not resolved. This also
        // ends the walk for a type that contains itself.
        resolved(depth + 1, [&](Parser::CCustomType& type) {
            // The type's own schema member is passed along with it, because customType reads
            // type.schema when it looks for a superclass.
            m_parser.GetElementsCustomType(element, type.schema, type);
            customType(type, style, depth + 1, levels - 1);
        });
    }

    Parser& m_parser;
    std::ostringstream m_out;
};

}  // namespace

// The parser must already hold a parsed document. The text is collected in the Lister and returned
// at the end, so if document() raises, the caller gets the exception and no partial listing.
std::string describe(CWsdlParser& parser) {
    Lister lister(parser);
    lister.document();
    return lister.text();
}

}  // namespace wsdltest
