// Tests of the identity and shortcut helpers: GUIDs, names and the shortcut flags of subprotocols.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;

// A subprotocol: a real component that also answers as a protocol.
class Subprotocol final : public CComponentInfo, public kestrel::test::UnusedProtocolInfo {
    // Newinstance() is the way the tests obtain one: the private constructors and destructor keep
    // other code from placing one on the stack or deleting it directly. The objects are therefore
    // held through Ptr.
    KESTREL_CLASS(Subprotocol, kestrel::kNoPool)

private:
    Subprotocol() = default;
    Subprotocol(const Subprotocol&) = default;
    ~Subprotocol() override = default;
};

// The list names a component class and the protocol interface, while the list of BareProtocol
// below names the protocol alone. That difference separates the tests that expect an answer from
// those that expect an exception.
KESTREL_DEFINE_CLASS(Subprotocol, "Veltrane.test.IdentitySubprotocol", kestrel::CComponentInfo, kestrel::iProtocolInfo)

// A protocol without a component part.
class BareProtocol final : public kestrel::test::UnusedProtocolInfo {
    // Stands for the one input the helpers cannot serve: a protocol pointer that is not null but
    // leads to no component, and so to no parameters.
    KESTREL_CLASS(BareProtocol, kestrel::kNoPool)

private:
    BareProtocol() = default;
    BareProtocol(const BareProtocol&) = default;
    ~BareProtocol() override = default;
};

KESTREL_DEFINE_CLASS(BareProtocol, "Veltrane.test.IdentityBareProtocol", kestrel::iProtocolInfo)

// A parameter of the test's subprotocol: absent, or present with a value (text or integer flag).
struct SubprotocolParam {
    const char16_t* name;
    // An empty string is not the same as null here: it defines the parameter with empty text, and
    // several helpers answer differently for the two.
    const char16_t* value;  // null: absent
};

// Holds one subprotocol and reads or writes its parameters directly, so that a helper's effect is
// checked on the stored values and not just through another helper. Googletest builds a new
// fixture for each TEST_F; tests that loop over cases also replace m_sub in each round, so no
// parameter is carried from one case to the next.
class ComponentIdentity : public ::testing::Test {
protected:
    // The check is an EXPECT because googletest's ASSERT macros return from the function, which a
    // constructor does not allow.
    ComponentIdentity() {
        // Naming zqParser's class keeps the library that makes parameter collections in the program.
        EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
        m_sub = Subprotocol::newInstance();
    }

    // The same object is handed out as a protocol here and as a component below. Which of the two
    // a test passes decides the overload of the helper it exercises.
    iProtocolInfo* protocol() { return m_sub.get(); }
    iComponentInfo* component() { return m_sub.get(); }
    // Looks the collection up through m_sub at each call, so it follows a replaced m_sub. A
    // reference kept from before the replacement would still mean the old object's collection.
    kestrel::iPropertyCollection& values() { return *m_sub->getParameterValues(); }

    // Null defines nothing, which lets a case table write nullptr for a parameter that must be
    // absent. Empty text does define the parameter.
    void set(const char16_t* name, const char16_t* value) {
        if (value != nullptr) {
            values().define(name, value, 0);
        }
    }
    // Takes a whole row of flags at once and defines them in the order of the list, skipping those
    // whose value is null.
    void set(std::initializer_list<SubprotocolParam> params) {
        for (const SubprotocolParam& p : params) {
            set(p.name, p.value);
        }
    }
    // Tells presence only: a flag that is stored as 0 still counts as there, whereas a removed one
    // does not.
    bool has(const char16_t* name) { return values().find(name) != nullptr; }
    // The value's text; "-" when absent.
    std::u16string valueOf(const char16_t* name) {
        // Absent and empty must stay apart, because some writers remove a parameter and others
        // leave it empty. Absent gives "-", a present parameter without text gives an empty
        // string.
        const kestrel::iProperty* property = values().find(name);
        if (property == nullptr) {
            return u"-";
        }
        WideString text;
        property->getValue().getString(text);
        // Null text is turned into an empty string, since a std::u16string cannot be built from a
        // null pointer. The result is a copy, so it outlives the local text.
        return text.c_str() == nullptr ? u"" : text.c_str();
    }
    // "type/help/flags" of a declared parameter.
    std::u16string declarationOf(const char16_t* name) {
        // Asks for a declared parameter, not just a value, and joins its three attributes so that
        // one comparison covers them. For example, type StringType, help "Display Name" and flags
        // 0 give "StringType/Display Name/0".
        const kestrel::iParameter* parameter = m_sub->findParameter(name);
        if (parameter == nullptr) {
            return u"-";
        }
        const auto text = [](const char16_t* t) { return std::u16string(t == nullptr ? u"" : t); };
        return text(parameter->getType()) + u"/" + text(parameter->getHelp()) + u"/" +
               kestrel::test::widen(std::to_string(parameter->getFlags()));
    }

