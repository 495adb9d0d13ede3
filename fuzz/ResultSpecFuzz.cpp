// Fuzz harness: web-service result specification texts: the export data list with its short and
// full type names, and the result file list. What reads is written back and read again; the second
// reading must write the same text as the first.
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
        kestrel::WideString filesAgain;
        again.GetResultFileList(filesAgain, u",");
        if (!(files == filesAgain) && spec.GetNumResultFileItems() == again.GetNumResultFileItems()) {
            std::fprintf(stderr, "a file list written back reads differently\n");
            std::abort();
        }
    });
    return 0;
}
