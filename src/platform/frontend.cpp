/*
 * Keeps the shared front-end pointer, which is null until setFrontEnd is called and is never
 * deleted here, and resets the machine's parts in turn.
 */
#include "platform/frontend.h"

#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace vpc {

static FrontEnd* gFrontEnd = nullptr;

FrontEnd* frontEnd() { return gFrontEnd; }
void setFrontEnd(FrontEnd* fe) { gFrontEnd = fe; }

void resetMachine() {
  video().setMode(2);
  keyboard().flush();
  closeDevices();
  dos::initDrives();
  dos::resetMemory();
  speaker::reset();
}

}  // namespace vpc
