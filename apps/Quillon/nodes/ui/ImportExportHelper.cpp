// CImportExportHelper: the single export of a diagram node, database items exported into a folder
// through the file-exists and rename dialogs, the export folder chosen, and folder trees of XML
// files imported into the database.
#include "nodes/ui/ImportExportHelper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "core/ui/PaneHost.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ValidationResults.h"
#include "connection/model/WyvNetUtils.h"
#include "core/model/RegistryKeys.h"
#include "core/ui/FileDialogFolder.h"
#include "core/model/WyvNetDocServices.h"
#include "dialogs/model/ExportFiles.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/ExportFolderDialog.h"
#include "dialogs/ui/FileNameConflictDlg.h"
#include "dialogs/ui/RenameDlg.h"
#include "document/model/ClientStateUtils.h"
#include "explorer/model/ExplorerTree.h"
#include "kestrel/OnFailure.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "nodes/ui/LinkNode.h"
#include "core/ui/ProtocolWindows.h"
#include "zqcore/Settings.h"

// Moves components between diagram nodes, the database and disk files. Two replaceable hooks, the
// file chooser and the node maker, each live in a function-local static, and their setters hand
// back the previous one. The export of a node goes through validation, file dialog, a rename for
// the length of the write, and the names put back. A database export hands ExportFiles::Run the
// loader, the dialogs and the writer defined here. An import walks the local folder with one
// answer passed by reference through the recursion, so a cancel deep down ends the levels above it
// too.
const char16_t* const CImportExportHelper::kExported = u"Successfully exported ";
// The path is put in through WideString::format, so the text has to keep exactly one wide-string
// placeholder.
const char16_t* const CImportExportHelper::kOpenFailed = u"Unable to Export %ls open failed.";

namespace {

constexpr const char16_t* kClass = u"CImportExportHelper";
// The validator's answers that end an export: refused, cancelled by the user.
constexpr int kValidationRefused = 1;
constexpr int kValidationCancelled = 2;

// Built on the first call and answered by reference, so that the same object serves both the
// setter and chooseFile.
CImportExportHelper::FileChooser& fileChooser() {
    static CImportExportHelper::FileChooser chooser;
    return chooser;
}

// An empty chooser means that none was set, and the main window's own dialog is asked. Path and
// name go by reference both ways: the caller gets the picked file and the edited name in them.
bool chooseFile(kestrel::WideString& path, kestrel::WideString& name, bool isComponent) {
    if (fileChooser()) {
        return fileChooser()(path, name, isComponent);
    }
    return iProtocolWindows::Get().ChooseExportFile(path, name, isComponent);
}

// A title that was never given by the user: the file takes the new name as its title too.
bool isPlaceholderTitle(const kestrel::WideString& title) {
    const QString text = appframe::toQString(title);
    // The first text must match as a whole, the other two only as beginnings, so "New Protocol 3"
    // and "subprotocol2" count as placeholders while "EmptyProtocol2" does not.
    return text.compare(QLatin1String("EmptyProtocol"), Qt::CaseInsensitive) == 0 ||
           text.startsWith(QLatin1String("New Protocol"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("SubProtocol"), Qt::CaseInsensitive);
}

// True lets the export go on. Without a primary server, or with its export rule off, nothing is
// validated. Otherwise only the answers 1 and 2 stop the export; any other value passes. This runs
// before the file dialog, so the validator judges the node under its old name.
bool validationAllowsExport(CLinkNode& node, bool validateAsNode) {
    CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
    if (primary == nullptr || !primary->GetValidator().IsRuleEnabled(CValidationResults::ActionExport, nullptr, primary)) {
        return true;
    }
    int result = 0;
    if (validateAsNode) {
        result = node.Validate(primary, CValidationResults::ActionExport, true);
    } else {
        kestrel::Array<unsigned char> bytes;
        CLinkNode::XMLOptions options;
        options.purpose = 1;
        options.format = 1;
        node.ConstructComponentXML(bytes, options, false);
        result = primary->GetValidator().Validate(primary, node.GetName().c_str(), CValidationResults::ActionExport,
                                                  bytes, true);
    }
    return result != kValidationRefused && result != kValidationCancelled;
}

void showStatus(const QString& text) {
    iPaneHost::Get().SetStatusText(0, reinterpret_cast<const char16_t*>(text.utf16()));
}

// The file dialog asked already whether an existing file may go: it is replaced, once the new one
// is written whole.
void writeOut(const kestrel::WideString& path, const CLinkNode& node) {
    // The same purpose and format as in validationAllowsExport, so the XML that was checked and
    // the XML that is written differ by no option.
    kestrel::Array<unsigned char> bytes;
    CLinkNode::XMLOptions options;
    options.purpose = 1;
    options.format = 1;
    node.ConstructComponentXML(bytes, options, false);
    // A failed write ends in a warning box and a normal return, not in an exception, so ExportNode
    // goes on to put the names back.
    if (CQNClientStateUtils::WriteOutComponentNoCheck(path, bytes)) {
        showStatus(QString::fromUtf16(CImportExportHelper::kExported) + appframe::toQString(path));
        return;
    }
    kestrel::WideString message;
    message.format(CImportExportHelper::kOpenFailed, path.c_str());
    appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, appframe::MessageIcon::Warning)
        .exec(iPaneHost::Get().GetMainWindow());
}

}  // namespace

