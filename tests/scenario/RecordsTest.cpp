// The record table as the interpreter and the script assembler share it:
// every form the table names is written with its word, and what the
// assembler writes reads back through the form's decoder.
#include "scenario/ScriptRecords.h"
#include "tools/writers/ScnAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The first record of the assembled line, in a cleared room as the
// interpreter copies it.
TScriptRecord Record(const std::string& line) {
    // All but the last assembled byte, no more than the room holds, are copied into a zeroed
    // record, so bytes past the operands read as zero.
    std::vector<uint8_t> bytes = AssembleScenario(line);
    TScriptRecord rec;
    std::memcpy(rec.Bytes.data(), bytes.data(), std::min(bytes.size() - 1, rec.Bytes.size()));
    return rec;
}

// For every table entry the opcode is unique, the bare word assembles to that opcode, and lookup
// by opcode and by word both return that entry.
TEST(RecordsTest, EveryFormIsWrittenWithItsWord) {
    std::set<uint8_t> opcodes;
    for (const TRecordForm& form : kRecordForms) {
        SCOPED_TRACE(form.Word);
        const uint8_t op = static_cast<uint8_t>(form.Opcode);
        EXPECT_TRUE(opcodes.insert(op).second) << "one form per opcode";
        EXPECT_EQ(Record(form.Word).Opcode(), op);
        EXPECT_EQ(FindRecordForm(op), &form);
        EXPECT_EQ(FindRecordWord(form.Word), &form);
    }
    // 'Z' is in neither lookup, yet the assembler still writes it as its own opcode byte.
    EXPECT_EQ(FindRecordForm('Z'), nullptr);
    EXPECT_EQ(FindRecordWord("Z"), nullptr);
    EXPECT_EQ(Record("Z").Opcode(), 'Z') << "other opcodes are written as they stand";
}

