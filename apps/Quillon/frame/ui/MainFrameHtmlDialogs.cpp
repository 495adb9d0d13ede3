// CMainFrame: the HTML dialogs that scripts ask for, from their launch to their results.
#include "frame/ui/MainFramePrivate.h"

#include "dialogs/ui/ClientErrorReport.h"
#include "browser/ui/HtmlComponentDlg.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "core/model/ShellUI.h"
#include "appframe/Application.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kHtmlDialogsClass = u"CMainFrame";

}  // namespace

struct CMainFrame::HtmlDialogRequest {
    std::unique_ptr<CHtmlComponentDlg> dialog;
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
    std::function<void()> done;
};

void CMainFrame::OnLaunchHtmlDialog(kestrel::Ptr<kestrel::iPropertyCollection> parameters, std::function<void()> done) {
    kestrel::guarded(kHtmlDialogsClass, u"OnLaunchHtmlDialog", [&] {
        if (appframe::Application* application = appframe::Application::instance()) {
            application->dispatcher().onPost<CQuillonBaseDlg::ModelessDialogClosed>(
                this, [this](CQuillonBaseDlg::ModelessDialogClosed& notice) { OnCloseModelessHtmlDialog(notice.name); });
        }
        kestrel::WideString guid;
        kestrel::util::newGuidText(guid);
        kestrel::WideString key(u"HtmlDlg_");
        key += guid;
        parameters->define(VLT_CEF_Dialog_ModelessKey, key.c_str(), 0);
        auto request = std::make_shared<HtmlDialogRequest>();
        // No parent: the dialog stands over the desktop, apart from the main window.
        request->dialog = std::make_unique<CHtmlComponentDlg>(parameters, nullptr);
        request->parameters = parameters;
        request->done = std::move(done);
        request->dialog->Create();
        request->dialog->activateWindow();
        d->m_htmlDialogs[std::u16string(key.c_str())] = std::move(request);
    });
}

void CMainFrame::OnCloseModelessHtmlDialog(const kestrel::WideString& name) {
    shellui::catchForUI(CClientErrorReport::Get(), kHtmlDialogsClass, u"OnCloseModelessHtmlDialog", [&] {
        const auto found = d->m_htmlDialogs.find(std::u16string(name.c_str()));
        if (found == d->m_htmlDialogs.end()) {
            return;
        }
        // Out of the table first: the requester may ask for another dialog from its done.
        const std::shared_ptr<HtmlDialogRequest> request = found->second;
        d->m_htmlDialogs.erase(found);
        SendResultsToComHtml(*request);
    });
}

void CMainFrame::SendResultsToComHtml(HtmlDialogRequest& request) {
    kestrel::ObjPtr<kestrel::Value> value;
    request.dialog->TakeReturnValue(value);
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    request.dialog->GetPlacement(left, top, width, height);
    // The dialog has closed (its notice was posted after it did): it can go now.
    request.dialog.reset();
    kestrel::iPropertyCollection& parameters = *request.parameters;
    parameters.define(VLT_CEF_Dialog_Left, kestrel::IntegerValue(left), 0);
    parameters.define(VLT_CEF_Dialog_Top, kestrel::IntegerValue(top), 0);
    parameters.define(VLT_CEF_Dialog_Width, kestrel::IntegerValue(width), 0);
    parameters.define(VLT_CEF_Dialog_Height, kestrel::IntegerValue(height), 0);
    if (value.get() != nullptr) {
        parameters.define(VLT_CEF_Dialog_ReturnValue, *value, 0);
    } else {
        parameters.remove(VLT_CEF_Dialog_ReturnValue);
    }
    if (request.done) {
        request.done();
    }
}
