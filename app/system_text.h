#pragma once
// Text crossing to Qt, in the system ANSI code page like every text leaving the program.
#include <QString>

#include "app/text_encoding.h"
#include "text/types.h"

QString to_qstring(const Text& text);
Text from_qstring(const QString& text);
