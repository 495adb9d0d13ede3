// qnbrowser page scripts: the bridge of every document and the wrapper of answered scripts.
#include "QNBrowser/PageScripts.h"

#include "PageScriptText.h"
#include "kestrel/TextEscaping.h"

namespace qnbrowser {

const char16_t* BridgeScript() {
    static const kestrel::WideString text = [] {
        kestrel::WideString joined(kWalkerScript);
        joined += kPageBridgeScript;
        return joined;
    }();
    return text.c_str();
}

kestrel::WideString AnswerScript(const kestrel::WideString& script) {
    kestrel::WideString literal(script.c_str() != nullptr ? script.c_str() : u"");
    kestrel::util::JavascriptEncode(literal);
    // The walker travels with every answered script, so that a page cannot replace it.
    kestrel::WideString text(u"(function (s) {\n");
    text += kWalkerScript;
    text += u"\nvar r;\ntry { r = (0, eval)(s); } catch (e) { return JSON.stringify([false, qnErrorText(e)]); }\n"
            u"try { return JSON.stringify([true, qnWalk(r)]); } catch (e) { return JSON.stringify([false, qnErrorText(e)]); }\n"
            u"})(\"";
    text += literal;
    text += u"\")";
    return text;
}

}  // namespace qnbrowser
