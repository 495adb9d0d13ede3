// What the two document-stream harnesses share: a source over the input that hands it over in
// pieces of a chosen size, reading a layer to its end in reads of changing size, and writing a
// document through a layer for the modes in which the harness makes the stream itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Xylem/XMLStream.h"

namespace vltfuzz {

// Bits 0-2 of a mode choose the piece size of the source.
inline int pieceSize(unsigned char mode) {
    static const int sizes[8] = {1, 2, 3, 7, 64, 4095, 4096, 4104};
    return sizes[mode & 7];
}

class PieceSource final : public CXMLRead {
public:
    PieceSource(const unsigned char* data, std::size_t size, int piece) : m_data(data), m_size(size), m_piece(piece) {}
    int Read(unsigned char* buffer, int count) override {
        const std::size_t length = std::min({static_cast<std::size_t>(count > 0 ? count : 0),
                                             static_cast<std::size_t>(m_piece), m_size - m_position});
        std::copy_n(m_data + m_position, length, buffer);
        m_position += length;
        return static_cast<int>(length);
    }
    const char16_t* GetSourceName() const override { return nullptr; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    int m_piece;
    std::size_t m_position = 0;
};

using Bytes = std::basic_string<unsigned char>;

// Reads the layer to its end, asking for 1 to 5,000 bytes in turn, so that reads end inside and
// across the layer's buffers; what it gives is appended to read when that is given.
inline std::size_t readToEnd(CXMLRead& reader, Bytes* read = nullptr) {
    static const int asks[] = {1, 5000, 17, 4096, 3};
    unsigned char buffer[5000];
    std::size_t total = 0;
    for (std::size_t i = 0;; ++i) {
        const int got = reader.Read(buffer, asks[i % 5]);
        if (got <= 0) {
            return total;
        }
        total += static_cast<std::size_t>(got);
        if (read != nullptr) {
            read->append(buffer, static_cast<std::size_t>(got));
        }
    }
}

// The document written through a writing layer in pieces of the given size, then finished; the
// layer is made over the sink by make.
template <class Layer, class Make>
Bytes writeThrough(const unsigned char* document, std::size_t size, int piece, Make make) {
    kestrel::Array<unsigned char> written;
    CXMLByteArrayWriteAdaptor sink(written);
    Layer layer = make(sink);
    for (std::size_t at = 0; at < size; at += static_cast<std::size_t>(piece)) {
        layer.Write(document + at, static_cast<int>(std::min(size - at, static_cast<std::size_t>(piece))));
    }
    layer.Finish();
    return written.getSize() == 0 ? Bytes() : Bytes(&written[0], written.getSize());
}

// What a layer reads back from what its writing counterpart wrote must be the document itself.
inline void requireSame(const Bytes& read, const unsigned char* document, std::size_t size) {
    if (read != Bytes(document, size)) {
        std::fprintf(stderr, "the stream written by the harness reads back differently\n");
        std::abort();
    }
}

}  // namespace vltfuzz
