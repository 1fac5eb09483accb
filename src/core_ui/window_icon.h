#pragma once

#include <cstdint>

class QWidget;

// The application's icon.
inline constexpr uint32_t kAppIconId = 1000;

// Sets the icon `iconId` of the program's resources (":/icons/<id>.png") as the window's icon; a null window
// gets it as the application's icon, which every window without one of its own shows. False when the resource
// is missing.
bool SetWindowIconFromResource(QWidget* window, uint32_t iconId);
