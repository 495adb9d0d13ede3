// Tests of the service, document and cipher interfaces: the bodies they give their operations, their
// lookups through virtual interface bases, and their binding when the library loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iCrypto.h"
#include "kestrel/iFileInterface.h"
#include "kestrel/iHash.h"
#include "kestrel/iServer.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Format.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel {
namespace {

using test::messageOf;

// ---- iCrypto: the array forms of SetKey and SetIV

// Records what reaches the pointer-and-length forms.
class RecordingCipher final : public iCrypto {
public:
    std::vector<unsigned char> key;
    std::uint32_t keyLength = 0xFFFF;
    const unsigned char* keyPointer = nullptr;
    std::vector<unsigned char> iv;
    std::uint32_t ivLength = 0xFFFF;
    bool failIV = false;

    iCrypto& SetKey(const unsigned char* bytes, std::uint32_t length) override {
        keyPointer = bytes;
        keyLength = length;
        key.assign(bytes, bytes + (bytes != nullptr ? length : 0));
        return *this;
    }
    iCrypto& SetIV(const unsigned char* bytes, std::uint32_t length) override {
        if (failIV) {
            throw Exception(u"vector refused");
        }
        ivLength = length;
        iv.assign(bytes, bytes + (bytes != nullptr ? length : 0));
        return *this;
    }
    using iCrypto::SetIV;
    using iCrypto::SetKey;

    iCrypto& SetAlgorithm(std::uint32_t) override { return *this; }
    iCrypto& EncryptInit() override { return *this; }
    iCrypto& DecryptInit() override { return *this; }
    int ProcessBytes(const Array<unsigned char>&, Array<unsigned char>&) override { return 0; }
    int Finish(Array<unsigned char>&) override { return 0; }
    bool GetPadding() override { return false; }
    std::uint32_t GetAlgorithm() override { return 0; }
    const Array<unsigned char>& GetKey() override { return m_none; }
    const Array<unsigned char>& GetIV() override { return m_none; }
    int RequiredKeyLength() override { return 16; }
    int RequiredIVLength() override { return 16; }

private:
    Array<unsigned char> m_none;
};

TEST(CipherDefaults, ArrayFormsPassExactlyTheArraysBytesAndCount) {
    struct Row {
        std::vector<unsigned char> bytes;
        const char* proves;
    };
    const Row rows[] = {
        {{}, "an empty array passes no bytes and a count of 0"},
        {{0x00}, "a single zero byte is a byte, not an end"},
        {{0x10, 0x00, 0xFF, 0x7F, 0x80}, "bytes pass unchanged, zero bytes inside included"},
        {std::vector<unsigned char>(16, 0xA5), "a whole AES block"},
    };
    for (const Row& row : rows) {
        Array<unsigned char> bytes(row.bytes.data(), static_cast<std::uint32_t>(row.bytes.size()));
        bytes.reserve(64);  // room beyond the size must not be passed on
        RecordingCipher cipher;
        iCrypto& face = cipher;
        EXPECT_EQ(&face.SetKey(bytes), &face) << row.proves;
        EXPECT_EQ(&face.SetIV(bytes), &face) << row.proves;
        EXPECT_EQ(cipher.keyLength, row.bytes.size()) << row.proves;
        EXPECT_EQ(cipher.ivLength, row.bytes.size()) << row.proves;
        EXPECT_EQ(cipher.key, row.bytes) << row.proves;
        EXPECT_EQ(cipher.iv, row.bytes) << row.proves;
        if (row.bytes.empty()) {
            EXPECT_EQ(cipher.keyPointer, nullptr) << row.proves;
        } else {
            EXPECT_EQ(cipher.keyPointer, &bytes[0]) << "the array's own bytes, not a copy";
        }
    }
}

TEST(CipherDefaults, AnErrorOfThePointerFormPassesOnWithTheArrayFormsContext) {
    RecordingCipher cipher;
    cipher.failIV = true;
    const Array<unsigned char> iv;
    try {
        static_cast<iCrypto&>(cipher).SetIV(iv);
        FAIL() << "the error was lost";
    } catch (const Exception& e) {
        ASSERT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(messageOf(e), u"vector refused");
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"iCrypto::SetIV: Quillon exception rethrown");
    }
}

