// CGoSelection: selecting, extending, unselecting and deleting, telling each object as it goes.
#include "diagram/GoSelection.h"

#include <algorithm>
#include <iterator>

#include <QtWidgets/QGraphicsView>

#include "diagram/GoDocument.h"
#include "diagram/GoObject.h"
#include "diagram/GoView.h"

bool CGoSelection::IsInSelection(const CGoObject* object) const { return m_members.count(object) != 0; }

bool CGoSelection::accepts(const CGoObject* object) const {
    if (object == nullptr || !object->IsSelectable()) {
        return false;
    }
    return (object->GetDocument() != nullptr && object->GetDocument() == m_view.GetDocument()) ||
           m_view.IsViewObject(object);
}

CGoObject* CGoSelection::SelectObject(CGoObject* object) {
    if (!accepts(object)) {
        ClearSelection();
        return nullptr;
    }
    // Everything else goes; the object itself stays selected when it already was.
    while (m_objects.size() > 1 || (m_objects.size() == 1 && m_objects.front() != object)) {
        Unselect(m_objects.back() != object ? m_objects.back() : m_objects.front());
    }
    return ExtendSelection(object);
}

CGoObject* CGoSelection::ExtendSelection(CGoObject* object) {
    if (!accepts(object)) {
        return nullptr;
    }
    if (m_members.insert(object).second) {
        m_objects.push_back(object);
        object->GainedSelection(this);
        object->SetUpdateNeeded(true);
        m_view.canvas().viewport()->update();
    }
    return object;
}

bool CGoSelection::Unselect(CGoObject* object) {
    if (m_members.erase(object) == 0) {
        return false;
    }
    eraseListed(object);
    object->LostSelection(this);
    object->SetUpdateNeeded(true);
    m_view.canvas().viewport()->update();
    return true;
}

void CGoSelection::ClearSelection() {
    while (!m_objects.empty()) {
        Unselect(m_objects.back());
    }
}

void CGoSelection::DeleteObjects() {
    CGoDocument* document = m_view.GetDocument();
    // The objects go in the order they were selected, each taken from the end of the list turned
    // round: taken from its front, each would move all the others, which grows with the square of
    // a large selection. Each deletion takes the object (and any selected children) out of the
    // selection.
    std::reverse(m_objects.begin(), m_objects.end());
    while (!m_objects.empty()) {
        CGoObject* object = m_objects.back();
        Unselect(object);
        if (document != nullptr) {
            document->DeleteObject(object);
        }
    }
}

void CGoSelection::DeleteHandles() {
    m_handlesShown = false;
    m_view.canvas().viewport()->update();
}

void CGoSelection::RestoreSelectionHandles() {
    m_handlesShown = true;
    m_view.canvas().viewport()->update();
}

void CGoSelection::forget(const CGoObject* object) {
    if (m_members.erase(object) != 0) {
        eraseListed(object);
    }
}

// Deleting and clearing take the objects from the end; selecting one object alone may leave it at
// the front while the others go.
void CGoSelection::eraseListed(const CGoObject* object) {
    if (!m_objects.empty() && m_objects.front() == object) {
        m_objects.erase(m_objects.begin());
        return;
    }
    const auto found = std::find(m_objects.rbegin(), m_objects.rend(), object);
    if (found != m_objects.rend()) {
        m_objects.erase(std::next(found).base());
    }
}
