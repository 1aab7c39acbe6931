#pragma once

#include <cstddef>
#include <cstdint>

#include "pst_description.h"

namespace msg_writer {

// A non-delivery report (REPORT.IPM.Note.NDR) about the mail of an index, from the system
// administrator, with a plain body.
pst_writer::Item generatedReport(std::uint64_t seed, std::size_t index);

}  // namespace msg_writer