// ---- iFileInterface: what a file that overrides nothing answers, and WriteFormatted

// A file that implements only the operations without bodies; the formatting operations record
// what reaches them and format it with the system's formatter.
class PlainFile final : public iFileInterface {
public:
    enum class Width { None, Narrow, Wide };
    Width width = Width::None;
    const void* format = nullptr;
    std::size_t argumentCount = 99;
    std::u16string text;
    int writes = 0;

    void WriteFormattedV(const char* fmt, FormatArgs args) override {
        record(Width::Narrow, fmt, args);
        std::string out(static_cast<std::size_t>(formatLength(fmt, args)), '\0');
        formatBounded(out.data(), out.size(), fmt, args);
        text = test::widen(out);
    }
    void WriteFormattedV(const char16_t* fmt, FormatArgs args) override {
        record(Width::Wide, fmt, args);
        text.assign(static_cast<std::size_t>(formatLength(fmt, args)), u'\0');
        formatBounded(text.data(), text.size(), fmt, args);
    }

    bool AtEOF() const override { return true; }
    char* ReadString(char*, int, int& length) override { return (length = 0, nullptr); }
    char16_t* ReadString(char16_t*, int, int& length) override { return (length = 0, nullptr); }
    void WriteChar(char16_t) override { ++writes; }
    void WriteString(const char16_t*) override { ++writes; }
    void WriteString(const char*) override { ++writes; }
    std::uint32_t Write(const void*, std::uint32_t count) override { return (++writes, count); }
    std::uint32_t Read(void*, std::uint32_t) override { return 0; }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() const override { return true; }
    bool SetPosition(std::uint64_t) override { return true; }
    std::uint64_t GetPosition() const override { return 0; }
    std::uint64_t GetLength() const override { return 0; }

private:
    void record(Width w, const void* fmt, FormatArgs args) {
        width = w;
        format = fmt;
        argumentCount = args.count;
        ++writes;
    }
};

TEST(FileDefaults, AFileThatOverridesNothingIsPlainUnknownAndNotZipped) {
    PlainFile file;
    iFileInterface& face = file;
    EXPECT_EQ(face.GetEncoding(), 7);
    EXPECT_EQ(face.GetEncoding(), iFileInterface::Encoding_Unknown);
    EXPECT_FALSE(face.HasBOM());
    EXPECT_FALSE(face.IsZipFile());
    EXPECT_FALSE(face.AtZipEOF());
    EXPECT_EQ(face.GetZippedFileName(), nullptr);
    // The settings a plain file has no use for change nothing and write nothing.
    face.AllowAccess();
    face.SetSyncOnClose(true);
    face.SetWriteStringNewLine(iFileInterface::NewlineStyle_CRLF);
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(face.GetEncoding(), iFileInterface::Encoding_Unknown);
}

