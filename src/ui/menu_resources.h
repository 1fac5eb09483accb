#pragma once

#include <QMenu>

#include <cstdint>
#include <memory>

class CWnd;

// The pop-up menus that buttons drop down, by their resource ids.
namespace MenuResources {
constexpr int kViewDirection = 161;
}

// Builds menu `id` with its items' commands going to `commandWindow`; null when the program has no menu of that id.
std::unique_ptr<QMenu> LoadMenuResource(int id, CWnd* commandWindow);