// The assignment follows the move at once, since a moved-from std::function has no defined
// content. An empty chooser brings back the main window's dialog; handing the result back in
// undoes the change.
CImportExportHelper::FileChooser CImportExportHelper::SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(fileChooser());
    fileChooser() = std::move(chooser);
    return previous;
}

// The file gets the new name because the live node carries it while its XML is made. A node
// "Align" titled "New Protocol 2" and exported as "Trim" is written with "Trim" as name and title,
// and afterwards reads "Align" and "New Protocol 2" again. Had its title been "My step", only the
// name would differ in the file.
void CImportExportHelper::ExportNode(const kestrel::WideString&, CLinkNode* node, bool validateAsNode) {
    kestrel::guarded(kClass, u"ExportNode", [&] {
        if (node == nullptr || !validationAllowsExport(*node, validateAsNode)) {
            return;
        }
        const kestrel::WideString oldName = node->GetName();
        const kestrel::WideString oldTitle = node->GetDisplayName();
        kestrel::WideString name = oldName;
        kestrel::WideString path;
        // Nothing of the node has changed yet, so a cancel needs no undoing.
        if (!chooseFile(path, name, dynamic_cast<CComponentNode*>(node) != nullptr)) {
            return;
        }
        node->SetName(name.c_str());
        // The title saved before SetName is tested, because SetName itself replaces the display
        // name of a protocol node.
        if (isPlaceholderTitle(oldTitle)) {
            node->SetDisplayName(name.c_str(), true);
        }
        // The node in the designer keeps its names whatever the write does.
        const kestrel::OnFailure restore([&] {
            node->SetName(oldName.c_str());
            node->SetDisplayName(oldTitle.c_str(), true);
        });
        writeOut(path, *node);
        // The normal way out; restore acts only when writeOut throws. The display name comes
        // second, as SetName may overwrite it.
        node->SetName(oldName.c_str());
        node->SetDisplayName(oldTitle.c_str(), true);
    });
}