TEST(FileDefaults, WriteFormattedHandsTheFormatAndItsArgumentsToTheOperationOfItsWidth) {
    static const char kNarrowPlain[] = "no conversions";
    static const char kNarrowMixed[] = "%hs=%d, %ls";
    static const char kNarrowMismatch[] = "[%d]";
    static const char16_t kWidePlain[] = u"wide, no conversions";
    static const char16_t kWideMixed[] = u"%ls:%I64d:%c";
    static const char16_t kWideLiteralPercent[] = u"100%% of %hs";
    struct Row {
        std::function<void(iFileInterface&)> write;
        PlainFile::Width width;
        const void* format;
        std::size_t argumentCount;
        std::u16string text;
        const char* proves;
    };
    const Row rows[] = {
        {[](iFileInterface& f) { f.WriteFormatted(kNarrowPlain); }, PlainFile::Width::Narrow, kNarrowPlain, 0,
         u"no conversions", "no arguments: an empty argument list"},
        {[](iFileInterface& f) { f.WriteFormatted(kNarrowMixed, "key", 42, u"wide"); }, PlainFile::Width::Narrow,
         kNarrowMixed, 3, u"key=42, wide", "narrow format, arguments of both widths in order"},
        {[](iFileInterface& f) { f.WriteFormatted(kNarrowMismatch, "text"); }, PlainFile::Width::Narrow,
         kNarrowMismatch, 1, u"[%!d(mismatch)]", "a mismatched argument is marked, never misread"},
        {[](iFileInterface& f) { f.WriteFormatted(kWidePlain); }, PlainFile::Width::Wide, kWidePlain, 0,
         u"wide, no conversions", "wide format without arguments: an empty list"},
        {[](iFileInterface& f) { f.WriteFormatted(kWideMixed, u"id", std::int64_t{-5000000000}, u'Z'); },
         PlainFile::Width::Wide, kWideMixed, 3, u"id:-5000000000:Z", "wide format, 64-bit and character arguments"},
        {[](iFileInterface& f) { f.WriteFormatted(kWideLiteralPercent, "outside"); }, PlainFile::Width::Wide,
         kWideLiteralPercent, 1, u"100% of outside", "text from outside travels as an argument"},
    };
    for (const Row& row : rows) {
        PlainFile file;
        row.write(file);
        EXPECT_EQ(file.writes, 1) << row.proves;
        EXPECT_EQ(file.width, row.width) << row.proves;
        EXPECT_EQ(file.format, row.format) << row.proves << ": the caller's own format";
        EXPECT_EQ(file.argumentCount, row.argumentCount) << row.proves;
        EXPECT_EQ(file.text, row.text) << row.proves;
    }
}

// ---- iAuthenticationContext and iFileContext

class KeyContext final : public iFileContext {
public:
    explicit KeyContext(const char16_t* key) : m_key(key) {}
    const char16_t* GetUsername() const override { return u"user"; }
    const char16_t* GetPassword() const override { return u"password"; }
    const char16_t* GetSessionKey() const override { return m_key; }

private:
    const char16_t* m_key;
};

TEST(AuthenticationDefaults, TheSessionKeyIsSentExactlyWhenThereIsOneWhateverTheUrl) {
    struct Row {
        const char16_t* key;
        bool expected;
        const char* proves;
    };
    const Row rows[] = {
        {nullptr, false, "no key"},
        {u"", false, "an empty key"},
        {u"k", true, "a one-character key"},
        {u"0123-session", true, "an ordinary key"},
    };
    const char16_t* urls[] = {nullptr, u"", u"https://server/veltrane/recookie", u"file:///not/http"};
    for (const Row& row : rows) {
        const KeyContext context(row.key);
        for (const char16_t* url : urls) {
            EXPECT_EQ(context.ShouldSendSessionKey(url), row.expected)
                << row.proves << ", URL " << test::narrow(url);
        }
    }
}

TEST(AuthenticationDefaults, CredentialSourceIsTheFirstValueForAnyUrl) {
    KeyContext context(u"key");
    iAuthenticationContext& face = context;
    EXPECT_EQ(face.GetCredentialSource(u"https://server/"), 0);
    EXPECT_EQ(face.GetCredentialSource(nullptr), 0);
}

// ---- iHttpAuthenticator::_Control

// A link that answers _Control itself when it has an answer, and otherwise leaves it to the default.
class Link final : public iHttpAuthenticator {
public:
    Link(iHttpAuthenticator* next, const char16_t* answer) : m_next(next), m_answer(answer) {}
    const char16_t* request = nullptr;
    const char16_t* argument = nullptr;
    int calls = 0;
    bool fail = false;

