// CConsoleEntry and CConsoleReader: console log entries and their line format.
#include "zqbaseclient/ConsoleReader.h"

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/File.h"
#include "zqcore/MemoryStringFile.h"
#include "zqcore/StringReader.h"

const char16_t* const CConsoleEntry::ClassName = u"CConsoleEntry";
const char16_t* const CConsoleReader::ClassName = u"CConsoleReader";

namespace {

bool holds(const kestrel::WideString& line, const char16_t* marker) {
    return line.c_str() != nullptr && kestrel::findTextNoCase(line.c_str(), marker) != nullptr;
}

void trimBoth(kestrel::WideString& line) {
    line.trimLeft();
    line.trimRight();
}

}  // namespace

int CConsoleEntry::FindIdx(const char16_t* name) const {
    return kestrel::guarded(CConsoleEntry::ClassName, u"FindIdx", [&] {
        const char16_t* wanted = name != nullptr ? name : u"";
        for (std::uint32_t i = 0; i < m_pairs.getSize(); ++i) {
            const char16_t* have = m_pairs[i].name.c_str() != nullptr ? m_pairs[i].name.c_str() : u"";
            if (kestrel::compareNoCase(have, wanted) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    });
}

const kestrel::WideString* CConsoleEntry::FindValue(const char16_t* name) const {
    return kestrel::guarded(ClassName, u"FindValue", [&]() -> const kestrel::WideString* {
        const int index = FindIdx(name);
        return index < 0 ? nullptr : &m_pairs[static_cast<std::uint32_t>(index)].value;
    });
}

void CConsoleEntry::SetValue(const char16_t* name, const char16_t* value) {
    kestrel::guarded(ClassName, u"SetValue", [&] {
        const int index = FindIdx(name);
        if (index >= 0) {
            m_pairs[static_cast<std::uint32_t>(index)].value = value;
            return;
        }
        NameValue pair;
        pair.name = name;
        pair.value = value;
        m_pairs.add(pair);
    });
}

void CConsoleEntry::RemoveValue(const char16_t* name) {
    kestrel::guarded(ClassName, u"RemoveValue", [&] {
        const int index = FindIdx(name);
        if (index >= 0) {
            m_pairs.remove(static_cast<std::uint32_t>(index));
        }
    });
}

CConsoleEntry::NameValue& CConsoleEntry::Add() {
    m_pairs.add(NameValue());
    return m_pairs[m_pairs.getSize() - 1];
}

CConsoleReader::CConsoleReader(const char16_t* path, std::int64_t position) : m_path(path) {
    kestrel::guarded(ClassName, u"CConsoleReader", [&] { open(position); });
}

CConsoleReader::CConsoleReader(const zqMemoryStringFile& file, std::int64_t position) {
    kestrel::guarded(ClassName, u"CConsoleReader", [&] {
        m_memory = std::make_shared<const zqMemoryStringFile>(file);
        open(position);
    });
}

CConsoleReader::CConsoleReader(const CConsoleReader& other) : m_path(other.m_path), m_memory(other.m_memory) {
    kestrel::guarded(ClassName, u"CConsoleReader", [&] {
        if (other.m_reader) {
            open(other.GetPosition());
        }
    });
}

CConsoleReader& CConsoleReader::operator=(const CConsoleReader& other) {
    if (this != &other) {
        CConsoleReader copy(other);
        m_path = copy.m_path;
        m_memory = copy.m_memory;
        m_reader = std::move(copy.m_reader);
    }
    return *this;
}

CConsoleReader::~CConsoleReader() = default;

void CConsoleReader::open(std::int64_t position) {
    m_reader.reset();
    auto reader = std::make_unique<zqStringReader>();
    if (m_memory) {
        reader->SetStringFile(*m_memory);
    } else if (m_path.isEmpty() || !zqFile::CanOpen(m_path.c_str(), zqFile::ModeRead)) {
        return;
    } else {
        reader->SetFileName(m_path.c_str());
    }
    if (reader->Seek(position, 0)) {
        m_reader = std::move(reader);
    }
}

std::int64_t CConsoleReader::GetPosition() const { return m_reader ? m_reader->GetPosition() : 0; }

void CConsoleReader::Decode(const char16_t* text, std::uint32_t length, kestrel::WideString& out) {
    out = u"";
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (unit == u'%' && i + 1 < length) {
            const char16_t next = text[i + 1];
            if (next == u'n' || next == u't' || next == u'p') {
                out += next == u'n' ? u'\n' : next == u't' ? u'\t' : u'%';
                ++i;
                continue;
            }
        }
        out += unit;
    }
}

bool CConsoleReader::GetNextEntry(CConsoleEntry& entry) {
    return kestrel::guarded(ClassName, u"GetNextEntry", [&] {
        if (!m_reader) {
            return false;
        }
        entry.Clear();
        kestrel::WideString line;
        do {
            if (!m_reader->GetLine(line)) {
                return false;
            }
            trimBoth(line);
        } while (!holds(line, VLT_ConsoleEntryBegin));
        while (m_reader->GetLine(line) && !holds(line, VLT_ConsoleEntryEnd)) {
            trimBoth(line);
            const std::uint32_t tab = line.find(u"\t");
            if (tab == kestrel::WideString::npos || tab < 1) {
                continue;
            }
            CConsoleEntry::NameValue& pair = entry.Add();
            Decode(line.c_str(), tab, pair.name);
            Decode(line.c_str() + tab + 1, line.getLength() - tab - 1, pair.value);
        }
        return true;
    });
}
