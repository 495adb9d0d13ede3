// CComponentDiffItem: its setters and its text.
#include "ComponentDiffItem.h"

#include <utility>

#include "DiffTexts.h"
#include "kestrelCore/CatchProtocol.h"

// Holds one parameter's difference as a kind, a name and a list of parameter items, and writes it
// as indented text. The three setters go through setKind, which replaces all three fields
// together, so nothing from an earlier call stays behind. DumpMessage reads them back: the kind
// picks the heading, and a modified parameter adds one line per list item, composed by the item
// itself.
KESTREL_DEFINE_CLASS(CComponentDiffItem, "Veltrane.data.ComponentDiffItem", kestrel::iComponentDiffItem,
                     kestrel::iEditableComponentDiffItem)

namespace {

using kestrel::guarded;
using kestrel::WideString;

constexpr const char16_t* kClass = u"CComponentDiffItem";

}  // namespace

CComponentDiffItem::CComponentDiffItem() { AddToLeakDetector(); }

CComponentDiffItem::CComponentDiffItem(const CComponentDiffItem& other)
    : CountedObject(other),
      iComponentDiffItem(other),
      iEditableComponentDiffItem(other),
      m_type(other.m_type),
      m_name(other.m_name),
      m_parameterDiffs(other.m_parameterDiffs) {
    // A copy has to enter itself here, as the default constructor does not run for it; the
    // destructor removes every instance, so a constructor added later needs this call too.
    AddToLeakDetector();
}

CComponentDiffItem::~CComponentDiffItem() {
    kestrel::guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

// The new name and list are made before anything changes.
void CComponentDiffItem::setKind(ComponentDiffItemType kind, const char16_t* name, const ParameterDiffs* diffs) {
    WideString newName(name);
    ParameterDiffs newDiffs;
    // Null stands for no list: a new or deleted parameter ends with an empty one, even if the item
    // was a modified parameter before.
    if (diffs != nullptr) {
        newDiffs = *diffs;
    }
    m_name = std::move(newName);
    m_parameterDiffs = std::move(newDiffs);
    m_type = kind;
}

void CComponentDiffItem::SetNewParameter(const char16_t* name) {
    guarded(kClass, u"SetNewParameter", [&] { setKind(NewParameter, name, nullptr); });
}

void CComponentDiffItem::SetDeletedParameter(const char16_t* name) {
    guarded(kClass, u"SetDeletedParameter", [&] { setKind(DeletedParameter, name, nullptr); });
}

void CComponentDiffItem::SetModifiedParameter(const char16_t* name, const ParameterDiffs& diffs) {
    guarded(kClass, u"SetModifiedParameter", [&] { setKind(ModifiedParameter, name, &diffs); });
}

int CComponentDiffItem::GetType() const { return m_type; }

const char16_t* CComponentDiffItem::GetParameterName() const { return m_name.c_str(); }

const kestrel::iComponentDiffItem::ParameterDiffs& CComponentDiffItem::GetParameterDiffs() const {
    return m_parameterDiffs;
}

// Editing the list through this overload leaves the kind alone, and DumpMessage walks the list
// just for ModifiedParameter.
kestrel::iComponentDiffItem::ParameterDiffs& CComponentDiffItem::GetParameterDiffs() { return m_parameterDiffs; }

void CComponentDiffItem::DumpMessage(WideString& out, std::uint32_t indent, std::uint32_t flags) const {
    guarded(kClass, u"DumpMessage", [&] {
        // Built apart and moved into out at the end, so a throw while composing leaves out as it
        // was. At indent 1, a modified "Volume" with one item of parts "5" and "10" gives ">>
        // Modified parameter: Volume", then ">> >> 5 vs. 10".
        WideString text;
        diff::appendIndent(text, indent);
        switch (m_type) {
            case NewParameter:
                text += u"New parameter: ";
                text += m_name;
                text += u"\n";
                break;
            case DeletedParameter:
                text += u"Deleted parameter: ";
                text += m_name;
                text += u"\n";
                break;
            case ModifiedParameter: {
                text += u"Modified parameter: ";
                text += m_name;
                text += u"\n";
                kestrel::Array<WideString> parts;
                for (std::uint32_t i = 0; i < m_parameterDiffs.getSize(); ++i) {
                    // An item that composes no part has no first part to show: InvalidIndexException.
                    const std::uint32_t count = m_parameterDiffs[i]->ComposeParameterDiffInfo(parts, flags);
                    diff::appendIndent(text, indent + 1);
                    text += parts[0];
                    if (count > 1) {
                        text += u" vs. ";
                        text += parts[1];
                    }
                    text += u"\n";
                }
                break;
            }
            default:
                // Assigned, not appended, so the depth prefix written above is dropped.
                text = diff::kUnknownModification;
                break;
        }
        out = std::move(text);
    });
}
