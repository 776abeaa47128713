/*
 * Turns a terminal's output processing off and later puts back the settings saved beforehand.
 */
#include "report/device_mode.h"

#include <unistd.h>

namespace qvx::report {

void DeviceMode::switch_to_binary(int descriptor) {
  if (switched_ || descriptor < 0 || !isatty(descriptor)) return;
  termios settings{};
  if (tcgetattr(descriptor, &settings) != 0) return;
  saved_ = settings;
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(descriptor, TCSADRAIN, &settings) != 0) return;
  switched_ = true;
}

void DeviceMode::restore(int descriptor) {
  if (!switched_) return;
  // Cleared even for a negative descriptor, so a later switch saves fresh settings.
  switched_ = false;
  if (descriptor >= 0) tcsetattr(descriptor, TCSADRAIN, &saved_);
}

}  // namespace qvx::report
