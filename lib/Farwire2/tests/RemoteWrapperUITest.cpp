// The remote-call hook: one installed at a time, the console's error block, and the call bracket.
#include <gtest/gtest.h>

#include <string>

#include "Farwire2/RemoteWrapperUI.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

// Builds the array the hook takes; an empty list gives an empty array.
kestrel::Array<kestrel::WideString> texts(std::initializer_list<const char16_t*> items) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* item : items) {
        out.add(kestrel::WideString(item));
    }
    return out;
}

// A null title leaves out the brackets, a given one is put between them, and an empty list writes
// the heading alone. Wide text goes out as UTF-8, so the accented letter takes two bytes.
TEST(RemoteWrapperUITest, TheConsoleWritesTheErrorBlock) {
    CRemoteWrapperUIForConsole console;
    testing::internal::CaptureStdout();
    console.ShowErrors(nullptr, texts({u"a", u"b"}));
    console.ShowErrors(u"T", texts({}));
    console.DisplayMessage(u"caf\u00e9");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERRORS\n       a\n       b\nERRORS(T)\ncaf\xc3\xa9\n");
}

TEST(RemoteWrapperUITest, OneHookAtATimeAndCopiesAreNotInstalled) {
    // The hook is state of the whole process. This test relies on no other test having left one
    // installed.
    EXPECT_FALSE(CRemoteWrapperUI::IsInstance());
    EXPECT_EQ(kestrel::test::raised([] { CRemoteWrapperUI::GetInstance(); }),
              "A CRemoteWrapperUI object must be created.");
    // The bracket needs a hook when it begins, though not when it ends, as the last block shows.
    EXPECT_THROW(CRemoteWrapperCall call, kestrel::Exception);
    {
        CRemoteWrapperUIForConsole first;
        EXPECT_EQ(&CRemoteWrapperUI::GetInstance(), &first);
        // The refused object must not disturb the installed one, neither by its failed
        // construction nor while it is cleaned up.
        EXPECT_EQ(kestrel::test::raised([] { CRemoteWrapperUIForConsole second; }),
                  "Only one CRemoteWrapperUI object is allwed per session.");
        EXPECT_EQ(&CRemoteWrapperUI::GetInstance(), &first);
        { CRemoteWrapperUIForConsole copy(first); }
        // The copy has been destroyed by now. Its destructor must not uninstall the original.
        EXPECT_EQ(&CRemoteWrapperUI::GetInstance(), &first);
        // Declared after the hook and so destroyed before it, which is the usual order.
        CRemoteWrapperCall call;
    }
    EXPECT_FALSE(CRemoteWrapperUI::IsInstance());
    // A bracket that outlives the hook ends quietly.
    auto* hook = new CRemoteWrapperUIForConsole;
    {
        CRemoteWrapperCall call;
        // The hook goes first and the bracket ends at the closing brace, with nothing installed.
        // It must not throw there, since an exception leaving a destructor ends the program.
        delete hook;
    }
    EXPECT_FALSE(CRemoteWrapperUI::IsInstance());
}

}  // namespace
