// Opening the application on the display, or saying plainly that there is none.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

// The application object, made with argc and argv (both must outlive it). Where no graphical
// display can be opened, Qt would abort with its own advice about reinstalling; instead this
// writes one line saying that the program needs a graphical display and ends it with status 1.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

// What the program prints for a command line that asks for --help or --version (the first of the
// two among the arguments decides), or nothing: the program then opens its window, and Qt takes
// the options it knows (-display, -platform, ...). Needs no display.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);

// Writes answer to standard output and returns the exit status: 0 once it is written, 1 with a
// line on standard error when it could not be (a full disk, a closed pipe).
int PrintAnswer(const std::string& answer);

// For start-up measurements: when the environment sets QUENDRIL_QUIT_AT_FIRST_PAINT, the program
// ends at once (status 0, nothing torn down) after window's first paint, before any action that
// AfterFirstPaint queued earlier for the same paint; otherwise nothing happens.
void QuitAtFirstPaintWhenAsked(QWidget& window);
