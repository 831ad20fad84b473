// The script records: the room a record is copied into, the opcode of every
// record form the interpreter knows, the words the script assembler writes
// them with, and one small decoder per record form. The interpreter and the
// assembler both read this table, so a record form is named in one place.
//
// A record is a length byte (counting the whole record), an opcode and
// operands packed without alignment: little-endian numbers and NUL-ended
// Shift-JIS texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// One script record copied out of the script block: length byte, opcode and
// operands. The room is cleared before every copy, so operands beyond a short
// record read as zeros and every text ends inside the room.
struct TScriptRecord {
    static constexpr size_t kRoom = 256;
    std::array<uint8_t, kRoom> Bytes{};

    int Length() const { return Bytes[0]; }
    uint8_t Opcode() const { return Bytes[1]; }
    uint8_t U8(size_t off) const { return off < kRoom ? Bytes[off] : 0; }
    int16_t I16(size_t off) const { return static_cast<int16_t>(U8(off) | U8(off + 1) << 8); }
    uint32_t U32(size_t off) const {
        return static_cast<uint32_t>(U8(off)) | static_cast<uint32_t>(U8(off + 1)) << 8 |
               static_cast<uint32_t>(U8(off + 2)) << 16 | static_cast<uint32_t>(U8(off + 3)) << 24;
    }
    // Where the NUL-terminated text starting at off ends: the offset after
    // its terminator, or the end of the room.
    size_t TextEnd(size_t off) const {
        while (off < kRoom && Bytes[off] != 0)
            ++off;
        return off < kRoom ? off + 1 : kRoom;
    }
    // The NUL-terminated text starting at off.
    std::string Text(size_t off) const {
        if (off >= kRoom)
            return {};
        size_t end = off;
        while (end < kRoom && Bytes[end] != 0)
            ++end;
        return std::string(reinterpret_cast<const char*>(Bytes.data() + off), end - off);
    }
    const char* CStr(size_t off) const {
        return reinterpret_cast<const char*>(Bytes.data() + (off < kRoom ? off : kRoom - 1));
    }
};

// Every record form, by its opcode byte. Opcodes without a form are passed
// over by the interpreter.
enum class TOpcode : uint8_t {
    Nop = 0x00,
    ScriptValue = 0x01,
    MessageStart = 0x07,
    Text = 0x09,
    PageEnd = 0x0a,
    Layout = 'L',
    System = '.',
    Graphic = 'G',
    Transition = '~',
    ScreenEffect = '*',
    Chapter = '&',
    Parts = 'P',
    Flag = 'F',
    Register = 'R',
    HostCommand = '>',
    RegisterButton = 'B',
    Name = '%',
    WaitFrames = 'C',
    Sound = 'W',
    Music = 'M',
    Jump = '!',
    Return = '@',
    End = 0xFF, // returns as "@" does
    Button = '$',
    Select = '?',
    Voice = '#',
    Label = ':',
};

struct TRecordForm {
    TOpcode Opcode;
    const char* Word; // how the script assembler writes the operation
};

// The printable opcodes are written as their character.
inline constexpr TRecordForm kRecordForms[] = {
    {TOpcode::MessageStart, "msgid"},
    {TOpcode::Nop, "nop"},
    {TOpcode::ScriptValue, "value"},
    {TOpcode::PageEnd, "page"},
    {TOpcode::Text, "text"},
    {TOpcode::Layout, "L"},
    {TOpcode::System, "."},
    {TOpcode::Graphic, "G"},
    {TOpcode::Transition, "~"},
    {TOpcode::ScreenEffect, "*"},
    {TOpcode::Chapter, "&"},
    {TOpcode::Parts, "P"},
    {TOpcode::Flag, "F"},
    {TOpcode::Register, "R"},
    {TOpcode::HostCommand, ">"},
    {TOpcode::RegisterButton, "B"},
    {TOpcode::Name, "%"},
    {TOpcode::WaitFrames, "C"},
    {TOpcode::Sound, "W"},
    {TOpcode::Music, "M"},
    {TOpcode::Jump, "!"},
    {TOpcode::Return, "@"},
    {TOpcode::End, "0xFF"},
    {TOpcode::Button, "$"},
    {TOpcode::Select, "?"},
    {TOpcode::Voice, "#"},
    {TOpcode::Label, ":"},
};

