// The console channel ("CON") and the lines the program writes to it.
#pragma once
#include <string>
#include <string_view>

#include "platform/devices.h"

// The console channel, opened on "CON" the first time it is wanted (the
// command loop may open it at start-up by calling this).
vpc::OutputChannel& consoleChannel();
// One output line on the console: text and a line end.
void consoleLine(std::string_view text);
// Text on the console without a line end (prompts).
void consoleWrite(std::string_view text);
// Text and a line end on a channel; nothing when there is none.
void channelLine(vpc::OutputChannel* ch, std::string_view text);

// Closes the console channel; the next line opens it again.
void resetConsoleLines();
