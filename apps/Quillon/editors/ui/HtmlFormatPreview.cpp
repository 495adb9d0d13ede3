// CHtmlFormatPreview: formats turned into calls of the preview page's functions; every text goes
// to the page as a string argument, never as script.
#include "editors/ui/HtmlFormatPreview.h"

#include "editors/ui/ScriptWords.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "lists/model/FormatPreviewRules.h"

namespace {

// Names the class in each guarded call below, so that a caught failure can be laid to its class
// and method.
constexpr const char16_t* kPreview = u"CHtmlFormatPreview";
constexpr int kPreviewPage = 906;

}  // namespace

// Returns what the guarded body returns. The control has to stand in the dialog before the page
// can be loaded into it, so a null placeholder or one without a parent ends here with false, no
// page and no owner recorded. The owner kept here is the one for formats; the HTML owner given to
// the constructor is held apart, in the base.
bool CHtmlFormatPreview::CreateFromDlgControl(QWidget* placeholder, iFormatPreviewOwner* owner) {
    return kestrel::guarded(kPreview, u"CreateFromDlgControl", [&] {
        if (!CreateFromStatic(placeholder)) {
            return false;
        }
        LoadFromResource(kPreviewPage);
        m_owner = owner;
        return true;
    });
}

// Sends one page call for each built-in default, through ResetFormat and SetFormat. With no owner
// nothing is sent, not even the built-in texts.
void CHtmlFormatPreview::ResetFormatInfo(bool flag) {
    kestrel::guarded(kPreview, u"ResetFormatInfo", [&] {
        if (m_owner == nullptr) {
            return;
        }
        for (const formatpreview::DefaultFormat& format : formatpreview::BuiltInDefaults()) {
            ResetFormat(format.formatType, kestrel::WideString(format.text), flag);
        }
    });
}

// Needs m_owner to be set; ResetFormatInfo checks it before calling. The owner's own default wins,
// and an empty one falls back to the built-in text.
void CHtmlFormatPreview::ResetFormat(int formatType, const kestrel::WideString& builtIn, bool flag) {
    kestrel::guarded(kPreview, u"ResetFormat", [&] {
        const kestrel::WideString styled = m_owner->GetDefaultFormat(formatType);
        SetFormat(formatType, styled.isEmpty() ? builtIn : styled, flag);
    });
}

// The type picks the page function and also shapes the argument. The last parameter is unnamed
// because it has no effect here.
void CHtmlFormatPreview::SetFormat(int formatType, const kestrel::WideString& text, bool) {
    kestrel::guarded(kPreview, u"SetFormat", [&] {
        CallJSScript(formatpreview::FunctionName(formatType), formatpreview::PageArgument(formatType, text));
    });
}

void CHtmlFormatPreview::SetIsImage(bool isImage) {
    kestrel::guarded(kPreview, u"SetIsImage",
                     [&] { CallJSScript(kestrel::WideString(u"setIsImage"), formatpreview::Switch(isImage)); });
}

void CHtmlFormatPreview::SetIsLine(bool isLine) {
    kestrel::guarded(kPreview, u"SetIsLine",
                     [&] { CallJSScript(kestrel::WideString(u"setIsLine"), formatpreview::Switch(isLine)); });
}

void CHtmlFormatPreview::SetIsDebug(bool on) {
    kestrel::guarded(kPreview, u"SetIsDebug",
                     [&] { CallJSScript(kestrel::WideString(u"setIsDebug"), formatpreview::Switch(on)); });
}

// Runs the other way from its neighbours: the validity goes to the owner, and nothing is sent to
// the page.
void CHtmlFormatPreview::SetIsValid(bool valid) {
    kestrel::guarded(kPreview, u"SetIsValid", [&] {
        if (m_owner != nullptr) {
            m_owner->SetFormatPreviewValid(valid);
        }
    });
}

void CHtmlFormatPreview::OnDocumentComplete(const kestrel::WideString& url) {
    kestrel::guardedCatch(kPreview, u"OnDocumentComplete", [&] {
        // The debug switch is in place before the owner connects the list.
        SetIsDebug(scriptwords::IsDeveloperRole());
        CHtmlCtrl::OnDocumentComplete(url);
    });
}
