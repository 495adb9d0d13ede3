// CDiffFiles: the tolerant line comparison, its report, and the binary comparison.
#include "zqbaseclient/DiffFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "zqcore/FastReadFile.h"
#include "zqcore/File.h"
#include "zqcore/StringReader.h"

// Compares two files and reports through exceptions: true means no line or byte differed,
// DiffWarningException a difference within the tolerance, DiffErrorException a larger one.
// CompareFiles hands over to the byte comparison when the first file looks binary; otherwise it
// reads both files line by line in step. A differing line goes to CheckRoundoff, which walks both
// lines with two cursors, measures the number tokens that differ and keeps the worst measure in
// the Run. That worst one is judged only after both files have ended, while a difference that
// cannot be measured ends the comparison at once through ThrowDiffError.
const std::int32_t CDiffFiles::DefaultTolerance = 5;

namespace {

using kestrel::WideString;

const char16_t* const kClass = u"CDiffFiles";
// Marks a difference that no number describes. Each ordering comparison with NaN is false, so code
// that needs to know must ask std::isnan; ThrowDiffError relies on this to fall through to its
// plain header.
const double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

// Reading past the end gives 0. The scans below depend on that: they may look beyond a line and
// stop there, because 0 also counts as a delimiter.
char16_t unitAt(const WideString& text, std::uint32_t i) { return i < text.getLength() ? text.c_str()[i] : 0; }

// The length of a line without its line end.
std::uint32_t contentLength(const WideString& line) {
    const char16_t* units = line.c_str();
    if (units == nullptr) {
        return 0;
    }
    const std::uint32_t length = line.getLength();
    std::uint32_t n = 0;
    // Stops at the first CR, LF or zero, so "12\r\n" has content length 2.
    while (n < length && units[n] != 0 && units[n] != u'\n' && units[n] != u'\r') {
        ++n;
    }
    return n;
}

// One unit replaces one unit, so columns computed before or after the change stay valid.
void tabsToBlanks(WideString& text) { text.replace(u"\t", u" "); }

// Needs a terminating zero; GetDiffInfo clears the whole marker before it writes up to eight
// units.
void tabsToBlanks(char16_t* marker) {
    for (char16_t* p = marker; *p != 0; ++p) {
        if (*p == u'\t') {
            *p = u' ';
        }
    }
}

// The range is half open: the unit at end is not part of the piece.
WideString piece(const WideString& text, std::uint32_t start, std::uint32_t end) {
    WideString out;
    text.mid(start, end - start, out);
    return out;
}

}  // namespace

// The state of one comparison: the files, the mode and the worst difference so far.
struct CDiffFiles::Run {
    const char16_t* file1;
    const char16_t* file2;
    // In deviation mode the largest absolute difference allowed, otherwise the smallest number of
    // agreeing significant digits.
    double tolerance;
    bool deviationMode;
    std::int32_t line = 0;
    DiffInfo worst;

    // The direction depends on the mode: a larger deviation is worse, but fewer agreeing digits
    // are worse. Against a NaN worst the answer is false, so the caller must handle the first
    // measure itself.
    bool worse(double measure) const {
        return deviationMode ? measure > worst.measure : measure < worst.measure;
    }
    // A measure equal to the tolerance passes in both modes.
    bool fails(double measure) const { return deviationMode ? measure > tolerance : tolerance > measure; }
};

// Starts unmeasured, so that the first measured difference is taken as the worst whatever its
// size.
CDiffFiles::DiffInfo::DiffInfo() : measure(kNotMeasured) {}

// Signs, the decimal point and letters are no delimiters, so "-1.5e+3" stays one token. Zero must
// remain one, since it is what ends GetEndLocation at the end of a line.
bool CDiffFiles::IsDelimiter(char16_t unit) {
    switch (unit) {
        case 0:
        case u'"':
        case u'<':
        case u'=':
        case u'>':
        case u',':
        case u';':
        case u'[':
        case u']':
        case u'(':
        case u')':
            return true;
        default:
            return kestrel::isWhiteSpace(unit);
    }
}

