// A player on a screen manager, with a scenario archive assembled from text,
// a fake clock, message sink and sound table, and hooks that record what the
// scripts do.
#pragma once

#include "scenario/Scnplay.h"
#include "screen/Dibbox.h"
#include "support/TestSupport.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/FakeSound.h"
#include "tools/writers/ScnAssembler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture() {
        box.CreateScreen(800, 600);
        player.SetDIBBox(&box);
        // Host commands are the scripts' probes: each records its text and
        // the wait counter, which every update pass moves by one.
        player.OnCommand = [this](const std::string& text) {
            commands.push_back(text);
            waitAtCommand.push_back(player.WaitCounter);
            if (onCommand)
                return onCommand(text);
            return text == "again" ? 0 : 1;
        };
        player.OnScenarioEnd = [this](int arg) {
            EXPECT_EQ(arg, 0);
            ++ends;
            if (onEnd)
                onEnd();
        };
    }

    // Assembles the source into the scenario archive the player owns.
    void Scenarios(const std::string& source) {
        TScnAssembler assembler;
        std::string error;
        ASSERT_TRUE(assembler.Assemble(source, &error)) << error;
        ASSERT_TRUE(assembler.WriteArchive(dir.file("Pomu.scb"), &error)) << error;
        auto arc = std::make_unique<TArcLoad>(messages);
        ASSERT_TRUE(arc->OpenArchive(dir.file("Pomu.scb")));
        player.ScenarioArchive = std::move(arc);
    }

    // The picture archive the player reads, with these entries.
    void PictureArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
        TArcWriter w;
        for (const auto& [name, bytes] : entries)
            w.Add(name, bytes);
        const std::string path = dir.file("Pomu.BMX");
        ASSERT_TRUE(w.Write(path));
        auto arc = std::make_unique<TArcLoad>(messages);
        ASSERT_TRUE(arc->OpenArchive(path));
        player.PictureArchive = std::move(arc);
    }

    // Runs whole frames until the run ends or the limit is reached.
    int RunFrames(int limit = 100) {
        int n = 0;
        while (n < limit && player.Running && !player.Suspended) {
            player.Update(true);
            ++n;
        }
        return n;
    }

    TTempDir dir;
    TFakeMessages messages;
    TFakeClock clock;
    TFakeSound sound;
    TPlayServices services{clock, messages, &sound.Table()};
    TDIBBox box; // before the player: the player goes first
    TScnPlay player{services};
    std::vector<std::string> commands;
    std::vector<int32_t> waitAtCommand;
    std::function<int(const std::string&)> onCommand;
    std::function<void()> onEnd;
    int ends = 0;
};
