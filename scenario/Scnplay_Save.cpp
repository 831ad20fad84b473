// The save image: the play state built into one block and put over a slot
// file, and a slot file read back into a running game.
//
// A slot file is outside input. Loading takes the file apart and checks all
// of it, and that its scenarios are in the archive with the positions inside
// them, before the running game is touched: a damaged, cut or foreign file
// is refused with the game going on as it was. Only then is the game torn
// down and rebuilt from the image: the variables, the history, the play-state
// record, the position and call stack, then the screen from the records.
#include "scenario/Scnplay.h"

#include "platform/Files.h"
#include "platform/ReplaceFile.h"
#include "screen/Dibbox.h"
#include "screen/GameLayouts.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The layout that shows the chapter, when a game has one: 章名.
const std::string kChapterLayout = "\x8f\xcd\x96\xbc";
const std::string kStandFolder = "stan\\";
constexpr int16_t kTextColour = TPlayTypewriter::kDefaultTextColor;

// The whole of a regular file of at most `limit` bytes; empty when it
// cannot be read or is larger.
std::optional<std::vector<uint8_t>> ReadWholeFile(const TNativePath& path, size_t limit) {
    TFileHandle h(FileOpen(path, fmOpenRead | fmShareDenyNone));
    if (!h.valid())
        return std::nullopt;
    const int64_t size = FileSize(h.get());
    if (size < 0 || static_cast<uint64_t>(size) > limit)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && FileRead(h.get(), bytes.data(), static_cast<int>(size)) != size)
        return std::nullopt;
    return bytes;
}

} // namespace

// ---- Saving

bool TScnPlay::SaveToFile(const TNativePath& path, const std::string* summary) {
    FlushMessage();
    BuildSaveImage(summary);
    // One game runs at a time (the instance lock): a temporary file of ours
    // that is there now was left by a run that was killed.
    RemoveLeftoverReplacements(path, kSlotTempTag);
    TReplacementFile out(path, kSlotTempTag);
    return out.IsOpen() && out.Write(SaveImage.data(), SaveImage.size()) && out.Commit();
}

std::vector<uint8_t> TScnPlay::MakeThumbnail() const {
    std::vector<uint8_t> out(tagSAVEIMAGE::kThumbSize, 0);
    if (!Box || !MsgUnit)
        return out;
    TDIBUnit thumb;
    thumb.CreateBlank(tagSAVEIMAGE::kThumbWidth, tagSAVEIMAGE::kThumbHeight, 24);
    TDIBBox::ReduceBox(&thumb, MsgUnit);
    const size_t row = size_t{tagSAVEIMAGE::kThumbWidth} * 3;
    for (int32_t r = 0; r < tagSAVEIMAGE::kThumbHeight; ++r)
        if (const uint8_t* line = thumb.GetScanLine(tagSAVEIMAGE::kThumbHeight - 1 - r))
            std::memcpy(out.data() + static_cast<size_t>(r) * row, line, row);
    return out;
}

std::array<uint8_t, tagSAVEHEADER::kSummarySize> TScnPlay::MakeSummary() const {
    if (!Buttons.ChoiceTexts.empty())
        return ChoiceSummary(Buttons.ChoiceTexts);
    const int windows = std::clamp(PlayState.WindowCount, 0, tagPLAYSTATE::kWindowCount);
    if (windows == 0)
        return {};
    const int index =
        PlayState.WindowIndex >= 0 && PlayState.WindowIndex < windows ? PlayState.WindowIndex : 0;
    return PageSummary(PlayState.Windows[static_cast<size_t>(index)]);
}

