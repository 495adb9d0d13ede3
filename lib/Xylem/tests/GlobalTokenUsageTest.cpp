// Tests of the global-token checks of CComponentInfo: whole-value tokens, the parameters that use a
// global, and the script-tag search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlobalTokenText.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::Ptr;

TEST(GlobalTokenText, WholeTokenRules) {
    struct Case {
        const char16_t* text;
        bool token;
        const char* why;
    };
    // Blanks are judged by code unit: 1 to 32 are skipped on both sides, while wider Unicode
    // spaces count as text and spoil the match. The name ends at the first closing bracket, so
    // "$(a(b)" is a token named "a(b", but "$(a)b)" has "b)" left over.
    const Case cases[] = {
        {u"$(x)", true, "the plain token"},
        {u"  $(x)  ", true, "spaces around it"},
        {u"\t\r\n$(x)\n\x01", true, "control units 1-32 around it"},
        {u"$()", true, "an empty name"},
        {u"$(a(b)", true, "the name runs to the first )"},
        {u"$(X)", true, "any name"},
        {u"$(x) y", false, "something after it"},
        {u"$(a)b)", false, "something after the first )"},
        {u"$(x", false, "no closing )"},
        {u"x$(x)", false, "something before it"},
        {u"$ (x)", false, "a broken start token"},
        {u"@x", false, "the at form is no token here"},
        {u"\u00a0$(x)", false, "no-break space is not skipped"},
        {u"$(x)\u3000", false, "ideographic space after it"},
        {u"", false, "empty text"},
        {nullptr, false, "null text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(kestrel::globaltoken::isWholeToken(c.text), c.token);
    }
}

TEST(GlobalTokenText, ScriptTagStart) {
    struct Case {
        const char16_t* text;
        int position;
        int kind;
    };
    // The tag is found in any letter case, and the first of several wins. Positions count UTF-16
    // units from 0, so the accented letter in the last row moves the tag to 1.
    const Case cases[] = {
        {u"", -1, -1},
        {u"no tag", -1, -1},
        {u"<EXP", -1, -1},
        {u"<EXPR>", 0, 0},
        {u"ab<expr>cd", 2, 0},
        {u"x<Expr>y<EXPR>", 1, 0},
        {u"\u00e9<eXpR>", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kestrel::test::narrow(c.text));
        // Neither expected result is 7, so the call has to write the kind even when it finds no
        // tag and returns -1.
        int kind = 7;
        EXPECT_EQ(kestrel::globaltoken::findScriptTagStart(kestrel::WideString(c.text), kind), c.position);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(GlobalTokenUsage, FindsShownParametersWhoseWholeValueIsTheToken) {
    // Naming zqParser's class keeps the library that makes parameter collections in the program.
    ASSERT_NE(CParameterCollection::Tag().getName(), nullptr);
    const Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    struct Param {
        const char16_t* name;
        int flags;
        const char16_t* value;
        bool used;
        const char* why;
    };
    // Flags 2 and 3 count as shown, 1 does not. Unlike isWholeToken, this search does not look
    // past blanks: " $(x)" is no use of the global. "Registrant" is left out although its flags
    // and value would qualify.
    const Param params[] = {
        {u"At", 2, u"@X", true, "at form, other letter case"},
        {u"Dollar", 3, u"$(x)", true, "dollar form, shown and required"},
        {u"Upper", 2, u"$(X)", true, "dollar form, other letter case"},
        {u"AtAndMore", 2, u"@x y", false, "contains the token only"},
        {u"Spaced", 2, u" $(x)", false, "not the whole value"},
        {u"Longer", 2, u"$(xy)", false, "another global"},
        {u"AtLonger", 2, u"@xy", false, "another global, at form"},
        {u"Hidden", 1, u"$(x)", false, "not shown"},
        {u"Registrant", 2, u"$(x)", false, "internal"},
    };
    for (const Param& p : params) {
        // The parameter must exist before the next line can look it up and set its value.
        component->setParameter(p.name, u"StringType", p.flags, nullptr, nullptr);
        component->getParameterValues()->get(p.name)->setValue(p.value);
    }
    kestrel::Array<Ptr<kestrel::iParameter>> found;
    // The array starts with a parameter that the search must not report, so the comparison below
    // also proves that old entries are dropped.
    found.add(Ptr<kestrel::iParameter>(component->findParameter(u"Hidden")));
    CComponentInfo::findGlobalTokenUsage(component.get(), u"x", found);

    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < found.getSize(); ++i) {
        // A parameter's name is read through its iProperty interface, which has to be asked for by
        // tag.
        names.emplace_back(static_cast<kestrel::iProperty*>(found[i]->getAs(kestrel::iProperty::Tag()))->getName());
    }
    // Built in table order and compared as a whole, so the parameters found must come in the order
    // they were set: At, Dollar, Upper.
    std::vector<std::u16string> expected;
    for (const Param& p : params) {
        if (p.used) {
            expected.emplace_back(p.name);
        }
    }
    EXPECT_EQ(names, expected);

    // The array still holds those three; a search without a match has to leave it empty.
    CComponentInfo::findGlobalTokenUsage(component.get(), u"nothing", found);
    EXPECT_EQ(found.getSize(), 0u);
    // The array is filled again because a null component must clear it too, not merely return
    // early.
    found.add(Ptr<kestrel::iParameter>(component->findParameter(u"At")));
    CComponentInfo::findGlobalTokenUsage(nullptr, u"x", found);
    EXPECT_EQ(found.getSize(), 0u);
}

}  // namespace
