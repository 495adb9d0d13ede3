// The value classes of the WSDL reader: namespaces and the holders of nodes and declarations.
#include "WsdlText.h"
#include "zqbaseclient/WsdlParser.h"

using wsdl::equalsNoCase;

namespace {

constexpr const char16_t* kSchemaNs2001 = u"www.w3.org/2001/XMLSchema";
constexpr const char16_t* kSchemaNs1999 = u"www.w3.org/1999/XMLSchema";

}  // namespace

CWsdlParser::CNamespace::~CNamespace() = default;
CWsdlParser::CNodeHolder::~CNodeHolder() = default;
CWsdlParser::CNamespaceHolder::~CNamespaceHolder() = default;
CWsdlParser::CPart::~CPart() = default;
CWsdlParser::CMsg::~CMsg() = default;
CWsdlParser::COperation::~COperation() = default;
CWsdlParser::CBinding::~CBinding() = default;
CWsdlParser::CPort::~CPort() = default;
CWsdlParser::CSchema::~CSchema() = default;
CWsdlParser::CElement::~CElement() = default;
CWsdlParser::CCustomType::~CCustomType() = default;
CWsdlParser::CExternalSchema::~CExternalSchema() = default;

// ---- CNamespace

void CWsdlParser::CNamespace::setUrl(const char16_t* text) {
    if (text == nullptr) {
        url = u"";
        protocol = u"";
        return;
    }
    const Text whole(text);
    const std::uint32_t scheme = whole.find(u"://");
    if (scheme == Text::npos) {
        url = whole;
        protocol = u"";
        return;
    }
    const bool secure = scheme > 0 && wsdl::folded(text[scheme - 1]) == u's';
    url = text + scheme + 3;
    protocol = secure ? u"https://" : u"http://";
}

bool CWsdlParser::CNamespace::urlIsEqual(const char16_t* text) const {
    std::uint32_t length = url.getLength();
    if (length > 0 && url.c_str()[length - 1] == u'/') {
        --length;
    }
    Text trimmed;
    trimmed.assign(url.c_str(), length);
    return equalsNoCase(trimmed.c_str(), text);
}

bool CWsdlParser::CNamespace::operator==(const CNamespace& other) const {
    return equalsNoCase(url.c_str(), other.url.c_str()) && equalsNoCase(protocol.c_str(), other.protocol.c_str());
}

bool CWsdlParser::CNamespace::isXmlSchemaNs() const {
    return urlIsEqual(kSchemaNs2001) || urlIsEqual(kSchemaNs1999);
}

bool CWsdlParser::CNamespace::isXmlSchema99Ns() const { return urlIsEqual(kSchemaNs1999); }

bool CWsdlParser::CNamespace::isWsdlSoap11SchemaNs() const { return urlIsEqual(u"schemas.xmlsoap.org/wsdl/soap"); }

bool CWsdlParser::CNamespace::isWsdlSoap12SchemaNs() const {
    return urlIsEqual(u"schemas.xmlsoap.org/wsdl/soap12");
}

// ---- CElement

bool CWsdlParser::CElement::IsArrayType() const {
    const std::uint32_t at = type.find(u"[]");
    return at != Text::npos && at > 0;
}
