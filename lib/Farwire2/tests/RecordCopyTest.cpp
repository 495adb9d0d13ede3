// The copies of the records: the refusals with their texts, the assignments that only fill an empty
// record, what a deep copy makes of missing members, the constructors' values against a reader's
// defaults, the positional "class", and a by-value record that arrives by reference.
#include <functional>
#include <string>

#include "DataClassMessages.h"
#include "Farwire2/SoapUtils.h"
#include "MessageFixture.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

using kestrel::test::raised;

// Compared character for character with what the assignments raise, so the wording here must
// follow theirs exactly.
const std::string kOnlyUninitialised = "Assignment operator is only valid for an uninitialized object of this type";

// One expected refusal: what labels the row in a failure message, copy is the action that must
// throw, and text is the whole message and not a part of it.
struct Refusal {
    const char* what;
    std::function<void()> copy;
    std::string text;
};

// The source is freshly built and empty, so a refusal seen here comes from the copy constructor
// itself and not from the contents of a record.
template <class T>
void copyConstruct() {
    T source;
    T copy(source);
    (void)copy;
}

// The target is built in a statement of its own. Written as one declaration with an initialiser,
// this would call the copy constructor and leave the assignment untested.
template <class T>
void assign() {
    T source;
    T target;
    target = source;
}

// The class name is used twice, as text for the label and as the template argument.
// COPY(vlt__SQLInfo, t) gives the label "vlt__SQLInfo copy" and the function
// copyConstruct<vlt__SQLInfo>.
#define COPY(T, text) Refusal{#T " copy", &copyConstruct<T>, text}
#define ASSIGN(T, text) Refusal{#T " =", &assign<T>, text}

