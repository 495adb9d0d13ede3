// The XSLT step of "Find in Protocol": the marked protocol XML turned into the flat search text.
#pragma once

#include <string>

namespace docsearch {

// Runs the search stylesheet (XSLT 1.0 text) over the protocol XML and returns the output text
// (UTF-8). Throws "Failed to parse protocol xml into the search buffer", "Failed to parse predefined
// style sheet" or "Failed to run the search transformation". The XML is read without fetching
// anything from outside (no external entities, no network).
std::string TransformForSearch(const std::string& xml, const std::string& stylesheet);

}  // namespace docsearch