namespace {

// Empty until SetNodeMaker is called, which loadNode answers with an exception.
CImportExportHelper::NodeMaker& nodeMaker() {
    static CImportExportHelper::NodeMaker maker;
    return maker;
}

// Asked anew for each dialog. It may be null, and the dialog then has no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// The export's questions through the designer's dialogs.
class ExportDialogs : public iExportPrompter {
public:
    // The two results are written only after OK, so a cancel leaves the caller's values as they
    // were.
    bool AskFileExists(const kestrel::WideString& baseName, const kestrel::WideString& message, int& choice,
                       kestrel::WideString& newName) override {
        CFileNameConflictDlg dialog(false, baseName, message, true, dialogParent());
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        choice = dialog.GetChoice();
        newName = dialog.GetNewName();
        return true;
    }
    bool AskNewName(const kestrel::WideString& name, const kestrel::WideString& message,
                    kestrel::WideString& newName) override {
        CRenameDlg dialog(kestrel::WideString(u"Rename"), name, name, message, false, 0, dialogParent());
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        newName = dialog.GetNewName();
        return true;
    }
    void ShowError(const kestrel::WideString& text) override {
        appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(dialogParent());
    }
    void ShowStatus(const kestrel::WideString& text) override { showStatus(appframe::toQString(text)); }
};

// Handed to ExportFiles as its writer. It asks nothing about an existing file, so that question
// has to be settled before it is called.
bool writeWhole(const kestrel::WideString& path, const ExportFiles::Bytes& bytes) {
    return CQNClientStateUtils::WriteOutComponentNoCheck(path, bytes);
}

void nodeXml(const CLinkNode& node, kestrel::Array<unsigned char>& bytes) {
    CLinkNode::XMLOptions options;
    options.purpose = 1;
    options.format = 1;
    node.ConstructComponentXML(bytes, options, false);
}

// A loaded item as a diagram node, owned until the item is written.
class NodeItem : public iExportedItem {
public:
    // Takes ownership. The node must come from new and must not be null, since both methods follow
    // it without a test.
    explicit NodeItem(CLinkNode* node) : m_node(node) {}
    void WriteXml(kestrel::Array<unsigned char>& bytes) const override { nodeXml(*m_node, bytes); }
    kestrel::WideString GetValidationName() const override {
        // The validator gets the database path where there is one, and the bare name where the
        // path is empty or "Unknown".
        const kestrel::WideString path = m_node->GetComponentPath();
        return path.isEmpty() || path == kestrel::WideString(u"Unknown") ? m_node->GetName() : path;
    }

private:
    std::unique_ptr<CLinkNode> m_node;
};

// Null means that this one item could not be loaded or turned into a node. A maker that was never
// set is an error of the set-up and throws instead.
std::unique_ptr<iExportedItem> loadNode(CQNServerConnection& connection, const ComponentDefStruct& record) {
    kestrel::Ptr<kestrel::iComponentInfo> item;
    if (!iWyvNetDocServices::Get().CreateComponentByName(&connection, record.path.c_str(), 0, item, false) ||
        item.get() == nullptr) {
        return nullptr;
    }
    if (!nodeMaker()) {
        throw kestrel::Exception(u"No diagram nodes to export with");
    }
    // The local Ptr lets go of the component when this function ends; the node keeps it alive
    // through a Ptr of its own.
    CLinkNode* node = nodeMaker()(&connection, item.get(), record.isProtocol);
    return node != nullptr ? std::make_unique<NodeItem>(node) : nullptr;
}

// A WideString can hold a null pointer, from which a std::u16string must not be built.
std::u16string itemUnits(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

// The whole file; false when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, kestrel::Array<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.resize(0);
    char block[1024];
    // The last block is mostly short: read then reports failure although bytes came in, so gcount
    // is asked as well. A file of 2500 bytes gives 1024, 1024 and 452, and the next read gives 0
    // and ends the loop.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            bytes.add(static_cast<unsigned char>(block[i]));
        }
    }
    // Reaching the end sets eof and fail but not bad, so an empty file is a success without bytes
    // and only a read error gives false.
    return !in.bad();
}

// Only the last part of the path is split, so dots in folder names play no role.
bool hasStandardXmlExtension(const std::filesystem::path& file) {
    kestrel::WideString base;
    kestrel::WideString extension;
    return CWyvNetUtils::SplitStandardXmlFilename(kestrel::WideString(file.filename().u16string().c_str()), base,
                                                  extension);
}

}  // namespace

CImportExportHelper::NodeMaker CImportExportHelper::SetNodeMaker(NodeMaker maker) {
    NodeMaker previous = std::move(nodeMaker());
    nodeMaker() = std::move(maker);
    return previous;
}

// What happens to an existing file is settled in ExportFiles::WriteOut; answer goes by reference,
// so a choice made there can hold for the caller's next file. A null node is ignored.
void CImportExportHelper::WriteOutComponent(const kestrel::WideString& path, CLinkNode* node, int& answer) {
    kestrel::guarded(kClass, u"WriteOutComponent", [&] {
        if (node == nullptr) {
            return;
        }
        kestrel::Array<unsigned char> bytes;
        nodeXml(*node, bytes);
        ExportDialogs dialogs;
        ExportFiles::WriteOut(path, bytes, answer, dialogs, writeWhole);
    });
}

// The run's own result counts only when catchForWindow says that it came to its end.
bool CImportExportHelper::Export(const std::vector<ComponentDefStruct*>& items, const kestrel::WideString& basePath,
                                 const kestrel::WideString& targetFolder, int& answer, CQNServerConnection* connection) {
    bool result = false;
    const bool ran = catchForWindow(kClass, u"Export", [&] {
        const appframe::WaitCursor wait;
        ExportDialogs dialogs;
        result = ExportFiles::Run(items, basePath, targetFolder, answer, connection, loadNode, dialogs, writeWhole);
    });
    return ran && result;
}

