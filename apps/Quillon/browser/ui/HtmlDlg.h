// CHtmlDlg: the modal "Custom Dialog" in which a parameter of a server-defined type is edited in
// the server's own page.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>

#include "browser/model/CustomParameterPage.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/HtmlCtrl.h"
#include "appframe/OwnedWorker.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"

class CQNServerConnection;
class QPushButton;
class iGridNode;
namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}

// The page is handed the current value when it has loaded (or when it says it is ready, for a
// type that waits for it). OK asks the page, on a worker, for the new value, the display value
// and, with a scratch collection, the additional parameters; the dialog ends with OK once they
// have all arrived. A null value keeps the dialog open. Cancel, close and the dialog's end stop the
// worker and wait for it; an error answer to one of its requests ends the collection at once.
// UI thread, but for the worker.
class CHtmlDlg : public CQuillonBaseDlg, public iHtmlCtrlOwner {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 967;
    static constexpr int IDC_PLACEHOLDER = 2080;

    // Without a connection the application's first one is taken. The scratch collection (a copy of
    // the component's parameters, for a complex type only) receives the additional parameters.
    CHtmlDlg(CQNServerConnection* connection, const kestrel::WideString& componentPath, const kestrel::WideString& type,
             const kestrel::WideString& name, const kestrel::WideString& value,
             kestrel::Ptr<kestrel::iPropertyCollection> scratch, iGridNode* node, QWidget* parent = nullptr);
    ~CHtmlDlg() override;

    const kestrel::WideString& GetParamValue() const { return m_value; }
    const kestrel::WideString& GetDisplayParamValue() const { return m_displayValue; }
    const custompage::Definition& GetDefinition() const { return m_definition; }
    // The page's help link opens where the application opens component links; without an opener
    // the help button does nothing.
    void SetHelpLinkOpener(std::function<void(const kestrel::WideString&)> opener) { m_openHelpLink = std::move(opener); }
    bool HasDefinition() const { return m_hasDefinition; }
    // The HTML explanation shown in place of the page when no definition can be used.
    const kestrel::WideString& GetErrorText() const { return m_errorText; }
    const kestrel::WideString& GetLoadUrl() const { return m_loadUrl; }
    bool IsPageLoaded() const { return m_pageLoaded; }
    // Whether a collection after OK is still under way.
    bool IsCollecting() const { return m_worker.isRunning(); }
    CHtmlCtrl& GetControl() { return m_control; }

    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    void OnHtmlDocumentComplete(CHtmlCtrl& ctrl) override;
    void OnHtmlJSRetval(CHtmlCtrl& ctrl, const kestrel::WideString& requestId, const kestrel::Value* value) override;
    void OnHtmlJSError(CHtmlCtrl& ctrl, const kestrel::WideString& requestId, const kestrel::WideString& error) override;
    void OnHtmlLink(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& /*link*/) override {}
    void OnHtmlExternalAction(CHtmlCtrl& ctrl, const kestrel::WideString& function,
                              const std::vector<kestrel::WideString>& arguments) override;

    void ReadPageInfo();
    void SendDataToPage();
    void SendParameterInfoToPage(int index, const kestrel::WideString& fullName, const kestrel::WideString& shortName);
    // An advanced dependent (members, scripts) goes as a JSON text that the page parses itself.
    void SetAdvParameterInfoToPage(int index, const kestrel::iProperty* property, const kestrel::WideString& shortName);
    // False when the notice could not be placed.
    bool SendOnEvent(const char16_t* event);
    void ProcessOnOk();
    void ProcessOnCancel();
    void OnGetDataFromPageComplete();
    QPushButton* ButtonOf(custompage::Button button) const;
    kestrel::WideString PlacementKey() const;
    kestrel::iProperty* EditedParameter() const;

    // The collection worker and its requests: each registers a promise under a new identifier and
    // has the UI thread run its script; the UI thread's answer fulfils it.
    void InternalGetDataFromPage(std::stop_token stop);
    kestrel::ObjPtr<kestrel::Value> Request(const kestrel::WideString& function, const kestrel::WideString& arguments);
    void GetParameterInfoFromPage(kestrel::iProperty* parent, int index, const kestrel::WideString& owner, int member);
    // Breaks every promise so that a waiting worker returns, then waits for it.
    void StopCollection();

    CHtmlCtrl m_control;
    QWidget* m_placeholder;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    kestrel::Ptr<CQNServerConnection> m_connection;
    iGridNode* m_node;
    custompage::Definition m_definition;
    std::function<void(const kestrel::WideString&)> m_openHelpLink;
    bool m_hasDefinition = false;
    bool m_pageLoaded = false;
    bool m_waitForPage = false;
    bool m_ended = false;
    kestrel::WideString m_errorText;
    kestrel::WideString m_loadUrl;
    kestrel::WideString m_componentPath;
    kestrel::WideString m_type;
    kestrel::WideString m_name;
    kestrel::WideString m_value;
    kestrel::WideString m_displayValue;
    kestrel::Ptr<kestrel::iPropertyCollection> m_scratch;

    // Guards the two tables, the two result texts and the stopping flag.
    std::mutex m_lock;
    std::map<std::u16string, kestrel::WideString> m_pendingCalls;
    std::map<std::u16string, std::promise<kestrel::ObjPtr<kestrel::Value>>> m_promises;
    bool m_stopping = false;
    // Last: stopped and joined before anything it uses goes.
    appframe::OwnedWorker m_worker;
};
