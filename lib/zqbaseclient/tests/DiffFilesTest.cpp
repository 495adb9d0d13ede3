// CDiffFiles: text files compared with numeric tolerance, their reports, and binary files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/DiffFiles.h"

namespace {

using kestrel::WideString;

// Each test works on one.txt and two.txt in a folder of its own. Results come back as text, so a
// return value and each kind of exception can be compared in the same way.
class DiffFilesTest : public ::testing::Test {
protected:
    // The two files, written with the given bytes; null leaves a file missing.
    void write(const char* first, const char* second) {
        writeBytes(m_folder.pathOf("one.txt"), first);
        writeBytes(m_folder.pathOf("two.txt"), second);
    }
    static void writeBytes(const std::string& path, const char* bytes) {
        // The old file is removed first, so that null leaves no file behind from an earlier case
        // in the same test.
        std::remove(path.c_str());
        if (bytes != nullptr) {
            // Binary mode keeps "\r\n" as written. The bytes end at the first zero, which is why
            // the binary test writes its files itself.
            std::ofstream(path, std::ios::binary) << bytes;
        }
    }
    WideString path(const char* name) const {
        WideString out;
        kestrel::util::ConvertUTF8toString(out, m_folder.pathOf(name).c_str(), -1, true, false);
        return out;
    }
    // "equal", "warning: <first message>" or "error: <first message>".
    std::u16string outcome(double tolerance, bool deviation) {
        CDiffFiles diff;
        try {
            // A plain return means equality. Differences arrive as exceptions: a warning within
            // the tolerance, an error beyond it. The handler for kestrel::Exception comes last and
            // takes only what the first two leave, such as a file that cannot be read.
            return diff.CompareFiles(path("one.txt").c_str(), path("two.txt").c_str(), tolerance, deviation)
                       ? u"equal"
                       : u"false";
        } catch (const kestrel::DiffWarningException& e) {
            return std::u16string(u"warning: ") + e.what();
        } catch (const kestrel::DiffErrorException& e) {
            return std::u16string(u"error: ") + e.what();
        } catch (const kestrel::Exception& e) {
            return std::u16string(u"failure: ") + e.what();
        }
    }
    std::u16string header(double tolerance, bool deviation) {
        std::u16string text = outcome(tolerance, deviation);
        // Without a line break find gives npos and substr keeps the whole text, so "equal" passes
        // through unchanged.
        return text.substr(0, text.find(u'\n'));
    }
    std::u16string names() {
        return u"\n\tFile1: " + std::u16string(path("one.txt").c_str()) + u"\n\tFile2: " +
               std::u16string(path("two.txt").c_str());
    }

