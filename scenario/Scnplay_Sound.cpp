// Music, sound effects and voices through the sound library. Music is a
// track of the music file the shell loaded, effects are waves of the system
// archive's "SE" folder, voices are ranges of the voice pack or whole loose
// files. A silent player (no table) still keeps the track and the voice
// data, so that saves and the text history stay the same.
#include "scenario/Scnplay.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <algorithm>
#include <climits>

namespace {

// The library takes 32-bit offsets and sizes.
bool FitsInt32(int64_t v) {
    return v >= 0 && v <= INT32_MAX;
}

} // namespace

void TScnPlay::PlayMusic(int16_t track) {
    if (const TSoundTable* mr = Sound.Table())
        mr->PlayMZS(track);
    Sound.MusicTrack = track;
}

void TScnPlay::FadeInMusic(int16_t track, int16_t speed) {
    if (const TSoundTable* mr = Sound.Table())
        mr->FadeInMZS(track, speed);
    Sound.MusicTrack = track;
}

void TScnPlay::FadeOutMusic() {
    if (const TSoundTable* mr = Sound.Table())
        mr->FadeMZS(100, 0, -5);
    Sound.MusicTrack = 0;
}

void TScnPlay::StopMusic() {
    if (const TSoundTable* mr = Sound.Table())
        mr->StopMZS();
    Sound.MusicTrack = 0;
}

void TScnPlay::StoreMusicTrack() {
    Registers[kMusicRegister] = static_cast<int16_t>(Sound.MusicTrack);
}

void TScnPlay::RestartStoredMusic() {
    if (Registers[kMusicRegister] != 0)
        PlayMusic(Registers[kMusicRegister]);
}

void TScnPlay::PlayArchiveWave(const std::string& entry, const char* name, int32_t volume,
                               int32_t loop) {
    const TSoundTable* mr = Sound.Table();
    // The reporting lookup: a missing wave shows the archive's message.
    if (!mr || !SystemArchive || !SystemArchive->Open(entry))
        return;
    const uint32_t offset = SystemArchive->EntryOffset;
    const uint32_t size = SystemArchive->EntrySize;
    SystemArchive->Close();
    if (!FitsInt32(offset) || !FitsInt32(size)) {
        LogRefusal(TLogCategory::Sound, SystemArchive->ArchivePath, entry,
                   "the wave lies beyond what the sound library can address");
        return;
    }
    mr->PlayWav(SystemArchive->ArchivePath.c_str(), name, static_cast<int32_t>(offset),
                static_cast<int32_t>(size), volume, loop);
}

// The "W" record with a volume other than 0.
void TScnPlay::CmdSound(const std::string& name, int16_t volume, int8_t loop) {
    const TSoundTable* mr = Sound.Table();
    if (!mr || mr->GetWavEnabled() == 0)
        return;
    if (volume < 0) {
        // A fade is no new sound: it happens while skipping too.
        mr->FadeOutWav(name.c_str(), 100, 0, volume);
        return;
    }
    if (volume == 0 || SkipNow)
        return;
    // The library knows the wave by its bare name, which later fades use.
    PlayArchiveWave("SE\\" + name, name.c_str(), std::min<int32_t>(volume, 100), loop);
}

void TScnPlay::StopAllSounds() {
    if (const TSoundTable* mr = Sound.Table())
        mr->StopWavAll();
}

void TScnPlay::PlaySystemSound(const std::string& name, int volume) {
    const TSoundTable* mr = Sound.Table();
    if (!mr || mr->GetWavEnabled() == 0)
        return;
    PlayArchiveWave("SE\\" + name + ".wav", nullptr, std::min(volume, 100), 1);
}

void TScnPlay::SetVoicePack(const std::string& path) {
    Sound.VoicePack = FileExists(path) ? path : std::string();
}

// The "#" record. Its operands are kept whether or not the voice plays: the
// speaker line recorded after it carries the voice into the history.
void TScnPlay::CmdVoice(const TScriptRecord& rec) {
    const TVoiceRecord record = DecodeVoice(rec);
    if (!record.Fits) {
        // Its operands would overrun the room; the voice named before it
        // belongs to no line after it either.
        LogRejectedRecord(ScenarioName, ScriptPos - rec.Length(), rec.Opcode(),
                          "a voice record longer than 127 bytes");
        ClearVoiceRef();
        return;
    }
    Sound.KeepVoiceData(record.Operands);

    const TSoundTable* mr = Sound.Table();
    if (SkipNow || !mr || mr->GetVoiceEnabled() == 0)
        return;
    const TVoiceData voice = Sound.Voice();
    if (voice.Loose) {
        PlayLooseVoice(voice.Path);
        return;
    }
    if (Sound.VoicePack.empty() || voice.Size == 0 || IsVoiceMuted(voice.Character))
        return;
    PlayPackVoice(voice);
}

void TScnPlay::PlayLooseVoice(const std::string& path) {
    // The whole file is the voice: its length is measured by seeking to its
    // end. A file that cannot be opened or measured is not handed on.
    int64_t length = -1;
    {
        TFileHandle file(FileOpen(path, fmOpenRead | fmShareDenyNone));
        if (file.valid())
            length = FileSeek(file.get(), 0, soFromEnd);
    }
    if (!FitsInt32(length)) {
        LogRefusal(TLogCategory::Sound, path, {}, "the voice file cannot be opened or measured");
        Sound.VoicePlaying = 0;
        return;
    }
    Sound.VoicePlaying =
        Sound.Table()->PlayVoice(path.c_str(), 0, static_cast<int32_t>(length), 100) == 0;
}

void TScnPlay::PlayPackVoice(const TVoiceData& voice) {
    Sound.VoicePlaying =
        Sound.Table()->PlayVoice(Sound.VoicePack.c_str(), voice.Offset, voice.Size, 100) == 0;
}

void TScnPlay::ReplayVoice() {
    const TVoiceData voice = Sound.Voice();
    // Neither skip nor the switches nor the mute bit are asked: the user
    // asked for this voice.
    if (!Sound.Table() || Sound.VoicePack.empty() || !voice.Set || voice.Loose)
        return;
    PlayPackVoice(voice);
}

void TScnPlay::StopVoice() {
    const TSoundTable* mr = Sound.Table();
    if (!mr || mr->GetVoiceEnabled() == 0)
        return;
    mr->StopVoice();
    Sound.VoicePlaying = 0;
}

bool TScnPlay::IsVoicePlaying() {
    const TSoundTable* mr = Sound.Table();
    if (mr && mr->GetVoiceEnabled() != 0) {
        Sound.VoicePlaying = mr->IsVoicePlaying() != 0;
        return Sound.VoicePlaying != 0;
    }
    Windows.Speaker.clear();
    return false;
}

bool TScnPlay::IsVoiceMuted(int character) const {
    return Sound.IsMuted(character);
}

void TScnPlay::ClearVoiceRef() {
    Sound.ClearVoiceRef();
}
