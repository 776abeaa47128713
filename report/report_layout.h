// The records of report structures in a module's blocks, and the report's control in its data block.
//
// Report declaration (DK_REPORT, 15 bytes):
//   [0]      kind, 44
//   [1-2]    VariableRef of the line-number variable, or -1
//   [3-4]    VariableRef of the page-number variable, or -1
//   [5-6]    VariableRef of a string variable naming the output file, or -1 for the printer
//   [7]      page length: lines that details and padding may fill on one page; 0 = no paging
//   [8-9]    VariableRef of the page header section, or -1
//   [10-11]  VariableRef of the page footer section, or -1
//   [12-14]  data offset (24-bit) of the report's ReportControl
//
// ReportControl (4 bytes in the data block; initial image FF FF 00 00):
//   [0-1]    DOS handle of the output; -1 = not open; 4 = the standard printer
//   [2-3]    lines printed on the current page since its page header (unsigned)
//
// Report section (DK_REPORT_SECTION, 12 bytes), followed by its member declarations:
//   [0]      kind, 45
//   [1-3]    data offset of the section's text
//   [4-5]    VariableRef of the report it belongs to, or -1 (printed straight to the printer)
//   [6-7]    number of lines: the count of line feeds (0x0A) in the text
//   [8-9]    number of member declarations that follow this record
//   [10-11]  length of the text in bytes
//
// Members: text members are string (27) and picture string (28) variables whose data lies inside
// the section's text; report fields are filled from their source at every PRINT:
//   DK_REPORT_FIELD (7 bytes):          [1-3] data offset  [4-5] source or -1  [6] width
//   DK_REPORT_PICTURE_FIELD (8 bytes):  [1-3] data offset  [4-5] source or -1  [6-7] DK_PICTURE
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/calls/declaration_block.h"
#include "core/values/little_endian.h"
#include "core/values/variable_ref.h"

namespace qvx::report {

inline constexpr std::size_t kReportRecordLength = 15;
inline constexpr std::size_t kSectionRecordLength = 12;
inline constexpr std::size_t kFieldRecordLength = 7;
inline constexpr std::size_t kPictureFieldRecordLength = 8;
inline constexpr std::size_t kReportControlSize = 4;

// The handle of the standard printer, and of an output that is not open.
inline constexpr std::int16_t kPrinterHandle = 4;
inline constexpr std::int16_t kNotOpen = -1;

// Error numbers of the report statements.
inline constexpr int kFileAlreadyOpen = 51;

// --- the report declaration ---
inline VariableRef report_line_variable(const std::uint8_t* report) { return read_i16(report + 1); }
inline VariableRef report_page_variable(const std::uint8_t* report) { return read_i16(report + 3); }
inline VariableRef report_output_name(const std::uint8_t* report) { return read_i16(report + 5); }
inline std::uint8_t report_page_length(const std::uint8_t* report) { return report[7]; }
inline VariableRef report_header(const std::uint8_t* report) { return read_i16(report + 8); }
inline VariableRef report_footer(const std::uint8_t* report) { return read_i16(report + 10); }
inline std::uint32_t report_control_offset(const std::uint8_t* report) { return read_data_offset(report + 12); }

// --- the ReportControl ---
inline std::int16_t control_handle(const std::uint8_t* control) { return read_i16(control); }
inline void set_control_handle(std::uint8_t* control, std::int16_t handle) {
  write_u16(control, static_cast<std::uint16_t>(handle));
}
inline std::uint16_t control_lines(const std::uint8_t* control) { return read_u16(control + 2); }
inline void set_control_lines(std::uint8_t* control, std::uint16_t lines) { write_u16(control + 2, lines); }

// --- the report section ---
inline std::uint32_t section_text_offset(const std::uint8_t* section) { return read_data_offset(section + 1); }
inline VariableRef section_report(const std::uint8_t* section) { return read_i16(section + 4); }
inline std::uint16_t section_lines(const std::uint8_t* section) { return read_u16(section + 6); }
inline std::uint16_t section_member_count(const std::uint8_t* section) { return read_u16(section + 8); }
inline std::uint16_t section_text_length(const std::uint8_t* section) { return read_u16(section + 10); }

// --- report fields ---
inline VariableRef field_source(const std::uint8_t* field) { return read_i16(field + 4); }

}  // namespace qvx::report
