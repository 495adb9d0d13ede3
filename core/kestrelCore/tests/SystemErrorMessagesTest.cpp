// System error texts: the text of an errno value and of the thread's last error.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrelCore/SystemErrorMessages.h"

namespace kestrel::util {
namespace {

// The test process never sets a locale, so the texts are the C library's English ones.
TEST(SystemErrorMessages, CodesGiveTheSystemsTextWithoutWhiteSpaceAround) {
    struct Row {
        int code;
        const char16_t* text;  // null: the system has no text
        const char* why;
    };
    const Row rows[] = {
        {0, u"No Error", "0 is no error"},
        {ENOENT, u"No such file or directory", "ENOENT"},
        {EACCES, u"Permission denied", "EACCES"},
        {static_cast<int>(0x80004005u), nullptr, "an HRESULT has no text on this system"},
        {99999, nullptr, "a number no error has"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        WideString out(u"old");
        const char16_t* result = FormatErrorMsg(row.code, out);
        if (row.text == nullptr) {
            EXPECT_EQ(result, nullptr);
            EXPECT_TRUE(out.isNull());
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(std::u16string(result), row.text);
            EXPECT_EQ(result, out.c_str());
        }
    }
}

TEST(SystemErrorMessages, LastErrorIsReadFromErrno) {
    WideString out(u"untouched");
    errno = 0;
    EXPECT_FALSE(GetLastErrorMsg(out));
    EXPECT_EQ(std::u16string(out.c_str()), u"untouched");

    errno = EACCES;
    EXPECT_TRUE(GetLastErrorMsg(out));
    EXPECT_EQ(std::u16string(out.c_str()), u"Permission denied");
}

}  // namespace
}  // namespace kestrel::util