    // Tables of cases assign a new instance here before they set their starting values.
    Ptr<Subprotocol> m_sub;
};

// Makes null and empty text compare equal, so a check through this function cannot tell which of
// the two a helper returned.
std::u16string text(const WideString& value) { return value.c_str() == nullptr ? u"" : value.c_str(); }

// Checks the form character by character and then that repeated calls give different results.
TEST(ComponentIdentityGuid, NewGuidsHaveTheRegistryFormAndDiffer) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::u16string guid = text(kestrel::CreateNewComponentGuid());
        // 38 is two braces, 32 hexadecimal digits and 4 dashes. The positions tested below hold
        // only for this length, so a wrong length ends the test here instead of reporting many
        // misplaced characters.
        ASSERT_EQ(guid.size(), 38u);
        for (std::size_t at = 0; at < guid.size(); ++at) {
            const char16_t c = guid[at];
            if (at == 0) {
                EXPECT_EQ(c, u'{');
            } else if (at == 37) {
                EXPECT_EQ(c, u'}');
            } else if (at == 9 || at == 14 || at == 19 || at == 24) {
                EXPECT_EQ(c, u'-');
            } else {
                // Lower-case digits fail too: the expected form has only 0 to 9 and A to F. The
                // position is printed with a failure.
                EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << at;
            }
        }
        seen.insert(guid);
    }
    // A set drops duplicates, so 20 entries after 20 rounds means that no GUID came twice.
    EXPECT_EQ(seen.size(), 20u);
}

