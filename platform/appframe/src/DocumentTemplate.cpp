// appframe::DocumentTemplate: a kind of document with the frame and view classes that show it.
#include "appframe/DocumentTemplate.h"

#include <algorithm>

#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/MdiArea.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

DocumentTemplate::DocumentTemplate(QString name, DocumentClasses classes, MdiArea& area)
    : m_name(std::move(name)), m_classes(std::move(classes)), m_area(area) {}

DocumentTemplate::~DocumentTemplate() {
    while (!m_documents.empty()) {
        Document* doc = m_documents.back();
        m_documents.pop_back();
        doc->m_template = nullptr;
        // Deleting the frames deletes the views, and the last view the document.
        for (View* view : std::vector<View*>(doc->views())) {
            if (auto* frame = qobject_cast<ChildFrame*>(view->parentWidget())) {
                delete frame;
            } else {
                delete view;
            }
        }
    }
}

Document* DocumentTemplate::OpenDocumentFile(const OpenRequest& request, bool visible) {
    return kestrel::guarded(u"DocumentTemplate", u"OpenDocumentFile", [&] {
        auto* doc = m_classes.document();
        doc->m_template = this;
        m_documents.push_back(doc);
        // From here the frame owns the view and the view keeps the document alive: deleting the frame
        // undoes everything.
        ChildFrame* frame = m_classes.frame();
        try {
            View* view = m_classes.view();
            view->attach(*doc);
            frame->setView(view);
            if (request.kind() == OpenRequest::Kind::None) {
                doc->onNewDocument();
                if (doc->title().isEmpty()) {
                    doc->setTitle(m_name + QString::number(++m_untitledCount));
                }
            } else {
                doc->m_request = request;
                doc->onOpenDocument(request);
                if (doc->title().isEmpty()) {
                    doc->setTitle(request.displayName());
                }
            }
            view->onInitialUpdate();
        } catch (...) {
            const bool viewInFrame = frame->view() != nullptr;
            delete frame;  // with the view, and with the last view the document
            if (!viewInFrame) {
                delete doc;
            }
            throw;
        }
        m_area.addFrame(frame, visible);
        return doc;
    });
}

std::function<View*()> DocumentTemplate::setViewClass(std::function<View*()> view) {
    std::swap(view, m_classes.view);
    return view;
}

void DocumentTemplate::removeDocument(Document* document) { std::erase(m_documents, document); }

}  // namespace appframe
