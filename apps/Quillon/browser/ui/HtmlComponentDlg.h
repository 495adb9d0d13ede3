// CHtmlComponentDlg and CHtmlComponentCtrl: the modeless "Html Dialog" that scripts open, showing a
// page, letting the page close itself, and handing back the page's window.returnValue and the
// dialog's last placement.
#pragma once

#include "editors/ui/HtmlCtrl.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"

class CHtmlComponentDlg;
namespace kestrel {
struct iPropertyCollection;
}

// The dialog's browser: the page's close request is deferred (so that the dialog can ask for its
// return value first) and goes to the dialog, as does the page's title.
class CHtmlComponentCtrl : public CHtmlCtrl {
    Q_OBJECT

public:
    explicit CHtmlComponentCtrl(CHtmlComponentDlg& dialog);

    void OnDocumentComplete(const kestrel::WideString& url) override;
    void OnDeferredClose() override;
    void OnTitleChange(const kestrel::WideString& title) override;

private:
    CHtmlComponentDlg& m_dialog;
};

// OK, Cancel, Enter, Esc and the close box all first ask the page for window.returnValue; the
// answer closes the dialog as OK with a copy of the value, a failed request closes it as Cancel and
// shows the failure. UI thread.
class CHtmlComponentDlg : public CQuillonBaseDlg, public iHtmlCtrlOwner {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 966;
    static constexpr int IDC_PLACEHOLDER = 2080;
    static constexpr int kDefaultWidth = 350;
    static constexpr int kDefaultHeight = 360;

    // The parameters are also the page's dialog arguments. Without the page address the dialog is
    // not made: "Unable to find CEF_Dialog_dialogUrl in dialog parameters".
    CHtmlComponentDlg(kestrel::Ptr<kestrel::iPropertyCollection> parameters, QWidget* parent = nullptr);
    ~CHtmlComponentDlg() override;

    // Hands the page's value to the caller (null when there is none) and forgets it.
    virtual void TakeReturnValue(kestrel::ObjPtr<kestrel::Value>& value);
    virtual void GetPlacement(int& left, int& top, int& width, int& height) const;
    bool IsAnswered() const { return m_answered; }
    CHtmlComponentCtrl& GetControl() { return m_control; }

    void OnOK() override;
    void OnCancel() override;
    // The page is asked for its return value (also when the page closed itself).
    void OnDeferredClose();
    void OnTitleChange(const kestrel::WideString& title);

protected:
    bool OnInitDialog() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnHtmlJSRetval(CHtmlCtrl& ctrl, const kestrel::WideString& requestId, const kestrel::Value* value) override;
    void OnHtmlJSError(CHtmlCtrl& ctrl, const kestrel::WideString& requestId, const kestrel::WideString& error) override;
    void KeepPlacement();

    CHtmlComponentCtrl m_control;
    QWidget* m_placeholder;
    kestrel::WideString m_url;
    kestrel::WideString m_request;  // the identifier of the return value's request
    kestrel::ObjPtr<kestrel::Value> m_result;
    int m_left = -1;
    int m_top = -1;
    int m_width = 0;
    int m_height = 0;
    bool m_answered = false;
    bool m_asking = false;
};