TEST(RecordsTest, EachFormDecodesWhatTheAssemblerWrote) {
    using TCheck = std::function<void(const TScriptRecord&)>;
    struct Case {
        std::string line;
        TOpcode opcode;
        TCheck check;
    } cases[] = {
        {"msgid d:4000000000", TOpcode::MessageStart,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeMessageStart(r).Id, 4000000000u); }},
        {"value -7", TOpcode::ScriptValue,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeNumber(r).Value, -7); }},
        {"text \"line\"", TOpcode::Text,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeText(r).Text, "line"); }},
        {"& \"chapter\"", TOpcode::Chapter,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeText(r).Text, "chapter"); }},
        {": \"label\"", TOpcode::Label,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeText(r).Text, "label"); }},
        {"L \"win\"", TOpcode::Layout,
         [](const TScriptRecord& r) {
             // A leading '-' on the layout name marks a close and is stripped from Name.
             EXPECT_FALSE(DecodeLayout(r).Close);
             EXPECT_EQ(DecodeLayout(r).Name, "win");
         }},
        {"L \"-win\"", TOpcode::Layout,
         [](const TScriptRecord& r) {
             EXPECT_TRUE(DecodeLayout(r).Close);
             EXPECT_EQ(DecodeLayout(r).Name, "win");
         }},
        {". b:34 \"movie\"", TOpcode::System,
         [](const TScriptRecord& r) {
             // Sub is the first operand byte; the rest of the record is read as text from
             // kOperands.
             EXPECT_EQ(DecodeSystem(r).Sub, 34);
             EXPECT_EQ(r.Text(TSystemRecord::kOperands), "movie");
         }},
        {". b:1 'F' '+' 1023", TOpcode::System,
         [](const TScriptRecord& r) {
             // The first condition byte picks the kind: 'F' for a flag, 'R' for registers, '@' for
             // a scenario, and anything else gives None. Flag numbers such as 1023 and -2 read
             // back signed as written.
             TConditionRecord c = DecodeCondition(r);
             EXPECT_EQ(c.Kind, TConditionRecord::TKind::Flag);
             EXPECT_TRUE(c.WhenSet);
             EXPECT_EQ(c.Flag, 1023);
         }},
        {". b:2 'F' '-' -2", TOpcode::System,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeSystem(r).Sub, 2);
             EXPECT_FALSE(DecodeCondition(r).WhenSet) << "anything but '+' tests for clear";
             EXPECT_EQ(DecodeCondition(r).Flag, -2);
         }},
        {". b:1 'R' 'R' '<' '=' 7 -9", TOpcode::System,
         [](const TScriptRecord& r) {
             // After 'R' a second 'R' makes Right a register. The comparison character and an
             // optional '=' follow, then Left and Right.
             TConditionRecord c = DecodeCondition(r);
             EXPECT_EQ(c.Kind, TConditionRecord::TKind::Register);
             EXPECT_TRUE(c.RightIsRegister);
             EXPECT_EQ(c.Comparison, '<');
             EXPECT_TRUE(c.OrEqual);
             EXPECT_EQ(c.Left, 7);
             EXPECT_EQ(c.Right, -9);
         }},
        {". b:1 'R' 'c' '>' b:0 1 2", TOpcode::System,
         [](const TScriptRecord& r) {
             // 'c' gives a constant right side, and a zero byte where '=' would be gives a strict
             // comparison.
             TConditionRecord c = DecodeCondition(r);
             EXPECT_FALSE(c.RightIsRegister) << "any other byte: a constant";
             EXPECT_FALSE(c.OrEqual);
         }},
        {". b:1 '@' \"sub\\\\ch1\"", TOpcode::System,
         [](const TScriptRecord& r) {
             // The assembler's escaped backslash arrives as a single backslash in the scenario
             // name.
             EXPECT_EQ(DecodeCondition(r).Kind, TConditionRecord::TKind::Scenario);
             EXPECT_EQ(DecodeCondition(r).Scenario, "sub\\ch1");
         }},
        {". b:1 'X' 'F'", TOpcode::System,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeCondition(r).Kind, TConditionRecord::TKind::None);
         }},
        {". b:18 \"Data\\\\bank.mbf\"", TOpcode::System,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeSystemText(r).Text, "Data\\bank.mbf"); }},
        {". b:28 \"ALL\"", TOpcode::System,
         [](const TScriptRecord& r) {
             // Exactly "ALL" matches every name including the empty one. A leading '*' matches
             // names starting with the rest, and an empty text matches nothing.
             TMenuItemsRecord m = DecodeMenuItems(r);
             EXPECT_EQ(m.Which, TMenuItemsRecord::TWhich::All);
             EXPECT_TRUE(m.Matches("anything"));
             EXPECT_TRUE(m.Matches(""));
         }},
        {". b:28 \"*cg\"", TOpcode::System,
         [](const TScriptRecord& r) {
             // The prefix must stand at the start and keep its case, so "xcg01" and "CG01" fail
             // while "cg" itself matches.
             TMenuItemsRecord m = DecodeMenuItems(r);
             EXPECT_EQ(m.Which, TMenuItemsRecord::TWhich::Prefix);
             EXPECT_EQ(m.Name, "cg");
             EXPECT_TRUE(m.Matches("cg01"));
             EXPECT_TRUE(m.Matches("cg"));
             EXPECT_FALSE(m.Matches("xcg01")) << "only at the start";
             EXPECT_FALSE(m.Matches("CG01"));
         }},
        {". b:28 \"*\"", TOpcode::System,
         [](const TScriptRecord& r) {
             EXPECT_TRUE(DecodeMenuItems(r).Matches("any")) << "an empty prefix";
         }},
        {". b:28 \"all\"", TOpcode::System,
         [](const TScriptRecord& r) {
             // Lowercase "all" is an ordinary name and matches only itself.
             TMenuItemsRecord m = DecodeMenuItems(r);
             EXPECT_EQ(m.Which, TMenuItemsRecord::TWhich::Named) << "\"ALL\" only in capitals";
             EXPECT_TRUE(m.Matches("all"));
             EXPECT_FALSE(m.Matches("all2"));
         }},
        {". b:28 \"\"", TOpcode::System,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeMenuItems(r).Which, TMenuItemsRecord::TWhich::None);
             EXPECT_FALSE(DecodeMenuItems(r).Matches(""));
         }},
        {". b:29 -300", TOpcode::System,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeSystemNumber(r).Value, -300); }},
        {". b:26 b:2", TOpcode::System,
         [](const TScriptRecord& r) { EXPECT_TRUE(DecodeSwitch(r).On); }},
        {". b:30 b:0", TOpcode::System,
         [](const TScriptRecord& r) { EXPECT_FALSE(DecodeSwitch(r).On); }},
        {". b:17 d:-1", TOpcode::System,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeTimerWait(r).Milliseconds, -1); }},
        {". b:17 d:3000000000", TOpcode::System,
         [](const TScriptRecord& r) {
             // 3000000000 exceeds the signed 32-bit range and reads back as 3000000000 -
             // 4294967296 = -1294967296.
             EXPECT_LT(DecodeTimerWait(r).Milliseconds, 0) << "a signed 32-bit number";
         }},
        {". b:35 'L' \"anim\"", TOpcode::System,
         [](const TScriptRecord& r) {
             // The byte before the name is kept as LoopMark whatever it is.
             EXPECT_TRUE(DecodeAnimation(r).Loops());
             EXPECT_EQ(DecodeAnimation(r).Name, "anim");
         }},
        {". b:35 'l' \"anim\"", TOpcode::System,
         [](const TScriptRecord& r) {
             EXPECT_FALSE(DecodeAnimation(r).Loops()) << "only 'L' loops";
             EXPECT_EQ(DecodeAnimation(r).LoopMark, 'l');
         }},
        {". b:42 100 -20 4 -3", TOpcode::System,
         [](const TScriptRecord& r) {
             // Target point and per-step offsets are all read signed.
             TPictureMoveRecord m = DecodePictureMove(r);
             EXPECT_EQ(m.TargetX, 100);
             EXPECT_EQ(m.TargetY, -20);
             EXPECT_EQ(m.StepX, 4);
             EXPECT_EQ(m.StepY, -3);
         }},
        {"G 10 -5 300 \"BG\\\\a.bmp\"", TOpcode::Graphic,
         [](const TScriptRecord& r) {
             // The layer and the signed X and Y come before the picture name.
             TGraphicRecord g = DecodeGraphic(r);
             EXPECT_EQ(g.Layer, 10);
             EXPECT_EQ(g.X, -5);
             EXPECT_EQ(g.Y, 300);
             EXPECT_EQ(g.Name, "BG\\a.bmp");
         }},
        {"G 3 0 0 \"\"", TOpcode::Graphic,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeGraphic(r).Layer, 3);
             EXPECT_EQ(DecodeGraphic(r).Name, "") << "an empty name empties the layer";
         }},
        {"~ 43", TOpcode::Transition,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeNumber(r).Value, 43); }},
        {"* -2", TOpcode::ScreenEffect,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeNumber(r).Value, -2); }},
        {"P 'M' 'H' \"-bank.part.x\"", TOpcode::Parts,
         [](const TScriptRecord& r) {
             // A leading '-' marks an erase and is stripped; the rest splits at its first dot. So
             // "bank.part.x" gives bank "bank" and part "part.x".
             TPartsRecord p = DecodeParts(r);
             EXPECT_EQ(p.Source, 'M');
             EXPECT_EQ(p.Mode, 'H');
             EXPECT_TRUE(p.Erase);
             EXPECT_EQ(p.Operand, "bank.part.x");
             EXPECT_EQ(p.Bank, "bank");
             EXPECT_EQ(p.Part, "part.x") << "split at the first dot";
         }},
        {"P 'O' b:0 \"nodot\"", TOpcode::Parts,
         [](const TScriptRecord& r) {
             TPartsRecord p = DecodeParts(r);
             EXPECT_FALSE(p.Erase);
             EXPECT_EQ(p.Bank, "") << "without a dot no bank is named";
             EXPECT_EQ(p.Part, "nodot");
         }},
        {"P 'M' b:0 \"-\"", TOpcode::Parts,
         [](const TScriptRecord& r) {
             // A lone '-' erases with an empty operand, bank and part, and a zero mode byte reads
             // as 0.
             TPartsRecord p = DecodeParts(r);
             EXPECT_EQ(p.Mode, 0);
             EXPECT_TRUE(p.Erase);
             EXPECT_EQ(p.Operand, "") << "the last picture's removal";
             EXPECT_EQ(p.Bank, "");
             EXPECT_EQ(p.Part, "");
         }},
        {"F '-' 1023", TOpcode::Flag,
         [](const TScriptRecord& r) {
             // The flag number is signed; the operation byte alone decides between setting and
             // clearing.
             EXPECT_FALSE(DecodeFlag(r).Sets());
             EXPECT_EQ(DecodeFlag(r).Flag, 1023);
         }},
        {"F 'x' -1", TOpcode::Flag,
         [](const TScriptRecord& r) {
             EXPECT_TRUE(DecodeFlag(r).Sets()) << "anything but '-' sets";
             EXPECT_EQ(DecodeFlag(r).Flag, -1);
         }},
        {"R '=' 20 -300", TOpcode::Register,
         [](const TScriptRecord& r) {
             // The operation character is kept as written, followed by the register number and a
             // signed value.
             TRegisterRecord g = DecodeRegister(r);
             EXPECT_EQ(g.Operation, '=');
             EXPECT_EQ(g.Register, 20);
             EXPECT_EQ(g.Value, -300);
         }},
        {"> \"SetDate\"", TOpcode::HostCommand,
         [](const TScriptRecord& r) {
             // A command text gives HasCommand; the bare ">" case has none.
             EXPECT_TRUE(DecodeHostCommand(r).HasCommand);
             EXPECT_EQ(DecodeHostCommand(r).Command, "SetDate");
         }},
        {">", TOpcode::HostCommand,
         [](const TScriptRecord& r) { EXPECT_FALSE(DecodeHostCommand(r).HasCommand); }},
        {"B 7 \"set.pat\" \"@target\" \"name\"", TOpcode::RegisterButton,
         [](const TScriptRecord& r) {
             // The register comes first, then three texts in order: image, target and name.
             TRegisterButtonRecord b = DecodeRegisterButton(r);
             EXPECT_EQ(b.Register, 7);
             EXPECT_EQ(b.Image, "set.pat");
             EXPECT_EQ(b.Target, "@target");
             EXPECT_EQ(b.Name, "name");
         }},
        {"% \"speaker\" \"face\"", TOpcode::Name,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeSpeaker(r).Speaker, "speaker");
             EXPECT_EQ(DecodeSpeaker(r).Face, "face");
         }},
        {"C 30", TOpcode::WaitFrames,
         [](const TScriptRecord& r) { EXPECT_EQ(DecodeNumber(r).Value, 30); }},
        {"W -20 b:-1 b:0 \"se1\"", TOpcode::Sound,
         [](const TScriptRecord& r) {
             // Volume is read signed, so -20 stays -20.
             TSoundRecord w = DecodeSound(r);
             EXPECT_EQ(w.Volume, -20);
             EXPECT_EQ(w.Loop, -1) << "the loop byte is signed";
             EXPECT_EQ(w.Name, "se1");
         }},
        {"M '<' 12", TOpcode::Music,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeMusic(r).Mode, '<');
             EXPECT_EQ(DecodeMusic(r).Track, 12);
         }},
        {"! \"!@sub:label\"", TOpcode::Jump,
         [](const TScriptRecord& r) {
             // A leading '!' in the target turns the jump into a call and is stripped from Target.
             EXPECT_TRUE(DecodeJump(r).Call);
             EXPECT_EQ(DecodeJump(r).Target, "@sub:label");
         }},
        {"! \"label\"", TOpcode::Jump,
         [](const TScriptRecord& r) {
             EXPECT_FALSE(DecodeJump(r).Call);
             EXPECT_EQ(DecodeJump(r).Target, "label");
         }},
        {"$ b:0", TOpcode::Button,
         [](const TScriptRecord& r) {
             // The button form follows the first operand byte. Zero clears, '[' gives a placement
             // and a name starting with '-' a removal. Anything else is a button whose data may
             // start with a kind letter such as 'A'.
             EXPECT_EQ(DecodeButton(r).Form, TButtonRecord::TForm::Clear);
         }},
        {"$ '[' 10 20 -3 40", TOpcode::Button,
         [](const TScriptRecord& r) {
             TButtonRecord b = DecodeButton(r);
             EXPECT_EQ(b.Form, TButtonRecord::TForm::Placement);
             EXPECT_EQ(b.X, 10);
             EXPECT_EQ(b.Y, 20);
             EXPECT_EQ(b.StepX, -3);
             EXPECT_EQ(b.StepY, 40);
         }},
        {"$ 1 2 \"-old\"", TOpcode::Button,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeButton(r).Form, TButtonRecord::TForm::Removal);
             EXPECT_EQ(DecodeButton(r).Name, "old");
         }},
        {"$ 100 -20 \"yes\" \"@t\" \"Abundle\"", TOpcode::Button,
         [](const TScriptRecord& r) {
             TButtonRecord b = DecodeButton(r);
             EXPECT_EQ(b.Form, TButtonRecord::TForm::Button);
             EXPECT_EQ(b.X, 100);
             EXPECT_EQ(b.Y, -20);
             EXPECT_EQ(b.Name, "yes");
             EXPECT_EQ(b.Target, "@t");
             EXPECT_EQ(b.Kind, 'A');
             EXPECT_EQ(b.Data, "bundle");
         }},
        {"$ 0 0 \"n\" \"t\" \"Panel\"", TOpcode::Button,
         [](const TScriptRecord& r) {
             EXPECT_EQ(DecodeButton(r).Kind, 0) << "any other letter starts a layout name";
             EXPECT_EQ(DecodeButton(r).Data, "Panel");
         }},
        {"$ 91 0 \"n\" \"t\" \"Mbank\"", TOpcode::Button,
         [](const TScriptRecord& r) {
             // 91 is 0x5B, the code of '[', so this x is read as the placement mark.
             EXPECT_EQ(DecodeButton(r).Form, TButtonRecord::TForm::Placement)
                 << "x with 0x5B as its low byte reads as a placement";
         }},
        {"? \"choice\" \"@t\"", TOpcode::Select,
         [](const TScriptRecord& r) {
             // Text and target make a choice; a zero first byte marks a clear.
             TSelectRecord s = DecodeSelect(r);
             EXPECT_FALSE(s.Clear);
             EXPECT_EQ(s.Text, "choice");
             EXPECT_EQ(s.Target, "@t");
         }},
        {"? b:0", TOpcode::Select,
         [](const TScriptRecord& r) { EXPECT_TRUE(DecodeSelect(r).Clear); }},
        {"# x:0102030405060708 b:9 z:11", TOpcode::Voice,
         [](const TScriptRecord& r) {
             // Eight bytes from x:, the 9 and eleven zeros make the 20 operand bytes.
             std::span<const uint8_t> v = DecodeVoice(r).Operands;
             ASSERT_EQ(v.size(), 20u);
             EXPECT_EQ(v[0], 1);
             EXPECT_EQ(v[8], 9);
         }},
        {"# z:2 len=200", TOpcode::Voice,
         [](const TScriptRecord& r) {
             // 200 as a signed length byte is -56, so there are no operands and Fits is false.
             EXPECT_TRUE(DecodeVoice(r).Operands.empty()) << "a length read as negative";
             EXPECT_FALSE(DecodeVoice(r).Fits);
         }},
        {"# z:8 b:200 b:0 b:0 b:0 d:4000 d:-2", TOpcode::Voice,
         [](const TScriptRecord& r) {
             // Character sits at operand offset 8, the loose mark at 10, Size at 12 and Offset at
             // 16.
             ASSERT_TRUE(DecodeVoice(r).Fits);
             TVoiceData v = ReadVoiceData(DecodeVoice(r).Operands);
             EXPECT_EQ(v.Character, 200);
             EXPECT_FALSE(v.Loose);
             EXPECT_EQ(v.Size, 4000);
             EXPECT_EQ(v.Offset, -2);
             EXPECT_TRUE(v.Set);
         }},
        {"# z:8 b:9 b:0 b:0xFF b:0 d:0 \"v\\\\a.wav\"", TOpcode::Voice,
         [](const TScriptRecord& r) {
             // With 0xFF at offset 10 the file is loose, and the path is read from offset 16.
             TVoiceData v = ReadVoiceData(DecodeVoice(r).Operands);
             EXPECT_TRUE(v.Loose);
             EXPECT_EQ(v.Character, 9);
             EXPECT_EQ(v.Path, "v\\a.wav");
             EXPECT_TRUE(v.Set) << "the path's bytes stand where the offset would";
         }},
        {"# z:8 b:9 b:0 b:0xFE b:0 d:0 \"ab\" noterm", TOpcode::Voice,
         [](const TScriptRecord& r) {
             // 0xFE leaves the voice packed, yet Path is still read from offset 16.
             TVoiceData v = ReadVoiceData(DecodeVoice(r).Operands);
             EXPECT_FALSE(v.Loose) << "only 0xFF marks a loose file";
             EXPECT_EQ(v.Path, "ab") << "a path ends with its record";
         }},
        {"# z:10", TOpcode::Voice,
         [](const TScriptRecord& r) {
             TVoiceData v = ReadVoiceData(DecodeVoice(r).Operands);
             EXPECT_EQ(v.Size, 0) << "beyond a short record everything is zero";
             EXPECT_FALSE(v.Set);
         }},
        {"# z:125", TOpcode::Voice,
         [](const TScriptRecord& r) {
             // 125 operands are the most that fit; one more makes the stored length 128, which a
             // signed byte reads as -128.
             EXPECT_TRUE(DecodeVoice(r).Fits);
             EXPECT_EQ(DecodeVoice(r).Operands.size(), 125u);
         }},
        {"# z:126", TOpcode::Voice,
         [](const TScriptRecord& r) {
             EXPECT_FALSE(DecodeVoice(r).Fits) << "128 bytes read as a negative length";
         }},
    };
    // Each case checks the opcode byte before running the form's own decoder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TScriptRecord rec = Record(c.line);
        EXPECT_EQ(rec.Opcode(), static_cast<uint8_t>(c.opcode));
        c.check(rec);
    }
}

