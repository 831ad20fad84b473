// The single-instance guard. A named lock is a file in the user's runtime
// folder locked with flock: taking it fails while another process holds it,
// and the kernel lets go of it when the holder ends, however it ends.
#pragma once

#include <string>
#include <string_view>

// The name the game and its updater share.
inline constexpr std::string_view kInstanceLockName = "POMULAREMI-BRIX";

// Where the lock of that name lives: "$XDG_RUNTIME_DIR/<name>.lock", or
// "/tmp/<name>-<uid>.lock" when the runtime folder is not set.
std::string InstanceLockPath(std::string_view name);

enum class TLockState {
    Taken,         // this object holds the lock
    HeldElsewhere, // another process (or another holder in this one) has it
    Unavailable,   // the lock file cannot be made or locked: no guard
};

// Takes the lock for as long as it lives.
class TInstanceLock {
public:
    explicit TInstanceLock(const std::string& lockFile);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    TLockState State() const { return state_; }
    bool Taken() const { return state_ == TLockState::Taken; }
    // Why the guard could not be made, in words for the user ("No such file
    // or directory", "not a regular file"); empty unless Unavailable.
    std::string Why() const;

private:
    int fd_ = -1;
    int error_ = 0;
    TLockState state_ = TLockState::Unavailable;
};

// True while somebody holds the lock; takes nothing and creates no file.
bool InstanceLockHeld(const std::string& lockFile);
