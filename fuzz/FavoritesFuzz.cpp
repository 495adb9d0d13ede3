// Fuzz harness: the stored favourites value of the settings store, read into the list of favourites.
//
// No option bytes: the input is the value's bytes. Whatever they hold, the list starts with "Most
// Used", and what is read saves and reads back as the same list.
#include "FuzzSupport.h"
#include "frame/model/Favorites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<unsigned char> bytes;
        bytes.assign(data, static_cast<std::uint32_t>(size));
        QNFavorites store;
        store.FromBytes(bytes);
        if (store.GetCount() < 1 || !store.GetFavorite(0)->IsMostUsed()) {
            __builtin_trap();
        }
        const kestrel::Array<unsigned char> saved = store.ToBytes();
        QNFavorites again;
        again.FromBytes(saved);
        const kestrel::Array<unsigned char> resaved = again.ToBytes();
        if (resaved.getSize() != saved.getSize()) {
            __builtin_trap();
        }
        for (std::uint32_t i = 0; i < saved.getSize(); ++i) {
            if (saved[i] != resaved[i]) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
