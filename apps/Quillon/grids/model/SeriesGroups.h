// CSeriesGroups: the numbered groups of a series parameter, copied apart from the component, with
// the operations of the series editor (duplicate, remove, move) and their enabling rules.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CParameterCollection;
namespace kestrel {
struct iParameterCollection;
struct iPropertyCollection;
}  // namespace kestrel

// A series "R" holds the groups "R 1" to "R N", whose members' names begin with their group's name.
// Every edit happens in a working collection of its own; the component is read once, by Load, and
// never written. After Load the groups are the working collection's top-level parameters and their
// indexes always run from 1 to N.
class CSeriesGroups {
public:
    // The temporary name of a group while two groups swap names.
    static constexpr const char16_t* kMovingName = u"Moving!!!";

    CSeriesGroups();
    ~CSeriesGroups();
    CSeriesGroups(const CSeriesGroups&) = delete;
    CSeriesGroups& operator=(const CSeriesGroups&) = delete;

    // Copies the series with all its members from the component's parameters and checks its
    // numbering. Fails (kestrel::Exception) with "Parameter "<name>" doesn't contain any groups." for
    // a parameter that is no array of groups, or with the numbering check's message.
    void Load(kestrel::iParameterCollection* component, const char16_t* seriesName);

    kestrel::iPropertyCollection* Properties() const;
    kestrel::iParameterCollection* Parameters() const;
    kestrel::Ptr<kestrel::iPropertyCollection> Collection() const;
    const kestrel::WideString& Root() const { return m_root; }
    int Count() const { return m_count; }
    // "<root> <index>".
    kestrel::WideString GroupName(int index) const;
    // The index of a name that is a group of this series (the root compared A-Z without case), else 0.
    int GroupIndex(const char16_t* name) const;
    // Whether the parameter is required, or is a group with a required member at any depth.
    bool IsRequired(const char16_t* name) const;

    // The enabling rules of the four commands, for the selected name (null: nothing selected).
    bool CanDuplicate(const char16_t* selected) const;
    bool CanRemove(const char16_t* selected) const;
    bool CanMoveUp(const char16_t* selected) const;
    bool CanMoveDown(const char16_t* selected) const;

    // Each answers the name of the group to select afterwards; empty when nothing changed or
    // nothing is to be selected.
    // A copy of the group as group N + 1, its required flags cleared.
    kestrel::WideString Duplicate(const char16_t* selected);
    // The group removed; the later groups and their members take the index one lower.
    kestrel::WideString Remove(const char16_t* selected);
    kestrel::WideString MoveUp(const char16_t* selected);
    kestrel::WideString MoveDown(const char16_t* selected);

private:
    kestrel::WideString Move(const kestrel::WideString& selected, int target);
    // Exchanges the required flags of each parameter under name with its counterpart named with
    // from replaced once by to, where exactly one of the two is required.
    void SwapRequired(const kestrel::WideString& name, const kestrel::WideString& from, const kestrel::WideString& to);
    void RenameGroup(const kestrel::WideString& from, const kestrel::WideString& to);

    kestrel::Ptr<CParameterCollection> m_working;
    kestrel::WideString m_root;
    int m_count = 0;
};

// The text shown when the editor cannot open: "Cannot open "<title>" editor." and the failure's
// messages, or for a failure of another kind (severe) "Severe error caught.".
kestrel::WideString SeriesOpenFailureText(const kestrel::WideString& title, const kestrel::Array<kestrel::WideString>& messages,
                                          bool severe);
