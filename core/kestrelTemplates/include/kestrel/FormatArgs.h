// The arguments of the system's formatter, each captured with its type: what a variadic function
// packs with formatArgs and hands on to the formatter of kestrelCore (kestrelCore/Format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kestrel {

// One argument of a formatting call, captured with its type.
class FormatArg {
public:
    enum class Kind : std::uint8_t {
        Signed,      // any signed integer, widened to 64 bits
        Unsigned,    // any unsigned integer or bool, widened to 64 bits
        Double,      // float or double
        NarrowText,  // const char* (may be null)
        WideText,    // const char16_t* (may be null)
        NarrowChar,  // char
        WideChar,    // char16_t
        Pointer,     // any other pointer, or nullptr
    };

    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                            !std::is_same_v<T, char>,
                                        int> = 0>
    FormatArg(T v) : m_kind(Kind::Signed) { m_value.i = v; }

    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                            !std::is_same_v<T, char16_t> && !std::is_same_v<T, char>,
                                        int> = 0>
    FormatArg(T v) : m_kind(Kind::Unsigned) { m_value.u = v; }

    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

    FormatArg(double v) : m_kind(Kind::Double) { m_value.d = v; }
    FormatArg(float v) : m_kind(Kind::Double) { m_value.d = v; }
    FormatArg(char v) : m_kind(Kind::NarrowChar) { m_value.u = static_cast<unsigned char>(v); }
    FormatArg(char16_t v) : m_kind(Kind::WideChar) { m_value.u = v; }
    FormatArg(const char* v) : m_kind(Kind::NarrowText) { m_value.n = v; }
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    FormatArg(const char16_t* v) : m_kind(Kind::WideText) { m_value.w = v; }
    FormatArg(char16_t* v) : FormatArg(static_cast<const char16_t*>(v)) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer) { m_value.p = v; }
    FormatArg(std::nullptr_t) : m_kind(Kind::Pointer) { m_value.p = nullptr; }

    Kind kind() const { return m_kind; }
    std::int64_t asSigned() const { return m_value.i; }
    std::uint64_t asUnsigned() const { return m_value.u; }
    double asDouble() const { return m_value.d; }
    const char* asNarrow() const { return m_value.n; }
    const char16_t* asWide() const { return m_value.w; }
    const void* asPointer() const { return m_value.p; }

private:
    Kind m_kind;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        const char* n;
        const char16_t* w;
        const void* p;
    } m_value;
};

// The argument list of a formatting call: the type-safe stand-in for va_list.
struct FormatArgs {
    const FormatArg* items = nullptr;
    std::size_t count = 0;
};

// Packs a call's arguments; use as `formatArgs(a, b, c)` in the body of a variadic function.
template <class... A>
struct FormatArgPack {
    FormatArg items[sizeof...(A) == 0 ? 1 : sizeof...(A)];
    operator FormatArgs() const { return FormatArgs{items, sizeof...(A)}; }
};

template <class... A>
FormatArgPack<A...> formatArgs(const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgPack<>{{FormatArg(0)}};
    } else {
        return FormatArgPack<A...>{{FormatArg(args)...}};
    }
}

}  // namespace kestrel
