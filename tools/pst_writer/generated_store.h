#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "pst_description.h"

namespace pst_writer {

enum class BodyMix { Plain, Html, Rtf, Mixed };

struct GeneratedStoreOptions {
    FileFormat format = FileFormat::Pst;
    std::size_t messages = 0;
    std::size_t folders = 1;
    std::size_t contacts = 0;
    // Meeting requests and answers, in the Inbox after its mail.
    std::size_t meetings = 0;
    BodyMix bodies = BodyMix::Plain;
    Encryption encryption = Encryption::None;
    std::optional<std::string> password;
    // Whether the message store names the IPM subtree; nullopt: as the format has it.
    std::optional<bool> namesIpmSubtree;
    std::uint64_t seed = 1;
};

// A store of made-up mail: the messages spread over `folders` mail folders under the top (the
// first is the Inbox, which also gets the meetings), a Contacts folder with the contacts and a
// distribution list of some of them, and a Calendar with one appointment. An .ost's IPM subtree
// also holds two of the hidden folders Outlook keeps there, and its store has no display name,
// as Outlook's own. Items are made when the writer asks for them, from the seed and their index.
Store generatedStore(const GeneratedStoreOptions& options);

// The mail item at a global index, as generatedStore makes it.
Item generatedMail(std::uint64_t seed, std::size_t index, BodyMix bodies);
// The meeting request or answer at an index: requests, acceptances, refusals, tentative answers
// and cancellations in turn.
Item generatedMeeting(std::uint64_t seed, std::size_t index, BodyMix bodies);
Item generatedContact(std::uint64_t seed, std::size_t index);

}  // namespace pst_writer