TEST(RecordsTest, ShortAndDamagedRecordsReadZerosAndEndInTheRoom) {
    // Operands beyond a short record read as zeros.
    TGraphicRecord g = DecodeGraphic(Record("G"));
    // A bare "G" has no operands, so Layer is 0 and Name empty. Likewise "B 3" has its register
    // but an empty target.
    EXPECT_EQ(g.Layer, 0);
    EXPECT_EQ(g.Name, "");
    EXPECT_EQ(DecodeRegisterButton(Record("B 3")).Target, "");

    // A room full of text without a terminator ends at the room's end.
    TScriptRecord full;
    // Opcode 255 with 'a' everywhere else makes the text from offset 2 fill the room. A 4-byte
    // read at kRoom - 2 takes the last two 'a' bytes as its low half and zeros above.
    full.Bytes.fill('a');
    full.Bytes[0] = 255;
    EXPECT_EQ(DecodeText(full).Text.size(), TScriptRecord::kRoom - 2);
    EXPECT_EQ(full.TextEnd(2), TScriptRecord::kRoom);
    EXPECT_EQ(DecodeSpeaker(full).Face, "") << "nothing after the room";
    EXPECT_EQ(DecodeButton(full).Data, "");
    EXPECT_EQ(full.U32(TScriptRecord::kRoom - 2), 0x6161u) << "bytes past the room read 0";

    // The text history keeps the first 20 bytes of a voice: a loose path
    // ends with them.
    TScriptRecord loose = Record("# z:8 b:0 b:0 b:0xFF b:0 d:0 \"abcdefgh\"");
    // Cut to its first 20 bytes, a loose path starting at offset 16 keeps only four bytes, "abcd".
    EXPECT_EQ(ReadVoiceData(DecodeVoice(loose).Operands.first(TVoiceData::kRefSize)).Path, "abcd");
}

} // namespace
