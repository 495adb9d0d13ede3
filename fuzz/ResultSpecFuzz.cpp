// Fuzz harness: web-service result specification texts: the export data list with its short and
// full type names, and the result file list. The file names that a text reads into are written
// back and read again: they must come back name for name (but for a last empty name, which the
// list text writes as nothing).
//
// Option byte 1: bit 0 "XMLDocument" read as "String", bit 1 UTF-16LE text.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "zqbaseclient/WSResultSpec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), (options & 2) != 0);
    vltfuzz::refusedIsFine([&] {
        CWSResultSpec spec;
        spec.SetExportDataListFromText(text.c_str(), (options & 1) != 0);
        kestrel::WideString list;
        spec.GetExportDataList(list);
        for (std::uint32_t i = 0; i < spec.GetNumExportDataItems(); ++i) {
            kestrel::WideString shown;
            spec.GetAbbreviatedExportDataItemType(i, shown);
            spec.FindExportDataItemType(spec.GetExportDataItemName(i).c_str());
        }
        spec.SetResultFileInfo(text.c_str(), 3);
        kestrel::WideString files;
        spec.GetResultFileList(files, u",");
        CWSResultSpec again;
        again.SetResultFileInfo(files.c_str(), 3);
        std::uint32_t expected = spec.GetNumResultFileItems();
        if (expected > 0 && spec.GetResultFileName(expected - 1).isEmpty()) {
            --expected;
        }
        bool same = again.GetNumResultFileItems() == expected;
        for (std::uint32_t i = 0; same && i < expected; ++i) {
            same = again.GetResultFileName(i) == spec.GetResultFileName(i);
        }
        if (!same) {
            std::fprintf(stderr, "a file list written back reads differently\n");
            std::abort();
        }
    });
    return 0;
}
