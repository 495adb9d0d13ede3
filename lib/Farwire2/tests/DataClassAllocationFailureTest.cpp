// Every member that allocates in a context, with the allocations failing one after another: each
// failing pass ends in "soap_malloc failed" with the target written as before, and what the pass
// created is given back with the context.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataClassMessages.h"
#include "MessageFixture.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace Farwire2Test {
namespace {

// Runs one operation on a data class again and again, failing a later allocation in each pass,
// until a pass gets through with none failing. The helpers build on each other: the assignment
// helper reads a source object once and hands a copy into a fresh target to the allocation helper,
// which arms the failure, compares the target and checks what is still held. Sources live in the
// fixture's own context for the whole test, while each target gets a context that is released
// within its pass. The tests on this fixture mostly just list operations and XML records. A second
// fixture makes the same sweep through a client stub, where a failure has to come back as a return
// code.
class DataClassAllocationFailureTest : public ::testing::Test {
protected:
    // A source object read from its XML form into the source context, kept for the test.
    template <class T>
    const T& source(const std::string& body) {
        auto object = std::make_shared<T>();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        // After a failed read the caller still gets a valid reference, to whatever was read so
        // far.
        EXPECT_EQ(readRecord(sources_.get(), *object, body), SOAP_OK) << body;
        // The shared_ptr<void> remembers how to delete the real T, so one vector can own sources
        // of different classes. The returned reference stays good until the fixture is destroyed.
        kept_.push_back(object);
        return *object;
    }

    // Runs the operation on a fresh target (prepared first, outside the failures) while the n-th
    // allocation fails, for n = 1, 2, ... until a pass makes all its allocations.
    template <class T>
    void failEachAllocation(const char* what, const std::function<void(T&)>& prepare,
                            const std::function<void(T&)>& operation) {
        // For an operation with three allocations, passes 1 to 3 fail one each, and pass 4 finds
        // no fourth allocation to fail: failures ends at 3 and completed is true.
        SCOPED_TRACE(what);
        int failures = 0;
        bool completed = false;
        for (std::uint64_t n = 1; n < 1000 && !completed; ++n) {
            SCOPED_TRACE(n);
            // Declared before object, so object is destroyed first at the end of the pass.
            DataContext target;
            T object;
            // Ties the object to the target context before anything is allocated for it, so that
            // target.release() can give back what the operation creates.
            object.soap_default(target.get());
            prepare(object);
            // The written XML serves as the snapshot of the target. It is taken after prepare, so
            // it includes the prepared content.
            const std::string before = writeRecord(object);
            // Wrapped before the counting starts, so that building the std::function is no part of
            // the pass.
            const std::function<void()> call = [&] { operation(object); };
            bool failed = false;
            std::int64_t outstanding = 0;
            kestrel::AllocFailure::start();
            {
                kestrel::AllocFailure::failNth(n);
                // The text of the raised error, or an empty text when the operation raised
                // nothing.
                const std::string message = kestrel::test::raised(call);
                // Read before the failure is disarmed. It tells a pass that met its n-th
                // allocation from one that ended before reaching it.
                failed = kestrel::AllocFailure::hasFailed();
                // Disarmed here because the checks below allocate too: writeRecord must be able to
                // write the object without meeting a planned failure.
                kestrel::AllocFailure::failNth(0);
                if (failed) {
                    EXPECT_EQ(message, "soap_malloc failed");
                    EXPECT_EQ(writeRecord(object), before);
                } else {
                    EXPECT_EQ(message, "");
                }
                // The context has to go before the outstanding count is read, since until then it
                // still holds what a completed operation allocated. The end of this block also
                // ends the life of message.
                target.release();
            }
            // Has to be read between release() and stop(), while the counting is still on. Zero is
            // expected of failing and completed passes alike.
            outstanding = kestrel::AllocFailure::outstanding();
            kestrel::AllocFailure::stop();
            failures += failed ? 1 : 0;
            completed = !failed;
            EXPECT_EQ(outstanding, 0);
        }
        // False when 999 passes were not enough, so an operation that never gets through fails the
        // test and does not loop forever.
        EXPECT_TRUE(completed);
        // An operation that allocates nothing would complete at n = 1 with no failure seen and
        // prove nothing; this check catches it.
        EXPECT_GT(failures, 0);
    }

