// CHtmlComponentDlg and CHtmlComponentCtrl: the script's HTML dialog and its browser.
#include "browser/ui/HtmlComponentDlg.h"

#include <QtGui/QMoveEvent>
#include <QtGui/QResizeEvent>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Runs a scripted page in a dialog whose closing takes two steps. Each OK, Cancel or close request
// from the page ends up in CHtmlComponentDlg::OnDeferredClose, which asks the page for its return
// value; the answer or the error then sets m_answered and calls OnOK or OnCancel again, which this
// time reach the base class. m_asking and m_request tie an answer to the question that is open.
// The placement fields start as the caller's wishes and, while the dialog is visible, follow its
// geometry.
constexpr const char16_t* kClass = u"CHtmlComponentDlg";

// An integer parameter of the dialog, or the fallback when it is not given.
int integerOf(const kestrel::iPropertyCollection& parameters, const char16_t* name, int fallback) {
    // A property that exists but holds null counts as not given, so it yields the fallback too.
    const kestrel::iProperty* property = parameters.find(name);
    return property != nullptr && !property->hasNullValue() ? property->getValue().getInteger() : fallback;
}

}  // namespace

CHtmlComponentCtrl::CHtmlComponentCtrl(CHtmlComponentDlg& dialog) : CHtmlCtrl(&dialog), m_dialog(dialog) {}

void CHtmlComponentCtrl::OnDocumentComplete(const kestrel::WideString& url) {
    kestrel::Exception::debug(VLT_CefClientDebugTarget, u"CHtmlComponentCtrl::OnDocumentComplete: calling SetDeferredClose(true)");
    // The close must be marked as deferred before the page asks for one; otherwise the dialog
    // would have no chance to read the return value.
    if (GetClient() != nullptr) {
        GetClient()->SetDeferredClose(true);
    }
    CHtmlCtrl::OnDocumentComplete(url);
}

void CHtmlComponentCtrl::OnDeferredClose() { m_dialog.OnDeferredClose(); }

void CHtmlComponentCtrl::OnTitleChange(const kestrel::WideString& title) { m_dialog.OnTitleChange(title); }

CHtmlComponentDlg::CHtmlComponentDlg(kestrel::Ptr<kestrel::iPropertyCollection> parameters, QWidget* parent)
    : CQuillonBaseDlg(kTemplateId, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper),
      m_control(*this),
      m_placeholder(new QWidget(this)) {
    kestrel::guarded(kClass, kClass, [&] {
        SetTemplateSize(177, 102);
        SetDialogItemId(m_placeholder, IDC_PLACEHOLDER);
        m_placeholder->setGeometry(DluRect(0, 0, 177, 102));
        const kestrel::iProperty* url = parameters.get() != nullptr ? parameters->find(VLT_CEF_Dialog_Url) : nullptr;
        if (url == nullptr) {
            throw kestrel::Exception(u"Unable to find %ls in dialog parameters", VLT_CEF_Dialog_Url);
        }
        url->getValue().getString(m_url);
        if (const kestrel::iProperty* key = parameters->find(VLT_CEF_Dialog_ModelessKey)) {
            kestrel::WideString name;
            key->getValue().getString(name);
            SetDialogName(name);
        }
        // The fallbacks double as marks that OnInitDialog reads: a negative position keeps the
        // dialog's own coordinate, and a size of 0 or less becomes the default. With only a left
        // of 100 and a width of 500 given, the dialog is 500 by 360 at x 100 and its current y.
        m_left = integerOf(*parameters, VLT_CEF_Dialog_Left, -1);
        m_top = integerOf(*parameters, VLT_CEF_Dialog_Top, -1);
        m_width = integerOf(*parameters, VLT_CEF_Dialog_Width, 0);
        m_height = integerOf(*parameters, VLT_CEF_Dialog_Height, 0);
        m_control.SetDialogData(parameters);
    });
}

CHtmlComponentDlg::~CHtmlComponentDlg() = default;

