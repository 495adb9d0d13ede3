// CChooseTemplateDlg: "Create Protocol from Template": the server's protocol templates browsed by
// folder, with the selected template's help beside the list.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "editors/ui/HtmlCtrl.h"
#include "shell/model/ChooseTemplateModel.h"

class CHtmlDisplayCtrl;
class QLineEdit;
class QListWidget;
class QPushButton;

// The dialog only chooses: after IDOK ("Create") the caller makes the protocol from
// GetSelectedTemplate(). A double click on a folder opens it, on a template creates.
class CChooseTemplateDlg : public CQuillonBaseDlg, private iHtmlCtrlOwner {
    Q_OBJECT

public:
    static constexpr int IDD = 994;
    static constexpr int IDC_LIST = 2124;
    static constexpr int IDC_HELP_VIEW = 2125;
    static constexpr int IDC_UP = 2126;
    static constexpr int IDC_PATH = 2127;

    // fetch: a template's help text from the server.
    explicit CChooseTemplateDlg(CChooseTemplateModel::HelpFetch fetch, QWidget* parent = nullptr);

    const kestrel::WideString& GetSelectedTemplate() const { return m_selectedTemplate; }
    // The text the help panel was last given.
    const kestrel::WideString& GetShownHelp() const { return m_shownHelp; }

    kestrel::WideString GetHelpTopic() const override;
    bool GetHelpMinServerVersion(kestrel::WideString& version) const override;
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void PopulateList();
    void UpdateControls();
    void UpdateTemplateHelp();
    void OnGoUpLevel();
    void OnDblClickList();
    void OnHtmlDocumentComplete(CHtmlCtrl& ctrl) override;

    CChooseTemplateModel m_model;
    QLineEdit* m_path;
    QPushButton* m_up;
    QListWidget* m_list;
    CHtmlDisplayCtrl* m_helpView = nullptr;
    kestrel::WideString m_selectedTemplate{u""};
    kestrel::WideString m_shownHelp{u""};
};