    // For operations that start from a target fresh from soap_default. Callers name T themselves,
    // since it cannot be deduced from a lambda passed as a std::function.
    template <class T>
    void failEachAllocation(const char* what, const std::function<void(T&)>& operation) {
        failEachAllocation<T>(what, [](T&) {}, operation);
    }

    // The assignment from a source read from body.
    template <class T>
    void failEachAssignment(const char* what, const std::string& body) {
        // Read once, before any failure is armed, so only the assignment's own allocations are
        // failed and every pass copies from the same object.
        const T& from = source<T>(body);
        failEachAllocation<T>(what, [&](T& object) { object = from; });
    }

private:
    // Declared before kept_, so it is destroyed after it: the source objects go while their
    // context still exists.
    DataContext sources_;
    std::vector<std::shared_ptr<void>> kept_;
};

// Starts in the middle of a start tag: the caller writes "<record " or "<values " in front and the
// closing tag behind. The array size of 3 has to match the number of items.
const std::string kThreeTexts =
    "SOAP-ENC:arrayType=\"xsd:string[3]\"><item>a</item><item>b</item><item>c</item>";

TEST_F(DataClassAllocationFailureTest, ArraysAndTheirTexts) {
    failEachAllocation<StringArray>("StringArray::Resize", [](StringArray& a) { a.Resize(4); });
    // Puts "old" at index 1, the item the SetValue operations replace. A failed replacement must
    // leave "old" in place, which the comparison with the snapshot shows.
    const auto twoItems = [](StringArray& a) {
        a.Resize(2);
        a.SetValue("old", 1);
    };
    failEachAllocation<StringArray>("StringArray::SetValue", twoItems, [](StringArray& a) { a.SetValue("x", 1); });
    // The u prefix picks the overload for char16_t text, and the character lies outside ASCII.
    failEachAllocation<StringArray>("StringArray::SetValue wide", twoItems,
                                    [](StringArray& a) { a.SetValue(u"\u00e9", 1); });
    failEachAssignment<StringArray>("StringArray::operator=", "<record " + kThreeTexts + "</record>");
    failEachAssignment<IntArray>("IntArray::operator=",
                                 "<record SOAP-ENC:arrayType=\"xsd:int[2]\"><item>1</item><item>2</item></record>");
    // Fetched by hand because target and source are of different classes, which failEachAssignment
    // does not cover. The items are letters, not numbers, and the completed pass still expects no
    // error from the conversion.
    const StringArray& texts = source<StringArray>("<record " + kThreeTexts + "</record>");
    failEachAllocation<IntArray>("IntArray from texts", [&](IntArray& a) { a = texts; });
    failEachAllocation<DoubleArray>("DoubleArray::Resize", [](DoubleArray& a) { a.Resize(3); });
    failEachAllocation<BooleanArray>("BooleanArray::Resize", [](BooleanArray& a) { a.Resize(3); });
    failEachAllocation<xsd__base64Binary>("xsd__base64Binary::Resize", [](xsd__base64Binary& a) { a.Resize(3); });
    failEachAssignment<xsd__base64Binary>("xsd__base64Binary::operator=", "<record>AAEC</record>");
    failEachAssignment<Base64BinaryArray>(
        "Base64BinaryArray::operator=",
        "<record SOAP-ENC:arrayType=\"xsd:base64Binary[2]\"><item>AAE=</item><item>/w==</item></record>");
    failEachAllocation<NameValuePairArray>("NameValuePairArray::Resize", [](NameValuePairArray& a) { a.Resize(2); });
    // The second pair has a name but no values, so the copy meets both a nested array and a
    // missing one.
    const std::string pairs =
        "<record SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\"><item><name>x</name><values " + kThreeTexts +
        "</values></item><item><name>y</name></item></record>";
    failEachAssignment<NameValuePairArray>("NameValuePairArray::operator=", pairs);
    failEachAssignment<vlt__NameValuePair>("vlt__NameValuePair::operator=",
                                           "<record><name>n</name><values " + kThreeTexts + "</values></record>");
}

TEST_F(DataClassAllocationFailureTest, JobAndCheckpointRecords) {
    failEachAssignment<vlt__Job>("vlt__Job::operator=", "<record><jobID>j</jobID><jobHostEndPoint>e</jobHostEndPoint></record>");
    failEachAssignment<JobArray>("JobArray::operator=",
                                 "<record SOAP-ENC:arrayType=\"vlt:Job[2]\"><item><jobID>a</jobID></item><item><jobID>b"
                                 "</jobID></item></record>");
    failEachAssignment<vlt__JobErrors>("vlt__JobErrors::operator=",
                                       "<record><errors " + kThreeTexts + "</errors><componentIDs " + kThreeTexts +
                                           "</componentIDs></record>");
    failEachAssignment<vlt__JobData>(
        "vlt__JobData::operator=",
        "<record><time>1</time><numOutsTrue SOAP-ENC:arrayType=\"xsd:int[1]\"><item>1</item></numOutsTrue>"
        "<componentIDs " + kThreeTexts + "</componentIDs></record>");
    failEachAssignment<vlt__JobInfo>("vlt__JobInfo::operator=",
                                     "<record><jobID>j</jobID><protocolName>p</protocolName></record>");
    // Nests records within a record, so the failing allocation moves through the copies of the
    // inner members too, and the outer target must still read as before.
    failEachAssignment<vlt__JobInfoDetail>(
        "vlt__JobInfoDetail::operator=",
        "<record><info><jobID>j</jobID></info><protocolXML>AAE=</protocolXML><runErrors><errors " + kThreeTexts +
            "</errors></runErrors><runData><time>1</time></runData><runResults "
            "SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>r</name></item></runResults></record>");
    failEachAssignment<vlt__CheckpointStatusData>(
        "vlt__CheckpointStatusData::operator=",
        "<record><checkpointTimeStamps SOAP-ENC:arrayType=\"xsd:int[1]\"><item>7</item></checkpointTimeStamps>"
        "<componentIDs " + kThreeTexts + "</componentIDs></record>");
    failEachAssignment<vlt__CheckpointPropsData>("vlt__CheckpointPropsData::operator=",
                                                 "<record><properties " + kThreeTexts + "</properties></record>");
}

TEST_F(DataClassAllocationFailureTest, ComponentServerAndFileRecords) {
    // Only the content of a record, without the element around it, so that the same text can serve
    // as a record, as an array item and inside a component.
    const std::string parameter = "<name>n</name><help>h</help><type>t</type><class>c</class><values " + kThreeTexts +
                                  "</values><legalValues " + kThreeTexts + "</legalValues>";
    failEachAssignment<vlt__ParameterInfo>("vlt__ParameterInfo::operator=", "<record>" + parameter + "</record>");
    failEachAllocation<vlt__ParameterInfo>("vlt__ParameterInfo::ResizeValues",
                                           [](vlt__ParameterInfo& p) { p.ResizeValues(3); });
    failEachAssignment<ParameterInfoArray>(
        "ParameterInfoArray::operator=",
        "<record SOAP-ENC:arrayType=\"vlt:ParameterInfo[2]\"><item>" + parameter + "</item><item>" + parameter +
            "</item></record>");
    // Only Resize is tried here: this class refuses assignment, as its row in the round trip table
    // says.
    failEachAllocation<ParameterInfoArray2>("ParameterInfoArray2::Resize", [](ParameterInfoArray2& a) { a.Resize(3); });
    failEachAssignment<vlt__ComponentInfo>(
        "vlt__ComponentInfo::operator=",
        "<record><fullName>f</fullName><comment>c</comment><parameters SOAP-ENC:arrayType=\"vlt:ParameterInfo[1]\">"
        "<item>" + parameter + "</item></parameters></record>");
    failEachAssignment<vlt__ComponentVersion>(
        "vlt__ComponentVersion::operator=",
        "<record><componentVersion>2</componentVersion><fullName>f</fullName><componentXML>AAE=</componentXML></record>");
    failEachAssignment<vlt__FileData>("vlt__FileData::operator=",
                                      "<record><name>n</name><size>1</size><lastModified>m</lastModified></record>");
    failEachAssignment<FileDataArray>(
        "FileDataArray::operator=",
        "<record SOAP-ENC:arrayType=\"vlt:FileData[2]\"><item><name>a</name></item><item><name>b</name></item></record>");
    failEachAssignment<vlt__AdminJobDescriptor>(
        "vlt__AdminJobDescriptor::operator=",
        "<record><m-Pid>1</m-Pid><m-ProtocolName>p</m-ProtocolName><m-JobID>j</m-JobID></record>");
    failEachAssignment<AdminJobDescriptorArray>(
        "AdminJobDescriptorArray::operator=",
        "<record SOAP-ENC:arrayType=\"vlt:AdminJobDescriptor[1]\"><item><m-JobID>j</m-JobID></item></record>");
    const std::string detail =
        "<configDetail SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>k</name><values " + kThreeTexts +
        "</values></item></configDetail>";
    failEachAssignment<vlt__ServerConfigDetail>("vlt__ServerConfigDetail::operator=", "<record>" + detail + "</record>");
    failEachAssignment<ServerConfigDetailArray>(
        "ServerConfigDetailArray::operator=",
        "<record SOAP-ENC:arrayType=\"vlt:ServerConfigDetail[2]\"><item>" + detail + "</item><item>" + detail +
            "</item></record>");
    failEachAssignment<vlt__BlockingJobData>(
        "vlt__BlockingJobData::operator=",
        "<record><jobID>j</jobID><runResults SOAP-ENC:arrayType=\"vlt:NameValuePair[1]\"><item><name>r</name></item>"
        "</runResults></record>");
}

// A stub hands its object result over with a deep copy; when that copy runs out of memory the stub
// returns the out-of-memory code like any other failure of the reply, and throws nothing.
class ResultCopyAllocationFailureTest : public MessageFixture {};

TEST_F(ResultCopyAllocationFailureTest, EveryFailingAllocationEndsTheCallWithACode) {
    const std::string reply = envelope(
        "<vlt:GetJobResultsResponse><runResults SOAP-ENC:arrayType=\"vlt:NameValuePair[2]\"><item><name>x</name>"
        "<values SOAP-ENC:arrayType=\"xsd:string[2]\"><item>1</item><item>2</item></values></item><item><name>y"
        "</name></item></runResults></vlt:GetJobResultsResponse>");
    bool completed = false;
    int failures = 0;
    // The same sweep as in the fixture above, but through a whole call, so n counts the
    // allocations of reading the reply as well as those of the copy.
    for (std::uint64_t n = 1; n < 300 && !completed; ++n) {
        SCOPED_TRACE(n);
        // The reply is set again for each pass, as each pass makes a call of its own.
        transport.reply(reply);
        NameValuePairArray results;
        int error = SOAP_OK;
        const std::function<void()> call = [&] {
            error = soap_call_vlt__GetJobResults(&context, nullptr, "", text("s"), text("j"), &results);
        };
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        const std::string thrown = kestrel::test::raised(call);
        const bool failed = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        // Checked in both cases: an exception leaving the stub would be wrong even when an
        // allocation failed.
        EXPECT_EQ(thrown, "");
        if (failed) {
            EXPECT_EQ(error, SOAP_EOM);
            ++failures;
        } else {
            // ASSERT, since the lines below index into the results and would reach into missing
            // items after a failed call.
            ASSERT_EQ(error, SOAP_OK);
            ASSERT_EQ(results.__size, 2);
            // Looks into the nested array of the first pair, where index 1 is the second item,
            // "2", to show that the copy went all the way down.
            EXPECT_STREQ(results[0].values->GetValue(1), "2");
            completed = true;
        }
        // Comes after the checks on the results. soap_destroy deletes the class instances the
        // context manages and has to run before soap_end, which frees the remaining data. The
        // context is then used again by the next pass.
        soap_destroy(&context);
        soap_end(&context);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(failures, 5);  // the reading and the copy together
}

}  // namespace
}  // namespace Farwire2Test