bool CHtmlComponentDlg::OnInitDialog() {
    if (!CQuillonBaseDlg::OnInitDialog()) {
        return false;
    }
    m_control.CreateFromStatic(m_placeholder);
    m_placeholder = nullptr;
    m_control.LoadFromURL(m_url);
    AddAnchor(&m_control, 4 | 8);
    if (m_width <= 0) {
        m_width = kDefaultWidth;
    }
    if (m_height <= 0) {
        m_height = kDefaultHeight;
    }
    // Taken before the resize, so that a coordinate that was not given falls back to the position
    // the dialog had on entry.
    const QRect current = geometry();
    resize(m_width, m_height);
    move(m_left < 0 ? current.x() : m_left, m_top < 0 ? current.y() : m_top);
    m_control.setGeometry(rect());
    m_control.show();
    return true;
}

void CHtmlComponentDlg::OnOK() {
    // The first call only starts the question; the call made after the answer finds m_answered set
    // and really closes.
    if (m_answered) {
        CQuillonBaseDlg::OnOK();
        return;
    }
    OnDeferredClose();
}

void CHtmlComponentDlg::OnCancel() {
    if (m_answered) {
        CQuillonBaseDlg::OnCancel();
        return;
    }
    OnDeferredClose();
}

void CHtmlComponentDlg::OnDeferredClose() {
    // One request at a time: a second OK, Esc or close while the page has not answered (it may
    // never: it navigated away, its renderer died) closes the dialog without a value.
    if (m_asking) {
        m_asking = false;
        m_answered = true;
        CQuillonBaseDlg::OnCancel();
        return;
    }
    // The request's identifier is kept here and compared in the two answer handlers, which ignore
    // every other script's result.
    m_request = u"";
    m_asking = m_control.RunJSScript(kestrel::WideString(u"window.returnValue;"), m_request);
    if (!m_asking) {
        // No page to ask (no browser): nothing can answer, so the dialog closes without a value.
        m_answered = true;
        CQuillonBaseDlg::OnCancel();
    }
}

void CHtmlComponentDlg::OnHtmlJSRetval(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& requestId,
                                       const kestrel::Value* value) {
    // Only the answer to the dialog's own question closes it, not that of another script run in
    // the page.
    if (!m_asking || !(requestId == m_request)) {
        return;
    }
    // Must be set before OnOK below, which would otherwise ask the page once more instead of
    // closing.
    m_answered = true;
    m_asking = false;
    // The value belongs to the caller of this handler, so a copy is kept. The copy is guarded by
    // itself, so that OnOK still follows if it fails.
    kestrel::guardedCatch(kClass, u"OnJSError", [&] { m_result = value != nullptr ? value->cloneValue() : nullptr; });
    OnOK();
}

void CHtmlComponentDlg::OnHtmlJSError(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& requestId,
                                      const kestrel::WideString& error) {
    if (!m_asking || !(requestId == m_request)) {
        return;
    }
    m_answered = true;
    m_asking = false;
    // The dialog is closed first and the error raised afterwards, inside its own guard, so the
    // report cannot prevent the closing.
    OnCancel();
    kestrel::guardedCatch(kClass, u"OnJSError", [&] {
        throw kestrel::Exception(u"CHtmlComponentDlg::OnJSError: error = %ls", error.c_str());
    });
}

void CHtmlComponentDlg::OnTitleChange(const kestrel::WideString& title) { setWindowTitle(appframe::toQString(title)); }

// Ownership moves to the caller, so a second call gives null.
void CHtmlComponentDlg::TakeReturnValue(kestrel::ObjPtr<kestrel::Value>& value) { value = m_result.release(); }

void CHtmlComponentDlg::GetPlacement(int& left, int& top, int& width, int& height) const {
    left = m_left;
    top = m_top;
    width = m_width;
    height = m_height;
}

void CHtmlComponentDlg::KeepPlacement() {
    // Moves and resizes of a hidden dialog are ignored, so GetPlacement keeps the last place at
    // which it was seen.
    if (!isVisible()) {
        return;
    }
    const QRect frame = geometry();
    m_left = frame.x();
    m_top = frame.y();
    m_width = frame.width();
    m_height = frame.height();
}

void CHtmlComponentDlg::moveEvent(QMoveEvent* event) {
    CQuillonBaseDlg::moveEvent(event);
    KeepPlacement();
}

void CHtmlComponentDlg::resizeEvent(QResizeEvent* event) {
    CQuillonBaseDlg::resizeEvent(event);
    KeepPlacement();
}
