/*
 * Four dialogs on top of CSFDDialog, for choosing sources, a destination, folders or an upload
 * target, which differ mainly in what OK accepts. Each OK path gathers its paths in m_results,
 * puts them through ToServerPath, makes them relative to the Vlt root unless the dialog is local
 * only, and closes through EndWithResults. Returning before that call leaves the dialog without a
 * result, so a refused entry can be corrected. The source dialog also carries a component's chosen
 * properties, tied to the file name they were picked for.
 */
#include "serverfiles/ui/SFDVariants.h"

#include <QtWidgets/QLineEdit>

#include "appframe/MessageBox.h"
#include "dialogs/ui/PropertyChooserDlg.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDDialogRules.h"
#include "serverfiles/model/SFDText.h"
#include "serverfiles/ui/SFDEntryPoints.h"
#include "serverfiles/ui/SFDQtText.h"
#include "nodes/model/NodeText.h"
#include "nodes/ui/LinkNode.h"
#include "zqcore/FileUtils.h"

namespace {

using DialogRules = CSFDDialogRules;
using Text = std::u16string;

// Callers compare the answer with the one button that means consent, so any other way of leaving
// the box counts as a refusal.
QMessageBox::StandardButton ask(QWidget* parent, const Text& text, QMessageBox::StandardButtons buttons) {
    return appframe::MessageBox(QString(), sfdui::qs(text), buttons, appframe::MessageIcon::Question)
        .exec(parent)
        .button;
}

// Accepts both separators because local and server paths may differ in form: "C:\in\a.csv" and
// "/in/a.csv" both give "a.csv". A path that ends in a separator gives an empty name.
Text nameOf(const Text& path) {
    const std::size_t at = path.find_last_of(u"/\\");
    return at == Text::npos ? path : path.substr(at + 1);
}

}  // namespace

// ---- Sources

namespace {

SFDDialogSettings sourceSettings(bool localOnly, const std::u16string& title, bool single, bool serverOnly) {
    SFDDialogSettings settings = DialogRules::Settings(SFDVariant::Sources, localOnly);
    if (!title.empty()) {
        settings.title = title;
    }
    // The caller can only narrow the choice to one file; it cannot allow several where the
    // variant's settings do not.
    settings.multiSelect = settings.multiSelect && !single;
    // A file the server reads for itself is chosen among its own: there is nothing to upload.
    if (serverOnly && !localOnly) {
        settings.serverOnly = true;
    }
    return settings;
}

}  // namespace

CSourceSFD::CSourceSFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly, CLinkNode* linkNode,
                       const std::vector<Text>& filesToSelect, QWidget* parent, const Text& title, bool single,
                       bool serverOnly)
    : CSFDDialog(connection, defaultPath, sourceSettings(localOnly, title, single, serverOnly), parent),
      m_pLinkNode(linkNode) {
    // Provisional: OnInitDialog withdraws the preview when the node has no parameter to keep the
    // properties in.
    m_settings.preview = linkNode != nullptr;
    SetFilesToSelect(filesToSelect);
}

int CSourceSFD::DoModal(std::vector<Text>& paths, Text& properties) {
    const int result = CSFDDialog::DoModal(paths);
    // On any other result the caller's properties text is left untouched.
    if (result == IDOK) {
        properties = m_sChosenProperties;
    }
    return result;
}

namespace {

// The component's parameter that keeps the chosen properties: "Keep Properties", else its first
// property-preview parameter.
kestrel::iProperty* keepPropertyOf(const kestrel::iPropertyCollection* parameters) {
    if (parameters == nullptr) {
        return nullptr;
    }
    if (kestrel::iProperty* keep = parameters->find(VLT_KeepProperties)) {
        return keep;
    }
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        kestrel::iProperty* property = parameters->get(i);
        const auto* parameter = property != nullptr ? static_cast<const kestrel::iParameter*>(
                                                          property->getAs(kestrel::iParameter::Tag()))
                                                    : nullptr;
        // The type is tested for null first, since a string_view must not be built from a null
        // pointer.
        if (parameter != nullptr && parameter->getType() != nullptr &&
            std::u16string_view(parameter->getType()) == VLT_PropertyPreviewType) {
            return property;
        }
    }
    return nullptr;
}

}  // namespace

