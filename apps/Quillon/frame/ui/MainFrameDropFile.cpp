// CMainFrame: what a drop carries, and dropped files made into diagram work: a protocol or
// component file opens as a new protocol, a data file becomes the file parameter of the node under
// the drop or of a reader component chosen by the file's extension.
#include <QtCore/QMimeData>
#include <QtGui/QCursor>
#include <QtWidgets/QGraphicsView>

#include "dialogs/ui/ClientErrorReport.h"
#include "frame/ui/MainFramePrivate.h"
#include "connection/model/ComponentIconMgr.h"
#include "connection/model/ConnectionDataSource.h"
#include "shell/model/DownloadFileTask.h"
#include "document/model/DragFormats.h"
#include "document/ui/DragMimeData.h"
#include "frame/ui/DropData.h"
#include "frame/model/DropFileRules.h"
#include "grids/model/ParameterValueWriter.h"
#include "grids/model/PropertyGridCore.h"
#include "grids/ui/LinkGridNode.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetDoc.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/XMLReaderFunctions.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MdiArea.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kDropFileClass = u"CMainFrame";
// Reference resolution of the protocol reader: references read through the given provider.
constexpr int kDropResolveReferences = 254;
// Where the first node of an empty protocol goes.
const QPoint kFirstNodePlace(50, -50);

void showDropMessage(QWidget* parent, const kestrel::WideString& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Error).exec(parent);
}

kestrel::iComponentInfo* componentOf(kestrel::CountedObject* object) {
    return object != nullptr ? static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()))
                             : nullptr;
}

kestrel::WideString parameterText(kestrel::iComponentInfo* component, const char16_t* name) {
    kestrel::WideString text(u"");
    if (const kestrel::iProperty* value = component->getParameterValues()->find(name)) {
        value->getValue().getString(text);
    }
    return text;
}

// The first parameter of the type, in the component's order; empty when none.
kestrel::WideString parameterOfType(kestrel::iComponentInfo* component, const char16_t* type) {
    kestrel::Array<kestrel::WideString> names;
    component->getParameterNames(names);
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        const kestrel::iParameter* parameter = component->findParameter(names[i].c_str());
        if (parameter != nullptr && kestrel::WideString(parameter->getType()).equalsNoCase(type)) {
            return names[i];
        }
    }
    return kestrel::WideString();
}

// The reader of dropped protocols: references resolved on the primary server, local references
// shared, shortcut copies made into references.
kestrel::ObjPtr<kestrel::CXMLReaderFunctions> droppedXmlReader(CQNServerConnection* primary) {
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(kDropResolveReferences, primary);
    reader->SetShareLocalReferences(true);
    reader->SetKeepShortcutCopies(false);
    return reader;
}

// The file read as a protocol document of the primary server; a failure names the file.
void readDroppedXml(const char16_t* path, kestrel::Ptr<kestrel::CountedObject>& object) {
    CQNServerConnection* primary = iWyvNetDocServices::Get().GetPrimaryServerConnection();
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader = droppedXmlReader(primary);
    kestrel::Ptr<kestrel::iFileContext> context;
    CWyvNetUtils::CreateFileContext(primary, context);
    reader->SetContext(context.get());
    try {
        reader->ReadXMLFromFile(path, object, false);
    } catch (kestrel::Exception& e) {
        // Several files may be dropped at once: the report says which one could not be read.
        const kestrel::WideString text =
            CDropFileRules::UnreadableFileText(path, kestrel::WideString(e.getCauseMessageBlock(u"\n")).c_str());
        throw kestrel::Exception(kestrel::PlainText(text.c_str()));
    }
}

// No grid shows the node's rows while the drop writes: the parameter panes show the node afresh
// once the drop is done.
class DroppedValueRows : public paramwrite::iParameterWriteView {
public:
    void ReloadKeepingState() override {}
    void ShowRowText(const char16_t*, const char16_t*) override {}
    void UpdateItemFlags() override {}
    void ShowParameterHelp(kestrel::iProperty*, iGridNode*) override {}
};

