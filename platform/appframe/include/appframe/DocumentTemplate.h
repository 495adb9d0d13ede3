// appframe::DocumentTemplate: a kind of document with the frame and view classes that show it.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>

#include "appframe/OpenRequest.h"

namespace appframe {

class ChildFrame;
class Document;
class MdiArea;
class View;

// The classes of one kind of document: how to make the document, its child frame and its view.
struct DocumentClasses {
    std::function<Document*()> document;
    std::function<ChildFrame*()> frame;
    std::function<View*()> view;
};

template <class D, class F, class V>
DocumentClasses documentClasses() {
    return DocumentClasses{[] { return new D; }, [] { return new F; }, [] { return new V; }};
}

// Names a document class with the frame and view classes that show it, and opens documents of it in
// a multi-document area. It knows its open documents. The view class may be replaced for a while
// (a program that opens one document with a view of another kind, then sets the old one back).
// A template is destroyed before its area. Used on the UI thread only.
class DocumentTemplate {
public:
    // name: the base of the titles of new documents ("Protocol" gives "Protocol1", "Protocol2", ...).
    DocumentTemplate(QString name, DocumentClasses classes, MdiArea& area);
    // Closes the frames of its documents, which destroys the documents.
    ~DocumentTemplate();

    DocumentTemplate(const DocumentTemplate&) = delete;
    DocumentTemplate& operator=(const DocumentTemplate&) = delete;

    // Makes a document, its frame and its view; opens the document from the request (a new one for a
    // request of kind None) and gives the view its initial update; shows and activates the frame when
    // visible. The title is the document's own when it set one, else the request's display name, else
    // the template's name and a number. A failure throws with "DocumentTemplate::OpenDocumentFile"
    // added, and nothing of the document is left.
    Document* OpenDocumentFile(const OpenRequest& request, bool visible);

    const std::vector<Document*>& documents() const { return m_documents; }
    const QString& name() const { return m_name; }

    // Replaces the view class; returns the one there was.
    std::function<View*()> setViewClass(std::function<View*()> view);

private:
    friend class Document;
    void removeDocument(Document* document);

    QString m_name;
    DocumentClasses m_classes;
    MdiArea& m_area;
    std::vector<Document*> m_documents;
    int m_untitledCount = 0;
};

}  // namespace appframe
