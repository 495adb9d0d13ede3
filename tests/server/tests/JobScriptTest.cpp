// A scripted job as a client polls it, and the state served through the generated stubs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <mutex>
#include <string>
#include <vector>

#include "Client.h"
#include "StandIn/ReportStyles.h"

namespace standintest {
namespace {

TEST(StandInJobs, FollowTheirScriptUntilReleased) {
    standin::Scenario scenario;
    standin::Job job;
    job.id = "J1";
    // GetJobStatus consumes this list one entry per poll, so the four polls below read 12, 2, 2
    // and 6 in turn.
    job.statuses = {12, 2, 2, 6};
    job.results = {{"out", {"1", "2"}}, {"log", {"done"}}};
    job.errors = {"component 3 failed"};
    job.errorLocations = {"J1:3"};
    job.statistics = "stats";
    job.data = "<data/>";
    scenario.jobs["J1"] = job;
    // withSession supplies the session "S1" that the calls below pass as their first argument.
    standin::StandIn server(withSession(scenario));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();

    for (const int expected : {12, 2, 2, 6}) {
        // The status starts at -1, a value the script does not hold, so a call that left it
        // untouched would fail the comparison.
        int status = -1;
        ASSERT_EQ(soap_call_vlt__GetJobStatus(&client.context, endpoint, "", text("S1"), text("J1"), status), SOAP_OK);
        EXPECT_EQ(status, expected);
    }
    NameValuePairArray results;
    ASSERT_EQ(soap_call_vlt__GetJobResults2(&client.context, endpoint, "", text("S1"), text("J1"), 0, &results), SOAP_OK);
    // The sizes are asserted before the arrays are indexed, so a short answer ends the test
    // instead of reading past its end.
    ASSERT_EQ(results.__size, 2);
    EXPECT_STREQ(results.__ptr[0].name, "out");
    ASSERT_EQ(results.__ptr[0].values->__size, 2);
    EXPECT_STREQ(results.__ptr[0].values->__ptr[1], "2");
    EXPECT_STREQ(results.__ptr[1].values->__ptr[0], "done");

    vlt__GetJobErrorsResponse errors;
    ASSERT_EQ(soap_call_vlt__GetJobErrors(&client.context, endpoint, "", text("S1"), text("J1"), errors), SOAP_OK);
    ASSERT_EQ(errors._return.errors->__size, 1);
    EXPECT_STREQ(errors._return.errors->__ptr[0], "component 3 failed");
    // Error texts and their locations come back as two arrays; entry 0 of one belongs to entry 0
    // of the other.
    ASSERT_EQ(errors._return.componentIDs->__size, 1);
    EXPECT_STREQ(errors._return.componentIDs->__ptr[0], "J1:3");
    xsd__base64Binary statistics;
    ASSERT_EQ(soap_call_vlt__GetJobStatistics2(&client.context, endpoint, "", text("S1"), text("J1"), text(""), 0,
                                               &statistics), SOAP_OK);
    // A base64 block is a pointer and a length without a closing zero, so the string must be built
    // from both. The scripted statistics text arrives as it stands, not compressed.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(statistics.__ptr), statistics.__size), "stats");
    xsd__base64Binary data;
    // The scenario gives this job no transfer files by name, so the request for "xml" is answered
    // with the job's data text.
    ASSERT_EQ(soap_call_vlt__GetJobData(&client.context, endpoint, "", text("S1"), text("J1"), text("xml"), &data),
              SOAP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.__ptr), data.__size), "<data/>");

    vlt__EmptyResponse released;
    ASSERT_EQ(soap_call_vlt__ReleaseJob(&client.context, endpoint, "", text("S1"), text("J1"), released), SOAP_OK);
    int status = -1;
    // Releasing the job removes it for the client: the same poll that worked before is now a fault
    // on the sender's side.
    EXPECT_EQ(soap_call_vlt__GetJobStatus(&client.context, endpoint, "", text("S1"), text("J1"), status),
              SOAP_CLI_FAULT);

    const std::vector<standin::HttpRequest> log = server.requests();
    // Four polls, then results, errors, statistics, data and release, and the refused poll make
    // ten. The log therefore keeps calls that ended in a fault as well.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0].operation, "GetJobStatus");
    // Entries 0 to 3 are the polls, so the results call is entry 4 and the release, the fifth call
    // after the polls, is entry 8.
    EXPECT_EQ(log[4].operation, "GetJobResults2");
    EXPECT_EQ(log[8].echo, "<vlt:ReleaseJob><sessionID>S1</sessionID><jobID>J1</jobID></vlt:ReleaseJob>");
    // The first two calls came in over different connections, so the stub did not keep one open
    // between them.
    EXPECT_NE(log[0].connection, log[1].connection);
}