// SetComponentGuid replaces a value that is there and does nothing else: it does not create the
// parameter, and null or empty text leaves the old GUID in place. SetOriginalComponentGuid, tested
// next, follows a different rule.
TEST_F(ComponentIdentity, ComponentGuidIsSetOnlyWhenPresentAndNeverCleared) {
    struct Case {
        const char* what;
        const char16_t* before;  // null: absent
        const char16_t* given;
        std::u16string after;  // "-": absent
    };
    const Case cases[] = {
        {"absent stays absent", nullptr, u"{A}", u"-"},
        {"present is replaced", u"{OLD}", u"{NEW}", u"{NEW}"},
        {"empty text changes nothing", u"{OLD}", u"", u"{OLD}"},
        {"null text changes nothing", u"{OLD}", nullptr, u"{OLD}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sub = Subprotocol::newInstance();
        set(u"ComponentGUID", c.before);
        // Taken after the starting value is set and before the call. An equal size afterwards
        // shows that the writer neither added nor removed a parameter, under this name or another.
        const std::uint32_t size = values().getSize();
        kestrel::SetComponentGuid(protocol(), c.given);
        EXPECT_EQ(valueOf(u"ComponentGUID"), c.after);
        EXPECT_EQ(values().getSize(), size);
        // The getter has no mark for an absent parameter and returns empty text, so the table's
        // "-" is turned into an empty string for this comparison.
        EXPECT_EQ(text(kestrel::GetComponentGuid(protocol())), c.after == u"-" ? u"" : c.after);
    }
}

// Unlike the component GUID, this one is created when missing. The last argument matters only when
// the given text is null or empty: true removes the parameter or leaves it absent, false keeps it
// with empty text.
TEST_F(ComponentIdentity, OriginalGuidIsDeclaredOrRemoved) {
    struct Case {
        const char* what;
        const char16_t* before;  // null: absent
        const char16_t* given;
        bool removeIfEmpty;
        std::u16string after;  // "-": absent
    };
    const Case cases[] = {
        {"absent, empty, remove: stays absent", nullptr, u"", true, u"-"},
        {"absent, empty, keep: present and empty", nullptr, u"", false, u""},
        {"absent, text: declared with it", nullptr, u"{G}", true, u"{G}"},
        {"present, null text, remove: removed", u"{G}", nullptr, true, u"-"},
        {"present, empty, keep: emptied", u"{G}", u"", false, u""},
        {"present, text: replaced", u"{G}", u"{H}", false, u"{H}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sub = Subprotocol::newInstance();
        set(u"OriginalComponentGUID", c.before);
        // Writes through the component overload and reads back below through the protocol, so both
        // ways must reach the same parameter.
        kestrel::SetOriginalComponentGuid(component(), c.given, c.removeIfEmpty);
        EXPECT_EQ(valueOf(u"OriginalComponentGUID"), c.after);
        EXPECT_EQ(text(kestrel::GetOriginalComponentGuid(protocol())), c.after == u"-" ? u"" : c.after);
        // Presence alone decides, not the text. In the case "present, empty, keep" the value ends
        // up empty, and the answer is still true.
        EXPECT_EQ(kestrel::WasSubprotocolShortcut(protocol()), c.after != u"-");
    }
    m_sub = Subprotocol::newInstance();
    // The loop used the component overload; this call covers the protocol one, on a new instance
    // so that the writer itself has to declare the parameter.
    kestrel::SetOriginalComponentGuid(protocol(), u"{P}", false);
    EXPECT_EQ(declarationOf(u"OriginalComponentGUID"), u"StringType/OriginalComponentGUID/0");
}

// SetByReference, SetMadeLinkIntoCopy and SetSubprotocolModified share one rule.
TEST_F(ComponentIdentity, FlagWritersShareOneRule) {
    using Setter = void (*)(iComponentInfo*, bool, bool);
    struct Flag {
        const char16_t* name;
        // The helpers are overloaded for protocols and components. This pointer type selects the
        // component overload when their addresses are taken in the table below; the protocol
        // overloads have their own test further down.
        Setter setter;
        // In the "type/help/flags" form that declarationOf() builds.
        std::u16string declaration;
    };
    const Flag flags[] = {
        {u"ByReference", &kestrel::SetByReference, u"BoolType/By Ref/0"},
        {u"SubProtocolMadeLinkIntoCopy", &kestrel::SetMadeLinkIntoCopy, u"BoolType/Subprotocol Made Link Into Copy/0"},
        {u"SubProtocolModified", &kestrel::SetSubprotocolModified, u"BoolType/Subprotocol Modified/0"},
    };
    struct Case {
        const char* what;
        const char16_t* before;  // null: absent
        bool value;
        // Has no effect when value is true: "present, true, remove" ends with 1. With false it
        // chooses between no parameter at all and one that holds 0.
        bool removeWhenFalse;
        std::u16string after;  // "-": absent
    };
    const Case cases[] = {
        {"present, false, remove: removed", u"1", false, true, u"-"},
        {"present, false, keep: 0", u"1", false, false, u"0"},
        {"present, true, remove: 1", u"0", true, true, u"1"},
        {"absent, false, remove: nothing", nullptr, false, true, u"-"},
        {"absent, false, keep: declared as 0", nullptr, false, false, u"0"},
        {"absent, true: declared as 1", nullptr, true, true, u"1"},
    };
    // Runs all six cases for each of the three flags, 18 combinations, so a writer that departs
    // from the shared rule is reported with its flag and case.
    for (const Flag& flag : flags) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kestrel::test::narrow(flag.name) + ": " + c.what);
            m_sub = Subprotocol::newInstance();
            set(flag.name, c.before);
            flag.setter(component(), c.value, c.removeWhenFalse);
            EXPECT_EQ(valueOf(flag.name), c.after);
            // The declaration is the writer's work only when it had to create the parameter. Where
            // a starting value exists, set() defined it without a type or help text, so there is
            // nothing of the writer's to compare.
            if (c.before == nullptr && c.after != u"-") {
                EXPECT_EQ(declarationOf(flag.name), flag.declaration);
            }
        }
    }
}