    iHttpAuthenticator* GetNext() override { return m_next; }
    void SetNext(iHttpAuthenticator* next) override { m_next = next; }
    const char16_t* GetScheme() const override { return u"Test"; }
    bool CanAuthenticate(const char16_t*) const override { return false; }
    bool Authenticate(const char16_t*, const char16_t*, WideString&) override { return false; }
    const char16_t* _Control(const char16_t* r, const char16_t* a) override {
        ++calls;
        request = r;
        argument = a;
        if (fail) {
            throw Exception(u"link failed");
        }
        return m_answer != nullptr ? m_answer : iHttpAuthenticator::_Control(r, a);
    }

private:
    iHttpAuthenticator* m_next;
    const char16_t* m_answer;
};

TEST(AuthenticatorDefaults, ControlGoesDownTheChainToTheLinkThatAnswers) {
    static const char16_t kRequest[] = u"request";
    static const char16_t kArgument[] = u"argument";
    static const char16_t kThird[] = u"third's answer";

    Link last(nullptr, nullptr);
    EXPECT_EQ(static_cast<iHttpAuthenticator&>(last)._Control(kRequest, kArgument), nullptr)
        << "the last link without an answer of its own answers null";

    Link third(nullptr, kThird);
    Link second(&third, nullptr);
    Link first(&second, nullptr);
    EXPECT_EQ(first._Control(kRequest, kArgument), kThird);
    for (const Link* link : {&first, &second, &third}) {
        EXPECT_EQ(link->calls, 1);
        EXPECT_EQ(link->request, kRequest) << "the same texts travel down the chain";
        EXPECT_EQ(link->argument, kArgument) << "the same texts travel down the chain";
    }

    Link silentThird(nullptr, nullptr);
    Link silentSecond(&silentThird, nullptr);
    Link silentFirst(&silentSecond, nullptr);
    EXPECT_EQ(silentFirst._Control(kRequest, nullptr), nullptr) << "a chain where nobody answers";
    EXPECT_EQ(silentThird.calls, 1);
}

TEST(AuthenticatorDefaults, AnErrorDownTheChainReachesTheCallerThroughEachForwardingLink) {
    Link third(nullptr, nullptr);
    third.fail = true;
    Link second(&third, nullptr);
    Link first(&second, nullptr);
    try {
        first._Control(u"request", u"argument");
        FAIL() << "the error was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"link failed");
        EXPECT_EQ(e.getMessageTotal(), 3u) << "one line for each of the two links that forwarded";
    }
}

// ---- Lookups through the virtual interface bases of these interfaces

struct LookupRow {
    const ClassTag& tag;
    const void* part;
    const char* proves;
};

void expectLookups(const Object& face, const LookupRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const LookupRow& row = rows[i];
        EXPECT_EQ(face.findAs(row.tag), row.part) << row.tag.getName() << ": " << row.proves;
        if (row.part == nullptr) {
            EXPECT_THROW(face.getAs(row.tag), NotImplementedException) << row.tag.getName() << ": " << row.proves;
        }
    }
}

class ServerConfig final : public iServerConfigAndDB {
public:
    void createComponentByGUID(const char16_t*, Ptr<iComponentInfo>&, int) override {}
    void findComponentInfo(const char16_t*, Ptr<iComponentInfo>&, int) override {}
    void findComponentInfoAndPath(const char16_t*, Ptr<iComponentInfo>&, WideString&, int) override {}
    void FindComponentsForCalculableProperty(const char16_t*, Array<WideString>&) override {}
    int getChangeCount() override { return 0; }
    void getComponentAttribute(const char16_t*, const char16_t*, WideString&) override {}
    bool getXMLObject(const char16_t*, Ptr<iPropertyCollection>&, int) override { return false; }
    bool getXMLObject(const char16_t*, Ptr<CountedObject>&, int) override { return false; }
    bool hasXMLObject(const char16_t*) override { return false; }
    void getXMLObjectNames(Array<WideString>&) override {}
    bool removeXMLObject(const char16_t*) override { return false; }
    void saveXMLObject(const char16_t*, const CountedObject*) override {}
    void saveXMLObject(const char16_t*, const iPropertyCollection*) override {}
};

