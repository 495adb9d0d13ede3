// The catch protocol: the operations with which every method records, ends or passes on an error.
#include <exception>
#include <string_view>

#include "kestrel/Throw.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

const char16_t* const kexTestFailed = u"%ls: TestAndThrow test failed";
const char16_t* const kexCatchAndThrowKestrel = u"%ls: Quillon exception rethrown";
const char16_t* const kexCatchAndThrowSevere = u"%ls: Severe error thrown";
const char16_t* const kexCatchAndThrowClassKestrel = u"%ls::%ls: Quillon exception rethrown";
const char16_t* const kexCatchAndThrowClassSevere = u"%ls::%ls: Severe error thrown";
const char16_t* const kexCatchKestrel = u"%ls: Quillon exception caught";
const char16_t* const kexCatchSevere = u"%ls: Severe error caught";
const char16_t* const kexCatchClassKestrel = u"%ls::%ls: Quillon exception caught";
const char16_t* const kexCatchClassSevere = u"%ls::%ls: Severe error caught";
const char16_t* const kexDestructorCaught = u"%ls::~%ls: Quillon exception suppressed";
const char16_t* const kexDestructorThrown = u"%ls::~%ls: Quillon exception rethrown";
const char16_t* const kexDestructorSevereCaught = u"%ls::~%ls: Severe error suppressed";
const char16_t* const kexDestructorSevereThrown = u"%ls::~%ls: Severe error thrown";

namespace {
const char16_t* const kUnableToFormat = u"(unable to format message)";

// What each frame format above ends with after the place it names.
const std::u16string_view kFrameEndings[] = {
    u": Quillon exception rethrown", u": Severe error thrown",        u": Quillon exception caught",
    u": Severe error caught",        u": Quillon exception suppressed", u": Severe error suppressed",
};
}  // namespace

bool isFrameMessage(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    const std::u16string_view message(text);
    for (const std::u16string_view ending : kFrameEndings) {
        if (message.size() > ending.size() && message.ends_with(ending)) {
            return true;
        }
    }
    return false;
}

void Exception::appendCaughtClass(const char16_t* cls, const char16_t* method) {
    appendMessage(kexCatchClassKestrel, cls, method);
}

void Exception::appendSevereCaught(const char16_t* where) {
    appendMessage(kexCatchSevere, where);
}

void Exception::appendSevereCaughtClass(const char16_t* cls, const char16_t* method) {
    appendMessage(kexCatchClassSevere, cls, method);
}

// The line of a method that an error passes through is a record, not the error: when there is no
// memory to add it, the error goes on without it instead of being replaced by the allocation failure.
void Exception::appendCaughtAndThrownClass(const char16_t* cls, const char16_t* method) {
    try {
        appendMessage(kexCatchAndThrowClassKestrel, cls, method);
    } catch (...) {
    }
}

void Exception::appendSevereCaughtAndThrownClass(const char16_t* cls, const char16_t* method) {
    appendMessage(kexCatchAndThrowClassSevere, cls, method);
}

// ---- Ending an error

void Exception::catchMessage(const char16_t* where) {
    appendMessage(kexCatchKestrel, where);
    CleanAll();
}

void Exception::catchClass(const char16_t* cls, const char16_t* method) {
    appendMessage(kexCatchClassKestrel, cls, method);
    CleanAll();
}

// The formatting variants never lose the record of the error: when the caller's text cannot be
// built, the raw format and a fixed line take its place.
void Exception::appendFormattedOrFallback(const char16_t* constant, const char16_t* format,
                                          FormatArgs args) {
    try {
        WideString text;
        text.vformat(format, args);
        appendMessage(constant, text.c_str());
    } catch (...) {
        appendMessage(kexCatchAndThrowKestrel, format);
        appendMessage(PlainText(kUnableToFormat));
    }
}

void Exception::catchGenericV(const char16_t* format, FormatArgs args) {
    appendFormattedOrFallback(kexCatchKestrel, format, args);
    CleanAll();
}

void Exception::catchSevere(const char16_t* where) {
    Exception temporary;
    temporary.appendMessage(kexCatchSevere, where);
    temporary.CleanAll();
}

void Exception::catchSevereClass(const char16_t* cls, const char16_t* method) {
    Exception temporary;
    temporary.appendMessage(kexCatchClassSevere, cls, method);
    temporary.CleanAll();
}

void Exception::catchSevereGenericV(const char16_t* format, FormatArgs args) {
    Exception temporary;
    temporary.appendFormattedOrFallback(kexCatchAndThrowSevere, format, args);
    temporary.CleanAll();
}

// ---- Passing an error on

// The compiler cannot see through the virtual call that every rethrow throws; an override that
// returned would break the protocol, so that ends the process.
void Exception::throwCopy() const {
    rethrow();
    std::terminate();
}

void Exception::rethrowMessage(const char16_t* where) {
    appendMessage(kexCatchAndThrowKestrel, where);
    throwCopy();
}

void Exception::rethrowClass(const char16_t* cls, const char16_t* method) {
    appendMessage(kexCatchAndThrowClassKestrel, cls, method);
    throwCopy();
}

void Exception::rethrowGenericV(const char16_t* format, FormatArgs args) {
    appendFormattedOrFallback(kexCatchAndThrowKestrel, format, args);
    throwCopy();
}

void Exception::throwSevere(const char16_t* where) {
    throw Exception(kexCatchAndThrowSevere, where);
}

void Exception::throwSevereClass(const char16_t* cls, const char16_t* method) {
    throw Exception(kexCatchAndThrowClassSevere, cls, method);
}

void Exception::throwSevereGenericV(const char16_t* format, FormatArgs args) {
    Exception temporary;
    temporary.appendFormattedOrFallback(kexCatchAndThrowSevere, format, args);
    throw Exception(temporary);
}

// ---- Destructors

void Exception::rethrowDestructor(const char16_t* cls) {
    if (std::uncaught_exceptions() > 0) {
        appendMessage(kexDestructorCaught, cls, cls);
        return;
    }
    appendMessage(kexDestructorThrown, cls, cls);
    throwCopy();
}

void Exception::throwSevereDestructor(const char16_t* cls) {
    if (std::uncaught_exceptions() > 0) {
        Exception suppressed(kexDestructorSevereCaught, cls, cls);
        return;
    }
    throw Exception(kexDestructorSevereThrown, cls, cls);
}

// Destructors call these from their handlers, so nothing may escape from them either.
void Exception::suppressInDestructor(const char16_t* cls) noexcept {
    try {
        appendMessage(kexDestructorCaught, cls, cls);
    } catch (...) {
    }
}

void Exception::suppressSevereInDestructor(const char16_t* cls) noexcept {
    try {
        Exception suppressed(kexDestructorSevereCaught, cls, cls);
    } catch (...) {
    }
}

// The handler of guardedDestructor: the error in flight is rethrown here only to learn its kind.
void suppressCurrentInDestructor(const char16_t* cls) noexcept {
    try {
        throw;
    } catch (Exception& e) {
        e.suppressInDestructor(cls);
    } catch (...) {
        Exception::suppressSevereInDestructor(cls);
    }
}

}  // namespace kestrel