void TScnPlay::BuildSaveImage(const std::string* summary) {
    const bool wasSuspended = Suspended != 0;
    SetSuspend(true);

    tagSAVEIMAGE image;
    tagSAVEHEADER& head = image.Header;
    head.ArchiveDate = ScenarioArchive ? ScenarioArchive->ArchiveDate : 0;
    if (Box)
        for (size_t i = 0; i < std::size(Box->Palette); ++i) {
            const TPaletteEntry& e = Box->Palette[i];
            head.Palette[4 * i] = e.Blue;
            head.Palette[4 * i + 1] = e.Green;
            head.Palette[4 * i + 2] = e.Red;
            head.Palette[4 * i + 3] = e.Reserved;
        }
    head.ChapterName.Set(ChapterName);
    head.Summary = summary ? TextSummary(*summary) : MakeSummary();
    image.Thumbnail = MakeThumbnail();

    StoreMusicTrack();
    image.Registers = Variables.Registers;
    image.Flags = Variables.Flags;
    image.BacklogWriteIndex = Backlog.WriteIndex();
    image.BacklogCount = Backlog.Count();
    std::copy(Backlog.Ring().begin(), Backlog.Ring().end(), image.BacklogRing.begin());

    image.PlayState = PlayState;
    image.PlayState.ButtonCount = LiveButtonCount();
    image.PlayState.SavedState = State;
    image.PlayState.SystemValue = SystemValue;
    image.Position.ScenarioName.Set(ScenarioName);
    image.Position.Offset = ScriptPos - ScriptBase;
    // The interpreter never lets the stack grow past what an image holds.
    const size_t depth = std::min(CallStack.size(), tagSAVEIMAGE::kMaxCallDepth);
    image.CallStack.resize(depth);
    for (size_t i = 0; i < depth; ++i) {
        image.CallStack[i].ScenarioName.Set(CallStack[i].ScenarioName);
        image.CallStack[i].Offset = CallStack[i].ReturnPosition;
    }
    image.Menu = ScriptMenuRecord();
    SaveImage = WriteSaveImage(image);

    SetSuspend(wasSuspended);
}

// ---- Loading: the checks

bool TScnPlay::ScenarioHolds(const std::string& name, int32_t offset) {
    if (!ScenarioArchive || ScenarioArchive->FindIndex(name) < 0)
        return false;
    const std::optional<TReadStream> in = ScenarioArchive->OpenStream(name);
    return in && offset >= 0 && offset <= std::min<int64_t>(in->Size(), INT32_MAX);
}

bool TScnPlay::ImageFitsArchives(const tagSAVEIMAGE& image) {
    if (!ScenarioHolds(image.Position.ScenarioName.Get(), image.Position.Offset))
        return false;
    for (const tagSAVEPOSITION& call : image.CallStack)
        if (!call.ScenarioName.Empty() && !ScenarioHolds(call.ScenarioName.Get(), call.Offset))
            return false;
    return true;
}

bool TScnPlay::LoadFromFile(const TNativePath& path) {
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, tagSAVEIMAGE::kMaxSize);
    return bytes && LoadFromImage(std::move(*bytes));
}

bool TScnPlay::LoadFromImage(std::vector<uint8_t> bytes) {
    const std::optional<tagSAVEIMAGE> image = ReadSaveImage(bytes);
    if (!image || !ImageFitsArchives(*image))
        return false;

    TearDownForLoad();
    SaveImage = std::move(bytes);
    const TRunMark run = MarkRun();

    ChapterName = image->Header.ChapterName.Get();
    Variables.Registers = image->Registers;
    Variables.Flags = image->Flags;
    Backlog.Restore(image->BacklogWriteIndex, image->BacklogCount, image->BacklogRing);

    ClearScreen();
    if (RunFateSince(run) != TRunFate::GoesOn)
        return false;
    PlayState = image->PlayState;
    SystemValue = PlayState.SystemValue;
    if (FireHook(OnSystemValue, SystemValue) != TRunFate::GoesOn)
        return false;
    if (Box)
        for (size_t i = 0; i < std::size(Box->Palette); ++i) {
            const uint8_t* e = image->Header.Palette.data() + 4 * i;
            Box->Palette[i] = TPaletteEntry{e[0], e[1], e[2], e[3]};
        }

    if (!RestorePosition(*image))
        return false;
    SkipOn = 0;
    AutoMode = 0;
    BarShown = 1;
    WaitCounter = 0;
    Input.ForgetChosenRegion();
    LoadCursor();

    RestoreLayers();
    RestoreScriptMenu(image->Menu);
    RestoreWindows();
    if (RunFateSince(run) != TRunFate::GoesOn || !RestoreCurrentWindow())
        return false;
    if (FireHook(OnScenarioChanged, std::string(ScenarioName)) != TRunFate::GoesOn)
        return false;
    if (Box && WorkUnit)
        Box->CopyUnit(WorkUnit, nullptr);
    RestoreParts();
    RebuildSelectButtons();

    SkipOn = 0;
    HiddenByUser = 0;
    WaitCounter = 0;
    Input.ForgetChosenRegion();
    RestartStoredMusic();
    State = ResumedState(PlayState.SavedState);
    // The shell shows the date of the loaded game on its bar.
    if (FireHook(OnCommand, std::string("SetDate")).Run != TRunFate::GoesOn)
        return false;
    EffectsSuppressed = 0;
    Effects.ForgetSubWindowClose();
    Dirty = 1;
    SetSuspend(false);
    Running = 1;
    SystemSwitch = 1;
    BacklogOpen = 0;
    if (FireHook(OnBarRequest, true).Run != TRunFate::GoesOn)
        return false;
    // The click that chose the slot does not also advance the message.
    IgnoreNextPress = 1;
    return true;
}