class Mac final : public iHMAC {
public:
    iHMAC& SetKey(const unsigned char*, std::uint32_t) override { return *this; }
    iByteHash& SetAlgorithm(HashAlgorithm) override { return *this; }
    iByteHash& AddBytes(const unsigned char*, std::uint64_t) override { return *this; }
    iByteHash& Finish(Array<unsigned char>&) override { return *this; }
    bool IsEqual(const unsigned char*, std::uint64_t) override { return false; }
};

TEST(ServiceInterfaceLookup, VirtualInterfaceBasesAnswerTheirOwnSharedParts) {
    ServerConfig config;
    const iServerConfigAndDB& server = config;
    const iComponentDB& database = config;
    const LookupRow serverRows[] = {
        {iServerConfigAndDB::Tag(), &server, "the interface itself"},
        {iXMLObjects::Tag(), static_cast<const iXMLObjects*>(&config), "its store of XML objects"},
        {iComponentDB::Tag(), &database, "its component database"},
        {iComponentInfoProvider::Tag(), static_cast<const iComponentInfoProvider*>(&database),
         "the provider is the component database's own part"},
        {CountedObject::Tag(), static_cast<const CountedObject*>(&config), "the one counted base"},
        {iFileContext::Tag(), nullptr, "an interface it does not have"},
    };
    expectLookups(server, serverRows, std::size(serverRows));
    EXPECT_EQ(static_cast<const void*>(&database), static_cast<const iComponentInfoProvider*>(&database))
        << "the component database shares its part with the provider";

    KeyContext context(u"key");
    const iFileContext& file = context;
    const LookupRow fileRows[] = {
        {iFileContext::Tag(), &file, "the interface itself"},
        {iAuthenticationContext::Tag(), static_cast<const iAuthenticationContext*>(&context),
         "its authentication context"},
        {CountedObject::Tag(), static_cast<const CountedObject*>(&context), "the one counted base"},
        {iHttpAuthenticator::Tag(), nullptr, "an interface it does not have"},
    };
    expectLookups(file, fileRows, std::size(fileRows));

    Mac mac;
    const iHMAC& keyed = mac;
    const LookupRow macRows[] = {
        {iHMAC::Tag(), &keyed, "the interface itself"},
        {iByteHash::Tag(), static_cast<const iByteHash*>(&mac), "the digest steps' own part"},
        {iHash::Tag(), nullptr, "a sibling interface on the same base"},
    };
    expectLookups(keyed, macRows, std::size(macRows));
}

// ---- Binding at load

TEST(ServiceInterfaceBinding, EveryInterfaceIsBoundAtLoadAndRefusesCreation) {
    const char* const names[] = {
        "iApacheModule", "iAuthenticationContext", "iAuthenticatorChainFactory", "iBaseImage", "iByteHash",
        "iClientSession", "iCrypto", "iDES", "iDataSource", "iFileContext", "iFileInterface", "iHMAC", "iHash",
        "iHttpAuthenticator", "iHttpCookie", "iHttpCookieStore", "iHttpCookieStoreConnection", "iJsonReader",
        "iLocatorSoap", "iMultiDB2", "iObjectXMLWriter", "iPBKDF2", "iRunnerSoap", "iServerConfigAndDB",
        "iSession", "iShortcutUtils", "iSimpleSocket", "iXMLHandler", "iXMLObjects", "iXMLReaderFunctions",
        "iXMLTinyParser", "iXMLWriterFunctions", "iXPathParser", "iXSONElement", "iXSONGenerator",
        "iXSONParser", "iXSONSerializable",
    };
    for (const char* name : names) {
        const std::string tagName = std::string("Veltrane.interface.") + name;
        // Looked up by name, never registered by asking: only the library's load can have bound it.
        const ClassTag tag = ClassTag::lookup(tagName.c_str());
        ASSERT_TRUE(tag.isRegistered()) << tagName;
        ASSERT_NE(tag.findClass(), nullptr) << tagName << " has a class object from the load";
        try {
            newInstance(tagName.c_str());
            ADD_FAILURE() << tagName << " was created";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), u"It is invalid to create an interface instance: " + test::widen(tagName));
        }
    }
}

}  // namespace
}  // namespace kestrel
