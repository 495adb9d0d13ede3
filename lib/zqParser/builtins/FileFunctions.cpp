// The file built-ins: files that scripts open by name and read or write, and the questions and
// actions on a file as a whole.
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "BuiltInNodes.h"
#include "ShownText.h"
#include "FileHandleTable.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iContext.h"
#include "kestrel/iHash.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/ValidationContext.h"
#include "zqcore/FileName.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

const bool g_resetterAdded = [] {
    kestrel::Class::AddClassResetter(zqFileHandleTable::Reset);
    return true;
}();

constexpr std::uint32_t kBlockSize = 1024;

using builtin_text::shown;

// ---- Modes

struct Mode {
    const char16_t* text;
    bool read;
    bool append;
    bool binary;
    int canOpenFlags;
};

// The six modes, compared with A-Z taken as a-z; null for any other text.
const Mode* modeOf(const WideString& text) {
    static const Mode modes[] = {
        {u"r", true, false, false, zqFile::ModeRead},
        {u"rb", true, false, true, zqFile::ModeRead | zqFile::ModeBinary},
        {u"w", false, false, false, zqFile::ModeWrite},
        {u"wb", false, false, true, zqFile::ModeWrite | zqFile::ModeBinary},
        {u"a", false, true, false, zqFile::ModeAppend},
        {u"ab", false, true, true, zqFile::ModeAppend | zqFile::ModeBinary},
    };
    for (const Mode& mode : modes) {
        if (text.equalsNoCase(mode.text)) {
            return &mode;
        }
    }
    return nullptr;
}

[[noreturn]] void illegalMode(const WideString& mode) {
    throw kestrel::Exception(u"Illegal file mode %ls", shown(mode));
}

// ---- The context

// Where a designer opens a protocol, scripts run under the validation context: there they may
// look at files but never change them.
void refuseUnderValidation(const kestrel::iContext* context, int line, const char16_t* name) {
    if (context != nullptr && context->isA(CValidationContext::Tag())) {
        throw kestrel::Exception(u"line %ld, '%ls' cannot change files while a protocol's parameters are validated.",
                                 line, name);
    }
}

