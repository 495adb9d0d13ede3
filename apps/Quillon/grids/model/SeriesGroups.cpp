// CSeriesGroups: the series editor's working copy and its operations.
#include "grids/model/SeriesGroups.h"

#include <string>

#include "core/model/ShellText.h"
#include "grids/model/ParameterNaming.h"
#include "grids/model/ParameterUtil.h"
#include "Xylem/SeriesParameterHelper.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr const char16_t* kSeriesClass = u"CSeriesEditorDlg";

kestrel::iGroupParameter* seriesGroupOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag()))
                               : nullptr;
}

// The name with its first occurrence of from (exact) replaced by to.
kestrel::WideString replacedOnce(const kestrel::WideString& name, const kestrel::WideString& from,
                                 const kestrel::WideString& to) {
    std::u16string text = unitsOf(name);
    const std::u16string pattern = unitsOf(from);
    const std::size_t at = pattern.empty() ? std::u16string::npos : text.find(pattern);
    if (at != std::u16string::npos) {
        text.replace(at, pattern.size(), unitsOf(to));
    }
    return kestrel::WideString(text.c_str());
}

}  // namespace

CSeriesGroups::CSeriesGroups() : m_working(CParameterCollection::newInstance()) {}

CSeriesGroups::~CSeriesGroups() = default;

kestrel::iPropertyCollection* CSeriesGroups::Properties() const {
    return static_cast<kestrel::iPropertyCollection*>(m_working.get());
}

kestrel::iParameterCollection* CSeriesGroups::Parameters() const {
    return static_cast<kestrel::iParameterCollection*>(m_working.get());
}

kestrel::Ptr<kestrel::iPropertyCollection> CSeriesGroups::Collection() const {
    return kestrel::Ptr<kestrel::iPropertyCollection>(Properties());
}

void CSeriesGroups::Load(kestrel::iParameterCollection* component, const char16_t* seriesName) {
    Parameters()->copyParameter(component, seriesName);
    kestrel::iProperty* copied = Properties()->find(seriesName);
    auto* series = copied != nullptr ? static_cast<kestrel::iParameter*>(copied->getAs(kestrel::iParameter::Tag())) : nullptr;
    if (series == nullptr || !kestrel::util::isGroupArrayType(series)) {
        throw kestrel::Exception(u"Parameter \"%ls\" doesn't contain any groups.", seriesName);
    }
    kestrel::WideString message;
    kestrel::WideString offender;
    if (!ParameterUtil::CheckSeriesParameterNames(Properties(), series, message, offender, &m_root, &m_count)) {
        throw kestrel::Exception(u"%ls", message.c_str());
    }
    // The groups become the top-level items of the working copy.
    Properties()->remove(seriesName);
}

kestrel::WideString CSeriesGroups::GroupName(int index) const {
    kestrel::WideString name;
    ParameterUtil::CreateIndexedParameterName(index, m_root.c_str(), name);
    return name;
}

int CSeriesGroups::GroupIndex(const char16_t* name) const {
    kestrel::WideString root;
    if (name == nullptr || !ParameterUtil::GetIndexedParameterRoot(name, root) || !root.equalsNoCase(m_root)) {
        return 0;
    }
    const int index = ParameterUtil::GetParameterIndex(kestrel::WideString(name));
    return index > 0 ? index : 0;
}

bool CSeriesGroups::IsRequired(const char16_t* name) const {
    return kestrel::guarded(kSeriesClass, u"IsRequiredParameter", [&] {
        kestrel::iProperty* property = Properties()->find(name);
        if (property == nullptr) {
            return false;
        }
        if (ParameterUtil::IsRequired(property)) {
            return true;
        }
        kestrel::iGroupParameter* group = seriesGroupOf(property);
        kestrel::Array<kestrel::WideString> members;
        if (group != nullptr) {
            group->getMembers(members);
        }
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            if (IsRequired(members[i].c_str())) {
                return true;
            }
        }
        return false;
    });
}

bool CSeriesGroups::CanDuplicate(const char16_t* selected) const { return GroupIndex(selected) > 0; }

bool CSeriesGroups::CanRemove(const char16_t* selected) const {
    return GroupIndex(selected) > 0 && m_count > 1 && !IsRequired(selected);
}

