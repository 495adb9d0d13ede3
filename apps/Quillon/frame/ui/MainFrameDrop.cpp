// CMainFrame: the window as a drop target: files dropped anywhere on it open as protocols.
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>

#include "dialogs/ui/ClientErrorReport.h"
#include "frame/ui/MainFramePrivate.h"
#include "document/model/DragFormats.h"
#include "document/ui/DragMimeData.h"
#include "frame/ui/DropData.h"
#include "document/model/DropDecisions.h"
#include "appframe/Text.h"

namespace {

constexpr const char16_t* kDropClass = u"CMainFrame";

Qt::DropAction dropActionOf(docdrop::DropEffect effect) {
    switch (effect) {
        case docdrop::DROP_COPY: return Qt::CopyAction;
        case docdrop::DROP_MOVE: return Qt::MoveAction;
        case docdrop::DROP_LINK: return Qt::LinkAction;
        default: return Qt::IgnoreAction;
    }
}

void answerMainFrameDrag(QDragMoveEvent& event) {
    const Qt::DropAction action = dropActionOf(docdrop::MainFrameEffect(dragformats::DropFormatsOf(*event.mimeData())));
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) { answerMainFrameDrag(*event); }

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) { answerMainFrameDrag(*event); }

void CMainFrame::dropEvent(QDropEvent* event) {
    const int opened = OpenDroppedFiles(*event->mimeData());
    const Qt::DropAction action = dropActionOf(docdrop::MainFrameDropResult(opened));
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

// A drag must offer local files to open anything here; a server file list that comes with them
// names the server's files, which open as such.
int CMainFrame::OpenDroppedFiles(const QMimeData& dropped) {
    if (!docdrop::MainFrameOpensDrop(dragformats::DropFormatsOf(dropped))) {
        return 0;
    }
    DropData read;
    bool any = false;
    catchForWindow(kDropClass, u"OnDrop", [&] { any = GetDropData(dropped, read); });
    if (!any) {
        return 0;
    }
    int opened = 0;
    // One file that cannot be opened is reported by DropFile, and the others still open.
    for (const kestrel::WideString& path : read.files) {
        if (DropFile(path.c_str(), read.serverFiles, NoDropPoint())) {
            ++opened;
        }
    }
    return opened;
}
