#pragma once

// The game as the program makes it, for benchmarks: windowed, without the single-instance guard,
// with settings in memory, its per-user data in a scratch folder and the game's own data (the
// program's folder: main.pak and the loose files beside it), headless on SDL's dummy drivers.
#include "game/GameApp.h"
#include "platform/files/Registry.h"

#include <string>

namespace benchgame
{

// The settings in memory; a base, so that they outlive the application, whose destructor writes
// the player and the scores.
struct MemorySettings
{
    platform::RegistryStore mStore;
};

class BenchGameApp : public MemorySettings, public Kavo::GameApp
{
public:
    BenchGameApp();
    ~BenchGameApp() override;

    bool ChangeDirHook(const std::string&) override;
    // Where the players' saved games and other per-user data go.
    static std::string UserDataFolder();
    // The game's data is there when its resource manifest is, in the archive or beside it.
    static bool HasGameData();

    // Loop steps until n more updates have run.
    void RunUpdates(int n);
    // The loading thread's work and its hand-over.
    void FinishLoading();
};

} // namespace benchgame
