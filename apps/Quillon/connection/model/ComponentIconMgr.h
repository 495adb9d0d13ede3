// CComponentIconMgr: the catalogue of component icons by name and id, and the image sink it fills.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrelCore/CriticalSection.h"

class CQNServerConnection;
class CQNServerList;

// One icon of the catalogue.
struct IconRecord {
    // A built-in icon's resource id (0 or more); a server icon's negative id.
    std::int32_t resourceId = 0;
    // Its image in the shared image list; -1 until set.
    std::int32_t imageIndex = -1;
    // A server icon's location without extension; a built-in icon's name.
    kestrel::WideString path;
    // The text shown to the user; a built-in icon's name.
    kestrel::WideString description;
};

// Where the catalogue's images go: the shared list of 16 x 16 images with masks that list and tree
// controls show, and the loader of the images that servers publish. The widgets' side answers it;
// each Add appends one image and answers its index, or -1 when there was no image to add.
class iComponentIconImages {
public:
    virtual ~iComponentIconImages() = default;
    // Makes the list anew, empty, and appends the images of the built-in strip (16 x 16 images side
    // by side, white transparent); the number of images it then holds.
    virtual std::int32_t CreateList(std::int32_t stripBitmapId) = 0;
    // Deletes the list; whether there was one.
    virtual bool DeleteList() = 0;
    // Appends the built-in image of the resource id: kind 0 a bitmap, 1 an icon.
    virtual std::int32_t AddResourceImage(std::int32_t resourceId, std::int32_t kind) = 0;
    // The server whose icons the next AddServerImage calls load (its session, its addresses); null
    // ends it.
    virtual void SetServer(CQNServerConnection* connection) = 0;
    // Appends a server icon: the Base64 image when there is one, else the image at the path
    // (downloaded when it is an address of a server).
    virtual std::int32_t AddServerImage(const kestrel::WideString& base64Image, const kestrel::WideString& path) = 0;
};

// The catalogue keeps built-in icons (from the program's resources) and the icons that every
// connected server publishes, by name (A-Z folded) and by id, with the index of each one's image.
// Server icons get ids -1, -2, ... for the life of the process; nothing leaves the catalogue while
// the process runs. The first lookup loads the icons of every server in the server list (the
// primary's names win); later servers are loaded by OnNewServer.
//
// Every operation takes the icon lock: server loads are serialised, and a lookup never reads the
// maps while a load changes them (a load from a worker makes a lookup of the UI thread wait for it).
class CComponentIconMgr {
public:
    static constexpr std::int32_t StripBitmapId = 165;
    static constexpr std::int32_t DefaultIconId = 204;
    static constexpr std::int32_t DefaultRedIconId = 205;
    static constexpr const char16_t* DefaultIconName = u"ComponentNode";
    static constexpr std::int32_t KindBitmap = 0;
    static constexpr std::int32_t KindIcon = 1;
    // Type flags of GetAvailableIconInformation and IsRequestedIconType.
    static constexpr std::int32_t TypeComponent = 1;  // not registered on demand
    static constexpr std::int32_t TypeProtocol = 2;
    static constexpr std::int32_t TypeAll = 4;

    // The images and the server list must outlive the catalogue.
    explicit CComponentIconMgr(iComponentIconImages& images);
    CComponentIconMgr(iComponentIconImages& images, CQNServerList& servers);
    CComponentIconMgr(const CComponentIconMgr&) = delete;
    CComponentIconMgr& operator=(const CComponentIconMgr&) = delete;

    // Makes the image list with the built-in strip (images 0 to 2) and the default icon
    // "ComponentNode" (204). Failures pass on.
    void Initialize();
    bool UnloadImageList();
    // Registers a built-in image under a name: false for a negative id or an empty name; true
    // otherwise, also when no image could be had (then nothing is added). With listFlag the name
    // is one of those registered on demand, which are no component icons.
    bool AddResourceIcon(std::int32_t resourceId, const char16_t* name, std::int32_t kind, bool listFlag);
    // Loads the icons that the server publishes; a name already known is kept unless replace is
    // set (then it gets a new image and a new id). Failures are logged; icons taken before stay.
    void OnNewServer(CQNServerConnection* connection, bool replace);
    // Loads the icons of every server of the list, once per process.
    void EnsureLatestPackageIcons();

    // ---- Lookups. A failure is logged and answers the fallback.
    std::int32_t GetIconResourceID(const char16_t* name);     // 204 when unknown
    std::int32_t GetIconIndex(const char16_t* name);          // "ComponentNode"'s when unknown
    // "ComponentNode"'s path, else the name's; a server icon's with ".png" when png is set.
    void GetIconPath(const char16_t* name, kestrel::WideString& path, bool png);
    // The path (without ".png") followed by "red", and ".png" for a server icon.
    void GetRedIconPath(const char16_t* name, kestrel::WideString& path);
    std::int32_t GetRedIconResourceID(const char16_t* name);  // id + 1 for a built-in icon
    bool GetIconName(std::int32_t resourceId, kestrel::WideString& name);
    void GetIconDescription(std::int32_t resourceId, kestrel::WideString& description);
    // The names of the requested types, in the name map's order; their number.
    std::int32_t GetAvailableIconInformation(std::int32_t typeFlags, kestrel::Array<kestrel::WideString>& names);
    bool IsRequestedIconType(std::int32_t typeFlags, const char16_t* name);
    static bool IsProtocolNodeName(const char16_t* name);
    bool IsServerIcon(const char16_t* name);
    // Splits "name|path|description[|Base64 image]"; false for fewer than three fields.
    static bool ParseIconInfo(const char16_t* text, kestrel::WideString& name, kestrel::WideString& path,
                              kestrel::WideString& description, kestrel::WideString& image);

    // The process-wide counter of server icon ids: the id the next server icon gets.
    static std::int32_t GetNextServerIconId();

private:
    void store(const kestrel::WideString& name, const IconRecord& record);
    const IconRecord* find(const char16_t* name) const;
    bool isOnDemand(const char16_t* name) const;

    iComponentIconImages& m_images;
    CQNServerList& m_servers;
    kestrel::HashMapNoCase<kestrel::WideString, IconRecord> m_names;
    kestrel::HashMap<std::int32_t, kestrel::WideString> m_ids;
    kestrel::Array<kestrel::WideString> m_onDemandNames;
};