bool CSourceSFD::OnInitDialog() {
    m_pKeepProperty = m_pLinkNode != nullptr ? keepPropertyOf(m_pLinkNode->GetParameters()) : nullptr;
    // Without a parameter to keep them in, properties cannot be handled at all. Clearing
    // m_pLinkNode turns off the preview and the check in OnOk together, and it happens before the
    // base initialises so that the base sees the final settings.
    if (m_pKeepProperty == nullptr) {
        m_pLinkNode = nullptr;
        m_settings.preview = false;
    }
    if (!CSFDDialog::OnInitDialog()) {
        return false;
    }
    if (m_pKeepProperty != nullptr) {
        const kestrel::WideString kept = NodeText::TextOf(m_pLinkNode->GetParameters(), m_pKeepProperty->getName());
        m_sChosenProperties = kept.c_str() != nullptr ? Text(kept.c_str()) : Text();
        // Ties the stored properties to the name the dialog opens with, which is why it is read
        // after the base's initialisation. OnFilePreview and OnOk use the properties only while
        // the field still shows this name.
        m_sPreviewedName = NameField()->GetPathText();
    }
    return true;
}

void CSourceSFD::OnFilePreview() {
    std::vector<Text> paths;
    std::vector<bool> otherSide;
    bool anyOtherSide = false;
    // A name that cannot be found has already been reported by the call, so this just stops. Of
    // several names only the first is previewed.
    if (!GetEnteredFilePaths(paths, otherSide, anyOtherSide) || paths.empty() || m_pLinkNode == nullptr) {
        return;
    }
    // Properties picked for another file do not start the chooser.
    const Text name = NameField()->GetPathText();
    const Text initial = name == m_sPreviewedName ? m_sChosenProperties : Text();
    const kestrel::WideString guid = m_pLinkNode->GetGUID();
    CPropertyChooserDlg chooser(m_connection.get(), paths.front(), m_pKeepProperty, initial, m_pLinkNode->GetParameters(),
                                guid.c_str() != nullptr ? Text(guid.c_str()) : Text(), false, this);
    // Properties and name change together; when the chooser is cancelled the earlier pair stays
    // valid.
    if (chooser.DoModal() == CQuillonBaseDlg::IDOK) {
        m_sChosenProperties = chooser.GetChosenPropertiesText();
        m_sPreviewedName = name;
    }
}

// Turns the name field into full paths, with otherSide holding one flag per path at the same
// index. A flag is relative to the "Look in" location: with a local folder shown, a file found on
// the server gets true. On failure the lists hold only the names before the one not found, so
// callers must not use them.
bool CSourceSFD::GetEnteredFilePaths(std::vector<Text>& paths, std::vector<bool>& otherSide, bool& anyOtherSide) {
    paths.clear();
    otherSide.clear();
    anyOtherSide = false;
    const CSFDLookInItem where = LookInLocation();
    for (const Text& entry : DialogRules::SplitNames(NameField()->GetPathText())) {
        // A pattern names no single file to look up, so it is joined to the shown folder unchecked
        // and counts as being on that side.
        if (entry.find(u'*') != Text::npos) {
            paths.push_back(m_adapter.Join(where.path, entry, where.isLocal));
            otherSide.push_back(false);
            continue;
        }
        Text resolved;
        bool isLocal = false;
        if (!ResolveOnEitherSide(entry, where, resolved, isLocal)) {
            Message(u"Unable to find \"%1\"", entry);
            return false;
        }
        paths.push_back(resolved);
        otherSide.push_back(isLocal != where.isLocal);
        anyOtherSide = anyOtherSide || isLocal != where.isLocal;
    }
    return true;
}