// The messages are compared exactly, including their uneven spots: the vlt__ParameterInfo texts
// begin with a small "called", some place a space before the ampersand, and the assignment of
// vlt__ValidateParametersInfo names its argument without an ampersand. Making them uniform here
// would break the comparison.
TEST(RecordCopy, RefusalsNameTheClassAndTheMember) {
    const Refusal refusals[] = {
        COPY(vlt__ServerInfo, "Called vlt__ServerInfo::vlt__ServerInfo(const vlt__ServerInfo& serverInfo)"),
        ASSIGN(vlt__ServerInfo, "Called vlt__ServerInfo &vlt__ServerInfo::operator=(const vlt__ServerInfo &serverInfo)"),
        COPY(vlt__ServerConfigDetail,
             "Called vlt__ServerConfigDetail::vlt__ServerConfigDetail(const vlt__ServerConfigDetail& other)"),
        COPY(ServerConfigDetailArray,
             "Called ServerConfigDetailArray::ServerConfigDetailArray(const ServerConfigDetailArray& other)"),
        COPY(vlt__BlockingJobData,
             "Called vlt__BlockingJobData::vlt__BlockingJobData(const vlt__BlockingJobData &pOther)"),
        COPY(vlt__JobErrors, "Called vlt__JobErrors::vlt__JobErrors(const vlt__JobErrors &jobErrors)"),
        COPY(vlt__JobData, "Called vlt__JobData::vlt__JobData(const vlt__JobData &jobData)"),
        COPY(vlt__JobInfoDetail, "Called vlt__JobInfoDetail::vlt__JobInfoDetail(const vlt__JobInfoDetail& jobDetail)"),
        COPY(vlt__CheckpointStatusData,
             "Called vlt__CheckpointStatusData::vlt__CheckpointStatusData(const vlt__CheckpointStatusData &cpData)"),
        COPY(vlt__ParameterInfo,
             "called vlt__ParameterInfo::vlt__ParameterInfo(const vlt__ParameterInfo& parameterInfo)"),
        COPY(vlt__ParameterInfo2,
             "called vlt__ParameterInfo2::vlt__ParameterInfo2(const vlt__ParameterInfo2& parameterInfo)"),
        ASSIGN(vlt__ParameterInfo2,
               "called vlt__ParameterInfo2 &vlt__ParameterInfo2::operator=(const vlt__ParameterInfo2 &parameterInfo)"),
        COPY(vlt__ComponentInfo, "Called vlt__ComponentInfo::vlt__ComponentInfo(const vlt__ComponentInfo& componentInfo)"),
        COPY(vlt__ComponentInfo2,
             "Called vlt__ComponentInfo2::vlt__ComponentInfo2(const vlt__ComponentInfo2& componentInfo)"),
        ASSIGN(vlt__ComponentInfo2,
               "Called vlt__ComponentInfo2 &vlt__ComponentInfo2::operator=(const vlt__ComponentInfo2 &componentInfo)"),
        COPY(vlt__ValidateParametersInfo,
             "Called vlt__ValidateParametersInfo::vlt__ValidateParametersInfo(const vlt__ValidateParametersInfo&)"),
        ASSIGN(vlt__ValidateParametersInfo,
               "Called vlt__ValidateParametersInfo &vlt__ValidateParametersInfo::operator=(const "
               "vlt__ValidateParametersInfo)"),
        COPY(ParameterInfoArray,
             "Called ParameterInfoArray::ParameterInfoArray(const ParameterInfoArray& parameterInfoArray)"),
        COPY(ParameterInfoArray2,
             "Called ParameterInfoArray2::ParameterInfoArray2(const ParameterInfoArray2& parameterInfoArray)"),
        ASSIGN(ParameterInfoArray2,
               "Called ParameterInfoArray2 &ParameterInfoArray2::operator=(const ParameterInfoArray2 &parameterInfoArray)"),
        COPY(ValidateParametersArray,
             "Called ValidateParametersArray::ValidateParametersArray(const ValidateParametersArray&)"),
        ASSIGN(ValidateParametersArray,
               "Called ValidateParametersArray &ValidateParametersArray::operator=(const ValidateParametersArray&)"),
        COPY(vlt__SQLInfo, "Called vlt__SQLInfo::vlt__SQLInfo(const vlt__SQLInfo& sQLInfo)"),
        ASSIGN(vlt__SQLInfo, "Called vlt__SQLInfo &vlt__SQLInfo::operator=(const vlt__SQLInfo &sQLInfo)"),
        COPY(vlt__SQLLoginResult, "Can't copy a vlt__SQLLoginResult"),
        ASSIGN(vlt__SQLLoginResult, "Can't assign a vlt__SQLLoginResult"),
        COPY(vlt__SQLDSNS, "Called vlt__SQLDSNS::vlt__SQLDSNS(const vlt__SQLDSNS& sQLDSNS)"),
        ASSIGN(vlt__SQLDSNS, "Called vlt__SQLDSNS &vlt__SQLDSNS::operator=(const vlt__SQLDSNS &sQLDSNS)"),
        COPY(vlt__SQLTables, "Called vlt__SQLTables::vlt__SQLTables(const vlt__SQLTables& sQLTables)"),
        ASSIGN(vlt__SQLTables, "Called vlt__SQLTables &vlt__SQLTables::operator=(const vlt__SQLTables &sQLTables)"),
        // This one says "Called" only for the assignment.
        COPY(vlt__SQLTableColumns,
             "vlt__SQLTableColumns::vlt__SQLTableColumns(const vlt__SQLTableColumns& sQLTableColumns)"),
        ASSIGN(vlt__SQLTableColumns,
               "Called vlt__SQLTableColumns &vlt__SQLTableColumns::operator=(const vlt__SQLTableColumns &sQLTableColumns)"),
    };
    for (const Refusal& refusal : refusals) {
        // raised gives the message of the exception, or an empty text when nothing was thrown. A
        // class that begins to allow copying therefore fails here with an empty text, and the
        // label tells which row it was.
        EXPECT_EQ(raised(refusal.copy), refusal.text) << refusal.what;
    }
}

