// CPropertyGridCore: the rules of the designer's property grid base, apart from its widget.
#include "grids/model/PropertyGridCore.h"

#include "grids/model/GridItemFlags.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/ShellUI.h"
#include "core/model/SystemText.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Does the work of a property grid that needs no widget: it binds a node, finds a property by its
// row's caption, writes the value and tells the node. SetLinkNode or SetPropertyCollection has to
// supply a collection first, because FindProperty throws without one. An edit runs from
// OnValueChanged through SetPropertyValue and both SetPropertyValues overloads to writeValues and
// NotifyParamChanged. The write path reports its failures through reportedByGrid and hands them to
// the caller as null.
constexpr const char16_t* kGridBaseClass = u"CPropertyGridBase";
// A bit mask to test with &, not a value to compare with: flags 6 contain it, flags 3 do not.
constexpr int kGridMultiSelectFlag = 4;

const kestrel::iParameter* gridParameterOf(const kestrel::iProperty* property) {
    // A null property gives null here, so callers need just one null test before they read the
    // flags.
    return property == nullptr ? nullptr
                               : static_cast<const kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

kestrel::iGroupParameter* gridGroupOf(kestrel::iProperty* property) {
    return property == nullptr
               ? nullptr
               : static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag()));
}

// Reports a handler's failure through the UI when there is one, else logs it.
template <class Body>
bool reportedByGrid(iShellUI* ui, const char16_t* method, Body&& body) {
    // Both paths label the failure with the class and method name; the bool tells
    // SetPropertyValues whether to answer the property or null.
    if (ui != nullptr) {
        return shellui::catchForUI(*ui, kGridBaseClass, method, body);
    }
    return kestrel::guardedCatch(kGridBaseClass, method, body);
}

}  // namespace

CPropertyGridCore::CPropertyGridCore(iShellUI* ui) : m_ui(ui) {}

CPropertyGridCore::~CPropertyGridCore() = default;

void CPropertyGridCore::SetLinkNode(iGridNode* node) {
    reportedByGrid(m_ui, u"SetLinkNode", [&] {
        m_node = node;
        // Dropped before the new node is asked for its parameters, so if that call throws the grid
        // is left without a collection instead of with the old node's one.
        m_collection = nullptr;
        if (node != nullptr) {
            m_collection = node->GetParameterCollection();
            m_allowEdit = !node->IsInDiffView();
        } else {
            m_allowEdit = true;
        }
    });
}

void CPropertyGridCore::SetPropertyCollection(kestrel::iPropertyCollection* collection) { m_collection = collection; }

