// Decoding of the server's job-information documents (compressed property lists) into records.
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>

#include "Farwire2/SoapBase.h"
#include "Xylem/XMLCompressedStream.h"
#include "Xylem/XMLStream.h"
#include "kestrel/Value.h"
#include "kestrelCore/AllocBase.h"
#include "TestTexts.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using Farwire2Test::joined;
using kestrel::test::narrow;
using Bytes = kestrel::Array<unsigned char>;

// Copies exactly text.size() characters with no closing zero, so the array's size is the length of
// the text.
Bytes bytesOf(const std::string& text) {
    Bytes out;
    out.assign(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return out;
}

// The job-information document as the server sends it: a property list, compressed.
Bytes jobDocument(const std::string& properties) {
    // Only the wrapper is fixed here. The properties go in as they are, so a caller passes
    // finished elements, each ending in "\r\n".
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:data object=\"Veltrane.PropertyList.1\" "
        "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">\r\n\t<vlt:proplist>\r\n" +
        properties + "\t</vlt:proplist>\r\n</vlt:data>\r\n";
    Bytes out;
    CXMLByteArrayWriteAdaptor sink(out);
    {
        // The layer lives in a block of its own so that it is destroyed before `out` is returned.
        // Whatever it still writes on destruction is then in the array.
        CXMLCompressAdaptor layer(&sink, false);
        layer.Write(reinterpret_cast<const unsigned char*>(document.data()), static_cast<int>(document.size()));
    }
    return out;
}

// Items become element text without any escaping, so they must not contain '<' or '&'.
std::string stringArray(const char* name, std::initializer_list<const char*> items) {
    std::string out = std::string("<vlt:mpropval name=\"") + name + "\" type=\"StringType\">";
    for (const char* item : items) {
        out += std::string("<vlt:value>") + item + "</vlt:value>";
    }
    return out + "</vlt:mpropval>\r\n";
}

// Unlike the strings, each integer travels in an lVal attribute of an empty element. The decoder
// therefore has to read both forms of an array.
std::string integerArray(const char* name, std::initializer_list<int> items) {
    std::string out = std::string("<vlt:mpropval name=\"") + name + "\" type=\"LongType\">";
    for (int item : items) {
        out += "<vlt:value lVal=\"" + std::to_string(item) + "\"/>";
    }
    return out + "</vlt:mpropval>\r\n";
}

TEST(JobInfoTest, AFullDocumentFillsEveryField) {
    // The results document inside is a plain property list, in Base64.
    const std::string results =
        "<?xml version=\"1.0\"?><vlt:data object=\"Veltrane.PropertyList.1\" "
        "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"><vlt:proplist><vlt:propval name=\"Rows\" lVal=\"12\"/>"
        "</vlt:proplist></vlt:data>";
    std::string encoded;
    {
        // Three bytes are packed into 24 bits and written as four letters of 6 bits each. The
        // first three, "<?x", are 3C 3F 78, which split into 15, 3, 61 and 56 and give "PD94".
        static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < results.size(); i += 3) {
            const unsigned n = static_cast<unsigned char>(results[i]) << 16 |
                               (i + 1 < results.size() ? static_cast<unsigned char>(results[i + 1]) << 8 : 0) |
                               (i + 2 < results.size() ? static_cast<unsigned char>(results[i + 2]) : 0);
            encoded += kAlphabet[n >> 18 & 63];
            encoded += kAlphabet[n >> 12 & 63];
            encoded += i + 1 < results.size() ? kAlphabet[n >> 6 & 63] : '=';
            encoded += i + 2 < results.size() ? kAlphabet[n & 63] : '=';
        }
    }
    // Every kind of value appears once or more: element text, lVal, dblVal, arrays and Base64.
    // "PFA+" is the three bytes "<P>" and "PFE+" is "<Q>". The process time 9000000000 does not
    // fit in 32 bits, which a narrower field would show.
    Bytes document = jobDocument(
        "<vlt:propval name=\"RUNNERENDPOINT\">http://srv/vlt/runner</vlt:propval>\r\n"
        "<vlt:propval name=\"JobInfoJobID\">job-7</vlt:propval>\r\n"
        "<vlt:propval name=\"JobInfoProtocolName\">Sort rows</vlt:propval>\r\n"
        "<vlt:propval name=\"JobInfoStatus\" lVal=\"3\"/>\r\n"
        "<vlt:propval name=\"JobInfoElapsedTime\" dblVal=\"12.9\"/>\r\n"
        "<vlt:propval name=\"JobInfoStartTime\" lVal=\"1000\"/>\r\n"
        "<vlt:propval name=\"JobInfoEndTime\" lVal=\"2000\"/>\r\n" +
        stringArray("JobStatsErrorsText", {"bad row", "late"}) + stringArray("JobStatsErrorIDs", {"e1", "e2"}) +
        stringArray("JobStatsComponentIDs", {"{c1}", "{c2}"}) + integerArray("JobStatsOutputPort1", {5, 6}) +
        integerArray("JobStatsOutputPort2", {7, 8}) + integerArray("JobStatsComponentFlags", {1, 0}) +
        stringArray("JobStatsOnProcessTime", {"9000000000", "3"}) +
        "<vlt:propval name=\"JobProtocolXML\" base64=\"UI1\">PFA+</vlt:propval>\r\n"
        "<vlt:propval name=\"JobParametersXML\" base64=\"UI1\">PFE+</vlt:propval>\r\n"
        "<vlt:propval name=\"JobResultsXML\" base64=\"UI1\">" +
        encoded +
        "</vlt:propval>\r\n"
        "<vlt:propval name=\"JobInfoExpiresTime\" dblVal=\"1900000000\"/>\r\n"
        "<vlt:propval name=\"JobInfoMinimumExpiresDelay\" dblVal=\"60\"/>\r\n" +
        stringArray("JobInfoAccessNames", {"ann", "staff", "bob"}) +
        stringArray("JobInfoAccessTypes", {"user", "file", "user"}) +
        "<vlt:mpropval name=\"JobInfoAccessIncludes\" type=\"BoolType\"><vlt:value boolVal=\"true\"/>"
        "<vlt:value boolVal=\"true\"/><vlt:value boolVal=\"false\"/></vlt:mpropval>\r\n");
    CSoapBase::JOBINFO info;
    // The minimum expiry is counted from the clock inside the call. Reading the clock before and
    // after gives the bounds for it, so a second that ticks over meanwhile does not fail the test.
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    ASSERT_TRUE(CSoapBase::FillJobInfoFromResults(document, info));
    const auto after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_EQ(narrow(info.runnerEndpoint.c_str()), "http://srv/vlt/runner");
    EXPECT_EQ(narrow(info.jobID.c_str()), "job-7");
    EXPECT_EQ(narrow(info.protocolName.c_str()), "Sort rows");
    EXPECT_EQ(info.status, 3);
    // 12.9 is cut to 12, not rounded to 13.
    EXPECT_EQ(info.elapsedTime, 12u);
    EXPECT_EQ(info.startTime, 1000);
    EXPECT_EQ(info.endTime, 2000);
    EXPECT_EQ(joined(info.errorTexts), "bad row|late");
    EXPECT_EQ(joined(info.errorIDs), "e1|e2");
    EXPECT_EQ(joined(info.componentIDs), "{c1}|{c2}");
    EXPECT_EQ(joined(info.outputPort1Counts), "5|6");
    EXPECT_EQ(joined(info.outputPort2Counts), "7|8");
    EXPECT_EQ(joined(info.componentFlags), "1|0");
    EXPECT_EQ(joined(info.onProcessTimes), "9000000000|3");
    // The size is checked first so that element 0 of an empty array is never touched, and an empty
    // result fails the comparison instead. The length is passed because the bytes need not end in
    // a zero.
    EXPECT_EQ(std::string(info.protocolXML.getSize() > 0 ? reinterpret_cast<const char*>(&info.protocolXML[0]) : "",
                          info.protocolXML.getSize()),
              "<P>");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info.parametersXML[0]), info.parametersXML.getSize()), "<Q>");
    // The pointers are asserted before use, so a missing results document or property ends the
    // test rather than crashing it.
    ASSERT_NE(info.results.get(), nullptr);
    ASSERT_NE(info.results->find(u"Rows"), nullptr);
    EXPECT_EQ(info.results->find(u"Rows")->getValue().getInteger(), 12);
    EXPECT_EQ(info.expiresTime, 1900000000);
    EXPECT_GE(info.minimumExpiresTime, before + 60);
    EXPECT_LE(info.minimumExpiresTime, after + 60);
    // Names, types and includes are matched by position. "ann" is an included user and "staff" an
    // included file, while "bob" is a user whose include is false and so is in neither list.
    EXPECT_EQ(joined(info.sharedUsers), "ann");
    EXPECT_EQ(joined(info.sharedFiles), "staff");
}

