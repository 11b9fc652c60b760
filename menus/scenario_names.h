// The scenes a player can choose to fly: the tutorial and the eight levels. A chosen
// scene comes from saved data, so every reader checks it against this list first.
#pragma once

#include <array>
#include <string_view>

namespace menus {

inline constexpr std::array<std::string_view, 9> kScenarios = {
    "Tutorial", "Level_01", "Level_02", "Level_03", "Level_04",
    "Level_05", "Level_06", "Level_07", "Level_08"};

inline constexpr std::string_view kTutorial = "Tutorial";

inline bool isScenario(std::string_view name) {
    for (std::string_view s : kScenarios)
        if (s == name) return true;
    return false;
}

}  // namespace menus
