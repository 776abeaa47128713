/*
 * Builds the running platform in order of dependence: the terminal session first, then the display
 * and keyboard that use it, then the bundle of references for the runtime. A TERM of exactly
 * "linux" selects both the cursor dialect and the key decoding. When the session cannot be opened,
 * nothing further is built and the caller gets null.
 */
#include "platform/posix_platform.h"

#include <cstdlib>
#include <cstring>

#include "platform/key_protocols.h"

namespace qvx::platform {

std::unique_ptr<PosixHost> PosixHost::open(std::string& error, PosixHostOptions options) {
  std::unique_ptr<PosixHost> host(new PosixHost());
  const char* term = std::getenv("TERM");
  bool linux_console = term != nullptr && std::strcmp(term, "linux") == 0;
  CursorDialect cursor = linux_console ? CursorDialect::kLinuxConsole : CursorDialect::kDecscusr;
  TerminalSessionOptions modes;
  modes.enter_modes = key_protocols_setup();
  modes.leave_modes = key_protocols_teardown() + cursor_style_reset(cursor);
  modes.last_resort_seconds = options.last_resort_seconds;
  host->session_ = TerminalSession::open_controlling_terminal(host->requests, modes, error);
  if (!host->session_) return nullptr;

  TerminalSession& session = *host->session_;
  bool monochrome = no_color_requested(std::getenv("NO_COLOR"));
  host->display_ =
      std::make_unique<TerminalPresenter>(session.fd(), session.size(), monochrome, cursor);
  KeyDecoderOptions decoding;
  decoding.linux_console = linux_console;
  host->keyboard_ = std::make_unique<TerminalKeyboard>(session, host->requests, decoding);
  // The hooks keep this raw pointer. It stays valid when the unique_ptr is returned, because the
  // host itself does not move.
  PosixHost* self = host.get();
  host->keyboard_->set_hooks({[self] { self->repaint_all(); }, [self] { self->repaint_all(); }});
  host->kitty_flags_ =
      host->keyboard_->query_kitty_flags(session.fd(), options.kitty_query_timeout_ms);
  host->platform_ = std::make_unique<Platform>(Platform{host->screen, *host->display_,
                                                        *host->keyboard_, host->clock,
                                                        host->printer, host->requests});
  return host;
}

// Members go in reverse order: the session, which gives the terminal back, is among the last.
PosixHost::~PosixHost() = default;

void PosixHost::repaint_all() {
  // The size comes first, so that the screen is presented at the terminal's current dimensions.
  display_->resize(session_->size());
  display_->present(screen);
}

}  // namespace qvx::platform