// Only a file read as bytes (no UTF-16 byte-order mark) can be binary, and it is when its first
// 2000 bytes hold a zero.
bool CDiffFiles::FileIsBinary(const char16_t* path) {
    zqFastReadFile file;
    if (!file.Open(path)) {
        return false;
    }
    // The reader may not have settled the encoding on opening, so it is determined here before the
    // answer is relied on.
    int encoding = file.GetEncoding();
    if (encoding == zqFastReadFile::EncodingUnknown || encoding == zqFastReadFile::EncodingDetect) {
        encoding = file.DetermineEncoding();
    }
    if (encoding != zqFastReadFile::EncodingBytes) {
        return false;
    }
    unsigned char head[2000];
    const std::uint32_t count = file.Read(head, sizeof head);
    // An empty file reads 0 bytes, both ends of the search coincide, and it counts as text.
    return std::find(head, head + count, 0) != head + count;
}

bool CDiffFiles::compareIgnoringEOL(const WideString& line1, const WideString& line2) {
    const std::uint32_t n = contentLength(line1);
    // The lengths are compared first so that std::equal cannot read beyond the second line.
    return n == contentLength(line2) && std::equal(line1.c_str(), line1.c_str() + n, line2.c_str());
}

// Skips the units that agree from the two start positions, then stores where the lines part and a
// marker for the next eight units at most. For "abc 1.25" and "abc 1.35" from 0, six units agree,
// both columns are 6, and the marker begins with '^' for the 2 and 3 and a blank for the equal 5.
void CDiffFiles::GetDiffInfo(const WideString& line1, std::uint32_t at1, const WideString& line2, std::uint32_t at2,
                             DiffInfo& info) {
    std::uint32_t equal = 0;
    while (unitAt(line1, at1 + equal) != 0 && unitAt(line1, at1 + equal) == unitAt(line2, at2 + equal)) {
        ++equal;
    }
    info.column1 = static_cast<std::int32_t>(at1 + equal);
    info.column2 = static_cast<std::int32_t>(at2 + equal);
    std::fill(std::begin(info.marker), std::end(info.marker), 0);
    for (std::uint32_t j = 0; j < 8; ++j) {
        const char16_t a = unitAt(line1, at1 + equal + j);
        const char16_t b = unitAt(line2, at2 + equal + j);
        if (a == 0 || b == 0) {
            break;
        }
        // An equal tab stays a tab in the marker, so that later carets still stand under their
        // units when the line is shown with tabs.
        info.marker[j] = a != b ? u'^' : (a == u'\t' ? u'\t' : u' ');
    }
}

// Walks back to just after the previous delimiter. In "x=1.25," position 4 gives start 2, and
// GetEndLocation gives 6, which together cut out "1.25".
std::uint32_t CDiffFiles::GetStartLocation(const WideString& line, std::uint32_t position) {
    while (position > 0 && !IsDelimiter(unitAt(line, position - 1))) {
        --position;
    }
    return position;
}

// Returns the position itself when it already stands on a delimiter; CheckRoundoff recognises an
// empty token by that.
std::uint32_t CDiffFiles::GetEndLocation(const WideString& line, std::uint32_t position) {
    while (!IsDelimiter(unitAt(line, position))) {
        ++position;
    }
    return position;
}

// Gives the absolute difference in deviation mode, otherwise the agreeing digits as the negative
// log10 of the relative difference. 100.0 and 100.1 differ by 0.1, which is 0.001 of the smaller
// value, so the measure is about 3. "1.5" and "1.50" have equal values and measure infinity. NaN
// means the pair cannot be measured.
double CDiffFiles::MeasureIndividualRoundoff(const WideString& token1, const WideString& token2, bool deviationMode) {
    // One decimal point among the two tokens is enough: "10" against "10.0" is measured, "10"
    // against "11" is not. Deviation mode measures integers too.
    if (!deviationMode && token1.find(u".") == WideString::npos && token2.find(u".") == WideString::npos) {
        return kNotMeasured;  // integers must match exactly
    }
    double a = 0;
    double b = 0;
    if (!kestrel::util::tryStringToDouble(token1.c_str(), a) || !kestrel::util::tryStringToDouble(token2.c_str(), b)) {
        return kNotMeasured;
    }
    if (deviationMode) {
        return std::fabs(a - b);
    }
    // A relative difference to zero does not exist. The other value passes only when it is below
    // 1e-100, which then measures as more than 100 digits; two zeros measure infinity.
    if (a == 0) {
        return std::fabs(b) < 1e-100 ? -std::log10(std::fabs(b)) : kNotMeasured;
    }
    if (b == 0) {
        return std::fabs(a) < 1e-100 ? -std::log10(std::fabs(a)) : kNotMeasured;
    }
    return -std::log10(std::fabs(a - b) / std::min(std::fabs(a), std::fabs(b)));
}

