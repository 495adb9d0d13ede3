// The remote-call hook, its console implementation and the call bracket.
#include "Farwire2/RemoteWrapperUI.h"

#include <iostream>

#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

KESTREL_DEFINE_CLASS(CRemoteWrapperUI, "Veltrane.CRemoteWrapperUI.1", kestrel::Object)
KESTREL_DEFINE_CLASS(CRemoteWrapperUIForConsole, "Veltrane.CRemoteWrapperUIForConsole.1", CRemoteWrapperUI)

CRemoteWrapperUI* CRemoteWrapperUI::m_instance = nullptr;

CRemoteWrapperUI::CRemoteWrapperUI() {
    if (m_instance != nullptr) {
        throw kestrel::Exception(u"Only one CRemoteWrapperUI object is allwed per session.");
    }
    m_instance = this;
}

CRemoteWrapperUI::~CRemoteWrapperUI() {
    if (m_instance == this) {
        m_instance = nullptr;
    }
}

CRemoteWrapperUI& CRemoteWrapperUI::GetInstance() {
    if (m_instance == nullptr) {
        throw kestrel::Exception(u"A CRemoteWrapperUI object must be created.");
    }
    return *m_instance;
}

namespace {

std::string utf8String(const char16_t* text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text != nullptr ? text : u"", out, -1, false);
    return out.c_str() != nullptr ? out.c_str() : "";
}

}  // namespace

void CRemoteWrapperUIForConsole::ShowErrors(const char16_t* title, const kestrel::Array<kestrel::WideString>& messages) {
    try {
        std::cout << "ERRORS";
        if (title != nullptr) {
            std::cout << "(" << utf8String(title) << ")";
        }
        std::cout << std::endl;
        for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
            std::cout << "       " << utf8String(messages[i].c_str()) << std::endl;
        }
    } catch (...) {
        // Showing errors must not add one.
    }
}

void CRemoteWrapperUIForConsole::DisplayMessage(const char16_t* text) { std::cout << utf8String(text) << std::endl; }

CRemoteWrapperCall::CRemoteWrapperCall() { CRemoteWrapperUI::GetInstance().BeginCall(); }

// The hook is asked again here, not remembered: a failure (none installed any more) is recorded as
// suppressed, never let out of the destructor.
CRemoteWrapperCall::~CRemoteWrapperCall() {
    try {
        CRemoteWrapperUI::GetInstance().EndCall();
    } catch (...) {
        kestrel::Exception::suppressSevereInDestructor(u"CRemoteWrapperCall");
    }
}
