// CImportExportHelper: the single export of a diagram node.
#include "dialogs/ui/ImportExportHelper.h"

#include <QtWidgets/QMessageBox>

#include "dialogs/controls/ui/HotStatusBar.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "document/model/ClientStateUtils.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ValidationResults.h"
#include "core/model/WyvNetDocServices.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

const char16_t* const CImportExportHelper::kExported = u"Successfully exported ";
const char16_t* const CImportExportHelper::kOpenFailed = u"Unable to Export %ls open failed.";

namespace {

constexpr const char16_t* kClass = u"CImportExportHelper";
// The validator's answers that end an export: refused, cancelled by the user.
constexpr int kValidationRefused = 1;
constexpr int kValidationCancelled = 2;

CImportExportHelper::FileChooser& fileChooser() {
    static CImportExportHelper::FileChooser chooser;
    return chooser;
}

bool chooseFile(kestrel::WideString& path, kestrel::WideString& name, bool isComponent) {
    if (fileChooser()) {
        return fileChooser()(path, name, isComponent);
    }
    CMainFrame* frame = CMainFrame::Find();
    return frame != nullptr && frame->ExportFileChooser(frame, path, name, isComponent);
}

// A title that was never given by the user: the file takes the new name as its title too.
bool isPlaceholderTitle(const kestrel::WideString& title) {
    const QString text = appframe::toQString(title);
    return text.compare(QLatin1String("EmptyProtocol"), Qt::CaseInsensitive) == 0 ||
           text.startsWith(QLatin1String("New Protocol"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("SubProtocol"), Qt::CaseInsensitive);
}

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
    if (CMainFrame* frame = CMainFrame::Find()) {
        if (xxHotStatusBar* bar = frame->GetHotStatusBar()) {
            bar->SetPaneText(0, text);
        }
    }
}

// The file dialog asked already whether an existing file may go: it is replaced, once the new one
// is written whole.
void writeOut(const kestrel::WideString& path, const CLinkNode& node) {
    kestrel::Array<unsigned char> bytes;
    CLinkNode::XMLOptions options;
    options.purpose = 1;
    options.format = 1;
    node.ConstructComponentXML(bytes, options, false);
    if (CQNClientStateUtils::WriteOutComponentNoCheck(path, bytes)) {
        showStatus(QString::fromUtf16(CImportExportHelper::kExported) + appframe::toQString(path));
        return;
    }
    kestrel::WideString message;
    message.format(CImportExportHelper::kOpenFailed, path.c_str());
    appframe::MessageBox(QString(), appframe::toQString(message), QMessageBox::Ok, appframe::MessageIcon::Warning)
        .exec(CMainFrame::Find());
}

}  // namespace

CImportExportHelper::FileChooser CImportExportHelper::SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(fileChooser());
    fileChooser() = std::move(chooser);
    return previous;
}

void CImportExportHelper::ExportNode(const kestrel::WideString&, CLinkNode* node, bool validateAsNode) {
    kestrel::guarded(kClass, u"ExportNode", [&] {
        if (node == nullptr || !validationAllowsExport(*node, validateAsNode)) {
            return;
        }
        const kestrel::WideString oldName = node->GetName();
        const kestrel::WideString oldTitle = node->GetDisplayName();
        kestrel::WideString name = oldName;
        kestrel::WideString path;
        if (!chooseFile(path, name, dynamic_cast<CComponentNode*>(node) != nullptr)) {
            return;
        }
        node->SetName(name.c_str());
        if (isPlaceholderTitle(oldTitle)) {
            node->SetDisplayName(name.c_str(), true);
        }
        // The node in the designer keeps its names whatever the write does.
        const kestrel::OnFailure restore([&] {
            node->SetName(oldName.c_str());
            node->SetDisplayName(oldTitle.c_str(), true);
        });
        writeOut(path, *node);
        node->SetName(oldName.c_str());
        node->SetDisplayName(oldTitle.c_str(), true);
    });
}