#undef COPY
#undef ASSIGN

TEST(RecordCopy, SomeAssignmentsOnlyFillAnEmptyRecordAndLeaveAFilledOneAsItWas) {
    DataContext context;
    soap* const c = context.get();
    StringArray held;
    // This one array is lent by address to several records below. Comparing addresses then shows
    // whether an assignment touched a member.
    held.soap = c;
    held.Resize(1);
    held.SetValue("kept", 0);

    vlt__JobErrors errors;
    errors.soap_default(c);
    errors.errors = &held;
    vlt__JobErrors otherErrors;
    otherErrors.soap_default(c);
    // The source fills another member than the target does. Had the assignment copied anything
    // before refusing, componentIDs would no longer be null afterwards.
    otherErrors.componentIDs = &held;
    EXPECT_EQ(raised([&] { errors = otherErrors; }), kOnlyUninitialised);
    EXPECT_EQ(errors.errors, &held);
    EXPECT_EQ(errors.componentIDs, nullptr);

    vlt__ServerConfigDetail detail;
    detail.soap_default(c);
    NameValuePairArray pairs;
    detail.configDetail = &pairs;
    // The source is empty this time, so it is the content of the target alone that leads to the
    // refusal. A copy carried out anyway would have set configDetail to null.
    vlt__ServerConfigDetail otherDetail;
    otherDetail.soap_default(c);
    EXPECT_EQ(raised([&] { detail = otherDetail; }), kOnlyUninitialised);
    EXPECT_EQ(detail.configDetail, &pairs);

    // A parameter record counts as filled by its texts and lists, not by its flags.
    vlt__ParameterInfo source;
    source.soap_default(c);
    source.SetName("n");
    vlt__ParameterInfo flagged;
    flagged.soap_default(c);
    // The flag is set to a value other than the reader's default, and the record still counts as
    // empty.
    flagged.required = true;
    // An empty text means that the assignment raised nothing.
    EXPECT_EQ(raised([&] { flagged = source; }), "");
    EXPECT_STREQ(flagged.name, "n");
    EXPECT_STREQ(flagged.help, "");  // a missing text of the source becomes an empty one
    vlt__ParameterInfo named;
    named.soap_default(c);
    // The same source as above is now refused, the difference being that the target holds a text.
    named.SetName("mine");
    EXPECT_EQ(raised([&] { named = source; }), kOnlyUninitialised);
    EXPECT_STREQ(named.name, "mine");

    // The checkpoint status takes no such care: it is replaced.
    vlt__CheckpointStatusData status;
    status.soap_default(c);
    // The target is filled and the source is not, so a null pointer afterwards can only come from
    // a replacement without a check.
    status.componentIDs = &held;
    vlt__CheckpointStatusData otherStatus;
    otherStatus.soap_default(c);
    status = otherStatus;
    EXPECT_EQ(status.componentIDs, nullptr);
}

