// CProportionalLayout: recording the children and placing them again.
#include "definitions/ui/ProportionalLayout.h"

#include <algorithm>

#include "definitions/model/ProportionalLayoutRules.h"

// Call this while the parent has the size its children were laid out for, since Apply measures
// later sizes against the one stored here. Flags set earlier are lost with the old entries, so set
// them afterwards.
void CProportionalLayout::Attach(QWidget* parent) {
    m_entries.clear();
    m_parent = parent;
    if (parent == nullptr) {
        return;
    }
    m_recordedSize = parent->size();
    std::vector<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // A child that is a window of its own, such as a dialog, is skipped because its geometry
        // is in screen coordinates, not the parent's.
        if (child != nullptr && !child->isWindow()) {
            children.push_back(child);
        }
    }
    // The children list runs from the bottom of the stacking order to its top.
    std::reverse(children.begin(), children.end());
    for (QWidget* child : children) {
        AddWindow(child);
    }
}

void CProportionalLayout::AddWindow(QWidget* child) {
    if (m_parent.isNull() || child == nullptr) {
        return;
    }
    // Both flag sets start at 0. The geometry is taken now but is still paired with the parent
    // size from Attach, so add a child before the parent is resized. Duplicates are not checked.
    m_entries.push_back(Entry{child, child->geometry(), 0, 0});
}

bool CProportionalLayout::SetWindowFlags(QWidget* child, int horizontal, int vertical) {
    for (Entry& entry : m_entries) {
        // The null test matters because the QPointer of a destroyed child also reads null and
        // would otherwise match. SetItemFlags relies on it when no child has the name.
        if (entry.child.data() == child && child != nullptr) {
            entry.horizontal = horizontal;
            entry.vertical = vertical;
            return true;
        }
    }
    return false;
}

bool CProportionalLayout::SetItemFlags(const QString& name, int horizontal, int vertical) {
    QWidget* child = m_parent.isNull() ? nullptr : m_parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    return SetWindowFlags(child, horizontal, vertical);
}

int CProportionalLayout::SetClassFlags(const char* className, int horizontal, int vertical) {
    int changed = 0;
    for (Entry& entry : m_entries) {
        // The exact class name is compared, so a subclass with its own meta-object does not match.
        if (!entry.child.isNull() && className != nullptr &&
            qstrcmp(entry.child->metaObject()->className(), className) == 0) {
            entry.horizontal = horizontal;
            entry.vertical = vertical;
            ++changed;
        }
    }
    return changed;
}

bool CProportionalLayout::SetAllFlags(int horizontal, int vertical) {
    for (Entry& entry : m_entries) {
        entry.horizontal = horizontal;
        entry.vertical = vertical;
    }
    return true;
}

// Each run starts from the recorded geometry, not the current one, so rounding does not build up
// over many resizes.
void CProportionalLayout::Apply() {
    if (m_parent.isNull()) {
        return;
    }
    const QSize now = m_parent->size();
    for (const Entry& entry : m_entries) {
        if (entry.child.isNull()) {
            continue;
        }
        // The far edge is left plus width, because QRect::right() is one less: left 10 and width
        // 50 give the span 10 to 60, and the difference below restores 50.
        const proplayout::Span x = proplayout::PlaceSpan({entry.recorded.left(), entry.recorded.left() + entry.recorded.width()},
                                                         entry.horizontal, m_recordedSize.width(), now.width());
        const proplayout::Span y = proplayout::PlaceSpan({entry.recorded.top(), entry.recorded.top() + entry.recorded.height()},
                                                         entry.vertical, m_recordedSize.height(), now.height());
        entry.child->setGeometry(x.nearEdge, y.nearEdge, x.farEdge - x.nearEdge, y.farEdge - y.nearEdge);
    }
}