kestrel::iProperty* CPropertyGridCore::FindProperty(const char16_t* caption) const {
    // Tested before the caption, so a missing collection throws even for a null caption; with a
    // collection a null caption just gives null.
    if (m_collection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return caption == nullptr ? nullptr : m_collection->find(caption);
}

unsigned CPropertyGridCore::AdjustGridItemFlags(unsigned flags) const {
    // The leading :: is needed: without it the name would find this member, which takes one
    // argument, and not the free function that holds the rule.
    return kestrel::guarded(kGridBaseClass, u"AdjustGridItemFlags", [&] { return ::AdjustGridItemFlags(m_allowEdit, flags); });
}

void CPropertyGridCore::writeValues(kestrel::iProperty* property, const Texts& values) {
    const kestrel::iParameter* parameter = gridParameterOf(property);
    const bool multiSelect = parameter != nullptr && (parameter->getFlags() & kGridMultiSelectFlag) != 0;
    if (multiSelect) {
        // The clearing decides the result for an empty list, where the loop does not run and the
        // value ends empty. For A, B and C, setValue writes A and appendValue adds B, then C.
        property->setValue(u"");
        for (std::uint32_t i = 0; i < values.getSize(); ++i) {
            if (i == 0) {
                property->setValue(values[i].c_str() != nullptr ? values[i].c_str() : u"");
            } else {
                property->appendValue(values[i].c_str() != nullptr ? values[i].c_str() : u"");
            }
        }
    } else if (values.getSize() == 1) {
        // A copy, because StandardizeForSystem changes its argument and the caller's texts are
        // const.
        kestrel::WideString text = values[0];
        StandardizeForSystem(text);
        property->setValue(text.c_str() != nullptr ? text.c_str() : u"");
    } else {
        property->setValue(kestrel::StringArrayValue(values));
    }
}

kestrel::iProperty* CPropertyGridCore::SetPropertyValues(kestrel::iProperty* property, const Texts& values, bool) {
    if (property == nullptr) {
        return nullptr;
    }
    // Write and notification share one body, so the node is not notified of a write that threw.
    const bool written = reportedByGrid(m_ui, u"SetPropertyValues", [&] {
        writeValues(property, values);
        NotifyParamChanged(property);
    });
    return written ? property : nullptr;
}

kestrel::iProperty* CPropertyGridCore::SetPropertyValues(const char16_t* name, const Texts& values, bool flag) {
    if (name == nullptr) {
        return nullptr;
    }
    kestrel::iProperty* property = nullptr;
    // The lookup needs its own guard since FindProperty throws without a collection. A name that
    // is merely not found leaves property null, and the other overload then answers null with no
    // report.
    if (!reportedByGrid(m_ui, u"SetPropertyValues", [&] { property = FindProperty(name); })) {
        return nullptr;
    }
    return SetPropertyValues(property, values, flag);
}

kestrel::iProperty* CPropertyGridCore::SetPropertyValue(const char16_t* name, const char16_t* text, bool flag) {
    Texts values;
    // The list has exactly one entry, so a single-valued parameter takes the system-form branch of
    // writeValues; a null text is stored as an empty one.
    values.add(kestrel::WideString(text != nullptr ? text : u""));
    return SetPropertyValues(name, values, flag);
}

int CPropertyGridCore::OnValueChanged(const char16_t* caption, const char16_t* text, kestrel::WideString& displayText) {
    kestrel::iProperty* property = SetPropertyValue(caption, text, true);
    // Also taken when the write itself failed and was reported; displayText is then left as it
    // came in.
    if (property == nullptr) {
        return 1;
    }
    // Read back from the property and not echoed from text, since the stored form can differ from
    // what was typed.
    displayText = GridParameterServices().GetDisplayValue(GetServerConnection().get(), property, 0);
    return 0;
}

void CPropertyGridCore::OnExpandChanged(const char16_t* caption, bool expanded) {
    // A caption that names no property, or one that is not a group, is passed over silently.
    if (kestrel::iGroupParameter* group = gridGroupOf(FindProperty(caption))) {
        group->setExpanded(expanded);
    }
}

bool CPropertyGridCore::IsStoredExpanded(const char16_t* caption) const {
    const kestrel::iGroupParameter* group = gridGroupOf(FindProperty(caption));
    return group != nullptr && group->isExpanded();
}

CPropertyGridCore::RedrawAction CPropertyGridCore::SetRedraw(bool on) {
    // Each false needs its matching true. From 0, two calls with false give 1 and 2, both
    // RedrawOff; the first true gives 1, still RedrawOff, and the second gives 0 and RedrawOn.
    m_redrawLocks += on ? -1 : 1;
    if (m_redrawLocks < 0) {
        return RedrawUnchanged;
    }
    return m_redrawLocks == 0 ? RedrawOn : RedrawOff;
}

void CPropertyGridCore::NotifyParamChanged(kestrel::iProperty* property) {
    kestrel::guarded(kGridBaseClass, u"NotifyParamChanged", [&] {
        // A change made while notifications are off is not kept for later: enabling them again
        // replays nothing.
        if (m_notificationsEnabled && m_node != nullptr) {
            m_node->NotifyParamChanged(property);
        }
    });
}

void CPropertyGridCore::NotifyParamValueChanged(kestrel::iProperty* property, bool implementation) {
    kestrel::guarded(kGridBaseClass, u"NotifyParamValueChanged", [&] {
        if (m_notificationsEnabled && m_node != nullptr) {
            m_node->NotifyParamValueChanged(property, implementation);
        }
    });
}

kestrel::Ptr<CQNServerConnection> CPropertyGridCore::GetServerConnection() const {
    return kestrel::guarded(kGridBaseClass, u"GetServerConnection", [&] {
        if (m_node != nullptr) {
            kestrel::Ptr<CQNServerConnection> connection = m_node->GetServerConnection();
            // A bound node without a connection falls through to server 0, just as a grid without
            // a node does.
            if (connection.get() != nullptr) {
                return connection;
            }
        }
        return CQNServerList::GetInstance().GetServerConnection(0);
    });
}
