// Tests of mailing a protocol through a stand-in xdg-email that records what it was given.
#include "document/model/ProtocolMailer.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "document/model/DocumentCommandRules.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, so a missing file
// and an empty one look alike here.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder with an "xdg-email" that writes each argument on a line of its own into "calls", copies
// the attachment beside it and answers the status in "status" (0 when missing).
class MailFixture : public testing::Test {
protected:
    // The folders come first because an ofstream creates no folder. "calls" and "status" are left
    // absent: "calls" appears only once the program has run, so its existence tells a test whether
    // anything was sent.
    MailFixture() {
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(root());
        // The script appends with >>, so two mailings in one test add up in "calls" unless the
        // test removes it in between. The status is read when the script runs, so a test can set
        // it after the fixture is built.
        const std::string script = "#!/bin/sh\n"
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + calls().string() + "'\n"
                                   "while [ $# -gt 0 ]; do [ \"$1\" = --attach ] && cp \"$2\" '" + copy().string() + "'; shift; done\n"
                                   "[ -f '" + status().string() + "' ] && exit $(cat '" + status().string() + "')\n"
                                   "exit 0\n";
        // The unnamed stream is closed at the end of this statement, so the script is complete
        // before it gets its execute permission and is started.
        std::ofstream(program()) << script;
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path bin() const { return m_temp.path() / "bin"; }
    std::filesystem::path root() const { return m_temp.path() / "root"; }
    std::filesystem::path program() const { return bin() / "xdg-email"; }
    std::filesystem::path calls() const { return m_temp.path() / "calls"; }
    std::filesystem::path copy() const { return m_temp.path() / "copy"; }
    std::filesystem::path status() const { return m_temp.path() / "status"; }
    std::u16string rootText() const { return widen(root().string()); }

    // Without a validate argument the function passed on is empty, and the mailing goes ahead
    // unchecked.
    bool mail(const std::string& bytes, const char16_t* name, std::function<std::int32_t()> validate = {}) {
        return CProtocolMailer::MailBytes(program().string(), rootText().c_str(), bytes, name, validate);
    }

    kestrel::test::TempFolder m_temp;
};

TEST_F(MailFixture, TheMailProgramIsFoundOnlyInAbsoluteFoldersOfThePath) {
    // Three entries come before the right one: a relative folder, an absolute one without the
    // program, and the empty entry between the two colons. The search has to pass over them all to
    // reach bin().
    const std::string found = CProtocolMailer::FindMailProgram(("relative:/nowhere::" + bin().string()).c_str());
    EXPECT_EQ(found, program().string());
    EXPECT_EQ(CProtocolMailer::FindMailProgram("/nowhere"), "");
    EXPECT_EQ(CProtocolMailer::FindMailProgram(nullptr), "");
    std::filesystem::permissions(program(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(CProtocolMailer::FindMailProgram(bin().string().c_str()), "");  // not executable
}

TEST_F(MailFixture, AProtocolIsMailedWithItsNameAsSubjectAndAttachment) {
    // The name is given without an extension; ".qnxml" is added to both the subject and the file
    // name.
    ASSERT_TRUE(mail("<vlt:data/>\n", u"Cluster Data"));
    const std::string lines = readFile(calls());
    const std::string expectedStart = "--subject\nCluster Data.qnxml\n--body\n" + narrow(doccmd::kMailNote) + "\n--attach\n";
    ASSERT_EQ(lines.substr(0, expectedStart.size()), expectedStart);
    // What is left after the expected start is the attachment's path and one line end, which the
    // -1 drops. An extra argument would end up in this path and fail the name check below.
    const std::filesystem::path attachment(lines.substr(expectedStart.size(), lines.size() - expectedStart.size() - 1));
    EXPECT_EQ(attachment.filename().string(), "Cluster Data.qnxml");
    // The attachment lies in a folder of its own directly below root, not in root itself.
    EXPECT_EQ(attachment.parent_path().parent_path(), root());
    EXPECT_EQ(readFile(copy()), "<vlt:data/>\n");
    // The mail program reads the file after xdg-email returned: it stays, readable by its owner only.
    struct stat info {};
    ASSERT_EQ(::stat(attachment.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(attachment.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(MailFixture, NamesBeyondLatinOneAndPathSeparatorsNeverNameAnotherFile) {
    // U+0100 is the first character after Latin-1, which ends at U+00FF. One such character
    // replaces the whole name, and the extension is then ".xml", not ".qnxml".
    ASSERT_TRUE(mail("a", u"Data \u0100"));
    EXPECT_NE(readFile(calls()).find("--subject\nProtocol.xml\n"), std::string::npos);
    EXPECT_NE(readFile(calls()).find("/Protocol.xml\n"), std::string::npos);

    // The script appends, so the first mailing's lines have to go before the second one is
    // checked.
    std::filesystem::remove(calls());
    ASSERT_TRUE(mail("b", u"../../escape"));
    const std::string lines = readFile(calls());
    // The subject keeps the name as given, while the file name has each "/" turned into "_":
    // "../../escape" becomes ".._.._escape".
    EXPECT_NE(lines.find("--subject\n../../escape.qnxml\n"), std::string::npos);
    EXPECT_NE(lines.find("/.._.._escape.qnxml\n"), std::string::npos);
    // Taken as a path from the attachment's own folder below root, the name would climb two levels
    // and land here.
    EXPECT_FALSE(std::filesystem::exists(m_temp.path() / "escape.qnxml"));
}

TEST_F(MailFixture, ARefusingValidationSendsNothingAndAPassingOneSends) {
    // Of the answers tried, 1 and 2 refuse and 3 lets the mail go. A refusal is a false result,
    // not an exception, and leaves neither a call nor an attachment folder behind.
    EXPECT_FALSE(mail("a", u"P", [] { return 1; }));
    EXPECT_FALSE(mail("a", u"P", [] { return 2; }));
    EXPECT_FALSE(std::filesystem::exists(calls()));
    EXPECT_TRUE(std::filesystem::is_empty(root()));
    EXPECT_TRUE(mail("a", u"P", [] { return 3; }));
    EXPECT_TRUE(std::filesystem::exists(calls()));
}

TEST_F(MailFixture, AFailingOrMissingMailProgramIsAnError) {
    // The script now exits with 3, so the program is found and runs, yet the mailing throws.
    std::ofstream(status()) << "3";
    EXPECT_THROW(mail("a", u"P"), kestrel::Exception);
    // An empty program is what FindMailProgram answers when it finds none.
    EXPECT_THROW(CProtocolMailer::MailBytes("", rootText().c_str(), "a", u"P", {}), kestrel::Exception);
    EXPECT_THROW(CProtocolMailer::MailBytes((bin() / "missing").string(), rootText().c_str(), "a", u"P", {}),
                 kestrel::Exception);
    // A missing or empty root folder is an error too; the attachment's root is not created on
    // demand.
    EXPECT_THROW(CProtocolMailer::WriteAttachment(u"/nonexistent/folder", u"P", "a"), kestrel::Exception);
    EXPECT_THROW(CProtocolMailer::WriteAttachment(u"", u"P", "a"), kestrel::Exception);
}

}  // namespace
