// CSaveComponentDLG: the save dialog of a component or protocol: where in the protocol database,
// under which name, with its summary, version comment and owner-only access.
#pragma once

#include "connection/model/ProtocolSaveServices.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class QCheckBox;
class QLineEdit;

// The save mode of the database dialog: the folder is typed as a database path (the folder list,
// the look-in combo, the other servers and the packages are not offered here), the name, the
// summary and the version comment are edited, and the owner-access box is shown when the
// configuration's flag 2 asks for it. After IDOK the caller reads the answer.
class CSaveComponentDLG : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 130;
    static constexpr int IDC_NAME = 1002;
    static constexpr int IDC_SUMMARY = 1083;
    static constexpr int IDC_OWNER_ACCESS = 1782;
    static constexpr int IDC_COMMENT = 2045;
    static constexpr int IDC_FOLDER = 2123;
    // Flags of the configuration read here.
    static constexpr unsigned int FlagShowOwnerAccess = 2;
    static constexpr unsigned int FlagOwnerAccessOnly = 4;
    // The link chooser: an existing component's path and the text shown for the link to it; the
    // summary, comment and owner access are not asked.
    static constexpr unsigned int FlagsLinkChooser = 0x50;
    static constexpr int IDC_LINK_TEXT = 1317;
    // The key of the configuration's texts under which the link chooser's text starts.
    static constexpr int TextLinkText = 1;

    CSaveComponentDLG(CQNServerConnection* connection, const SaveDialogConfig& config, QWidget* parent = nullptr);

    // The database path and name ("<folder>/<name>"; the name alone without a folder).
    kestrel::WideString GetPathName() const;
    // Everything the user chose; the package is never chosen here.
    SaveDialogAnswer GetAnswer() const;
    // The link chooser's "Text to display as link:".
    kestrel::WideString GetLinkText() const { return m_linkTextAnswer; }
    bool IsLinkChooser() const { return (m_config.flags & FlagsLinkChooser) == FlagsLinkChooser; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CQNServerConnection* m_connection;  // not owned: it outlives the modal dialog
    SaveDialogConfig m_config;
    QLineEdit* m_folder;
    QLineEdit* m_name;
    QLineEdit* m_summary;
    QLineEdit* m_comment;
    QCheckBox* m_ownerAccess;
    QLineEdit* m_linkText;
    kestrel::WideString m_linkTextAnswer{u""};
    kestrel::WideString m_initialSummary{u""};
    SaveDialogAnswer m_answer;
};
