// kestrel's exported constants: texts, widths, the shared pointers and the two numbers.
#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TestSupport.h"

#include <string>

#include "kestrel/Constants.h"
#include "kestrelCore/NumberText.h"

namespace {

using kestrel::test::narrow;
using kestrel::test::widen;

// One exported UTF-16 constant and its text. The row holds the address of the pointer variable,
// not its value, so the constant is read when the test runs. The table therefore does not depend
// on whether another source file has initialized its constants yet.
struct WideCase {
    const char* name;
    const char16_t* const* constant;
    const char* expected;
    const char* why;
};

// A selection with one reason per row, not the full list of constants. Expected texts are C++
// literals, so escapes count once: "\\#" is two characters, a backslash and #, while "\n" is a
// single line feed. Formats such as "%.15g" and the %ls messages are compared as plain text and
// are not expanded.
const WideCase kWideCases[] = {
    {"VLT_AccessLogDirectory", &VLT_AccessLogDirectory, "logs/usage", "the text another constant shares"},
    {"VLT_AdminMode", &VLT_AdminMode, "AdminMode", "a name without its own text is its own text"},
    {"VLT_ALLOWPRIORITYSWITCHING", &VLT_ALLOWPRIORITYSWITCHING, "ALLOWPRIORITYSWITCHING",
     "upper-case name as text"},
    {"VLT_APITag_SOAP4", &VLT_APITag_SOAP4, "{qn4}", "API tag with braces"},
    {"VLT_Auth_Domain_For_File_Authentication", &VLT_Auth_Domain_For_File_Authentication, "__FILE__",
     "text unrelated to the name"},
    {"VLT_ByteArrayStreamDebugTarget", &VLT_ByteArrayStreamDebugTarget, "ByteArrayStreamDebug",
     "debug target name"},
    {"VLT_CEF_Dialog_Width", &VLT_CEF_Dialog_Width, "CEF_Dialog_dialogWidth", "dialog property name"},
    {"VLT_ComponentHandledKestrel", &VLT_ComponentHandledKestrel,
     "-> %ls - Handled error during %ls phase (in %ls): sent record to %ls port", "format with four %ls"},
    {"VLT_DoubleToStringFormat", &VLT_DoubleToStringFormat, "%.15g", "format kept byte for byte"},
    {"VLT_DynamicVbDotNetType", &VLT_DynamicVbDotNetType, "DynamicVBDotNetType",
     "text differs from the name only in case"},
    {"VLT_ExpiredJobsDelimiter_Regex", &VLT_ExpiredJobsDelimiter_Regex, "\\#",
     "backslash before another character stays a backslash"},
    {"VLT_ExpiredJobsExtension_Regex", &VLT_ExpiredJobsExtension_Regex, "exp", "shared pointer's text"},
    {"VLT_False", &VLT_False, "false", "copied from kestrelCore"},
    {"VLT_GlobalEndToken", &VLT_GlobalEndToken, ")", "the text beside the character constant"},
    {"VLT_HttpUrlHead", &VLT_HttpUrlHead, "http://", "wide half of a c pair"},
    {"VLT_InvalidRefMessage", &VLT_InvalidRefMessage,
     "Component %ls is set to run by reference but its master component cannot be found",
     "our own wording, one %ls"},
    {"VLT_JavaServer2", &VLT_JavaServer2, "JavaServer.2", "dotted version suffix"},
    {"VLT_kexCatchAndThrowComponentSevere", &VLT_kexCatchAndThrowComponentSevere,
     "-> %ls - Severe Error thrown during %ls phase", "lower-case initial, format"},
    {"VLT_LoopbackAddress", &VLT_LoopbackAddress, "127.0.0.1", "wide half of a C pair"},
    {"VLT_ObscuredPasswordText", &VLT_ObscuredPasswordText, "", "the empty text"},
    {"VLT_PoolIdForNewJob", &VLT_PoolIdForNewJob, "%^&jobId~!@", "% that is not a conversion"},
    {"VLT_QNClientUserRole", &VLT_QNClientUserRole, "Platform/Quillon/Logon", "role path"},
    {"VLT_RunMsgFolder", &VLT_RunMsgFolder, "\\RunMessages", "leading backslash"},
    {"VLT_Soap_ErrorDelimiter", &VLT_Soap_ErrorDelimiter, "\n", "a line feed, not backslash n"},
    {"VLT_SpaceChar", &VLT_SpaceChar, " ", "one blank"},
    {"VLT_TagDelimiter", &VLT_TagDelimiter, ";", "separator character as text"},
    {"VLT_True", &VLT_True, "true", "copied from kestrelCore"},
    {"VLT_URI_MyUserFolderRoot2", &VLT_URI_MyUserFolderRoot2, "user:///", "URI root"},
    {"VLT_UsageLogDirectory", &VLT_UsageLogDirectory, "logs/usage", "shared pointer's text"},
    {"VLT_VELTRANEROOT", &VLT_VELTRANEROOT, "SOFTWARE\\Veltrane", "backslash inside the text"},
    {"VLT_wSessionHeader", &VLT_wSessionHeader, "X-Kestrel-Session", "wide half of a w pair"},
    {"VLT_XsiType", &VLT_XsiType, "xsi:type", "schema attribute name"},
};

TEST(Constants, WideTextsAreTheSystemsTexts) {
    for (const WideCase& row : kWideCases) {
        // A null constant ends the whole test, because narrow() is about to read through the
        // pointer. A wrong text on the next line is only recorded, so one run reports all the rows
        // that differ.
        ASSERT_NE(*row.constant, nullptr) << row.name;
        // The wide text is narrowed, not the expected one widened, so a failure prints both sides
        // as readable text.
        EXPECT_EQ(narrow(*row.constant), std::string(row.expected)) << row.name << ": " << row.why;
    }
}

// The counterpart for char constants, again holding the address of the variable so that the value
// is read at test time.
struct NarrowCase {
    const char* name;
    const char* const* constant;
    const char* expected;
    const char* why;
};

// Several rows are the narrow halves of constants in the wide table, such as the loopback address
// and the session header. Both tables state the text separately, so a change to one half alone is
// noticed.
const NarrowCase kNarrowCases[] = {
    {"VLT_Admin_CookieName", &VLT_Admin_CookieName, "VLTADM", "cookie name"},
    {"VLT_AuthenticatedFlags_Anonymous", &VLT_AuthenticatedFlags_Anonymous, "!Anonymous!", "header flag"},
    {"VLT_cCEF_JSON_Type_Null", &VLT_cCEF_JSON_Type_Null, "null", "the text another constant shares"},
    {"VLT_cCEF_JSON_Value_Null", &VLT_cCEF_JSON_Value_Null, "null", "shared pointer's text"},
    {"VLT_CLoopbackAddress", &VLT_CLoopbackAddress, "127.0.0.1", "narrow half of a C pair"},
    {"VLT_JSONReaderTag", &VLT_JSONReaderTag, "Veltrane.class.JsonReader", "class tag"},
    {"VLT_SessionHeader", &VLT_SessionHeader, "X-Kestrel-Session", "narrow half of a w pair"},
    {"VLT_Soap_cErrorDelimiter", &VLT_Soap_cErrorDelimiter, "\n", "a line feed, not backslash n"},
    {"VLT_UTFEncodeTail", &VLT_UTFEncodeTail, "!", "single character text"},
    {"VLT_zqHMACClassTag", &VLT_zqHMACClassTag, "Veltrane.zqHMAC.1", "last letter of the list"},
};

TEST(Constants, NarrowTextsAreTheSystemsTexts) {
    for (const NarrowCase& row : kNarrowCases) {
        ASSERT_NE(*row.constant, nullptr) << row.name;
        // Both sides become std::string so that the characters are compared. EXPECT_EQ on two
        // const char pointers would compare addresses and could fail for equal texts.
        EXPECT_EQ(std::string(*row.constant), std::string(row.expected)) << row.name << ": " << row.why;
    }
}

// Every pair whose names differ by a leading c, C or w: one narrow, one wide, the same text.
struct PairCase {
    // The name is the stem that both constants have in common and serves only in failure messages.
    // The two pointer types differ, so swapping the columns of a row does not compile.
    const char* name;
    const char* const* narrowText;
    const char16_t* const* wideText;
};

// The prefix can sit on either side. In most rows the narrow constant has the extra c or C, while
// in the last three the wide one has the extra w. The columns keep to narrow first, whichever name
// is longer.
const PairCase kPairs[] = {
    {"AuthEndpointBase", &VLT_CAuthEndpointBase, &VLT_AuthEndpointBase},
    {"CEF_JSON_Header_Type", &VLT_cCEF_JSON_Header_Type, &VLT_CEF_JSON_Header_Type},
    {"CEF_JSON_Header_Value", &VLT_cCEF_JSON_Header_Value, &VLT_CEF_JSON_Header_Value},
    {"CEF_JSON_Type_Array", &VLT_cCEF_JSON_Type_Array, &VLT_CEF_JSON_Type_Array},
    {"CEF_JSON_Type_Bool", &VLT_cCEF_JSON_Type_Bool, &VLT_CEF_JSON_Type_Bool},
    {"CEF_JSON_Type_Date", &VLT_cCEF_JSON_Type_Date, &VLT_CEF_JSON_Type_Date},
    {"CEF_JSON_Type_Double", &VLT_cCEF_JSON_Type_Double, &VLT_CEF_JSON_Type_Double},
    {"CEF_JSON_Type_Function", &VLT_cCEF_JSON_Type_Function, &VLT_CEF_JSON_Type_Function},
    {"CEF_JSON_Type_Int", &VLT_cCEF_JSON_Type_Int, &VLT_CEF_JSON_Type_Int},
    {"CEF_JSON_Type_Null", &VLT_cCEF_JSON_Type_Null, &VLT_CEF_JSON_Type_Null},
    {"CEF_JSON_Type_Object", &VLT_cCEF_JSON_Type_Object, &VLT_CEF_JSON_Type_Object},
    {"CEF_JSON_Type_String", &VLT_cCEF_JSON_Type_String, &VLT_CEF_JSON_Type_String},
    {"CEF_JSON_Type_Undefined", &VLT_cCEF_JSON_Type_Undefined, &VLT_CEF_JSON_Type_Undefined},
    {"CEF_JSON_Value_Null", &VLT_cCEF_JSON_Value_Null, &VLT_CEF_JSON_Value_Null},
    {"CurrentSessionEndpoint", &VLT_CCurrentSessionEndpoint, &VLT_CurrentSessionEndpoint},
    {"HttpCookie_Default_Path", &VLT_cHttpCookie_Default_Path, &VLT_HttpCookie_Default_Path},
    {"HTTPDefaultResponseHeader", &VLT_cHTTPDefaultResponseHeader, &VLT_HTTPDefaultResponseHeader},
    {"HttpsUrlHead", &VLT_cHttpsUrlHead, &VLT_HttpsUrlHead},
    {"HttpUrlHead", &VLT_cHttpUrlHead, &VLT_HttpUrlHead},
    {"IPv6LoopbackAddress", &VLT_CIPv6LoopbackAddress, &VLT_IPv6LoopbackAddress},
    {"KestrelMessage", &VLT_cKestrelMessage, &VLT_KestrelMessage},
    {"LocatorEndpoint", &VLT_CLocatorEndpoint, &VLT_LocatorEndpoint},
    {"LoopbackAddress", &VLT_CLoopbackAddress, &VLT_LoopbackAddress},
    {"Packaging_qnVersionToken", &VLT_cPackaging_qnVersionToken, &VLT_Packaging_qnVersionToken},
    {"ServiceAccountUsername", &VLT_CServiceAccountUsername, &VLT_ServiceAccountUsername},
    {"Session_CASTGC_Ticket", &VLT_cSession_CASTGC_Ticket, &VLT_Session_CASTGC_Ticket},
    {"VeltraneEndpointBase", &VLT_CVeltraneEndpointBase, &VLT_VeltraneEndpointBase},
    {"OldSoapDomain", &VLT_OldSoapDomain, &VLT_wOldSoapDomain},
    {"SessionHeader", &VLT_SessionHeader, &VLT_wSessionHeader},
    {"UTFEncodeHead", &VLT_UTFEncodeHead, &VLT_wUTFEncodeHead},
};

TEST(Constants, NarrowAndWideTwinsCarryTheSameText) {
    for (const PairCase& row : kPairs) {
        // Both halves are checked before either is read, since each of them is dereferenced in the
        // comparison.
        ASSERT_NE(*row.narrowText, nullptr) << row.name;
        ASSERT_NE(*row.wideText, nullptr) << row.name;
        EXPECT_EQ(narrow(*row.wideText), std::string(*row.narrowText)) << row.name;
    }
}

// EXPECT_EQ compares addresses here, so equal characters in two separate arrays would not be
// enough. Code may rely on the identity of these constants, and giving one of them a literal of
// its own would break it even if the text stayed the same.
TEST(Constants, SharedTextsAreTheSamePointer) {
    EXPECT_EQ(VLT_True, kestrel::util::VLT_True);
    EXPECT_EQ(VLT_False, kestrel::util::VLT_False);
    EXPECT_EQ(VLT_CEF_JSON_Value_Null, VLT_CEF_JSON_Type_Null);
    EXPECT_EQ(VLT_cCEF_JSON_Value_Null, VLT_cCEF_JSON_Type_Null);
    EXPECT_EQ(VLT_ExpiredJobsExtension_Regex, VLT_ExpiredJobsExtension);
    EXPECT_EQ(VLT_UsageLogDirectory, VLT_AccessLogDirectory);
}

TEST(Constants, NumbersAreNotTexts) {
    // This is a single UTF-16 unit that can be compared with a character directly.
    // VLT_GlobalEndToken carries the same bracket as a terminated text and is covered by the wide
    // table.
    EXPECT_EQ(VLT_GlobalEndTokenChar, u')');
    EXPECT_EQ(VLT_MaxCompatibleRevision, 790);
}

// The anonymous log-on marker is ours to choose, but both sides rely on its fixed length.
TEST(Constants, AnonymousPasswordMarkerHasSeventeenUnits) {
    // Counts the units before the terminator: 1 for the first ~, 9 for anonymous, 1 for the next
    // ~, 5 for logon and 1 for the last ~ make 17. A new marker must keep this sum, and the length
    // is checked apart from the wording so that a failure shows which of the two rules was broken.
    EXPECT_EQ(std::u16string(VLT_AnonymousPasswordID).size(), 17u);
    EXPECT_EQ(narrow(VLT_AnonymousPasswordID), "~anonymous~logon~");
}

}  // namespace
