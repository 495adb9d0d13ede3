// appframe::Document and appframe::View.
#include "appframe/Document.h"

#include <algorithm>

#include "appframe/DocumentTemplate.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace appframe {

Document::Document() = default;

Document::~Document() {
    if (m_template != nullptr) {
        m_template->removeDocument(this);
    }
    // Views outlive their document only when it is deleted directly; they no longer point at it.
    for (View* view : m_views) {
        view->m_document = nullptr;
    }
}

void Document::setTitle(const QString& title) {
    if (title == m_title) {
        return;
    }
    m_title = title;
    Q_EMIT titleChanged(m_title);
}

void Document::setTabLabel(const QString& text, const QString& toolTip) {
    if (text == m_tabText && toolTip == m_tabToolTip) {
        return;
    }
    m_tabText = text;
    m_tabToolTip = toolTip;
    Q_EMIT titleChanged(m_title);
}

void Document::setModified(bool modified) { m_modified = modified; }

void Document::updateAllViews(View* sender, int hint) {
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (view != sender) {
            view->onUpdate(sender, hint);
        }
    }
}

// A document class that opens nothing refuses every request instead of showing an empty document
// under the name of a file it never read.
void Document::onOpenDocument(const OpenRequest& request) {
    throw kestrel::Exception(u"This document cannot be opened from \"%ls\"", wideText(request.text()));
}

void Document::addView(View* view) { m_views.push_back(view); }

void Document::removeView(View* view) {
    std::erase(m_views, view);
    if (m_views.empty()) {
        delete this;
    }
}

View::View(QWidget* parent) : QWidget(parent) {}

View::~View() {
    if (m_document != nullptr) {
        m_document->removeView(this);
    }
}

void View::attach(Document& document) {
    if (m_document != nullptr) {
        throw kestrel::Exception(u"A view shows one document");
    }
    m_document = &document;
    document.addView(this);
}

void View::onUpdate(View*, int) { update(); }

}  // namespace appframe