// Passes the protocol pointer, which the writers have to resolve to the component before they can
// store anything. The values are then read from the component's own collection.
TEST_F(ComponentIdentity, ProtocolFlagWritersReachTheComponent) {
    kestrel::SetByReference(protocol(), true, false);
    kestrel::SetMadeLinkIntoCopy(protocol(), false, false);
    kestrel::SetSubprotocolModified(protocol(), true, true);
    EXPECT_EQ(valueOf(u"ByReference"), u"1");
    // False with removal off is stored as 0, so the flag is present here, and the getter below
    // still has to answer false.
    EXPECT_EQ(valueOf(u"SubProtocolMadeLinkIntoCopy"), u"0");
    EXPECT_EQ(valueOf(u"SubProtocolModified"), u"1");
    EXPECT_TRUE(kestrel::GetByReference(protocol()));
    EXPECT_FALSE(kestrel::GetMadeLinkIntoCopy(protocol()));
}

// Turning the local reference on removes ByReference and SubProtocolMadeLinkIntoCopy but leaves
// SubProtocolModified alone. Turning it off removes its own parameter and touches no other.
TEST_F(ComponentIdentity, LocalReferenceExcludesTheOtherShortcutKinds) {
    set({{u"ByReference", u"1"}, {u"SubProtocolMadeLinkIntoCopy", u"1"}, {u"SubProtocolModified", u"1"}});
    kestrel::SetByLocalReference(protocol(), true);
    // The flag was absent before the call, so the writer also had to declare it, which the next
    // check confirms.
    EXPECT_EQ(valueOf(u"ByLocalReference"), u"1");
    EXPECT_EQ(declarationOf(u"ByLocalReference"), u"BoolType/By Local Reference/0");
    EXPECT_FALSE(has(u"ByReference"));
    EXPECT_FALSE(has(u"SubProtocolMadeLinkIntoCopy"));
    EXPECT_TRUE(has(u"SubProtocolModified"));
    EXPECT_TRUE(kestrel::IsInternalSubprotocolShortcut(protocol()));

    set(u"ByReference", u"1");
    // ByReference is set again first, to show that the exclusion works in one direction only:
    // passing false must not remove it.
    kestrel::SetByLocalReference(protocol(), false);
    // False removes the flag instead of storing 0.
    EXPECT_FALSE(has(u"ByLocalReference"));
    EXPECT_EQ(valueOf(u"ByReference"), u"1");
    EXPECT_FALSE(kestrel::IsInternalSubprotocolShortcut(protocol()));
}

