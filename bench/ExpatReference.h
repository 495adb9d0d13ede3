// The reference of the benchmarks that read XML: a bare expat parse of the same bytes, with no
// handlers, so that a ratio shows what our reading adds to the parse itself.
#pragma once

#include <expat.h>

#include <cstddef>

namespace bench {

// True when the bytes parse as one whole document.
inline bool expatParses(const char* data, std::size_t size) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    const XML_Status status = XML_Parse(parser, data, static_cast<int>(size), XML_TRUE);
    XML_ParserFree(parser);
    return status == XML_STATUS_OK;
}

}  // namespace bench
