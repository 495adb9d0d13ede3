// CClipboardContents: live copies of diagram objects with their sources.
#include "document/model/ClipboardContents.h"

#include "document/model/ShortcutNode.h"
#include "document/model/ShortcutPasteeData.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClipboardClass = u"CClipboardContents";

}  // namespace

CClipboardContents::CClipboardContents(int flags) : m_flags(flags) {}

CClipboardContents::~CClipboardContents() {
    // Copies that now belong to someone else must have been let go with RemoveAll before this
    // point, since whatever is still listed is deleted.
    kestrel::guardedDestructor(kClipboardClass, [this] { Reset(true, true, true); });
}

void CClipboardContents::add(CGoObject* source, CGoObject* copy) {
    // The first copy of a source wins. A second one is not taken over, so it stays with the
    // caller, and the list and both maps keep the same pairs.
    if (source == nullptr || copy == nullptr || HasOriginal(source)) {
        return;
    }
    m_objects.add(copy);
    m_copies.put(source, copy);
    m_reverse.put(copy, source);
    // Everything below concerns subprotocol nodes only; other objects are simply held. The source
    // is asked, not the copy.
    iShortcutNode* node = iShortcutDocuments::Get().AsShortcutNode(source);
    if (node == nullptr) {
        return;
    }
    kestrel::WideString guid;
    if (kestrel::GetInternalSubprotocolShortcutGuid(node->GetProtocolInfo(), guid) &&
        m_shortcutGuids.find(guid) == m_shortcutGuids.end()) {
        // The map serves as a set of GUIDs: the value is unused, and HasPipes looks only at the
        // count.
        m_shortcutGuids.put(guid, nullptr);
    }
    // A size of 1 means that this very call added the first object. If a label is added first and
    // a node second, the size is 2 and no node is recorded. A node kept by an earlier RemoveAll is
    // not replaced either.
    if (m_objects.getSize() == 1 && m_firstProtocolNode == nullptr) {
        m_firstProtocolNode = source;
    }
}

void CClipboardContents::AddObject(CGoObject* source, CGoObject* copy) {
    kestrel::guarded(kClipboardClass, u"AddObject", [&] { add(source, copy); });
}

// Despite its name this does not overwrite: a source already present keeps its copy, as with
// AddObject. The two differ only in the name reported with a failure.
void CClipboardContents::SetAt(CGoObject* source, CGoObject* copy) {
    kestrel::guarded(kClipboardClass, u"SetAt", [&] { add(source, copy); });
}

bool CClipboardContents::Lookup(CGoObject* source, CGoObject*& copy) const {
    return kestrel::guarded(kClipboardClass, u"Lookup", [&] {
        auto found = m_copies.find(source);
        // When nothing is found, the caller's copy variable is left as it was, not set to null.
        if (found == m_copies.end()) {
            return false;
        }
        copy = found->getValue();
        return true;
    });
}

CGoObject* CClipboardContents::FindCopy(CGoObject* source) const {
    return kestrel::guarded(kClipboardClass, u"FindCopy", [&]() -> CGoObject* {
        auto found = source != nullptr ? m_copies.find(source) : m_copies.end();
        return found != m_copies.end() ? found->getValue() : nullptr;
    });
}

CGoObject* CClipboardContents::FindOriginal(CGoObject* copy) const {
    return kestrel::guarded(kClipboardClass, u"FindOriginal", [&]() -> CGoObject* {
        auto found = copy != nullptr ? m_reverse.find(copy) : m_reverse.end();
        return found != m_reverse.end() ? found->getValue() : nullptr;
    });
}

bool CClipboardContents::HasOriginal(CGoObject* object) const {
    return kestrel::guarded(kClipboardClass, u"HasOriginal", [&] { return m_copies.find(object) != m_copies.end(); });
}

bool CClipboardContents::HasCopy(CGoObject* object) const {
    return kestrel::guarded(kClipboardClass, u"HasCopy", [&] { return m_reverse.find(object) != m_reverse.end(); });
}

void CClipboardContents::AddExcludedObject(CGoObject* object) {
    kestrel::guarded(kClipboardClass, u"AddExcludedObject", [&] {
        if (object != nullptr && !IsExcludedObject(object)) {
            // Also a set, with the object as its own value.
            m_excluded.put(object, object);
        }
    });
}

bool CClipboardContents::IsExcludedObject(CGoObject* object) const {
    return kestrel::guarded(kClipboardClass, u"IsExcludedObject", [&] { return m_excluded.find(object) != m_excluded.end(); });
}

void CClipboardContents::ClearExcludedObjects() {
    kestrel::guarded(kClipboardClass, u"ClearExcludedObjects", [&] { m_excluded.clear(); });
}

