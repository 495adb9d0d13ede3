// CPort, CInputPort, COutputPort, CLink and CLinkText: the ports of a diagram node (input, pass,
// fail) and the pipes between them with their routing, colours and record-count labels.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoText.h"
#include "kestrel/BaseString.h"

class CLinkNode;
class CProtocolComparer;

// A port of a node; its type is 0 input, 1 pass output, 2 fail output. The lookups of the kinds
// raise "Bad PortType" for any other type. An input port takes its pipes in from the left, an
// output port sends them out to the right.
class CPort : public CGoPort {
public:
    static constexpr int InputPort = 0;
    static constexpr int PassPort = 1;
    static constexpr int FailPort = 2;

    explicit CPort(int type);
    int GetPortType() const { return m_type; }
    // The node that holds the port (its area), or null.
    CLinkNode* GetNode() const;
    // Pass ports count in green, fail ports in red (0x00BBGGRR colour values);
    // the input type has no colour.
    static unsigned int GetPortColor(int type);
    static QString GetPortName(int type);
    static int GetPortBitmapID(int type);
    static QSize GetPortSize(int type);
    static const char16_t* GetPortAttribute(int type);

    bool ValidSourcePort() const override { return m_type != InputPort; }
    bool ValidDestinationPort() const override { return m_type == InputPort; }

protected:
    CGoObject* CreateEmpty() const override { return new CPort(m_type); }

private:
    int m_type;
};

// The classes that tell a port's side.
class CInputPort : public CPort {
public:
    CInputPort() : CPort(InputPort) {}
};
class COutputPort : public CPort {
public:
    explicit COutputPort(int type) : CPort(type) {}
};

// The label of a pipe: the record count of its from-port, hidden until there is one.
class CLinkText : public CGoLinkText {
public:
    using CGoLinkText::CGoLinkText;

protected:
    CGoObject* CreateEmpty() const override { return new CLinkText; }
};

// A pipe from an output port to an input port. Normal pipes are light grey over a darker
// highlight; a bright pipe (a drop target) is blue; in a comparison diagram new pipes are green and
// deleted ones red.
class CLink : public CGoLabeledLink {
public:
    static constexpr std::uint32_t NormalPen = 0x00D4D4D4;
    static constexpr std::uint32_t NormalHighlight = 0x00808080;
    static constexpr std::uint32_t BrightPen = 0x00FF9900;
    static constexpr std::uint32_t BrightHighlight = 0x00E16941;
    static constexpr std::uint32_t NewPen = 0x0050DA4E;
    static constexpr std::uint32_t NewHighlight = 0x0028AA28;
    static constexpr std::uint32_t DeletedPen = 0x002118EF;
    static constexpr std::uint32_t DeletedHighlight = 0x001010C0;

    CLink();
    CLink(CPort* from, CPort* to);

    // The nodes at both ends (null where a port is missing) and whether the link leaves its source
    // by the pass port.
    static void GetLinkInfo(const CGoLink* link, CLinkNode*& from, bool& fromPass, CLinkNode*& to);
    // Whether a dropped component's point touches the stroke (a box of a quarter of the to-node's icon).
    bool DoesDropPointIntersectLink(QPoint point) const;
    // Routes the stroke: straight out of the ports, around the from-node when it runs backwards.
    void AutoStroke() override;
    CGoLinkText* CreateLabel(const QString& text, int flag) override;
    void SetBrightColor(bool bright, bool update);
    bool IsBright() const;
    void SetDiffPenColor(int kind);
    void SetDiffLabel(const char16_t* key, int kind);
    const kestrel::WideString& GetDiffKey() const { return m_diffKey; }
    // The pipe in a comparison diagram of the side and level (compare/ui DiffStates.cpp): coloured
    // as a new or deleted pipe when the comparer lists it, else back to the normal colours; true
    // when that changed how it looks.
    bool UpdateDiffState(int side, const char16_t* levelPath, const CProtocolComparer& comparer);
    bool IsComparison() const { return m_comparison; }
    void SetComparison(bool comparison) { m_comparison = comparison; }
    // The output kind a double click would move the pipe to: -1 when the node has no other output.
    int GetSwitchKind() const;
    // The record-count label; null until MakeCountLabel first makes it for a count to show.
    CGoText* GetCountLabel() const;
    CGoText* MakeCountLabel();

protected:
    CGoObject* CreateEmpty() const override { return new CLink; }
    void PositionLabel(CGoObject* label) override;

private:
    void setColors(std::uint32_t pen, std::uint32_t highlight);

    bool m_comparison = false;
    kestrel::WideString m_diffKey{u"-1"};
    int m_diffKind = 0;
};
