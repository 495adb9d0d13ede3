// CParameterDiffItem: the setters of each kind and the display texts of an item.
#include "ParameterDiffItem.h"

#include <utility>

#include "kestrelCore/CatchProtocol.h"

// Keeps a kind, a left and a right text and an implementation flag, and turns kind and texts into
// one or two display parts. Most setters go through setOneSide or setBothSides, which make the new
// texts before the item changes; the promotion setters write one side directly, and the two
// implementation changes set just the kind. ComposeParameterDiffInfo picks the side to show from
// the kind alone, so the side a setter fills and the side read there have to agree: right for new,
// left for deleted.
KESTREL_DEFINE_CLASS(CParameterDiffItem, "veltrane.data.ParameterDiffItem", kestrel::iParameterDiffItem)

namespace {

using kestrel::guarded;
using kestrel::WideString;
using Kind = kestrel::iParameterDiffItem::ParameterDiffItemType;

constexpr const char16_t* kClass = u"CParameterDiffItem";

// The name of the promotion kinds when none is given: the enclosing protocol.
constexpr const char16_t* kParent = u"parent";

// These three script tests guard SetNewOrDeletedScript and SetModifiedScript; a script kind added
// to the enum has to be added to one of them, or those setters ignore it.
bool isDeletedScript(Kind kind) {
    return kind == Kind::DeletedEnablingScript || kind == Kind::DeletedValidationScript ||
           kind == Kind::DeletedLegalValuesScript;
}

bool isNewScript(Kind kind) {
    return kind == Kind::NewEnablingScript || kind == Kind::NewValidationScript || kind == Kind::NewLegalValuesScript;
}

bool isModifiedScript(Kind kind) {
    return kind == Kind::ModifiedEnablingScript || kind == Kind::ModifiedValidationScript ||
           kind == Kind::ModifiedLegalValuesScript;
}

// Null and "" are treated alike. The result is either the caller's own pointer or the constant, so
// it is good only as long as the argument is.
const char16_t* nameOrParent(const char16_t* name) { return name == nullptr || *name == 0 ? kParent : name; }

// A display part: an absent text gives an empty part.
WideString partOf(const WideString& text) { return WideString(text.isNull() ? u"" : text.c_str()); }

}  // namespace

CParameterDiffItem::CParameterDiffItem() { AddToLeakDetector(); }

CParameterDiffItem::CParameterDiffItem(const CParameterDiffItem& other)
    : CountedObject(other),
      iParameterDiffItem(other),
      m_type(other.m_type),
      m_left(other.m_left),
      m_right(other.m_right),
      m_implementation(other.m_implementation) {
    AddToLeakDetector();
}

