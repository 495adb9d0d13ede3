// JobResultRows: the result rows of a finished job and the address a result link opens.
#include "jobs/model/JobResultRows.h"

#include <string>

#include "kestrel/CgiFileUrl.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/File.h"

namespace jobresults {

namespace {

// Turns a finished job's result properties into display rows and prepares the address that a click
// on a file row opens. LoadResultRows walks the collection and sends each file address through
// FileRow, which takes a name, a folder flag and a tooltip out of it; other properties go through
// ValueText. The link functions work apart from the rows: LinkTarget codes an address,
// IsOpenableLink tests a target and RefusedLinkMessage words the refusal. No state is kept between
// calls.
constexpr std::uint32_t kTooltipLimit = 10000;

bool contains(const kestrel::WideString& text, const char16_t* part) {
    return text.find(part) != kestrel::WideString::npos;
}

// Result names come from the server as UTF-8 text; the CGI and percent codings work on those
// bytes, so the text goes to UTF-8 and back whole, whatever its characters.
kestrel::NarrowString utf8Of(const kestrel::WideString& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes);
    return bytes;
}

kestrel::WideString textOf(const kestrel::NarrowString& bytes) {
    kestrel::WideString text(u"");
    kestrel::util::ConvertUTF8toString(text, bytes);
    return text;
}

kestrel::WideString after(const kestrel::WideString& text, std::uint32_t at) {
    kestrel::WideString rest;
    text.mid(at, kestrel::WideString::npos, rest);
    return rest;
}

// The job id with one leading "{" and one trailing "}" taken off.
kestrel::WideString bareJobId(const char16_t* jobId) {
    kestrel::WideString id(jobId != nullptr ? jobId : u"");
    if (id.getLength() > 0 && id.c_str()[0] == u'{') {
        id = after(id, 1);
    }
    // The length is read anew after the first cut: an id of just "{" is empty by now, and an index
    // of length - 1 would be out of range.
    if (id.getLength() > 0 && id.c_str()[id.getLength() - 1] == u'}') {
        kestrel::WideString head;
        id.mid(0, id.getLength() - 1, head);
        id = head;
    }
    return id;
}

// The tooltip of a file row from its source text: CGI-coded UTF-8, then percent-coded text.
kestrel::WideString tooltipOf(const kestrel::WideString& source) {
    return kestrel::util::urlDecode(textOf(kestrel::util::CgiFileUrlDecode(utf8Of(source).c_str())).c_str());
}

// Writes straight into the caller's row, so what was set before a failure stays; the folder flag
// can be set while the text is still empty.
void fillFileRow(Row& row, const kestrel::WideString& address, const char16_t* jobId) {
    kestrel::WideString name;
    kestrel::WideString tooltipSource(u"");
    bool coded = false;
    const std::uint32_t named = address.find(u"filename=");
    if (named != kestrel::WideString::npos) {
        // 9 is the length of "filename=". From "filename=a%20b.txt&SID=7" the value becomes
        // "a%20b.txt" and the name "a b.txt". The session part is cut before decoding, so a
        // percent-coded "&" inside the file name can't be taken for the separator.
        kestrel::WideString value = after(address, named + 9);
        const std::uint32_t session = value.find(u"&SID=");
        if (session != kestrel::WideString::npos) {
            kestrel::WideString head;
            value.mid(0, session, head);
            value = head;
        }
        name = kestrel::util::urlDecode(value.c_str());
        tooltipSource = value;
    } else {
        coded = true;
        if (contains(address, VLT_wUTFEncodeHead)) {
            // Both decodings run on bytes, and only their result becomes text, because one UTF-8
            // character may be spread over several coded bytes.
            const kestrel::NarrowString bytes =
                kestrel::util::urlDecode(kestrel::util::CgiFileUrlDecode(utf8Of(address).c_str()).c_str());
            kestrel::util::ConvertUTF8toString(name, bytes);
        } else {
            name = kestrel::util::urlDecode(address.c_str());
        }
        const kestrel::WideString job = bareJobId(jobId);
        // Without the empty test, a missing job id could count as found in any address.
        row.inJobDirectory = !job.isEmpty() && contains(address, job.c_str());
        const std::uint32_t word = address.find(u"/filename");
        // A file in the job's own folder gets no tooltip; for others the source is what follows
        // the 9 characters of "/filename", cut to the limit.
        if (!row.inJobDirectory && word != kestrel::WideString::npos) {
            after(address, word + 9).mid(0, kTooltipLimit, tooltipSource);
        }
    }
    const int delimiter = zqFile::FindLastPathDelimiter(name.c_str());
    // "a/b/c.txt" has its last delimiter at 3 and becomes "c.txt". A coded address that ends in
    // its delimiter, such as "a/b/", is kept whole, since the cut would leave no name to show.
    if (delimiter >= 0 && !(coded && static_cast<std::uint32_t>(delimiter) + 1 == name.getLength())) {
        name = after(name, static_cast<std::uint32_t>(delimiter) + 1);
    }
    row.text = name;
    if (!tooltipSource.isEmpty()) {
        row.tooltip = tooltipOf(tooltipSource);
    }
}

}  // namespace

