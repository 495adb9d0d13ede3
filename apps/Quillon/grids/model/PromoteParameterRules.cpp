// CPromoteParameterRules: the promote-parameter dialog's names, texts and checks.
#include "grids/model/PromoteParameterRules.h"

#include "grids/model/ParameterNaming.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "zqParser/ImplementationOptions.h"

namespace {

// Holds the decisions behind promoting a component parameter to its parent protocol, with no
// widget code. The constructor settles the name and, when a series group is given, splits it; the
// text methods and ParentChoices read that state. Accept checks the user's answer and, if it
// passes, stores the three result fields that ResultKind turns into one code. Name lookups go to
// the parent collection, which is kept as a plain pointer and so must outlive the object.
kestrel::WideString quotedText(const kestrel::WideString& text) {
    kestrel::WideString out(u"\"");
    out += text;
    out += u"\"";
    return out;
}

// The first "Output<N>", N from 1, that the parent does not define.
kestrel::WideString freeOutputName(const kestrel::iPropertyCollection* parent) {
    // With Output1 and Output2 on the parent, the third pass answers Output3; a null parent gives
    // Output1 at once.
    for (int n = 1;; ++n) {
        kestrel::WideString candidate(VLT_Output);
        candidate += n;
        if (parent == nullptr || parent->find(candidate.c_str()) == nullptr) {
            return candidate;
        }
    }
}

}  // namespace

CPromoteParameterRules::CPromoteParameterRules(const kestrel::WideString& name, const kestrel::iPropertyCollection* parent,
                                               bool existsOnParent, int options, const char16_t* group)
    : m_name(name), m_parent(parent), m_existsOnParent(existsOnParent), m_options(options) {
    // Comes before the group split, so a replaced name is also the one that is parsed, shown and
    // proposed.
    if (m_name.equalsNoCase(VLT_Output)) {
        m_name = freeOutputName(parent);
    }
    if (group != nullptr && group[0] != u'\0') {
        m_group = group;
        if (!ParameterUtil::ParseSeriesParameterName(m_name.c_str(), m_root, m_index, m_member)) {
            // HasGroup is derived from m_group, so clearing it is what makes the later texts and
            // Accept fall back to the plain name.
            m_group = kestrel::WideString();
            m_index = -1;
            m_existsOnParent = false;
        }
    }
}

bool CPromoteParameterRules::ExistingChoiceOffered() const {
    // With options 1 and a name that is not on the parent both sides are false and the choice is
    // withheld; options 0 offers it either way.
    return m_existsOnParent || (m_options & kNoExistingChoice) == 0;
}

kestrel::WideString CPromoteParameterRules::DisplayName() const {
    if (!HasGroup()) {
        return quotedText(m_name);
    }
    // Member Color of group Series with index 2 reads "Color" in the group "Series 2", quotes
    // included.
    kestrel::WideString text = quotedText(m_member);
    text += u" in the group ";
    kestrel::WideString groupAndIndex = m_group;
    groupAndIndex += u" ";
    groupAndIndex += m_index;
    text += quotedText(groupAndIndex);
    return text;
}

kestrel::WideString CPromoteParameterRules::Message() const {
    if (m_existsOnParent) {
        kestrel::WideString text(HasGroup() ? u"Parameter " : u"");
        text += DisplayName();
        text += u" is already defined on the parent protocol.";
        return text;
    }
    kestrel::WideString text(u"To promote parameter ");
    text += DisplayName();
    text += u" to the parent protocol:";
    return text;
}

kestrel::WideString CPromoteParameterRules::NewChoiceText() const {
    // A name already on the parent gets the plain wording even when it has a group.
    if (!HasGroup() || m_existsOnParent) {
        return kestrel::WideString(u"Link parameter to a new parameter on the parent.");
    }
    kestrel::WideString text(u"Link parameter to a new parameter in the group \"");
    text += m_group;
    text += u" ";
    text += m_index;
    text += u"\" on the parent.";
    return text;
}

kestrel::WideString CPromoteParameterRules::ProposedName() const { return HasGroup() ? m_member : m_name; }

kestrel::Array<kestrel::WideString> CPromoteParameterRules::ParentChoices(int& selected) const {
    kestrel::Array<kestrel::WideString> names;
    selected = -1;
    if (m_parent == nullptr) {
        return names;
    }
    for (std::uint32_t i = 0; i < m_parent->getSize(); ++i) {
        const kestrel::iProperty* property = m_parent->get(i);
        if (!ParameterUtil::IsVisible(property) ||
            CImplementationOptions::HasParameterOption(property->getName(), CImplementationOptions::kObsolete) != 0) {
            continue;
        }
        const kestrel::WideString name(property->getName());
        if (selected < 0 && name.equalsNoCase(m_name)) {
            // Taken before the add, so it is the position in the returned list, not in the
            // parent's collection. If the first parent property is hidden and the second matches,
            // selected is 0.
            selected = static_cast<int>(names.getSize());
        }
        names.add(name);
    }
    return names;
}

bool CPromoteParameterRules::ParentHas(const kestrel::WideString& name) const {
    return m_parent != nullptr && m_parent->find(name.c_str()) != nullptr;
}

kestrel::WideString CPromoteParameterRules::Accept(Choice choice, const kestrel::WideString& typedName,
                                                   const kestrel::WideString& chosenParent) {
    // The checks run in the order empty, reserved, duplicate. Each refusal returns before a result
    // field is touched, so an earlier accepted answer survives it.
    kestrel::WideString newName;
    if (choice == NewParameter) {
        newName = typedName;
        if (newName.isEmpty()) {
            return kestrel::WideString(u"Please enter a new name for the paramter");
        }
        if (newName.equalsNoCase(VLT_Output)) {
            return kestrel::WideString(
                u"Unable to promote 'Output'. This is a reserved parameter name and must be renamed to be promoted.");
        }
        // The checks above look at the typed name alone, the duplicate check below at the full
        // one: Color typed for group Series and index 2 is looked up as "Series 2 Color".
        if (HasGroup()) {
            ParameterUtil::CreateSeriesParameterName(m_index, m_group.c_str(), typedName.c_str(), newName);
        }
        if (ParentHas(newName)) {
            kestrel::WideString refusal(u"The ");
            refusal += quotedText(newName);
            refusal += u" parameter is already defined on the parent.  Please choose a different name.";
            return refusal;
        }
    }
    // All three fields are rewritten on acceptance, so nothing of a previous answer remains and at
    // most one of them is set.
    m_newName = choice == NewParameter ? newName : kestrel::WideString(u"");
    m_existingParent = choice == ExistingParameter ? chosenParent : kestrel::WideString(u"");
    m_copyAll = choice == CopyAttributes;
    return kestrel::WideString();
}

int CPromoteParameterRules::ResultKind() const {
    // An ExistingParameter answer with an empty parent name ends as kResultNothing, as NoChoice
    // does.
    if (!m_newName.isEmpty()) {
        return kResultNew;
    }
    if (!m_existingParent.isEmpty()) {
        return kResultExisting;
    }
    return m_copyAll ? kResultCopy : kResultNothing;
}