// A job's console file comes from the start position on in pieces of the scripted size; a job held
// at a break stays at status 11 until SetJobStatus (job, 2), then goes on with its script.
TEST(StandInJobs, TheConsoleComesInPiecesAndABreakHoldsUntilResumed) {
    standin::Scenario scenario;
    standin::Job job;
    job.id = "J1";
    // The 11 in the middle is the break. With holdAtBreak set, polling does not move past it,
    // while the 2 before it is consumed as usual.
    job.statuses = {2, 11, 6};
    job.holdAtBreak = true;
    job.console = "0123456789";
    job.consolePiece = 4;
    scenario.jobs["J1"] = job;
    standin::StandIn server(withSession(scenario));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();

    struct Case {
        LONG64 start;
        const char* bytes;
    };
    // With ten characters and pieces of four, start 0 gives "0123" and start 8 only the two that
    // are left. A start at the end (10) or past it (99) is a success with nothing in it, not a
    // fault.
    const Case cases[] = {{0, "0123"}, {8, "89"}, {10, ""}, {99, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        xsd__base64Binary piece;
        ASSERT_EQ(soap_call_vlt__DownloadPartialFileZipped(&client.context, endpoint, "", text("S1"),
                                                           text("DebugInformation/VeltraneConsoleFile.console"),
                                                           text("J1"), c.start, &piece),
                  SOAP_OK);
        // An empty piece is turned into an empty string without touching its pointer.
        const std::string received = piece.__size > 0 ? std::string(reinterpret_cast<char*>(piece.__ptr), piece.__size) : "";
        // Nothing is inflated for an empty piece, since no bytes are no compressed stream; other
        // pieces arrive compressed.
        EXPECT_EQ(received.empty() ? "" : standin::StandIn::inflate(received), c.bytes);
    }
    xsd__base64Binary none;
    // The console is served under its own file name only; another name for the same job is a
    // fault.
    EXPECT_EQ(soap_call_vlt__DownloadPartialFileZipped(&client.context, endpoint, "", text("S1"), text("other/file"),
                                                       text("J1"), 0, &none),
              SOAP_CLI_FAULT);

    // Each call of poll takes one step of the script unless the job is held, so the number and
    // order of the calls below matter. The console downloads above have not moved it: the first
    // poll still reads 2.
    const auto poll = [&] {
        int status = -1;
        EXPECT_EQ(soap_call_vlt__GetJobStatus(&client.context, endpoint, "", text("S1"), text("J1"), status), SOAP_OK);
        return status;
    };
    EXPECT_EQ(poll(), 2);
    EXPECT_EQ(poll(), 11);
    EXPECT_EQ(poll(), 11) << "held at the break";
    vlt__EmptyResponse done;
    // Resuming with status 2 releases the hold but does not put a 2 into the script: the next poll
    // reads 6, the entry after the break.
    ASSERT_EQ(soap_call_vlt__SetJobStatus(&client.context, endpoint, "", text("S1"), text("J1"), 2, done), SOAP_OK);
    EXPECT_EQ(poll(), 6);
}

// A launched echo job answers the parameter values it was launched with.
TEST(StandInJobs, AnEchoJobAnswersTheParametersOfItsLaunch) {
    // The scripted result "x" is there to be replaced: with echo on, the answer holds the launch
    // parameters instead.
    standin::StandIn server(withSession(standin::readScenario(
        R"({"launch": {"id": "template", "statuses": [12, 6], "results": {"x": ["y"]}, "echo": true}})")));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    // The request is built from nested structures that only point at each other: the array at the
    // pair, the pair at the values, the values at this text. All of them are locals of the test,
    // so they outlive the call that reads them.
    char* value = text("42");
    StringArray values;
    values.__ptr = &value;
    values.__size = 1;
    vlt__NameValuePair pair;
    pair.name = text("threshold");
    pair.values = &values;
    NameValuePairArray parameters;
    parameters.__ptr = &pair;
    parameters.__size = 1;
    char* jobID = nullptr;
    ASSERT_EQ(soap_call_vlt__LaunchJob(&client.context, endpoint, "", text("S1"), text(""), text("P"), &parameters,
                                       jobID), SOAP_OK);
    // A launched job does not take the id "template" of its pattern. It gets a number of its own,
    // JOB-1 here and JOB-2 for the next launch, whichever of the two launch operations is used.
    EXPECT_STREQ(jobID, "JOB-1");
    int status = 0;
    ASSERT_EQ(soap_call_vlt__GetJobStatus(&client.context, endpoint, "", text("S1"), jobID, status), SOAP_OK);
    EXPECT_EQ(status, 12);
    NameValuePairArray results;
    ASSERT_EQ(soap_call_vlt__GetJobResults2(&client.context, endpoint, "", text("S1"), jobID, 0, &results), SOAP_OK);
    // A size of one shows that the scripted "x" is not added to the echoed "threshold".
    ASSERT_EQ(results.__size, 1);
    EXPECT_STREQ(results.__ptr[0].name, "threshold");
    EXPECT_STREQ(results.__ptr[0].values->__ptr[0], "42");
    // Another launch is another job; without a launch job in the scenario a launch is a fault.
    ASSERT_EQ(soap_call_vlt__LaunchProtocol(&client.context, endpoint, "", text("S1"), text("P"), nullptr, jobID),
              SOAP_OK);
    EXPECT_STREQ(jobID, "JOB-2");
    standin::StandIn bare(withSession());
    Client other(bare);
    EXPECT_EQ(soap_call_vlt__LaunchProtocol(&other.context, other.endpoint.c_str(), "", text("S1"), text("P"), nullptr,
                                            jobID), SOAP_SVR_FAULT);
}

TEST(StandInState, LoginSessionsSettingsAndMethodsComeFromTheScenario) {
    standin::StandIn server(standin::readScenario(R"({
        "users": [{"name": "u", "password": "p", "session": "S1", "properties": {"key": "S1", "username": "u"}}],
        "settings": {"RUNNERENDPOINT": "{self}/vlt/runner"},
        "methods": "0;Login;ListMethods",
        "replies": {"GetVeltraneRoot": "<vlt:GetVeltraneRootResponse><_param_7>/srv</_param_7></vlt:GetVeltraneRootResponse>"}
    })"));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();

    char* session = nullptr;
    ASSERT_EQ(soap_call_vlt__Login(&client.context, endpoint, "", text("u"), text("p"), text("t"), text("1"), nullptr,
                                   session), SOAP_OK);
    EXPECT_STREQ(session, "S1");
    // A wrong password is the caller's fault, unlike the operation without a script at the end of
    // this test, which is the server's.
    EXPECT_EQ(soap_call_vlt__Login(&client.context, endpoint, "", text("u"), text("wrong"), text("t"), text("1"),
                                   nullptr, session), SOAP_CLI_FAULT);

    NameValuePairArray properties;
    ASSERT_EQ(soap_call_vlt__GetValidSessionID2(&client.context, endpoint, "", text("S1"), text("t"), text("1"),
                                                text("m"), nullptr, &properties), SOAP_OK);
    // Properties keep the order of the scenario, "key" before "username", which is why the name
    // can be checked at index 1.
    ASSERT_EQ(properties.__size, 2);
    EXPECT_STREQ(properties.__ptr[1].name, "username");

    int error = 0;
    // The settings arrive as name=value pairs, each closed by a semicolon, with {self} already
    // replaced by the address of this server.
    EXPECT_EQ(client.settings(error), "RUNNERENDPOINT=" + server.url("/vlt/runner") + ";");
    EXPECT_EQ(error, SOAP_OK);

    char* methods = nullptr;
    ASSERT_EQ(soap_call_vlt__ListMethods(&client.context, endpoint, "", text("S1"), methods), SOAP_OK);
    // The method list is one text that is passed through whole; its semicolons are not taken
    // apart.
    EXPECT_STREQ(methods, "0;Login;ListMethods");

    char* root = nullptr;
    ASSERT_EQ(soap_call_vlt__GetVeltraneRoot(&client.context, endpoint, "", text("S1"), root), SOAP_OK);
    // The stub finds "/srv" inside the canned XML, so the element names in that reply have to
    // match what the stub reads.
    EXPECT_STREQ(root, "/srv");
    // An operation the scenario says nothing of is a server fault, not an empty answer.
    char* url = nullptr;
    EXPECT_EQ(soap_call_vlt__GetEndpoint2(&client.context, endpoint, "", text("S1"), text("X"), 0, url), SOAP_SVR_FAULT);
}

// Bytes in the zlib framing that zipped payloads travel in.
std::string zippedText(const std::string& content) {
    // The buffer must hold the worst case, because compress fails when its output does not fit. It
    // also writes the true length back into size, which the resize below relies on.
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
             static_cast<uLong>(content.size()));
    packed.resize(size);
    return packed;
}

