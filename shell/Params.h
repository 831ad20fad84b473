// The parameter window's model: one row per named register, then one per
// named flag, in the name tables' order, rebuilt whole from the player on
// every refresh. Nothing in the game shows the window, so it stays hidden
// and the player's change hooks find nothing to refresh; showing it is what
// a debugging front end would do.
#pragma once

#include <string>
#include <vector>

class TScnPlay;

// A row as the window's list shows it: the name, "R" or "F", and the
// register's signed value or "+"/"-" for the flag. A name without a
// variable behind it (its record's number is -1) has an empty value.
struct TParaRow {
    std::string Name; // Shift-JIS
    std::string Type;
    std::string Value;

    bool operator==(const TParaRow&) const = default;
};

class TParaForm {
public:
    // "パラメータ"
    static constexpr char kCaption[] = "\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e";

    explicit TParaForm(TScnPlay& player) : player_(player) {}

    // The window appears with its list built; hidden, it keeps its rows.
    void Show();
    void Hide() { visible_ = false; }
    bool Visible() const { return visible_; }

    void Update();
    void RefreshRegisters() { Update(); }
    void RefreshFlags() { Update(); }

    const std::vector<TParaRow>& Rows() const { return rows_; }

private:
    TScnPlay& player_; // the main window's
    bool visible_ = false;
    std::vector<TParaRow> rows_;
};
