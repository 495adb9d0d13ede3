// CProtocolDiffSourceDlg: the source page of a comparison: what a protocol window's protocol is
// compared with.
#pragma once

#include <functional>

#include "compare/model/ProtocolComparer.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
class QPushButton;

// Shows the two sides of the comparer: the window's protocol, and the database item it is compared
// with at the version proposed (the window's base version). "Versions..." lists the item's stored
// versions in the versions dialog's selection mode, where the user picks another; OK takes the
// version into the comparer's right side, Cancel leaves it and ends the comparison.
class CProtocolDiffSourceDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_LEFT = 2100;
    static constexpr int IDC_PATH = 2101;
    static constexpr int IDC_VERSION = 2102;
    static constexpr int IDC_VERSIONS = 2103;

    // The versions dialog in selection mode over the item's stored versions, the preselected one
    // chosen: true, with the version picked (-1 for none), when it ended with OK. The program
    // installs it at start-up (the dialog lives with the explorer, above the comparisons).
    using VersionChooser = std::function<bool(CQNServerConnection* server, const kestrel::WideString& path,
                                              int preselected, bool subprotocol, QWidget* parent, int& chosen)>;
    static void SetVersionChooser(VersionChooser chooser);

    // subprotocol: the comparison of a subprotocol node with the database item at its path.
    CProtocolDiffSourceDlg(CProtocolComparer& comparer, bool subprotocol, QWidget* parent = nullptr);

    int GetVersion() const { return m_version; }
    void OnOK() override;
    void OnVersions();

protected:
    bool OnInitDialog() override;

private:
    void showVersion();

    CProtocolComparer& m_comparer;
    bool m_subprotocol;
    int m_version;
    QLabel* m_left;
    QLabel* m_path;
    QLabel* m_versionText;
    QPushButton* m_versions;
};
