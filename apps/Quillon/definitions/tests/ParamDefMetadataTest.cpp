// The metadata page's entries over a real parameter's metadata collection.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "definitions/model/ParamDefMetadata.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Keeps the low byte of each unit, so only ASCII text compares correctly; null gives an empty
// string.
std::string metaNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Every test works on the metadata of one parameter, Mode, in a collection of its own. The
// metadata pointer is borrowed from that parameter, so the collection has to stay alive while it
// is used.
class ParamDefMetadata : public ::testing::Test {
protected:
    void SetUp() override {
        kestrel::iProperty* parameter = collection->declare(u"Mode") != nullptr ? collection->get(u"Mode") : nullptr;
        metadata = kestrel::util::getMetaDataCollection(parameter);
    }
    // Adds an entry or sets an existing one. Hiding only sets a flag on the entry: it stays in the
    // collection with its value.
    void define(const char16_t* name, const char16_t* value, bool hidden = false) {
        kestrel::iProperty* entry = metadata->define(name, 0U);
        entry->setValue(value);
        if (hidden) {
            entry->getInfo()->getMetaDataFlags().set(paramdefmeta::kHiddenMetadata);
        }
    }
    // Writes the entries that the page would list as "name=value;" in their order, so one
    // comparison covers both what is listed and in what order.
    std::string listed() {
        std::string out;
        for (const paramdefmeta::Entry& entry : paramdefmeta::ListedEntries(*metadata)) {
            out += metaNarrow(entry.name.c_str()) + "=" + metaNarrow(entry.value.c_str()) + ";";
        }
        return out;
    }
    // Looks in the collection directly and not through the listing, so it would find a hidden
    // entry as well.
    std::string valueOf(const char16_t* name) {
        kestrel::iProperty* entry = metadata->find(name);
        if (entry == nullptr) {
            return "<none>";
        }
        kestrel::WideString text;
        entry->getValue().getString(text);
        return metaNarrow(text.c_str());
    }

    kestrel::Ptr<CParameterCollection> collection{CParameterCollection::newInstance()};
    kestrel::iPropertyCollection* metadata = nullptr;
};

TEST_F(ParamDefMetadata, HiddenEntriesAreNotListedAndComeBackWhenAddedAgain) {
    define(u"Display_Unit", u"mm");
    define(u"Display_Old", u"kept", true);
    EXPECT_EQ(listed(), "Display_Unit=mm;");
    // A new row is given the name of the hidden entry and an empty value. Commit brings the entry
    // back with the value it had and returns that value for display, so the empty text does not
    // overwrite "kept".
    const kestrel::WideString shown = paramdefmeta::Commit(*metadata, true, kestrel::WideString(u""),
                                                           kestrel::WideString(u"Display_Old"), kestrel::WideString(u""));
    EXPECT_EQ(metaNarrow(shown.c_str()), "kept");
    EXPECT_EQ(listed(), "Display_Unit=mm;Display_Old=kept;");
}

TEST_F(ParamDefMetadata, CommitsDefineSetRenameAndSkipAnEmptyName) {
    struct Row {
        const char* why;
        bool newRow;
        const char16_t* oldName;
        const char16_t* name;
        const char16_t* value;
        const char* expected;
    };
    // The rows run on the same metadata and build on each other, so their order matters: A=1 is
    // defined, set to 2, renamed to B with value 3, and left alone by the empty name.
    const std::vector<Row> rows = {
        {"a new name is defined", true, u"", u"A", u"1", "A=1;"},
        {"a value of an existing row is set", false, u"A", u"A", u"2", "A=2;"},
        {"a rename replaces the entry", false, u"A", u"B", u"3", "B=3;"},
        {"an empty new name stores nothing", true, u"", u"", u"4", "B=3;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        paramdefmeta::Commit(*metadata, row.newRow, kestrel::WideString(row.oldName), kestrel::WideString(row.name),
                             kestrel::WideString(row.value));
        EXPECT_EQ(listed(), row.expected);
    }
    // The lower-case name removes the entry B, so deletion ignores letter case too.
    paramdefmeta::Delete(*metadata, kestrel::WideString(u"b"));
    EXPECT_EQ(listed(), "");
}

TEST_F(ParamDefMetadata, NamesDifferingOnlyInCaseAreDuplicates) {
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"A"));
    names.add(kestrel::WideString(u"B"));
    // The last argument is the index of the row being edited. Index 2 lies past the two names,
    // which stands for a new row, so "a" is compared with both and matches A. With index 0 the row
    // A itself is left out.
    EXPECT_TRUE(paramdefmeta::IsDuplicate(names, u"a", 2)) << "a new row named like another but for case";
    EXPECT_FALSE(paramdefmeta::IsDuplicate(names, u"a", 0)) << "the row being edited is not compared";
    EXPECT_FALSE(paramdefmeta::IsDuplicate(names, u"C", 2));
    // Why: the collection answers one entry for both spellings.
    define(u"A", u"1");
    EXPECT_EQ(valueOf(u"a"), "1");
}

TEST_F(ParamDefMetadata, HelpTextByName) {
    // The predefined text is passed as an optional pointer. When it is null the answer depends on
    // the name: a general text for any name, a prompt to click for an empty one.
    const kestrel::WideString predefined(u"The unit shown.");
    EXPECT_EQ(metaNarrow(paramdefmeta::HelpText(kestrel::WideString(u"Display_Unit"), &predefined).c_str()),
              "The unit shown.");
    EXPECT_EQ(metaNarrow(paramdefmeta::HelpText(kestrel::WideString(u"Mine"), nullptr).c_str()),
              "Customer defined metadata property. \nHelp is not available.");
    EXPECT_EQ(metaNarrow(paramdefmeta::HelpText(kestrel::WideString(u""), nullptr).c_str()),
              "Click on a metadata property in the grid to view its help.");
}

}  // namespace