void CSourceSFD::OnOk() {
    // Drops what an earlier attempt left behind, since the dialog can stay open after a refused
    // OK.
    m_results.clear();
    std::vector<Text> paths;
    std::vector<bool> otherSide;
    bool anyOtherSide = false;
    if (!GetEnteredFilePaths(paths, otherSide, anyOtherSide)) {
        return;
    }
    if (paths.empty()) {
        Message(u"No items are selected. You must selected at least one item.");
        return;
    }
    const bool lookInLocal = LookInLocation().isLocal;
    std::vector<Text> taken;
    std::vector<Text> unreachable;
    // Nothing can need uploading when every path lies on the server or when the dialog works on
    // local files only, so the check of each path is skipped.
    if ((!lookInLocal && !anyOtherSide) || m_settings.localOnly) {
        taken = paths;
    } else {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Two flags give the real side: local folder shown and other side true means server,
            // as does server folder shown and other side false. When the flags differ the file is
            // local.
            const bool onServer = lookInLocal == otherSide[i];
            // A local path is reachable when the server sees it under the same name; shares and
            // mapped drives have no form on this machine.
            if (onServer || m_settings.serverOnly || (m_adapter.IsWindowsServer() && m_adapter.exist(paths[i], false))) {
                taken.push_back(paths[i]);
            } else {
                unreachable.push_back(paths[i]);
            }
        }
    }
    for (const Text& path : taken) {
        m_results.push_back(m_adapter.ToServerPath(path));
    }
    if (!unreachable.empty()) {
        // Declining drops the reachable files too, so the caller never gets part of the selection.
        if (ask(this, DialogRules::NotAccessibleQuestion(unreachable), QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            m_results.clear();
            return;
        }
        hide();
        // Only the files the server cannot reach go up; the others are taken already.
        std::vector<Text> uploaded;
        if (!SFD::UploadFiles(m_connection.get(), m_adapter.GetUserDataFolder(), unreachable, uploaded, this)) {
            m_results.clear();
            show();
            return;
        }
        // Uploaded files follow those already taken, so the order can differ from the typed one:
        // with a local "a" to upload and a server file "b", the results are "b", then "a".
        for (const Text& path : uploaded) {
            m_results.push_back(m_adapter.ToServerPath(path));
        }
    }
    // Properties picked for another file are not handed back with this one.
    if (!m_sChosenProperties.empty() && m_pLinkNode != nullptr && NameField()->GetPathText() != m_sPreviewedName) {
        m_sChosenProperties.clear();
    }
    if (!m_settings.localOnly) {
        m_paths.MakeResultsRelativeToVltRoot(m_results, m_publicFolder);
    }
    EndWithResults();
}

// ---- Destination

CDestinationSFD::CDestinationSFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly,
                                 const std::vector<Text>& filesToSelect, QWidget* parent)
    : CSFDDialog(connection, defaultPath, DialogRules::Settings(SFDVariant::Destination, localOnly), parent) {
    SetFilesToSelect(filesToSelect);
}

void CDestinationSFD::OnOk() { okHandler(NameField()->GetPathText()); }

// Committing the name field does the same as OK here, so both go through okHandler.
void CDestinationSFD::OnFileNameChange(const Text& text) { okHandler(text); }

