// Shared key-script pieces for end-to-end runs.
#pragma once
#include <string>

#include "support/script_runner.h"

// Start-up with no defaults file: "C" for the colour screen, a key after the
// version screen, Enter at the default-drive question.
inline const std::string kStart = "c \n";

// From the first menu screen to command mode: the EXIT category (Left wraps
// to it), its first option COMMAND, and a key for the information box.
inline const std::string kToCommandMode = kStart + "{LEFT}\n ";

inline bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}