kestrel::iContext& required(const kestrel::Ptr<kestrel::iContext>& context) {
    if (context.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return *context;
}

// The path of a name that the context locates, else the empty text.
WideString located(const kestrel::Ptr<kestrel::iContext>& context, const WideString& name) {
    WideString path;
    if (!required(context).locateAbsolutePath(shown(name), path)) {
        return WideString();
    }
    return path;
}

// The path of a name the context locates, else of one it would create there.
WideString pathFor(const kestrel::Ptr<kestrel::iContext>& context, const WideString& name) {
    WideString path = located(context, name);
    if (path.isEmpty()) {
        context->constructAbsolutePath(shown(name), path);
    }
    return path;
}

// The nodes that locate names keep the context the script was parsed with.
class zqContextNode {
protected:
    explicit zqContextNode(zqExpressionVariableFactory& variables) : m_context(variables.GetContext()) {}
    kestrel::Ptr<kestrel::iContext> m_context;
};

// The nine built-ins over open files are extensions that the component must name.
zqRefCount<zqValueExprImp> gated(zqExpressionVariableFactory& variables, const char16_t* name,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t position) {
    zqFunctionFactory::CheckUnsupportedFunction(name, variables);
    return zqTakeArgument(arguments, position);
}

// ---- FileOpen, FileClose

class zqFileOpenExprImp final : public zqStatementExprImp, zqContextNode {
public:
    zqFileOpenExprImp(int line, zqExpressionVariableFactory& variables,
                      const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          zqContextNode(variables),
          m_name(gated(variables, u"FileOpen", arguments, 1)),
          m_mode(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_name);
        zqResetArgument(m_mode);
    }
    void Evaluate(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        const WideString modeText = m_mode->AsString(context);
        const Mode* mode = modeOf(modeText);
        if (mode != nullptr && !mode->read) {
            refuseUnderValidation(m_context.get(), GetLineNum(), u"FileOpen");
        }
        const WideString path = pathFor(m_context, name);
        zqFileHandleTable::With([&] {
            zqFileHandleTable::Close(shown(name));
            if (mode == nullptr) {
                illegalMode(modeText);
            }
            if (mode->read && !mode->binary) {
                zqFileHandleTable::OpenTextReader(shown(name), shown(path));
            } else {
                zqFileHandleTable::Open(shown(name), shown(path), mode->read, mode->append, mode->binary);
            }
        });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_mode;
};

class zqFileCloseExprImp final : public zqStatementExprImp {
public:
    zqFileCloseExprImp(int line, zqExpressionVariableFactory& variables,
                       const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_name(gated(variables, u"FileClose", arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    void Evaluate(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        zqFileHandleTable::With([&] { zqFileHandleTable::Close(shown(name)); });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

// ---- FileRead, FileWrite, FileFlush

class zqFileReadExprImp final : public zqValueResultExprImp {
public:
    zqFileReadExprImp(int line, zqExpressionVariableFactory& variables,
                      const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), m_name(gated(variables, u"FileRead", arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    const Value& AsValue(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        return zqFileHandleTable::With([&]() -> const Value& {
            if (zqFileHandleTable::GetKind(shown(name)) == TextRead) {
                zqFileHandleTable::GetTextReader(shown(name))->GetLine(m_line.getString());
                return m_line;
            }
            FileHandleKind kind = TextRead;
            zqFile* file = zqFileHandleTable::GetFile(shown(name), kind);
            if (kind != BinaryRead) {
                throw kestrel::Exception(u"File %ls not opened for reading", shown(name));
            }
            kestrel::Array<unsigned char>& bytes = m_block.getArray();
            bytes.resize(kBlockSize);
            const std::uint32_t got = file->Read(&bytes[0], kBlockSize);
            bytes.resize(got);
            return m_block;
        });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    kestrel::StringValue m_line;
    kestrel::ByteArrayValue m_block;
};

class zqFileWriteExprImp final : public zqStatementExprImp {
public:
    zqFileWriteExprImp(int line, zqExpressionVariableFactory& variables,
                       const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          m_name(gated(variables, u"FileWrite", arguments, 1)),
          m_data(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_name);
        zqResetArgument(m_data);
    }
    void Evaluate(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        FileHandleKind kind = TextRead;
        zqFileHandleTable::With([&] { zqFileHandleTable::GetFile(shown(name), kind); });
        // The data is read outside the table's lock: reading it runs script code.
        if (kind == BinaryRead) {
            throw kestrel::Exception(u"Cannot write to file opened for reading");
        }
        if (kind == TextWrite) {
            const WideString& text = m_data->AsString(context);
            zqFileHandleTable::With([&] { zqFileHandleTable::GetFile(shown(name), kind)->WriteString(shown(text)); });
            return;
        }
        const kestrel::ByteArrayValue& bytes = zqValueAs(m_data->AsValue(context), m_scratch);
        const kestrel::Array<unsigned char>& data = bytes.getArray();
        zqFileHandleTable::With([&] {
            zqFile* file = zqFileHandleTable::GetFile(shown(name), kind);
            if (data.getSize() > 0) {
                file->Write(&data[0], data.getSize());
            }
        });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_data;
    kestrel::ByteArrayValue m_scratch;
};

class zqFileFlushExprImp final : public zqStatementExprImp {
public:
    zqFileFlushExprImp(int line, zqExpressionVariableFactory& variables,
                       const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_name(gated(variables, u"FileFlush", arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    void Evaluate(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        zqFileHandleTable::With([&] {
            FileHandleKind kind = TextRead;
            zqFile* file = zqFileHandleTable::GetFile(shown(name), kind);
            if (kind == BinaryRead) {
                throw kestrel::Exception(u"Cannot flush a file opened for reading");
            }
            file->Flush();
        });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

// ---- FileAtEOF, FilePosition, FileSetPosition

class zqFileAtEOFExprImp final : public zqBooleanExprImp {
public:
    zqFileAtEOFExprImp(int line, zqExpressionVariableFactory& variables,
                       const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), m_name(gated(variables, u"FileAtEOF", arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    bool AsBool(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        return zqFileHandleTable::With([&] {
            zqStringReader* reader = zqFileHandleTable::GetTextReader(shown(name));
            return reader == nullptr || reader->AtEOF();
        });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

zqStringReader& openReader(const WideString& name) {
    zqStringReader* reader = zqFileHandleTable::GetTextReader(shown(name));
    if (reader == nullptr) {
        throw kestrel::Exception(u"File %ls not opened for reading", shown(name));
    }
    return *reader;
}

// A position, like a size, is an integer value while it fits one and a double value beyond.
const Value& wholeNumber(std::int64_t number, kestrel::IntegerValue& integer, kestrel::DoubleValue& large) {
    if (number >= INT32_MIN && number <= INT32_MAX) {
        integer = static_cast<int>(number);
        return integer;
    }
    large.setDouble(static_cast<double>(number));
    return large;
}

class zqFilePositionExprImp final : public zqValueResultExprImp {
public:
    zqFilePositionExprImp(int line, zqExpressionVariableFactory& variables,
                          const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), m_name(gated(variables, u"FilePosition", arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    const Value& AsValue(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        const std::int64_t position = zqFileHandleTable::With([&] { return openReader(name).GetPosition(); });
        return wholeNumber(position, m_position, m_largePosition);
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    kestrel::IntegerValue m_position;
    kestrel::DoubleValue m_largePosition;
};

class zqFileSetPositionExprImp final : public zqStatementExprImp {
public:
    zqFileSetPositionExprImp(int line, zqExpressionVariableFactory& variables,
                             const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          m_name(gated(variables, u"FileSetPosition", arguments, 1)),
          m_position(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_name);
        zqResetArgument(m_position);
    }
    void Evaluate(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        zqFileHandleTable::With([&] { openReader(name); });
        // Positions past 2^31 are whole numbers too: the value is taken as a double, cut toward 0.
        const double number = zqValueAs(m_position->AsValue(context), m_scratch).getDouble();
        const std::int64_t position =
            std::isnan(number) ? 0 : number >= 9.2e18 ? INT64_MAX : number <= -9.2e18 ? INT64_MIN : static_cast<std::int64_t>(number);
        zqFileHandleTable::With([&] { openReader(name).Seek(position, 0); });
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_position;
    kestrel::DoubleValue m_scratch;
};

// ---- FileCanOpen, Fileexists, Filesize, Fileowner, Filelastmodified

class zqFileCanOpenExprImp final : public zqBooleanExprImp {
public:
    zqFileCanOpenExprImp(int line, zqExpressionVariableFactory& variables,
                         const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line),
          m_name(gated(variables, u"FileCanOpen", arguments, 1)),
          m_mode(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_name);
        zqResetArgument(m_mode);
    }
    bool AsBool(ExpressionContext& context) override {
        const WideString name = m_name->AsString(context);
        const WideString& modeText = m_mode->AsString(context);
        const Mode* mode = modeOf(modeText);
        if (mode == nullptr) {
            illegalMode(modeText);
        }
        return zqFile::CanOpen(shown(name), mode->canOpenFlags);
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_mode;
};

class zqFileExistsExprImp final : public zqBooleanExprImp, zqContextNode {
public:
    zqFileExistsExprImp(int line, zqExpressionVariableFactory& variables,
                        const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), zqContextNode(variables), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    bool AsBool(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        if (name.isEmpty()) {
            return false;
        }
        const WideString path = located(m_context, name);
        return !path.isEmpty() && zqFile::CanOpen(path.c_str(), zqFile::ModeRead);
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

class zqFileSizeExprImp final : public zqValueResultExprImp, zqContextNode {
public:
    zqFileSizeExprImp(int line, zqExpressionVariableFactory& variables,
                      const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), zqContextNode(variables), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    const Value& AsValue(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        const WideString path = name.isEmpty() ? WideString() : located(m_context, name);
        return wholeNumber(path.isEmpty() ? -1 : zqFile::GetFileSize(path.c_str()), m_size, m_largeSize);
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    kestrel::IntegerValue m_size;
    kestrel::DoubleValue m_largeSize;
};

class zqFileOwnerExprImp final : public zqStringExprImp, zqContextNode {
public:
    zqFileOwnerExprImp(int line, zqExpressionVariableFactory& variables,
                       const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), zqContextNode(variables), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    const WideString& AsString(ExpressionContext& context) override {
        GetString() = WideString();
        const WideString& name = m_name->AsString(context);
        const WideString path = name.isEmpty() ? WideString() : located(m_context, name);
        if (!path.isEmpty()) {
            zqFile::GetFileOwner(path.c_str(), GetString());
        }
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_name;
};

constexpr const char16_t* kLastModified = u"filelastmodified";

class zqFileLastModifiedExprImp final : public zqValueResultExprImp, zqContextNode {
public:
    zqFileLastModifiedExprImp(int line, zqExpressionVariableFactory& variables,
                              const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), zqContextNode(variables), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    void DoesSomethingCheck() const override {}
    void Evaluate(ExpressionContext&) override { zqRefuseAsStatement(GetLineNum(), u"'filelastmodified'"); }
    bool AsBool(ExpressionContext&) override { zqRefuseAsBoolean(kLastModified); }
    const WideString& AsString(ExpressionContext& context) override {
        AsValue(context);
        return m_date.getText();
    }
    double AsDouble(ExpressionContext& context) override {
        AsValue(context);
        return m_date.getJulian();
    }
    const Value& AsValue(ExpressionContext& context) override {
        const WideString& name = m_name->AsString(context);
        const WideString path = name.isEmpty() ? WideString() : located(m_context, name);
        if (path.isEmpty()) {
            m_date.set(0LL, 0);
            return m_date;
        }
        const std::int64_t seconds = zqFile::GetLastModifiedTime(path.c_str());
        if (seconds == -1) {
            m_date.set(0.0);
        } else {
            m_date.set(static_cast<long long>(seconds), 0);
        }
        return m_date;
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    kestrel::DateTimeValue m_date;
};

// ---- FileChecksum

class zqFileChecksumExprImp final : public zqStringExprImp, zqContextNode {
public:
    zqFileChecksumExprImp(int line, zqExpressionVariableFactory& variables,
                          const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), zqContextNode(variables), m_name(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_name); }
    const WideString& AsString(ExpressionContext& context) override {
        GetString() = WideString();
        const WideString& name = m_name->AsString(context);
        const WideString path = name.isEmpty() ? WideString() : located(m_context, name);
        if (path.isEmpty()) {
            return GetString();
        }
        kestrel::Ptr<zqFile> file(kestrel::constructWithNew<zqFile>());
        if (!file->Open(path.c_str(), zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, false)) {
            GetString() = u"Failed to open file ";
            GetString() += path;
            return GetString();
        }
        const kestrel::Ptr<kestrel::iHash> digest = md5();
        unsigned char block[kBlockSize];
        while (!file->AtEOF()) {
            const std::uint32_t got = file->Read(block, kBlockSize);
            if (got == 0) {
                break;  // a read error: nothing more comes
            }
            digest->AddBytes(block, got);
        }
        file->Close();
        digest->Finish(GetString(), false);
        return GetString();
    }

private:
    static kestrel::Ptr<kestrel::iHash> md5() {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_zqHashClassTag));
        auto* hash = static_cast<kestrel::iHash*>(made->findAs(kestrel::iHash::Tag()));
        if (hash == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::Ptr<kestrel::iHash> digest(hash);
        made.release();
        digest->SetAlgorithm(kestrel::Hash_MD5);
        return digest;
    }

    zqRefCount<zqValueExprImp> m_name;
};

// ---- FileDelete, FileRename

// The root and the user's home folder are never removed by a script.
bool isProtectedFolder(const WideString& canonical) {
    if (canonical == WideString(u"/")) {
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) {
        return false;
    }
    WideString homeText;
    kestrel::util::ConvertUTF8toString(homeText, home, -1, false, false);
    return canonical == zqFileName(homeText.c_str()).GetCanonicalName();
}

class zqFileDeleteExprImp final : public zqBooleanExprImp, zqContextNode {
public:
    zqFileDeleteExprImp(int line, zqExpressionVariableFactory& variables,
                        const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line),
          zqContextNode(variables),
          m_name(zqTakeArgument(arguments, 1)),
          m_recursive(zqTakeOptionalArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_name);
        zqResetArgument(m_recursive);
    }
    void DoesSomethingCheck() const override {}
    bool AsBool(ExpressionContext& context) override {
        refuseUnderValidation(m_context.get(), GetLineNum(), u"FileDelete");
        const bool recursive = m_recursive != nullptr && m_recursive->AsBool(context);
        const WideString& name = m_name->AsString(context);
        if (name.isEmpty()) {
            return false;  // never the folder that the empty name would locate
        }
        const WideString canonical = zqFileName(shown(pathFor(m_context, name))).GetCanonicalName();
        if (canonical.isEmpty() || isProtectedFolder(canonical)) {
            return false;
        }
        if (!zqFile::IsDirectory(canonical.c_str())) {
            return zqFile::Delete(canonical.c_str());
        }
        if (recursive) {
            return zqFile::RemoveDirectoryRecursive(canonical.c_str());
        }
        return zqFile::IsDirectoryEmpty(canonical.c_str()) && zqFile::RemoveDirectoryW(canonical.c_str());
    }

private:
    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_recursive;
};

class zqFileRenameExprImp final : public zqBooleanExprImp, zqContextNode {
public:
    zqFileRenameExprImp(int line, zqExpressionVariableFactory& variables,
                        const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line),
          zqContextNode(variables),
          m_oldName(zqTakeArgument(arguments, 1)),
          m_newName(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_oldName);
        zqResetArgument(m_newName);
    }
    void DoesSomethingCheck() const override {}
    bool AsBool(ExpressionContext& context) override {
        refuseUnderValidation(m_context.get(), GetLineNum(), u"FileRename");
        const WideString newName = m_newName->AsString(context);
        const WideString& oldName = m_oldName->AsString(context);
        if (oldName.isEmpty() || newName.isEmpty()) {
            return false;
        }
        return zqFile::Rename(shown(pathFor(m_context, oldName)), shown(pathFor(m_context, newName)));
    }

private:
    zqRefCount<zqValueExprImp> m_oldName;
    zqRefCount<zqValueExprImp> m_newName;
};

// ---- Registration

const zqFunctionRegistration g_fileOpen(u"FileOpen", 2, 2, zqMakeBuiltIn<zqFileOpenExprImp>);
const zqFunctionRegistration g_fileClose(u"FileClose", 1, 1, zqMakeBuiltIn<zqFileCloseExprImp>);
const zqFunctionRegistration g_fileRead(u"FileRead", 1, 1, zqMakeBuiltIn<zqFileReadExprImp>);
const zqFunctionRegistration g_fileWrite(u"FileWrite", 2, 2, zqMakeBuiltIn<zqFileWriteExprImp>);
const zqFunctionRegistration g_fileFlush(u"FileFlush", 1, 1, zqMakeBuiltIn<zqFileFlushExprImp>);
const zqFunctionRegistration g_fileAtEOF(u"FileAtEOF", 1, 1, zqMakeBuiltIn<zqFileAtEOFExprImp>);
const zqFunctionRegistration g_filePosition(u"FilePosition", 1, 1, zqMakeBuiltIn<zqFilePositionExprImp>);
const zqFunctionRegistration g_fileSetPosition(u"FileSetPosition", 2, 2, zqMakeBuiltIn<zqFileSetPositionExprImp>);
const zqFunctionRegistration g_fileCanOpen(u"FileCanOpen", 2, 2, zqMakeBuiltIn<zqFileCanOpenExprImp>);
const zqFunctionRegistration g_fileExists(u"Fileexists", 1, 1, zqMakeBuiltIn<zqFileExistsExprImp>);
const zqFunctionRegistration g_fileSize(u"Filesize", 1, 1, zqMakeBuiltIn<zqFileSizeExprImp>);
const zqFunctionRegistration g_fileOwner(u"Fileowner", 1, 1, zqMakeBuiltIn<zqFileOwnerExprImp>);
const zqFunctionRegistration g_fileLastModified(u"Filelastmodified", 1, 1, zqMakeBuiltIn<zqFileLastModifiedExprImp>);
const zqFunctionRegistration g_fileChecksum(u"FileChecksum", 1, 1, zqMakeBuiltIn<zqFileChecksumExprImp>);
const zqFunctionRegistration g_fileDelete(u"FileDelete", 1, 2, zqMakeBuiltIn<zqFileDeleteExprImp>);
const zqFunctionRegistration g_fileRename(u"FileRename", 2, 2, zqMakeBuiltIn<zqFileRenameExprImp>);

}  // namespace
