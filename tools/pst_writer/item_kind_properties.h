#pragma once

#include <string>

#include "property_context.h"
#include "pst_description.h"

// The properties particular to contacts, distribution lists, and appointments and meetings.
namespace pst_writer {

void setContactProperties(PropertyContextWriter& pc, const Item& item);
// A list's name is its subject.
void setDistributionListProperties(PropertyContextWriter& pc, const Item& item);
// The time and place of an appointment, or of the meeting a request or answer is about.
void setAppointmentProperties(PropertyContextWriter& pc, const Item& item);

}  // namespace pst_writer