bool CImportExportHelper::GetExportPath(kestrel::WideString& folder, QWidget* parent) {
    bool chosen = false;
    catchForWindow(kClass, u"GetExportPath", [&] {
        // The current directory belongs to the whole process, so it is saved before the change,
        // and RestoreCurrent puts it back after a choice, a cancel or an exception.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(filedialogfolder::StartFolder());
        struct RestoreCurrent {
            QString folder;
            ~RestoreCurrent() { QDir::setCurrent(folder); }
        } restore{previous};
        CExportFolderDialog dialog(parent);
        dialog.SetTitle(kestrel::WideString(u"Select Export Directory"));
        // Any answer but 1 leaves the caller's folder and the remembered start folder untouched.
        if (dialog.DoModal() != 1) {
            return;
        }
        folder = dialog.GetFolderPath();
        filedialogfolder::Keep(appframe::toQString(folder));
        chosen = true;
    });
    return chosen;
}

// The result of the walk is dropped, so a cancel ends quietly. An exception from any depth passes
// through the inner guards and is reported here once.
void CImportExportHelper::ImportFolder(iExplorerTree* tree, const kestrel::WideString& databaseFolder,
                                       const kestrel::WideString& localFolder, CQNServerConnection* connection) {
    catchForWindow(kClass, u"ImportFolder", [&] {
        const appframe::WaitCursor wait;
        int answer = ExportAnswer::Ask;
        ImportDirectory(tree, databaseFolder, localFolder, answer, connection);
    });
}

// Each level adds its own folder name to the target. With the database folder "Lib" and the local
// folder /data/sets, the file /data/sets/a.xml goes to Lib\sets and /data/sets/old/b.xml to
// Lib\sets\old. A file that cannot be read, fails validation or has no standard XML extension is
// skipped and the walk goes on; a null tree, a cancel or a refusal by RegisterXML stops it at all
// levels.
bool CImportExportHelper::ImportDirectory(iExplorerTree* tree, const kestrel::WideString& databaseFolder,
                                          const kestrel::WideString& localFolder, int& answer,
                                          CQNServerConnection* connection) {
    return kestrel::guarded(kClass, u"ImportDirectory", [&] {
        if (tree == nullptr) {
            return false;
        }
        std::u16string local = itemUnits(localFolder);
        // With a slash at its end the path would have an empty filename(), and the target would
        // lose the folder's name. The size test keeps a lone "/".
        while (local.size() > 1 && local.back() == u'/') {
            local.pop_back();
        }
        const std::filesystem::path folder(local);
        kestrel::WideString target = databaseFolder;
        target += u"\\";
        target += kestrel::WideString(folder.filename().u16string().c_str());

        std::error_code error;
        std::vector<std::filesystem::directory_entry> entries;
        // With the error code given, a folder that cannot be opened yields no entries instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            entries.push_back(entry);
        }
        // One order on every machine: by name.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        // Files are validated only when they go to the primary server; validate being true also
        // means that connection is not null.
        const bool validate = connection != nullptr && CQNServerList::GetInstance().IsPrimary(connection);
        for (const std::filesystem::directory_entry& entry : entries) {
            std::error_code kindError;
            // A link to a folder may lead back up the tree: never followed.
            if (entry.is_directory(kindError) && !entry.is_symlink(kindError)) {
                if (!ImportDirectory(tree, target, kestrel::WideString(entry.path().u16string().c_str()), answer,
                                     connection)) {
                    return false;
                }
                continue;
            }
            // A link to a folder arrives here too and drops out, being no regular file. So does an
            // entry whose kind cannot be read.
            if (!entry.is_regular_file(kindError) || !hasStandardXmlExtension(entry.path())) {
                continue;
            }
            kestrel::Array<unsigned char> bytes;
            if (!readWholeFile(entry.path(), bytes)) {
                continue;
            }
            const kestrel::WideString filePath(entry.path().u16string().c_str());
            if (validate &&
                connection->GetValidator().IsRuleEnabled(CValidationResults::ActionSave, target.c_str(), connection)) {
                const int result =
                    connection->GetValidator().Validate(connection, filePath.c_str(), CValidationResults::ActionSave, bytes,
                                                        false);
                // A failed validation costs only this file, while a cancel is also noted in
                // answer, where the callers further up can see it.
                if (result == CProtocolValidator::ResultFailed) {
                    continue;
                }
                if (result == CProtocolValidator::ResultCancelled) {
                    answer = ExportAnswer::Cancelled;
                    return false;
                }
            }
            // RegisterXML may note a cancel in answer even when it returns true, so both are
            // tested.
            if (!tree->RegisterXML(bytes, target, filePath, answer, connection) || answer == ExportAnswer::Cancelled) {
                return false;
            }
        }
        return true;
    });
}
