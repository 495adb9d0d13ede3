// CGoSelection: the objects selected in one view, in the order they were selected.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

class CGoObject;
class CGoView;

// The selection of one view. The first object selected is the primary one. An object is selected
// at most once; an object that leaves the view's document leaves the selection with it (the
// document tells its views), so the selection never holds a deleted object. Selecting tells the
// object (GainedSelection) and unselecting tells it again (LostSelection). Used on the UI thread.
class CGoSelection {
public:
    explicit CGoSelection(CGoView& view) : m_view(view) {}
    CGoSelection(const CGoSelection&) = delete;
    CGoSelection& operator=(const CGoSelection&) = delete;

    std::size_t GetCount() const { return m_objects.size(); }
    bool IsEmpty() const { return m_objects.empty(); }
    // The primary selection: the first object selected, null when nothing is.
    CGoObject* GetPrimarySelection() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    // The selected objects in selection order, the primary first.
    const std::vector<CGoObject*>& GetObjects() const { return m_objects; }
    bool IsInSelection(const CGoObject* object) const;
    // The same question under the name the callers use when they search a selection.
    bool Find(const CGoObject* object) const { return IsInSelection(object); }

    // Makes the object the only selected one and answers it. Null, an object of no document or of
    // another document than the view's, or an object that is not selectable clears the selection
    // and answers null.
    CGoObject* SelectObject(CGoObject* object);
    // Adds the object (as the primary one when nothing was selected) and answers it; an object
    // already selected stays where it is. Refuses (null) as SelectObject does, without clearing.
    CGoObject* ExtendSelection(CGoObject* object);
    // Takes the object out of the selection; false when it was not selected.
    bool Unselect(CGoObject* object);
    // Empties the selection.
    void ClearSelection();
    // Deletes the selected objects from their document (the selection empties as they go).
    void DeleteObjects();

    // The handles drawn at the spots of the selected objects: hidden for a while (during a keyboard
    // move, say) and shown again. They are drawn by the view and are never objects of the document.
    void DeleteHandles();
    void RestoreSelectionHandles();
    bool HandlesShown() const { return m_handlesShown; }

    CGoView& GetView() const { return m_view; }

private:
    friend class CGoView;
    // Forgets an object that leaves the document, without telling it.
    void forget(const CGoObject* object);
    bool accepts(const CGoObject* object) const;
    void eraseListed(const CGoObject* object);

    CGoView& m_view;
    std::vector<CGoObject*> m_objects;
    // The same objects, asked after in one step: a view asks for each of thousands of objects
    // whether it is selected.
    std::unordered_set<const CGoObject*> m_members;
    bool m_handlesShown = true;
};