// ---- Loading: the tear-down and the rebuild

void TScnPlay::TearDownForLoad() {
    // The run before is over: a hook that loaded the game learns so.
    NewRun();
    ++loadSerial_;
    ClearVoiceRef();
    StopMusic();
    StopAllSounds();
    FreeAnimations();
    ClearSelectButtons();
    ClearLayers();
    // The rule picture belonged to the game before; the image's record
    // brings its own back.
    if (TDIBUnit** rule = Layers.Slot(TPlayLayers::kEffectLayer); rule && *rule) {
        if (Box)
            Box->DeleteUnit(*rule);
        *rule = nullptr;
    }
    ClearLinkWords();
    FreeScriptMenus();
    Buttons.ChoiceTexts.clear();
    SetSuspend(true);
    Running = 0;
    RunToEnd = 0;
    ClearCallStack();
    ClearBacklog();
    StopVoice();
    ResetButtonLayout();
    Windows.FrameDrawn = 0;
}

bool TScnPlay::RestorePosition(const tagSAVEIMAGE& image) {
    const std::string name = image.Position.ScenarioName.Get();
    ScenarioName = name;
    if (!ReadScenario(name, false))
        return false;
    ScriptBase = 0;
    if (tagTXTLAYOUT* chapter = Box ? Box->FindTextLayout(kChapterLayout) : nullptr) {
        const size_t n = std::min(name.size(), chapterLayoutText_.size() - 1);
        std::memcpy(chapterLayoutText_.data(), name.data(), n);
        chapterLayoutText_[n] = 0;
        Box->BeginText(chapter, 0, chapterLayoutText_.data());
    }
    ScriptPos = ScriptBase + std::min(image.Position.Offset, ScriptSize());
    for (const tagSAVEPOSITION& call : image.CallStack)
        CallStack.push_back({call.ScenarioName.Get(), call.Offset});
    return true;
}

void TScnPlay::RestoreLayers() {
    if (!Box)
        return;
    auto open = [this](const std::string& name) -> std::optional<TReadStream> {
        if (!PictureArchive || name.empty() || PictureArchive->FindIndex(name) < 0)
            return std::nullopt;
        return PictureArchive->OpenStream(name);
    };
    for (int n = 0; n < TPlayLayers::kPictureLayerCount; ++n) {
        const tagLAYERREC& rec = *Layers.Record(n);
        if (rec.State != 1)
            continue;
        std::optional<TReadStream> in = open(rec.Name.Get());
        if (!in)
            continue; // the layer stays empty
        TDIBUnit* unit = Box->LoadUnitFromStream(*in, "PIC");
        unit->SecondName = rec.Name.Get();
        *Layers.Slot(n) = unit;
        Box->Draw(BgUnit, unit, rec.X + unit->X, rec.Y + unit->Y);
    }
    // The rule picture comes back as the "G" record loaded it, or the
    // record is cleared; it is never the previous game's.
    tagLAYERREC& rule = *Layers.Record(TPlayLayers::kEffectLayer);
    std::optional<TReadStream> in = rule.State == 1 ? open(rule.Name.Get()) : std::nullopt;
    if (in) {
        TDIBUnit* unit = Box->LoadUnitFromStream(*in, "EFF", false);
        unit->SecondName = rule.Name.Get();
        *Layers.Slot(TPlayLayers::kEffectLayer) = unit;
    } else {
        rule = tagLAYERREC{};
    }
    DrawBgOnScreen();
}