// The form of that opcode byte, or null for a byte that names none.
constexpr const TRecordForm* FindRecordForm(uint8_t opcode) {
    for (const TRecordForm& f : kRecordForms)
        if (static_cast<uint8_t>(f.Opcode) == opcode)
            return &f;
    return nullptr;
}

// The form the assembler writes with that word, or null.
constexpr const TRecordForm* FindRecordWord(std::string_view word) {
    for (const TRecordForm& f : kRecordForms)
        if (word == f.Word)
            return &f;
    return nullptr;
}

// ---- Decoders, one per record form. Offsets count from the length byte.

// The text at off without its leading mark character, and whether it had
// one ("-" closes or erases, "!" calls).
struct TMarkedText {
    bool Marked = false;
    std::string Text;
};
inline TMarkedText ReadMarkedText(const TScriptRecord& r, size_t off, char mark) {
    std::string text = r.Text(off);
    if (!text.empty() && text[0] == mark)
        return {true, text.substr(1)};
    return {false, std::move(text)};
}

// 0x07: the id of the message that starts (its bit in the read map).
struct TMessageStartRecord {
    uint32_t Id = 0;
};
inline TMessageStartRecord DecodeMessageStart(const TScriptRecord& r) {
    return {r.U32(2)};
}

// 0x01, "~", "*", "C": one signed number (a value handed to the shell, the
// number of a transition or a screen effect, frames to wait).
struct TNumberRecord {
    int16_t Value = 0;
};
inline TNumberRecord DecodeNumber(const TScriptRecord& r) {
    return {r.I16(2)};
}

// 0x09, "&", ":": one text (a message line, a chapter, a label).
struct TTextRecord {
    std::string Text;
};
inline TTextRecord DecodeText(const TScriptRecord& r) {
    return {r.Text(2)};
}

// "L": the layout to open, or with a leading "-" the one to close.
struct TLayoutRecord {
    bool Close = false;
    std::string Name;
};
inline TLayoutRecord DecodeLayout(const TScriptRecord& r) {
    TMarkedText text = ReadMarkedText(r, 2, '-');
    return {text.Marked, std::move(text.Text)};
}

// ".": a system sub-command; its operands start at kOperands.
struct TSystemRecord {
    static constexpr size_t kOperands = 3;
    uint8_t Sub = 0;
};
inline TSystemRecord DecodeSystem(const TScriptRecord& r) {
    return {r.U8(2)};
}

// The sub-commands of the "." record by number; numbers without a name do
// nothing.
enum class TSystemSub : uint8_t {
    Stop = 0,
    If = 1,
    IfNot = 2,
    Else = 3,
    EndIf = 4,
    WaitChoice = 5,
    Return = 6,
    HideBar = 9,
    ShowBar = 10,
    SwitchOff = 11,
    SwitchOn = 12,
    EffectsOff = 13,
    EffectsOn = 14,
    StartTimer = 16,
    WaitTimer = 17,
    PreloadBank = 18,
    ReleaseBank = 19,
    OpenScriptMenu = 20,
    CloseScriptMenu = 21,
    OpenSubMenu = 22,
    CloseSubMenu = 23,
    CloseSubWindow = 24,
    FadeScreen = 25,
    GalleryMode = 26,
    MenuItemOn = 27,
    MenuItemsOff = 28,
    SystemValue = 29,
    ReplayMode = 30,
    IfSeen = 31,
    IfNotSeen = 32,
    DisableMenuItem = 33,
    Movie = 34,
    Animation = 35,
    ReplayReturn = 36,
    LayerSwap = 37,
    StoreValue = 39,
    CornerWait = 40,
    DrawMenuPart = 41,
    PictureMove = 42,
    WaitButtonAnimation = 43,
};

// The operand forms of the sub-commands, read from kOperands on.