void CDestinationSFD::okHandler(const Text& text) {
    m_results.clear();
    if (text.find(u'*') != Text::npos) {
        // A text with "*" is a filter and never a destination. The base gets it only when it
        // differs from the filter in force; in both cases no result is made.
        if (!(!m_filter.empty() && m_filter == text)) {
            CSFDDialog::OnFileNameChange(text);
        }
        return;
    }
    const bool local = m_settings.localOnly;
    Text destination = text;
    if (!DialogRules::IsAbsoluteDestination(text, !local && m_adapter.IsWindowsServer())) {
        destination = m_adapter.Join(LookInLocation().path, DialogRules::Trimmed(text), local);
    }
    bool folder = false;
    // The call must succeed and also report a folder. A path that cannot be queried therefore goes
    // on as a file name, which lets the user name a file that does not exist yet. An existing
    // folder is handed to the base instead of being returned as the destination.
    if (m_adapter.IsFolder(destination, folder, local) && folder) {
        CSFDDialog::OnFileNameChange(text);
        return;
    }
    m_results.push_back(m_adapter.ToServerPath(destination));
    if (!local) {
        m_paths.MakeResultsRelativeToVltRoot(m_results, m_publicFolder);
    }
    EndWithResults();
}

// ---- Folders

CDirectorySFD::CDirectorySFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly,
                             const std::vector<Text>& filesToSelect, QWidget* parent)
    : CSFDDialog(connection, defaultPath, DialogRules::Settings(SFDVariant::Directory, localOnly), parent) {
    SetFilesToSelect(filesToSelect);
}

void CDirectorySFD::OnOk() {
    const Text text = NameField()->GetPathText();
    const Text refusal = DialogRules::FolderRefusal(text, !m_settings.localOnly && m_adapter.IsWindowsServer());
    if (!refusal.empty()) {
        Message(refusal);
        return;
    }
    m_results.clear();
    const std::vector<Text> entries = DialogRules::SplitNames(text);
    // One entry is taken as typed, without the "Look in" folder in front; with two or more, each
    // is treated as a name inside that folder and joined to it.
    if (entries.size() == 1) {
        m_results.push_back(m_adapter.ToServerPath(entries[0]));
    } else {
        const CSFDLookInItem where = LookInLocation();
        for (const Text& entry : entries) {
            m_results.push_back(m_adapter.ToServerPath(m_adapter.Join(where.path, entry, where.isLocal)));
        }
    }
    if (!m_settings.localOnly) {
        m_paths.MakeResultsRelativeToVltRoot(m_results, m_publicFolder);
    }
    EndWithResults();
}

// ---- Upload

CUploadingSFD::CUploadingSFD(CQNServerConnection* connection, const Text& defaultPath, const std::vector<Text>& files,
                             QWidget* parent)
    : CSFDDialog(connection, defaultPath, DialogRules::Settings(SFDVariant::Upload, false), parent), m_files(files) {}

void CUploadingSFD::OnOk() {
    const Text folder = NameField()->GetPathText();
    const Text refusal = DialogRules::FolderRefusal(folder, m_adapter.IsWindowsServer());
    if (!refusal.empty()) {
        Message(refusal);
        return;
    }
    m_results.clear();
    // One Yes covers all the remaining files. With three files of which the second and third
    // exist, the first is copied unasked, the question comes at the second, and the third is
    // replaced without another one.
    bool askFirst = true;
    for (const Text& file : m_files) {
        const Text target = m_adapter.Join(folder, nameOf(file), false);
        if (askFirst && m_adapter.exist(target, false)) {
            if (ask(this, ReplaceQuestion, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes) {
                // No and Cancel both end the attempt, and files before this one are already
                // copied. The next OK clears m_results and goes through the whole list again.
                return;
            }
            askFirst = false;
        }
        try {
            m_adapter.CopyPath(file, target);
        } catch (const kestrel::Exception& e) {
            Message(u"Error: Unable to upload file(s).  Make sure you have permission to edit the destination, and "
                    u"that the files being uploaded are not in use by any other application.\n\n (%1)",
                    sfd::textOf(e.what()));
            return;
        }
        // Recorded only after the copy has succeeded, so a path in m_results stands for a file
        // that was transferred.
        m_results.push_back(m_adapter.ToServerPath(target));
    }
    m_paths.MakeResultsRelativeToVltRoot(m_results, m_publicFolder);
    EndWithResults();
}