TEST(JobInfoTest, TheExpiryIsTheDelayFromNowElseTheTimeElseNone) {
    CSoapBase::JOBINFO info;
    // A value other than the default shows that a document naming no expiry sets the field to -1
    // and does not just leave it alone.
    info.expiresTime = 5;
    Bytes none = jobDocument("<vlt:propval name=\"JobInfoJobID\">j</vlt:propval>\r\n");
    ASSERT_TRUE(CSoapBase::FillJobInfoFromResults(none, info));
    EXPECT_EQ(info.expiresTime, -1);
    EXPECT_EQ(info.minimumExpiresTime, 0);
    // Fields the document does not name keep what they held.
    EXPECT_EQ(info.status, -1);

    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    // With both properties present the delay wins: the result lies 100 seconds from now, not at 7.
    // The record is the one filled before, so the -1 is replaced too.
    Bytes both = jobDocument("<vlt:propval name=\"JobInfoExpiresDelay\" dblVal=\"100\"/>\r\n"
                             "<vlt:propval name=\"JobInfoExpiresTime\" dblVal=\"7\"/>\r\n");
    ASSERT_TRUE(CSoapBase::FillJobInfoFromResults(both, info));
    EXPECT_GE(info.expiresTime, before + 100);
    EXPECT_LE(info.expiresTime, static_cast<std::int64_t>(std::time(nullptr)) + 100);

    // Numbers past the range are held at its ends, not overflowed.
    Bytes huge = jobDocument("<vlt:propval name=\"JobInfoExpiresDelay\" dblVal=\"1e300\"/>\r\n"
                             "<vlt:propval name=\"JobInfoMinimumExpiresDelay\" dblVal=\"-1e300\"/>\r\n"
                             "<vlt:propval name=\"JobInfoElapsedTime\" dblVal=\"1e300\"/>\r\n");
    ASSERT_TRUE(CSoapBase::FillJobInfoFromResults(huge, info));
    // The delay is already held at the top of the range, so adding the current time to it has to
    // stay there and not wrap to a negative number.
    EXPECT_EQ(info.expiresTime, std::numeric_limits<std::int64_t>::max());
    // The smallest delay from now: now plus the range's lower end, still in range.
    EXPECT_LE(info.minimumExpiresTime,
              std::numeric_limits<std::int64_t>::min() + static_cast<std::int64_t>(std::time(nullptr)));
    // This field is unsigned, so its upper end is that of 64 unsigned bits, twice as far as for
    // the expiry.
    EXPECT_EQ(info.elapsedTime, std::numeric_limits<std::uint64_t>::max());
}

