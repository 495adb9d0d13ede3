// CSoapBase: the per-endpoint cache of the operations a server offers.
#include <string>
#include <vector>

#include "Farwire2/SoapBase.h"
#include "Farwire2/SoapStruct.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

namespace {

constexpr const char16_t* kClass = u"CSoapBase";
// The separator of the items of the server's method list.
constexpr char16_t kDelimiter = u';';

bool sameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
        if (x == '\0') {
            return true;
        }
    }
}

}  // namespace

bool CSoapBase::IsMethodSupported(const char16_t* method, const char* endpoint) {
    return kestrel::guarded(kClass, u"IsMethodSupported", [&] {
        if (m_methodsEndpoint.isEmpty() || endpoint == nullptr || !sameNoCase(m_methodsEndpoint.c_str(), endpoint)) {
            m_methodsEndpoint = endpoint != nullptr ? endpoint : "";
            ListMethods(m_methods);
        }
        return method != nullptr && m_methods.find(kestrel::WideString(method)) != m_methods.end();
    });
}

void CSoapBase::AddMethodToMap(const char16_t* name, MethodMap& methods) const {
    kestrel::guarded(kClass, u"AddMethodToMap", [&] {
        const kestrel::WideString key(name != nullptr ? name : u"");
        if (methods.find(key) == methods.end()) {
            methods.put(key, 1);
        }
    });
}

namespace {

// Step 4 and 5 of reading a method list: "1;A;B" lists A and B; anything else lists nothing.
template <class Add>
void addListedMethods(const std::u16string& reply, Add&& add) {
    std::vector<std::u16string> items;
    if (!reply.empty()) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = reply.find(kDelimiter, from);
            items.push_back(reply.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
            if (at == std::u16string::npos) {
                break;
            }
            from = at + 1;
        }
    }
    if (items.empty() || kestrel::util::stringToInt(items[0].c_str()) != 1) {
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        add(items[i].c_str());
    }
}

}  // namespace

void CSoapBase::ListMethods(MethodMap& methods, SoapUtils::SoapStruct& structure) const {
    kestrel::guarded(kClass, u"ListMethods", [&] {
        methods.clear();
        refillSessionId();
        if (m_sessionId.isEmpty()) {
            throw kestrel::Exception(u"Invalid session ID. Probably not logged in.");
        }
        kestrel::NarrowString session;
        kestrel::util::ConvertStringtoUTF8(m_sessionId, session);
        char* reply = nullptr;
        if (soap_call_vlt__ListMethods(structure.m_soap, m_soapEndpoint.c_str(), nullptr,
                                       const_cast<char*>(session.c_str()), reply) != SOAP_OK) {
            GetDefaultMethods(methods);
            return;
        }
        kestrel::WideString text;
        kestrel::util::ConvertUTF8toString(text, reply != nullptr ? reply : "", -1, false, false);
        Farwire2::endCall(structure.m_soap);
        addListedMethods(text.c_str() != nullptr ? text.c_str() : u"",
                         [&](const char16_t* name) { AddMethodToMap(name, methods); });
    });
}

void CSoapBase::ListMethodsEx(MethodMap& methods, SoapUtils::SoapStruct& structure) const {
    kestrel::guarded(kClass, u"ListMethodsEx", [&] {
        if (structure.m_useHttp) {
            ListMethods(methods, structure);
            return;
        }
        // The server's service libraries do not exist on this platform, so loading one fails as
        // it would for a missing library.
        methods.clear();
        throw kestrel::Exception("Couldn't load %hs.", structure.m_dllName.c_str());
    });
}