// The dropped value is written as a value typed into the node's row of the Parameters pane: with
// an undo step of its own (named after the parameter, the document marked modified) when the
// node was in the diagram already; a reader made for the drop is in the step that added it.
void writeDroppedValue(CLinkNode& node, const kestrel::WideString& name, const kestrel::WideString& value,
                       bool ownStep) {
    CLinkGridNode gridNode(node);
    CPropertyGridCore core(&CClientErrorReport::Get());
    core.SetLinkNode(&gridNode);
    paramwrite::Texts values;
    values.add(value);
    DroppedValueRows rows;
    paramwrite::SetPropertyValue(core, paramwrite::WriteOptions{}, name.c_str(), values, ownStep, rows);
}

}  // namespace

bool CMainFrame::GetDropData(const QMimeData& dropped, DropData& out) {
    try {
        out.items.clear();
        out.files.clear();
        // A drag may offer explorer items and files at once: both are read, so its files still open.
        if (const std::vector<ComponentDefStruct>* records =
                dragformats::TokenRecords(dropped, dragformats::TreeElementType())) {
            if (!records->empty()) {
                out.items.push_back(records->front());
            }
        } else if (const std::vector<ComponentDefStruct>* all =
                       dragformats::TokenRecords(dropped, dragformats::TreeElementsType())) {
            out.items = *all;
        }
        out.serverFiles = dropped.hasFormat(appframe::toQString(dragformats::ServerFileListType()));
        if (!out.serverFiles) {
            out.files = dragformats::LocalFilePaths(dropped);
        } else {
            try {
                out.files = dragformats::ServerFilePaths(dropped);
            } catch (kestrel::Exception& e) {
                // A list that is not whole text opens none of its files; the explorer items still drop.
                showDropMessage(this, kestrel::WideString(e.getErrorMessageBlock(u"\n")));
            }
        }
        // Files offered only by their contents (file group descriptors) have no form here.
        return !out.items.empty() || !out.files.empty();
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"%ls", u"CMainFrame::GetDropData");
        throw;
    } catch (...) {
        throw kestrel::Exception(u"Severe error caught");
    }
}

bool CMainFrame::DropFile(const char16_t* path, bool serverFile, QPoint point) {
    bool used = false;
    catchForWindow(kDropFileClass, u"DropFile", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        appframe::DocumentTemplate* protocols = templates.empty() ? nullptr : templates.front();
        if (protocols == nullptr) {
            return;
        }
        if (!CWyvNetUtils::CanFileBeXMLDBItem(path)) {
            used = DropSourceDestParam(path, point, protocols, serverFile);
            return;
        }
        if (serverFile) {
            // A server path names no local file: a local file of the same name must not open as it.
            if (d->m_serverFiles == nullptr) {
                showDropMessage(this, CDropFileRules::ServerFileUnreadableText(path));
                return;
            }
            kestrel::Array<unsigned char> bytes;
            try {
                d->m_serverFiles->ReadFile(path, bytes);
            } catch (kestrel::Exception& e) {
                showDropMessage(this, CDropFileRules::UnreadableFileText(
                                          path, kestrel::WideString(e.getCauseMessageBlock(u"\n")).c_str()));
                return;
            }
            used = DropBytes(bytes);
            return;
        }
        // Our reader always gives its reason for a failed read, so a protocol file that cannot be
        // read is reported rather than taken for a data file.
        kestrel::Ptr<kestrel::CountedObject> object;
        readDroppedXml(path, object);
        if (kestrel::iComponentInfo* component = componentOf(object.get())) {
            component->ConvertErrorHandlingParamsForUIDisplay();
        }
        CLinkNode* node = nullptr;
        used = FinishDrop(object.get(), protocols, node);
    });
    return used;
}

