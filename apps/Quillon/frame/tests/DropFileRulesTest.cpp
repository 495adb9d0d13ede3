// The main frame's rules for dropped files: the reader looked up by the file's extensions, the
// value a dropped file gives a file parameter, and the reader-extension data of the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/model/DropFileRules.h"
#include "core/model/ServerDataSource.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

std::u16string dropRuleText(const kestrel::WideString& value) {
    return value.c_str() == nullptr ? std::u16string() : std::u16string(value.c_str());
}

std::vector<std::u16string> dropRuleTexts(const std::vector<kestrel::WideString>& values) {
    std::vector<std::u16string> out;
    for (const kestrel::WideString& value : values) {
        out.push_back(dropRuleText(value));
    }
    return out;
}

// The server's data objects: only the reader-extension map, with the entries given.
class DropReaderExtensionData : public iServerDataReader {
public:
    explicit DropReaderExtensionData(std::vector<std::pair<const char16_t*, const char16_t*>> entries)
        : m_entries(std::move(entries)) {}
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) override {
        asked.push_back(name);
        if (std::u16string(name) != VLT_ReaderExtensionMap || m_entries.empty()) {
            return;
        }
        collection = kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
        for (const auto& [extension, reader] : m_entries) {
            collection->define(extension, kestrel::StringValue(reader), 0);
        }
    }
    void GetDataObject(const char16_t*, kestrel::Array<unsigned char>&) override {}

    std::vector<std::u16string> asked;

private:
    std::vector<std::pair<const char16_t*, const char16_t*>> m_entries;
};

}  // namespace

TEST(DropFileRules, ReaderCandidatesRunFromTheFirstDotOfTheFileNameOnly) {
    struct Row {
        const char16_t* path;
        std::vector<std::u16string> expected;
    };
    const Row rows[] = {
        {u"/data/data.sdf.gz", {u"sdf.gz", u"gz"}},        // longest first, then the last extension
        {u"/data/readme", {}},                             // no dot: no reader can be looked up
        {u"/my.folder/readme", {}},                        // a dot in a folder is not the file's
        {u"C:\\in.box\\table.csv", {u"csv"}},              // a server path's backslashes delimit too
        {u"archive.", {u""}},                              // a trailing dot names an empty extension
    };
    for (const Row& row : rows) {
        EXPECT_EQ(dropRuleTexts(CDropFileRules::ReaderExtensionCandidates(row.path)), row.expected)
            << std::string(row.path, row.path + std::u16string(row.path).size());
    }
}

TEST(DropFileRules, ADroppedFileIsAppendedOnlyToTheListOfTheNodeUnderTheDrop) {
    const kestrel::WideString a(u"/srv/a"), b(u"/srv/b"), none(u"");
    EXPECT_EQ(dropRuleText(CDropFileRules::DroppedParameterValue(a, b, true)), u"/srv/a,/srv/b");
    EXPECT_EQ(dropRuleText(CDropFileRules::DroppedParameterValue(a, b, false)), u"/srv/b") << "a new node's value is replaced";
    EXPECT_EQ(dropRuleText(CDropFileRules::DroppedParameterValue(none, b, true)), u"/srv/b") << "no empty first item";
    EXPECT_EQ(dropRuleText(CDropFileRules::JoinPaths({a, b})), u"/srv/a,/srv/b");
}

TEST(DropFileRules, TheReaderMapIsReadFromTheServerAndFoldsLetterCase) {
    DropReaderExtensionData data({{u"gz", u"/Components/Readers/Gzip Reader"}, {u"CSV", u"/Components/Readers/CSV"}});
    CReaderExtensionMap map;
    EXPECT_TRUE(map.IsEmpty());
    map.Load(data);
    EXPECT_EQ(data.asked, std::vector<std::u16string>{VLT_ReaderExtensionMap});
    ASSERT_FALSE(map.IsEmpty());
    ASSERT_NE(map.Find(kestrel::WideString(u"GZ")), nullptr);
    EXPECT_EQ(dropRuleText(*map.Find(kestrel::WideString(u"GZ"))), u"/Components/Readers/Gzip Reader");
    ASSERT_NE(map.Find(kestrel::WideString(u"csv")), nullptr);
    EXPECT_EQ(map.Find(kestrel::WideString(u"sdf.gz")), nullptr);

    DropReaderExtensionData empty({});
    CReaderExtensionMap unread;
    unread.Load(empty);
    EXPECT_TRUE(unread.IsEmpty()) << "a server without the data leaves the map to be read again";
}

TEST(DropFileRules, AServerFileListIsReadOnlyWhenItIsWholeUtf8Text) {
    struct Row {
        std::string bytes;
        std::vector<std::u16string> expected;  // none with a refused list
        bool refused;
    };
    const Row rows[] = {
        {"/srv/a.csv\r\n\n  /srv/b c.csv \n", {u"/srv/a.csv", u"/srv/b c.csv"}, false},  // CR LF, a blank line, spaces around
        {"/srv/\xC3\xA9t\xC3\xA9.csv", {u"/srv/\u00E9t\u00E9.csv"}, false},                // UTF-8 letters, no line end
        {"/srv/\xF0\x9F\x98\x80.csv", {u"/srv/\U0001F600.csv"}, false},                  // a pair of surrogates is whole
        {"", {}, false},
        {"/srv/a.csv\n/srv/\xC3\x28.csv", {}, true},            // a bad sequence: nothing, not a cut path
        {std::string("/srv/a.csv\0/etc/passwd", 22), {}, true},   // a 0 byte
        {"/srv/a\xED\xB7\x90.csv", {}, true},                    // an encoded lone low surrogate
        {"/srv/a.csv\n/srv/\xED\xA0\x80", {}, true},            // a lone high surrogate at the end
    };
    for (const Row& row : rows) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(row.bytes.data());
        std::vector<kestrel::WideString> paths;
        bool refused = false;
        try {
            paths = CDropFileRules::ServerFileListPaths(bytes, row.bytes.size());
        } catch (kestrel::Exception& e) {
            refused = true;
            EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u"\n")), CDropFileRules::IllFormedServerFileListText);
        }
        EXPECT_EQ(refused, row.refused) << row.bytes;
        EXPECT_EQ(dropRuleTexts(paths), row.expected) << row.bytes;
    }
}

TEST(DropFileRules, MessagesNameTheFileAndTheReader) {
    EXPECT_EQ(dropRuleText(CDropFileRules::ReaderFailedText(u"/d/x.gz", u"Gzip Reader")),
              u"Error reading file \"/d/x.gz\" using reader \"Gzip Reader\"");
    EXPECT_EQ(dropRuleText(CDropFileRules::NoReaderText(u"/d/readme")), u"Unable to find Reader for File /d/readme");
}
