// CDiffFiles: whether two result files are the same, text files line by line with numbers allowed to
// differ within a tolerance, binary files byte by byte.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// Every outcome other than "equal" is an exception: kestrel::DiffErrorException for a difference
// beyond the tolerance or a length difference, kestrel::DiffWarningException when every difference
// lies within it.
class CDiffFiles {
public:
    // The default tolerance, in significant figures.
    static const std::int32_t DefaultTolerance;  // 5

    // One difference: where the lines part, how much it measures (NaN: not measured), both lines and
    // 8 marker characters.
    struct DiffInfo {
        std::int32_t column1 = 0;
        std::int32_t column2 = 0;
        std::int32_t line = 0;
        double measure;
        kestrel::WideString line1;
        kestrel::WideString line2;
        char16_t marker[9] = {};
        DiffInfo();
    };

    CDiffFiles() = default;
    virtual ~CDiffFiles() = default;

    // tolerance: significant figures, or with deviationMode the largest absolute difference; 0 asks
    // for an exact match. Line ends do not count. Two files neither of which can be read are not
    // equal: that fails with "Unable to read %ls or %ls".
    bool CompareFiles(const char16_t* file1, const char16_t* file2, double tolerance, bool deviationMode);
    bool CompareFilesBinary(const char16_t* file1, const char16_t* file2);

    // White space, the ten delimiters " < = > , ; [ ] ( ) and the terminating zero.
    static bool IsDelimiter(char16_t unit);

private:
    struct Run;
    static bool FileIsBinary(const char16_t* path);
    static bool compareIgnoringEOL(const kestrel::WideString& line1, const kestrel::WideString& line2);
    static void GetDiffInfo(const kestrel::WideString& line1, std::uint32_t at1, const kestrel::WideString& line2,
                            std::uint32_t at2, DiffInfo& info);
    static void CheckRoundoff(Run& run, const kestrel::WideString& line1, const kestrel::WideString& line2);
    static double MeasureIndividualRoundoff(const kestrel::WideString& token1, const kestrel::WideString& token2,
                                            bool deviationMode);
    static std::uint32_t GetStartLocation(const kestrel::WideString& line, std::uint32_t position);
    static std::uint32_t GetEndLocation(const kestrel::WideString& line, std::uint32_t position);
    [[noreturn]] static void ThrowDiffError(const Run& run, DiffInfo info, double tolerance, double measure);
};
