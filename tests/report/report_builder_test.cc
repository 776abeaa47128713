// The report builder's records: the report declaration with its ReportControl, sections with their
// text, line count and member count, and the members placed inside the section's text.
#include "report/report_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/calls/decl_kind.h"
#include "picture/picture_builder.h"
#include "report/report_layout.h"

namespace qvx::report {
namespace {

// Copies raw record bytes into a vector so that a whole record is compared at once; the length
// must lie within the block.
std::vector<std::uint8_t> bytes_of(const std::uint8_t* record, std::size_t length) {
  return std::vector<std::uint8_t>(record, record + length);
}

class ReportBuilderTest : public ::testing::Test {
 protected:
  // Each member is built on the ones before it, so the order has to stay. The report builder
  // writes through the plain builder, so variables, reports and sections share one numbering and
  // one data block.
  DeclarationBlock declarations;
  DataBlock data;
  DeclarationBuilder builder{declarations, data, false};
  ReportBuilder reports{builder};
};

TEST_F(ReportBuilderTest, TheReportRecordAndItsControl) {
  // Moves everything that follows away from data offset 0, so an offset left at zero in the record
  // would not match.
  builder.reserve_data(0x10);
  const VariableRef line = builder.short_variable();
  const VariableRef page = builder.short_variable();
  const VariableRef name = builder.string_variable(12);
  const VariableRef report = reports.report({line, page, name, 52});
  const VariableRef header = reports.section(report, "H\r\n\r");
  const VariableRef footer = reports.section(report, "F\r\n\r\f\r");
  // A section needs the reference of its report and the report needs those of its header and
  // footer, so these two are filled in after the sections exist.
  reports.set_page_header(report, header);
  reports.set_page_footer(report, footer);

  const std::uint8_t* record = builder.record(report);
  ASSERT_EQ(declaration_record_length(record), kReportRecordLength);
  // Byte 12 follows the kind (1 byte), three references (6), the page length (1) and the header
  // and footer references (4).
  const std::uint32_t control = builder.data_offset_of(report, 12);
  // References are stored low byte first; writing 0 for the high byte holds while they stay below
  // 256. A data offset has its own order of high, low and middle byte: 0x012345 would be stored as
  // 01 45 23.
  const std::vector<std::uint8_t> expected = {
      DK_REPORT,
      static_cast<std::uint8_t>(line), 0,
      static_cast<std::uint8_t>(page), 0,
      static_cast<std::uint8_t>(name), 0,
      52,
      static_cast<std::uint8_t>(header), 0,
      static_cast<std::uint8_t>(footer), 0,
      static_cast<std::uint8_t>(control >> 16), static_cast<std::uint8_t>(control), static_cast<std::uint8_t>(control >> 8),
  };
  EXPECT_EQ(bytes_of(record, kReportRecordLength), expected);
  // A new control starts with a signed 16-bit value of -1, followed by two zero bytes.
  EXPECT_EQ(bytes_of(builder.data(control), kReportControlSize), (std::vector<std::uint8_t>{0xFF, 0xFF, 0x00, 0x00}));
}

TEST_F(ReportBuilderTest, ASectionCountsItsLineFeedsAndMembers) {
  const VariableRef source = builder.string_variable(8);
  const VariableRef picture = builder.picture(number_picture({}));
  const VariableRef report = reports.report({});
  const std::string text = "TOTAL    ........ \n\n\r       .\r\n\r";
  const VariableRef section = reports.section(report, text);
  const VariableRef label = reports.text_member(0, "TOTAL");
  const VariableRef field = reports.field(9, source, 8);
  const VariableRef shown = reports.picture_field(section_position(text, 3, 8), kNoVariable, picture);

  const std::uint8_t* record = builder.record(section);
  ASSERT_EQ(declaration_record_length(record), kSectionRecordLength);
  const std::uint32_t offset = section_text_offset(record);
  EXPECT_EQ(section_report(record), report);
  EXPECT_EQ(section_lines(record), 3);
  EXPECT_EQ(section_member_count(record), 3);
  EXPECT_EQ(section_text_length(record), text.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(builder.data(offset)), text.size()), text);

  // The members follow the section directly, in text order.
  EXPECT_EQ(label, section + static_cast<VariableRef>(kSectionRecordLength));
  EXPECT_EQ(builder.record(label)[0], DK_STRING);
  EXPECT_EQ(builder.data_offset_of(label), offset);
  EXPECT_EQ(field, label + 5);
  // Seven bytes: the kind, the place in the data block in the order high, low, middle, the source
  // variable and the field length of 8.
  EXPECT_EQ(bytes_of(builder.record(field), kFieldRecordLength),
            (std::vector<std::uint8_t>{DK_REPORT_FIELD, static_cast<std::uint8_t>((offset + 9) >> 16),
                                       static_cast<std::uint8_t>(offset + 9), static_cast<std::uint8_t>((offset + 9) >> 8),
                                       static_cast<std::uint8_t>(source), 0, 8}));
  EXPECT_EQ(shown, field + static_cast<VariableRef>(kFieldRecordLength));
  const std::uint8_t* picture_field = builder.record(shown);
  EXPECT_EQ(declaration_record_length(picture_field), kPictureFieldRecordLength);
  EXPECT_EQ(builder.data_offset_of(shown), offset + 28);
  // The source reference stands at byte 4 and the picture reference at byte 6; a field may have no
  // source.
  EXPECT_EQ(read_i16(picture_field + 4), kNoVariable);
  EXPECT_EQ(read_i16(picture_field + 6), picture);
}

TEST_F(ReportBuilderTest, SectionPositionsFollowTheLineEnds) {
  const std::string text = "\n\r    PAGE\r\n\r\f\r";
  EXPECT_EQ(section_position(text, 1, 1), 0u);
  EXPECT_EQ(section_position(text, 2, 5), 6u);
  EXPECT_EQ(section_position(text, 3, 1), 13u);
  EXPECT_THROW(section_position(text, 5, 1), std::logic_error);
}

TEST_F(ReportBuilderTest, MembersOutsideTheirSectionAreRefused) {
  EXPECT_THROW(reports.field(0, kNoVariable, 4), std::logic_error) << "no section yet";
  // The text is eight characters long, line end included. A field of 4 at offset 5 and a text of 3
  // at offset 6 would both end at 9 and are refused; a field of 4 at offset 4 ends exactly at 8
  // and fits.
  reports.section(reports.report({}), "12345\r\n\r");
  EXPECT_THROW(reports.field(5, kNoVariable, 4), std::logic_error);
  EXPECT_THROW(reports.text_member(6, "ABC"), std::logic_error);
  EXPECT_NO_THROW(reports.field(4, kNoVariable, 4));
}

}  // namespace
}  // namespace qvx::report
