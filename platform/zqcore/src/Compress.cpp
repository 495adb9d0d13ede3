// zqCompress over zlib: deflate and inflate with the caller's fixed output area, resumed on the same
// input until that input is used up.
#include "zqcore/Compress.h"

#include <zlib.h>

#include <new>

#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

const char16_t* const kClass = u"zqCompress";

voidpf zlibAllocate(voidpf, uInt items, uInt size) {
    return kestrel::AllocBase::_alloc(static_cast<std::uint64_t>(items) * size);
}

void zlibRelease(voidpf, voidpf block) { kestrel::AllocBase::_free(block); }

}  // namespace

struct zqCompress::State {
    z_stream stream{};
    bool deflating = false;
    // The last call answered StatusOutputFull: the next one brings the same input again.
    bool resuming = false;
    // How much of the current input the stream has taken.
    std::uint32_t used = 0;
    // Compressing: the stream was finished. Decompressing: the member read last has ended.
    bool ended = false;
    // Decompressing: a member has begun and not yet ended.
    bool inMember = false;

    // One deflate or inflate over the rest of the input, into the whole output area. Afterwards
    // resuming says whether the caller must come again with the same input.
    int run(const void* input, std::uint32_t inputLength, void* output, std::uint32_t outputSize,
            std::uint32_t& produced, int flush) {
        if (!resuming) {
            used = 0;
        }
        if (used > inputLength) {
            throw kestrel::Exception(u"%ls", u"A resumed call must bring the same input again");
        }
        stream.next_in = static_cast<Bytef*>(const_cast<void*>(input)) + used;
        stream.avail_in = inputLength - used;
        stream.next_out = static_cast<Bytef*>(output);
        stream.avail_out = outputSize;
        const int status = deflating ? deflate(&stream, flush) : inflate(&stream, flush);
        produced = outputSize - stream.avail_out;
        used = inputLength - stream.avail_in;
        resuming = stream.avail_out == 0 || stream.avail_in > 0;
        return status;
    }
};

zqCompress::zqCompress(int level, bool gzipFraming, bool rawDeflate) : m_level(level) {
    kestrel::guarded(kClass, u"zqCompress", [&] {
        if (gzipFraming && rawDeflate) {
            throw kestrel::Exception(u"%ls", u"A compressed stream is either gzip-framed or raw, not both");
        }
        m_windowBits = gzipFraming ? MAX_WBITS + 16 : rawDeflate ? -MAX_WBITS : MAX_WBITS;
    });
}

zqCompress::~zqCompress() {
    if (m_state != nullptr) {
        if (m_state->deflating) {
            deflateEnd(&m_state->stream);
        } else {
            inflateEnd(&m_state->stream);
        }
        delete m_state;
    }
}

zqCompress::State& zqCompress::stream(bool deflating) {
    if (m_state != nullptr) {
        if (m_state->deflating != deflating) {
            throw kestrel::Exception(u"%ls", u"A compressor works in one direction only");
        }
        return *m_state;
    }
    State* state = new State;
    state->deflating = deflating;
    state->stream.zalloc = zlibAllocate;
    state->stream.zfree = zlibRelease;
    const int status = deflating ? deflateInit2(&state->stream, m_level, Z_DEFLATED, m_windowBits, 8, Z_DEFAULT_STRATEGY)
                                 : inflateInit2(&state->stream, m_windowBits);
    if (status != Z_OK) {
        delete state;
        if (status == Z_MEM_ERROR) {
            throw kestrel::MemoryException(1, static_cast<int>(sizeof(z_stream)));
        }
        throw kestrel::Exception(u"Unable to set up the compressor (zlib status %d)", status);
    }
    m_state = state;
    return *m_state;
}

int zqCompress::CompressStream(const void* input, std::uint32_t inputLength, void* output,
                               std::uint32_t outputSize, std::uint32_t& produced) {
    return kestrel::guarded(kClass, u"CompressStream", [&] {
        produced = 0;
        State& s = stream(true);
        if (s.ended) {
            throw kestrel::Exception(u"%ls", u"The compressed stream is already finished");
        }
        const int status = s.run(input, inputLength, output, outputSize, produced,
                                 inputLength == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            s.ended = true;
            s.resuming = false;
            return StatusStreamEnd;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            throw kestrel::Exception(u"The compressor failed (zlib status %d)", status);
        }
        return s.resuming ? StatusOutputFull : StatusInputUsed;
    });
}

int zqCompress::DecompressStream(const void* input, std::uint32_t inputLength, void* output,
                                 std::uint32_t outputSize, std::uint32_t& produced) {
    return kestrel::guarded(kClass, u"DecompressStream", [&] {
        produced = 0;
        State& s = stream(false);
        if (inputLength == 0) {
            s.resuming = false;
            return s.inMember ? StatusInputUsed : StatusStreamEnd;
        }
        if (s.ended) {
            // Input after a complete member, new or the rest of the last one, is the next member
            // of a concatenated stream; a resumed call with nothing left of its input has no more.
            if (s.resuming && s.used >= inputLength) {
                s.resuming = false;
                return StatusStreamEnd;
            }
            inflateReset(&s.stream);
            s.ended = false;
        }
        s.inMember = true;
        const int status = s.run(input, inputLength, output, outputSize, produced, Z_NO_FLUSH);
        switch (status) {
        case Z_OK:
        case Z_BUF_ERROR:
            break;
        case Z_STREAM_END:
            s.ended = true;
            s.inMember = false;
            break;
        case Z_MEM_ERROR:
            throw kestrel::MemoryException(1, static_cast<int>(outputSize));
        default:
            throw kestrel::Exception(u"The compressed data is damaged: %hs",
                                     s.stream.msg != nullptr ? s.stream.msg : "unexpected data");
        }
        if (s.resuming) {
            return StatusOutputFull;
        }
        return s.ended ? StatusStreamEnd : StatusInputUsed;
    });
}

bool zqCompress::IsStreamComplete() const { return m_state == nullptr || !m_state->inMember; }
