// Fuzz harness: JSON text read by the JSON reader into data nodes, one object after another, and the
// nodes written back as JSON.
//
// Option byte: bit 0 resets the stream first (bare members then read as one object); bits 1-3, when
// not 0, make the file hand out at most that many characters per read, so that a read block may end
// inside any token; bit 4 writes the children back as an array. The rest is the file's bytes.
#include <algorithm>

#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclient/JsonWriter.h"
#include "zqcore/File.h"

namespace {

// A memory file whose wide reads hand out at most `limit` units at a time (none: no limit).
class ChunkedFile final : public zqFile {
public:
    explicit ChunkedFile(int limit) : m_limit(limit) {}
    using zqFile::ReadString;
    char16_t* ReadString(char16_t* buffer, int size, int& length) override {
        return zqFile::ReadString(buffer, m_limit > 0 ? std::min(size, m_limit + 1) : size, length);
    }

private:
    int m_limit;
};

// Destroys the writer however the writing ends.
struct WriterHolder {
    explicit WriterHolder(CJsonWriter* made) : writer(made) {}
    WriterHolder(const WriterHolder&) = delete;
    WriterHolder& operator=(const WriterHolder&) = delete;
    ~WriterHolder() { JsonUtilities::DestroyJsonWriter(writer); }
    CJsonWriter* writer;
};

// Enough objects to reach what follows a first one, few enough to keep each run short.
constexpr int kMaxObjects = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    kestrel::Ptr<ChunkedFile> file(new ChunkedFile((mode >> 1) & 7));
    file->OpenMemory(input.rest(), static_cast<std::uint32_t>(input.restSize()));
    kestrel::Array<kestrel::Ptr<kestrel::iNode>> nodes;
    vltfuzz::refusedIsFine([&] {
        kestrel::Ptr<CJsonReader> reader(new CJsonReader(file.get()));
        if ((mode & 1) != 0) {
            reader->ResetStream();
        }
        for (int i = 0; i < kMaxObjects && reader->ReadNextObject(nodes); ++i) {
        }
    });
    vltfuzz::refusedIsFine([&] {
        zqFile out;
        out.OpenMemory();
        WriterHolder holder{JsonUtilities::CreateJsonWriter(&out, nullptr)};
        holder.writer->array();
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            JsonUtilities::AppendElementToArray(*holder.writer, *nodes[i], false, true, (mode & 16) != 0);
        }
        holder.writer->endArray();
    });
    return 0;
}