bool CSeriesGroups::CanMoveUp(const char16_t* selected) const { return GroupIndex(selected) > 1; }

bool CSeriesGroups::CanMoveDown(const char16_t* selected) const {
    const int index = GroupIndex(selected);
    return index > 0 && index < m_count;
}

kestrel::WideString CSeriesGroups::Duplicate(const char16_t* selected) {
    if (!CanDuplicate(selected)) {
        return kestrel::WideString();
    }
    kestrel::WideString copy;
    ParameterUtil::BuildNextParameterName(selected, Properties(), copy);
    kestrel::CSeriesParameterHelper::duplicateSeriesParameter(Parameters(), kestrel::WideString(selected), copy, true);
    ++m_count;
    return copy;
}

kestrel::WideString CSeriesGroups::Remove(const char16_t* selected) {
    if (!CanRemove(selected)) {
        return kestrel::WideString();
    }
    const int removed = GroupIndex(selected);
    ParameterUtil::DeleteParameter(selected, Properties());
    for (int later = removed + 1; later <= m_count; ++later) {
        RenameGroup(GroupName(later), GroupName(later - 1));
    }
    --m_count;
    if (removed <= m_count) {
        return GroupName(removed);
    }
    return removed > 1 ? GroupName(removed - 1) : kestrel::WideString();
}

kestrel::WideString CSeriesGroups::MoveUp(const char16_t* selected) {
    if (!CanMoveUp(selected)) {
        return kestrel::WideString();
    }
    return Move(GroupName(GroupIndex(selected)), GroupIndex(selected) - 1);
}

kestrel::WideString CSeriesGroups::MoveDown(const char16_t* selected) {
    if (!CanMoveDown(selected)) {
        return kestrel::WideString();
    }
    return Move(GroupName(GroupIndex(selected)), GroupIndex(selected) + 1);
}

kestrel::WideString CSeriesGroups::Move(const kestrel::WideString& selected, int target) {
    return kestrel::guarded(kSeriesClass, u"MoveSeries", [&] {
        const kestrel::WideString targetName = GroupName(target);
        Properties()->reorderProperty(Properties()->getIndex(selected.c_str()), Properties()->getIndex(targetName.c_str()));
        const kestrel::WideString moving(kMovingName);
        RenameGroup(selected, moving);
        RenameGroup(targetName, selected);
        RenameGroup(moving, targetName);
        // The required parameters stay at their index, whichever group now holds it.
        SwapRequired(selected, selected, targetName);
        return targetName;
    });
}

void CSeriesGroups::RenameGroup(const kestrel::WideString& from, const kestrel::WideString& to) {
    ParameterUtil::RenameParameterUsingPrefix(Properties(), from.c_str(), from.c_str(), to.c_str());
}

void CSeriesGroups::SwapRequired(const kestrel::WideString& name, const kestrel::WideString& from,
                                 const kestrel::WideString& to) {
    kestrel::guarded(kSeriesClass, u"SwapRequiredParameters", [&] {
        kestrel::iProperty* here = Properties()->find(name.c_str());
        if (here == nullptr) {
            return;
        }
        kestrel::iProperty* there = Properties()->find(replacedOnce(name, from, to).c_str());
        if (there != nullptr && ParameterUtil::IsRequired(here) != ParameterUtil::IsRequired(there)) {
            const bool wasRequired = ParameterUtil::IsRequired(here);
            ParameterUtil::SetRequired(here, !wasRequired);
            ParameterUtil::SetRequired(there, wasRequired);
        }
        kestrel::Array<kestrel::WideString> members;
        if (kestrel::iGroupParameter* group = seriesGroupOf(here)) {
            group->getMembers(members);
        }
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            SwapRequired(members[i], from, to);
        }
    });
}

kestrel::WideString SeriesOpenFailureText(const kestrel::WideString& title, const kestrel::Array<kestrel::WideString>& messages,
                                          bool severe) {
    kestrel::WideString text(u"Cannot open \"");
    text += title;
    text += u"\" editor.\n\n";
    if (severe) {
        text += u"Severe error caught.";
        return text;
    }
    for (std::uint32_t i = 0; i < messages.getSize(); ++i) {
        if (i > 0) {
            text += u"\n";
        }
        text += messages[i];
    }
    text += u"\n\nUse component Edit dialog to fix this error.";
    return text;
}
