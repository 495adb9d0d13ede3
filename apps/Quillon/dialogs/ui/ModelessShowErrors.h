// CModelessShowErrors: the modeless list of a run's errors, with the server's page of the data record at which the run failed.
#pragma once

#include <vector>

#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
class QPlainTextEdit;
namespace webview {
class BrowserProfile;
class BrowserView;
}  // namespace webview

// What the error list asks of the protocol document whose run it shows (the governing document,
// which keeps one such list).
class iRunErrorsDocument {
public:
    virtual ~iRunErrorsDocument() = default;
    // The job id of the run, read under the run status data's lock.
    virtual kestrel::WideString GetRunJobId() = 0;
    // The list went away; the next run's errors open a new one.
    virtual void SetErrorsDestroyed() = 0;
    // "Locate Error": whether it may act (an active root document whose deepest error is not
    // already the target), and the act, which sends the view "Show Deepest Error".
    virtual bool CanLocateError() = 0;
    virtual void LocateError() = 0;
};

// Opens collapsed to the last error with "Details>>" focused; the button toggles the stack and the
// record view, which is made on the first expansion and reloaded on every one. The window deletes
// itself when it is closed and then tells the document.
class CModelessShowErrors : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DETAILS = 1074;
    static constexpr int IDC_LAST_ERROR = 1075;
    static constexpr int IDC_RECORD_PLACE = 1076;
    static constexpr int IDC_ERROR_STACK = 1077;
    static constexpr int IDC_STACK_LABEL = 1923;
    static constexpr int IDC_RECORD_LABEL = 1924;
    static constexpr int IDC_LOCATE_ERROR = 1977;

    // The profile carries the session to the server's pages (null: no record view).
    CModelessShowErrors(iRunErrorsDocument* document, const char16_t* caption, std::vector<kestrel::WideString> messages,
                        QWidget* parent, webview::BrowserProfile* profile);
    ~CModelessShowErrors() override;

    kestrel::WideString GetHelpTopic() const override {
        return kestrel::WideString(u"user\\prots\\view_prot_errors.htm");
    }

    void OnRunDetails();
    void OnLocateError();
    void UpdateLocateError();
    bool AreDetailsShown() const { return m_detailsShown; }
    QSize GetFullSize() const { return QSize(m_fullWidth, m_fullHeight); }
    webview::BrowserView* GetRecordView() const { return m_recordView; }
    // Where the record view went last; empty before.
    const QString& GetRecordAddress() const { return m_recordAddress; }
    void OnCancel() override;
    // Cuts the window from its document, which has let it go: it no longer calls back.
    void DetachDocument() { m_document = nullptr; }

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;

private:
    void ShowLastErrorControl();

    QPlainTextEdit* m_lastError;
    QPlainTextEdit* m_errorStack;
    QLabel* m_stackLabel;
    QWidget* m_recordPlace;
    QPushButton* m_details;
    QPushButton* m_locate;
    bool m_detailsShown = true;
    int m_fullWidth = 0;
    int m_fullHeight = 0;
    iRunErrorsDocument* m_document;
    std::vector<kestrel::WideString> m_messages;
    kestrel::WideString m_caption;
    webview::BrowserProfile* m_profile;
    webview::BrowserView* m_recordView = nullptr;
    QString m_recordAddress;
};
