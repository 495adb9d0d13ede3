// CPromoteParameterRules: the choices of the promote-parameter dialog, its texts and the checks of
// its answer, apart from the widgets.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

// How a component parameter goes to the parent protocol: as a new parent parameter (a name the user
// may change), as the parent parameter of the same name with all attributes copied, or linked to an
// existing parent parameter. With a series group the new name is "<group> <index> <typed name>".
class CPromoteParameterRules {
public:
    enum Choice { NewParameter, CopyAttributes, ExistingParameter, NoChoice };
    // Bit of the options: the existing-parameter choice is offered only for a name on the parent.
    static constexpr int kNoExistingChoice = 1;
    // The result kinds.
    static constexpr int kResultNew = 0;
    static constexpr int kResultExisting = 1;
    static constexpr int kResultCopy = 2;
    static constexpr int kResultNothing = 3;

    // parent: the parent protocol's parameters (not owned; may be null). group null or empty: none.
    // An "Output" name is replaced by the first "Output<N>" the parent lacks; a group whose name
    // does not split as a series name is dropped, and with it existsOnParent.
    CPromoteParameterRules(const kestrel::WideString& name, const kestrel::iPropertyCollection* parent,
                           bool existsOnParent, int options, const char16_t* group);

    const kestrel::WideString& ParameterName() const { return m_name; }
    bool ExistsOnParent() const { return m_existsOnParent; }
    bool HasGroup() const { return !m_group.isEmpty(); }
    int SeriesIndex() const { return m_index; }
    // The choice selected when the dialog opens.
    Choice InitialChoice() const { return m_existsOnParent ? ExistingParameter : NewParameter; }
    bool ExistingChoiceOffered() const;
    bool CopyChoiceOffered() const { return m_existsOnParent; }
    // The texts of the dialog.
    kestrel::WideString Message() const;
    kestrel::WideString NewChoiceText() const;
    // The name the edit proposes: the parameter's, or with a group its member part.
    kestrel::WideString ProposedName() const;
    // The parent's parameters to choose from, in its order: visible ones that are no obsolete
    // settings; selected answers the one equal (A-Z folded) to the parameter's name, else -1.
    kestrel::Array<kestrel::WideString> ParentChoices(int& selected) const;

    // The answer of OK. A refusal writes nothing and answers its message; else the result fields are
    // set and the message is empty.
    kestrel::WideString Accept(Choice choice, const kestrel::WideString& typedName, const kestrel::WideString& chosenParent);
    const kestrel::WideString& NewName() const { return m_newName; }
    const kestrel::WideString& ExistingParent() const { return m_existingParent; }
    bool CopyAllAttributes() const { return m_copyAll; }
    int ResultKind() const;

private:
    kestrel::WideString DisplayName() const;
    bool ParentHas(const kestrel::WideString& name) const;

    kestrel::WideString m_name;
    const kestrel::iPropertyCollection* m_parent;
    bool m_existsOnParent;
    int m_options;
    kestrel::WideString m_group;
    kestrel::WideString m_root;
    kestrel::WideString m_member;
    int m_index = -1;
    kestrel::WideString m_newName;
    kestrel::WideString m_existingParent;
    bool m_copyAll = false;
};
