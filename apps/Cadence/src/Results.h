// The runner's output of a finished job: the results XML file, the console form of the results and
// the texts of the job report.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kestrel {
struct iPropertyCollection;
}

namespace cadence {

// The results document: UTF-8 without a byte-order mark, every line ended by a line feed, texts
// escaped so that the file stays well-formed whatever the results hold.
std::string ResultsXml(const char16_t* protocolName, const char16_t* jobId,
                       const kestrel::iPropertyCollection& results);
// Writes the results document to the path; failures throw. A file already there is replaced, and
// the notices say so first ("Replacing the existing results file <path>").
void WriteResultsFile(const char16_t* path, const char16_t* protocolName, const char16_t* jobId,
                      const kestrel::iPropertyCollection& results, std::ostream& notices);
// Throws, with the reason, when a results file could not be made at the path (a missing folder, one
// without write permission, a folder at the path, a path under a file): asked before the launch, so
// that no job runs whose results would be lost.
void CheckResultsPath(const char16_t* path);
// The results between "----- Results -----" and a line of dashes, one line per result.
void PrintResults(std::ostream& out, const kestrel::iPropertyCollection& results);

// "Total Time Running: " with the seconds, or "<1 second" below a second.
std::string RunningTimeLine(std::uint64_t milliseconds);

}  // namespace cadence