// An echo job launched from a zipped protocol answers the values of the protocol's own top-level
// parameters (one value, several values), not those of the components inside it.
TEST(StandInJobs, AnEchoJobFromXmlAnswersTheProtocolsTopLevelValues) {
    standin::StandIn server(
        withSession(standin::readScenario(R"({"launch": {"id": "template", "statuses": [6], "echo": true}})")));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    // The component "P" lies directly in the document and "inner" lies within a nested protocol
    // element, so "hidden" must not show up in the answer. The value with the bytes C3 A9 checks
    // that UTF-8 text survives the way there and back.
    const std::string protocol =
        "<vlt:data object=\"Veltrane.Protocol.1\"><vlt:component name=\"P\">"
        "<vlt:arg name=\"threshold\" multi=\"false\"><vlt:value>42</vlt:value></vlt:arg>"
        "<vlt:arg name=\"files\"><vlt:value>a.txt</vlt:value><vlt:value>b\xC3\xA9.txt</vlt:value></vlt:arg>"
        "</vlt:component><vlt:protocol><vlt:component name=\"inner\">"
        "<vlt:arg name=\"hidden\" multi=\"false\"><vlt:value>no</vlt:value></vlt:arg></vlt:component>"
        "</vlt:protocol></vlt:data>";
    std::string zippedProtocol = zippedText(protocol);
    std::string zippedGlobal = zippedText("<vlt:data/>");
    xsd__base64Binary protocolBlock = blockOf(zippedProtocol);
    xsd__base64Binary globalBlock = blockOf(zippedGlobal);
    char* jobID = nullptr;
    ASSERT_EQ(soap_call_vlt__LaunchJobFromXML(&client.context, endpoint, "", text("S1"), text("run-1"), &protocolBlock,
                                              &globalBlock, jobID), SOAP_OK)
        << (client.context.fault != nullptr ? client.context.fault->faultstring : "");
    // This launch takes the id its caller names, "run-1", where LaunchJob numbers its jobs itself.
    EXPECT_STREQ(jobID, "run-1");
    // The log keeps both blocks already inflated, in the order of the call's arguments: the
    // protocol first, the globals second.
    EXPECT_EQ(server.requests().back().payloads, (std::vector<std::string>{protocol, "<vlt:data/>"}));
    NameValuePairArray results;
    ASSERT_EQ(soap_call_vlt__GetJobResults2(&client.context, endpoint, "", text("S1"), jobID, 0, &results), SOAP_OK);
    // The whole result is flattened into one text, so a single comparison covers names, values,
    // their order and their number. One extra or missing parameter changes the text.
    std::string answered;
    for (int i = 0; i < results.__size; ++i) {
        answered += std::string(results.__ptr[i].name) + "=";
        for (int v = 0; v < results.__ptr[i].values->__size; ++v) {
            answered += std::string(v > 0 ? "|" : "") + results.__ptr[i].values->__ptr[v];
        }
        answered += ";";
    }
    EXPECT_EQ(answered, "threshold=42;files=a.txt|b\xC3\xA9.txt;");

    // A damaged stream and a document that is no protocol are the sender's faults, and start nothing.
    struct Case {
        // The bytes are kept in a std::string because compressed data can hold zero bytes, at
        // which a plain C string would end.
        std::string bytes;
        const char* fault;
    } cases[] = {
        {zippedProtocol.substr(0, zippedProtocol.size() / 2), "The compressed data is damaged"},
        {zippedText("<vlt:data><unclosed"), "The protocol cannot be read"},
    };
    for (Case& c : cases) {
        xsd__base64Binary bad = blockOf(c.bytes);
        // The globals block is the sound one from above, so the fault can only come from the
        // protocol block. The two texts tell a stream that cannot be inflated from one that
        // inflates to unreadable XML.
        EXPECT_EQ(soap_call_vlt__LaunchJobFromXML(&client.context, endpoint, "", text("S1"), text("bad"), &bad,
                                                  &globalBlock, jobID), SOAP_CLI_FAULT);
        EXPECT_STREQ(client.context.fault->faultstring, c.fault);
    }
    // The id "bad" was named in both refused launches, so a job registered before the protocol was
    // checked would be found here.
    EXPECT_EQ(server.scenario().jobs.count("bad"), 0u);
}

