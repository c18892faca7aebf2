#pragma once
// Text crossing to the window toolkit, read as GB18030 like every text leaving the program, so
// every character of a title survives the trip.
#include <QString>

#include "text/types.h"

QString to_qstring(const Text& text);
Text from_qstring(const QString& text);