CParameterDiffItem::~CParameterDiffItem() {
    kestrel::guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

// Emptying leaves an absent text absent (setLength keeps a null text null), and allocates nothing,
// so it cannot fail after the new text is made.
void CParameterDiffItem::setOneSide(const char16_t* method, ParameterDiffItemType kind, const char16_t* value,
                                    bool onRight) {
    guarded(kClass, method, [&] {
        // Made before either side is touched, so a throw here leaves both texts and the kind as
        // they were. SetNewValue("5") on an item whose left text is "3" ends with right "5", left
        // empty and kind NewValue.
        WideString given(value);
        (onRight ? m_right : m_left) = std::move(given);
        (onRight ? m_left : m_right).setLength(0);
        m_type = kind;
    });
}

void CParameterDiffItem::setBothSides(const char16_t* method, ParameterDiffItemType kind, const char16_t* left,
                                      const char16_t* right) {
    guarded(kClass, method, [&] {
        // Both texts exist before the first move; if making the second one throws, the left side
        // still has its old text and matches the old right side and kind.
        WideString newLeft(left);
        WideString newRight(right);
        m_left = std::move(newLeft);
        m_right = std::move(newRight);
        m_type = kind;
    });
}

void CParameterDiffItem::SetNewValue(const char16_t* value) { setOneSide(u"SetNewValue", NewValue, value, true); }

void CParameterDiffItem::SetDeletedValue(const char16_t* value) {
    setOneSide(u"SetDeletedValue", DeletedValue, value, false);
}

void CParameterDiffItem::SetModifiedValue(const char16_t* left, const char16_t* right) {
    setBothSides(u"SetModifiedValue", ModifiedValue, left, right);
}

void CParameterDiffItem::SetNewLegalValue(const char16_t* value) {
    setOneSide(u"SetNewLegalValue", NewLegalValue, value, true);
}

void CParameterDiffItem::SetDeletedLegalValue(const char16_t* value) {
    setOneSide(u"SetDeletedLegalValue", DeletedLegalValue, value, false);
}

void CParameterDiffItem::SetModifiedType(const char16_t* left, const char16_t* right) {
    setBothSides(u"SetModifiedType", ModifiedType, left, right);
}

void CParameterDiffItem::SetModifiedAttributes(const char16_t* left, const char16_t* right) {
    setBothSides(u"SetModifiedAttributes", ModifiedAttributes, left, right);
}

void CParameterDiffItem::SetNewGroupMember(const char16_t* value) {
    setOneSide(u"SetNewGroupMember", NewGroupMember, value, true);
}

void CParameterDiffItem::SetDeletedGroupMember(const char16_t* value) {
    setOneSide(u"SetDeletedGroupMember", DeletedGroupMember, value, false);
}

void CParameterDiffItem::SetNewOrDeletedItem(ParameterDiffItemType kind, const char16_t* value) {
    // The kind is stored unchecked: the two kinds named here put the text on the right, any other
    // kind puts it on the left.
    setOneSide(u"SetNewOrDeletedItem", kind, value, kind == NewLegalValue || kind == NewGroupMember);
}

void CParameterDiffItem::SetNewOrDeletedScript(ParameterDiffItemType kind, const char16_t* value) {
    // A null text or a kind that is neither a new nor a deleted script returns silently with the
    // item unchanged. An empty text is not null and is stored.
    if (value == nullptr || !(isDeletedScript(kind) || isNewScript(kind))) {
        return;
    }
    setOneSide(u"SetNewOrDeletedScript", kind, value, isNewScript(kind));
}

void CParameterDiffItem::SetModifiedScript(ParameterDiffItemType kind, const char16_t* left, const char16_t* right) {
    // Both sides are required: one null text is enough to leave the item as it was, again without
    // an error.
    if (left == nullptr || right == nullptr || !isModifiedScript(kind)) {
        return;
    }
    setBothSides(u"SetModifiedScript", kind, left, right);
}

void CParameterDiffItem::SetParameterPromoted(const char16_t* protocolName) {
    guarded(kClass, u"SetParameterPromoted", [&] {
        // The name goes to the right because that is the side shown for ParameterPromoted. It is
        // assigned before the kind, so a failed assignment does not leave the new kind with an old
        // text. Null or "" stores "parent".
        m_right = nameOrParent(protocolName);
        m_type = ParameterPromoted;
    });
}

void CParameterDiffItem::SetParameterUnpromoted(const char16_t* protocolName) {
    guarded(kClass, u"SetParameterUnpromoted", [&] {
        // Mirror of the promoted case: ParameterUnpromoted is shown from the left side.
        m_left = nameOrParent(protocolName);
        m_type = ParameterUnpromoted;
    });
}

// Just the kind changes here and in the next setter. The texts may keep older values, which do no
// harm to the display since these two kinds are shown as fixed sentences.
void CParameterDiffItem::SetChangedIntoImplementationParameter() { m_type = ChangedIntoImplementationParameter; }

void CParameterDiffItem::SetChangedFromImplementationParameter() { m_type = ChangedFromImplementationParameter; }

// Independent of the kind: no other setter writes this flag, and ComposeParameterDiffInfo does not
// read it.
void CParameterDiffItem::SetImplementationParameter(bool implementation) { m_implementation = implementation; }

bool CParameterDiffItem::GetImplementationParameter() const { return m_implementation; }

kestrel::iParameterDiffItem::ParameterDiffItemType CParameterDiffItem::GetType() const { return m_type; }

// The pointer comes from the member text, so do not hold it across a setter call, which may
// replace or empty that text. The same goes for the right value.
const char16_t* CParameterDiffItem::GetLeftValue() const { return m_left.c_str(); }

const char16_t* CParameterDiffItem::GetRightValue() const { return m_right.c_str(); }

std::uint32_t CParameterDiffItem::ComposeParameterDiffInfo(kestrel::Array<WideString>& parts,
                                                           std::uint32_t flags) const {
    return guarded(kClass, u"ComposeParameterDiffInfo", [&]() -> std::uint32_t {
        // Emptied first, so a caller can pass the same array for item after item, as
        // CComponentDiffItem::DumpMessage does, and the returned count covers this item alone.
        parts.resize(0);
        switch (m_type) {
            case NewValue:
            case NewLegalValue:
            case NewGroupMember:
            case NewEnablingScript:
            case NewValidationScript:
            case NewLegalValuesScript:
            case ParameterPromoted:
                parts.add(partOf(m_right));
                break;
            case DeletedValue:
            case DeletedLegalValue:
            case DeletedGroupMember:
            case DeletedEnablingScript:
            case DeletedValidationScript:
            case DeletedLegalValuesScript:
            case ParameterUnpromoted:
                parts.add(partOf(m_left));
                break;
            case ModifiedValue:
            case ModifiedType:
            case ModifiedAttributes:
            case ModifiedEnablingScript:
            case ModifiedValidationScript:
            case ModifiedLegalValuesScript: {
                // Only bit 0 counts. For left "3" and right "7", flags 1 gives "3", "7", while
                // flags 0 or 2 gives "7", "3".
                const bool leftFirst = (flags & 1u) != 0;
                parts.add(partOf(leftFirst ? m_left : m_right));
                parts.add(partOf(leftFirst ? m_right : m_left));
                break;
            }
            case ChangedIntoImplementationParameter:
                parts.add(WideString(u"Parameter changed into implementation parameter"));
                break;
            case ChangedFromImplementationParameter:
                parts.add(WideString(u"Parameter changed from implementation parameter"));
                break;
            // NotSet and kinds not listed above add no part, so the result is 0; callers have to
            // check the count before reading parts[0].
            default:
                break;
        }
        return parts.getSize();
    });
}
