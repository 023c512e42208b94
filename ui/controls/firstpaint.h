// An action for the moment a window is first on screen.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

// Runs action once, from the event loop, right after window's first paint (the paint of its
// children and the flush to the screen included). Of several actions for one window's first
// paint, the one asked for last runs first.
void AfterFirstPaint(QWidget& window, std::function<void()> action);
