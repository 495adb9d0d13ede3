// Code-page conversion in the manner of the C iconv calls, over ICU converters.
#include "kestrelCore/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "CodePageTable.h"
#include "kestrel/Guard.h"
#include "kestrel/HashMap.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {
namespace {

const char16_t* const kClass = u"iconv";
constexpr int kFailure = -1;
constexpr std::size_t kSizeFailure = static_cast<std::size_t>(-1);
constexpr unsigned int kInvalidHalf = 0xFFFF;

// ---------------------------------------------------------------------------------------------
// The name table

// Built on first use and kept for the life of the process; the names are the table's own
// literals, referenced, not copied.
struct NameTable {
    AutoCriticalSection lock;
    HashMapNoCase<const char*, int> codePages{31};
    // Set once every name is in, so that a build cut short by a failure starts again next time.
    bool complete = false;
};

NameTable& nameTable() {
    static NameTable table;
    return table;
}

// Fills the map unless it is complete; the caller holds the lock. A name met twice keeps its first
// code page.
void fillCodeMap(NameTable& table) {
    guarded(kClass, u"FillCodeMap", [&] {
        if (table.complete) {
            return;
        }
        table.codePages.clear();
        for (const kestrel::detail::CodePageEntry& entry : kestrel::detail::codePageTable()) {
            for (const char* name : entry.names) {
                if (name != nullptr && table.codePages.find(name) == table.codePages.end()) {
                    table.codePages.put(name, entry.codePage);
                }
            }
        }
        table.complete = true;
    });
}

// The code page of a name, or 0 when the table does not have it.
int lookUpName(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    NameTable& table = nameTable();
    const Guard<AutoCriticalSection> guard(table.lock);
    fillCodeMap(table);
    const auto found = table.codePages.find(name);
    return found == table.codePages.end() ? 0 : found->getValue();
}

// ---------------------------------------------------------------------------------------------
// ICU converters

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter of the code page that stops at the first byte sequence it cannot read, or null when
// the code page has none.
Converter openConverter(int codePage) {
    const char* name = kestrel::detail::converterForCodePage(codePage);
    if (name == nullptr) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

// Whether the code page reads a single byte: the test of usability that every open applies. The
// byte is a blank, which every code page with one-byte characters has (ICU's UTF-7 refuses a 0
// byte). The UTF-16 and UTF-32 pages fail the test, a lone byte being part of a unit, and so stay
// closed to the byte conversions as they always were.
bool isUsable(int codePage) {
    Converter converter = openConverter(codePage);
    if (!converter) {
        return false;
    }
    const char blank = ' ';
    UChar unit[2];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), unit, 2, &blank, 1, &status);
    return U_SUCCESS(status);
}

// The errno of a failed ICU conversion.
int errnoOf(UErrorCode status) {
    switch (status) {
        case U_BUFFER_OVERFLOW_ERROR:
            return E2BIG;
        case U_INVALID_CHAR_FOUND:
        case U_ILLEGAL_CHAR_FOUND:
        case U_TRUNCATED_CHAR_FOUND:
        case U_ILLEGAL_ESCAPE_SEQUENCE:
        case U_UNSUPPORTED_ESCAPE_SEQUENCE:
            return EILSEQ;
        default:
            return EINVAL;
    }
}

// Substitutes the code page's question mark for what it cannot hold, and records that it did.
void substituteAndReport(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                         int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                         UErrorCode* status) {
    if (reason <= UCNV_IRREGULAR) {
        *static_cast<bool*>(const_cast<void*>(context)) = true;
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, status);
}

// Makes the writer record its substitutions in *usedDefault from now on; false when it cannot.
bool reportInto(UConverter* converter, bool* usedDefault) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, substituteAndReport, usedDefault, nullptr, nullptr, &status);
    return U_SUCCESS(status);
}

// A converter of the code page that writes '?' for what the code page lacks, setting *usedDefault.
Converter openWriter(int codePage, bool* usedDefault) {
    Converter converter = openConverter(codePage);
    if (!converter) {
        return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The code page's own question mark, where it has one, in place of ICU's substitution byte.
    ucnv_setSubstString(converter.get(), u"?", 1, &status);
    if (!reportInto(converter.get(), usedDefault)) {
        return nullptr;
    }
    return converter;
}

// Opening an ICU converter costs far more than a short conversion, and some callers convert one
// character at a time (the XML reader's map of an encoding it does not know tries every UTF-16
// unit). So each thread keeps the converters it used last, reset before every use; a converter is
// not safe across threads, which is why the cache is the thread's own.
struct CachedConverter {
    int codePage = 0;
    bool writer = false;
    Converter converter;
};

struct ConverterCache {
    static constexpr std::size_t kSlots = 4;
    CachedConverter slots[kSlots];
    std::size_t next = 0;  // the slot replaced next, the one used longest ago among the full ones
};

thread_local ConverterCache t_converters;

// The thread's converter of the code page, reading or writing; null when the code page has none. A
// writer reports its substitutions into *usedDefault.
UConverter* cachedConverter(int codePage, bool writer, bool* usedDefault) {
    ConverterCache& cache = t_converters;
    for (CachedConverter& slot : cache.slots) {
        if (slot.converter && slot.codePage == codePage && slot.writer == writer) {
            ucnv_reset(slot.converter.get());
            if (writer && !reportInto(slot.converter.get(), usedDefault)) {
                return nullptr;
            }
            return slot.converter.get();
        }
    }
    Converter made = writer ? openWriter(codePage, usedDefault) : openConverter(codePage);
    if (!made) {
        return nullptr;
    }
    CachedConverter& slot = cache.slots[cache.next];
    cache.next = (cache.next + 1) % ConverterCache::kSlots;
    slot.codePage = codePage;
    slot.writer = writer;
    slot.converter = std::move(made);
    return slot.converter.get();
}

std::size_t failWith(int error) {
    errno = error;
    return kSizeFailure;
}

unsigned int readHalf(int handle) {
    return static_cast<std::uint32_t>(handle) >> 16;
}

unsigned int writeHalf(int handle) {
    return static_cast<std::uint32_t>(handle) & 0xFFFF;
}

bool isCodePageHalf(unsigned int half) {
    return half != 0 && half != kInvalidHalf;
}

int makeHandle(unsigned int readCodePage, unsigned int writeCodePage) {
    return static_cast<int>(((readCodePage & 0xFFFF) << 16) | (writeCodePage & 0xFFFF));
}

// A count of -1 takes the text up to and including its terminator.
template <class Unit>
int countWithTerminator(const Unit* text) {
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length < INT32_MAX ? static_cast<int>(length + 1) : kFailure;
}

}  // namespace