// Walks both lines from difference to difference and measures the tokens around each one. It
// returns normally when what it met could be measured, leaving the verdict to CompareFiles, and
// throws for a difference that is not numeric.
void CDiffFiles::CheckRoundoff(Run& run, const WideString& line1, const WideString& line2) {
    const std::uint32_t end1 = contentLength(line1);
    const std::uint32_t end2 = contentLength(line2);
    std::uint32_t p1 = 0;
    std::uint32_t p2 = 0;
    const char16_t* t1 = line1.c_str();
    const char16_t* t2 = line2.c_str();
    // Reports from the current cursors, which it captures by reference, and does not return
    // because ThrowDiffError always throws. The NaN measure selects the "Files not equal" header
    // whatever tolerance is passed.
    auto plainDifference = [&](double tolerance) {
        WideString shown1 = line1;
        WideString shown2 = line2;
        tabsToBlanks(shown1);
        tabsToBlanks(shown2);
        DiffInfo info;
        GetDiffInfo(shown1, p1, shown2, p2, info);
        tabsToBlanks(info.marker);
        info.line1 = shown1;
        info.line2 = shown2;
        info.line = run.line;
        Run plain = run;
        plain.tolerance = tolerance;
        ThrowDiffError(plain, info, tolerance, kNotMeasured);
    };
    while (p1 < end1 && p2 < end2) {
        std::uint32_t i = 0;
        while (p1 + i < end1 && p2 + i < end2 && t1[p1 + i] == t2[p2 + i]) {
            ++i;
        }
        if (p1 + i == end1 && p2 + i == end2) {
            return;
        }
        std::uint32_t q1 = p1 + i;
        std::uint32_t q2 = p2 + i;
        // Lets right-aligned numbers of different width meet. In "x  9.5" and "x 10.5" two units
        // agree, then the first line has one more blank; stepping over it compares "9.5" with
        // "10.5". One blank at most is skipped.
        if (unitAt(line1, q1) == u' ' && (i == 0 || unitAt(line1, q1 - 1) == u' ')) {
            ++q1;
        } else if (unitAt(line2, q2) == u' ' && (i == 0 || unitAt(line2, q2 - 1) == u' ')) {
            ++q2;
        }
        // The lines may part in the middle of a number, so the whole token is taken: "1.25" and
        // "1.35" part at the third unit but are measured complete.
        const std::uint32_t s1 = GetStartLocation(line1, q1);
        const std::uint32_t e1 = GetEndLocation(line1, q1);
        const std::uint32_t s2 = GetStartLocation(line2, q2);
        const std::uint32_t e2 = GetEndLocation(line2, q2);
        // Tokens that end where the cursors stand would measure the same pair again for ever: the
        // lines part at their delimiters, which no tolerance covers.
        if (e1 == s1 || e2 == s2 || e1 - s1 > 1023 || e2 - s2 > 1023 || (e1 <= p1 && e2 <= p2)) {
            // Control does not come back from here, so the tokens measured below hold between 1
            // and 1023 units.
            plainDifference(0);
        }
        const double measure = MeasureIndividualRoundoff(piece(line1, s1, e1), piece(line2, s2, e2), run.deviationMode);
        if (std::isnan(measure)) {
            plainDifference(run.tolerance);
        }
        // The NaN test admits the first measure, for which worse() would answer false. As worse()
        // is strict, the earliest of several equal measures is the one reported.
        if (std::isnan(run.worst.measure) || run.worse(measure)) {
            GetDiffInfo(line1, p1, line2, p2, run.worst);
            run.worst.measure = measure;
            run.worst.line1 = line1;
            run.worst.line2 = line2;
            run.worst.line = run.line;
        }
        // A cursor never moves back, and the check above ensures that at least one moves forward,
        // so the loop ends.
        p1 = std::max(e1, p1);
        p2 = std::max(e2, p2);
    }
}