    kestrel::test::TempFolder m_folder;
};

TEST_F(DiffFilesTest, OutcomesOfTextComparisons) {
    // Matching figures follow the size of the difference: 1.2345 against 1.2346 gives log10(1.2345
    // / 0.0001), about 4.1, which is below 5. 1.234567 against 1.234568 gives about 6.1 and passes
    // with a warning. Equal values spelled differently give infinity. Messages show one decimal,
    // so a deviation tolerance of 0.01 prints as 0.0.
    struct Case {
        const char* what;
        const char* one;
        const char* two;
        double tolerance;
        bool deviation;
        const char16_t* header;
    } cases[] = {
        {"line ends do not count", "a 1.5\r\nb\r\n", "a 1.5\nb\n", 5, false, u"equal"},
        {"significant figures below the tolerance", "1.2345\n", "1.2346\n", 5, false,
         u"error: Tolerance exceeded (4.1 < 5.0) at line 1"},
        {"significant figures within the tolerance", "1.234567\n", "1.234568\n", 5, false,
         u"warning: Difference within acceptable significant figures tolerance level (6.1 vs 5.0) detected"},
        {"integers must match", "12\n", "13\n", 5, false, u"error: Files not equal at line 1"},
        {"deviation within", "2.000\n", "2.005\n", 0.01, true,
         u"warning: Difference within acceptable deviation tolerance level (0.0 vs 0.0) detected"},
        {"deviation beyond", "2.000\n", "2.02\n", 0.01, true,
         u"error: Deviation tolerance exceeded (0.0 > 0.0) at line 1"},
        {"1.0 against 1.00 measures infinity", "1.0\n", "1.00\n", 5, false,
         u"warning: Difference within acceptable significant figures tolerance level (inf vs 5.0) detected"},
        {"an extra blank before a number", "x  1.5\n", "x 1.5\n", 5, false,
         u"warning: Difference within acceptable significant figures tolerance level (inf vs 5.0) detected"},
        {"an extra blank before an integer", "x  12\n", "x 12\n", 5, false, u"error: Files not equal at line 1"},
        {"tolerance 0 is exact", "1.0\n", "1.00\n", 0, false, u"error: Files not equal at line 1"},
        {"words differ", "alpha\n", "beta\n", 5, false, u"error: Files not equal at line 1"},
        {"delimiters differ after a number", "1.5,x\n", "1.5;x\n", 5, false, u"error: Files not equal at line 1"},
        {"the worst line is reported", "1.2345 1.23456789\n1.5\n", "1.2346 1.23456788\n1.5\n", 5, false,
         u"error: Tolerance exceeded (4.1 < 5.0) at line 1"},
        {"file 2 is missing", "a\n", nullptr, 5, false, nullptr},
        {"file 1 is missing", nullptr, "a\n", 5, false, nullptr},
        {"both files are missing", nullptr, nullptr, 5, false, nullptr},
    };
    for (const Case& c : cases) {
        write(c.one, c.two);
        // Rows with a null header are not compared in the loop, as their messages contain the path
        // of the temporary folder. The checks below spell them out.
        if (c.header != nullptr) {
            EXPECT_EQ(header(c.tolerance, c.deviation), std::u16string(c.header)) << c.what;
        }
    }
    write("a\n", nullptr);
    // A single missing file counts as an empty one, so the file that exists is reported as the
    // longer. The two directions have slightly different wording, "File" and "Files".
    EXPECT_EQ(header(5, false), u"error: File " + std::u16string(path("one.txt").c_str()) + u" is longer than " +
                                    std::u16string(path("two.txt").c_str()));
    write(nullptr, "a\n");
    EXPECT_EQ(header(5, false), u"error: Files " + std::u16string(path("two.txt").c_str()) + u" is longer than " +
                                    std::u16string(path("one.txt").c_str()));
    // Two files that cannot be read are no proof of equality.
    write(nullptr, nullptr);
    // The first 25 characters end with the slash that begins the path, so the check does not
    // depend on the folder's name.
    EXPECT_EQ(header(5, false).substr(0, 25), u"failure: Unable to read /");
}

TEST_F(DiffFilesTest, TheReportShowsBothLinesAndMarksTheDifference) {
    write("v\t1.2345 end\n", "v\t1.2346 end\n");
    // The tab is shown as one blank, so the digits that differ stand at index 7 of the line. With
    // the 3 characters of "1: " in front, the mark follows 10 blanks.
    EXPECT_EQ(outcome(5, false), u"error: Tolerance exceeded (4.1 < 5.0) at line 1" + names() +
                                     u"\n\t1: v 1.2345 end\n\t2: v 1.2346 end\n\t          ^     \n");
    // A difference at column 40 drops the first 7 characters and shows "..." before each line.
    const std::string lead(40, 'x');
    write((lead + "A\n").c_str(), (lead + "B\n").c_str());
    // 40 less the 7 dropped characters leaves 33. The mark therefore follows 6 blanks, for "1: "
    // and "...", and 33 more.
    EXPECT_EQ(outcome(0, false), u"error: Files not equal at line 1" + names() + u"\n\t1: ..." +
                                     std::u16string(33, u'x') + u"A\n\t2: ..." + std::u16string(33, u'x') +
                                     u"B\n\t      " + std::u16string(33, u' ') + u"^ \n");
}

TEST_F(DiffFilesTest, BinaryFilesByteByByte) {
    std::string a(300, 'a');
    // The zero byte makes the content binary. It also means the files must be written with an
    // explicit length, as a C string would end there.
    a[0] = 0;
    std::string b = a.substr(0, 290);
    std::ofstream(m_folder.pathOf("one.txt"), std::ios::binary).write(a.data(), 300);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the comparison opens the file.
    std::ofstream(m_folder.pathOf("two.txt"), std::ios::binary).write(b.data(), 290);
    // The first 290 bytes agree, so the difference in size is all there is to report.
    std::u16string expected = u"error: Binary files differ in size. 300 bytes read from file1 and 290 bytes read from file2.";
    EXPECT_EQ(outcome(5, false), expected + names());
    std::string c = a;
    c[260] = 'b';
    std::ofstream(m_folder.pathOf("two.txt"), std::ios::binary).write(c.data(), 300);
    // Positions count from 0, and the bytes are given as numbers: 97 is 'a' and 98 is 'b'. A
    // tolerance of 5 does not excuse a difference of one between bytes.
    EXPECT_EQ(outcome(5, false), u"error: Binary files differ at byte 260.  Byte from file1: 97.  Byte from file2: 98." +
                                     names());
    std::ofstream(m_folder.pathOf("two.txt"), std::ios::binary).write(a.data(), 300);
    EXPECT_EQ(outcome(5, false), u"equal");
}

TEST_F(DiffFilesTest, ReportsUnderFailingAllocations) {
    write("a 1.2345 b\n2\n", "a 1.2346 b\n2\n");
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CDiffFiles diff;
        // The paths are built outside the run, so the failing allocations hit the comparison and
        // not the preparation.
        const WideString one = path("one.txt");
        const WideString two = path("two.txt");
        run([&] {
            try {
                // About 4.1 matching figures against a tolerance of 3 end in a warning, so a full
                // report is put together. That warning is the expected end and is swallowed; other
                // exceptions go on to the allocation loop.
                diff.CompareFiles(one.c_str(), two.c_str(), 3, false);
            } catch (const kestrel::DiffWarningException&) {
            }
        });
    });
}

}  // namespace