// 1, 2: a condition. "F" tests a flag, "R" compares a register with a
// constant or with another register, "@" asks whether a scenario was seen;
// any other type tests nothing.
struct TConditionRecord {
    enum class TKind { None, Flag, Register, Scenario };
    TKind Kind = TKind::None;
    // "F": true when the flag is set ("+"), else when it is clear.
    bool WhenSet = false;
    int16_t Flag = 0;
    // "R": Left compared by "=", "<" or ">" (or equal, with OrEqual) with
    // Right, a register number when RightIsRegister, else a constant.
    bool RightIsRegister = false;
    uint8_t Comparison = 0;
    bool OrEqual = false;
    int16_t Left = 0;
    int16_t Right = 0;
    // "@": the scenario's name.
    std::string Scenario;
};
inline TConditionRecord DecodeCondition(const TScriptRecord& r) {
    constexpr size_t o = TSystemRecord::kOperands;
    TConditionRecord c;
    switch (r.U8(o)) {
    case 'F':
        c.Kind = TConditionRecord::TKind::Flag;
        c.WhenSet = r.U8(o + 1) == '+';
        c.Flag = r.I16(o + 2);
        break;
    case 'R':
        c.Kind = TConditionRecord::TKind::Register;
        c.RightIsRegister = r.U8(o + 1) == 'R';
        c.Comparison = r.U8(o + 2);
        c.OrEqual = r.U8(o + 3) == '=';
        c.Left = r.I16(o + 4);
        c.Right = r.I16(o + 6);
        break;
    case '@':
        c.Kind = TConditionRecord::TKind::Scenario;
        c.Scenario = r.Text(o + 1);
        break;
    default:
        break;
    }
    return c;
}

// 18-20, 22, 27, 31-34, 41: one text (a file, an item, a part, a
// scenario, a movie).
inline TTextRecord DecodeSystemText(const TScriptRecord& r) {
    return {r.Text(TSystemRecord::kOperands)};
}

// 28: the script-menu items to switch off: "ALL" every one, "*" and a
// prefix those whose names begin with it, any other text the item of that
// exact name; an empty text none.
struct TMenuItemsRecord {
    enum class TWhich { None, All, Prefix, Named };
    TWhich Which = TWhich::None;
    std::string Name; // the prefix or the name
    bool Matches(std::string_view item) const {
        switch (Which) {
        case TWhich::All:
            return true;
        case TWhich::Prefix:
            return item.starts_with(Name);
        case TWhich::Named:
            return item == Name;
        case TWhich::None:
            break;
        }
        return false;
    }
};
inline TMenuItemsRecord DecodeMenuItems(const TScriptRecord& r) {
    std::string text = r.Text(TSystemRecord::kOperands);
    using W = TMenuItemsRecord::TWhich;
    if (text.empty())
        return {};
    if (text == "ALL")
        return {W::All, {}};
    if (text[0] == '*')
        return {W::Prefix, text.substr(1)};
    return {W::Named, std::move(text)};
}

// 29, 39: one signed number.
inline TNumberRecord DecodeSystemNumber(const TScriptRecord& r) {
    return {r.I16(TSystemRecord::kOperands)};
}

// 26, 30: a mode switched on by any byte but 0.
struct TSwitchRecord {
    bool On = false;
};
inline TSwitchRecord DecodeSwitch(const TScriptRecord& r) {
    return {r.U8(TSystemRecord::kOperands) != 0};
}

// 17: how long after the timer's start the wait ends.
struct TTimerWaitRecord {
    int32_t Milliseconds = 0;
};
inline TTimerWaitRecord DecodeTimerWait(const TScriptRecord& r) {
    return {static_cast<int32_t>(r.U32(TSystemRecord::kOperands))};
}

// 35: a frame animation; the loop mark "L" makes it loop.
struct TAnimationRecord {
    uint8_t LoopMark = 0;
    std::string Name;
    bool Loops() const { return LoopMark == 'L'; }
};
inline TAnimationRecord DecodeAnimation(const TScriptRecord& r) {
    return {r.U8(TSystemRecord::kOperands), r.Text(TSystemRecord::kOperands + 1)};
}

// 42: where the picture of layer 0 moves and by how much each frame.
struct TPictureMoveRecord {
    int16_t TargetX = 0;
    int16_t TargetY = 0;
    int16_t StepX = 0;
    int16_t StepY = 0;
};
inline TPictureMoveRecord DecodePictureMove(const TScriptRecord& r) {
    constexpr size_t o = TSystemRecord::kOperands;
    return {r.I16(o), r.I16(o + 2), r.I16(o + 4), r.I16(o + 6)};
}

// "G": a picture for a layer (an empty name empties it).
struct TGraphicRecord {
    int16_t Layer = 0;
    int16_t X = 0;
    int16_t Y = 0;
    std::string Name;
};
inline TGraphicRecord DecodeGraphic(const TScriptRecord& r) {
    return {r.I16(2), r.I16(4), r.I16(6), r.Text(8)};
}