bool CMainFrame::DropBytes(const kestrel::Array<unsigned char>& bytes) {
    bool used = false;
    catchForWindow(kDropFileClass, u"DropBytes", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        appframe::DocumentTemplate* protocols = templates.empty() ? nullptr : templates.front();
        if (protocols == nullptr) {
            return;
        }
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader =
            droppedXmlReader(iWyvNetDocServices::Get().GetPrimaryServerConnection());
        kestrel::Ptr<kestrel::CountedObject> object;
        try {
            reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
        } catch (kestrel::Exception& e) {
            kestrel::WideString text(CDropFileRules::ParseErrorPrefix);
            text += kestrel::WideString(e.getCauseMessageBlock(u"\n"));
            showDropMessage(this, text);
            return;
        }
        if (kestrel::iComponentInfo* component = componentOf(object.get())) {
            component->ConvertErrorHandlingParamsForUIDisplay();
        }
        CLinkNode* node = nullptr;
        used = FinishDrop(object.get(), protocols, node);
    });
    return used;
}

bool CMainFrame::FinishDrop(kestrel::CountedObject* object, appframe::DocumentTemplate* docTemplate, CLinkNode*& node) {
    node = nullptr;
    bool used = false;
    catchForWindow(kDropFileClass, u"FinishDrop", [&] {
        if (object == nullptr) {
            showDropMessage(this, kestrel::WideString(CDropFileRules::NoObjectsText));
            return;
        }
        kestrel::iComponentInfo* component = componentOf(object);
        if (component == nullptr) {
            showDropMessage(this, kestrel::WideString(CDropFileRules::NotAComponentText));
            return;
        }
        if (component->findAs(kestrel::iProtocolInfo::Tag()) != nullptr &&
            CComponentIconMgr::IsProtocolNodeName(parameterText(component, VLT_ComponentIcon).c_str())) {
            CWyvNetDoc* doc = CWyvNetUtils::CreateNewWyvNetDoc(docTemplate, nullptr, true);
            if (doc == nullptr || doc->GetRootNode() == nullptr) {
                return;
            }
            doc->GetRootNode()->Reset(component);
            doc->SetTitle(component->getName());
            if (CWyvNetView* view = doc->GetView()) {
                view->DrawProtocol(true, false);
            }
            d->m_wndTabs.UpdateTabs();
            used = true;
            return;
        }
        CWyvNetDoc* doc = CWyvNetUtils::CreateNewWyvNetDoc(docTemplate, nullptr, true);
        if (doc == nullptr) {
            return;
        }
        if (CQNUserPreferences::GetInstance().defaultToDesignMode) {
            doc->ChangeWorkingMode(1, false, false);
        }
        CWyvNetView* view = GetActiveProtocolView();
        if (view == nullptr || view->GetWyvNetDoc() != doc) {
            view = doc->GetView();
        }
        kestrel::WideString step(u"add ");
        step += kestrel::WideString(component->getName());
        if (view == nullptr || !doc->PreCheckPoint(step.c_str(), false)) {
            return;
        }
        // At the pointer when it is over the new diagram; else (a drop on a bar, a file chosen with
        // Open) where the first node of a protocol goes, so that the node is in sight.
        const QWidget* viewport = view->canvas().viewport();
        const QPoint client = viewport->mapFromGlobal(QCursor::pos());
        const QPoint point = viewport->rect().contains(client) ? view->ClientToDoc(client) : kFirstNodePlace;
        node = doc->NewItem(component, point, false);
        if (node != nullptr) {
            doc->AddNodeComponentToProtocol(node);
        }
        doc->PostCheckPoint(step.c_str());
        if (node == nullptr) {
            return;
        }
        CGoObject* nearest = doc->PickObjectNearestMe(node, point, false, false);
        int kind = 0;
        view->AutoConnectObject(node, nearest, point, false, true, false, kind);
        view->GetSelection()->ClearSelection();
        view->AutoLayoutObjects();
        view->GetSelection()->SelectObject(node);
        view->ScrollToObject(node);
        doc->RefreshNodeMap(true);
        d->m_wndTabs.UpdateTabs();
        used = true;
    });
    return used;
}

