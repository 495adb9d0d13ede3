// CCacheDisplayAttr: the display-attribute text of cached results and its fields.
#include "zqbaseclient/CacheDisplayAttr.h"

#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace {
const char16_t* const kClass = u"CCacheDisplayAttr";
}

CCacheDisplayAttr::CCacheDisplayAttr() { GetDefaultDisplayAttr(m_pageSize, m_text); }

namespace {

void formatDefaultDisplayAttr(int pageSize, kestrel::WideString& text) {
    text.format(u"%d;%d;%d;%d;%ls;%d;%d", 1, 6, pageSize, 1, u"", 1, 0);
}

}  // namespace

// Every diagram node starts with the text of the usual page size: it is formatted once and copied
// (copies only read it, so the threads may share it). Never freed, so that no copy outlives it.
void CCacheDisplayAttr::GetDefaultDisplayAttr(int pageSize, kestrel::WideString& text) {
    constexpr int kUsualPageSize = 10;
    if (pageSize != kUsualPageSize) {
        formatDefaultDisplayAttr(pageSize, text);
        return;
    }
    static const kestrel::WideString* const usual = [] {
        auto* made = new kestrel::WideString();
        formatDefaultDisplayAttr(kUsualPageSize, *made);
        return made;
    }();
    text = *usual;
}

void CCacheDisplayAttr::Reset() {
    m_dataGroup = 2;
    m_viewType = 1;
    m_pageSize = 10;
    m_displayPage = 1;
    m_imageState = 1;
    m_encodeByteArrays = 0;
    m_field5 = u"";
    m_parsed = false;
    m_text = u"";
}

void CCacheDisplayAttr::SetDisplayAttr(const char16_t* text) {
    kestrel::guarded(kClass, u"SetDisplayAttr", [&] {
        Reset();
        m_text = text;
        EnsureUpToDate();
    });
}

void CCacheDisplayAttr::EnsureUpToDate() {
    kestrel::guarded(kClass, u"EnsureUpToDate", [&] {
        if (m_parsed || m_text.isEmpty()) {
            return;
        }
        kestrel::Array<kestrel::WideString> fields;
        kestrel::util::singleStringToMultipleStrings(m_text.c_str(), u";", fields, true);
        int* const numbers[] = {&m_viewType, &m_dataGroup, &m_pageSize, &m_displayPage, nullptr, &m_imageState,
                                &m_encodeByteArrays};
        for (std::uint32_t i = 0; i < fields.getSize() && i < 7; ++i) {
            if (numbers[i] == nullptr) {
                m_field5 = fields[i];
            } else {
                *numbers[i] = kestrel::util::stringToInteger(fields[i].c_str(), nullptr, true);
            }
        }
        m_parsed = true;
    });
}