void TScnPlay::RestoreWindows() {
    if (!Box)
        return;
    const TRunMark run = MarkRun();
    for (int i = 0; i < Windows.Count(); ++i) {
        tagMSGWINDOW& w = Windows.At(i);
        tagTXTLAYOUT* layout = BoxLayout(w.LayoutNumber);
        if (!layout)
            continue;
        layout->Shown = 1;
        // Taken before the replay, which stores the page anew.
        const std::vector<TScriptRecord> lines = TPlayWindows::Lines(w);
        if (layout->Name == GameLayoutName::kNovel) {
            Box->DrawHalfBright(nullptr, BgUnit, 0, 0);
            KeepScreenAsMsg();
            layout->Row = 0;
            layout->TextPos = 0;
            for (const TScriptRecord& rec : lines)
                ReplayText(&w, rec);
            continue;
        }
        Box->TextColor = kTextColour;
        if (layout->Frame) {
            DrawOverBg(layout->Frame, layout->FrameX, layout->FrameY);
            Windows.FrameDrawn = 1;
        } else {
            Box->DrawHalfBright(nullptr, BgUnit, 0, 0);
        }
        if (TDIBUnit* win = FitWinSurface(layout))
            Box->GrabRect(win, nullptr, layout->Area);
        layout->Row = 0;
        layout->TextPos = 0;
        Typewriter.TextColor = kTextColour;
        DrawPageLines(layout, lines, false);
        if (RunFateSince(run) != TRunFate::GoesOn)
            return;
    }
    Dirty = 1;
}

bool TScnPlay::RestoreCurrentWindow() {
    CurrentWindow = nullptr;
    if (Windows.Empty() || !Box)
        return true;
    CurrentWindow = Windows.AtCurrentIndex();
    tagTXTLAYOUT* layout = BoxLayout(CurrentWindow->LayoutNumber);
    if (!layout)
        layout = BoxDefaultLayout();
    CurrentLayout = layout;
    Box->SelectFirstTextLayout(layout);
    if (!layout || !layout->Frame) {
        NovelMode = 1;
        WindowShown = 0;
        return true;
    }
    NovelMode = 0;
    WindowShown = 1;
    // A framed window erases to the scene, as opening it makes it do.
    Box->Background = BgUnit;
    const std::string speaker = CurrentWindow->SpeakerName.Get();
    layout->SpeakerName = speaker;
    if (TMBF* bank = NamePlateBank()) {
        if (!speaker.empty())
            DrawPlatePicture(bank, speaker);
    } else if (!speaker.empty()) {
        ShowEventName(speaker);
    }
    if (!CurrentWindow->FaceName.Empty())
        ShowFace(CurrentWindow->FaceName.Get());
    const TRunMark run = MarkRun();
    if (FireHook(OnWindowDrawn, *this) != TRunFate::GoesOn)
        return false;
    NotifyWindowState();
    return RunFateSince(run) == TRunFate::GoesOn;
}

void TScnPlay::RestoreParts() {
    if (!Box)
        return;
    for (int i = 0; i < Layers.PartCount(); ++i) {
        const tagPARTREC& part = PlayState.Parts[static_cast<size_t>(i)];
        const std::string bank = part.BankName.Get();
        const std::string name = part.PartName.Get();
        switch (part.Kind) {
        case TPlayLayers::kBundlePart:
            if (const std::shared_ptr<TBal> bal = Box->FindBal(bank))
                Box->DrawPatternByName(nullptr, bal.get(), name, 0, 0);
            break;
        case TPlayLayers::kBankPicture:
            if (TDIBUnit* image = FindBankImage(bank, name))
                Box->Draw(nullptr, image, image->X, image->Y);
            break;
        case TPlayLayers::kStandAnimation: {
            std::shared_ptr<TBal> bal = Box->FindBal(bank);
            if (!bal && SystemArchive && !bank.empty()) {
                const std::string entry = kStandFolder + bank + ".bal";
                std::optional<TReadStream> in;
                if (SystemArchive->FindIndex(entry) >= 0)
                    in = SystemArchive->OpenStream(entry);
                bal = std::make_shared<TBal>();
                if (!in || !bal->LoadFromStream(*in))
                    bal.reset();
                else
                    bal->Name = bank;
            }
            const int sequence = bal ? bal->FindSequence(name) : -1;
            if (sequence < 0)
                break;
            auto anim = std::make_unique<SOANM>();
            anim->SetBal(bal);
            anim->SetName(bank + "." + name);
            anim->Sequence = sequence;
            Layers.Animations.push_back(std::move(anim));
            break;
        }
        default:
            break;
        }
    }
    Dirty = 1;
}