bool CMainFrame::DropSourceDestParam(const char16_t* path, QPoint point, appframe::DocumentTemplate* docTemplate,
                                     bool serverFile) {
    try {
        SetLinkNode(nullptr);
        CLinkNode* node = nullptr;
        CQNServerConnection* server = nullptr;
        CWyvNetView* view = GetActiveProtocolView();
        if (point != NoDropPoint() && view != nullptr && view->GetWyvNetDoc() != nullptr) {
            node = dynamic_cast<CLinkNode*>(view->GetWyvNetDoc()->GetPickedObjectInDocument(point, false));
            server = view->GetWyvNetDoc()->GetServerConnection();
        }
        const bool underDrop = node != nullptr;
        if (!underDrop) {
            server = iWyvNetDocServices::Get().GetPrimaryServerConnection();
            if (d->m_readerMap == nullptr) {
                d->m_readerMap = std::make_unique<CReaderExtensionMap>();
            }
            if (d->m_readerMap->IsEmpty()) {
                const ServerDataSource source = d->m_readerSource ? d->m_readerSource : ConnectionDataSource(server);
                d->m_readerMap->Load(*source());
            }
            for (const kestrel::WideString& extension : CDropFileRules::ReaderExtensionCandidates(path)) {
                const kestrel::WideString* readerPath = d->m_readerMap->Find(extension);
                kestrel::Ptr<kestrel::iComponentInfo> reader;
                if (readerPath == nullptr ||
                    !iWyvNetDocServices::Get().CreateComponentByName(server, readerPath->c_str(), 0, reader, true) ||
                    reader.get() == nullptr) {
                    continue;
                }
                const kestrel::WideString readerName(reader->getName());
                FinishDrop(reader.get(), docTemplate, node);
                SetLinkNode(nullptr);
                if (node == nullptr) {
                    showDropMessage(this, CDropFileRules::ReaderFailedText(path, readerName.c_str()));
                    return false;
                }
                break;
            }
            if (node == nullptr) {
                showDropMessage(this, CDropFileRules::NoReaderText(path));
                return false;
            }
        }
        kestrel::iComponentInfo* component = node->GetComponentInfo();
        kestrel::WideString name = component != nullptr ? parameterOfType(component, VLT_URLType) : kestrel::WideString();
        if (name.isEmpty() && component != nullptr) {
            name = parameterOfType(component, VLT_DestinationURLType);
        }
        if (name.isEmpty()) {
            showDropMessage(this, kestrel::WideString(CDropFileRules::NoUrlParameterText));
        } else {
            std::vector<kestrel::WideString> uploaded;
            bool have = serverFile;
            if (serverFile) {
                uploaded.emplace_back(path);
            } else if (d->m_uploader) {
                have = d->m_uploader(node->GetServerConnection(), kestrel::WideString(path), uploaded);
            } else {
                kestrel::WideString text(u"Local files cannot be uploaded to the server here: ");
                text += path;
                showDropMessage(this, text);
            }
            if (have) {
                const kestrel::WideString value = CDropFileRules::DroppedParameterValue(
                    parameterText(component, name.c_str()), CDropFileRules::JoinPaths(uploaded), underDrop);
                writeDroppedValue(*node, name, value, underDrop);
            }
        }
        SetLinkNode(nullptr);
        SetLinkNode(node);
        node->UpdateIconAndPortsDisplay(false);
        return true;
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kDropFileClass, u"DropSourceDestParam");
        throw;
    }
}

void CMainFrame::InstallDropHandlers() {
    CWyvNetView::SetActiveViewTest([this](const CWyvNetView* view) { return view != nullptr && view == GetActiveProtocolView(); });
    CWyvNetView::SetFileDropSink([this](const kestrel::WideString& path, bool serverFileList, QPoint point) {
        DropFile(path.c_str(), serverFileList, point);
    });
    // The drop decision's text over a node goes to the first status pane of this window.
    connect(d->m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        if (CWyvNetView* view = GetActiveProtocolView()) {
            view->SetStatusTextSink([this](const char16_t* text) {
                if (xxHotStatusBar* bar = GetHotStatusBar()) {
                    bar->SetPaneText(0, QString::fromUtf16(text));
                }
            });
        }
    });
}

void CMainFrame::RemoveDropHandlers() {
    CWyvNetView::SetActiveViewTest(nullptr);
    CWyvNetView::SetFileDropSink(nullptr);
}
