// CAddOnKinds and CPipeStarterRules: the images a node carries on its icon, and the pipe starter.
#include "nodes/model/AddOnKinds.h"

#include "kestrelCore/Exception.h"

namespace {

// Turns a node's flags and facts into image names, ids, sizes, offsets and help texts, keeping no
// state between calls. GetAddOnObjResource chooses an id by kind, and resourceOf completes it with
// a name from kStrings. Watch glasses and checkpoints follow numbering rules of their own. The
// pipe starter's rules decide which ways of running are offered and word the help for them.
struct StringEntry {
    int id;
    const char16_t* text;
};

// The texts of the image resources; 501's text already ends in ".wmf".
constexpr StringEntry kStrings[] = {
    {501, u"Error.wmf"},  {502, u"DisabledFail"},       {503, u"DisabledPass"},   {504, u"DisabledHalt"},
    {607, u"Highlight"},  {678, u"HighLightClipped"},   {857, u"Magnifier"},      {984, u"Dimmed"},
    {985, u"SubDimmed"},  {986, u"DisableHalt"},        {987, u"DisablePass"},    {988, u"DisableFail"},
    {989, u"RTC"},        {991, u"ErrorHandling"},      {992, u"ParallelProcessing"},
};

AddOnResource resourceOf(int id, int width, int height, int dx, int dy) {
    AddOnResource resource;
    resource.resourceId = id;
    resource.width = width;
    resource.height = height;
    resource.offsetX = dx;
    resource.offsetY = dy;
    // Id 0 means no image: the name is left at its default, though size and offset are still
    // filled in. Id 607 gives "Highlight.wmf".
    if (id != 0) {
        resource.name = CAddOnKinds::StringOf(id);
        resource.name += u".wmf";
    }
    return resource;
}

// The lowest set bit wins: flags 3 give 503, or 987 for a subprotocol document, and bit 2 is not
// looked at. Without any of the three bits the result is 0, which resourceOf takes as no image.
int disabledId(int flags, bool sub) {
    if ((flags & 1) != 0) {
        return sub ? 987 : 503;
    }
    if ((flags & 2) != 0) {
        return sub ? 988 : 502;
    }
    if ((flags & 4) != 0) {
        return sub ? 986 : 504;
    }
    return 0;
}

}  // namespace

const char16_t* CAddOnKinds::StringOf(int resourceId) {
    for (const StringEntry& entry : kStrings) {
        if (entry.id == resourceId) {
            return entry.text;
        }
    }
    // An unknown id gives an empty text rather than a failure.
    return u"";
}

AddOnResource CAddOnKinds::GetAddOnObjResource(int kind, int flags, bool subprotocolDocument) {
    switch (kind) {
        case Disabled: return resourceOf(disabledId(flags, subprotocolDocument), 52, 44, 12, -12);
        // Here bit 2 wins over bit 1, so flags 3 choose the clipped highlight 678; with neither
        // bit set there is no image.
        case Highlight: return resourceOf((flags & 2) != 0 ? 678 : ((flags & 1) != 0 ? 607 : 0), 52, 44, 12, -12);
        case Error: return resourceOf(501, 60, 60, -12, 12);
        case Dimmed: return resourceOf(subprotocolDocument ? 985 : 984, 52, 44, 12, -12);
        case RunToCompletion: return resourceOf(989, 16, 16, 0, 0);
        case ParallelProcessing: return resourceOf(992, 16, 16, 0, 0);
        case ErrorHandling: return resourceOf(991, 16, 16, 0, 0);
        default: throw kestrel::Exception(u"GetAddOnObjResource for Add-On object type %d is not implemented!", kind);
    }
}

const char16_t* CAddOnKinds::GetFlyOverHelp(int kind) {
    switch (kind) {
        case RunToCompletion: return u"Component will be reinitialized for each incoming data record";
        case ParallelProcessing: return u"Parallel processing options enabled";
        case ErrorHandling: return u"Special error handling options enabled";
        default: return u"";
    }
}

AddOnResource CAddOnKinds::GetWatchGlassResource(int windowId) {
    int number = 0;
    // Window 35505 is the plain glass with number 0, and 35511 to 35513 give 1 to 3. Window 35512
    // thus has resource id 859. Any other window throws.
    if (windowId >= 35511 && windowId <= 35513) {
        number = windowId - 35510;
    } else if (windowId != 35505) {
        throw kestrel::Exception(u"GetAddOnObjResource for AddOnWatchGlass object ID %d is not implemented!", windowId);
    }
    AddOnResource resource;
    resource.width = 32;
    resource.height = 32;
    resource.resourceId = 857 + number;
    // The base name is looked up under 857 for each glass, because the table has no entries for
    // 858 to 860.
    resource.name = StringOf(857);
    if (number > 0) {
        resource.name += number;
    }
    resource.name += u".wmf";
    return resource;
}

