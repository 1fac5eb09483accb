#pragma once

// The Model menu's commands, one for each model style.
#include "model/model_style.h"
#include "platform/command_names.h"

#include <array>
#include <cstdint>
#include <optional>

struct ModelStyleCommand {
    uint32_t id;
    ModelStyle style;
};

inline constexpr std::array kModelStyleCommands = {
    ModelStyleCommand{CommandIds::kBallAndStick, ModelStyle::BallAndStick},
    ModelStyleCommand{CommandIds::kSpaceFilling, ModelStyle::SpaceFilling},
    ModelStyleCommand{CommandIds::kPolyhedral, ModelStyle::Polyhedral},
    ModelStyleCommand{CommandIds::kWireFrame, ModelStyle::WireFrame},
    ModelStyleCommand{CommandIds::kStick, ModelStyle::Stick},
    ModelStyleCommand{CommandIds::kThermalEllipsoids, ModelStyle::ThermalEllipsoids},
};

// The style the command chooses; none for any other command.
constexpr std::optional<ModelStyle> ModelStyleOfCommand(uint32_t id)
{
    for (const ModelStyleCommand& command : kModelStyleCommands)
        if (command.id == id)
            return command.style;
    return std::nullopt;
}
