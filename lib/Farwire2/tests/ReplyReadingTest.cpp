// How replies are read: children in any order and at most once each, unknown children skipped, the
// unnamed results under any name, missing results as null, 0 or false, references resolved, and
// only the response element of the operation accepted.
#include <string>

#include "JobsByReference.h"
#include "MessageFixture.h"

namespace Farwire2Test {
namespace {

// Helpers that keep the request fixed, so that a test varies nothing but the reply. The reply has
// to be set before the stub is called.
class ReplyReadingTest : public MessageFixture {
protected:
    // Sends the same login each time and passes the stub's code through. The session id is handed
    // over by reference, so the caller sees exactly what the stub stored, null included.
    int login(char*& sessionID) {
        return soap_call_vlt__Login(&context, nullptr, "", text("u"), text("p"), text("{qn4} Cadence"), text("1"),
                                    nullptr, sessionID);
    }

    // Puts the given element inside the response element and makes the call. An empty text gives a
    // response without any result.
    int serverInfo(const std::string& returnElement, vlt__CheckQuillonClientVersionResponse& result) {
        transport.reply(envelope("<vlt:CheckQuillonClientVersionResponse>" + returnElement +
                                 "</vlt:CheckQuillonClientVersionResponse>"));
        return soap_call_vlt__CheckQuillonClientVersion(&context, nullptr, "", text("20.1"), result);
    }
};

TEST_F(ReplyReadingTest, LoginTexts) {
    struct Case {
        const char* response;
        int error;
        const char* sessionID;  // null: no text
    };
    // The rows trace the rule for children. Of two sessionID elements the first wins, so s1 stays.
    // An unknown child is skipped with all it contains, so the nested "no" is not found and s3 is.
    // A child from the envelope's own namespace is not skipped but refused, and so is an unknown
    // child marked as one that must be understood.
    const Case cases[] = {
        {"<vlt:LoginResponse><sessionID>s1</sessionID></vlt:LoginResponse>", SOAP_OK, "s1"},
        {"<vlt:LoginResponse><sessionID></sessionID></vlt:LoginResponse>", SOAP_OK, ""},
        {"<vlt:LoginResponse><sessionID xsi:nil=\"true\"/></vlt:LoginResponse>", SOAP_OK, nullptr},
        {"<vlt:LoginResponse/>", SOAP_OK, nullptr},
        {"<vlt:LoginResponse><sessionID>s1</sessionID><sessionID>s2</sessionID></vlt:LoginResponse>", SOAP_OK, "s1"},
        {"<vlt:LoginResponse><x><y>deep</y><sessionID>no</sessionID></x><sessionID>s3</sessionID></vlt:LoginResponse>",
         SOAP_OK, "s3"},
        {"<vlt:LoginResponse><SOAP-ENV:Foo/><sessionID>s4</sessionID></vlt:LoginResponse>", SOAP_TAG_MISMATCH,
         nullptr},
        {"<vlt:LoginResponse><sessionID xsi:type=\"xsd:int\">s5</sessionID></vlt:LoginResponse>", SOAP_OK, "s5"},
        {"<vlt:LoginResponse><sessionID href=\"#_1\"/></vlt:LoginResponse><id id=\"_1\" "
         "xsi:type=\"xsd:string\">s6</id>",
         SOAP_OK, "s6"},
        // Names are compared as they are written: a child whose name differs in case is another child.
        {"<vlt:LoginResponse><SessionID>s8</SessionID></vlt:LoginResponse>", SOAP_OK, nullptr},
        {"<vlt:loginresponse><sessionID>s9</sessionID></vlt:loginresponse>", SOAP_TAG_MISMATCH, nullptr},
        {"<vlt:LoginResponse><x SOAP-ENV:mustUnderstand=\"1\"/><sessionID>s7</sessionID></vlt:LoginResponse>",
         SOAP_MUSTUNDERSTAND, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        transport.reply(envelope(c.response));
        // A value left over from before. The rows that expect null show that the stub clears it,
        // also when the call ends with an error.
        char* sessionID = text("stale");
        EXPECT_EQ(login(sessionID), c.error);
        // Null and empty are different answers: an element without text gives an empty text, while
        // a nil or absent element gives null.
        if (c.sessionID == nullptr) {
            EXPECT_EQ(sessionID, nullptr);
        } else {
            EXPECT_STREQ(sessionID, c.sessionID);
        }
    }
}

TEST_F(ReplyReadingTest, ReturnIsReadUnderAnyNameAndItsChildrenInAnyOrder) {
    vlt__CheckQuillonClientVersionResponse result;
    // The result is called info instead of return, and serverApiVersion comes last. The members
    // are still found, because the children are matched by name and not by order.
    ASSERT_EQ(serverInfo("<info><clientInstallDownloadsPermitted>true</clientInstallDownloadsPermitted>"
                         "<clientCompatibleEnum>CompatibilityFalse</clientCompatibleEnum>"
                         "<versionComparisonEnum>ClientIsNewerThanServer</versionComparisonEnum>"
                         "<serverVersion>20.2</serverVersion><serverApiVersion>9</serverApiVersion></info>",
                         result),
              SOAP_OK);
    EXPECT_EQ(result._return.serverApiVersion, 9);
    EXPECT_STREQ(result._return.serverVersion, "20.2");
    EXPECT_EQ(result._return.versionComparisonEnum, ClientIsNewerThanServer);
    EXPECT_EQ(result._return.clientCompatibleEnum, CompatibilityFalse);
    EXPECT_TRUE(result._return.clientInstallDownloadsPermitted);
}

TEST_F(ReplyReadingTest, AMissingReturnLeavesTheStructureCleared) {
    vlt__CheckQuillonClientVersionResponse result;
    // Values that differ from the reader's defaults, so the checks below prove that the stub
    // resets the structure and does not just leave it alone.
    result._return.serverApiVersion = 5;
    result._return.clientInstallDownloadsPermitted = true;
    ASSERT_EQ(serverInfo("", result), SOAP_OK);
    // The value is 0 and not the constructor's -1, since the clearing uses the reader's defaults.
    EXPECT_EQ(result._return.serverApiVersion, 0);
    EXPECT_EQ(result._return.serverVersion, nullptr);
    EXPECT_EQ(result._return.versionComparisonEnum, ServerClientNotChecked);
    EXPECT_FALSE(result._return.clientInstallDownloadsPermitted);
}

// This result has no fixed element name: the first child is taken whatever it is called, and the
// second must not overwrite it.
TEST_F(ReplyReadingTest, Param7IsReadUnderAnyNameAndOnlyTheFirstCounts) {
    transport.reply(envelope("<vlt:GetVeltraneRootResponse><root>C:\\Veltrane</root><other>x</other>"
                             "</vlt:GetVeltraneRootResponse>"));
    char* root = nullptr;
    ASSERT_EQ(soap_call_vlt__GetVeltraneRoot(&context, nullptr, "", text("s"), root), SOAP_OK);
    EXPECT_STREQ(root, "C:\\Veltrane");
}

TEST_F(ReplyReadingTest, MissingResultsAreNullZeroOrFalse) {
    transport.reply(envelope("<vlt:GetFileInfoResponse/>"));
    // Not zero, so that a result which was simply never written would be noticed.
    int type = 7;
    EXPECT_EQ(soap_call_vlt__GetFileInfo(&context, nullptr, "", text("s"), text("a"), type), SOAP_OK);
    EXPECT_EQ(type, 0);

    // The child says 1, which would read as true. The answer is still false, so this result is
    // looked up by its name, unlike the unnamed one in the test above.
    transport.reply(envelope("<vlt:DoesFileExistResponse><unknown>1</unknown></vlt:DoesFileExistResponse>"));
    bool exists = true;
    EXPECT_EQ(soap_call_vlt__DoesFileExist(&context, nullptr, "", text("s"), text("a"), exists), SOAP_OK);
    EXPECT_FALSE(exists);

    transport.reply(envelope("<vlt:GetMessagesResponse/>"));
    // The array belongs to the caller and the stub fills it through the pointer. Nothing found
    // means size 0 together with a null block.
    StringArray messages;
    EXPECT_EQ(soap_call_vlt__GetMessages(&context, nullptr, "", text("s"), &messages), SOAP_OK);
    EXPECT_EQ(messages.__size, 0);
    EXPECT_EQ(messages.__ptr, nullptr);
}

TEST_F(ReplyReadingTest, ArraysOfPairs) {
    // The second pair has its values before its name, so the order is free inside array items too.
    transport.reply(envelope(
        "<vlt:GetConfigurationSettingsResponse><settings SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\">"
        "<item><name>ROOT</name><values SOAP-ENC:arrayType=\"xsd:string[1]\"><item>C:\\v</item></values></item>"
        "<item><values SOAP-ENC:arrayType=\"xsd:string[2]\"><item>a</item><item>b</item></values><name>X</name></item>"
        "</settings></vlt:GetConfigurationSettingsResponse>"));
    NameValuePairArray settings;
    ASSERT_EQ(soap_call_vlt__GetConfigurationSettings(&context, nullptr, "", &settings), SOAP_OK);
    // The test stops here on a wrong count, because the lines below index the block directly.
    ASSERT_EQ(settings.__size, 2);
    EXPECT_STREQ(settings.__ptr[0].name, "ROOT");
    ASSERT_NE(settings.__ptr[0].values, nullptr);
    EXPECT_STREQ(settings.__ptr[0].values->__ptr[0], "C:\\v");
    EXPECT_STREQ(settings.__ptr[1].name, "X");
    ASSERT_EQ(settings.__ptr[1].values->__size, 2);
    EXPECT_STREQ(settings.__ptr[1].values->__ptr[1], "b");
}

// The items of an array without a count are gathered first and then moved into the array's block.
// A member still waiting for its referenced element at that point is filled when the element
// arrives, every waiting member alike; one whose element never arrives fails the read, and is never
// taken for an object of its own.
TEST_F(ReplyReadingTest, ArrayItemsWithoutACountKeepTheirForwardReferences) {
    // Both items point to the same element v, and the second does so before its name. Neither the
    // settings nor the items give a count, which is what forces the items to be gathered first.
    const std::string settings =
        "<vlt:GetConfigurationSettingsResponse><settings>"
        "<item><name>A</name><values href=\"#v\"/></item><item><values href=\"#v\"/><name>B</name></item>"
        "</settings></vlt:GetConfigurationSettingsResponse>";
    // The referenced element follows the response, so both members are still waiting when the
    // items are moved.
    transport.reply(envelope(settings + "<id id=\"v\" xsi:type=\"SOAP-ENC:Array\" "
                                        "SOAP-ENC:arrayType=\"xsd:string[1]\"><item>1</item></id>"));
    NameValuePairArray pairs;
    ASSERT_EQ(soap_call_vlt__GetConfigurationSettings(&context, nullptr, "", &pairs), SOAP_OK);
    ASSERT_EQ(pairs.__size, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(pairs.__ptr[i].name, i == 0 ? "A" : "B");
        // Checked for both items, since filling just one of the waiting members would leave the
        // other null.
        ASSERT_NE(pairs.__ptr[i].values, nullptr);
        ASSERT_EQ(pairs.__ptr[i].values->__size, 1);
        EXPECT_STREQ(pairs.__ptr[i].values->__ptr[0], "1");
    }

    // The same settings without the element v. The reference can never be resolved, and the call
    // has to report that.
    transport.reply(envelope(settings));
    NameValuePairArray unresolved;
    // Any error will do here; the test does not tie itself to one particular code.
    EXPECT_NE(soap_call_vlt__GetConfigurationSettings(&context, nullptr, "", &unresolved), SOAP_OK);

    // Items that are references themselves are filled where they were moved to.
    transport.reply(envelope("<vlt:GetAllJobsResponse><jobsArray><item href=\"#j1\"/><item href=\"#j2\"/>"
                             "</jobsArray></vlt:GetAllJobsResponse>" +
                             std::string(Farwire2Test::kJobsByReference)));
    JobArray jobs;
    // Here the items themselves are the references. Their records arrive last and have to be
    // written into the block at its final place, not where the items stood while they were
    // gathered.
    ASSERT_EQ(soap_call_vlt__GetAllJobs(&context, nullptr, "", text("s"), text("Q"), 0, &jobs), SOAP_OK);
    ASSERT_EQ(jobs.__size, 2);
    EXPECT_STREQ(jobs[0].jobID, "J1");
    EXPECT_STREQ(jobs[1].jobHostEndPoint, "http://h2/runner");
}

// Multi-reference answers: the result array and each of its records arrive as independent elements
// by reference, the records after the array or before it. Every record reaches the caller whole.
TEST_F(ReplyReadingTest, ArraysAndRecordsByReferenceInEitherOrder) {
    const std::string array = Farwire2Test::kJobArrayByReference;
    const std::string jobs = Farwire2Test::kJobsByReference;
    // The response holds only a reference to the array, which in turn holds only references to its
    // records, so two steps have to be resolved.
    const std::string response = "<vlt:GetAllJobsResponse><jobsArray href=\"#a\"/></vlt:GetAllJobsResponse>";
    const std::string pairs =
        "<id id=\"p\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\">"
        "<item href=\"#n1\"/><item href=\"#n2\"/></id>";
    // Both pairs refer to the same list v, and v stands last in this text. The reference to it
    // therefore points forward in either order of array and records.
    const std::string pairItems =
        "<id id=\"n1\" xsi:type=\"vlt:NameValuePair\"><name>out</name><values href=\"#v\"/></id>"
        "<id id=\"n2\" xsi:type=\"vlt:NameValuePair\"><name>log</name><values href=\"#v\"/></id>"
        "<id id=\"v\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[1]\"><item>1</item></id>";
    const std::string results = "<vlt:GetJobResults2Response><runResults href=\"#p\"/></vlt:GetJobResults2Response>";
    // With the array first its references point forward and wait for their elements. With the
    // records first they point back to elements already read. The two ways must give the same
    // result.
    for (const bool arrayFirst : {true, false}) {
        SCOPED_TRACE(arrayFirst ? "records after the array" : "records before the array");
        transport.reply(envelope(response + (arrayFirst ? array + jobs : jobs + array)));
        JobArray jobArray;
        ASSERT_EQ(soap_call_vlt__GetAllJobs(&context, nullptr, "", text("s"), text("Q"), 0, &jobArray), SOAP_OK);
        // Also guards the indexing below, as the array has to hold both records before either is
        // looked at.
        ASSERT_EQ(jobArray.__size, 2);
        EXPECT_STREQ(jobArray[0].jobID, "J1");
        EXPECT_STREQ(jobArray[0].jobHostEndPoint, "http://h1/runner");
        EXPECT_STREQ(jobArray[1].jobID, "J2");
        EXPECT_STREQ(jobArray[1].jobHostEndPoint, "http://h2/runner");

        transport.reply(envelope(results + (arrayFirst ? pairs + pairItems : pairItems + pairs)));
        NameValuePairArray runResults;
        ASSERT_EQ(soap_call_vlt__GetJobResults2(&context, nullptr, "", text("s"), text("J"), 0, &runResults), SOAP_OK);
        ASSERT_EQ(runResults.__size, 2);
        EXPECT_STREQ(runResults[0].name, "out");
        EXPECT_STREQ(runResults[1].name, "log");
        ASSERT_NE(runResults[1].values, nullptr);
        // The second pair is the one to check, because it is the later of the two that share the
        // list.
        ASSERT_EQ(runResults[1].values->__size, 1);
        EXPECT_STREQ((*runResults[1].values)[0], "1");
    }
}

TEST_F(ReplyReadingTest, OnlyTheEmptyResponseAnswersTheOperationsWithoutResult) {
    struct Case {
        const char* response;
        int error;
    };
    // The call made is DeleteFile, yet a response named after it is refused: operations without a
    // result answer with the shared EmptyResponse. Children inside that element are ignored,
    // nested ones included.
    const Case cases[] = {
        {"<vlt:EmptyResponse/>", SOAP_OK},
        {"<vlt:EmptyResponse><anything><nested>1</nested></anything><more/></vlt:EmptyResponse>", SOAP_OK},
        {"<vlt:SetJobStatusResponse/>", SOAP_TAG_MISMATCH},
        {"<vlt:DeleteFileResponse/>", SOAP_TAG_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        transport.reply(envelope(c.response));
        vlt__EmptyResponse result;
        EXPECT_EQ(soap_call_vlt__DeleteFile(&context, nullptr, "", text("s"), text("a"), result), c.error);
    }
}

// Some operations share one response element, and its name does not follow from the operation's. A
// reply named after the operation itself is a mismatch.
TEST_F(ReplyReadingTest, SharedResponsesAreReadOnlyUnderTheirOwnName) {
    transport.reply(envelope("<vlt:GetServerConfigResponse/>"));
    vlt__ServerConfigResponse config;
    // A mismatch is reported although the element is empty and would have nothing to misread: the
    // name alone decides.
    EXPECT_EQ(soap_call_vlt__GetServerConfig(&context, nullptr, "", text("s"), 0, config), SOAP_TAG_MISMATCH);

    transport.reply(envelope("<vlt:CheckClientTypeCompatibilityResponse/>"));
    vlt__CheckQuillonClientVersionResponse info;
    EXPECT_EQ(soap_call_vlt__CheckClientTypeCompatibility(&context, nullptr, "", text("C"), text("1"), 0, info),
              SOAP_TAG_MISMATCH);

    transport.reply(envelope("<vlt:ServerConfigResponse><return SOAP-ENC:arrayType=\"vlt:ServerConfigDetail[1]\">"
                             "<item><configDetail SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>A</name>"
                             "</item></configDetail></item></return></vlt:ServerConfigResponse>"));
    // The same structure is used again after the refused reply, and it is filled correctly from
    // the one with the shared name.
    ASSERT_EQ(soap_call_vlt__GetServerConfig(&context, nullptr, "", text("s"), 0, config), SOAP_OK);
    ASSERT_EQ(config._return.__size, 1);
    // The inner array is a separate object behind a pointer, so it is checked before it is
    // followed.
    ASSERT_NE(config._return.__ptr[0].configDetail, nullptr);
    EXPECT_STREQ(config._return.__ptr[0].configDetail->__ptr[0].name, "A");
}

TEST_F(ReplyReadingTest, BlockingLaunchRecordUnderAnyNameAndLaterChildrenSkipped) {
    // The record is called data and is the first child, so it is taken. The later child is called
    // return and carries another job id, but it comes too late to count.
    transport.reply(envelope("<vlt:LaunchBlockingJobResponse><data><runResults SOAP-ENC:arrayType="
                             "\"vlt:NameValuePair[1]\"><item><name>out</name></item></runResults>"
                             "<responseFlags>2</responseFlags><status>8</status><jobID>j9</jobID></data>"
                             "<return><jobID>second</jobID></return></vlt:LaunchBlockingJobResponse>"));
    vlt__LaunchBlockingJobResponse result;
    ASSERT_EQ(soap_call_vlt__LaunchBlockingJob(&context, nullptr, "", text("s"), text("P"), nullptr, 10, 0, result),
              SOAP_OK);
    // The id "second" here would mean that the later child had overwritten the record.
    EXPECT_STREQ(result._return.jobID, "j9");
    EXPECT_EQ(result._return.status, 8);
    // The enumeration arrives as the number 2 and is read as the enumerator of that value.
    EXPECT_EQ(result._return.responseFlags, JobHasBeenReleased);
    ASSERT_NE(result._return.runResults, nullptr);
    EXPECT_STREQ(result._return.runResults->__ptr[0].name, "out");
}

// The basic operation has its own request but accepts the response element of the full one. The
// same text is therefore given to both stubs and must be read alike.
TEST_F(ReplyReadingTest, OneJobInformationReplyServesBothOperations) {
    const std::string reply = envelope(
        "<vlt:GetJobInfoResponse><return><info><jobID>j1</jobID><statusState>13</statusState>"
        "<protocolName>P</protocolName><elapsedTime>2.5</elapsedTime>"
        "<startDate>2026-01-02T03:04:05Z</startDate><endDate>2026-01-02T05:04:05+02:00</endDate></info>"
        "<protocolXML>PHAvPg==</protocolXML><runErrors><errors SOAP-ENC:arrayType=\"xsd:string[1]\">"
        "<item>bad</item></errors></runErrors></return></vlt:GetJobInfoResponse>");
    for (int basic = 0; basic < 2; ++basic) {
        SCOPED_TRACE(basic);
        transport.reply(reply);
        // A new structure for each pass, so the second stub cannot pass on what the first one
        // read.
        vlt__GetJobInfoResponse result;
        const int error = basic != 0
                              ? soap_call_vlt__GetBasicJobInfo(&context, nullptr, "", text("s"), text("j1"), result)
                              : soap_call_vlt__GetJobInfo(&context, nullptr, "", text("s"), text("j1"), result);
        ASSERT_EQ(error, SOAP_OK);
        // The parts of this record are separate objects behind pointers, and the test stops before
        // it follows a null one.
        ASSERT_NE(result._return.info, nullptr);
        EXPECT_STREQ(result._return.info->jobID, "j1");
        EXPECT_EQ(result._return.info->statusState, 13);
        EXPECT_DOUBLE_EQ(result._return.info->elapsedTime, 2.5);
        // Date-times are read as seconds since 1970 in UTC, whatever offset they carry.
        EXPECT_EQ(result._return.info->startDate, 1767323045);
        // The end is written as 05:04:05 with an offset of +02:00. Taking off two hours gives
        // 03:04:05 in UTC, the same moment as the start, hence the same number.
        EXPECT_EQ(result._return.info->endDate, 1767323045);
        ASSERT_NE(result._return.protocolXML, nullptr);
        // The decoded block is bytes with a size and not a terminated text, so the string is built
        // from both.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(result._return.protocolXML->__ptr),
                              result._return.protocolXML->__size),
                  "<p/>");
        ASSERT_NE(result._return.runErrors, nullptr);
        EXPECT_STREQ(result._return.runErrors->errors->__ptr[0], "bad");
        // The reply has no runData element, and an absent part stays null.
        EXPECT_EQ(result._return.runData, nullptr);
    }
    // A response named after the basic operation is refused, which shows that the shared name is
    // required and not just tolerated.
    transport.reply(envelope("<vlt:GetBasicJobInfoResponse/>"));
    vlt__GetJobInfoResponse result;
    EXPECT_EQ(soap_call_vlt__GetBasicJobInfo(&context, nullptr, "", text("s"), text("j1"), result), SOAP_TAG_MISMATCH);
}

TEST_F(ReplyReadingTest, JobStatusPassesThrough) {
    transport.reply(envelope("<vlt:GetJobStatusResponse><status>13</status></vlt:GetJobStatusResponse>"));
    int status = 0;
    ASSERT_EQ(soap_call_vlt__GetJobStatus(&context, nullptr, "", text("s"), text("j1"), status), SOAP_OK);
    EXPECT_EQ(status, 13);
    // The variable still holds 13 from the first call. Reading 0 afterwards shows that a missing
    // status does not leave the old one standing.
    transport.reply(envelope("<vlt:GetJobStatusResponse/>"));
    ASSERT_EQ(soap_call_vlt__GetJobStatus(&context, nullptr, "", text("s"), text("j1"), status), SOAP_OK);
    EXPECT_EQ(status, 0);
}

TEST_F(ReplyReadingTest, DateTimesAreWrittenInUtc) {
    vlt__JobInfo info;
    info.soap_default(&context);
    // The same number that the job information test reads from both of its dates. Writing it gives
    // the form with a Z, whatever offset the moment was once read with.
    info.startDate = 1767323045;
    EXPECT_STREQ(soap_dateTime2s(&context, info.startDate), "2026-01-02T03:04:05Z");
}

TEST_F(ReplyReadingTest, TheSqlLoginResultIsTheResponseElementItself) {
    // The members stand directly in the response element, with no result element around them.
    transport.reply(envelope("<vlt:SQLLoginResult><errorMessage>denied</errorMessage><loginResult>false</loginResult>"
                             "</vlt:SQLLoginResult>"));
    vlt__SQLLoginResult result;
    // Set to true beforehand, so that false has to come from the reply and cannot be a value that
    // was left unset.
    result.loginResult = true;
    ASSERT_EQ(soap_call_vlt__TestLogin2(&context, nullptr, "", text("s"), nullptr, result), SOAP_OK);
    EXPECT_FALSE(result.loginResult);
    EXPECT_STREQ(result.errorMessage, "denied");

    transport.reply(envelope("<vlt:TestLogin2Response/>"));
    // Here too the name formed from the operation is not accepted.
    EXPECT_EQ(soap_call_vlt__TestLogin2(&context, nullptr, "", text("s"), nullptr, result), SOAP_TAG_MISMATCH);
}

TEST_F(ReplyReadingTest, LocalJobsCarryTheirHyphenatedNames) {
    // The element names contain hyphens, which C++ names cannot, so the members are written with
    // underscores. The two spellings have to be kept in step by hand when a name changes.
    transport.reply(envelope(
        "<vlt:GetLocalJobsResponse><jobs SOAP-ENC:arrayType=\"vlt:AdminJobDescriptor[1]\"><item>"
        "<m-Pid>42</m-Pid><m-ProtocolName>P</m-ProtocolName><m-StartTimeMS>7</m-StartTimeMS>"
        "<m-LckLinkName>l</m-LckLinkName><m-Client>c</m-Client><m-StartTime>t</m-StartTime>"
        "<m-StartDate>d</m-StartDate><m-UserName>u</m-UserName><m-LogFilePos>9</m-LogFilePos><m-JobID>j</m-JobID>"
        "</item></jobs></vlt:GetLocalJobsResponse>"));
    AdminJobDescriptorArray jobs;
    ASSERT_EQ(soap_call_vlt__GetLocalJobs(&context, nullptr, "", text("s"), &jobs), SOAP_OK);
    ASSERT_EQ(jobs.__size, 1);
    const vlt__AdminJobDescriptor& job = jobs.__ptr[0];
    EXPECT_EQ(job.m_Pid, 42);
    EXPECT_STREQ(job.m_ProtocolName, "P");
    EXPECT_EQ(job.m_StartTimeMS, 7);
    EXPECT_STREQ(job.m_LckLinkName, "l");
    EXPECT_STREQ(job.m_Client, "c");
    EXPECT_STREQ(job.m_StartTime, "t");
    EXPECT_STREQ(job.m_StartDate, "d");
    EXPECT_STREQ(job.m_UserName, "u");
    // The log position is kept as text although it looks like a number, while the process id and
    // the start time in milliseconds are read as numbers.
    EXPECT_STREQ(job.m_LogFilePos, "9");
    EXPECT_STREQ(job.m_JobID, "j");
}

// With a count or without one: the items of a class whose assignment always refuses are still
// read, since they are moved into the array's block rather than assigned.
TEST_F(ReplyReadingTest, ValidationKeepsItsStateBesideTheArray) {
    // The two passes give the array types "[1]" and "[]". The first states its size beforehand,
    // and the second makes the reader count the items itself.
    for (const char* count : {"1", ""}) {
        SCOPED_TRACE(count);
        transport.reply(envelope(
            "<vlt:ValidateParametersResponse><results SOAP-ENC:arrayType=\"vlt:ValidateParametersInfo[" +
            std::string(count) +
            "]\"><item><name>p1</name><isValid>0</isValid><invalidDetails>too big</invalidDetails></item></results>"
            "<validationState>c3Q=</validationState></vlt:ValidateParametersResponse>"));
        vlt__ValidateParametersResponse result;
        ASSERT_EQ(
            soap_call_vlt__ValidateParameters(&context, nullptr, "", text("s"), text("c"), nullptr, nullptr, result),
            SOAP_OK);
        ASSERT_EQ(result._return.__size, 1);
        EXPECT_STREQ(result._return.__ptr[0].name, "p1");
        // The constructor sets this flag to true, so false shows that the value of the reply
        // arrived in the moved item.
        EXPECT_FALSE(result._return.__ptr[0].isValid);
        EXPECT_STREQ(result._return.__ptr[0].invalidDetails, "too big");
        // The state is a child next to the array and not one of its items, so it has a pointer of
        // its own in the response.
        ASSERT_NE(result.validationState, nullptr);
        // Four base64 characters with one padding sign stand for two bytes.
        EXPECT_EQ(result.validationState->__size, 2);
    }
}

TEST_F(ReplyReadingTest, CalculablesByCategoryKeepTheirSpelling) {
    // The element is spelled calculabesByCategory, without the second "l" of the operation's name.
    // The reply has to be written with exactly this spelling, because names are compared letter by
    // letter.
    transport.reply(envelope("<vlt:GetCalculablePropertiesByCategoryResponse><calculabesByCategory SOAP-ENC:arrayType="
                             "\"vlt:NameValuePair[1]\"><item><name>Chem</name></item></calculabesByCategory>"
                             "</vlt:GetCalculablePropertiesByCategoryResponse>"));
    NameValuePairArray byCategory;
    ASSERT_EQ(soap_call_vlt__GetCalculablePropertiesByCategory(&context, nullptr, "", text("s"), &byCategory), SOAP_OK);
    ASSERT_EQ(byCategory.__size, 1);
    EXPECT_STREQ(byCategory.__ptr[0].name, "Chem");
}

}  // namespace
}  // namespace Farwire2Test
