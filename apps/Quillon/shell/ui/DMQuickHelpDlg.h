// CDMQuickHelpDlg: the "Design Mode Quick Help" dialog, one help page of the server shown in a
// small browser.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/HtmlCtrl.h"

// The page is hidden until it has loaded, then shown on the button-face colour. Its "Help" command
// opens the design-mode overview topic. Without a server connection the failure is reported and no
// page is shown.
class CDMQuickHelpDlg : public CQuillonBaseDlg, public iHtmlCtrlOwner {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 907;
    static constexpr int IDC_PLACEHOLDER = 2041;
    static constexpr const char16_t* kPagePath = u"help/docs/user/ui/dialogs/design_mode_quick_help.htm";
    static constexpr const char16_t* kOverviewTopic = u"user\\custom\\design_mode_overview.htm";

    explicit CDMQuickHelpDlg(QWidget* parent = nullptr);

    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(kOverviewTopic); }
    CHtmlCtrl& GetControl() { return m_control; }
    const kestrel::WideString& GetPageUrl() const { return m_url; }

protected:
    bool OnInitDialog() override;

private:
    void OnHtmlDocumentComplete(CHtmlCtrl& ctrl) override;
    void OnHtmlLink(CHtmlCtrl& ctrl, const kestrel::WideString& link) override;

    CHtmlCtrl m_control;
    QWidget* m_placeholder;
    kestrel::WideString m_url;
};
