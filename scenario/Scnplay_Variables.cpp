// Flags, registers, their name tables, and the seen marks and read text
// that the player keeps across runs: the archive side of each lookup, the
// rest in the variables.
#include "scenario/Scnplay.h"

namespace {

// Flag, register and seen-mark calls on TScnPlay are passed to its Variables member, with the
// archive lookup done here when a name must first become an index. The name tables come from two
// scenario-archive entries. Each table is read only while Variables reports it has none, so a
// table already held is never read again. Script flag and register records fire their change hooks
// only when Variables reports a change. The two grey-out calls walk the script menu and disable
// every item whose name tests unseen.
const char kFlagTable[] = "FlgTbl";
const char kRegisterTable[] = "RegTbl";

// Greys the items of the menu whose names were never seen; none is enabled.
template <class Seen> void DisableUnseenItems(TMenuMan* menu, Seen seen) {
    // A missing menu greys nothing; items that test seen are left as they are, so an item disabled
    // earlier stays disabled.
    if (!menu)
        return;
    for (int n = 0; n < menu->GetItemCount(); ++n)
        if (!seen(menu->GetItemName(n)))
            menu->SetItemEnabled(n, false);
}

} // namespace

uint8_t TScnPlay::SeenMark(int index, const std::string& name) {
    return TPlayVariables::SeenMark(index, name);
}

void TScnPlay::ClearVariables() {
    Variables.ClearVariables();
}

void TScnPlay::LoadVariableNames() {
    if (!ScenarioArchive)
        return;
    // A failed Open leaves that table unset, so a later call tries the entry again.
    if (!Variables.HasFlagNames() && ScenarioArchive->Open(kFlagTable))
        Variables.SetFlagNames(ReadEntry(*ScenarioArchive));
    if (!Variables.HasRegisterNames() && ScenarioArchive->Open(kRegisterTable))
        Variables.SetRegisterNames(ReadEntry(*ScenarioArchive));
}

uint8_t* TScnPlay::FindFlag(const std::string& name) {
    return Variables.FindFlag(name);
}

int16_t* TScnPlay::FindRegister(const std::string& name) {
    return Variables.FindRegister(name);
}

int TScnPlay::GetFlagNames(std::vector<std::string>& list) const {
    return Variables.FlagNames(list);
}

int TScnPlay::GetRegisterNames(std::vector<std::string>& list) const {
    return Variables.RegisterNames(list);
}

void TScnPlay::CmdFlag(const TScriptRecord& rec) {
    const TFlagRecord f = DecodeFlag(rec);
    // The hook runs only when SetFlag returns true; a record that leaves the flag as it was fires
    // nothing.
    if (Variables.SetFlag(f.Flag, f.Sets()))
        FireHook(OnFlagChanged, f.Flag);
}

void TScnPlay::CmdRegister(const TScriptRecord& rec) {
    const TRegisterRecord r = DecodeRegister(rec);
    if (Variables.ChangeRegister(r.Register, r.Operation, r.Value))
        FireHook(OnRegisterChanged, r.Register);
}

void TScnPlay::MarkPictureSeen(const std::string& name, int index) {
    Variables.MarkPictureSeen(name, index);
}

void TScnPlay::MarkScenarioSeen(const std::string& name, int index) {
    Variables.MarkScenarioSeen(name, index);
}

bool TScnPlay::IsPictureSeen(const std::string& name) {
    if (!PictureArchive)
        return false;
    const int index = PictureArchive->FindIndex(name);
    // A name absent from the picture archive gives index -1 and counts as unseen without asking
    // Variables.
    return index >= 0 && Variables.IsPictureSeenAt(index, name);
}

int TScnPlay::FindScenario(const std::string& name) {
    if (!ScenarioArchive)
        return -1;
    return ScenarioArchive->FindIndex(name);
}

bool TScnPlay::IsScenarioSeen(const std::string& name) {
    // Unlike IsPictureSeen, a missing archive or unknown name is not caught here: index -1 is
    // passed on for IsScenarioSeenAt to judge.
    return Variables.IsScenarioSeenAt(FindScenario(name), name);
}

void TScnPlay::GreyUnseenPictures() {
    // Both grey-outs act on the same script menu; the lambda only picks which seen test each item
    // name goes through.
    DisableUnseenItems(Menus.ScriptMenu.get(),
                       [this](const std::string& name) { return IsPictureSeen(name); });
}

void TScnPlay::GreyUnseenScenarios() {
    DisableUnseenItems(Menus.ScriptMenu.get(),
                       [this](const std::string& name) { return IsScenarioSeen(name); });
}
