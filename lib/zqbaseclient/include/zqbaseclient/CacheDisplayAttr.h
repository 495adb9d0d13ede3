// CCacheDisplayAttr: how a data view shows the cached results of a component, kept as a short text.
#pragma once

#include "kestrel/BaseString.h"

// The text "view;group;page size;page;text;image state;encode byte arrays", a new object's being
// "1;6;10;1;;1;0". Data group bits: 2 pass data, 4 fail data, 8 the global properties.
class CCacheDisplayAttr {
public:
    CCacheDisplayAttr();
    CCacheDisplayAttr(const CCacheDisplayAttr& other) = default;
    CCacheDisplayAttr& operator=(const CCacheDisplayAttr& other) = default;
    virtual ~CCacheDisplayAttr() = default;

    // Replaces the text and the fields. Missing fields keep the reset values, which differ from a
    // new object's in the data group (2, pass data only); fields beyond the seventh are ignored.
    void SetDisplayAttr(const char16_t* text);
    // The text as it was set (or the default one); never rebuilt from the fields.
    const kestrel::WideString& Serialize() const { return m_text; }
    // The data page's own saved state of its display, kept beside the attributes as the page gave
    // it; setting the attributes leaves it as it is.
    const kestrel::WideString& GetSavedState() const { return m_savedState; }
    void SetSavedState(const kestrel::WideString& state) { m_savedState = state; }

    int GetViewType() const { return m_viewType; }
    int GetDataGroup() const { return m_dataGroup; }
    int GetPageSize() const { return m_pageSize; }
    int GetDisplayPageNum() const { return m_displayPage; }
    int GetImageState() const { return m_imageState; }
    int GetEncodeByteArrays() const { return m_encodeByteArrays; }
    bool DisplayPassDataOnly() const { return (m_dataGroup & 4) == 0; }
    bool DisplayFailDataOnly() const { return (m_dataGroup & 2) == 0; }
    bool DisplayGlobals() const { return (m_dataGroup & 8) != 0; }

    // "1;6;<page size>;1;;1;0".
    static void GetDefaultDisplayAttr(int pageSize, kestrel::WideString& text);

private:
    void Reset();
    void EnsureUpToDate();

    kestrel::WideString m_text;
    bool m_parsed = false;
    int m_viewType = 1;
    int m_dataGroup = 6;
    int m_pageSize = 10;
    int m_displayPage = 1;
    kestrel::WideString m_field5;
    int m_imageState = 1;
    int m_encodeByteArrays = 0;
    kestrel::WideString m_savedState;
};