// Builds the report with both lines shifted and cut so that the difference stands at the same
// column in each, then throws in every case. It takes the info by value and edits its own copies
// of the lines.
void CDiffFiles::ThrowDiffError(const Run& run, DiffInfo info, double tolerance, double measure) {
    WideString line1 = info.line1;
    WideString line2 = info.line2;
    std::int32_t column = info.column1;
    // With columns 4 and 6 the first line gets two blanks in front, and both differences then
    // stand at column 6.
    if (info.column1 != info.column2) {
        const std::int32_t shift = std::abs(info.column1 - info.column2);
        WideString blanks;
        for (std::int32_t k = 0; k < shift; ++k) {
            blanks += u' ';
        }
        (info.column1 < info.column2 ? line1 : line2).insert(0, blanks.c_str());
        column = std::max(info.column1, info.column2);
    }
    // A difference far to the right is brought to column 33 by dropping the start of both lines:
    // column 50 drops 17 units. A line shorter than that becomes empty.
    const bool cut = column > 33;
    if (cut) {
        const auto drop = static_cast<std::uint32_t>(column - 33);
        line1.remove(0, std::min(drop, line1.getLength()));
        line2.remove(0, std::min(drop, line2.getLength()));
        column = 33;
    }
    for (WideString* line : {&line1, &line2}) {
        // Keeps 61 units, which still hold the column of at most 33 and the eight marker units
        // after it. The cut took the line end away, so it is added again.
        if (line->getLength() > 66) {
            WideString shortened;
            line->mid(0, 61, shortened);
            shortened += u"...\n";
            *line = shortened;
        }
    }
    WideString header;
    // The exact comparison passes 0 for both numbers and an unmeasured difference passes NaN;
    // neither satisfies the two tests, so both get the plain header.
    if (run.deviationMode && measure > tolerance) {
        header.format(u"Deviation tolerance exceeded (%.1f > %.1f) at line %d", measure, tolerance, info.line);
    } else if (!run.deviationMode && tolerance > measure) {
        header.format(u"Tolerance exceeded (%.1f < %.1f) at line %d", measure, tolerance, info.line);
    } else {
        header.format(u"Files not equal at line %d", info.line);
    }
    const char16_t* dots = cut ? u"..." : u"";
    WideString message = header;
    message += u"\n\tFile1: ";
    message += run.file1;
    message += u"\n\tFile2: ";
    message += run.file2;
    message += u"\n\t1: ";
    message += dots;
    message += line1;
    // No line break is written before this label, because the first line brings its own.
    message += u"\t2: ";
    message += dots;
    message += line2;
    message += u"\t   ";
    // Makes up for the three dots in front of the cut lines, so that the marker stays below the
    // difference.
    message += cut ? u"   " : u"";
    // Repeats the tabs of the first line, as a blank would not be as wide as the tab above it.
    for (std::int32_t k = 0; k < column; ++k) {
        message += unitAt(line1, static_cast<std::uint32_t>(k)) == u'\t' ? u'\t' : u' ';
    }
    message += info.marker;
    message += u"\n";
    // The message goes through "%ls" because the quoted lines may hold percent signs that must not
    // be read as formats.
    throw kestrel::DiffErrorException(u"%ls", message.c_str());
}