// Each reader looks at different flags, and one row gives the answers of all of them for the same
// component, which shows where they disagree.
TEST_F(ComponentIdentity, ShortcutKindsAreReadFromTheFlags) {
    struct Case {
        const char* what;
        const char16_t* byReference;
        const char16_t* madeCopy;
        const char16_t* byLocal;
        const char16_t* original;
        // True when ByReference or SubProtocolMadeLinkIntoCopy is true. A stored 0 counts as
        // false, so "0" together with "1" still gives true.
        bool shortcut;
        // Follows ByLocalReference alone; the other shortcut flags do not make a shortcut
        // internal.
        bool internal;
        // Needs only that OriginalComponentGUID is present, whatever its text.
        bool wasOneArgument;
        // Stricter than the form with one argument: ByLocalReference has to be true as well. With
        // "{O}" and no local flag, the one-argument form answers true and this one false.
        bool wasWithGuid;
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, nullptr, nullptr, false, false, false, false},
        {"by reference", u"1", nullptr, nullptr, nullptr, true, false, false, false},
        {"by reference false, made copy", u"0", u"1", nullptr, nullptr, true, false, false, false},
        {"made copy false", nullptr, u"0", nullptr, nullptr, false, false, false, false},
        {"original guid alone: was a shortcut, not a local one", nullptr, nullptr, nullptr, u"{O}", false, false, true,
         false},
        {"original guid with local false", nullptr, nullptr, u"0", u"{O}", false, false, true, false},
        {"local with original guid", nullptr, nullptr, u"1", u"{O}", false, true, true, true},
        {"local with empty original guid", nullptr, nullptr, u"1", u"", false, true, true, true},
        {"local without original guid", nullptr, nullptr, u"1", nullptr, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sub = Subprotocol::newInstance();
        set({{u"ComponentGUID", u"{C}"},
             {u"ByReference", c.byReference},
             {u"SubProtocolMadeLinkIntoCopy", c.madeCopy},
             {u"ByLocalReference", c.byLocal},
             {u"OriginalComponentGUID", c.original}});
        EXPECT_EQ(kestrel::IsSubprotocolShortcut(protocol()), c.shortcut);
        EXPECT_EQ(kestrel::IsInternalSubprotocolShortcut(protocol()), c.internal);
        // The reader that works on a bare collection has to agree with the one that starts from
        // the protocol.
        EXPECT_EQ(kestrel::GetByLocalReferenceProperty(&values()), c.internal);
        EXPECT_EQ(kestrel::WasSubprotocolShortcut(protocol()), c.wasOneArgument);

        // The starting text shows whether the helper wrote to its output. It must stay as it is
        // when the answer is false, so a caller may keep a default there.
        WideString was(u"untouched");
        EXPECT_EQ(kestrel::WasSubprotocolShortcut(protocol(), was), c.wasWithGuid);
        // When the answer is true the original GUID is copied even if it is empty: "local with
        // empty original guid" replaces "untouched" with an empty string.
        EXPECT_EQ(text(was), c.wasWithGuid ? std::u16string(c.original) : u"untouched");

        WideString guid(u"untouched");
        // The GUID delivered is the component's own, "{C}", which every case sets, and not the
        // original one.
        EXPECT_EQ(kestrel::GetInternalSubprotocolShortcutGuid(protocol(), guid), c.internal);
        EXPECT_EQ(text(guid), c.internal ? u"{C}" : u"untouched");
    }
}

// The rename needs both conditions: the whole name equals "SubProtocol", with case ignored, and
// ByLocalReference is true. A longer name that begins the same way, or a part of the name, is
// kept.
TEST_F(ComponentIdentity, InternalShortcutNamedSubProtocolIsRenamed) {
    struct Case {
        const char16_t* name;
        const char16_t* byLocal;
        bool renamed;
    };
    const Case cases[] = {
        {u"SubProtocol", u"1", true},
        {u"sUBpROTOCOL", u"1", true},
        {u"SubProtocol 2", u"1", false},  // only begins with it
        {u"Sub", u"1", false},
        {u"SubProtocol", u"0", false},  // not an internal shortcut
        {u"SubProtocol", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kestrel::test::narrow(c.name) + " local " + kestrel::test::narrow(c.byLocal));
        m_sub = Subprotocol::newInstance();
        // Name and flag both have to be in place before the call, because the helper judges the
        // two together.
        m_sub->setName(c.name);
        set(u"ByLocalReference", c.byLocal);
        EXPECT_EQ(kestrel::FixInternalSubprotocolShortcutName(protocol()), c.renamed);
        // Checks the name in the other cases too, so a helper that renames and then answers false
        // is caught.
        EXPECT_EQ(text(kestrel::GetName(protocol())), c.renamed ? u"Local Shortcut" : std::u16string(c.name));
    }
}

