// What the two document-stream harnesses share: a source over the input that hands it over in
// pieces of a chosen size, and reading a layer to its end in reads of changing size.
#pragma once

#include <algorithm>
#include <cstddef>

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

// Reads the layer to its end, asking for 1 to 5,000 bytes in turn, so that reads end inside and
// across the layer's buffers.
inline std::size_t readToEnd(CXMLRead& reader) {
    static const int asks[] = {1, 5000, 17, 4096, 3};
    unsigned char buffer[5000];
    std::size_t total = 0;
    for (std::size_t i = 0;; ++i) {
        const int got = reader.Read(buffer, asks[i % 5]);
        if (got <= 0) {
            return total;
        }
        total += static_cast<std::size_t>(got);
    }
}

}  // namespace vltfuzz