void CAddOnKinds::GetWatchGlassOffset(int iconWidth, int iconHeight, bool hasFailPort, int& dx, int& dy) {
    // Integer division truncates toward zero. An icon of 48 by 48 gives dx 26, and dy -26 with a
    // fail port or -12 without one.
    dx = iconWidth / 3 + 10;
    dy = hasFailPort ? iconHeight / -3 - 10 : 12 - iconHeight / 2;
}

kestrel::WideString CAddOnKinds::GetCheckpointImageName(const CheckpointImageFacts& facts) {
    kestrel::WideString name(u"checkpointmed");
    if (facts.highlight == 1) {
        name += u"hl";
    }
    kestrel::WideString values;
    // The padding applies to the first flag only, and the masked state is written unshifted as 0,
    // 4, 8 or 12. A running checkpoint with state 5, set by the user, not affected and without a
    // design cache, gives "000014010".
    values.format(u"%05d%d%d%d%d", facts.runningOrNoDocument ? 1 : 0, facts.state & 12, facts.affected ? 1 : 0,
                  facts.userCheckpoint ? 1 : 0, facts.designModeCache ? 1 : 0);
    name += values;
    name += u".bmp";
    return name;
}

int CAddOnKinds::GetCheckpointImageId(const CheckpointImageFacts& facts, bool toggle) {
    // A user checkpoint takes the images used outside design mode, even while designing.
    const bool design = facts.designMode && !facts.userCheckpoint;
    const int data = facts.state & 12;
    if (data == 4) {
        if (design) {
            return 955;
        }
        // Only a running checkpoint that is filling alternates, between 717 and 692, as the caller
        // flips the toggle; otherwise it stays at 717.
        return facts.running ? (toggle ? 717 : 692) : 717;
    }
    // State 4 alone has returned above, so the first half needs bits 1, 4 and 8 together, as in
    // state 13. State 9 gets here only when the checkpoint is affected.
    const bool replaced = ((facts.state & 1) != 0 && (facts.state & 4) != 0) ||
                          (facts.affected && (facts.state & 1) != 0 && (facts.state & 8) != 0);
    if (replaced) {
        return design ? 955 : (facts.designMode ? 717 : 691);
    }
    if (data == 0) {
        return design ? 954 : 691;
    }
    // What remains has bit 8 set and was not replaced, such as state 9 when not affected.
    return design ? 956 : 694;
}

kestrel::WideString CAddOnKinds::GetCheckpointFlyOverHelp(const CheckpointImageFacts& facts) {
    const int data = facts.state & 12;
    const char16_t* status = u"Status: Empty";
    if (data != 0) {
        // Being affected hides whether the checkpoint is filling or full, but only when it holds
        // something: with neither bit 4 nor bit 8 it reads as empty.
        status = facts.affected ? u"Status: Affected" : (data == 4 ? u"Status: Filling" : u"Status: Full");
    }
    const bool runnable = data != 0 && !facts.affected && !facts.running;
    kestrel::WideString text;
    // A negative record count is shown as 0.
    text.format(u"%ls\nRecords: %d\n%ls", status, facts.recordCount < 0 ? 0 : facts.recordCount,
                runnable ? u"State: Runnable" : u"State: Not Runnable");
    return text;
}

int CPipeStarterRules::IsRunnable(const PipeStarterFacts& facts) {
    if (facts.disabled == 4 || !facts.parametersValid) {
        return 0;
    }
    if (!facts.hasDocument || facts.diffDocument || facts.running || facts.subprotocolDocument ||
        !facts.rootParametersValid) {
        return 0;
    }
    // Outside design mode both ways of running are open, whatever the checkpoint holds. In design
    // mode only running from here is possible, and it needs bit 1 together with bit 4 or 8 and no
    // affected mark: state 9 qualifies, state 8 does not.
    if (!facts.designMode) {
        return FromHere | Pipeline;
    }
    const bool held = (facts.checkpointState & 1) != 0 && (facts.checkpointState & 12) != 0;
    return held && !facts.affected ? FromHere : 0;
}

kestrel::WideString CPipeStarterRules::IndexText(int index) {
    kestrel::WideString text;
    text.format(u"%d", index);
    // Pads one-digit indexes to two characters: 7 becomes " 7", while 12 stays as it is.
    if (text.getLength() < 2) {
        text.insert(0, u" ");
    }
    return text;
}

unsigned int CPipeStarterRules::IndexColor(bool runnable) { return runnable ? 0x0050DA4Eu : 0u; }

kestrel::WideString CPipeStarterRules::GetFlyOverHelp(int runFlags) {
    kestrel::WideString text(u"");
    // Only the FromHere bit adds the click line; the Pipeline bit alone leaves just the
    // right-click line.
    if ((runFlags & FromHere) != 0) {
        text = u"Click to run protocol from here.\n";
    }
    text += u"Right click for options.";
    return text;
}
