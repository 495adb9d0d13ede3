// CPropertyGridCore: the rules of the designer's property grid base, apart from its widget.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class iGridNode;
class iShellUI;
namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// What CPropertyGridBase holds and decides: the bound node (not owned), the counted property
// collection, the counted redraw lock, whether notifications reach the node and whether editing
// is allowed. Rows are found by caption only: every operation that starts from a row looks its
// property up by the row's caption in the held collection. UI thread only.
class CPropertyGridCore {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // What SetRedraw asks of the view.
    enum RedrawAction : std::int32_t {
        RedrawUnchanged = 0,  // the count went below 0: nothing is sent
        RedrawOn = 1,         // the count came back to 0
        RedrawOff = 2,        // the count is above 0 (again on every further lock)
    };

    // Failures that the handlers report go to the UI's error report; null reports only to the log.
    explicit CPropertyGridCore(iShellUI* ui);
    ~CPropertyGridCore();
    CPropertyGridCore(const CPropertyGridCore&) = delete;
    CPropertyGridCore& operator=(const CPropertyGridCore&) = delete;

    // Binds the node (null unbinds): the held collection is dropped, then with a node its parameter
    // collection is held and editing is allowed unless the node is in a comparison view; without
    // one editing is allowed. The caller empties the grid. Failures are reported, never thrown.
    void SetLinkNode(iGridNode* node);
    iGridNode* GetLinkNode() const { return m_node; }
    // The new collection is taken before the old one is let go.
    void SetPropertyCollection(kestrel::iPropertyCollection* collection);
    kestrel::iPropertyCollection* GetPropertyCollection() const { return m_collection.get(); }
    // The property of the caption in the held collection, or null; "Cannot dereference a NULL
    // pointer" without a collection.
    kestrel::iProperty* FindProperty(const char16_t* caption) const;

    void SetAllowEdit(bool allow) { m_allowEdit = allow; }
    bool GetAllowEdit() const { return m_allowEdit; }
    unsigned AdjustGridItemFlags(unsigned flags) const;
    void SetNotificationsEnabled(bool enabled) { m_notificationsEnabled = enabled; }
    bool GetNotificationsEnabled() const { return m_notificationsEnabled; }

    // Writes the texts: a multi-select parameter (flag 4) takes them all in order; a single-valued
    // one takes one text in the system form (StandardizeForSystem), or none or several as a text
    // array. The node is then notified. Failures are reported and give null; flag is for grids
    // that override the operation.
    kestrel::iProperty* SetPropertyValues(kestrel::iProperty* property, const Texts& values, bool flag);
    // By name: null for a null name or a name that names nothing.
    kestrel::iProperty* SetPropertyValues(const char16_t* name, const Texts& values, bool flag);
    kestrel::iProperty* SetPropertyValue(const char16_t* name, const char16_t* text, bool flag);

    // Notification 3 of a row: its new text is written into the property of its caption. 1 when no
    // property has that name (nothing written); else 0 with the display text of the stored value.
    int OnValueChanged(const char16_t* caption, const char16_t* text, kestrel::WideString& displayText);
    // Notification 7: the row's expansion is stored in the group parameter of its caption.
    void OnExpandChanged(const char16_t* caption, bool expanded);
    // Whether the group parameter of the caption was stored as expanded.
    bool IsStoredExpanded(const char16_t* caption) const;

    // Counted: false adds a lock, true takes one away.
    RedrawAction SetRedraw(bool on);
    std::int32_t GetRedrawLockCount() const { return m_redrawLocks; }

    // Forward a change to the bound node while notifications are enabled.
    void NotifyParamChanged(kestrel::iProperty* property);
    void NotifyParamValueChanged(kestrel::iProperty* property, bool implementation);

    // The bound node's connection, else the application's primary server (an index error for an
    // empty server list).
    kestrel::Ptr<CQNServerConnection> GetServerConnection() const;
    // The UI that the handlers report to (null: the log only).
    iShellUI* GetShellUI() const { return m_ui; }

private:
    void writeValues(kestrel::iProperty* property, const Texts& values);

    iShellUI* m_ui;
    iGridNode* m_node = nullptr;
    kestrel::Ptr<kestrel::iPropertyCollection> m_collection;
    std::int32_t m_redrawLocks = 0;
    bool m_notificationsEnabled = true;
    bool m_allowEdit = true;
};
