// styles.h - style bits of windows and controls, as dialog templates and
// Create calls give them.
//
// Every control kind reads only its own group; the window group applies to
// all. The values are the framework's own.
#pragma once

namespace fw {

namespace ws {  // every window
constexpr unsigned Child = 0x40000000;
constexpr unsigned Visible = 0x10000000;
constexpr unsigned Disabled = 0x08000000;
constexpr unsigned Border = 0x00800000;
constexpr unsigned VScroll = 0x00200000;
constexpr unsigned HScroll = 0x00100000;
constexpr unsigned Group = 0x00020000;
constexpr unsigned TabStop = 0x00010000;
}  // namespace ws

namespace es {  // edit controls
constexpr unsigned Left = 0x0000;
constexpr unsigned MultiLine = 0x0004;
constexpr unsigned AutoVScroll = 0x0040;
constexpr unsigned AutoHScroll = 0x0080;
constexpr unsigned ReadOnly = 0x0800;
constexpr unsigned WantReturn = 0x1000;    // Enter starts a new line in a multi-line edit
constexpr unsigned FixedPitch = 0x4000;    // every character as wide as the others (source text)
constexpr unsigned Password = 0x0020;
}  // namespace es

namespace bs {  // buttons, check boxes, group boxes
constexpr unsigned PushButton = 0x0000;
constexpr unsigned DefPushButton = 0x0001;
constexpr unsigned CheckBox = 0x0002;
constexpr unsigned AutoCheckBox = 0x0003;
constexpr unsigned GroupBox = 0x0007;
constexpr unsigned TypeMask = 0x000F;
constexpr unsigned LeftText = 0x0020;      // text to the left of the box
constexpr unsigned PushLike = 0x1000;      // a check box drawn as a button that stays pressed
}  // namespace bs

namespace ss {  // static texts
constexpr unsigned Left = 0x0000;
constexpr unsigned Center = 0x0001;
constexpr unsigned Right = 0x0002;
constexpr unsigned Icon = 0x0003;          // shows an icon resource named by the text ("#128")
}  // namespace ss

namespace cbs {  // combo boxes: exactly one of Simple, DropDown, DropDownList
constexpr unsigned Simple = 0x0001;
constexpr unsigned DropDown = 0x0002;      // editable text with a list
constexpr unsigned DropDownList = 0x0003;  // list only
constexpr unsigned TypeMask = 0x0003;
constexpr unsigned AutoHScroll = 0x0040;
constexpr unsigned Sort = 0x0100;          // AddString keeps the list sorted
}  // namespace cbs

namespace lvs {  // list views: exactly one of Icon, Report, SmallIcon, List
constexpr unsigned Icon = 0x0000;
constexpr unsigned Report = 0x0001;
constexpr unsigned SmallIcon = 0x0002;
constexpr unsigned List = 0x0003;
constexpr unsigned TypeMask = 0x0003;
constexpr unsigned SingleSel = 0x0004;
constexpr unsigned ShowSelAlways = 0x0008;
constexpr unsigned AlignLeft = 0x0800;
constexpr unsigned NoLabelWrap = 0x0080;
constexpr unsigned NoColumnHeader = 0x4000;
constexpr unsigned OwnerData = 0x1000;  // a virtual list (ListView::SetVirtualRows)
}  // namespace lvs

namespace lvsEx {  // list views, extended styles (SetExtendedStyle)
constexpr unsigned CheckBoxes = 0x0004;    // every item gets a check box (state images 1 and 2)
constexpr unsigned FullRowSelect = 0x0020;
}  // namespace lvsEx

namespace tvs {  // tree controls
constexpr unsigned HasButtons = 0x0001;
constexpr unsigned HasLines = 0x0002;
constexpr unsigned LinesAtRoot = 0x0004;
constexpr unsigned EditLabels = 0x0008;    // in-place label editing
constexpr unsigned ShowSelAlways = 0x0020;
}  // namespace tvs

namespace bar {  // toolbars and status bars
constexpr unsigned Flat = 0x0800;          // toolbar drawn flat
constexpr unsigned AlignTop = 0x1000;
constexpr unsigned AlignBottom = 0x2000;
constexpr unsigned AlignLeft = 0x4000;
constexpr unsigned AlignRight = 0x8000;
constexpr unsigned AlignAny = 0xF000;
constexpr unsigned Gripper = 0x00400000;
constexpr unsigned Tooltips = 0x0010;
constexpr unsigned FlyBy = 0x0020;         // status-bar prompts while the pointer rests on a button
constexpr unsigned SizeDynamic = 0x0400;
constexpr unsigned DockAny = AlignAny;
}  // namespace bar

}  // namespace fw
