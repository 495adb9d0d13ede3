// CScriptRunner: the script entries by key and their error stacks.
#include "connection/model/ScriptRunner.h"

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

const char16_t* const kClass = u"CScriptRunner";

}  // namespace

std::u16string CScriptRunner::keyOf(const char16_t* key) {
    std::u16string folded(key != nullptr ? key : u"");
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return folded;
}

bool CScriptRunner::Init(const char16_t* /*jobId*/, const char16_t* key, const char16_t* /*typeLibProgID*/,
                         bool /*reinitialise*/) {
    Entry& entry = m_engines[keyOf(key)];
    try {
        kestrel::guarded(kClass, u"Init", [&] {
            // The Windows script engine that these components are written for has no Linux form.
            throw kestrel::Exception(u"Client-side script components are not supported on this platform");
        });
    } catch (kestrel::Exception& e) {
        const char16_t* block = e.getErrorMessageBlock(u"\n");
        entry.errorStack = block != nullptr ? block : u"";
        e.clear();
    }
    return false;
}

bool CScriptRunner::GetErrorStack(const char16_t* key, kestrel::WideString& text) const {
    const auto found = m_engines.find(keyOf(key));
    if (found == m_engines.end() || found->second.errorStack.empty()) {
        return false;
    }
    text = found->second.errorStack.c_str();
    return true;
}
