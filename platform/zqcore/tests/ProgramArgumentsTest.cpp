// The passwords of a program's command line: where a secret is in each spelling, the block that
// other users read once they are blanked, the copy that the program's first step keeps, and what a
// console may show of an option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrelCoreTestSupport/ArgumentBlock.h"
#include "zqcore/ProgramArguments.h"

namespace {

// "-" marks an option, and "/" when a name of an option follows, as on cadence's command line.
bool isOption(const char* argument) {
    return argument[0] == '-' || std::string(argument) == "/password" || std::string(argument) == "/user";
}

TEST(ProgramArguments, EverySpellingOfAPasswordIsBlankedAndNothingElse) {
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        std::vector<std::string> blanked;  // the block as other users then read it, "" for zero bytes
    } cases[] = {
        {"the option and its value", {"p", "-password", "s3cret", "-user", "u"}, {"p", "-password", "", "-user", "u"}},
        {"the slash spelling", {"p", "/password", "s3cret"}, {"p", "/password", ""}},
        {"after an equals sign", {"p", "-password=s3cret"}, {"p", "-password="}},
        {"a name holding pwd, after a colon", {"p", "-Pwd:s3cret:x"}, {"p", "-Pwd:"}},
        {"a name holding PASS, in capitals", {"p", "-DBPASS=s3cret"}, {"p", "-DBPASS="}},
        {"an option after the password option is no value", {"p", "-password", "-user", "u"},
         {"p", "-password", "-user", "u"}},
        {"the last argument has no value", {"p", "u", "-password"}, {"p", "u", "-password"}},
        {"a positional argument is no option", {"p", "password=s3cret", "/tmp/pass=x"}, {"p", "password=s3cret", "/tmp/pass=x"}},
        {"another option's value stays", {"p", "-user", "pass:word"}, {"p", "-user", "pass:word"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        kestrel::test::ArgumentBlock block(c.arguments);
        const std::size_t size = block.bytes().size();
        zqProgramArguments::Blank(block.argc(), block.argv(), &isOption);
        std::string expected;
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            expected += c.blanked[i] + std::string(c.arguments[i].size() - c.blanked[i].size() + 1, '\0');
        }
        EXPECT_EQ(block.bytes().size(), size);
        EXPECT_EQ(block.bytes(), expected);
    }
}

TEST(ProgramArguments, TheFirstStepKeepsTheArgumentsAsGiven) {
    const std::vector<std::string> texts = {"p", "-password", "s3cret", "-pwd=hunter2x"};
    kestrel::test::ArgumentBlock block(texts);
    std::vector<std::string> taken;
    zqProgramArguments::TakeEarly(block.argc(), block.argv(), &isOption);
    ASSERT_TRUE(zqProgramArguments::Taken(taken));
    EXPECT_EQ(taken, texts);
    EXPECT_EQ(block.bytes().find("s3cret"), std::string::npos);
    EXPECT_EQ(block.bytes().find("hunter2x"), std::string::npos);
    kestrel::test::ArgumentBlock later({"q", "-password", "other"});
    zqProgramArguments::TakeEarly(later.argc(), later.argv(), &isOption);
    ASSERT_TRUE(zqProgramArguments::Taken(taken));
    EXPECT_EQ(taken, texts) << "the process's arguments are taken once";
}

TEST(ProgramArguments, AConsoleShowsNoPasswordAnOptionCarries) {
    EXPECT_EQ(zqProgramArguments::ShownName("password=hunter2x"), "password=***");
    EXPECT_EQ(zqProgramArguments::ShownName("Pwd:a:b"), "Pwd:***");
    EXPECT_EQ(zqProgramArguments::ShownName("server=h:1"), "server=h:1");
    EXPECT_EQ(zqProgramArguments::ShownName("password"), "password");
}

}  // namespace
