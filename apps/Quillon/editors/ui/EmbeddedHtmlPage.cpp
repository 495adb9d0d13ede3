// CEmbeddedHtmlPage: the HTML control in the placeholder's place, its answers handed to the owner.
#include "editors/ui/EmbeddedHtmlPage.h"

#include "kestrel/Value.h"

// The control gets this object as its owner, so its notices arrive at the private handlers below
// and go on to the page's owner.
CEmbeddedHtmlPage::CEmbeddedHtmlPage(QWidget* placeholder, iEmbeddedPageOwner& owner)
    : m_owner(owner), m_control(new CHtmlCtrl(this)) {
    m_control->CreateFromStatic(placeholder);
    m_control->hide();
}

// The control also has a parent widget that may delete it first. The QPointer is null then, and
// deleting null does nothing.
CEmbeddedHtmlPage::~CEmbeddedHtmlPage() { delete m_control.data(); }

void CEmbeddedHtmlPage::Show() { m_control->show(); }

void CEmbeddedHtmlPage::LoadResource(int id) { m_control->LoadFromResource(id); }

bool CEmbeddedHtmlPage::CallFunction(const kestrel::WideString& function, const kestrel::WideString& argument) {
    return m_control->CallJSScript(function, argument);
}

// requestId is filled for the caller, and the answer or error handlers later pass an id to the
// owner to pair with it.
bool CEmbeddedHtmlPage::RunScript(const kestrel::WideString& script, kestrel::WideString& requestId) {
    return m_control->RunJSScript(script, requestId);
}

void CEmbeddedHtmlPage::SetBackgroundColor(const QColor& colour) { m_control->SetBackgroundColor(colour); }

std::unique_ptr<iEmbeddedPage> CEmbeddedHtmlPage::Make(QWidget* placeholder, iEmbeddedPageOwner& owner) {
    return std::make_unique<CEmbeddedHtmlPage>(placeholder, owner);
}

void CEmbeddedHtmlPage::OnHtmlDocumentComplete(CHtmlCtrl&) { m_owner.OnPageLoaded(); }

void CEmbeddedHtmlPage::OnHtmlJSRetval(CHtmlCtrl&, const kestrel::WideString& requestId, const kestrel::Value* value) {
    kestrel::WideString text(u"");
    // A null value skips only the conversion: the owner is still told that the request was
    // answered, with the text as initialised above.
    if (value != nullptr) {
        value->getString(text);
    }
    m_owner.OnPageAnswer(requestId, text);
}

void CEmbeddedHtmlPage::OnHtmlJSError(CHtmlCtrl&, const kestrel::WideString& requestId, const kestrel::WideString& error) {
    m_owner.OnPageError(requestId, error);
}