int iconv_open(const char* targetName, const char* sourceName) {
    return guarded(kClass, u"iconv_open", [&] {
        int handle = kFailure;
        if (sourceName != nullptr) {
            const int codePage = lookUpName(sourceName);
            if (codePage != 0 && isUsable(codePage)) {
                handle = makeHandle(codePage, 0);
            }
        } else if (targetName != nullptr) {
            const int codePage = lookUpName(targetName);
            if (codePage != 0 && isUsable(codePage)) {
                handle = makeHandle(0, codePage);
            }
        }
        if (handle == kFailure) {
            errno = EINVAL;
        }
        return handle;
    });
}

int iconv_open_codepage(int targetCodePage, int sourceCodePage) {
    return guarded(kClass, u"iconv_open_codepage", [&] {
        const int handle = makeHandle(sourceCodePage, targetCodePage);
        const unsigned int source = readHalf(handle);
        const unsigned int target = writeHalf(handle);
        if (handle == 0 || (source != 0 && !isUsable(source)) || (target != 0 && !isUsable(target))) {
            errno = EINVAL;
            return kFailure;
        }
        return handle;
    });
}

std::size_t iconv(int /*handle*/, const char** /*input*/, std::size_t* /*inputCount*/, char** /*output*/,
                  std::size_t* /*outputCount*/) {
    return guarded(kClass, u"iconv", []() -> std::size_t {
        throw Exception(
            u"This function has not been tested.  If you are attempting to use it, please confirm that the "
            u"behavior is as you expect and remove this Exception.  iconv_from_wc and iconv_to_wc can be used "
            u"without problem.");
    });
}

int iconv_close(int handle) {
    if (readHalf(handle) == kInvalidHalf || writeHalf(handle) == kInvalidHalf) {
        errno = EBADF;
        return kFailure;
    }
    return 0;
}

void iconv_reset(int /*handle*/) {}

std::size_t iconv_to_wc(int handle, const char* bytes, int byteCount, char16_t* wide, int wideCount) {
    return guarded(kClass, u"iconv_to_wc", [&] {
        if (!isCodePageHalf(readHalf(handle))) {
            iconv_close(handle);
            return failWith(EBADF);
        }
        if (bytes == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 ||
            (wide == nullptr && wideCount != 0)) {
            return failWith(EINVAL);
        }
        const int count = byteCount == -1 ? countWithTerminator(bytes) : byteCount;
        UConverter* converter = cachedConverter(static_cast<int>(readHalf(handle)), false, nullptr);
        if (converter == nullptr || count == kFailure) {
            return failWith(EINVAL);
        }
        UErrorCode status = U_ZERO_ERROR;
        const int32_t units = ucnv_toUChars(converter, wide, wideCount, bytes, count, &status);
        if (wideCount == 0 && status == U_BUFFER_OVERFLOW_ERROR) {
            return static_cast<std::size_t>(units);
        }
        return U_SUCCESS(status) ? static_cast<std::size_t>(units) : failWith(errnoOf(status));
    });
}

std::size_t iconv_from_wc(int handle, const char16_t* wide, int wideCount, char* bytes, int byteCount,
                          bool* usedDefault) {
    return guarded(kClass, u"iconv_from_wc", [&] {
        if (!isCodePageHalf(writeHalf(handle))) {
            iconv_close(handle);
            return failWith(EBADF);
        }
        if (wide == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0 ||
            (bytes == nullptr && byteCount != 0)) {
            return failWith(EINVAL);
        }
        const int count = wideCount == -1 ? countWithTerminator(wide) : wideCount;
        bool substituted = false;
        UConverter* converter = cachedConverter(static_cast<int>(writeHalf(handle)), true, &substituted);
        if (converter == nullptr || count == kFailure) {
            return failWith(EINVAL);
        }
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = ucnv_fromUChars(converter, bytes, byteCount, wide, count, &status);
        if (usedDefault != nullptr) {
            *usedDefault = substituted;
        }
        if (byteCount == 0 && status == U_BUFFER_OVERFLOW_ERROR) {
            return static_cast<std::size_t>(written);
        }
        return U_SUCCESS(status) ? static_cast<std::size_t>(written) : failWith(errnoOf(status));
    });
}

// Every converter reports its substitutions, so the report is refused only where there is no
// converter to write with.
bool iconv_isCheckDefaultValid(int codePage) {
    return guarded(kClass, u"CheckDefaultParamIsValid", [&] {
        bool substituted = false;
        return openWriter(codePage, &substituted) != nullptr;
    });
}

int iconv_getCodePage(const char* name) {
    return guarded(kClass, u"iconv_getCodePage", [&] {
        const int codePage = lookUpName(name);
        return codePage != 0 && isUsable(codePage) ? codePage : kFailure;
    });
}

}  // namespace kestrel::util
