// The picture services of the conversion rules (core/values/value_hooks.h) over the picture codec, with the
// month names of the runtime's national table. The screen engine's own hooks derive from this class
// and add the screen fields.
#pragma once

#include "core/values/national_table.h"
#include "core/values/value_hooks.h"

namespace qvx {

class PictureHooks : public ValueHooks {
 public:
  // REQUIRES: `table` outlives the hooks (it is the runtime's own national table).
  explicit PictureHooks(const NationalTable& table) : table_(table) {}

  // `picture` is a DK_PICTURE record (kind byte first); `value` a number as decimal text or a string.
  std::size_t picture_format(const std::uint8_t* picture, std::string_view value, char* out) override;
  std::size_t picture_parse(const std::uint8_t* picture, std::string_view text, char* out) override;

 private:
  const NationalTable& table_;
};

}  // namespace qvx
