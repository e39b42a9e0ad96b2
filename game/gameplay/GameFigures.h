#pragma once
#include <optional>

#include <nlohmann/json.hpp>

namespace Game {

/// The game's figures of the current run, for the simulator's report: heads cut, money
/// earned by cuts, the four upgrade levels, pegs on the field unlocked and in all, and
/// the avatar's position. Nothing when the scene holds no upgrade manager.
std::optional<nlohmann::json> GameFigures();

}  // namespace Game
