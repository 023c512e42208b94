// The access keys that controls' texts mark ("&stop": Alt+S), for the names and key bindings
// assistive technology reads.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A control's text without its access-key marks: "&stop" is read "stop", "&&" is one "&".
QString WithoutAccessKeyMarks(const QString& text);

// The key that presses a control by its text's access key ("&stop": Alt+S), or nothing.
QString AccessKey(const QString& text);