TEST(JobInfoTest, NoBytesLeaveTheRecordAndBadBytesThrow) {
    CSoapBase::JOBINFO info;
    info.jobID = u"kept";
    Bytes empty;
    // An empty array is an ordinary answer, reported by false, and the job ID set above survives
    // it. Bytes that cannot be decoded are an error and throw.
    EXPECT_FALSE(CSoapBase::FillJobInfoFromResults(empty, info));
    EXPECT_EQ(narrow(info.jobID.c_str()), "kept");
    Bytes damaged = bytesOf("not a compressed document");
    EXPECT_THROW(CSoapBase::FillJobInfoFromResults(damaged, info), kestrel::Exception);
}

TEST(JobInfoTest, EveryFailingAllocationEndsInACleanExceptionOrAFullRecord) {
    const std::string properties = "<vlt:propval name=\"JobInfoJobID\">job-7</vlt:propval>\r\n" +
                                   stringArray("JobStatsOnProcessTime", {"1", "2"}) +
                                   "<vlt:propval name=\"JobProtocolXML\" base64=\"UI1\">PFA+</vlt:propval>\r\n";
    bool reachedTheEnd = false;
    int failures = 0;
    // Run n makes the n-th allocation fail. The loop ends at the first n that the decoding no
    // longer reaches, which means each earlier allocation has had its turn. The limit of 5000
    // keeps a faulty run from going on without end.
    for (std::uint64_t n = 1; n < 5000 && !reachedTheEnd; ++n) {
        SCOPED_TRACE(n);
        // Built before the failures are switched on, so the allocations counted are those of the
        // decoding and not of the test's own document.
        Bytes document = jobDocument(properties);
        CSoapBase::JOBINFO info;
        bool threw = false;
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            CSoapBase::FillJobInfoFromResults(document, info);
        } catch (kestrel::Exception&) {
            threw = true;
        }
        // The outcome is read before the failures are switched off, and they are off before the
        // checks below make strings of their own.
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (failed) {
            ++failures;
        } else {
            EXPECT_FALSE(threw);
            reachedTheEnd = true;
        }
        // A failed allocation may be survived without a throw, but then the record has to be
        // complete. A half-filled record that is reported as good fails here.
        if (!threw) {
            EXPECT_EQ(narrow(info.jobID.c_str()), "job-7");
            EXPECT_EQ(joined(info.onProcessTimes), "1|2");
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    // Guards against an empty pass: if no allocation had failed, the loop would have ended at its
    // first run and proved nothing.
    EXPECT_GT(failures, 0);
}

}  // namespace
