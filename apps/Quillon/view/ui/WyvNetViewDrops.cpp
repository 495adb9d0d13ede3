// CWyvNetView: drops onto the diagram: explorer and favourites items (by their drag token), local
// files and server file lists (the main frame makes diagram work of the files), each wired in where
// the drop decision puts it.
#include <vector>

#include <QtCore/QMimeData>
#include <QtWidgets/QMessageBox>

#include "core/ui/CurrentNode.h"
#include "core/ui/ExplorerLookup.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "connection/model/ComponentDefStruct.h"
#include "document/model/DragFormats.h"
#include "document/ui/DragMimeData.h"
#include "view/model/DropEffectRules.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/ProtocolNode.h"
#include "appframe/ChildFrame.h"
#include "appframe/MdiArea.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "core/model/WyvNetDocServices.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kViewDropClass = u"CWyvNetView";
constexpr const char* kNotOnPrimary = "Cannot find this component on the primary server.";

CWyvNetView::ActiveViewTest& dropActiveViewTest() {
    static CWyvNetView::ActiveViewTest test;
    return test;
}

CWyvNetView::FileDropSink& dropFileSink() {
    static CWyvNetView::FileDropSink sink;
    return sink;
}

// The view's frame is the active one of its window area (a view outside any area counts as active).
bool dropIsActiveView(const CWyvNetView* view) {
    if (dropActiveViewTest()) {
        return dropActiveViewTest()(view);
    }
    const appframe::ChildFrame* frame = nullptr;
    for (const QWidget* up = view->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (frame == nullptr) {
            frame = dynamic_cast<const appframe::ChildFrame*>(up);
        } else if (const auto* area = dynamic_cast<const appframe::MdiArea*>(up)) {
            return area->activeFrame() == frame;
        }
    }
    return true;
}

const std::vector<ComponentDefStruct>* dropRecordsOf(const QMimeData& data) {
    return dragformats::TokenRecords(data, dragformats::TreeElementType());
}

DragOffer dropOfferOf(const QMimeData& data) {
    DragOffer offer;
    offer.serverFileList = data.hasFormat(appframe::toQString(dragformats::ServerFileListType()));
    offer.files = data.hasUrls();
    offer.treeElement = data.hasFormat(appframe::toQString(dragformats::TreeElementType()));
    return offer;
}

// The dropped files: the server's paths when a server file list comes (whatever else comes with it),
// else the local files.
std::vector<kestrel::WideString> dropPathsOf(const QMimeData& data, const DragOffer& offer) {
    return offer.serverFileList ? dragformats::ServerFilePaths(data) : dragformats::LocalFilePaths(data);
}

void dropShow(QWidget* parent, const QString& text) {
    appframe::MessageBox(QString(), text, QMessageBox::Ok, appframe::MessageIcon::Error).exec(parent);
}

}  // namespace

CWyvNetView::ActiveViewTest CWyvNetView::SetActiveViewTest(ActiveViewTest test) {
    ActiveViewTest previous = std::move(dropActiveViewTest());
    dropActiveViewTest() = std::move(test);
    return previous;
}

CWyvNetView::FileDropSink CWyvNetView::SetFileDropSink(FileDropSink sink) {
    FileDropSink previous = std::move(dropFileSink());
    dropFileSink() = std::move(sink);
    return previous;
}

Qt::DropAction CWyvNetView::OnDragEnter(const QMimeData& mime, Qt::KeyboardModifiers, QPoint) {
    d->m_dropEffect = kDropEffectNone;
    kestrel::guardedCatch(kViewDropClass, u"OnDragEnter", [&] {
        const DragOffer offer = dropOfferOf(mime);
        d->m_dropEffect = CDropEffectRules::EffectOnDragEnter(dropIsActiveView(this), IsTiledView(), offer,
                                                           offer.treeElement ? dropRecordsOf(mime) : nullptr);
    });
    return static_cast<Qt::DropAction>(d->m_dropEffect);
}

Qt::DropAction CWyvNetView::OnDragOver(const QMimeData&, Qt::KeyboardModifiers, QPoint) {
    return static_cast<Qt::DropAction>(d->m_dropEffect);
}

