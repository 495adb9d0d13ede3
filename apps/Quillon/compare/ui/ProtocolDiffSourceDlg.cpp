// CProtocolDiffSourceDlg: the side a comparison takes from the protocol database, and its version.
#include "compare/ui/ProtocolDiffSourceDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Empty until the program installs a chooser. The dialog checks for that before each use, so it
// works without one, with the version fixed as proposed.
CProtocolDiffSourceDlg::VersionChooser& chooser() {
    static CProtocolDiffSourceDlg::VersionChooser installed;
    return installed;
}

// The dialog is the label's Qt parent and deletes it, so callers need not keep the pointer.
QLabel* addLabel(CQuillonBaseDlg& dialog, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, &dialog);
    label->setGeometry(place);
    return label;
}

}  // namespace

void CProtocolDiffSourceDlg::SetVersionChooser(VersionChooser installed) { chooser() = std::move(installed); }

// Keeps a reference, so the comparer must outlive the dialog. The version shown first is the one
// already set on the right side, so the caller has to propose it before making the dialog.
CProtocolDiffSourceDlg::CProtocolDiffSourceDlg(CProtocolComparer& comparer, bool subprotocol, QWidget* parent)
    : CQuillonBaseDlg(0, parent, StyleAppIcon),
      m_comparer(comparer),
      m_subprotocol(subprotocol),
      m_version(comparer.GetRightSide().GetSourceVersion()) {
    setWindowTitle(subprotocol ? QStringLiteral("Compare Subprotocol") : QStringLiteral("Compare Protocols"));
    SetTemplateSize(300, 78);
    addLabel(*this, QStringLiteral("Compare:"), DluRect(7, 9, 50, 9));
    // This label, the path and the version are made empty; OnInitDialog fills them from the
    // comparer.
    m_left = addLabel(*this, QString(), DluRect(60, 9, 176, 9));
    SetDialogItemId(m_left, IDC_LEFT);
    addLabel(*this, QStringLiteral("With the protocol database's:"), DluRect(7, 27, 110, 9));
    m_path = addLabel(*this, QString(), DluRect(60, 39, 176, 9));
    SetDialogItemId(m_path, IDC_PATH);
    addLabel(*this, QStringLiteral("Version:"), DluRect(7, 55, 50, 9));
    m_versionText = addLabel(*this, QString(), DluRect(60, 55, 100, 9));
    SetDialogItemId(m_versionText, IDC_VERSION);
    m_versions = AddButton(IDC_VERSIONS, QStringLiteral("&Versions..."), DluRect(166, 52, 70, 14));
    connect(m_versions, &QPushButton::clicked, this, [this] { OnVersions(); });
    AddButton(IDOK, QStringLiteral("OK"), DluRect(243, 7, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(243, 25, 50, 14));
}

bool CProtocolDiffSourceDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    m_left->setText(appframe::toQString(m_comparer.GetLeftSide().GetTitle()));
    m_path->setText(appframe::toQString(m_comparer.GetRightSide().GetPath()));
    // The versions are those of the item on the right side's server, listed only where the program
    // gave the dialog that lists them.
    m_versions->setEnabled(static_cast<bool>(chooser()) && m_comparer.GetRightSide().GetServer() != nullptr);
    showVersion();
    return true;
}

// Stored versions count from 1: 5 shows as "5", while 0 or -1 stands for no particular version and
// shows as "The newest".
void CProtocolDiffSourceDlg::showVersion() {
    m_versionText->setText(m_version >= 1 ? QString::number(m_version) : QStringLiteral("The newest"));
}

void CProtocolDiffSourceDlg::OnVersions() {
    kestrel::guardedCatch(u"CProtocolDiffSourceDlg", u"OnVersions", [&] {
        const CProtocolComparer::CDiffProtocolInfo& right = m_comparer.GetRightSide();
        // Stays -1 if the chooser ends with OK but nothing was picked; the check below then keeps
        // the version shown so far.
        int chosen = -1;
        // The first test keeps an empty chooser from being called. The current version goes in as
        // the preselected one.
        if (chooser() && chooser()(right.GetServer(), right.GetPath(), m_version, m_subprotocol, this, chosen) &&
            chosen >= 1) {
            m_version = chosen;
            showVersion();
        }
    });
}

// The only place that writes the version to the comparer, so a pick followed by Cancel changes
// nothing there. It is written before the base class ends the dialog, so the caller finds it once
// DoModal returns.
void CProtocolDiffSourceDlg::OnOK() {
    m_comparer.GetRightSide().SetSourceVersion(m_version);
    CQuillonBaseDlg::OnOK();
}
