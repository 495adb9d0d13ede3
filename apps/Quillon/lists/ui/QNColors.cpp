// CQN_Colors: the picker page loaded, given the dialog's colour, and asked for its own.
#include "lists/ui/QNColors.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "lists/ui/TabbedColorDlg.h"
#include "shell/model/DialogUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Runs the colour picker page inside the colour dialog and carries the colour both ways.
// OnInitDialog creates the embedded page and starts its loading; when OnPageLoaded arrives, the
// dialog's colour is pushed into the page and the page is shown. The way back is asynchronous:
// RequestColorValue starts a script and keeps its id in m_pendingRequest, and the matching answer
// or error clears that id again.
constexpr const char16_t* kCustomClass = u"CQN_Colors";

}  // namespace

CQN_Colors::CQN_Colors(CTabbedColorDlg& owner, CQNServerConnection*) : CQN_PropertyPage(nullptr), m_owner(owner) {
    setObjectName(QStringLiteral("CQN_Colors"));
}

CQN_Colors::~CQN_Colors() = default;

void CQN_Colors::OnInitDialog() {
    catchForWindow(kCustomClass, u"OnInitDialog", [&] {
        auto* place = new QLabel(this);
        SetDialogItemId(place, IDC_PICKER_PLACE);
        place->setGeometry(rect());
        // Make may give no page, so the other methods test m_page before using it.
        m_page = iEmbeddedPage::Make(place, *this);
        if (m_page != nullptr) {
            m_page->LoadResource(PickerPage);
            // Set after LoadResource has returned. If loading throws, the flag stays false and
            // OnSetActive tries to load again.
            m_loadedAtCreation = true;
        }
    });
}

void CQN_Colors::resizeEvent(QResizeEvent* event) {
    CQN_PropertyPage::resizeEvent(event);
    // A resize can arrive before OnInitDialog has created the page, or while the page has no
    // widget yet.
    if (m_page != nullptr && m_page->Widget() != nullptr) {
        m_page->Widget()->setGeometry(rect());
    }
}

void CQN_Colors::OnSetActive() {
    catchForWindow(kCustomClass, u"OnSetActive", [&] {
        EnsureCreated();
        // The page's creation, just before, loaded it already.
        if (m_loadedAtCreation) {
            m_loadedAtCreation = false;
        } else if (m_page != nullptr) {
            m_page->LoadResource(PickerPage);
        }
    });
}

void CQN_Colors::OnPageLoaded() {
    kestrel::guardedCatch(kCustomClass, u"OnDocumentComplete", [&] {
        // The colour is sent before Show, so the page does not appear first with another one.
        UpdateColor();
        if (m_page != nullptr) {
            m_page->SetBackgroundColor(QApplication::palette().color(QPalette::Button));
            m_page->Show();
        }
    });
}

void CQN_Colors::UpdateColor() {
    kestrel::guarded(kCustomClass, u"UpdateColor", [&] {
        const kestrel::WideString hex = DialogUtils::HexStringFromCOLORREF(m_owner.GetSelectedColor());
        // The leading character is cut off, so a string of 7 characters passes on its last 6. A
        // string of one character or none has nothing left to send, and the page keeps its colour.
        if (m_page != nullptr && hex.getLength() > 1) {
            kestrel::WideString digits;
            hex.mid(1, hex.getLength() - 1, digits);
            m_page->CallFunction(kestrel::WideString(u"setColorValue"), digits);
        }
    });
}

bool CQN_Colors::RequestColorValue() {
    catchForWindow(kCustomClass, u"RequestColorValue", [&] {
        if (!m_pendingRequest.isEmpty() || m_page == nullptr) {
            return;
        }
        kestrel::WideString requestId(u"");
        // The id is kept only when the script was started. After a failed start nothing is
        // pending, and the next call can try again.
        if (m_page->RunScript(kestrel::WideString(u"getColorValue();"), requestId)) {
            m_pendingRequest = requestId;
        }
    });
    return true;
}

void CQN_Colors::OnPageAnswer(const kestrel::WideString& requestId, const kestrel::WideString& text) {
    catchForWindow(kCustomClass, u"OnJSRetval", [&] {
        // The test for an empty pending id comes first; without it, an answer with an empty id
        // would match while nothing was asked.
        if (m_pendingRequest.isEmpty() || !(requestId == m_pendingRequest)) {
            return;
        }
        // Cleared before the text is converted, so that a failure there does not block later
        // requests.
        m_pendingRequest = kestrel::WideString(u"");
        m_owner.SetSelectedColor(DialogUtils::COLORREFFromHexString(text.c_str()));
    });
}

void CQN_Colors::OnPageError(const kestrel::WideString& requestId, const kestrel::WideString& error) {
    catchForWindow(kCustomClass, u"OnJSError", [&] {
        if (m_pendingRequest.isEmpty() || !(requestId == m_pendingRequest)) {
            return;
        }
        // Cleared before the throw, as otherwise RequestColorValue would send nothing from then
        // on.
        m_pendingRequest = kestrel::WideString(u"");
        throw kestrel::Exception(u"Error calling getColorValue: %ls", error.c_str());
    });
}
