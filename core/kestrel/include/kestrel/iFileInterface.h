// kestrel::iFileInterface: a readable and writable file, with formatted writing, text encodings and
// entries of zip files. The file classes of the core services library implement it.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/FormatArgs.h"
#include "kestrel/Interface.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// The operations that a plain file has no use for (zip entries, byte-order marks, sync and newline
// settings) have bodies here, so that a file class overrides only what it supports.
struct iFileInterface : public virtual CountedObject {
    VLT_INTERFACE(iFileInterface)

    enum Encoding {
        Encoding_ANSI = 0,
        Encoding_UTF16LE = 1,
        Encoding_UTF8 = 2,
        Encoding_UTF16BE = 3,
        Encoding_UTF32LE = 4,
        Encoding_UTF32BE = 5,
        Encoding_ASCII = 6,
        // What a file reports when it does not say.
        Encoding_Unknown = 7,
    };

    // The line end that WriteString puts after each text.
    enum NewlineStyle {
        NewlineStyle_None = 0,
        NewlineStyle_LF = 1,
        NewlineStyle_CRLF = 2,
    };

    virtual bool AtEOF() const = 0;
    // The next line of at most size units into buffer; length receives its length. Null at the end.
    virtual char* ReadString(char* buffer, int size, int& length) = 0;
    virtual char16_t* ReadString(char16_t* buffer, int size, int& length) = 0;
    virtual void WriteChar(char16_t unit) = 0;
    virtual void WriteString(const char16_t* text) = 0;
    virtual void WriteString(const char* text) = 0;
    // Both return the number of bytes moved; Read returns 0 at the end.
    virtual std::uint32_t Write(const void* data, std::uint32_t count) = 0;
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool SetPosition(std::uint64_t position) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual std::uint64_t GetLength() const = 0;
    // Write the text that the format makes of the arguments. The format is a literal of the
    // program: text from outside goes in as an argument, never as the format.
    virtual void WriteFormattedV(const char* format, FormatArgs args) = 0;
    virtual void WriteFormattedV(const char16_t* format, FormatArgs args) = 0;

    // False.
    virtual bool AtZipEOF() const;
    virtual bool HasBOM();
    virtual bool IsZipFile() const;
    // Encoding_Unknown.
    virtual Encoding GetEncoding();
    // Null.
    virtual const char16_t* GetZippedFileName() const;
    // Nothing.
    virtual void AllowAccess();
    virtual void SetSyncOnClose(bool sync);
    virtual void SetWriteStringNewLine(NewlineStyle style);

    // Type-safe variable arguments: packed and handed to WriteFormattedV of the format's width.
    template <class... A>
    void WriteFormatted(const char* format, const A&... args) {
        guarded(u"iFileInterface", u"WriteFormatted", [&] { WriteFormattedV(format, formatArgs(args...)); });
    }
    template <class... A>
    void WriteFormatted(const char16_t* format, const A&... args) {
        guarded(u"iFileInterface", u"WriteFormatted", [&] { WriteFormattedV(format, formatArgs(args...)); });
    }
};

}  // namespace kestrel