// The link is restored only if the made-copy flag is true while modified and by-reference are
// false or absent. A modified copy holds changes that must not be given up for a link.
TEST_F(ComponentIdentity, UnchangedCopyOfAShortcutBecomesAShortcutAgain) {
    struct Case {
        const char* what;
        const char16_t* madeCopy;
        const char16_t* modified;
        const char16_t* byReference;
        bool fixed;
    };
    const Case cases[] = {
        {"made copy, never changed", u"1", nullptr, nullptr, true},
        {"made copy, modified false, by reference false", u"1", u"0", u"0", true},
        {"not a made copy", u"0", nullptr, nullptr, false},
        {"no made-copy flag", nullptr, nullptr, nullptr, false},
        {"modified after the copy", u"1", u"1", nullptr, false},
        {"already by reference", u"1", nullptr, u"1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sub = Subprotocol::newInstance();
        set({{u"SubProtocolMadeLinkIntoCopy", c.madeCopy},
             {u"SubProtocolModified", c.modified},
             {u"ByReference", c.byReference}});
        // Joins the three flags into one string for a single comparison later. A made copy that
        // was modified, without ByReference, gives "11-".
        const std::u16string before = valueOf(u"SubProtocolMadeLinkIntoCopy") + valueOf(u"SubProtocolModified") +
                                      valueOf(u"ByReference");
        EXPECT_EQ(kestrel::FixSubprotocolShortcutCopy(protocol()), c.fixed);
        if (c.fixed) {
            // The made-copy flag is written as 0 and not removed, while ByReference becomes 1,
            // whether it was 0 or absent before.
            EXPECT_EQ(valueOf(u"SubProtocolMadeLinkIntoCopy"), u"0");
            EXPECT_EQ(valueOf(u"ByReference"), u"1");
            EXPECT_TRUE(kestrel::GetByReference(component()));
            // Only a ByReference that the helper had to create shows its own declaration; one that
            // set() defined earlier does not.
            if (c.byReference == nullptr) {
                EXPECT_EQ(declarationOf(u"ByReference"), u"BoolType/By Ref/0");
            }
        } else {
            // A refusal must change nothing, not even turn an absent flag into a stored 0, which
            // would show as "0" in place of "-".
            EXPECT_EQ(valueOf(u"SubProtocolMadeLinkIntoCopy") + valueOf(u"SubProtocolModified") +
                          valueOf(u"ByReference"),
                      before);
        }
    }
}

TEST_F(ComponentIdentity, NamesDisplayNamesAndStickyNotes) {
    kestrel::SetName(protocol(), u"Inner");
    EXPECT_EQ(text(kestrel::GetName(component())), u"Inner");
    // No display name is set yet, so the component's name is the answer.
    EXPECT_EQ(text(kestrel::GetDisplayName(protocol())), u"Inner");

    kestrel::SetDisplayName(protocol(), u"Shown");
    EXPECT_EQ(declarationOf(u"ComponentDisplayName"), u"StringType/Display Name/0");
    EXPECT_EQ(text(kestrel::GetDisplayName(protocol())), u"Shown");
    // Empty text clears the display name but keeps the parameter: valueOf() must give an empty
    // string and not "-".
    kestrel::SetDisplayName(protocol(), u"");
    EXPECT_EQ(valueOf(u"ComponentDisplayName"), u"");

    // Both notes go into one parameter as an array, in the order given, and are read back with
    // getArray().
    kestrel::SetProtocolComments(protocol(), kestrel::test::wideTexts({u"first", u"second"}));
    EXPECT_EQ(declarationOf(u"Protocol Sticky Notes"), u"StringType/Protocol Sticky Notes/0");
    kestrel::Array<WideString> notes;
    values().get(u"Protocol Sticky Notes")->getValue().getArray(notes);
    // Stops the test when the count is wrong, since the next lines index both entries.
    ASSERT_EQ(notes.getSize(), 2u);
    EXPECT_EQ(text(notes[0]), u"first");
    EXPECT_EQ(text(notes[1]), u"second");

    EXPECT_EQ(kestrel::GetPropertyCollection(protocol()), &values());
    // Compares addresses: the overload for a const component must hand out the very same
    // collection, not a copy.
    EXPECT_EQ(kestrel::GetPropertyCollection(static_cast<const iComponentInfo*>(component())), &values());
}

TEST(ComponentIdentityNull, NullArgumentsAnswerAsIfNothingWereThere) {
    // The null pointers are typed because a plain nullptr would be ambiguous between the protocol
    // and component overloads.
    iProtocolInfo* const protocol = nullptr;
    iComponentInfo* const component = nullptr;
    WideString out(u"untouched");
    EXPECT_EQ(kestrel::GetPropertyCollection(protocol), nullptr);
    EXPECT_EQ(kestrel::GetPropertyCollection(component), nullptr);
    EXPECT_TRUE(kestrel::GetName(protocol).isEmpty());
    EXPECT_TRUE(kestrel::GetDisplayName(protocol).isEmpty());
    EXPECT_TRUE(kestrel::GetComponentGuid(protocol).isEmpty());
    EXPECT_TRUE(kestrel::GetOriginalComponentGuid(protocol).isEmpty());
    EXPECT_FALSE(kestrel::GetByReference(protocol));
    EXPECT_FALSE(kestrel::GetByLocalReferenceProperty(nullptr));
    EXPECT_FALSE(kestrel::IsSubprotocolShortcut(protocol));
    EXPECT_FALSE(kestrel::IsInternalSubprotocolShortcut(protocol));
    // This call and the next one share one output text. It is compared once, after both, so a
    // write by either shows up.
    EXPECT_FALSE(kestrel::GetInternalSubprotocolShortcutGuid(protocol, out));
    EXPECT_FALSE(kestrel::WasSubprotocolShortcut(protocol, out));
    EXPECT_FALSE(kestrel::FixInternalSubprotocolShortcutName(protocol));
    EXPECT_FALSE(kestrel::FixSubprotocolShortcutCopy(protocol));
    EXPECT_EQ(text(out), u"untouched");
    // The writers have no result to check; what counts is that a null target is ignored without an
    // exception.
    EXPECT_NO_THROW({
        kestrel::SetName(protocol, u"x");
        kestrel::SetDisplayName(protocol, u"x");
        kestrel::SetComponentGuid(protocol, u"x");
        kestrel::SetOriginalComponentGuid(component, u"x", false);
        kestrel::SetByReference(component, true, false);
        kestrel::SetByLocalReference(protocol, true);
        kestrel::SetByLocalReferenceProperty(nullptr, nullptr, true);
        kestrel::SetProtocolComments(protocol, kestrel::test::wideTexts({u"x"}));
    });
}

// A null protocol is answered quietly, but a protocol that has no component part raises an
// exception.
TEST(ComponentIdentityErrors, ProtocolWithoutAComponentPartFailsWithTheFunctionsName) {
    const Ptr<BareProtocol> bare(BareProtocol::newInstance());
    try {
        kestrel::IsInternalSubprotocolShortcut(bare.get());
        // Reached only if the call did not throw. FAIL() returns from the test, so the second half
        // does not run in that case.
        FAIL() << "no exception";
    } catch (const kestrel::NotImplementedException& e) {
        // Messages are numbered from 0, so the last one has the index total minus 1. Only the
        // function's name is searched for; the rest of the wording may change.
        const std::u16string last = e.getErrorMessage(e.getMessageTotal() - 1);
        EXPECT_NE(last.find(u"IsInternalSubprotocolShortcut"), std::u16string::npos);
    }
    try {
        kestrel::GetComponentGuid(bare.get());
        FAIL() << "no exception";
    } catch (const kestrel::Exception& e) {
        const std::u16string last = e.getErrorMessage(e.getMessageTotal() - 1);
        // The name expected in this message is GetSubprotocolGuid, although the call above is to
        // GetComponentGuid. A change to that message text has to be matched here.
        EXPECT_NE(last.find(u"GetSubprotocolGuid"), std::u16string::npos);
    }
}

}  // namespace
