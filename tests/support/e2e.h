// Shared key-script pieces for end-to-end runs.
#pragma once
#include <string>

#include "support/script_runner.h"

// From the first menu screen to command mode: the EXIT category (Left wraps
// to it), its first option COMMAND, and a key for the information box.
inline const std::string kToCommandMode = "{LEFT}\n ";

inline bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}