void CClipboardContents::ExcludeObjectFromPasting(iShortcutNode* root) {
    kestrel::guarded(kClipboardClass, u"ExcludeObjectFromPasting", [&] {
        m_excluded.clear();
        for (std::uint32_t i = 0; i < m_objects.getSize(); ++i) {
            // A fresh set for each object, so that a shortcut found for one does not exclude the
            // next.
            ShortcutGuidSet recursive;
            FindRecursiveInternalShortcutGuids(root, iShortcutDocuments::Get().AsShortcutNode(m_objects[i]), recursive);
            if (recursive.getCount() > 0) {
                // The copy is what gets excluded, not its source, so IsExcludedObject has to be
                // asked with objects from the list.
                m_excluded.put(m_objects[i], m_objects[i]);
            }
        }
    });
}

int CClipboardContents::GetCount(bool countExcluded) const {
    const int count = static_cast<int>(m_objects.getSize());
    // With 5 copies of which 2 are excluded this gives 3. The excluded objects are not checked
    // against the list, so the number is right only while they are among the copies.
    return countExcluded ? count : count - GetExcludedCount();
}

int CClipboardContents::GetExcludedCount() const { return static_cast<int>(m_excluded.getCount()); }

void CClipboardContents::GetObjects(ObjectList& objects) const {
    kestrel::guarded(kClipboardClass, u"GetObjects", [&] {
        for (std::uint32_t i = 0; i < m_objects.getSize(); ++i) {
            // Appended to what the caller's list already holds.
            objects.add(m_objects[i]);
        }
    });
}

CGoObject* CClipboardContents::GetNextObject(Position& position) const {
    // A position is the index plus one, which leaves 0 free to mean the end. With two objects,
    // position 1 gives the first and becomes 2, then 2 gives the second and becomes 0. A position
    // beyond a list that has since shrunk ends the walk as well.
    if (position == 0 || position > m_objects.getSize()) {
        position = 0;
        return nullptr;
    }
    CGoObject* object = m_objects[position - 1];
    position = position < m_objects.getSize() ? position + 1 : 0;
    return object;
}

void CClipboardContents::GetNextAssoc(Position& position, CGoObject*& source, CGoObject*& copy) const {
    kestrel::guarded(kClipboardClass, u"GetNextAssoc", [&] {
        // At the end of the walk the copy is null, and FindOriginal then gives a null source too.
        copy = GetNextObject(position);
        source = FindOriginal(copy);
    });
}

CGoObject* CClipboardContents::GetOriginal() {
    return kestrel::guarded(kClipboardClass, u"GetOriginal", [&]() -> CGoObject* {
        if (m_firstProtocolNode == nullptr) {
            return nullptr;
        }
        iShortcutDocuments& documents = iShortcutDocuments::Get();
        const bool present = kestrel::guarded(u"FindProtocolNode", [&] {
            iShortcutNode* node = documents.AsShortcutNode(m_firstProtocolNode);
            return node != nullptr && documents.FindProtocolNode(node);
        });
        if (!present) {
            // Forgetting the node also lets add record a new one after the list has been emptied.
            m_firstProtocolNode = nullptr;
        }
        return m_firstProtocolNode;
    });
}

void CClipboardContents::SetSourceProtocol(iShortcutNode* protocol) {
    // Null does not clear the recorded protocol; only Reset does.
    if (protocol != nullptr) {
        m_sourceProtocol = protocol;
    }
}

bool CClipboardContents::IsSourceProtocol(const iShortcutNode* protocol) const {
    return m_sourceProtocol == nullptr || protocol == nullptr || m_sourceProtocol == protocol;
}

void CClipboardContents::Reset(bool clearFirstProtocolNode, bool deleteCopies, bool clearExcluded) {
    kestrel::guarded(kClipboardClass, u"Reset", [&] {
        m_copies.clear();
        m_reverse.clear();
        m_shortcutGuids.clear();
        if (deleteCopies) {
            while (m_objects.getSize() > 0) {
                CGoObject* copy = m_objects[m_objects.getSize() - 1];
                // Taken off the list before it is deleted: if the deletion throws, a later Reset,
                // such as the destructor's, goes on with the remaining copies and does not delete
                // this one twice.
                m_objects.remove(m_objects.getSize() - 1);
                iShortcutDocuments::Get().DeleteObject(copy);
            }
        } else {
            // The copies live on, so another owner must already have them.
            m_objects.resize(0);
        }
        if (clearFirstProtocolNode) {
            m_firstProtocolNode = nullptr;
        }
        if (clearExcluded) {
            m_excluded.clear();
        }
        // Cleared whatever the flags say; until SetSourceProtocol is called again,
        // IsSourceProtocol is true for every protocol.
        m_sourceProtocol = nullptr;
    });
}

void CClipboardContents::RemoveAll() {
    // The first protocol node and the excluded objects survive this, so GetOriginal can still
    // answer after the copies have been handed over.
    kestrel::guarded(kClipboardClass, u"RemoveAll", [&] { Reset(false, false, false); });
}