// "P": an overlay part. Source "O" is a bundle pattern, "M" an image of an
// image bank (with its mode character); the operand is "bank.part", a
// leading "-" erasing it. An operand without a "." names no bank: all of it
// is the part name.
struct TPartsRecord {
    uint8_t Source = 0;
    uint8_t Mode = 0;
    bool Erase = false;
    std::string Operand; // without the "-"
    std::string Bank;    // before the first "."
    std::string Part;    // after it
};
inline TPartsRecord DecodeParts(const TScriptRecord& r) {
    TPartsRecord p;
    p.Source = r.U8(2);
    p.Mode = r.U8(3);
    TMarkedText operand = ReadMarkedText(r, 4, '-');
    p.Erase = operand.Marked;
    p.Operand = std::move(operand.Text);
    const size_t dot = p.Operand.find('.');
    if (dot == std::string::npos) {
        p.Part = p.Operand;
        return p;
    }
    p.Bank = p.Operand.substr(0, dot);
    p.Part = p.Operand.substr(dot + 1);
    return p;
}

// "F": sets a flag, or clears it when the operation is "-".
struct TFlagRecord {
    uint8_t Operation = 0;
    int16_t Flag = 0;
    bool Sets() const { return Operation != '-'; }
};
inline TFlagRecord DecodeFlag(const TScriptRecord& r) {
    return {r.U8(2), r.I16(3)};
}

// "R": "+", "-" or "=" a value to a register; other operations change nothing.
struct TRegisterRecord {
    uint8_t Operation = 0;
    int16_t Register = 0;
    int16_t Value = 0;
};
inline TRegisterRecord DecodeRegister(const TScriptRecord& r) {
    return {r.U8(2), r.I16(3), r.I16(5)};
}

// ">": a command for the shell; a record of 2 bytes has none.
struct THostCommandRecord {
    bool HasCommand = false;
    std::string Command;
};
inline THostCommandRecord DecodeHostCommand(const TScriptRecord& r) {
    if (r.Length() < 3)
        return {};
    return {true, r.Text(2)};
}

// "B": a register selector: register, "set.pattern", jump target, name.
struct TRegisterButtonRecord {
    int16_t Register = 0;
    std::string Image;
    std::string Target;
    std::string Name;
};
inline TRegisterButtonRecord DecodeRegisterButton(const TScriptRecord& r) {
    const size_t target = r.TextEnd(4);
    const size_t name = r.TextEnd(target);
    return {r.I16(2), r.Text(4), r.Text(target), r.Text(name)};
}

// "%": the speaker's name and face.
struct TSpeakerRecord {
    std::string Speaker;
    std::string Face;
};
inline TSpeakerRecord DecodeSpeaker(const TScriptRecord& r) {
    return {r.Text(2), r.Text(r.TextEnd(2))};
}

// "W": a sound effect; volume 0 stops every sound, a negative one fades.
struct TSoundRecord {
    int16_t Volume = 0;
    int8_t Loop = 0;
    std::string Name;
};
inline TSoundRecord DecodeSound(const TScriptRecord& r) {
    return {r.I16(2), static_cast<int8_t>(r.U8(4)), r.Text(6)};
}

// "M": music; track 0 stops it, mode ">" fades out, "<" fades in.
struct TMusicRecord {
    uint8_t Mode = 0;
    int16_t Track = 0;
};
inline TMusicRecord DecodeMusic(const TScriptRecord& r) {
    return {r.U8(2), r.I16(3)};
}

// "!": a jump, or with a leading "!" a call.
struct TJumpRecord {
    bool Call = false;
    std::string Target;
};
inline TJumpRecord DecodeJump(const TScriptRecord& r) {
    TMarkedText target = ReadMarkedText(r, 2, '!');
    return {target.Marked, std::move(target.Text)};
}

