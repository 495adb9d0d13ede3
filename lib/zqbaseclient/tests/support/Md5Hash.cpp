// The digest service double over OpenSSL's digests, under the service's tag.
#include "zqbaseclientTestSupport/Md5Hash.h"

#include <openssl/evp.h>

#include <algorithm>

#include "kestrel/Constants.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

namespace zqtest {

KESTREL_DEFINE_CLASS(Md5HashDouble, VLT_zqHashClassTag, kestrel::iHash, kestrel::iByteHash)

namespace {

EVP_MD_CTX* context(void* p) { return static_cast<EVP_MD_CTX*>(p); }

const char* digestName(kestrel::HashAlgorithm algorithm) {
    switch (algorithm) {
        case kestrel::Hash_MD5: return "MD5";
        case kestrel::Hash_SHA1: return "SHA1";
        case kestrel::Hash_SHA256: return "SHA256";
        default: throw kestrel::Exception(u"Digest %d not supported by the test double", static_cast<int>(algorithm));
    }
}

}  // namespace

Md5HashDouble::Md5HashDouble() : m_context(EVP_MD_CTX_new()) { start(); }

Md5HashDouble::~Md5HashDouble() { EVP_MD_CTX_free(context(m_context)); }

void Md5HashDouble::start() {
    if (EVP_DigestInit_ex(context(m_context), EVP_get_digestbyname(digestName(m_algorithm)), nullptr) != 1) {
        throw kestrel::Exception(u"Digest could not start");
    }
}

kestrel::iByteHash& Md5HashDouble::SetAlgorithm(kestrel::HashAlgorithm algorithm) {
    m_algorithm = algorithm;
    start();
    return *this;
}

kestrel::iByteHash& Md5HashDouble::AddBytes(const unsigned char* bytes, std::uint64_t length) {
    EVP_DigestUpdate(context(m_context), bytes, length);
    return *this;
}

kestrel::iByteHash& Md5HashDouble::Finish(kestrel::Array<unsigned char>& digest) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context(m_context), out, &size);
    digest.resize(0);
    digest.append(out, size);
    start();
    return *this;
}

bool Md5HashDouble::IsEqual(const unsigned char* bytes, std::uint64_t length) {
    kestrel::Array<unsigned char> digest;
    Finish(digest);
    return digest.getSize() == length && (length == 0 || std::equal(bytes, bytes + length, &digest[0]));
}

bool Md5HashDouble::SetAlgorithm(const char16_t* name) {
    if (kestrel::WideString(name).equalsNoCase(u"MD5")) {
        SetAlgorithm(kestrel::Hash_MD5);
        return true;
    }
    return false;
}

kestrel::iHash& Md5HashDouble::AddBytes(const kestrel::Array<unsigned char>& bytes) {
    if (bytes.getSize() > 0) {
        AddBytes(&bytes[0], bytes.getSize());
    }
    return *this;
}

kestrel::iHash& Md5HashDouble::Finish(kestrel::NarrowString& text, bool base64) {
    if (base64) {
        throw kestrel::Exception(u"Base64 digests not supported by the test double");
    }
    kestrel::Array<unsigned char> digest;
    Finish(digest);
    kestrel::util::byteArrayToHexString(digest, text, false);
    return *this;
}

kestrel::iHash& Md5HashDouble::Finish(kestrel::WideString& text, bool base64) {
    kestrel::NarrowString narrow;
    Finish(narrow, base64);
    text = narrow.c_str();
    return *this;
}

kestrel::iHash& Md5HashDouble::AddString(const kestrel::NarrowString& text) {
    return AddString(text.c_str(), text.getLength());
}

kestrel::iHash& Md5HashDouble::AddString(const char* text, std::uint64_t length) {
    AddBytes(reinterpret_cast<const unsigned char*>(text), length);
    return *this;
}

kestrel::iHash& Md5HashDouble::AddString(const char16_t* text, bool utf16) {
    if (utf16) {
        throw kestrel::Exception(u"UTF-16 text not supported by the test double");
    }
    kestrel::NarrowString utf8;
    kestrel::util::ConvertStringtoUTF8(text, utf8, -1, false);
    return AddString(utf8);
}

const char16_t* Md5HashDouble::AlgorithmName() const { return m_algorithm == kestrel::Hash_MD5 ? u"MD5" : u"Unknown"; }

}  // namespace zqtest