bool CDiffFiles::CompareFiles(const char16_t* file1, const char16_t* file2, double tolerance, bool deviationMode) {
    return kestrel::guarded(kClass, u"CompareFiles", [&] {
        if (!zqFile::CanOpen(file1, zqFile::ModeRead) && !zqFile::CanOpen(file2, zqFile::ModeRead)) {
            throw kestrel::Exception(u"Unable to read %ls or %ls", file1, file2);
        }
        // The first file alone decides; both are then compared as bytes.
        if (FileIsBinary(file1)) {
            return CompareFilesBinary(file1, file2);
        }
        zqStringReader reader1;
        zqStringReader reader2;
        reader1.SetFileName(file1);
        reader2.SetFileName(file2);
        Run run{file1, file2, tolerance, deviationMode, 0, DiffInfo()};
        bool found = false;
        WideString line1;
        WideString line2;
        while (reader1.GetLine(line1)) {
            ++run.line;
            if (!reader2.GetLine(line2)) {
                throw kestrel::DiffErrorException(u"File %ls is longer than %ls", file1, file2);
            }
            // The reader drops line ends; the report shows each line with one.
            line1 += u"\n";
            line2 += u"\n";
            if (compareIgnoringEOL(line1, line2)) {
                continue;
            }
            // Tolerance 0 asks for equal text, so the first differing line ends the comparison
            // without any measuring.
            if (tolerance == 0) {
                DiffInfo info;
                GetDiffInfo(line1, 0, line2, 0, info);
                info.line1 = line1;
                info.line2 = line2;
                info.line = run.line;
                ThrowDiffError(run, info, 0, 0);
            }
            CheckRoundoff(run, line1, line2);
            found = true;
        }
        // The loop ends with the first file, so one more line here means the second file is
        // longer.
        if (reader2.GetLine(line2)) {
            throw kestrel::DiffErrorException(u"Files %ls is longer than %ls", file2, file1);
        }
        if (found && !std::isnan(run.worst.measure)) {
            // Judged only now, so that the report shows the worst difference of the whole file and
            // not just the first one beyond the tolerance.
            if (run.fails(run.worst.measure)) {
                tabsToBlanks(run.worst.line1);
                tabsToBlanks(run.worst.line2);
                tabsToBlanks(run.worst.marker);
                ThrowDiffError(run, run.worst, tolerance, run.worst.measure);
            }
            kestrel::Exception::warn(u"File 1: %ls", file1);
            kestrel::Exception::warn(u"File 2: %ls", file2);
            // A difference within the tolerance does not return true: the caller learns of it
            // through this warning exception.
            throw kestrel::DiffWarningException(
                u"Difference within acceptable %ls tolerance level (%.1f vs %.1f) detected",
                deviationMode ? u"deviation" : u"significant figures", run.worst.measure, tolerance);
        }
        return true;
    });
}

// Reads both files in step, in blocks of 255 bytes, and stops at the first block that differs in
// size or content.
bool CDiffFiles::CompareFilesBinary(const char16_t* file1, const char16_t* file2) {
    return kestrel::guarded(kClass, u"CompareFilesBinary", [&] {
        zqFile in1;
        zqFile in2;
        in1.Open(file1, zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, true);
        in2.Open(file2, zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, true);
        kestrel::NarrowString name1;
        kestrel::NarrowString name2;
        name1 = file1;  // a unit above 0xFF: "Unable to convert character 0x%x"
        name2 = file2;
        unsigned char block1[255];
        unsigned char block2[255];
        std::uint64_t offset = 0;
        for (;;) {
            const std::uint32_t count1 = in1.Read(block1, sizeof block1);
            const std::uint32_t count2 = in2.Read(block2, sizeof block2);
            // Checked before the contents, so a size difference within a block is reported ahead
            // of a differing byte. The numbers are bytes read so far, not file sizes: with full
            // blocks, files of 1000 and 260 bytes report 510 and 260.
            if (count1 != count2) {
                throw kestrel::DiffErrorException(
                    "Binary files differ in size. %I64u bytes read from file1 and %I64u bytes read from file2."
                    "\n\tFile1: %s\n\tFile2: %s",
                    offset + count1, offset + count2, name1.c_str(), name2.c_str());
            }
            // The counts are equal here, so zero means both files ended together.
            if (count1 == 0) {
                return true;
            }
            const auto mismatch = std::mismatch(block1, block1 + count1, block2);
            if (mismatch.first != block1 + count1) {
                const auto k = static_cast<std::uint64_t>(mismatch.first - block1);
                throw kestrel::DiffErrorException(
                    "Binary files differ at byte %I64u.  Byte from file1: %d.  Byte from file2: %d.\n\tFile1: %s"
                    "\n\tFile2: %s",
                    offset + k, static_cast<int>(*mismatch.first), static_cast<int>(*mismatch.second), name1.c_str(),
                    name2.c_str());
            }
            offset += count1;
        }
    });
}
