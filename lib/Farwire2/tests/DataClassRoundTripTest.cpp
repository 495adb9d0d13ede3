// Every data class read from its XML form, written again and read into a fresh context with the
// same result; the classes that copy are then deep-copied into a third context, the source context
// is freed, and the copy still writes the same (under AddressSanitizer a copy that shares the
// source's memory fails here).
#include <regex>
#include <string>

#include "DataClassMessages.h"

namespace Farwire2Test {
namespace {

// Drives every data class in a table through the same round trip, one XML text per class. Each row
// carries a pointer to the round trip template made for its class, so a single loop can run
// classes that have no common base. The round trip does the comparing between contexts and gives
// back the XML it wrote, and the test then looks in that text for every element name of the row's
// body. Rows marked as not copying stop after the second reading.
struct Row {
    // The class name as written in the table, shown in the trace of a failing row.
    const char* what;
    std::string body;  // the "record" element
    // Points to roundTrip for the row's class. It returns the XML written from the first reading.
    std::string (*check)(const std::string& body, bool copies);
    bool copies;  // false: the class refuses assignment
};

// Several copies store an empty text where the source had none; the two read the same to the
// system, so the comparison leaves out empty elements. The runtime marks an item's position after
// an item whose members were left out, which reads the same as without.
std::string withoutEmptyElements(const std::string& xml) {
    // Two alternatives: a self-closing element without attributes, such as <name/>, and the
    // position attribute with its leading space, such as SOAP-ENC:position="[1]". An element
    // written as a start and an end tag with nothing between them does not match. The replacement
    // makes a single pass, so <a><b/></a> becomes <a></a> and stays so. The expression is static
    // so that it is compiled only once.
    static const std::regex empty("<[A-Za-z][A-Za-z0-9:-]*/>| SOAP-ENC:position=\"\\[[0-9]+\\]\"");
    return std::regex_replace(xml, empty, "");
}

// Uses up to three contexts, so that no step can lean on memory of an earlier one. The plain if on
// copies is still compiled for every T, so classes that refuse assignment need an operator= that
// compiles; the flag only keeps it from being run.
template <class T>
std::string roundTrip(const std::string& body, bool copies) {
    // In each block the context is declared before its object, so the object is destroyed first.
    DataContext source;
    T original;
    // EXPECT, because the function returns a value and ASSERT would not compile here. The body is
    // added to the message to show which text was refused.
    EXPECT_EQ(readRecord(source.get(), original, body), SOAP_OK) << body;
    // A std::string of its own, independent of the source context, so it can still be compared
    // after that context is released.
    const std::string written = writeRecord(original);

    DataContext fresh;
    T reread;
    EXPECT_EQ(readRecord(fresh.get(), reread, written), SOAP_OK) << written;
    // Compared without any filter: reading and writing again must reproduce the text exactly,
    // empty elements and position marks included. Only the copy below is given more room.
    EXPECT_EQ(writeRecord(reread), written);

    if (copies) {
        DataContext target;
        T copy;
        // Binds the copy to the target context before the assignment, so that what the assignment
        // allocates belongs to target and not to source.
        copy.soap_default(target.get());
        copy = original;
        // Must come after the assignment and before the copy is written. Anything the copy still
        // shared with the original would now be freed memory. The original is not read again after
        // this.
        source.release();
        // Both sides go through the filter, so a text that is empty in the copy but absent in the
        // original makes no difference, while a lost or changed value does.
        EXPECT_EQ(withoutEmptyElements(writeRecord(copy)), withoutEmptyElements(written));
    }
    return written;
}

// Makes the name, the function pointer and the class agree by taking all three from T. The #
// operator turns the argument into text just as it is written, so the trace shows "vlt__Job".
// Commas inside the string literals of a body do not split the macro's arguments.
#define ROW(T, copies, body) Row{#T, body, &roundTrip<T>, copies}

// Two items without their array element, for use under an arrayType of size [2]. It has to stand
// before kRows: objects in one source file are initialised from top to bottom, and the rows build
// their bodies from this text.
const std::string kTexts = "<item>a</item><item>b</item>";

// Every element named in a body must turn up again in the written XML, so a body may only hold
// elements its class writes back. Some rows carry edge cases on purpose: the text array has a
// non-ASCII item and an empty one, the integer array holds 2147483647, the largest signed 32-bit
// value, and several arrays have items with members left out.
const Row kRows[] = {
    // Arrays of texts and numbers.
    ROW(StringArray, true, "<record SOAP-ENC:arrayType=\"xsd:string[3]\"><item>a</item><item>é</item><item/></record>"),
    ROW(IntArray, true, "<record SOAP-ENC:arrayType=\"xsd:int[3]\"><item>1</item><item>-2</item><item>2147483647</item></record>"),
    ROW(DoubleArray, true, "<record SOAP-ENC:arrayType=\"xsd:double[2]\"><item>1.5</item><item>-0.25</item></record>"),
    ROW(BooleanArray, true, "<record SOAP-ENC:arrayType=\"xsd:boolean[2]\"><item>true</item><item>false</item></record>"),
    ROW(xsd__base64Binary, true, "<record>AAEC/w==</record>"),
    ROW(Base64BinaryArray, true,
        "<record SOAP-ENC:arrayType=\"xsd:base64Binary[2]\"><item>AAE=</item><item>/w==</item></record>"),
    // Name-value pairs.
    ROW(vlt__NameValuePair, true,
        "<record><name>n</name><values SOAP-ENC:arrayType=\"xsd:string[2]\">" + kTexts + "</values></record>"),
    ROW(NameValuePairArray, true,
        "<record SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\"><item><name>x</name><values "
        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>1</item></values></item><item><name>y</name></item></record>"),
    // Job and checkpoint records.
    ROW(vlt__Job, true, "<record><jobID>j1</jobID><jobHostEndPoint>http://h/r</jobHostEndPoint></record>"),
    ROW(JobArray, true,
        "<record SOAP-ENC:arrayType=\"vlt:Job[2]\"><item><jobID>j1</jobID></item><item><jobID>j2</jobID>"
        "<jobHostEndPoint>e</jobHostEndPoint></item></record>"),
    ROW(vlt__JobErrors, true,
        "<record><errors SOAP-ENC:arrayType=\"xsd:string[2]\">" + kTexts +
            "</errors><componentIDs SOAP-ENC:arrayType=\"xsd:string[1]\"><item>c</item></componentIDs></record>"),
    ROW(vlt__JobData, true,
        "<record><time>12</time><numOutsTrue SOAP-ENC:arrayType=\"xsd:int[2]\"><item>1</item><item>2</item>"
        "</numOutsTrue><numOutsFalse SOAP-ENC:arrayType=\"xsd:int[1]\"><item>3</item></numOutsFalse>"
        "<componentStatusFlags SOAP-ENC:arrayType=\"xsd:int[1]\"><item>4</item></componentStatusFlags>"
        "<componentIDs SOAP-ENC:arrayType=\"xsd:string[2]\">" + kTexts + "</componentIDs><statusState>5</statusState></record>"),
    ROW(vlt__JobInfo, true,
        "<record><jobID>j</jobID><statusState>3</statusState><protocolName>p</protocolName><elapsedTime>2.5"
        "</elapsedTime><startDate>2026-01-02T03:04:05Z</startDate><endDate>2026-01-02T04:04:05Z</endDate></record>"),
    ROW(vlt__JobInfoDetail, true,
        "<record><info><jobID>j</jobID></info><protocolXML>PHAvPg==</protocolXML><runErrors><errors "
        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>e</item></errors></runErrors><runData><time>1</time></runData>"
        "<runResults SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>r</name></item></runResults></record>"),
    ROW(vlt__CheckpointStatusData, true,
        "<record><checkpointTimeStamps SOAP-ENC:arrayType=\"xsd:int[1]\"><item>7</item></checkpointTimeStamps>"
        "<componentIDs SOAP-ENC:arrayType=\"xsd:string[2]\">" + kTexts + "</componentIDs></record>"),
    ROW(vlt__CheckpointPropsData, true,
        "<record><cachedPropsAvail>true</cachedPropsAvail><properties SOAP-ENC:arrayType=\"xsd:string[2]\">" +
            kTexts + "</properties></record>"),
    // Component and parameter information.
    ROW(vlt__ParameterInfo, true,
        "<record><name>n</name><help>h</help><type>t</type><class>c</class><required>true</required>"
        "<multipleSelect>true</multipleSelect><values SOAP-ENC:arrayType=\"xsd:string[2]\">" + kTexts +
            "</values><legalValues SOAP-ENC:arrayType=\"xsd:string[1]\"><item>l</item></legalValues></record>"),
    ROW(ParameterInfoArray, true,
        "<record SOAP-ENC:arrayType=\"vlt:ParameterInfo[2]\"><item><name>a</name><class>c</class></item>"
        "<item><name>b</name><class/><required>true</required></item></record>"),
    ROW(vlt__ParameterInfo2, false,
        "<record><name>n</name><class>c</class><implementation>true</implementation><members "
        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>m</item></members></record>"),
    ROW(ParameterInfoArray2, false,
        "<record SOAP-ENC:arrayType=\"vlt:ParameterInfo2[1]\"><item><name>a</name><class>k</class></item></record>"),
    ROW(vlt__ComponentInfo, true,
        "<record><fullName>f</fullName><description>d</description><usage>u</usage><comment>c</comment>"
        "<parameters SOAP-ENC:arrayType=\"vlt:ParameterInfo[1]\"><item><name>p</name><class>k</class></item></parameters></record>"),
    ROW(vlt__ComponentInfo2, false,
        "<record><fullName>f</fullName><parameters SOAP-ENC:arrayType=\"vlt:ParameterInfo2[1]\"><item><name>p"
        "</name><class>k</class></item></parameters></record>"),
    ROW(vlt__ValidateParametersInfo, false,
        "<record><name>n</name><isValid>true</isValid><invalidDetails>i</invalidDetails><isEnabled>true"
        "</isEnabled><disabledDetails>d</disabledDetails><legalValues SOAP-ENC:arrayType=\"xsd:string[1]\">"
        "<item>l</item></legalValues><legalValuesAreEnforced>true</legalValuesAreEnforced></record>"),
    ROW(ValidateParametersArray, false,
        "<record SOAP-ENC:arrayType=\"vlt:ValidateParametersInfo[1]\"><item><name>a</name></item></record>"),
    ROW(vlt__ComponentVersion, true,
        "<record><componentVersion>4</componentVersion><fullName>f</fullName><componentXML>PGMvPg==</componentXML>"
        "</record>"),
    // Server, file, configuration and administration.
    ROW(vlt__ServerInfo, false,
        "<record><serverApiVersion>3</serverApiVersion><serverVersion>9.1</serverVersion><versionComparisonEnum>"
        "ServerIsNewerThanClient</versionComparisonEnum><clientCompatibleEnum>CompatibilityFalse"
        "</clientCompatibleEnum><clientInstallDownloadsPermitted>true</clientInstallDownloadsPermitted></record>"),
    ROW(vlt__FileData, true,
        "<record><name>a.txt</name><isFolder>false</isFolder><size>1 KB</size><lastModified>today</lastModified></record>"),
    ROW(FileDataArray, true,
        "<record SOAP-ENC:arrayType=\"vlt:FileData[2]\"><item><name>a</name></item><item><name>b</name>"
        "<isFolder>true</isFolder></item></record>"),
    ROW(vlt__ServerConfigDetail, true,
        "<record><configDetail SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>k</name></item>"
        "</configDetail></record>"),
    ROW(ServerConfigDetailArray, true,
        "<record SOAP-ENC:arrayType=\"vlt:ServerConfigDetail[2]\"><item><configDetail "
        "SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>k</name></item></configDetail></item><item/></record>"),
    ROW(vlt__AdminJobDescriptor, true,
        "<record><m-Pid>1</m-Pid><m-ProtocolName>p</m-ProtocolName><m-StartTimeMS>2</m-StartTimeMS><m-LckLinkName>l"
        "</m-LckLinkName><m-Client>c</m-Client><m-StartTime>t</m-StartTime><m-StartDate>d</m-StartDate><m-UserName>u"
        "</m-UserName><m-LogFilePos>9</m-LogFilePos><m-JobID>j</m-JobID></record>"),
    ROW(AdminJobDescriptorArray, true,
        "<record SOAP-ENC:arrayType=\"vlt:AdminJobDescriptor[1]\"><item><m-Pid>1</m-Pid><m-JobID>j</m-JobID></item>"
        "</record>"),
    ROW(vlt__BlockingJobData, true,
        "<record><jobID>j</jobID><status>2</status><responseFlags>3</responseFlags><runResults "
        "SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>r</name></item></runResults></record>"),
    // SQL records.
    ROW(vlt__SQLInfo, false, "<record><dsn>d</dsn><userName>u</userName><password>p</password></record>"),
    ROW(vlt__SQLLoginResult, false, "<record><loginResult>false</loginResult><errorMessage>e</errorMessage></record>"),
    ROW(vlt__SQLDSNS, false,
        "<record><dsns SOAP-ENC:arrayType=\"xsd:string[2]\">" + kTexts +
            "</dsns><drivers SOAP-ENC:arrayType=\"xsd:string[1]\"><item>x</item></drivers></record>"),
    ROW(vlt__SQLTables, false,
        "<record><types SOAP-ENC:arrayType=\"xsd:string[1]\"><item>T</item></types><tables "
        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>t</item></tables><owners SOAP-ENC:arrayType=\"xsd:string[1]\">"
        "<item>o</item></owners></record>"),
    ROW(vlt__SQLTableColumns, false,
        "<record><columns SOAP-ENC:arrayType=\"xsd:string[1]\"><item>c</item></columns><types "
        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>t</item></types><colSizes SOAP-ENC:arrayType=\"xsd:string[1]\">"
        "<item>8</item></colSizes><colIsPrimary SOAP-ENC:arrayType=\"xsd:int[1]\"><item>1</item></colIsPrimary>"
        "<foreignKeys SOAP-ENC:arrayType=\"xsd:string[1]\"><item>f</item></foreignKeys></record>"),
};

#undef ROW

TEST(DataClassRoundTrip, EveryClassReadsBackWhatItWroteAndCopiesOutliveTheirSource) {
    // Pins the number of rows, so a row that is dropped by accident is noticed. Adding a class
    // means adding its row and raising this number.
    EXPECT_EQ(std::size(kRows), 38u);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // Runs the round trip for the row's class; its own checks report under the trace set
        // above.
        const std::string written = row.check(row.body, row.copies);
        // Nothing of the fixture got lost on the way: every element name of it is written again.
        for (std::size_t at = row.body.find('<'); at != std::string::npos; at = row.body.find('<', at + 1)) {
            // Skips closing tags, whose names were already looked for at their start tags. Reading
            // one character past the '<' stays within the text, as no body ends in '<'.
            if (row.body[at + 1] == '/') {
                continue;
            }
            // Cuts the name out between '<' and the next space, slash or '>'. For a body starting
            // with "<record SOAP-ENC", at is 0 and the space is found at 7, so 7 - 0 - 1 = 6
            // characters are taken: "record". The slash ends the name of a self-closing element
            // such as <item/>.
            const std::string name = row.body.substr(at + 1, row.body.find_first_of(" />", at + 1) - at - 1);
            // Asks only that the start of such a tag occurs somewhere in the output, not how often
            // or with which value; the values are covered by the comparisons in the round trip.
            // EXPECT lets the loop go on, so all missing names of a row are reported in one run.
            EXPECT_NE(written.find("<" + name), std::string::npos) << name << " in " << written;
        }
    }
}

}  // namespace
}  // namespace Farwire2Test