void CWyvNetView::OnDragLeave() { d->m_dropEffect = kDropEffectNone; }

bool CWyvNetView::OnDrop(const QMimeData& mime, Qt::DropAction, QPoint client) {
    d->m_dropEffect = kDropEffectNone;
    kestrel::guardedCatch(kViewDropClass, u"OnDrop", [&] {
        CWyvNetDoc* doc = GetWyvNetDoc();
        if (doc == nullptr || !dropIsActiveView(this)) {
            return;
        }
        const QPoint point = ClientToDoc(client);
        const DragOffer offer = dropOfferOf(mime);
        if (offer.serverFileList || offer.files) {
            std::vector<kestrel::WideString> paths;
            try {
                paths = dropPathsOf(mime, offer);
            } catch (kestrel::Exception& e) {
                // A server file list that is not whole text drops none of its files.
                dropShow(this, appframe::toQString(kestrel::WideString(e.getErrorMessageBlock(u"\n"))));
            }
            // The drop is one action: all its files make one undo step.
            doc->BeginHistoryGroup();
            struct GroupEnd {
                CWyvNetDoc* doc;
                ~GroupEnd() { doc->EndHistoryGroup(); }
            } groupEnd{doc};
            for (const kestrel::WideString& path : paths) {
                if (dropFileSink()) {
                    dropFileSink()(path, offer.serverFileList, point);
                }
            }
        } else if (const std::vector<ComponentDefStruct>* records = dropRecordsOf(mime)) {
            // Further records are not inserted: a drop places one component.
            if (!records->empty()) {
                const ComponentDefStruct first = records->front();
                insertDroppedItem(first, point);
            }
        }
        doc->RefreshNodeMap(true);
    });
    return true;
}

bool CWyvNetView::insertDroppedItem(const ComponentDefStruct& record, QPoint point) {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (record.isFolder || record.guid.equalsNoCase(u"{FavoriteFolderGUID}")) {
        return false;
    }
    const char16_t* step = record.name.c_str() != nullptr ? record.name.c_str() : u"";
    if (!doc->PreCheckPoint(step, false)) {
        return false;
    }
    CGoObject* dropObject = doc->PickObjectNearestMe(nullptr, point, false, false);
    const kestrel::WideString path = !record.path.isEmpty() ? record.path : record.guid;
    if (path.isEmpty()) {
        dropShow(this, QString::fromLatin1(kNotOnPrimary));
        return false;
    }
    CQNServerConnection* connection = record.connection.get() != nullptr ? record.connection.get()
                                                                          : doc->GetServerConnection();
    CLinkNode* node = doc->NewItem(connection, path.c_str(), record.isProtocol || record.isSubprotocol,
                                   record.isProtocol ? 1 : 0, point, 1);
    doc->PostCheckPoint(step);
    if (node == nullptr) {
        kestrel::WideString text;
        text.format(VLT_InvalidRefMessage, (!record.name.isEmpty() ? record.name : record.guid).c_str());
        dropShow(this, appframe::toQString(text));
        return false;
    }
    ShareAddedSubprotocol(node, record);
    const bool replace = record.dragMode == 1 && (!record.isProtocol || dropObject != nullptr);
    int kind = 0;
    if (!AutoConnectObject(node, dropObject, point, replace, false, true, kind)) {
        doc->DeleteObject(node);
        node = nullptr;
    }
    GetSelection()->ClearSelection();
    AutoLayoutObjects();
    if (node != nullptr && node->GetDocument() == doc) {
        GetSelection()->SelectObject(node);
        ScrollToObject(node);
        if (!node->HasConnectedPorts()) {
            UpdateDesignFeatures(kDesignAddComponent, std::vector<CGoObject*>{node});
        }
        iCurrentNode::Get().ShowParamTab();
    }
    if (node != nullptr && !record.path.isEmpty()) {
        iWyvNetDocServices::Get().CountItemUse(connection, path.c_str(), record.isProtocol);
    }
    // The explorer shows which item was put in, wherever it came from (the favourites, a page).
    if (node != nullptr) {
        iExplorerLookup::Get().SetItemSelection(record, false);
    }
    return node != nullptr;
}
