// The game's own content (Level_01, Tutorial, the templates and settings) with stand-ins
// for the main menu and the loader, so that flights can be left through the in-game menu.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_files.h"

class GameRoot {
public:
    GameRoot() {
        namespace fs = std::filesystem;
        const fs::path content = fs::path(FG_SOURCE_DIR) / "content";
        const fs::path fixtures = fs::path(FG_SOURCE_DIR) / "tests/ingame_menu/scenes";
        fs::copy(content / "templates", dir.path / "templates", fs::copy_options::recursive);
        fs::copy_file(content / "settings.json", dir.path / "settings.json");
        fs::create_directories(dir.path / "scenes");
        for (const char* flight : {"Tutorial", "Level_01"})
            fs::copy_file(content / "scenes" / (std::string(flight) + ".json"),
                          dir.path / "scenes" / (std::string(flight) + ".json"));
        fs::copy_file(fixtures / "tela.json", dir.path / "scenes/Menu.json");
        fs::copy_file(fixtures / "carregando.json", dir.path / "scenes/Loading.json");
    }
    std::string path() const { return dir.path.string(); }
    std::string storeFile() const { return dir.file("progress.db"); }

    fg::TempDir dir{"fg-game"};
};