// "$": told apart by the length 3 (clear), "[" at 2 (placement), "-" at 6
// (removal); else a button whose kind letter "M", "A" or "O" leads its
// data, and any other text is a layout name.
struct TButtonRecord {
    enum class TForm { Clear, Placement, Removal, Button };
    TForm Form = TForm::Clear;
    int16_t X = 0; // the button, or the origin of a placement
    int16_t Y = 0;
    int16_t StepX = 0;
    int16_t StepY = 0;
    std::string Name;
    std::string Target;
    uint8_t Kind = 0; // "M", "A", "O", or 0 for a text panel
    std::string Data; // the bank, the bundle or the layout name
};
inline TButtonRecord DecodeButton(const TScriptRecord& r) {
    TButtonRecord b;
    if (r.Length() == 3)
        return b;
    if (r.U8(2) == '[') {
        b.Form = TButtonRecord::TForm::Placement;
        b.X = r.I16(3);
        b.Y = r.I16(5);
        b.StepX = r.I16(7);
        b.StepY = r.I16(9);
        return b;
    }
    b.X = r.I16(2);
    b.Y = r.I16(4);
    if (r.U8(6) == '-') {
        b.Form = TButtonRecord::TForm::Removal;
        b.Name = r.Text(7);
        return b;
    }
    b.Form = TButtonRecord::TForm::Button;
    b.Name = r.Text(6);
    const size_t target = r.TextEnd(6);
    b.Target = r.Text(target);
    b.Data = r.Text(r.TextEnd(target));
    if (!b.Data.empty() && (b.Data[0] == 'M' || b.Data[0] == 'A' || b.Data[0] == 'O')) {
        b.Kind = static_cast<uint8_t>(b.Data[0]);
        b.Data.erase(0, 1);
    }
    return b;
}

// "?": a text choice and its target; the length 3 clears the choices.
struct TSelectRecord {
    bool Clear = true;
    std::string Text;
    std::string Target;
};
inline TSelectRecord DecodeSelect(const TScriptRecord& r) {
    if (r.Length() == 3)
        return {};
    return {false, r.Text(2), r.Text(r.TextEnd(2))};
}

// "#": a voice; its operands are a voice's data (TVoiceData below). The
// length byte is read as signed: a record of more than 127 bytes lies outside
// the form and does not fit where the player keeps the operands.
struct TVoiceRecord {
    static constexpr int kMaxLength = 127;
    bool Fits = false;
    std::span<const uint8_t> Operands; // empty when the record does not fit
};
inline TVoiceRecord DecodeVoice(const TScriptRecord& r) {
    const int length = static_cast<int8_t>(r.U8(0));
    if (length < 2)
        return {};
    return {true, std::span<const uint8_t>(r.Bytes).subspan(2, static_cast<size_t>(length - 2))};
}

// A voice's data (tagVOICEDATA): the operands of a "#" record, of which the
// text history keeps the first kRefSize bytes. Little-endian; bytes 0-7, 9
// and 11 are not read. A loose file's path stands where the offset would,
// NUL-ended or ended by the data.
struct TVoiceData {
    static constexpr size_t kCharacter = 8;  // u8, for the mute bits
    static constexpr size_t kLooseMark = 10; // kLoose: the voice is a loose file
    static constexpr size_t kSize = 12;      // i32 bytes in the voice pack
    static constexpr size_t kOffset = 16;    // i32 offset in the voice pack
    static constexpr size_t kPath = 16;      // a loose file's path
    static constexpr size_t kRefSize = 20;
    static constexpr uint8_t kLoose = 0xFF;

    uint8_t Character = 0;
    bool Loose = false;
    int32_t Size = 0;
    int32_t Offset = 0;
    bool Set = false; // the offset's bytes are not all zero
    std::string Path;
};
inline TVoiceData ReadVoiceData(std::span<const uint8_t> d) {
    auto byte = [&](size_t off) { return off < d.size() ? d[off] : uint8_t{0}; };
    auto i32 = [&](size_t off) {
        return static_cast<int32_t>(static_cast<uint32_t>(byte(off)) |
                                    static_cast<uint32_t>(byte(off + 1)) << 8 |
                                    static_cast<uint32_t>(byte(off + 2)) << 16 |
                                    static_cast<uint32_t>(byte(off + 3)) << 24);
    };
    TVoiceData v;
    v.Character = byte(TVoiceData::kCharacter);
    v.Loose = byte(TVoiceData::kLooseMark) == TVoiceData::kLoose;
    v.Size = i32(TVoiceData::kSize);
    v.Offset = i32(TVoiceData::kOffset);
    v.Set = v.Offset != 0;
    for (size_t i = TVoiceData::kPath; i < d.size() && d[i] != 0; ++i)
        v.Path.push_back(static_cast<char>(d[i]));
    return v;
}