TEST(RecordCopy, DeepCopiesOfPartlyFilledRecords) {
    DataContext context;
    soap* const c = context.get();
    // Only the texts the source holds are copied.
    vlt__ComponentInfo info;
    info.soap_default(c);
    info.fullName = SoapUtils::CopyString(c, "f");
    vlt__ComponentInfo infoCopy;
    infoCopy.soap_default(c);
    infoCopy = info;
    EXPECT_STREQ(infoCopy.fullName, "f");
    // Equal texts at different addresses: the copy owns a text of its own and does not share the
    // source's pointer.
    EXPECT_NE(infoCopy.fullName, info.fullName);
    // A missing text stays null in this class, unlike in vlt__ParameterInfo, where the copy holds
    // an empty text. Code that reads copied records has to allow for both.
    EXPECT_EQ(infoCopy.description, nullptr);
    EXPECT_EQ(infoCopy.parameters, nullptr);

    // A blocking launch without results has none after the copy; a missing job id becomes empty.
    vlt__BlockingJobData launch;
    launch.soap_default(c);
    launch.status = 4;
    vlt__BlockingJobData launchCopy;
    launchCopy.soap_default(c);
    NameValuePairArray results;
    // The target starts with results so that null afterwards proves they were taken away, and not
    // merely that there was nothing to copy.
    launchCopy.runResults = &results;
    launchCopy = launch;
    EXPECT_EQ(launchCopy.runResults, nullptr);
    EXPECT_STREQ(launchCopy.jobID, "");
    EXPECT_EQ(launchCopy.status, 4);

    // A job list replaces the records it held.
    JobArray jobs;
    jobs.soap = c;
    jobs.Resize(3);
    // Only the job ids are set, to "0", "1" and "2". The other texts stay missing, so the copy
    // shows what becomes of them.
    for (int i = 0; i < 3; ++i) {
        jobs[i].jobID = SoapUtils::CopyString(c, std::to_string(i).c_str());
    }
    JobArray two;
    two.soap = c;
    two.Resize(2);
    two = jobs;
    // The target had room for two records. The test must stop here if it did not grow to three,
    // since the next lines read index 2.
    ASSERT_EQ(two.__size, 3);
    EXPECT_STREQ(two[2].jobID, "2");
    // The missing text has become an empty one, as the job id did in the blocking launch.
    EXPECT_STREQ(two[2].jobHostEndPoint, "");

    // A byte block without bytes empties the target.
    xsd__base64Binary bytes;
    bytes.soap = c;
    // The target gets three bytes first, so there is something to lose. Pointer and size are both
    // checked afterwards, as they have to agree.
    bytes.Resize(3);
    bytes = xsd__base64Binary();
    EXPECT_EQ(bytes.GetData(), nullptr);
    EXPECT_EQ(bytes.GetSize(), 0);
}

// Two sets of values exist for the same members. A record built in code starts as compatible,
// permitted and version -1, while one read from a reply without those elements says unknown, not
// permitted and 0. Code that tests for -1 will therefore not recognise a missing version in a
// reply.
TEST(RecordCopy, ConstructorValuesAreNotWhatAMissingElementReadsAs) {
    vlt__ServerInfo built;
    EXPECT_EQ(built.serverApiVersion, -1);
    EXPECT_EQ(built.versionComparisonEnum, ServerClientSame);
    EXPECT_EQ(built.clientCompatibleEnum, CompatibilityTrue);
    EXPECT_TRUE(built.clientInstallDownloadsPermitted);
    EXPECT_EQ(built.soap, nullptr);
    vlt__ComponentVersion version;
    EXPECT_EQ(version.componentVersion, -1);
    vlt__ValidateParametersInfo validation;
    // Joined with "and", so that all three flags have to be true. The counterpart at the end joins
    // them with "or" and expects false, so that a single true flag fails it.
    EXPECT_TRUE(validation.isValid && validation.isEnabled && validation.legalValuesAreEnforced);

    DataContext context;
    // This record also begins with the constructor's values. The zeros found afterwards show that
    // reading resets the members before it looks at the elements.
    vlt__ServerInfo read;
    ASSERT_EQ(readRecord(context.get(), read, "<record/>"), SOAP_OK);
    EXPECT_EQ(read.serverApiVersion, 0);
    EXPECT_EQ(read.versionComparisonEnum, ServerClientNotChecked);
    EXPECT_EQ(read.clientCompatibleEnum, CompatibilityUnknown);
    EXPECT_FALSE(read.clientInstallDownloadsPermitted);
    vlt__ComponentVersion readVersion;
    // One element is present here and the version is not: the reader's default applies to each
    // missing member by itself, not just to an empty record.
    ASSERT_EQ(readRecord(context.get(), readVersion, "<record><fullName>f</fullName></record>"), SOAP_OK);
    EXPECT_EQ(readVersion.componentVersion, 0);
    vlt__ValidateParametersInfo readValidation;
    ASSERT_EQ(readRecord(context.get(), readValidation, "<record><name>n</name></record>"), SOAP_OK);
    EXPECT_FALSE(readValidation.isValid || readValidation.isEnabled || readValidation.legalValuesAreEnforced);
}

