// CValidationEnvironmentUi: the validator's windows and servers in the running designer.
#include "frame/ui/ValidationEnvironmentUi.h"

#include <QtWidgets/QWidget>

#include "dialogs/controls/ui/HotStatusBar.h"
#include "frame/ui/MainFrame.h"
#include "dialogs/ui/ProgressReportDlg.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ThreadTask.h"
#include "frame/ui/ValidationOutputPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "connection/model/ValidationOnConnection.h"
#include "Xylem/XMLReaderFunctions.h"
#include "appframe/MessageBox.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Links the validator to the designer: connections are wrapped as rule sources and servers,
// validated bytes are read into components, and messages, progress and results go to windows. The
// main frame is looked up at each call and not kept. Without one, status text and results are
// dropped, while the error box and the progress dialog still open, only without a parent.
constexpr int kResolveWithProvider = 128;

// The length test comes first, so a text shorter than the prefix is refused before its head is cut
// out. The comparison is exact, and both arguments are used without a null test.
bool startsWith(const char16_t* text, const char16_t* prefix) {
    const kestrel::WideString whole(text);
    const kestrel::WideString start(prefix);
    if (whole.getLength() < start.getLength()) {
        return false;
    }
    kestrel::WideString head;
    whole.mid(0, start.getLength(), head);
    return head == start;
}

}  // namespace

void CValidationEnvironmentUi::ReadPaths(CQNServerConnection* connection, kestrel::WideString& engine,
                                         kestrel::WideString& rules) {
    ValidationOnConnection::ReadPaths(connection, engine, rules);
}

std::unique_ptr<iValidationRuleSource> CValidationEnvironmentUi::RulesOf(CQNServerConnection* connection) {
    return std::make_unique<CValidationRulesOnConnection>(connection);
}

std::shared_ptr<iValidationServer> CValidationEnvironmentUi::PrimaryServer() {
    // The first connection of the list counts as the primary one. The local pointer holds it while
    // the wrapper is built, and an empty entry gives a null server that callers must expect.
    const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
    if (primary.get() == nullptr) {
        return nullptr;
    }
    return std::make_shared<CValidationServerOnConnection>(primary.get());
}

bool CValidationEnvironmentUi::IsInPublicTab(const char16_t* path) {
    // Null is ruled out before startsWith builds a string from the path.
    return path != nullptr && (startsWith(path, VLT_Protocols) || startsWith(path, VLT_Components));
}

void CValidationEnvironmentUi::SetStatusText(const char16_t* text) {
    CMainFrame* frame = CMainFrame::Find();
    if (xxHotStatusBar* bar = frame != nullptr ? frame->GetHotStatusBar() : nullptr) {
        bar->ShowMessage(QString::fromUtf16(text));
    }
}

bool CValidationEnvironmentUi::RunProgressDialog(ThreadTask& task) {
    // The dialog works on a pointer to this object, so it is declared first and is destroyed after
    // the dialog.
    CThreadTaskProgress progress(task);
    CProgressReportDlg dialog(&progress, true, 10, 100, kestrel::WideString(u"Protocol Validation"),
                              kestrel::WideString(u"Administrator controlled protocol validation is in progress:"),
                              CMainFrame::Find());
    // True means the user cancelled, not that the validation succeeded.
    return dialog.DoModal() == CProgressReportDlg::IDCANCEL;
}

void CValidationEnvironmentUi::ShowResults(CValidationResults& results, CLinkNode* node) {
    CMainFrame* frame = CMainFrame::Find();
    auto* pane = frame != nullptr ? dynamic_cast<CValidationOutputPane*>(frame->GetWyvNetPane(ValidationPaneId, WyvNetPanes::PaneCreate))
                                  : nullptr;
    if (pane == nullptr) {
        return;
    }
    pane->SetVisible(true);
    // A null node leaves the pane on the node it has. A given node is set before the results are
    // displayed, so they appear with their own node.
    if (node != nullptr) {
        pane->SetLinkNode(node);
    }
    pane->DisplayResults(results);
}

void CValidationEnvironmentUi::ShowErrorMessage(const char16_t* text) {
    appframe::MessageBox box(QString(), QString::fromUtf16(text), QMessageBox::Ok, appframe::MessageIcon::Error);
    box.exec(CMainFrame::Find());
}

kestrel::Ptr<kestrel::iComponentInfo> CValidationEnvironmentUi::ReadValidatedObject(
    CQNServerConnection* connection, const kestrel::Array<unsigned char>& bytes) {
    kestrel::Ptr<kestrel::iComponentInfo> component;
    // A failure while reading is caught here and leaves the result null, so callers see either a
    // converted component or none.
    kestrel::guardedCatch(u"CProtocolValidator", u"FillInComponentNames", [&] {
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        // The reader has to know how to resolve references, and through which connection, before
        // it reads the buffer.
        reader->SetReferenceResolutionHandling(kResolveWithProvider, connection);
        kestrel::Ptr<kestrel::CountedObject> object;
        reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
        auto* read = object.get() != nullptr
                         ? static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()))
                         : nullptr;
        // The bytes may hold an object of another kind, for which the result stays null. The
        // assignment comes last, after the conversion, and keeps the component once the local
        // object pointer is gone.
        if (read != nullptr) {
            read->ConvertErrorHandlingParamsForUIDisplay();
            component = read;
        }
    });
    return component;
}

// This environment leaves the bytes exactly as they came.
void CValidationEnvironmentUi::PrepareBytes(CQNServerConnection*, kestrel::Array<unsigned char>&) {}

kestrel::Ptr<kestrel::iComponentInfo> CValidationEnvironmentUi::LoadByGuid(const char16_t*) { return {}; }
