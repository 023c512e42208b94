// Opening the application on the display, or saying plainly that there is none.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <memory>

// The application object, made with argc and argv (both must outlive it). Where no graphical
// display can be opened, Qt would abort with its own advice about reinstalling; instead this
// writes one line saying that the program needs a graphical display and ends it with status 1.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);