// Bytes in the gzip framing that the clients' compressor writes.
std::string gzippedText(const std::string& content) {
    // The zeroed structure leaves the allocator fields null, which makes zlib use its default
    // ones.
    z_stream stream{};
    // Adding 16 to the window size of 15 bits makes zlib write a gzip header and trailer instead
    // of its own framing.
    deflateInit2(&stream, 5, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because its answer depends on the chosen settings.
    // With room for the worst case, one deflate call with Z_FINISH completes the stream.
    std::string packed(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    // zlib declares its input pointer without const but does not write through it, so casting the
    // const away does not alter content.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    // total_out is the number of bytes really written; the rest of the worst-case buffer is cut
    // off.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// Uploads come in the gzip framing the clients write (or the zlib framing of earlier callers);
// downloads go out in the gzip framing the clients read.
TEST(StandInState, ZippedFilesTravelBothWaysAndTheLogKeepsThePayload) {
    standin::StandIn server(withSession());
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    const std::string content(5000, 'z');
    // Both framings go through the same steps and to the same path, so in the second round the
    // upload is accepted although up/z is already there.
    for (std::string packed : {gzippedText(content), zippedText(content)}) {
        xsd__base64Binary data = blockOf(packed);
        vlt__EmptyResponse done;
        ASSERT_EQ(soap_call_vlt__UploadFileZipped(&client.context, endpoint, "", text("S1"), text("up/z"), &data,
                                                  false, done), SOAP_OK);
        ASSERT_EQ(server.requests().back().payloads.size(), 1u);
        // The log holds the inflated content and not the bytes sent, which is why one expected
        // value serves both framings.
        EXPECT_EQ(server.requests().back().payloads[0], content);

        xsd__base64Binary back;
        ASSERT_EQ(soap_call_vlt__DownloadFileZipped(&client.context, endpoint, "", text("S1"), text("up/z"), &back),
                  SOAP_OK);
        const std::string received(reinterpret_cast<char*>(back.__ptr), back.__size);
        // The bytes 1f 8b open a gzip stream. They are expected in both rounds, so the download
        // does not repeat the framing of the upload.
        EXPECT_EQ(received.substr(0, 2), "\x1f\x8b");
        EXPECT_EQ(standin::StandIn::inflate(received), content);

        // A cut stream is refused, and nothing is stored.
        data.__size /= 2;
        EXPECT_EQ(soap_call_vlt__UploadFileZipped(&client.context, endpoint, "", text("S1"), text("up/cut"), &data,
                                                  false, done), SOAP_CLI_FAULT);
        // The cut upload went to a path of its own, so a partly inflated file stored before the
        // fault would be seen here.
        EXPECT_EQ(server.scenario().files.count("up/cut"), 0u);
    }
}

// The file tree operations work on the scenario's files; a folder is there while a file lies under it.
TEST(StandInState, TheFileTreeFollowsItsOperations) {
    standin::StandIn server(withSession(standin::readScenario(R"({"files": {"d/a.txt": "abc", "d/sub/b.txt": "b"}})")));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    soap* c = &client.context;
    // Turns a folder listing into one text: each entry is its name, a slash if it is a folder, a
    // colon, its size and a semicolon. A refused call gives "fault: " and the reason, so callers
    // can compare both outcomes in the same way.
    auto contents = [&](const char* folder) {
        FileDataArray entries;
        std::string out;
        if (soap_call_vlt__GetFolderContents(c, endpoint, "", text("S1"), text(folder), &entries) != SOAP_OK) {
            return std::string("fault: ") + c->fault->faultstring;
        }
        for (int i = 0; i < entries.__size; ++i) {
            out += std::string(entries.__ptr[i].name) + (entries.__ptr[i].isFolder ? "/" : "") + ":" +
                   entries.__ptr[i].size + ";";
        }
        return out;
    };
    auto exists = [&](const char* path) {
        bool result = false;
        EXPECT_EQ(soap_call_vlt__DoesFileExist(c, endpoint, "", text("S1"), text(path), result), SOAP_OK);
        return result;
    };
    vlt__EmptyResponse done;
    // Only direct children are listed. The file d/sub/b.txt shows up as the folder "sub" with size
    // 0, and a.txt has size 3 for "abc".
    EXPECT_EQ(contents("d"), "a.txt:3;sub/:0;");
    EXPECT_TRUE(exists("d/a.txt"));
    EXPECT_TRUE(exists("d/sub"));
    // "d/s" is the beginning of "d/sub" but no whole path element, so a bare prefix match would
    // wrongly find it.
    EXPECT_FALSE(exists("d/s"));
    // The steps build on each other: c.txt is copied into d/sub before b.txt is moved out, so the
    // folder still has a file under it. The copy also has to come before a.txt is deleted.
    EXPECT_EQ(soap_call_vlt__CopyFile(c, endpoint, "", text("S1"), text("d/a.txt"), text("d/sub/c.txt"), done), SOAP_OK);
    EXPECT_EQ(soap_call_vlt__MoveFile(c, endpoint, "", text("S1"), text("d/sub/b.txt"), text("e/b.txt"), done), SOAP_OK);
    EXPECT_EQ(soap_call_vlt__CreateFile(c, endpoint, "", text("S1"), text("d/new.txt"), done), SOAP_OK);
    EXPECT_EQ(soap_call_vlt__DeleteFile(c, endpoint, "", text("S1"), text("d/a.txt"), done), SOAP_OK);
    // a.txt is gone, the created file is empty and "sub" remains thanks to c.txt.
    EXPECT_EQ(contents("d"), "new.txt:0;sub/:0;");
    EXPECT_EQ(contents("d/sub"), "c.txt:3;");
    auto fileText = [&](const char* path) {
        // The scenario is shared with the server, so it is read under its state lock. The text is
        // returned as a copy, which stays valid once the lock is released.
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().files.at(path);
    };
    EXPECT_EQ(fileText("e/b.txt"), "b");
    // Nothing is overwritten or found that is not there.
    EXPECT_EQ(soap_call_vlt__CopyFile(c, endpoint, "", text("S1"), text("e/b.txt"), text("d/sub/c.txt"), done),
              SOAP_CLI_FAULT);
    // The refused copy has left its target alone: c.txt still holds the "abc" it got from a.txt
    // and not the "b" of e/b.txt.
    EXPECT_EQ(fileText("d/sub/c.txt"), "abc");
    // d/a.txt was deleted above, so moving it and deleting it again both meet a missing file.
    EXPECT_EQ(soap_call_vlt__MoveFile(c, endpoint, "", text("S1"), text("d/a.txt"), text("d/z.txt"), done),
              SOAP_CLI_FAULT);
    EXPECT_EQ(soap_call_vlt__DeleteFile(c, endpoint, "", text("S1"), text("d/a.txt"), done), SOAP_CLI_FAULT);
    // No file lies under "nowhere", so there is no such folder, and the listing is a fault rather
    // than an empty list.
    EXPECT_EQ(contents("nowhere"), "fault: Folder not found");
}

TEST(StandInState, BadScenariosAreRefusedWithTheReason) {
    // In turn: a value of the wrong type, a job without an id, a key the reader does not know, and
    // JSON that ends too early.
    for (const char* json : {"{\"users\": 3}", "{\"jobs\": [{\"statuses\": [1]}]}", "{\"unknown\": 1}", "{\"users\": ["}) {
        EXPECT_THROW(standin::readScenario(json), std::runtime_error) << json;
    }
    const char* const numbersAndLists[] = {
        R"({"jobs": [{"id": "J", "statuses": [1.5]}]})",                  // a status is a whole number
        R"({"jobs": [{"id": "J", "statuses": [1e300]}]})",                // ... that fits a status
        R"({"launch": {"id": "t", "blockingAnswerAfter": -1}})",          // a count is not negative
        R"({"launch": {"id": "t", "blockingAnswerAfter": 1e12}})",        // ... nor past any script
        R"({"jobs": [{"id": "J", "statusStatistics": "yes"}]})",          // a switch is true or false
        R"({"jobs": [{"id": "J", "componentStatistics": ["<a/>"]}]})",    // the figures are one text
        R"({"lastModified": 1e300})",                                     // the stamp fits a number
        R"({"sessionLists": {"u": ["staff"]}})",                          // a user's lists are named
        R"({"sessionLists": {"u": {"permission": "Platform/X"}}})",       // a list is a list of texts
        R"({"sessionLists": ["u"]})",                                     // lists are kept by user
    };
    for (const char* json : numbersAndLists) {
        // Each entry is valid JSON, so the refusal comes from the check of its values and not from
        // the parser. The text is printed on failure to show which entry was let through.
        EXPECT_THROW(standin::readScenario(json), std::runtime_error) << json;
    }
}

// A job of the scenario file answers its scripted statuses as statistics, with the component
// figures given, whether it stands in "jobs" or is the launch's; a blocking launch answers after
// the statuses it is told and GetJobStatus goes on with the rest.
TEST(StandInJobs, ScenarioJobsAnswerStatisticsAndABlockingLaunchAnswersWhileTheJobRuns) {
    standin::StandIn server(withSession(standin::readScenario(R"({
        "jobs": [{"id": "J1", "statuses": [2, 6], "statusStatistics": true,
                  "componentStatistics": "<vlt:propval name=\"C0\" lVal=\"5\"/>"}],
        "launch": {"id": "template", "statuses": [12, 2, 2, 6], "statusStatistics": true,
                   "componentStatistics": "<vlt:propval name=\"C1\" lVal=\"7\"/>", "blockingAnswerAfter": 2}
    })")));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    // Here the statistics come as a compressed document built from the job's status, so they are
    // inflated first. Each call also moves the job's script on by one status.
    const auto statistics = [&](char* job) {
        xsd__base64Binary bytes;
        EXPECT_EQ(soap_call_vlt__GetJobStatistics2(&client.context, endpoint, "", text("S1"), job, text(""), 0, &bytes),
                  SOAP_OK);
        return standin::StandIn::inflate(std::string(reinterpret_cast<char*>(bytes.__ptr), bytes.__size));
    };
    // Three calls meet a script of two statuses: 2, 6, and 6 again, because the last status is
    // repeated once the script is used up.
    for (const char* status : {"lVal=\"2\"", "lVal=\"6\"", "lVal=\"6\""}) {
        const std::string answer = statistics(text("J1"));
        EXPECT_NE(answer.find(std::string("<vlt:propval name=\"JobInfoStatus\" ") + status + "/>"), std::string::npos)
            << status << "\n" << answer;
        // The scripted component figures are part of each answer, whatever the status is.
        EXPECT_NE(answer.find("<vlt:propval name=\"C0\" lVal=\"5\"/>"), std::string::npos) << answer;
    }

    vlt__LaunchBlockingJobResponse launched;
    ASSERT_EQ(soap_call_vlt__LaunchBlockingJob(&client.context, endpoint, "", text("S1"), text("P"), nullptr, 1000, 0,
                                               launched),
              SOAP_OK);
    // The launch uses up two of the four statuses, 12 and 2, and reports the second. That is not
    // an end status, so the flags say that the job is still running.
    EXPECT_EQ(launched._return.status, 2);
    EXPECT_EQ(launched._return.responseFlags, 1) << "still running when the launch answered";
    char* job = launched._return.jobID;
    // Statistics and GetJobStatus share one position in the script. With 12 and 2 gone, this call
    // takes the remaining 2 and leaves the 6 for the poll below.
    const std::string next = statistics(job);
    EXPECT_NE(next.find("<vlt:propval name=\"JobInfoStatus\" lVal=\"2\"/>"), std::string::npos) << next;
    EXPECT_NE(next.find("<vlt:propval name=\"C1\" lVal=\"7\"/>"), std::string::npos) << next;
    int status = -1;
    ASSERT_EQ(soap_call_vlt__GetJobStatus(&client.context, endpoint, "", text("S1"), job, status), SOAP_OK);
    EXPECT_EQ(status, 6);
}

// A job's information document holds the sections asked for (none asked: all), one job at a time
// or a list of them in one call, in the order of the ids.
TEST(StandInJobs, JobInformationHoldsTheSectionsAskedFor) {
    standin::Scenario scenario;
    // Both jobs are alike except for their ids, so one row of expected names fits either of them,
    // and only the id tells which job a document describes.
    for (const char* id : {"J1", "J2"}) {
        // Indexing the map creates the entry, and the reference fills it in place.
        standin::Job& job = scenario.jobs[id];
        job.id = id;
        job.statuses = {6};
        job.infoFromResults = true;
        job.startTime = 1600000000;
        job.results = {{"Rows", {"3"}}};
        job.protocolXml = "<protocol/>";
        job.infoStatistics = "<vlt:propval name=\"JobInfoElapsedTime\" lVal=\"42\"/>";
    }
    standin::StandIn server(withSession(scenario));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    const auto document = [](const xsd__base64Binary& bytes) {
        return standin::StandIn::inflate(std::string(reinterpret_cast<char*>(bytes.__ptr), bytes.__size));
    };
    // Which of the document's properties it names, in order.
    const auto names = [](const std::string& text) {
        std::string found;
        // The result follows the order of this list and not the order within the document, so the
        // expected texts in the rows below must name the properties in this order too.
        for (const char* name : {"JobInfoJobID", "JobInfoProtocolName", "JobInfoStatus", "JobInfoStartTime",
                                 "JobResultsXML", "JobProtocolXML", "JobInfoElapsedTime"}) {
            // The closing quote is part of the search, so a longer property name that merely
            // starts the same way does not count.
            if (text.find(std::string("name=\"") + name + "\"") != std::string::npos) {
                found += std::string(found.empty() ? "" : " ") + name;
            }
        }
        return found;
    };
    // The job id and the status are in each row, whichever sections were asked for; a section only
    // adds properties to these two.
    const struct {
        std::vector<const char*> sections;
        const char* names;
    } rows[] = {
        // The jobs pane's refresh of its whole list: the id and the status.
        {{"JobStatus", "JobAccess"}, "JobInfoJobID JobInfoStatus"},
        // Its refresh of one job's results.
        {{"JobInfo", "JobResults", "JobAccess"},
         "JobInfoJobID JobInfoProtocolName JobInfoStatus JobInfoStartTime JobResultsXML JobInfoElapsedTime"},
        {{"JobProtocol"}, "JobInfoJobID JobInfoStatus JobProtocolXML"},
        {{"JobStats"}, "JobInfoJobID JobInfoStatus JobInfoElapsedTime"},
        // None asked: everything.
        {{}, "JobInfoJobID JobInfoProtocolName JobInfoStatus JobInfoStartTime JobResultsXML JobProtocolXML "
             "JobInfoElapsedTime"},
    };
    for (const auto& row : rows) {
        StringArray sections;
        // The array type wants pointers to writable text, while the rows hold string constants.
        // The cast only satisfies the type. The last row has no sections and is sent with size 0.
        sections.__ptr = const_cast<char**>(row.sections.data());
        sections.__size = static_cast<int>(row.sections.size());
        xsd__base64Binary one;
        ASSERT_EQ(soap_call_vlt__GetJobInfoEx(&client.context, endpoint, "", text("S1"), text("J2"), &sections, &one),
                  SOAP_OK);
        EXPECT_EQ(names(document(one)), row.names) << row.names;

        // The ids are given against their sorted order. An answer in the order of the scenario's
        // map would put J1 first and fail the two checks on the ids below.
        char* ids[] = {text("J2"), text("J1")};
        StringArray jobs;
        jobs.__ptr = ids;
        jobs.__size = 2;
        Base64BinaryArray listed;
        ASSERT_EQ(soap_call_vlt__GetJobInfoExForJobList(&client.context, endpoint, "", text("S1"), &jobs, &sections,
                                                        &listed),
                  SOAP_OK);
        ASSERT_EQ(listed.__size, 2);
        // The second document belongs to J1 and the single call above asked for J2, so both jobs
        // and both operations are held to the same row.
        EXPECT_EQ(names(document(listed.__ptr[1])), row.names) << row.names;
        EXPECT_NE(document(listed.__ptr[0]).find(">J2<"), std::string::npos);
        EXPECT_NE(document(listed.__ptr[1]).find(">J1<"), std::string::npos);
    }
    // One unknown id makes the whole list a fault, although J1 before it is known; no partial list
    // is answered.
    char* unknown[] = {text("J1"), text("none")};
    StringArray jobs;
    jobs.__ptr = unknown;
    jobs.__size = 2;
    Base64BinaryArray listed;
    EXPECT_EQ(soap_call_vlt__GetJobInfoExForJobList(&client.context, endpoint, "", text("S1"), &jobs, nullptr, &listed),
              SOAP_CLI_FAULT);
}

// What a scenario file scripts beside jobs: a blocking launch whose parameter holds a marked text
// gets the job scripted for that text, another the path's own; a job's information names its
// protocol; data objects name the stand-in's own address; web pages, scheduled tasks and the report
// styles are served.
TEST(StandInJobs, AScenarioFileScriptsTextMatchedLaunchesPagesTasksAndJobInformation) {
    standin::StandIn server(withSession(standin::readScenario(R"({
        "protocolJobs": {"Engine": {"statuses": [6], "results": {"Result": ["ActionAllowed"]}},
                         "Engine|~Legacy": {"statuses": [6], "results": {"Result": ["ActionDenied"]}}},
        "jobs": [{"id": "J7", "statuses": [6], "infoFromResults": true, "protocolName": "Sales Summary",
                  "startTime": 1767139200, "results": {"Rows": ["128"]}, "checkpoints": {"CP": 9}}],
        "dataObjects": {"HelpConfiguration": "<base>{self}/help/</base>"},
        "webPages": {"/help/index.html": {"body": "<html>help</html>", "headers": {"X-Page": "1"}}},
        "schedulerTasks": {"u": ["<qn:TaskName>Nightly</qn:TaskName>"]},
        "reportStyles": true
    })")));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    // Launches the path "Engine" with the given XML as its only parameter and returns the first
    // value of the first result, which tells which scripted job was chosen.
    const auto launch = [&](const char* xml) {
        char* value = text(xml);
        StringArray values;
        values.__ptr = &value;
        values.__size = 1;
        vlt__NameValuePair pair;
        pair.name = text("ValidationXML");
        pair.values = &values;
        NameValuePairArray parameters;
        parameters.__ptr = &pair;
        parameters.__size = 1;
        vlt__LaunchBlockingJobResponse launched;
        EXPECT_EQ(soap_call_vlt__LaunchBlockingJob(&client.context, endpoint, "", text("S1"), text("Engine"), &parameters,
                                                   1000, 0, launched),
                  SOAP_OK);
        return std::string(launched._return.runResults->__ptr[0].values->__ptr[0]);
    };
    // The key "Engine|~Legacy" is the path, a mark and the text to look for. "Legacy Reader"
    // contains that text and gets its job; "Reader" does not and falls back to the job of plain
    // "Engine".
    EXPECT_EQ(launch("<component name=\"Legacy Reader\"/>"), "ActionDenied");
    EXPECT_EQ(launch("<component name=\"Reader\"/>"), "ActionAllowed");

    // The description array is left empty, which asks for all sections, so the protocol name and
    // the start time are both in the document.
    StringArray description;
    xsd__base64Binary information;
    ASSERT_EQ(soap_call_vlt__GetJobInfoEx(&client.context, endpoint, "", text("S1"), text("J7"), &description, &information),
              SOAP_OK);
    const std::string document =
        standin::StandIn::inflate(std::string(reinterpret_cast<char*>(information.__ptr), information.__size));
    EXPECT_NE(document.find("<vlt:propval name=\"JobInfoProtocolName\">Sales Summary</vlt:propval>"), std::string::npos)
        << document;
    // The start time is carried as a number in the lVal attribute, while the protocol name above
    // is the text of its element.
    EXPECT_NE(document.find("<vlt:propval name=\"JobInfoStartTime\" lVal=\"1767139200\"/>"), std::string::npos) << document;

    xsd__base64Binary object;
    ASSERT_EQ(soap_call_vlt__GetDataObject(&client.context, endpoint, "", text("S1"), text("HelpConfiguration"), &object),
              SOAP_OK);
    // The address is filled in when the object is served, so it carries the port this server
    // really listens on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(object.__ptr), object.__size), "<base>" + server.url("/help/") + "</base>");

    // The guard lasts until the end of the test. It is taken after the last call, and from here on
    // the state is only read.
    std::lock_guard<std::mutex> guard(server.stateLock());
    const standin::Scenario& scenario = server.scenario();
    ASSERT_EQ(scenario.webPages.count("/help/index.html"), 1u);
    // The scenario gives the page no content type, so text/html is what the reader falls back to.
    EXPECT_EQ(scenario.webPages.at("/help/index.html").contentType, "text/html");
    EXPECT_EQ(scenario.webPages.at("/help/index.html").headers,
              (std::vector<std::pair<std::string, std::string>>{{"X-Page", "1"}}));
    EXPECT_EQ(scenario.designer.schedulerTasks.at("u"), std::vector<std::string>{"<qn:TaskName>Nightly</qn:TaskName>"});
    EXPECT_EQ(scenario.jobs.at("J7").checkpoints, (std::vector<std::pair<std::string, int>>{{"CP", 9}}));
    // The switch "reportStyles" puts the stylesheet among the database components under its fixed
    // path, without the scenario listing it there.
    EXPECT_EQ(scenario.database.components.count(standin::kReportStylesheetPath), 1u);
}

}  // namespace
}  // namespace standintest

namespace standintest {
namespace {

// The transfer files of a job by name, what the client writes back, its status changes, and a file
// at an address of its own.
TEST(StandInJobs, TransferFilesByNameStatusChangesAndAddresses) {
    standin::StandIn server(withSession(standin::readScenario(
        R"({"jobs": [{"id": "J1", "statuses": [3, 2], "transfers": {"Component": "<c/>"}}],
            "addresses": {"/files/a.txt": "alpha"}})")));
    Client client(server);
    const char* endpoint = client.endpoint.c_str();
    int status = -1;
    // The first scripted status is 3, read before the client exchanges files by name.
    ASSERT_EQ(soap_call_vlt__GetJobStatus(&client.context, endpoint, "", text("S1"), text("J1"), status), SOAP_OK);
    EXPECT_EQ(status, 3);
    xsd__base64Binary data;
    ASSERT_EQ(soap_call_vlt__GetJobData(&client.context, endpoint, "", text("S1"), text("J1"), text("Component"), &data),
              SOAP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.__ptr), data.__size), "<c/>");
    // Only "Component" is scripted, so another transfer name is a fault even though the job itself
    // exists.
    EXPECT_EQ(soap_call_vlt__GetJobData(&client.context, endpoint, "", text("S1"), text("J1"), text("Globals"), &data),
              SOAP_CLI_FAULT);

    std::string errors = "<errors/>";
    xsd__base64Binary block = blockOf(errors);
    vlt__EmptyResponse empty;
    ASSERT_EQ(soap_call_vlt__PutJobData(&client.context, endpoint, "", text("S1"), text("J1"), text("Errors"), &block,
                                        empty),
              SOAP_OK);
    // What the client has put under a name can be fetched under that name at once, although the
    // scenario did not script "Errors".
    ASSERT_EQ(soap_call_vlt__GetJobData(&client.context, endpoint, "", text("S1"), text("J1"), text("Errors"), &data),
              SOAP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.__ptr), data.__size), "<errors/>");
    ASSERT_EQ(soap_call_vlt__SetJobStatus(&client.context, endpoint, "", text("S1"), text("J1"), 2, empty), SOAP_OK);
    // J2 is not in the scenario, so changing its status is refused as the sender's fault.
    EXPECT_EQ(soap_call_vlt__SetJobStatus(&client.context, endpoint, "", text("S1"), text("J2"), 2, empty),
              SOAP_CLI_FAULT);
    {
        // The inner block limits the lock to these checks of the recorded state.
        std::lock_guard<std::mutex> guard(server.stateLock());
        const standin::Scenario& state = server.scenario();
        // The log of puts holds only what the client wrote; the scripted "Component" is not
        // counted.
        ASSERT_EQ(state.jobDataPuts.size(), 1u);
        EXPECT_EQ(state.jobDataPuts[0].job, "J1");
        EXPECT_EQ(state.jobDataPuts[0].name, "Errors");
        EXPECT_EQ(state.jobDataPuts[0].content, "<errors/>");
        // Two changes are on record after two SetJobStatus calls, one accepted and one refused.
        // The accepted one came first, so it is entry 0.
        ASSERT_EQ(state.statusChanges.size(), 2u);
        EXPECT_EQ(state.statusChanges[0].job, "J1");
        EXPECT_EQ(state.statusChanges[0].status, 2);
    }
}

}  // namespace
}  // namespace standintest