Row FileRow(const char16_t* address, const char16_t* jobId) {
    Row row;
    row.file = true;
    // Set ahead of the guarded part, so the row has its address even when no name can be made from
    // it.
    row.raw = address != nullptr ? address : u"";
    kestrel::guardedCatch(u"CJobResultsRecord", u"CJobResultsRecord", [&] { fillFileRow(row, row.raw, jobId); });
    return row;
}

kestrel::WideString ValueText(const char16_t* name, const kestrel::WideString& valueText) {
    kestrel::WideString value(valueText);
    kestrel::WideString head;
    value.mid(0, 15, head);
    // 15 is the length of the prefix; a shorter text can't match and is shown unchanged.
    if (head.equalsNoCase(u"veltrane.value.")) {
        value = after(value, 15);
        // The array form has to be replaced first: "Value:" is also the end of "ArrayValue:", and
        // replacing it first would leave nothing for the longer pattern to match. With the prefix
        // gone, "StringValue:abc" becomes "String : abc".
        value.replace(u"ArrayValue:", u" Array : ", false);
        value.replace(u"Value:", u" : ", false);
    }
    kestrel::WideString text(name != nullptr ? name : u"");
    text += u" : ";
    text += value;
    return text;
}

std::vector<Row> LoadResultRows(const kestrel::iPropertyCollection* results, const char16_t* jobId) {
    std::vector<Row> rows;
    if (results == nullptr) {
        return rows;
    }
    // The guard spans the whole walk, so a failure while reading a property ends it and the rows
    // gathered so far are returned. FileRow has a guard of its own, so an address that fails to
    // decode doesn't cost the rows after it.
    kestrel::guardedCatch(u"CJobRecord", u"LoadResultFiles", [&] {
        for (std::uint32_t i = 0; i < results->getSize(); ++i) {
            const kestrel::iProperty* property = results->get(i);
            const kestrel::WideString name(property->getName() != nullptr ? property->getName() : u"");
            if (name.equalsNoCase(VLT_ResultFilesProperty)) {
                kestrel::Array<kestrel::WideString> files;
                property->getValue().getArray(files);
                for (std::uint32_t j = 0; j < files.getSize(); ++j) {
                    rows.push_back(FileRow(files[j].c_str(), jobId));
                }
                // The file list never gives a value row as well, not even when it is empty.
                continue;
            }
            kestrel::WideString value(u"");
            property->getValue().getString(value);
            Row row;
            row.raw = ValueText(name.c_str(), value);
            row.text = row.raw;
            rows.push_back(row);
        }
    });
    return rows;
}

kestrel::WideString LinkTarget(const char16_t* text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, -1, false);
    const char* p = bytes.c_str() != nullptr ? bytes.c_str() : "";
    // The first byte is tested before the second is read, so an empty text isn't read past its
    // terminator.
    if (p[0] != 0 && p[1] == ':') {
        return kestrel::WideString(text);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    kestrel::WideString target(u"");
    for (; *p != 0; ++p) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
        // and miss the test below.
        const auto byte = static_cast<unsigned char>(*p);
        // "é" is the bytes C3 A9 and becomes "%C3%A9"; "{" becomes "%7B". A "%" passes through, so
        // codes already in the address aren't coded twice.
        if (byte >= 0x80 || byte == '{' || byte == '}') {
            target += u'%';
            target += static_cast<char16_t>(kHex[byte >> 4]);
            target += static_cast<char16_t>(kHex[byte & 0x0F]);
        } else {
            target += static_cast<char16_t>(byte);
        }
    }
    return target;
}

bool IsOpenableLink(const kestrel::WideString& target) {
    const std::u16string text = target.c_str() != nullptr ? target.c_str() : u"";
    const auto startsWith = [&text](const char16_t* scheme) {
        const std::u16string prefix(scheme);
        return text.size() > prefix.size() && kestrel::WideString(text.substr(0, prefix.size()).c_str()).equalsNoCase(scheme);
    };
    return startsWith(u"http://") || startsWith(u"https://");
}

kestrel::WideString RefusedLinkMessage(const kestrel::WideString& target) {
    std::u16string text = u"Only web addresses (http or https) are opened from the jobs list: ";
    text += target.c_str() != nullptr ? target.c_str() : u"";
    return kestrel::WideString(text.c_str());
}

}  // namespace jobresults
