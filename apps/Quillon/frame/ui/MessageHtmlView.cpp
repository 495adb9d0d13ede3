// CMessageHtmlView: a notice written into the page through its script.
#include "frame/ui/MessageHtmlView.h"

#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CMessageHtmlView";
constexpr const char16_t* kSetMessageFunction = u"win_message_SetMessage";

}  // namespace

void CMessageHtmlView::SetMessage(int kind, const char16_t* text, const char16_t* cssClass) {
    kestrel::guarded(kClass, u"SetMessage", [&] {
        CallJSScript(kestrel::WideString(kSetMessageFunction), MessageNotice::Build(kind, text, cssClass));
    });
}

void CMessageHtmlView::CleanBody() {
    kestrel::guarded(kClass, u"CleanBody",
                     [&] { CallJSScript(kestrel::WideString(kSetMessageFunction), kestrel::WideString(u"")); });
}
