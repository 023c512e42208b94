// Opening the application on the display, or saying plainly that there is none.
#pragma once

#include <QApplication>
#include <memory>

// The application object, made with argc and argv (both must outlive it). Where no graphical
// display can be opened, Qt would abort with its own advice about reinstalling; instead this
// writes one line saying that the program needs a graphical display and ends it with status 1.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

#include <functional>

class QWidget;

// Runs action once, from the event loop, right after window's first paint (the paint of its
// children and the flush to the screen included).
void AfterFirstPaint(QWidget& window, std::function<void()> action);

// For start-up measurements: when the environment sets QUENDRIL_QUIT_AT_FIRST_PAINT, the program
// ends at once (status 0, nothing torn down) after window's first paint, before any action that
// AfterFirstPaint queued earlier for the same paint; otherwise nothing happens.
void QuitAtFirstPaintWhenAsked(QWidget& window);
