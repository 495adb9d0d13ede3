// CQNClientStateUtils: state names, the ".stats" text written and read, state files written and
// removed.
#include "document/model/ClientStateUtils.h"

#include <climits>
#include <filesystem>
#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/File.h"
#include "zqcore/ReplacingFile.h"

namespace {

// A file that exists and carries no write permission for anyone.
bool isReadOnlyFile(const kestrel::WideString& path) {
    // An empty path names no file, so there is nothing to protect, and the write that follows is
    // left to succeed or fail by itself.
    if (path.isEmpty()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path target(std::u16string(path.c_str()));
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    // A missing file, a folder, or a status that cannot be had all count as not read-only, so a
    // first save into a new place is not refused here. The status follows links, so a link is
    // judged by its target.
    if (error || !std::filesystem::is_regular_file(status)) {
        return false;
    }
    using std::filesystem::perms;
    // One write bit for anybody is enough to make the file writable: mode 0444 leaves none of the
    // three and gives true, while 0644 still has the owner's bit and gives false.
    return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

constexpr const char16_t* kClass = u"QNClientState";
constexpr const char16_t* kStatsDisplayName = u"Display Name";
constexpr const char16_t* kStatsDatabasePath = u"XMLDBPath";
constexpr const char16_t* kStatsVersion = u"Version";
constexpr const char16_t* kStatsFlag = u"Flag";
constexpr const char16_t* kStatsJobId = u"Job ID";

kestrel::WideString statsTrimmed(const kestrel::WideString& text) {
    kestrel::WideString result(text);
    result.trimLeft();
    result.trimRight();
    return result;
}

// Decimal digits after an optional sign, up to the first other unit; 0 without digits, bounded to
// the range of int.
int statsDecimal(const kestrel::WideString& text) {
    // ReadStatsLine calls this only with a value that is not empty, so the text is read without a
    // check for null.
    const char16_t* at = text.c_str();
    bool negative = false;
    if (*at == u'-' || *at == u'+') {
        negative = *at == u'-';
        ++at;
    }
    long long value = 0;
    for (; *at >= u'0' && *at <= u'9'; ++at) {
        value = value * 10 + (*at - u'0');
        // Bounded at each digit, so the next multiplication by ten cannot overflow however many
        // digits follow. The bound is one above INT_MAX because the negative range reaches one
        // further: "-2147483648" stays 2147483648 here and becomes INT_MIN once negated, while
        // "99999999999" ends at the same bound and is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The unit after the character that starts at the unit: a character beyond U+FFFF is two units.
std::uint32_t afterCharacter(const kestrel::WideString& text, std::uint32_t at) {
    const char16_t* units = text.c_str();
    // The length is checked before the second unit is read. A high surrogate at the end of the
    // text, or one without its low half, counts as a single unit, so the result moves on by at
    // least one.
    const bool pair = at + 1 < text.getLength() && units[at] >= 0xD800 && units[at] <= 0xDBFF &&
                      units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF;
    return at + (pair ? 2 : 1);
}

// The value after "key: " when the line starts with the key, exactly as written. The two
// characters after the key are skipped whatever they are, as characters: a value never starts
// inside a surrogate pair.
bool statsValueOf(const kestrel::WideString& line, const char16_t* key, kestrel::WideString& value) {
    const kestrel::WideString name(key);
    if (line.find(key) != 0) {
        return false;
    }
    std::uint32_t start = name.getLength();
    // For "Version: 3" the key takes 7 units, the colon and the blank bring start to 9, and the
    // value is "3". ReadStatsLine trims the line first, so an empty value arrives as "Version:"
    // with a single character left to skip; the length check then stops the loop and the value is
    // empty, yet the key still counts as found.
    for (int skipped = 0; skipped < 2 && start < line.getLength(); ++skipped) {
        start = afterCharacter(line, start);
    }
    value = kestrel::WideString(u"");
    if (start < line.getLength()) {
        line.mid(start, line.getLength() - start, value);
    }
    return true;
}

// WriteOutProtocolState and RemoveProtocolFiles both build their paths here, so a state is removed
// under exactly the name it was written with. A change to the naming has to stay common to both.
kestrel::WideString statePathOf(const kestrel::WideString& folder, const kestrel::WideString& id, const char16_t* extension) {
    kestrel::WideString path(folder);
    path += u"/";
    path += CQNClientStateUtils::StateFileName(id);
    path += extension;
    return path;
}

}  // namespace

kestrel::WideString CQNClientStateUtils::StateID(std::uint32_t documentNumber, const char16_t* rootName) {
    kestrel::WideString id;
    id.format(u"%lu_%ls", documentNumber, rootName != nullptr ? rootName : u"");
    return id;
}

// A root name may hold path delimiters, which would otherwise point into another folder: "3_A/B"
// becomes "3_A B", a single file name.
kestrel::WideString CQNClientStateUtils::StateFileName(const kestrel::WideString& id) {
    kestrel::WideString name(id);
    name.replace(u"\\", u" ");
    name.replace(u"/", u" ");
    return statsTrimmed(name);
}

kestrel::WideString CQNClientStateUtils::StatsText(const CQNProtocolState& state) {
    kestrel::WideString text;
    kestrel::WideString line;
    line.format(u"%ls: %ls\n", kStatsDisplayName, state.displayName.c_str() != nullptr ? state.displayName.c_str() : u"");
    text += line;
    line.format(u"%ls: %ls\n", kStatsDatabasePath, state.databasePath.c_str() != nullptr ? state.databasePath.c_str() : u"");
    text += line;
    line.format(u"%ls: %d\n", kStatsVersion, state.version);
    text += line;
    line.format(u"%ls: %d\n", kStatsFlag, state.flag);
    text += line;
    // Without this line the reader leaves jobId as it was in the record, which is empty in a fresh
    // one.
    if (!state.jobId.isEmpty()) {
        line.format(u"%ls: %ls\n", kStatsJobId, state.jobId.c_str());
        text += line;
    }
    return text;
}

// The order of the tests is free, since no key is the beginning of another. The trimming also
// takes off the line end that ReadStats leaves on the text. When a key comes twice, the later line
// wins.
bool CQNClientStateUtils::ReadStatsLine(const kestrel::WideString& raw, CQNStatsRecord& record) {
    const kestrel::WideString line = statsTrimmed(raw);
    kestrel::WideString value;
    if (statsValueOf(line, kStatsDisplayName, value)) {
        record.displayName = value;
    } else if (statsValueOf(line, kStatsDatabasePath, value)) {
        record.databasePath = value;
    } else if (statsValueOf(line, kStatsJobId, value)) {
        record.jobId = value;
    } else if (statsValueOf(line, kStatsFlag, value)) {
        if (!value.isEmpty()) {
            record.flag = statsDecimal(value);
        }
    } else if (statsValueOf(line, kStatsVersion, value)) {
        // An empty number keeps what the record holds, so a fresh record stays at version -1,
        // unknown. Without the check statsDecimal would turn it into 0, which reads as a real
        // version.
        if (!value.isEmpty()) {
            record.version = statsDecimal(value);
        }
    } else {
        return false;
    }
    return true;
}

void CQNClientStateUtils::ReadStats(kestrel::iFileInterface& file, CQNStatsRecord& record) {
    kestrel::guarded(kClass, u"ReadStats", [&] {
        // A line longer than the buffer arrives in pieces, which are joined whole, zero units and
        // all, before the line is read: a long value is read whole and never ends inside a surrogate
        // pair. The line's text then ends at its first zero unit.
        char16_t buffer[1024];
        int length = 0;
        std::u16string line;
        while (file.ReadString(buffer, static_cast<int>(sizeof buffer / sizeof buffer[0]), length) != nullptr) {
            line.append(buffer, static_cast<std::size_t>(length));
            // Only a piece that ends in a line feed completes the line; a line of 3000 units takes
            // at least three rounds before it is read. The test of length keeps an empty piece
            // from looking in front of the buffer.
            if (length > 0 && buffer[length - 1] == u'\n') {
                ReadStatsLine(kestrel::WideString(line.c_str()), record);
                line.clear();
            }
        }
        // The last line may lack its line feed, and is read here instead of being lost.
        if (!line.empty()) {
            ReadStatsLine(kestrel::WideString(line.c_str()), record);
        }
    });
}

bool CQNClientStateUtils::WriteOutComponentNoCheck(const kestrel::WideString& path, const kestrel::Array<unsigned char>& xml,
                                                   bool ownerOnly) {
    return kestrel::guarded(kClass, u"WriteOutComponentNoCheck", [&] {
        const int slash = zqFile::FindLastPathDelimiter(path.c_str());
        // A bare file name or a file directly under the root has no folder to make; "/tmp/a.xml"
        // gives 4 and the folder "/tmp".
        if (slash > 0) {
            kestrel::WideString folder;
            path.mid(0, static_cast<std::uint32_t>(slash), folder);
            if (!zqFile::MakeDirectory(folder.c_str(), 0700)) {
                return false;
            }
        }
        // A file the user made read-only stays: the rename below would replace it, as the folder
        // takes new files, whoever runs the designer.
        if (isReadOnlyFile(path)) {
            return false;
        }
        // Written beside the file and renamed over it once whole: a write that fails part-way
        // leaves the file that was there as it was.
        zqReplacingFile file;
        // Only a failure to open becomes false. One from Write or Commit passes through to the
        // caller, which therefore has to be ready for both.
        try {
            file.Open(path.c_str(), ownerOnly);
        } catch (kestrel::Exception& e) {
            e.catchClass(kClass, u"WriteOutComponentNoCheck");
            return false;
        }
        // An empty array has no first element to take the address of. The commit still follows, so
        // empty XML gives an empty file.
        if (xml.getSize() > 0) {
            file.Write(&xml[0], xml.getSize());
        }
        file.Commit();
        return true;
    });
}

void CQNClientStateUtils::WriteOutProtocolState(const kestrel::WideString& folder, const CQNProtocolState& state,
                                                bool autoSaved) {
    kestrel::guardedCatch(kClass, u"CQNClientStateUtils::WriteOutProtocolState", [&] {
        if (folder.isEmpty()) {
            return;
        }
        // The XML goes first, and the stats are written only once it is in place: whether the XML
        // fails by false or by a throw, the old ".stats" file stays untouched beside the old XML.
        // Since guardedCatch lets nothing out, the autosave thread goes on to its next state.
        const kestrel::WideString xmlPath = statePathOf(folder, state.id, u".xml");
        if (!WriteOutComponentNoCheck(xmlPath, state.xml, true)) {
            kestrel::Exception::warn(u"Failed to create %ls files for protocol: %ls", autoSaved ? u"auto-save" : u"working",
                                     state.displayName.c_str() != nullptr ? state.displayName.c_str() : u"");
            return;
        }
        const kestrel::WideString statsPath = statePathOf(folder, state.id, u".stats");
        zqFile stats;
        // The stats hold the database path and the job, so they are the owner's alone like the
        // XML. If this fails, the XML just written stays.
        if (!stats.Open(statsPath.c_str(), zqFile::ModeWrite | zqFile::ModeOwnerOnly, zqFile::EncodingUTF8, false)) {
            const kestrel::WideString& named = autoSaved ? state.id : state.displayName;
            kestrel::Exception::warn(u"Failed to create stats file for %ls protocol: %ls",
                                     autoSaved ? u"auto-saved" : u"working", named.c_str() != nullptr ? named.c_str() : u"");
            return;
        }
        stats.WriteString(StatsText(state).c_str());
        stats.Close();
    });
}

// The writer thread calls this after it has written the pending states, so a state still queued
// when its document was closed is written and then deleted in the same round, not left behind.
void CQNClientStateUtils::RemoveProtocolFiles(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& ids) {
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        const kestrel::WideString& id = ids[i];
        // Caught for each id, so that one failing id does not keep the files of the others.
        try {
            const kestrel::WideString xmlPath = statePathOf(folder, id, u".xml");
            // A document can be closed before its first autosave, so a missing file is no failure.
            // When the XML cannot be deleted, the stats file is still tried.
            if (zqFile::DoesPathExist(xmlPath.c_str()) && !zqFile::Delete(xmlPath.c_str())) {
                kestrel::Exception::warn(u"Failed to delete auto-saved protocol file: %ls", xmlPath.c_str());
            }
            const kestrel::WideString statsPath = statePathOf(folder, id, u".stats");
            if (zqFile::DoesPathExist(statsPath.c_str()) && !zqFile::Delete(statsPath.c_str())) {
                kestrel::Exception::warn(u"Failed to delete the stats file for the auto-saved protocol: %ls", id.c_str());
            }
        } catch (kestrel::Exception& e) {
            const kestrel::WideString text(e.getErrorMessageBlock(u"\n"));
            if (!text.isEmpty()) {
                kestrel::Exception::warn(u"Failed to remove files for the auto-saved protocol %ls: %ls", id.c_str(), text.c_str());
            } else {
                kestrel::Exception::warn(u"Failed to remove files for the auto-saved protocol %ls", id.c_str());
            }
        } catch (...) {
            kestrel::Exception::warn(u"Failed to remove files for the auto-saved protocol %ls", id.c_str());
        }
    }
    // Ids whose files could not be deleted are dropped too: they were reported and are not tried
    // again.
    ids.resize(0);
}
