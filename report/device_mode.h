// Binary mode of a character device that a report writes to. DOS passes every byte to such a device
// unchanged once its binary bit is set; on this platform the devices that change bytes on their way
// out are terminals (output processing turns a line feed into carriage return and line feed), so a
// terminal has its output processing switched off while a report writes to it. Other devices
// (/dev/null, a printer port) pass bytes unchanged already.
#pragma once

#include <termios.h>

namespace qvx::report {

class DeviceMode {
 public:
  // Switches the terminal open on `descriptor` to binary output and remembers its settings; does
  // nothing for a descriptor that is no terminal.
  void switch_to_binary(int descriptor);
  // Gives the terminal the settings it had before switch_to_binary; nothing when none were changed.
  void restore(int descriptor);
  bool switched() const { return switched_; }

 private:
  bool switched_ = false;
  termios saved_{};
};

}  // namespace qvx::report