TEST(RecordCopy, TheClassOfAParameterIsReadByItsPosition) {
    struct Case {
        const char* elements;
        const char* className;
        bool required;
    };
    // In the second row the element after type is required, and it is used up as the class. So
    // class_ becomes "true", the value of that element, and the flag required stays false although
    // the text sent true.
    const Case cases[] = {
        // In the written order the element "class" itself is the class.
        {"<name>n</name><help>h</help><type>t</type><class>c</class><required>true</required>", "c", true},
        // Without "class", the element in its place is taken as the class.
        {"<name>n</name><type>t</type><required>true</required><multipleSelect>true</multipleSelect>", "true", false},
        // First or last, "class" is read.
        {"<class>c</class><name>n</name><required>true</required>", "c", true},
    };
    DataContext context;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.elements);
        // A new record for each row, so that no class or flag is carried over from the row before.
        vlt__ParameterInfo parameter;
        ASSERT_EQ(readRecord(context.get(), parameter, std::string("<record>") + row.elements + "</record>"), SOAP_OK);
        EXPECT_STREQ(parameter.class_, row.className);
        EXPECT_EQ(parameter.required, row.required);
        EXPECT_STREQ(parameter.name, "n");
        // The second parameter class goes through the same rows, which holds both readers to the
        // same rule about position.
        vlt__ParameterInfo2 second;
        ASSERT_EQ(readRecord(context.get(), second, std::string("<record>") + row.elements + "</record>"), SOAP_OK);
        EXPECT_STREQ(second.class_, row.className);
    }
}

// A suite of its own, because tests with a fixture cannot share a suite name with the plain tests
// above.
class ReferencedRecordTest : public MessageFixture {};

// The result holds just a reference, so the record has to be copied from the independent element
// into the caller's structure. vlt__ServerInfo refuses to be copied, and the stub has to turn that
// exception into a return code.
TEST_F(ReferencedRecordTest, ARefusedCopyOfAReferencedResultEndsTheCallWithAnErrorCode) {
    transport.reply(envelope(
        "<vlt:CheckQuillonClientVersionResponse><return href=\"#r1\"/></vlt:CheckQuillonClientVersionResponse>"
        "<vlt:ServerInfo id=\"r1\"><serverApiVersion>3</serverApiVersion></vlt:ServerInfo>"));
    vlt__CheckQuillonClientVersionResponse result;
    // Starts as success, so that an exception leaving the stub would fail the check of the code as
    // well as the check of the message.
    int error = SOAP_OK;
    EXPECT_EQ(raised([&] { error = soap_call_vlt__CheckQuillonClientVersion(&context, nullptr, "", text("1"), result); }),
              "");
    EXPECT_EQ(error, SOAP_HREF);

    // A record that copies is filled from its reference.
    transport.reply(envelope(
        "<vlt:GetComponentVersionResponse><return href=\"#r1\"/></vlt:GetComponentVersionResponse>"
        "<vlt:ComponentVersion id=\"r1\"><componentVersion>3</componentVersion><fullName>f</fullName>"
        "</vlt:ComponentVersion>"));
    // The return element carries nothing but its reference. Both values checked below can
    // therefore only have come from the element with the id r1.
    vlt__GetComponentVersionResponse version;
    ASSERT_EQ(soap_call_vlt__GetComponentVersion(&context, nullptr, "", text("s"), text("c"), 3, version), SOAP_OK);
    EXPECT_EQ(version._return.componentVersion, 3);
    EXPECT_STREQ(version._return.fullName, "f");
}

}  // namespace
}  // namespace Farwire2Test
