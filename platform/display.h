// Showing the screen buffer somewhere: on a terminal, or nowhere (headless).
#pragma once

#include "platform/screen_buffer.h"

namespace qvx::platform {

class Display {
 public:
  virtual ~Display() = default;
  // Brings what is shown up to date with `screen`, sending only what changed since the last call.
  virtual void present(const ScreenBuffer& screen) = 0;
  // Presents when the last present is more than a few milliseconds old, so that what a screen
  // statement wrote before a long piece of work is visible while the work runs. Displays that show
  // nothing between presents ignore it.
  virtual void present_if_stale(const ScreenBuffer&) {}
  // Sounds the bell.
  virtual void beep() = 0;
  // True when monochrome attribute mapping is wanted (NO_COLOR, or a terminal without colour).
  virtual bool monochrome() const = 0;
};

}  // namespace qvx::platform
